#pragma once
// The one thing the C level asks of the binding about enterables.
//
// An environment's reserved pointer holds its enterable as the cppu::Enterable
// object itself, not its uno_Enterable part; where that part lies inside the
// object is the C++ binding's knowledge, so the environments (C level) ask for
// it here instead of including the binding's header.

#include <uno/Enterable.h>

namespace cppu::detail {

// The uno_Enterable part of the cppu::Enterable at pReserved; null for null.
uno_Enterable* enterableOfReserved(void* pReserved) noexcept;

} // namespace cppu::detail
