/*
 * Declares the value structs of the beans module and registers each with the type system so it can
 * be carried inside an Any. Optional gets a type name built for each element type; the property
 * state, property value and named value structs are registered through the declare macro.
 */
#pragma once
// Value structures of module com.qam.vexo.beans.

#include <zel/uno/Any.hxx>

namespace com::qam::vexo::beans {

// A value that may be absent, for operations that may find nothing.
template <class T>
struct Optional {
    bool IsPresent = false;
    T Value{};
    Optional() = default;
    Optional(bool present, const T& value) : IsPresent(present), Value(value) {}
    friend bool operator==(const Optional& a, const Optional& b) {
        // Two absent optionals are equal whatever their Value holds, because Value is compared
        // only when both are present.
        return a.IsPresent == b.IsPresent && (!a.IsPresent || a.Value == b.Value);
    }
};

enum PropertyState { PropertyState_DIRECT_VALUE, PropertyState_DEFAULT_VALUE, PropertyState_AMBIGUOUS_VALUE };

struct PropertyValue {
    OUString Name;
    std::int32_t Handle = 0;
    ::zel::uno::Any Value;
    PropertyState State = PropertyState_DIRECT_VALUE;
    // Defaulted equality compares all four fields member by member, the Any value included.
    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

struct NamedValue {
    OUString Name;
    ::zel::uno::Any Value;
    friend bool operator==(const NamedValue&, const NamedValue&) = default;
};

} // namespace com::qam::vexo::beans

template <class T>
struct cppu::TypeOf<::com::qam::vexo::beans::Optional<T>> {
    static const ::zel::uno::Type& get() {
        // The name nests T's own type name in angle brackets, and it is built once for each T, on
        // the first call.
        static const ::zel::uno::Type t(::zel::uno::TypeClass_STRUCT,
                                        u"com.qam.vexo.beans.Optional<" + cppu::TypeOf<T>::get().getTypeName() + u">");
        return t;
    }
};
ZEL_UNO_DECLARE_TYPE(::com::qam::vexo::beans::PropertyState, ENUM, "com.qam.vexo.beans.PropertyState")
ZEL_UNO_DECLARE_TYPE(::com::qam::vexo::beans::PropertyValue, STRUCT, "com.qam.vexo.beans.PropertyValue")
ZEL_UNO_DECLARE_TYPE(::com::qam::vexo::beans::NamedValue, STRUCT, "com.qam.vexo.beans.NamedValue")
