// Page elements and shapes: what sits on a page, with its kind, geometry in
// points, and removal; a shape also gives its text.  PageElementStub<T> holds
// every operation that the model does not carry out, PageElementCommon<T> the
// members and the operations that both kinds share.

#include "shared.hxx"

#include <units.hxx>

#include <com/qam/vexo/beans/properties.hxx>
#include <cppu/implbase.hxx>

namespace corvane::presentation {
namespace {

using ::com::qam::vexo::beans::PropertyValue;
using ::zel::uno::Any;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

// Every operation declared here throws through notImplemented, with the operation's name at the
// start of the message. An unsupported call therefore fails loudly instead of returning a default
// value. Subclasses override only the operations that the model carries out.
template <class T>
class PageElementStub : public cppu::WeakImplHelper<T> {
public:
    void alignOnPage(AlignmentPosition) override { notImplemented(u"alignOnPage"); }
    void bringForward() override { notImplemented(u"bringForward"); }
    void bringToFront() override { notImplemented(u"bringToFront"); }
    void duplicate() override { notImplemented(u"duplicate"); }
    void getConnectionSites() override { notImplemented(u"getConnectionSites"); }
    void getDescription() override { notImplemented(u"getDescription"); }
    void getInherentHeight() override { notImplemented(u"getInherentHeight"); }
    void getInherentWidth() override { notImplemented(u"getInherentWidth"); }
    void getObjectId() override { notImplemented(u"getObjectId"); }
    void getParentGroup() override { notImplemented(u"getParentGroup"); }
    void getParentPage() override { notImplemented(u"getParentPage"); }
    void getRotation() override { notImplemented(u"getRotation"); }
    void getTitle() override { notImplemented(u"getTitle"); }
    void getTransform() override { notImplemented(u"getTransform"); }
    void preconcatenateTransform(const Reference<XAffineTransform>&) override {
        notImplemented(u"preconcatenateTransform");
    }
    void scaleHeight(double) override { notImplemented(u"scaleHeight"); }
    void scaleWidth(double) override { notImplemented(u"scaleWidth"); }
    void select() override { notImplemented(u"select"); }
    void selectWithReplace(bool) override { notImplemented(u"selectWithReplace"); }
    void sendBackward() override { notImplemented(u"sendBackward"); }
    void sendToBack() override { notImplemented(u"sendToBack"); }
    void setDescription(const OUString&) override { notImplemented(u"setDescription"); }
    void setRotation(double) override { notImplemented(u"setRotation"); }
    void setTitle(const OUString&) override { notImplemented(u"setTitle"); }
    void setTransform(const Reference<XAffineTransform>&) override { notImplemented(u"setTransform"); }
};

// PageElementImpl and ShapeImpl share this base. It keeps the page and the host shape, and
// converts geometry between points and the host's hundredths of a millimetre. Each setter returns
// this object, so calls can be chained.
template <class T>
class PageElementCommon : public PageElementStub<T> {
public:
    PageElementCommon(Page page, HostShape shape) : page_(std::move(page)), shape_(std::move(shape)) {}

    // Hands back the wrapped host shape itself, the same object that every getter and setter here
    // reads and writes.
    Reference<XInterface> getuno() override { return Reference<XInterface>(shape_); }

    // Each getter reads the host's current size or position on every call and converts one
    // coordinate. Nothing is cached, so changes made directly through the host are seen at once.
    double getHeight() override { return detail::hundredthMmToPoints(shape_->getSize().Height); }
    double getLeft() override { return detail::hundredthMmToPoints(shape_->getPosition().X); }
    double getTop() override { return detail::hundredthMmToPoints(shape_->getPosition().Y); }
    double getWidth() override { return detail::hundredthMmToPoints(shape_->getSize().Width); }
    // The kind is worked out afresh from the host shape type on each call, so it follows any
    // change to the host shape.
    PageElementType getPageElementType() override { return pageElementType(shape_); }

    // Removes the shape from its page's shape collection. The throwing query fails when page_ is
    // empty or is not a shape container, so a shape whose page is unknown cannot be removed this
    // way.
    void remove() override { Reference<drawing::XShapes>(page_, REF_QUERY_THROW)->remove(shape_); }

    // The whole size is read, only the height is replaced, and the pair is written back, so
    // setHeight leaves the width as it was. Extents go through extentToHundredthMm, while setLeft
    // and setTop use pointsToHundredthMm.
    Reference<XPageElementBase> setHeight(double height) override {
        auto size = shape_->getSize();
        size.Height = detail::extentToHundredthMm(height);
        shape_->setSize(size);
        return this;
    }
    // Same read-modify-write pattern for the position: only X changes, and Y is written back as it
    // was read.
    Reference<XPageElementBase> setLeft(double left) override {
        auto position = shape_->getPosition();
        position.X = detail::pointsToHundredthMm(left);
        shape_->setPosition(position);
        return this;
    }
    Reference<XPageElementBase> setTop(double top) override {
        auto position = shape_->getPosition();
        position.Y = detail::pointsToHundredthMm(top);
        shape_->setPosition(position);
        return this;
    }
    Reference<XPageElementBase> setWidth(double width) override {
        auto size = shape_->getSize();
        size.Width = detail::extentToHundredthMm(width);
        shape_->setSize(size);
        return this;
    }

protected:
    // Both members stay fixed after construction. The ShapeImpl that asShape returns shares the
    // same page and host shape.
    const Page page_;        // may be empty for a shape whose page is unknown
    const HostShape shape_;  // never empty
};

// The generic element view. Of its conversions only asShape works; every other as... call throws
// through notImplemented.
class PageElementImpl : public PageElementCommon<XPageElement> {
public:
    using PageElementCommon::PageElementCommon;
    void asGroup() override { notImplemented(u"asGroup"); }
    void asImage() override { notImplemented(u"asImage"); }
    void asLine() override { notImplemented(u"asLine"); }
    // The element must classify as SHAPE at the time of the call, so images, lines, tables,
    // groups, videos, word art and unsupported kinds throw. The returned ShapeImpl wraps the same
    // page and host shape, so edits through either view reach the same host object.
    Reference<XShape> asShape() override {
        if (pageElementType(shape_) != PageElementType::SHAPE)
            throw RuntimeException(u"asShape: the page element is not a shape");
        return makeShape(page_, shape_);
    }
    void asTable() override { notImplemented(u"asTable"); }
    void asVideo() override { notImplemented(u"asVideo"); }
    void asWordArt() override { notImplemented(u"asWordArt"); }
};

// Adds text access to the common geometry; every other shape-specific operation here throws
// through notImplemented.
class ShapeImpl : public PageElementCommon<XShape> {
public:
    using PageElementCommon::PageElementCommon;
    void getAutofit() override { notImplemented(u"getAutofit"); }
    void getBorder() override { notImplemented(u"getBorder"); }
    void getContentAlignment() override { notImplemented(u"getContentAlignment"); }
    void getFill() override { notImplemented(u"getFill"); }
    void getLink() override { notImplemented(u"getLink"); }
    void getParentPlaceholder() override { notImplemented(u"getParentPlaceholder"); }
    void getPlaceholderIndex() override { notImplemented(u"getPlaceholderIndex"); }
    void getPlaceholderType() override { notImplemented(u"getPlaceholderType"); }
    void getShapeType() override { notImplemented(u"getShapeType"); }
    // The non-throwing query lets a shape without a text interface fail with a message that names
    // getText, rather than with a bare query error.
    Reference<XTextRange> getText() override {
        Reference<hosttext::XText> text(shape_, REF_QUERY);
        if (!text.is()) throw RuntimeException(u"getText: shape cannot hold text");
        return makeTextRange(text, {}, false);
    }
    void removeLink() override { notImplemented(u"removeLink"); }
    void replaceWithImage(const Any&) override { notImplemented(u"replaceWithImage"); }
    void replaceWithImageCropped(const Any&, bool) override { notImplemented(u"replaceWithImageCropped"); }
    void setContentAlignment(ContentAlignment) override { notImplemented(u"setContentAlignment"); }
    void setLinkSlide(const Any&) override { notImplemented(u"setLinkSlide"); }
    void setLinkUrl(const OUString&) override { notImplemented(u"setLinkUrl"); }
};

// Whether a custom shape's geometry marks it as text on a path: the first inner
// "TextPath" entry found (in the outer "TextPath" entries, in order) decides.
bool isWordArt(const HostShape& shape) {
    // A shape without a property set is not word art. pageElementType then carries on with its
    // later checks and ends at SHAPE.
    Reference<::com::qam::vexo::beans::XPropertySet> props(shape, REF_QUERY);
    if (!props.is()) return false;
    Sequence<PropertyValue> geometry;
    // If the value is not a property sequence, the extraction leaves geometry empty, and the loops
    // below fall through to false.
    props->getPropertyValue(u"CustomShapeGeometry") >>= geometry;
    for (const PropertyValue& outer : geometry) {
        // Example: geometry {Type, TextPath={ScaleX=false, TextPath=true}} gives true. An outer
        // TextPath with no inner TextPath entry is passed over, and the search goes on with the
        // next outer entry.
        if (outer.Name != u"TextPath") continue;
        Sequence<PropertyValue> inner;
        outer.Value >>= inner;
        for (const PropertyValue& entry : inner) {
            if (entry.Name != u"TextPath") continue;
            // The first inner TextPath decides, even when it is not a boolean: in that case the
            // answer is false and later entries are not consulted.
            if (entry.Value.getValueTypeClass() != ::zel::uno::TypeClass_BOOLEAN) return false;
            return entry.Value.get<bool>();
        }
    }
    return false;
}

// Compares the name with each listed name in turn and returns true at the first exact match; an
// empty list gives false.
bool oneOf(const OUString& name, std::initializer_list<const char16_t*> names) {
    for (const char16_t* n : names)
        if (name == n) return true;
    return false;
}

} // namespace

// The checks run in a fixed order and the first match wins. A CustomShape counts as WORD_ART only
// when isWordArt says so; otherwise it, like any type not listed, ends as SHAPE. Connectors are
// grouped with lines.
PageElementType pageElementType(const HostShape& shape) {
    const OUString type = shape->getShapeType();
    if (oneOf(type, {u"com.qam.vexo.drawing.GraphicObjectShape", u"com.qam.vexo.presentation.GraphicObjectShape"}))
        return PageElementType::IMAGE;
    if (oneOf(type, {u"com.qam.vexo.drawing.MediaShape", u"com.qam.vexo.presentation.MediaShape"}))
        return PageElementType::VIDEO;
    if (oneOf(type, {u"com.qam.vexo.drawing.TableShape", u"com.qam.vexo.presentation.TableShape"}))
        return PageElementType::TABLE;
    if (type == u"com.qam.vexo.drawing.GroupShape") return PageElementType::GROUP;
    if (oneOf(type, {u"com.qam.vexo.drawing.LineShape", u"com.qam.vexo.drawing.ConnectorShape"}))
        return PageElementType::LINE;
    if (type == u"com.qam.vexo.drawing.CustomShape" && isWordArt(shape)) return PageElementType::WORD_ART;
    // Embedded objects, charts, applets, plugins, frames and form controls report UNSUPPORTED, so
    // getShapes on a page leaves them out.
    if (oneOf(type, {u"com.qam.vexo.drawing.OLE2Shape", u"com.qam.vexo.presentation.OLE2Shape",
                     u"com.qam.vexo.presentation.ChartShape", u"com.qam.vexo.presentation.CalcShape",
                     u"com.qam.vexo.presentation.OrgChartShape", u"com.qam.vexo.drawing.AppletShape",
                     u"com.qam.vexo.drawing.PluginShape", u"com.qam.vexo.drawing.FrameShape",
                     u"com.qam.vexo.drawing.ControlShape"}))
        return PageElementType::UNSUPPORTED;
    return PageElementType::SHAPE;
}

// A title shape depends on the page's layout code. With code 0, which layoutCode in
// presentationimpl.cxx gives for PredefinedLayout::TITLE, it is MAIN_TITLE; with any other code it
// is TITLE. Outliner and notes shapes are BODY, and every other type goes through the table below.
PlaceholderType placeholderType(const HostShape& shape, std::int16_t layout) {
    const OUString type = shape->getShapeType();
    if (type == u"com.qam.vexo.presentation.TitleTextShape")
        return layout == 0 ? PlaceholderType::MAIN_TITLE : PlaceholderType::TITLE;
    if (oneOf(type, {u"com.qam.vexo.presentation.OutlinerShape", u"com.qam.vexo.presentation.NotesShape"}))
        return PlaceholderType::BODY;
    struct Row {
        const char16_t* type;
        PlaceholderType placeholder;
    };
    // The table is built once, on the first call, and is searched linearly in its own order. The
    // three embedded-object kinds all map to OBJECT and handout shapes map to UNSUPPORTED. A type
    // not in the table falls through to NONE, which getPlaceholders treats as "not a placeholder".
    static const Row rows[] = {
        {u"com.qam.vexo.presentation.SubtitleShape", PlaceholderType::SUBTITLE},
        {u"com.qam.vexo.presentation.GraphicObjectShape", PlaceholderType::GRAPHIC},
        {u"com.qam.vexo.presentation.ChartShape", PlaceholderType::CHART},
        {u"com.qam.vexo.presentation.TableShape", PlaceholderType::TABLE},
        {u"com.qam.vexo.presentation.PageShape", PlaceholderType::PAGE_IMAGE},
        {u"com.qam.vexo.presentation.HeaderShape", PlaceholderType::HEADER},
        {u"com.qam.vexo.presentation.FooterShape", PlaceholderType::FOOTER},
        {u"com.qam.vexo.presentation.SlideNumberShape", PlaceholderType::SLIDE_NUMBER},
        {u"com.qam.vexo.presentation.DateTimeShape", PlaceholderType::DATE_TIME},
        {u"com.qam.vexo.presentation.MediaShape", PlaceholderType::MEDIA},
        {u"com.qam.vexo.presentation.OLE2Shape", PlaceholderType::OBJECT},
        {u"com.qam.vexo.presentation.CalcShape", PlaceholderType::OBJECT},
        {u"com.qam.vexo.presentation.OrgChartShape", PlaceholderType::OBJECT},
        {u"com.qam.vexo.presentation.HandoutShape", PlaceholderType::UNSUPPORTED},
    };
    for (const Row& r : rows)
        if (type == r.type) return r.placeholder;
    return PlaceholderType::NONE;
}

// Each call allocates a new wrapper and keeps no identity. Two calls for the same host shape give
// two distinct objects over one host shape.
Reference<XPageElement> makePageElement(const Page& page, const HostShape& shape) {
    return new PageElementImpl(page, shape);
}

// Same as makePageElement, but with the shape-specific wrapper; no type check is made here, which
// is why asShape checks first.
Reference<XShape> makeShape(const Page& page, const HostShape& shape) { return new ShapeImpl(page, shape); }

} // namespace corvane::presentation
