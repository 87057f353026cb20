/*
 * Declares how office-model objects expose named properties. XPropertySetInfo lists which
 * properties exist and their Property entries. XPropertySet reads and writes values by name
 * through Any. XPropertyState tells whether a value is set or defaulted and can reset or query the
 * default. The attribute constants form the bit set kept in Property::Attributes, and the two
 * exceptions are what lookups and vetoed writes raise.
 */
#pragma once
// Property sets of the office model (module com.qam.vexo.beans).

#include <com/qam/vexo/beans/values.hxx>
#include <com/qam/vexo/lang/interfaces.hxx>

namespace com::qam::vexo::beans {

using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;

class QX_DLLPUBLIC_EXPORT UnknownPropertyException : public ::zel::uno::Exception {
public:
    ZEL_UNO_EXCEPTION_BODY(UnknownPropertyException, Exception)
};

class QX_DLLPUBLIC_EXPORT PropertyVetoException : public ::zel::uno::Exception {
public:
    ZEL_UNO_EXCEPTION_BODY(PropertyVetoException, Exception)
};

namespace PropertyAttribute {
// The attribute values are distinct powers of two, so they combine with bitwise OR; e.g. READONLY
// | MAYBEVOID is 17.
constexpr std::int16_t MAYBEVOID = 1;
constexpr std::int16_t BOUND = 2;
constexpr std::int16_t READONLY = 16;
constexpr std::int16_t MAYBEDEFAULT = 64;
} // namespace PropertyAttribute

struct Property {
    OUString Name;
    // Starts at -1 until an implementation gives the property a handle.
    std::int32_t Handle = -1;
    ::zel::uno::Type Type;
    // A bit set of PropertyAttribute values.
    std::int16_t Attributes = 0;
};

class ZEL_UNO_INTERFACE_CLASS XPropertySetInfo : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XPropertySetInfo, "com.qam.vexo.beans.XPropertySetInfo")
    virtual Sequence<Property> getProperties() = 0;
    // UnknownPropertyException when there is no such property.
    virtual Property getPropertyByName(const OUString& name) = 0;
    // Lets a caller test for a name without catching the exception getPropertyByName raises.
    virtual bool hasPropertyByName(const OUString& name) = 0;
};


class ZEL_UNO_INTERFACE_CLASS XPropertySet : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XPropertySet, "com.qam.vexo.beans.XPropertySet")
    virtual Reference<XPropertySetInfo> getPropertySetInfo() = 0;
    // UnknownPropertyException for an unknown name; IllegalArgumentException for a
    // value of the wrong type; PropertyVetoException for a read-only property.
    virtual void setPropertyValue(const OUString& name, const Any& value) = 0;
    virtual Any getPropertyValue(const OUString& name) = 0;
};

class ZEL_UNO_INTERFACE_CLASS XPropertyState : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XPropertyState, "com.qam.vexo.beans.XPropertyState")
    virtual PropertyState getPropertyState(const OUString& name) = 0;
    virtual Sequence<PropertyState> getPropertyStates(const Sequence<OUString>& names) = 0;
    virtual void setPropertyToDefault(const OUString& name) = 0;
    virtual Any getPropertyDefault(const OUString& name) = 0;
};

} // namespace com::qam::vexo::beans

// These registrations let the exceptions be raised and caught by their names.
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::beans::UnknownPropertyException, "com.qam.vexo.beans.UnknownPropertyException")
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::beans::PropertyVetoException, "com.qam.vexo.beans.PropertyVetoException")
ZEL_UNO_DECLARE_TYPE(::com::qam::vexo::beans::Property, STRUCT, "com.qam.vexo.beans.Property")
