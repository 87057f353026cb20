#pragma once
// The export macros of the host runtime and its start and end.
//
// The runtime's .h headers are its C level: each compiles as C11 as well as
// C++ (the runtime's tests compile every one of them with a C compiler).
// Fixed-size integers are the standard ones (<stdint.h>), UTF-16 units are
// char16_t (<uchar.h> in C), truth values bool (<stdbool.h> in C).

// The C headers name these types unqualified in either language.
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#else
#include <stdatomic.h>
#include <stdbool.h>
#include <uchar.h>
#endif

#define QX_DLLPUBLIC_EXPORT __attribute__((visibility("default")))
#define QX_DLLPUBLIC_IMPORT __attribute__((visibility("default")))

// Each library defines its own QX_BUILDING_<LIB> and exports through this.
#define SALQX_DLLPUBLIC QX_DLLPUBLIC_EXPORT

// A counter or pointer in a C structure that both languages change
// atomically: _Atomic(T) in C and std::atomic<T> in C++, the same object
// (size, alignment and lock-free operations) in either, as C++23's
// <stdatomic.h> makes it by definition.  Only lock-free types are used.
#ifdef __cplusplus
#define QX_ATOMIC(T) std::atomic<T>
#else
#define QX_ATOMIC(T) _Atomic(T)
#endif

// Functions of the C level that never throw say so to C++ callers.
#ifdef __cplusplus
#define QX_NOEXCEPT noexcept
#else
#define QX_NOEXCEPT
#endif

#ifdef __cplusplus
static_assert(std::atomic<std::int32_t>::is_always_lock_free && sizeof(std::atomic<std::int32_t>) == sizeof(std::int32_t));
static_assert(std::atomic<void*>::is_always_lock_free && sizeof(std::atomic<void*>) == sizeof(void*));
extern "C" {
#endif

// Runtime start and end of a process that uses the host's runtime.
SALQX_DLLPUBLIC void sal_detail_initialize(int argc, char** argv);
SALQX_DLLPUBLIC void sal_detail_deinitialize(void);

#ifdef __cplusplus
}
#endif
