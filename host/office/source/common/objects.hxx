#pragma once
// What the interface objects of every document kind of the stand-in share: the
// link between a node of a document core and the one object that presents it,
// the property-set info of an object, and the exceptions that every kind raises
// with the same words.  Not visible outside libmergedqx.

#include <com/qam/vexo/beans/properties.hxx>
#include <zel/uno/Reference.hxx>

#include <vector>

namespace officehost::common {

// The interface object that presents a node of a document core (at most one at a
// time).  The node calls nodeGone() when it is destroyed; the object clears the
// node's pointer to it when it goes first, so neither ever dangles.
class Linked {
public:
    virtual void nodeGone() = 0;
    // The object as an XInterface, so that a node can hand out its presenter.
    virtual ::zel::uno::XInterface* linkedInterface() = 0;

protected:
    ~Linked() = default;
};

// lang::DisposedException "<operation>: the <what> is no longer part of the document".
[[noreturn]] void gone(const OUString& operation, const char16_t* what = u"object");
// beans::UnknownPropertyException "<operation>: unknown property <name>".
[[noreturn]] void unknownProperty(const OUString& operation, const OUString& name);
// lang::IllegalArgumentException "<operation>: property <name> takes a value of
// type <type>, got <type of value, or void>".
[[noreturn]] void wrongType(const OUString& operation, const OUString& name, const ::zel::uno::Type& type,
                            const ::zel::uno::Any& value);

// The property-set info of an object with these properties, in this order;
// getPropertyByName raises unknownProperty("getPropertyByName", name).
::zel::uno::Reference<::com::qam::vexo::beans::XPropertySetInfo> propertySetInfo(
    std::vector<::com::qam::vexo::beans::Property> properties);

} // namespace officehost::common
