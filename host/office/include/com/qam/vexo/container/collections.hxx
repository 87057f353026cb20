/*
 * Declares the container interfaces through which the office model's collections are read and
 * changed, all passing elements as Any. XElementAccess is the shared base, giving element type and
 * emptiness. XIndexAccess and XNameAccess add lookup by position or by name. Each is refined into
 * replacement, and only the name chain goes on to insertion and removal. XEnumerationAccess
 * instead hands out an XEnumeration, walked once by calling hasMoreElements before each
 * nextElement. The tests reach sheets by name and charts and pilot tables by index through these.
 */
#pragma once
// Collections of the office model (module com.qam.vexo.container).

#include <com/qam/vexo/lang/interfaces.hxx>

namespace com::qam::vexo::container {

using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;

// Raised by getByName for an unknown name and by nextElement past the end.
class QX_DLLPUBLIC_EXPORT NoSuchElementException : public ::zel::uno::Exception {
public:
    ZEL_UNO_EXCEPTION_BODY(NoSuchElementException, Exception)
};

class QX_DLLPUBLIC_EXPORT ElementExistException : public ::zel::uno::Exception {
public:
    ZEL_UNO_EXCEPTION_BODY(ElementExistException, Exception)
};

class ZEL_UNO_INTERFACE_CLASS XEnumeration : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XEnumeration, "com.qam.vexo.container.XEnumeration")
    virtual bool hasMoreElements() = 0;
    // NoSuchElementException past the end.
    virtual Any nextElement() = 0;
};

class ZEL_UNO_INTERFACE_CLASS XElementAccess : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XElementAccess, "com.qam.vexo.container.XElementAccess")
    virtual ::zel::uno::Type getElementType() = 0;
    virtual bool hasElements() = 0;
};

// XElementAccess itself inherits XInterface virtually; the collection interfaces below derive from
// it directly.
class ZEL_UNO_INTERFACE_CLASS XEnumerationAccess : public XElementAccess {
public:
    ZEL_UNO_INTERFACE(XEnumerationAccess, "com.qam.vexo.container.XEnumerationAccess")
    virtual Reference<XEnumeration> createEnumeration() = 0;
};

// Positions run from 0 to getCount() - 1; an empty collection has count 0 and hasElements false.
class ZEL_UNO_INTERFACE_CLASS XIndexAccess : public XElementAccess {
public:
    ZEL_UNO_INTERFACE(XIndexAccess, "com.qam.vexo.container.XIndexAccess")
    virtual std::int32_t getCount() = 0;
    // IndexOutOfBoundsException outside [0, count).
    virtual Any getByIndex(std::int32_t index) = 0;
};

class ZEL_UNO_INTERFACE_CLASS XIndexReplace : public XIndexAccess {
public:
    ZEL_UNO_INTERFACE(XIndexReplace, "com.qam.vexo.container.XIndexReplace")
    virtual void replaceByIndex(std::int32_t index, const Any& element) = 0;
};

class ZEL_UNO_INTERFACE_CLASS XNameAccess : public XElementAccess {
public:
    ZEL_UNO_INTERFACE(XNameAccess, "com.qam.vexo.container.XNameAccess")
    // NoSuchElementException for an unknown name.
    virtual Any getByName(const OUString& name) = 0;
    // The names returned here are the keys getByName and hasByName accept.
    virtual Sequence<OUString> getElementNames() = 0;
    virtual bool hasByName(const OUString& name) = 0;
};

class ZEL_UNO_INTERFACE_CLASS XNameReplace : public XNameAccess {
public:
    ZEL_UNO_INTERFACE(XNameReplace, "com.qam.vexo.container.XNameReplace")
    virtual void replaceByName(const OUString& name, const Any& element) = 0;
};

// Of these interfaces only XNameContainer adds or removes members; the index chain ends at
// replacement.
class ZEL_UNO_INTERFACE_CLASS XNameContainer : public XNameReplace {
public:
    ZEL_UNO_INTERFACE(XNameContainer, "com.qam.vexo.container.XNameContainer")
    virtual void insertByName(const OUString& name, const Any& element) = 0;
    virtual void removeByName(const OUString& name) = 0;
};

class ZEL_UNO_INTERFACE_CLASS XContentEnumerationAccess : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XContentEnumerationAccess, "com.qam.vexo.container.XContentEnumerationAccess")
    // The objects of that service anchored at this object (an empty enumeration when none).
    virtual Reference<XEnumeration> createContentEnumeration(const OUString& serviceName) = 0;
    virtual Sequence<OUString> getAvailableServiceNames() = 0;
};

class ZEL_UNO_INTERFACE_CLASS XNamed : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XNamed, "com.qam.vexo.container.XNamed")
    virtual OUString getName() = 0;
    virtual void setName(const OUString& name) = 0;
};

class ZEL_UNO_INTERFACE_CLASS XChild : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XChild, "com.qam.vexo.container.XChild")
    virtual Reference<::zel::uno::XInterface> getParent() = 0;
    virtual void setParent(const Reference<::zel::uno::XInterface>& parent) = 0;
};

} // namespace com::qam::vexo::container

// Registration lets both exceptions be raised and caught by their type names.
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::container::NoSuchElementException, "com.qam.vexo.container.NoSuchElementException")
ZEL_UNO_EXCEPTION_TYPE(::com::qam::vexo::container::ElementExistException, "com.qam.vexo.container.ElementExistException")
