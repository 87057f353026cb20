// What the interface objects of every document kind share (objects.hxx).

#include "common/objects.hxx"

#include <com/qam/vexo/lang/exceptions.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>

namespace officehost::common {

namespace vx = ::com::qam::vexo;
using vx::beans::Property;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::Type;

// Each of these three helpers always throws, so a caller can end a non-void function with one of
// them, as getPropertyByName does below.
void gone(const OUString& operation, const char16_t* what) {
    throw vx::lang::DisposedException(operation + u": the " + OUString(what) + u" is no longer part of the document");
}

void unknownProperty(const OUString& operation, const OUString& name) {
    throw vx::beans::UnknownPropertyException(operation + u": unknown property " + name);
}

// An empty Any is named "void" instead of by type name, so a missing value and a value of the
// wrong type give different messages.
void wrongType(const OUString& operation, const OUString& name, const Type& type, const Any& value) {
    throw vx::lang::IllegalArgumentException(operation + u": property " + name + u" takes a value of type " +
                                             type.getTypeName() + u", got " +
                                             (value.hasValue() ? value.getValueTypeName() : OUString(u"void")));
}

namespace {

// Keeps its own list of properties in the given order. Lookups scan the list in order, so a
// duplicated name is kept and getPropertyByName returns the first match.
class PropertySetInfoImpl : public cppu::WeakImplHelper<vx::beans::XPropertySetInfo> {
public:
    explicit PropertySetInfoImpl(std::vector<Property> props) : props_(std::move(props)) {}
    Sequence<Property> getProperties() override { return Sequence<Property>(props_); }
    Property getPropertyByName(const OUString& name) override {
        for (auto& p : props_)
            if (p.Name == name) return p;
        // unknownProperty never returns, so control never runs off the end of this non-void
        // method.
        unknownProperty(u"getPropertyByName", name);
    }
    bool hasPropertyByName(const OUString& name) override {
        return std::any_of(props_.begin(), props_.end(), [&](const Property& p) { return p.Name == name; });
    }

private:
    std::vector<Property> props_;
};

} // namespace

// The new object is handed straight to the returned Reference, which holds it from then on.
Reference<vx::beans::XPropertySetInfo> propertySetInfo(std::vector<Property> properties) {
    return new PropertySetInfoImpl(std::move(properties));
}

} // namespace officehost::common
