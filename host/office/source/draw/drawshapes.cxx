// The shape objects of the stand-in draw model: one object per shape node, made
// when a page, a group or the factory first hands the shape out.  Every shape
// has a position, a size, its type name, its kind's properties and its parent;
// shapes of kinds with text are their own text (officehost::text::ShapeText);
// groups hold shapes.  A shape that is on no page keeps working on its own.

#include "draw/drawobjects.hxx"

#include "text/shapetext.hxx"

#include <com/qam/vexo/graphic/graphic.hxx>
#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>

namespace officehost::draw {

using namespace ::officehost::drawcore;
namespace {

namespace vx = ::com::qam::vexo;
using vx::beans::Property;
using vx::beans::PropertyValue;
using vx::lang::IllegalArgumentException;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::XInterface;

[[noreturn]] void shapeGone(const OUString& operation) { common::gone(operation, u"shape"); }

Type propertyType(const OUString& name) {
    if (name == u"TextAutoGrowHeight") return cppu::TypeOf<bool>::get();
    if (name == u"RotateAngle") return cppu::TypeOf<std::int32_t>::get();  // 1/100 degree, counter-clockwise
    if (name == u"Graphic") return cppu::TypeOf<Reference<vx::graphic::XGraphic>>::get();
    return cppu::TypeOf<Sequence<PropertyValue>>::get();  // "CustomShapeGeometry"
}

// What every shape object shares: the node it presents (owned while the shape is
// on no page), geometry, type name, properties and parent.
template <class... Ifc>
class ShapeBase : public cppu::WeakImplHelper<vx::drawing::XShape, vx::beans::XPropertySet, vx::lang::XServiceInfo,
                                              vx::container::XChild, Ifc...>,
                  public Linked {
public:
    ShapeBase(CorePtr core, ShapeNode* node) : core_(std::move(core)), node_(node) { node_->obj = this; }
    ShapeBase(CorePtr core, std::unique_ptr<ShapeNode> pending)
        : core_(std::move(core)), pending_(std::move(pending)), node_(pending_.get()) {
        node_->obj = this;
    }
    ~ShapeBase() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::drawing::XShape*>(this); }

    OUString getShapeType() override { return OUString(node(u"getShapeType").kind.type); }
    vx::awt::Point getPosition() override { return node(u"getPosition").position; }
    void setPosition(const vx::awt::Point& position) override { node(u"setPosition").position = position; }
    vx::awt::Size getSize() override { return node(u"getSize").size; }
    void setSize(const vx::awt::Size& size) override {
        ShapeNode& n = node(u"setSize");
        if (size.Width < 0 || size.Height < 0)
            throw IllegalArgumentException(u"setSize: expected a non-negative size, got " +
                                           OUString::number(size.Width) + u" x " + OUString::number(size.Height));
        n.size = size;
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        std::vector<Property> props;
        for (auto& [name, value] : node(u"getPropertySetInfo").props)
            props.push_back(Property{name, -1, propertyType(name), 0});
        return common::propertySetInfo(std::move(props));
    }
    void setPropertyValue(const OUString& name, const ::zel::uno::Any& value) override {
        ShapeNode& n = node(u"setPropertyValue");
        auto it = n.props.find(name);
        if (it == n.props.end())
            common::unknownProperty(u"setPropertyValue", name);
        const Type type = propertyType(name);
        if (!(value.getValueType() == type))
            common::wrongType(u"setPropertyValue", name, type, value);
        it->second = value;
    }
    ::zel::uno::Any getPropertyValue(const OUString& name) override {
        ShapeNode& n = node(u"getPropertyValue");
        auto it = n.props.find(name);
        if (it == n.props.end())
            common::unknownProperty(u"getPropertyValue", name);
        return it->second;
    }

    OUString getImplementationName() override { return u"officehost.draw.Shape"; }
    bool supportsService(const OUString& name) override {
        const ShapeNode& n = node(u"supportsService");
        return name == n.kind.type || name == u"com.qam.vexo.drawing.Shape";
    }
    Sequence<OUString> getSupportedServiceNames() override {
        return {OUString(node(u"getSupportedServiceNames").kind.type), OUString(u"com.qam.vexo.drawing.Shape")};
    }

    // The page or group that holds the shape; empty when it is on none.
    Reference<XInterface> getParent() override {
        ShapeNode& n = node(u"getParent");
        if (n.group) return Reference<XInterface>(shapeObject(core_, n.group));
        if (n.page) return Reference<XInterface>(pageObject(core_, n.page));
        return {};
    }
    void setParent(const Reference<XInterface>&) override {
        throw RuntimeException(u"setParent: a shape moves with XShapes::add and XShapes::remove");
    }

    const CorePtr& core() const { return core_; }
    ShapeNode* shapeNode() const { return node_; }
    std::unique_ptr<ShapeNode> hand() { return std::move(pending_); }
    void take(std::unique_ptr<ShapeNode> node) { pending_ = std::move(node); }
    bool onPage() const { return node_ && !pending_; }

protected:
    ShapeNode& node(const OUString& op) {
        if (!node_) shapeGone(op);
        return *node_;
    }

    CorePtr core_;                    // declared first: outlives the node
    std::unique_ptr<ShapeNode> pending_;  // the node while the shape is on no page
    ShapeNode* node_;
};

// The side that adoptShape and returnShape need, whatever the shape's interfaces.
class ShapeAccess {
public:
    virtual const CorePtr& accessCore() = 0;
    virtual ShapeNode* accessNode() = 0;
    virtual bool accessOnPage() = 0;
    virtual std::unique_ptr<ShapeNode> accessHand() = 0;
    virtual void accessTake(std::unique_ptr<ShapeNode> node) = 0;

protected:
    ~ShapeAccess() = default;
};

template <class Base>
class Shape : public Base, public ShapeAccess {
public:
    using Base::Base;
    const CorePtr& accessCore() override { return this->core(); }
    ShapeNode* accessNode() override { return this->shapeNode(); }
    bool accessOnPage() override { return this->onPage(); }
    std::unique_ptr<ShapeNode> accessHand() override { return this->hand(); }
    void accessTake(std::unique_ptr<ShapeNode> node) override { this->take(std::move(node)); }
};

// A shape without text and without shapes of its own: pictures of pages, media,
// tables and embedded objects.
using PlainShapeImpl = Shape<ShapeBase<>>;

// A shape with text: the shape is its text.
class TextShapeBase : public ShapeBase<>, public text::ShapeText {
public:
    using ShapeBase::ShapeBase;

protected:
    const std::shared_ptr<textcore::Core>& textCore() override { return core_->text; }
    textcore::TextNode& textNode() override { return *node(u"getText").text; }
};
using TextShapeImpl = Shape<TextShapeBase>;

// A group: a shape that holds shapes, as a page does.
class GroupShapeBase : public ShapeBase<vx::drawing::XShapes> {
public:
    using ShapeBase::ShapeBase;

    std::int32_t getCount() override { return static_cast<std::int32_t>(node(u"getCount").shapes.size()); }
    ::zel::uno::Any getByIndex(std::int32_t index) override {
        return shapeAt(core_, node(u"getByIndex").shapes, index, u"getByIndex");
    }
    Type getElementType() override { return cppu::TypeOf<vx::drawing::XShape>::get(); }
    bool hasElements() override { return !node(u"hasElements").shapes.empty(); }
    void add(const Reference<vx::drawing::XShape>& shape) override {
        ShapeNode& n = node(u"add");
        // A group cannot go into itself or into a group inside it.
        for (ShapeNode* up = &n; up; up = up->group)
            if (shapeNodeOf(*core_, shape.get()) == up)
                throw IllegalArgumentException(u"add: a group cannot hold itself");
        std::unique_ptr<ShapeNode> adopted = adoptShape(*core_, shape.get());
        if (!adopted) throw IllegalArgumentException(u"add: expected a shape of this document that is on no page");
        core_->addShape(std::move(adopted), nullptr, &n);
    }
    void remove(const Reference<vx::drawing::XShape>& shape) override {
        ShapeNode& n = node(u"remove");
        ShapeNode* child = shapeNodeOf(*core_, shape.get());
        if (!child || child->group != &n)
            throw vx::container::NoSuchElementException(u"remove: the shape is not in this group");
        returnShape(core_->takeShape(child));
    }
};
using GroupShapeImpl = Shape<GroupShapeBase>;

ShapeAccess* accessOf(XInterface* shape) { return shape ? dynamic_cast<ShapeAccess*>(shape) : nullptr; }

template <class Impl, class Node>
Reference<vx::drawing::XShape> make(const CorePtr& core, Node node) {
    return static_cast<vx::drawing::XShape*>(new Impl(core, std::move(node)));
}

template <class Node>
Reference<vx::drawing::XShape> makeFor(const CorePtr& core, const ShapeKind& kind, Node node) {
    if (kind.group) return make<GroupShapeImpl>(core, std::move(node));
    if (kind.text) return make<TextShapeImpl>(core, std::move(node));
    return make<PlainShapeImpl>(core, std::move(node));
}

} // namespace

Reference<vx::drawing::XShape> shapeObject(const CorePtr& core, ShapeNode* node) {
    if (node->obj) return Reference<vx::drawing::XShape>(node->obj->linkedInterface(), ::zel::uno::REF_QUERY);
    return makeFor(core, node->kind, node);
}

Reference<vx::drawing::XShape> newShape(const CorePtr& core, const ShapeKind& kind) {
    return makeFor(core, kind, core->makeShape(kind));
}

ShapeNode* shapeNodeOf(const Core& core, XInterface* shape) {
    ShapeAccess* access = accessOf(shape);
    if (!access || access->accessCore().get() != &core) return nullptr;
    return access->accessNode();
}

std::unique_ptr<ShapeNode> adoptShape(const Core& core, XInterface* shape) {
    ShapeAccess* access = accessOf(shape);
    if (!access || access->accessCore().get() != &core || !access->accessNode() || access->accessOnPage()) return nullptr;
    return access->accessHand();
}

void returnShape(std::unique_ptr<ShapeNode> node) {
    // The caller holds the shape's object (it named the shape to take it off).
    ShapeAccess* access = node->obj ? accessOf(node->obj->linkedInterface()) : nullptr;
    if (access) access->accessTake(std::move(node));
}

::zel::uno::Any shapeAt(const CorePtr& core, std::vector<std::unique_ptr<ShapeNode>>& list, std::int32_t index,
                        const OUString& op) {
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        throw vx::lang::IndexOutOfBoundsException(op + u": there is no shape " + OUString::number(index));
    return ::zel::uno::Any(shapeObject(core, list[static_cast<std::size_t>(index)].get()));
}

} // namespace officehost::draw

namespace officehost::drawcore {

::zel::uno::Reference<::zel::uno::XInterface> ShapeNode::textPresenter() {
    return ::zel::uno::Reference<::zel::uno::XInterface>(draw::shapeObject(core.shared_from_this(), this));
}

} // namespace officehost::drawcore
