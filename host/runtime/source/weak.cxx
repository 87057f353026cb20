/*
 * Gives WeakObject its reference counting and interface lookup, and adds a helper that checks a
 * service name. queryInterface asks the requested type's description for a cast function and wraps
 * the pointer it returns in an Any.
 */
#include <cppu/supportsservice.hxx>
#include <cppu/weak.hxx>

namespace cppu {

WeakObject::~WeakObject() = default;

::zel::uno::Any WeakObject::queryInterface(const ::zel::uno::Type& type) {
    using namespace ::zel::uno;
    if (type.getTypeClass() != TypeClass_INTERFACE) return Any();
    auto cast = type.getDescription()->castInterface;
    XInterface* self = this;
    XInterface* p = cast ? cast(self) : nullptr;
    if (!p) return Any();
    Any a;
    a.setInterface(type, p);
    return a;
}

void WeakObject::acquire() noexcept { refCount_.fetch_add(1, std::memory_order_relaxed); }

void WeakObject::release() noexcept {
    // fetch_sub returns the count before the decrement, so 1 means this call dropped the last
    // count. acq_rel makes earlier work on the object visible before the delete.
    if (refCount_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

bool supportsService(::com::qam::vexo::lang::XServiceInfo* implementation, const OUString& name) {
    const auto names = implementation->getSupportedServiceNames();
    for (const OUString& n : names)
        if (n == name) return true;
    return false;
}

} // namespace cppu
