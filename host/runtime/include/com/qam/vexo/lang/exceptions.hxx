/*
 * Declares the exception classes of the lang module and registers each under its dotted type name.
 * IllegalArgumentException is written out by hand so it can carry the position of the rejected
 * argument; the other classes get their constructors and type hooks from the body macro.
 * DisposedException derives from RuntimeException, and the other four derive from Exception.
 */
#pragma once
// Exceptions of module com.qam.vexo.lang.

#include <zel/uno/Exception.hxx>

namespace com::qam::vexo::lang {

using ::com::qam::vexo::uno::ContextRef;

class SALQX_DLLPUBLIC IllegalArgumentException : public ::zel::uno::Exception {
public:
    IllegalArgumentException() = default;
    // Both the context and ArgumentPosition may be left out; they default to an empty reference
    // and to 0.
    IllegalArgumentException(const OUString& message, const ContextRef& context = {}, std::int16_t argumentPosition = 0)
        : Exception(message, context), ArgumentPosition(argumentPosition) {}
    const ::zel::uno::Type& getType() const override;
    // Throws *this by this class's static type, so a handler for IllegalArgumentException catches
    // it even when raise is called through an Exception reference.
    [[noreturn]] void raise() const override { throw *this; }
    std::int16_t ArgumentPosition = 0;
};

class SALQX_DLLPUBLIC IndexOutOfBoundsException : public ::zel::uno::Exception {
public:
    ZEL_UNO_EXCEPTION_BODY(IndexOutOfBoundsException, Exception)
};

class SALQX_DLLPUBLIC WrappedTargetException : public ::zel::uno::Exception {
public:
    ZEL_UNO_EXCEPTION_BODY(WrappedTargetException, Exception)
};

class SALQX_DLLPUBLIC NoSupportException : public ::zel::uno::Exception {
public:
    ZEL_UNO_EXCEPTION_BODY(NoSupportException, Exception)
};

class SALQX_DLLPUBLIC DisposedException : public ::zel::uno::RuntimeException {
public:
    ZEL_UNO_EXCEPTION_BODY(DisposedException, RuntimeException)
};

} // namespace com::qam::vexo::lang

ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::lang::IllegalArgumentException, "com.qam.vexo.lang.IllegalArgumentException")
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::lang::IndexOutOfBoundsException, "com.qam.vexo.lang.IndexOutOfBoundsException")
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::lang::WrappedTargetException, "com.qam.vexo.lang.WrappedTargetException")
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::lang::NoSupportException, "com.qam.vexo.lang.NoSupportException")
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::lang::DisposedException, "com.qam.vexo.lang.DisposedException")
