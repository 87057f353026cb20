// The page objects of the presentation model: slides, pages of unsettled kind,
// masters, layouts, notes pages and the notes master.  Every one holds the host
// model and one host draw page and nothing else; shapes are listed afresh on
// every call.  PageBaseImpl<T> gives every page its operations, and
// EditablePageImpl<T> those of the pages that scripts may edit.

#include "shared.hxx"

#include <units.hxx>

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/lang/interfaces.hxx>
#include <cppu/implbase.hxx>

namespace corvane::presentation {
namespace {

using ::zel::uno::Any;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

// Copies the vector's references into a sequence of the same order and length; an empty list gives
// an empty sequence.
template <class T>
Sequence<Reference<T>> sequenceOf(const std::vector<Reference<T>>& list) {
    return Sequence<Reference<T>>(list);
}

// Holds the model and one host page, both fixed. Every list is rebuilt from the page's current
// shapes on each call, so results follow host edits made between calls.
template <class T>
class PageBaseImpl : public cppu::WeakImplHelper<T> {
public:
    PageBaseImpl(Model model, Page page) : model_(std::move(model)), page_(std::move(page)) {}

    // Returns the host draw page, not the model.
    Reference<XInterface> getuno() override { return Reference<XInterface>(page_); }

    void getGroups() override { notImplemented(u"getGroups"); }
    void getImages() override { notImplemented(u"getImages"); }
    void getLines() override { notImplemented(u"getLines"); }
    void getObjectId() override { notImplemented(u"getObjectId"); }
    void getPageElementById(const OUString&) override { notImplemented(u"getPageElementById"); }

    // Every shape, in page order, becomes a page element whatever its kind, unsupported ones
    // included.
    Sequence<Reference<XPageElement>> getPageElements() override {
        std::vector<Reference<XPageElement>> all;
        for (const HostShape& s : shapes()) all.push_back(makePageElement(page_, s));
        return sequenceOf(all);
    }
    Optional<Reference<XPageElement>> getPlaceholder(PlaceholderType type) override {
        return getPlaceholderByIndex(type, 0);
    }
    // Counts only shapes of the requested type, in page order. Example: for shapes [title A, body
    // B, title C], type TITLE and index 1: A leaves seen at 1 without matching, B is skipped, and
    // C matches because seen is 1. An index past the last match gives an empty Optional, and a
    // negative one throws. The layout code is read once, before the loop.
    Optional<Reference<XPageElement>> getPlaceholderByIndex(PlaceholderType type, std::int32_t index) override {
        if (index < 0)
            throw RuntimeException(u"getPlaceholder: expected a non-negative index, got " + OUString::number(index));
        const std::int16_t layout = pageAutoLayout(page_);
        std::int32_t seen = 0;
        for (const HostShape& s : shapes()) {
            if (placeholderType(s, layout) != type) continue;
            if (seen++ == index) return {true, makePageElement(page_, s)};
        }
        return {};
    }
    // A shape counts whenever its placeholder type is anything but NONE, so handout shapes, which
    // map to UNSUPPORTED, are included.
    Sequence<Reference<XPageElement>> getPlaceholders() override {
        const std::int16_t layout = pageAutoLayout(page_);
        std::vector<Reference<XPageElement>> all;
        for (const HostShape& s : shapes())
            if (placeholderType(s, layout) != PlaceholderType::NONE) all.push_back(makePageElement(page_, s));
        return sequenceOf(all);
    }
    // Only shapes classified as SHAPE are returned. Images, lines, tables, groups, videos, word
    // art and unsupported objects are left out.
    Sequence<Reference<XShape>> getShapes() override {
        std::vector<Reference<XShape>> all;
        for (const HostShape& s : shapes())
            if (pageElementType(s) == PageElementType::SHAPE) all.push_back(makeShape(page_, s));
        return sequenceOf(all);
    }
    void getTables() override { notImplemented(u"getTables"); }
    void getVideos() override { notImplemented(u"getVideos"); }
    void getWordArts() override { notImplemented(u"getWordArts"); }

protected:
    // The throwing query fails when the host page is not a shape container; shapeList drops
    // entries that are not shapes.
    std::vector<HostShape> shapes() { return shapeList(Reference<drawing::XShapes>(page_, REF_QUERY_THROW)); }

    const Model model_;
    const Page page_;
};

// Adds page type, text boxes, text replacement, current-page selection and master removal to the
// base. Most insert operations throw through notImplemented.
template <class T>
class EditablePageImpl : public PageBaseImpl<T> {
public:
    using PageBaseImpl<T>::PageBaseImpl;

    void getBackground() override { notImplemented(u"getBackground"); }
    void getColorScheme() override { notImplemented(u"getColorScheme"); }
    // Slide membership is tested before master membership. Each test scans a whole host page list
    // for the same object, so the cost grows with the page count. A page in neither list gives
    // UNSUPPORTED; LayoutImpl overrides this method.
    PageType getPageType() override {
        if (isSlide(this->model_, this->page_)) return PageType::SLIDE;
        if (isMasterPage(this->model_, this->page_)) return PageType::MASTER;
        return PageType::UNSUPPORTED;
    }
    void group(const Sequence<Reference<XPageElementBase>>&) override { notImplemented(u"group"); }
    void insertGroup(const Reference<XGroup>&) override { notImplemented(u"insertGroup"); }
    void insertImage(const Any&) override { notImplemented(u"insertImage"); }
    void insertImageAt(const Any&, double, double, double, double) override { notImplemented(u"insertImageAt"); }
    void insertLine(const Reference<XLine>&) override { notImplemented(u"insertLine"); }
    void insertLineBetween(LineCategory, const Reference<XConnectionSite>&, const Reference<XConnectionSite>&) override {
        notImplemented(u"insertLineBetween");
    }
    void insertLineAt(LineCategory, double, double, double, double) override { notImplemented(u"insertLineAt"); }
    void insertPageElement(const Reference<XPageElement>&) override { notImplemented(u"insertPageElement"); }
    void insertShape(const Any&) override { notImplemented(u"insertShape"); }
    void insertShapeAt(ShapeType, double, double, double, double) override { notImplemented(u"insertShapeAt"); }
    void insertTable(std::int32_t, std::int32_t) override { notImplemented(u"insertTable"); }
    void insertTableAt(std::int32_t, std::int32_t, double, double, double, double) override { notImplemented(u"insertTableAt"); }
    void insertTableCopy(const Reference<XSlideTable>&) override { notImplemented(u"insertTableCopy"); }

    // 8333 hundredths of a millimetre, a square at the page's top-left corner.
    Reference<XShape> insertTextBox(const OUString& text) override {
        // Delegates, so the default box gets the same conversion order and the same rollback as an
        // explicit one.
        return insertTextBoxAt(text, 0, 0, 236.2204724409449, 236.2204724409449);
    }
    Reference<XShape> insertTextBoxAt(const OUString& text, double left, double top, double width,
                                      double height) override {
        // All four values are converted before anything is created or added to the page.
        const std::int32_t y = detail::pointsToHundredthMm(top);
        const std::int32_t x = detail::pointsToHundredthMm(left);
        const std::int32_t h = detail::extentToHundredthMm(height);
        const std::int32_t w = detail::extentToHundredthMm(width);
        // The model itself serves as the shape factory. A model without one fails before any shape
        // exists.
        Reference<::com::qam::vexo::lang::XMultiServiceFactory> factory(this->model_, REF_QUERY);
        if (!factory.is()) throw RuntimeException(u"insertTextBox: no shape factory");
        HostShape shape(factory->createInstance(u"com.qam.vexo.drawing.TextShape"), REF_QUERY_THROW);
        Reference<drawing::XShapes> shapes(this->page_, REF_QUERY_THROW);
        // The shape is added to the page before its properties, text, position and size are set.
        // That is why the catch block below has a shape to take off the page again.
        shapes->add(shape);
        try {
            // Set before the text and the size, so the requested height is the last size applied.
            Reference<::com::qam::vexo::beans::XPropertySet>(shape, REF_QUERY_THROW)
                ->setPropertyValue(u"TextAutoGrowHeight", Any(false));
            Reference<hosttext::XText>(shape, REF_QUERY_THROW)->setString(text);
            shape->setPosition({x, y});
            shape->setSize({w, h});
        } catch (...) {
            // A half-made box does not stay on the page: the failure changes nothing.
            shapes->remove(shape);
            throw;
        }
        // Wrapped together with the page, so the returned shape can later be taken off again
        // through remove().
        return makeShape(this->page_, shape);
    }
    void insertWordArt(const Reference<XWordArt>&) override { notImplemented(u"insertWordArt"); }

    // A case-insensitive search on this page only; an empty search text throws inside
    // replaceAllOnPage.
    std::int32_t replaceAllText(const OUString& find, const OUString& replacement) override {
        return replaceAllOnPage(this->page_, find, replacement, false);
    }
    std::int32_t replaceAllTextMatchCase(const OUString& find, const OUString& replacement, bool matchCase) override {
        return replaceAllOnPage(this->page_, find, replacement, matchCase);
    }
    // Works only when the current controller also offers a drawing view. With no controller at
    // all, the query yields an empty reference and the same error is thrown.
    void selectAsCurrentPage() override {
        Reference<::com::qam::vexo::frame::XController> controller = this->model_->getCurrentController();
        Reference<drawing::XDrawView> view(controller, REF_QUERY);
        if (!view.is()) throw RuntimeException(u"selectAsCurrentPage: the presentation has no drawing view");
        view->setCurrentPage(this->page_);
    }

protected:
    // Masters and layouts: refused while it is the only master or a slide uses it.
    void removeMasterPage() {
        // Example: with masters M1 and M2 and one slide using M2, removing M2 fails on the slide
        // scan and removing M1 succeeds. With M1 alone, removal fails on the count, before any
        // slide is read.
        Reference<drawing::XDrawPages> masters = masterPages(this->model_);
        if (masters->getCount() < 2) throw RuntimeException(u"remove: cannot remove the only master page");
        Reference<drawing::XDrawPages> slides =
            Reference<drawing::XDrawPagesSupplier>(this->model_, REF_QUERY_THROW)->getDrawPages();
        for (const Page& slide : pageList(slides)) {
            // Slides without a master-page target are passed over. Object identity, not equal
            // content, decides whether a slide uses this page.
            Reference<drawing::XMasterPageTarget> target(slide, REF_QUERY);
            if (target.is() && Reference<XInterface>::sameObject(target->getMasterPage().get(), this->page_.get()))
                throw RuntimeException(u"remove: a slide still uses this master page");
        }
        // Reached only after both checks pass, so a refusal leaves the masters unchanged.
        masters->remove(this->page_);
    }
};

// The only page kind here that can be removed, duplicated and skipped, and that gives its layout
// and its notes page.
class SlideImpl : public EditablePageImpl<XSlide> {
public:
    using EditablePageImpl::EditablePageImpl;

    // Refuses to leave a presentation without slides: with one slide remove throws, and with two
    // it removes this one.
    void remove() override {
        Reference<drawing::XDrawPages> slides =
            Reference<drawing::XDrawPagesSupplier>(model_, REF_QUERY_THROW)->getDrawPages();
        if (slides->getCount() <= 1) throw RuntimeException(u"remove: cannot remove the only slide");
        slides->remove(page_);
    }

    Reference<XSlide> duplicate() override {
        // The model makes the copy, not the page. The result is a new SlideImpl over the copy,
        // while this object keeps wrapping the original.
        Page copy = Reference<drawing::XDrawPageDuplicator>(model_, REF_QUERY_THROW)->duplicate(page_);
        if (!copy.is()) throw RuntimeException(u"duplicate: the host made no copy of the slide");
        return makeSlide(model_, copy);
    }
    Optional<Reference<XLayout>> getLayout() override {
        // The slide's master page is wrapped as a layout. Because layouts and masters wrap the
        // same host pages, getLayout followed by getMaster leads back to that same page.
        Page master = Reference<drawing::XMasterPageTarget>(page_, REF_QUERY_THROW)->getMasterPage();
        if (!master.is()) return {};
        return {true, makeLayout(model_, master)};
    }
    Reference<XNotesPage> getNotesPage() override {
        Page notes = notesPageOf(page_);
        if (!notes.is()) throw RuntimeException(u"getNotesPage: the slide has no notes page");
        return makeNotesPage(model_, notes);
    }
    SlideLinkingMode getSlideLinkingMode() override {
        OUString url;
        // Both conditions are needed: a BookmarkURL that is not a string, or an empty string,
        // counts as not linked.
        const bool linked = (props()->getPropertyValue(u"BookmarkURL") >>= url) && !url.isEmpty();
        return linked ? SlideLinkingMode::LINKED : SlideLinkingMode::NOT_LINKED;
    }
    bool isSkipped() override {
        const Any visible = props()->getPropertyValue(u"Visible");
        // Only an explicit boolean false counts as skipped; a value of any other type reads as not
        // skipped. setSkipped writes the inverse into the same property.
        return visible.getValueTypeClass() == ::zel::uno::TypeClass_BOOLEAN && !visible.get<bool>();
    }
    void move(std::int32_t) override { notImplemented(u"move"); }
    Reference<XSlide> setBackgroundColor(const OUString& color) override {
        // The colour is parsed first, before any host object is created.
        const std::uint32_t rgb = detail::parseColor(color);
        Reference<::com::qam::vexo::lang::XMultiServiceFactory> factory(model_, REF_QUERY);
        if (!factory.is()) throw RuntimeException(u"setBackgroundColor: no background factory");
        Reference<::com::qam::vexo::beans::XPropertySet> background(
            factory->createInstance(u"com.qam.vexo.drawing.Background"), REF_QUERY_THROW);
        background->setPropertyValue(u"FillStyle", Any(drawing::FillStyle_SOLID));
        // The parsed value is handed over as a signed 32-bit integer; for example, 0x336699 is
        // stored as 3368601.
        background->setPropertyValue(u"FillColor", Any(static_cast<std::int32_t>(rgb)));
        // The background object is created and both fill properties are set before it is assigned
        // to the slide, so the slide only receives a finished background.
        props()->setPropertyValue(u"Background", Any(background));
        return this;
    }
    void setSkipped(bool skipped) override { props()->setPropertyValue(u"Visible", Any(!skipped)); }

private:
    // Each call queries afresh; the throwing query fails if the host page has no property set.
    Reference<::com::qam::vexo::beans::XPropertySet> props() {
        return Reference<::com::qam::vexo::beans::XPropertySet>(page_, REF_QUERY_THROW);
    }
};

// A page of unsettled kind. Each as... conversion first checks the host page's membership and
// throws when the page is not of that kind.
class PageImpl : public EditablePageImpl<XPage> {
public:
    using EditablePageImpl::EditablePageImpl;
    void remove() override { notImplemented(u"remove"); }
    Reference<XLayout> asLayout() override {
        // Layouts and masters are the same host pages, so asLayout and asMaster make the same
        // check and differ only in the wrapper they return.
        if (!isMasterPage(model_, page_)) throw RuntimeException(u"asLayout: the page is not a layout");
        return makeLayout(model_, page_);
    }
    Reference<XMaster> asMaster() override {
        if (!isMasterPage(model_, page_)) throw RuntimeException(u"asMaster: the page is not a master page");
        return makeMaster(model_, page_);
    }
    Reference<XSlide> asSlide() override {
        if (!isSlide(model_, page_)) throw RuntimeException(u"asSlide: the page is not a slide");
        return makeSlide(model_, page_);
    }
};

// Its list of layouts always holds exactly one layout: the same host page, wrapped as a
// LayoutImpl.
class MasterImpl : public EditablePageImpl<XMaster> {
public:
    using EditablePageImpl::EditablePageImpl;
    // Subject to removeMasterPage's checks: the page must not be the last master, and no slide may
    // use it.
    void remove() override { removeMasterPage(); }
    Sequence<Reference<XLayout>> getLayouts() override { return {makeLayout(model_, page_)}; }
};

class LayoutImpl : public EditablePageImpl<XLayout> {
public:
    using EditablePageImpl::EditablePageImpl;
    // Fixed, unlike the membership test in EditablePageImpl, so a layout reports LAYOUT even
    // though its page is also in the master list.
    PageType getPageType() override { return PageType::LAYOUT; }
    void remove() override { removeMasterPage(); }
    // The layout name is the host page's name; the throwing query fails if the page is not named.
    OUString getLayoutName() override {
        return Reference<::com::qam::vexo::container::XNamed>(page_, REF_QUERY_THROW)->getName();
    }
    // The master of a layout is the very same host page, wrapped as a MasterImpl.
    Reference<XMaster> getMaster() override { return makeMaster(model_, page_); }
};

class NotesPageImpl : public PageBaseImpl<XNotesPage> {
public:
    using PageBaseImpl::PageBaseImpl;
    // Searches the shapes in page order and returns the first notes shape; any further ones are
    // ignored.
    Reference<XShape> getSpeakerNotesShape() override {
        for (const HostShape& s : shapes())
            if (s->getShapeType() == u"com.qam.vexo.presentation.NotesShape") return makeShape(page_, s);
        throw RuntimeException(u"getSpeakerNotesShape: the notes page has no notes shape");
    }
    std::int32_t replaceAllText(const OUString& find, const OUString& replacement) override {
        return replaceAllOnPage(page_, find, replacement, false);
    }
    std::int32_t replaceAllTextMatchCase(const OUString& find, const OUString& replacement, bool matchCase) override {
        return replaceAllOnPage(page_, find, replacement, matchCase);
    }
};

// Only the read operations of PageBaseImpl are offered.
class NotesMasterImpl : public PageBaseImpl<XNotesMaster> {
public:
    using PageBaseImpl::PageBaseImpl;
};

} // namespace

// Each factory allocates a fresh wrapper; wrapping the same host page twice gives two objects.
Reference<XSlide> makeSlide(const Model& model, const Page& page) { return new SlideImpl(model, page); }
Reference<XPage> makePage(const Model& model, const Page& page) { return new PageImpl(model, page); }
Reference<XMaster> makeMaster(const Model& model, const Page& page) { return new MasterImpl(model, page); }
Reference<XLayout> makeLayout(const Model& model, const Page& page) { return new LayoutImpl(model, page); }
Reference<XNotesPage> makeNotesPage(const Model& model, const Page& page) { return new NotesPageImpl(model, page); }
Reference<XNotesMaster> makeNotesMaster(const Model& model, const Page& page) {
    return new NotesMasterImpl(model, page);
}

// The count is read once, before the loop. Entries that fail the query are dropped, so positions
// in the result can differ from host indexes.
std::vector<HostShape> shapeList(const Reference<drawing::XShapes>& shapes) {
    std::vector<HostShape> list;
    const std::int32_t count = shapes->getCount();
    for (std::int32_t i = 0; i < count; ++i) {
        HostShape shape(shapes->getByIndex(i), REF_QUERY);
        if (shape.is()) list.push_back(shape);
    }
    return list;
}

} // namespace corvane::presentation
