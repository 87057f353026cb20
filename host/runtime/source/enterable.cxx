// The C++ binding's side of enterables: the trampolines that cppu::Enterable
// puts into its uno_Enterable part, and the reserved pointer's enterable for
// the environments.

#include "enterable.hxx"

#include <cppu/Enterable.hxx>

namespace {

cppu::Enterable& self(void* context) { return static_cast<cppu::Enterable&>(*static_cast<uno_Enterable*>(context)); }

} // namespace

namespace cppu::detail {

uno_Enterable* enterableOfReserved(void* pReserved) noexcept {
    return pReserved == nullptr ? nullptr : static_cast<cppu::Enterable*>(pReserved);
}

} // namespace cppu::detail

extern "C" {

void Enterable_call_enter(void* context) { self(context).v_enter(); }
void Enterable_call_leave(void* context) { self(context).v_leave(); }
void Enterable_call_callInto_v(void* context, uno_EnvCallee* pCallee, va_list* pParam) {
    self(context).v_callInto_v(pCallee, pParam);
}
void Enterable_call_callOut_v(void* context, uno_EnvCallee* pCallee, va_list* pParam) {
    self(context).v_callOut_v(pCallee, pParam);
}
int Enterable_call_isValid(void* context, rtl_uString** pReason) { return self(context).v_isValid(pReason); }

} // extern "C"
