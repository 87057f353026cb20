// The page objects of the stand-in draw model: slides, master pages and notes
// pages, one object per page node.  A page is the collection of its shapes
// (XDrawPage), has a name (XNamed), the page properties ("Width", "Height" and,
// on slides of presentations, "Layout", "Visible", "BookmarkURL"; "Background"
// on slides and masters) and replaces text in its shapes (XReplaceable).
// Slides have a master page (XMasterPageTarget); slides and masters of
// presentations have a notes page (XPresentationPage).

#include "draw/drawobjects.hxx"

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <com/qam/vexo/util/replace.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>

namespace officehost::draw {

using namespace ::officehost::drawcore;
namespace {

namespace vx = ::com::qam::vexo;
using vx::beans::Property;
using vx::lang::IllegalArgumentException;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::REF_QUERY;
using ::zel::uno::XInterface;

using common::unknownProperty;
using common::wrongType;

// The properties a page of this kind has, with their types.
std::vector<Property> pageProperties(const PageNode& page) {
    // Width and Height exist on every page. This list feeds both getPropertySetInfo and describe,
    // so it alone decides which names each page kind accepts.
    std::vector<Property> props{{u"Width", -1, cppu::TypeOf<std::int32_t>::get(), 0},
                                {u"Height", -1, cppu::TypeOf<std::int32_t>::get(), 0}};
    // Notes pages have no background and none of the slide properties.
    if (page.kind == PageKind::Notes) return props;
    // MAYBEVOID because a page can have no background, and getPropertyValue then returns an empty
    // Any.
    props.push_back(Property{u"Background", -1, cppu::TypeOf<vx::beans::XPropertySet>::get(),
                             vx::beans::PropertyAttribute::MAYBEVOID});
    // Layout, Visible and BookmarkURL exist only on slides of presentations. Master pages and
    // drawing slides have none of them.
    if (page.kind == PageKind::Slide && page.core.presentation) {
        props.push_back(Property{u"Layout", -1, cppu::TypeOf<std::int16_t>::get(), 0});
        props.push_back(Property{u"Visible", -1, cppu::TypeOf<bool>::get(), 0});
        props.push_back(Property{u"BookmarkURL", -1, cppu::TypeOf<OUString>::get(), 0});
    }
    return props;
}

// A replace descriptor: search text, replacement and "SearchCaseSensitive".
class ReplaceDescriptorImpl : public cppu::WeakImplHelper<vx::util::XReplaceDescriptor> {
public:
    OUString getSearchString() override { return search_; }
    void setSearchString(const OUString& text) override { search_ = text; }
    OUString getReplaceString() override { return replace_; }
    void setReplaceString(const OUString& text) override { replace_ = text; }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return common::propertySetInfo({Property{u"SearchCaseSensitive", -1, cppu::TypeOf<bool>::get(), 0}});
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        if (name != u"SearchCaseSensitive") unknownProperty(u"setPropertyValue", name);
        // Only a boolean value is accepted, with no conversion from other types.
        if (value.getValueTypeClass() != ::zel::uno::TypeClass_BOOLEAN)
            wrongType(u"setPropertyValue", name, cppu::TypeOf<bool>::get(), value);
        caseSensitive_ = value.get<bool>();
    }
    Any getPropertyValue(const OUString& name) override {
        if (name != u"SearchCaseSensitive") unknownProperty(u"getPropertyValue", name);
        return Any(caseSensitive_);
    }

    bool caseSensitive() const { return caseSensitive_; }
    const OUString& search() const { return search_; }
    const OUString& replacement() const { return replace_; }

private:
    OUString search_;
    OUString replace_;
    // A new descriptor searches for an empty string, replaces with an empty string and ignores
    // case.
    bool caseSensitive_ = false;
};

// Recurses into each shape's child shapes, so text inside groups is replaced too. Suppose a text
// shape has 2 hits and a group below it holds a shape with 1 hit: the result is 3.
std::int32_t replaceInShapes(Core& core, std::vector<std::unique_ptr<ShapeNode>>& shapes,
                          const ReplaceDescriptorImpl& d) {
    std::int32_t count = 0;
    for (auto& s : shapes) {
        // Shapes without text are skipped, but their children are still visited by the next line.
        if (s->text) count += replaceInText(*core.text, *s->text, d.search(), d.replacement(), d.caseSensitive());
        count += replaceInShapes(core, s->shapes, d);
    }
    return count;
}

// The side of a page object that pageNodeOf needs, whatever its interfaces.
class PageAccess {
public:
    // A plain base, outside the interface hierarchy, so pageNodeOf can reach the core and node of
    // any of the five page classes with a single dynamic_cast.
    virtual const Core* accessCore() = 0;
    virtual PageNode* accessNode() = 0;

protected:
    // Protected and non-virtual because page objects are never deleted through this base.
    ~PageAccess() = default;
};

// A background: a solid fill or none, with its colour.
class BackgroundImpl : public cppu::WeakImplHelper<vx::beans::XPropertySet, vx::lang::XServiceInfo> {
public:
    BackgroundImpl(std::int32_t style, std::int32_t color) : style_(style), color_(color) {}
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return common::propertySetInfo({Property{u"FillStyle", -1, cppu::TypeOf<vx::drawing::FillStyle>::get(), 0},
                                     Property{u"FillColor", -1, cppu::TypeOf<std::int32_t>::get(), 0}});
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        if (name == u"FillStyle") {
            vx::drawing::FillStyle style = vx::drawing::FillStyle_NONE;
            // If the value is not a FillStyle, wrongType is called and the stored style is left
            // alone.
            if (!(value >>= style)) wrongType(op, name, cppu::TypeOf<vx::drawing::FillStyle>::get(), value);
            style_ = style;
            return;
        }
        if (name == u"FillColor") {
            // isExtractableTo also lets through values that the Any can widen to a 32-bit integer.
            if (!value.isExtractableTo(cppu::TypeOf<std::int32_t>::get()))
                wrongType(op, name, cppu::TypeOf<std::int32_t>::get(), value);
            color_ = value.get<std::int32_t>();
            return;
        }
        unknownProperty(op, name);
    }
    Any getPropertyValue(const OUString& name) override {
        // The style is stored as an integer and cast back to the enum when read.
        if (name == u"FillStyle") return Any(static_cast<vx::drawing::FillStyle>(style_));
        if (name == u"FillColor") return Any(color_);
        unknownProperty(u"getPropertyValue", name);
    }
    OUString getImplementationName() override { return u"officehost.draw.Background"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.drawing.Background"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.drawing.Background")}; }

private:
    std::int32_t style_;
    std::int32_t color_;
};

// What every page object shares.  Main is drawing::XDrawPage, or
// presentation::XPresentationPage for pages with a notes page.
template <class Main, class... Ifc>
class PageBase : public cppu::WeakImplHelper<Main, vx::beans::XPropertySet, vx::container::XNamed,
                                             vx::util::XReplaceable, vx::lang::XServiceInfo, Ifc...>,
                 public Linked,
                 public PageAccess {
public:
    // Linking node_->obj to this object is how pageObject finds and reuses it. The destructor
    // undoes the link.
    PageBase(CorePtr core, PageNode* node) : core_(std::move(core)), node_(node) { node_->obj = this; }
    const Core* accessCore() override { return core_.get(); }
    PageNode* accessNode() override { return node_; }
    ~PageBase() override {
        // The node is unlinked only when it still exists, because nodeGone may already have
        // cleared node_.
        if (node_) node_->obj = nullptr;
    }
    // Once the node is gone, every method that calls node() ends in pageGone.
    void nodeGone() override { node_ = nullptr; }
    // pageObject queries this pointer to return the existing object.
    XInterface* linkedInterface() override { return static_cast<vx::drawing::XDrawPage*>(this); }

    std::int32_t getCount() override { return static_cast<std::int32_t>(node(u"getCount").shapes.size()); }
    Any getByIndex(std::int32_t index) override { return shapeAt(core_, node(u"getByIndex").shapes, index, u"getByIndex"); }
    Type getElementType() override { return cppu::TypeOf<vx::drawing::XShape>::get(); }
    bool hasElements() override { return !node(u"hasElements").shapes.empty(); }
    void add(const Reference<vx::drawing::XShape>& shape) override {
        // node() runs first, so a page that is gone reports that before the shape is looked at.
        PageNode& n = node(u"add");
        // adoptShape takes ownership only of a shape of this core that is on no page and in no
        // group. Anything else gives nullptr and is refused.
        std::unique_ptr<ShapeNode> adopted = adoptShape(*core_, shape.get());
        if (!adopted) throw IllegalArgumentException(u"add: expected a shape of this document that is on no page");
        // The shape is added straight to the page, with nullptr as its group.
        core_->addShape(std::move(adopted), &n, nullptr);
    }
    void remove(const Reference<vx::drawing::XShape>& shape) override {
        PageNode& n = node(u"remove");
        ShapeNode* s = shapeNodeOf(*core_, shape.get());
        // Only shapes whose page is this page can be removed. Foreign shapes throw.
        if (!s || s->page != &n) throw vx::container::NoSuchElementException(u"remove: the shape is not on this page");
        // The node goes back to its shape object, so the shape lives on as a free shape that can
        // be added again.
        returnShape(core_->takeShape(s));
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return common::propertySetInfo(pageProperties(node(u"getPropertySetInfo")));
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        PageNode& n = node(op);
        // describe runs first, so a name this page kind lacks fails before the value is checked.
        // For example, Layout on a master page is refused.
        const Property p = describe(op, n, name);
        if (name == u"Background") {
            // The page keeps the values of the background it is given, not the object.
            Reference<vx::beans::XPropertySet> set;
            // An empty Any removes the background. A value that is not a property set goes to
            // wrongType.
            if (value.hasValue() && !(value >>= set)) wrongType(op, name, p.Type, value);
            if (!set.is()) {
                n.hasBackground = false;
                return;
            }
            vx::drawing::FillStyle style = vx::drawing::FillStyle_NONE;
            std::int32_t color = 0;
            // If the given set lacks a value or has a wrong type, the style stays none and the
            // colour stays 0.
            set->getPropertyValue(u"FillStyle") >>= style;
            set->getPropertyValue(u"FillColor") >>= color;
            n.hasBackground = true;
            n.fillStyle = style;
            n.fillColor = color;
            return;
        }
        // The type check is shared by every property other than Background.
        if (!value.isExtractableTo(p.Type)) wrongType(op, name, p.Type, value);
        if (name == u"Width" || name == u"Height") {
            const std::int32_t v = value.get<std::int32_t>();
            if (v <= 0)
                throw IllegalArgumentException(op + u": " + name + u" must be positive, got " + OUString::number(v));
            // Sizes are stored on the core, not the page. Setting Width on one slide changes every
            // slide and master, while notes pages share their own size.
            vx::awt::Size& size = n.kind == PageKind::Notes ? core_->notesSize : core_->pageSize;
            (name == u"Width" ? size.Width : size.Height) = v;
        } else if (name == u"Layout") {
            n.layout = value.get<std::int16_t>();
        } else if (name == u"Visible") {
            n.visible = value.get<bool>();
        } else {
            // Only BookmarkURL can reach this point, because describe has already limited the
            // names.
            n.bookmark = value.get<OUString>();
        }
    }
    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        PageNode& n = node(op);
        describe(op, n, name);
        const vx::awt::Size& size = n.kind == PageKind::Notes ? core_->notesSize : core_->pageSize;
        if (name == u"Width") return Any(size.Width);
        if (name == u"Height") return Any(size.Height);
        if (name == u"Layout") return Any(n.layout);
        if (name == u"Visible") return Any(n.visible);
        if (name == u"BookmarkURL") return Any(n.bookmark);
        // Past the other names only Background remains. Each read builds a new object from the
        // stored values, so changing that object does not change the page until it is set again.
        if (!n.hasBackground) return Any();
        return Any(Reference<vx::beans::XPropertySet>(newBackground(n.fillStyle, n.fillColor), REF_QUERY));
    }

    // A slide without a name of its own is called after its place, as "page1".
    OUString getName() override {
        PageNode& n = node(u"getName");
        // The number follows the slide's current position, so an unnamed slide's name changes when
        // slides move. Unnamed masters and notes pages return an empty name.
        if (n.name.isEmpty() && n.kind == PageKind::Slide) return u"page" + OUString::number(core_->indexOf(&n) + 1);
        return n.name;
    }
    void setName(const OUString& name) override {
        PageNode& n = node(u"setName");
        // Master names must be non-empty and unique among the masters. Renaming a master to its
        // own name is allowed, since the master itself is skipped. Slide and notes page names are
        // not checked.
        if (n.kind == PageKind::Master) {
            if (name.isEmpty()) throw IllegalArgumentException(u"setName: a master page needs a name");
            for (auto& m : core_->masters)
                if (m.get() != &n && m->name == name)
                    throw vx::container::ElementExistException(u"setName: there is already a master page named " + name);
        }
        n.name = name;
    }

    Reference<vx::util::XReplaceDescriptor> createReplaceDescriptor() override {
        // Called only to check that the page still exists.
        node(u"createReplaceDescriptor");
        return new ReplaceDescriptorImpl;
    }
    std::int32_t replaceAll(const Reference<vx::util::XSearchDescriptor>& descriptor) override {
        PageNode& n = node(u"replaceAll");
        auto* d = dynamic_cast<ReplaceDescriptorImpl*>(descriptor.get());
        // The cast accepts a descriptor made by the createReplaceDescriptor of any page.
        if (!d) throw IllegalArgumentException(u"replaceAll: expected a descriptor made by createReplaceDescriptor");
        // Only this page's own shapes and their groups are searched, not its master page or its
        // notes page.
        return replaceInShapes(*core_, n.shapes, *d);
    }

    OUString getImplementationName() override { return u"officehost.draw.Page"; }
    bool supportsService(const OUString& name) override {
        const auto all = getSupportedServiceNames();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    Sequence<OUString> getSupportedServiceNames() override {
        switch (node(u"getSupportedServiceNames").kind) {
        case PageKind::Slide: return {OUString(u"com.qam.vexo.drawing.DrawPage")};
        case PageKind::Master: return {OUString(u"com.qam.vexo.drawing.MasterPage")};
        case PageKind::Notes: return {OUString(u"com.qam.vexo.presentation.NotesPage")};
        }
        return {};
    }

protected:
    // Every member reaches the node through this gate, which fails through pageGone once the node
    // has been removed.
    PageNode& node(const OUString& op) {
        if (!node_) pageGone(op);
        return *node_;
    }
    // A linear search over the same list that getPropertySetInfo reports. An unknown name goes to
    // unknownProperty.
    Property describe(const OUString& op, const PageNode& n, const OUString& name) {
        for (const Property& p : pageProperties(n))
            if (p.Name == name) return p;
        unknownProperty(op, name);
    }
    Reference<vx::drawing::XDrawPage> masterOf(const OUString& op) {
        PageNode* m = node(op).master;
        // A slide without a master yields an empty reference.
        return m ? pageObject(core_, m) : Reference<vx::drawing::XDrawPage>();
    }
    void setMasterOf(const OUString& op, const Reference<vx::drawing::XDrawPage>& master) {
        PageNode& n = node(op);
        for (auto& m : core_->masters) {
            // Compared by identity through pageObject. Only a master page of this document
            // matches, so slides and pages of other documents are refused.
            if (!Reference<XInterface>::sameObject(pageObject(core_, m.get()).get(), master.get())) continue;
            n.master = m.get();
            return;
        }
        throw IllegalArgumentException(op + u": expected a master page of this document");
    }
    Reference<vx::drawing::XDrawPage> notesOf(const OUString& op) {
        PageNode& n = node(op);
        // Pages without a notes page, which includes all drawing pages, yield an empty reference.
        return n.notes ? pageObject(core_, n.notes.get()) : Reference<vx::drawing::XDrawPage>();
    }

    CorePtr core_;
    PageNode* node_;
};

// A drawing slide has a master page but no notes page.
class DrawSlideImpl : public PageBase<vx::drawing::XDrawPage, vx::drawing::XMasterPageTarget> {
public:
    using PageBase::PageBase;
    Reference<vx::drawing::XDrawPage> getMasterPage() override { return masterOf(u"getMasterPage"); }
    void setMasterPage(const Reference<vx::drawing::XDrawPage>& m) override { setMasterOf(u"setMasterPage", m); }
};

// A presentation slide has a master page and a notes page.
class PresentationSlideImpl : public PageBase<vx::presentation::XPresentationPage, vx::drawing::XMasterPageTarget> {
public:
    using PageBase::PageBase;
    Reference<vx::drawing::XDrawPage> getMasterPage() override { return masterOf(u"getMasterPage"); }
    void setMasterPage(const Reference<vx::drawing::XDrawPage>& m) override { setMasterOf(u"setMasterPage", m); }
    Reference<vx::drawing::XDrawPage> getNotesPage() override { return notesOf(u"getNotesPage"); }
};

class DrawMasterImpl : public PageBase<vx::drawing::XDrawPage> {
public:
    using PageBase::PageBase;
};

// A presentation master has a notes page but cannot take a master of its own.
class PresentationMasterImpl : public PageBase<vx::presentation::XPresentationPage> {
public:
    using PageBase::PageBase;
    Reference<vx::drawing::XDrawPage> getNotesPage() override { return notesOf(u"getNotesPage"); }
};

class NotesPageImpl : public PageBase<vx::drawing::XDrawPage> {
public:
    using PageBase::PageBase;
};

template <class Impl>
Reference<vx::drawing::XDrawPage> make(const CorePtr& core, PageNode* node) {
    // The cast picks one base so that the reference is built from a single XDrawPage subobject.
    return static_cast<vx::drawing::XDrawPage*>(new Impl(core, node));
}

} // namespace

void pageGone(const OUString& operation) { common::gone(operation, u"page"); }

// Returns nullptr for a null pointer, for objects that are not pages, and for pages of another
// core. For a page whose node is gone, accessNode gives nullptr.
PageNode* pageNodeOf(const Core& core, XInterface* page) {
    auto* access = page ? dynamic_cast<PageAccess*>(page) : nullptr;
    if (!access || access->accessCore() != &core) return nullptr;
    return access->accessNode();
}

Reference<XInterface> newBackground(std::int32_t fillStyle, std::int32_t fillColor) {
    // The cast picks one XInterface base of the background object.
    return Reference<XInterface>(static_cast<vx::beans::XPropertySet*>(new BackgroundImpl(fillStyle, fillColor)));
}

Reference<vx::drawing::XDrawPage> pageObject(const CorePtr& core, PageNode* node) {
    // Reuses the linked object while one exists. Once every reference to it is dropped, its
    // destructor clears the link and the next call makes a new object.
    if (node->obj) return Reference<vx::drawing::XDrawPage>(node->obj->linkedInterface(), REF_QUERY);
    switch (node->kind) {
    case PageKind::Slide:
        // The class is chosen by page kind and by whether the core is a presentation. The new
        // object links itself to the node in its constructor.
        return core->presentation ? make<PresentationSlideImpl>(core, node) : make<DrawSlideImpl>(core, node);
    case PageKind::Master:
        return core->presentation ? make<PresentationMasterImpl>(core, node) : make<DrawMasterImpl>(core, node);
    case PageKind::Notes: return make<NotesPageImpl>(core, node);
    }
    return {};
}

} // namespace officehost::draw
