// The presentation and drawing wrappers, and the functions that the units of
// the presentation model share.  Neither wrapper caches anything: every call
// asks the host afresh and returns new page objects.

#include "shared.hxx"

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/document/document.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <com/qam/vexo/util/replace.hxx>
#include <cppu/implbase.hxx>
#include <rtl/uri.hxx>

namespace corvane::presentation {

using ::zel::uno::Any;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

// Every unsupported operation ends here. The message is the given name followed by ": not
// implemented", for example "move: not implemented".
void notImplemented(const char16_t* operation) {
    throw RuntimeException(OUString(operation) + u": not implemented");
}

// Used by both replaceAllOnPage and PresentationImpl, so both refuse an empty search text with one
// message.
void emptySearchText() { throw RuntimeException(u"replaceAllText: expected a non-empty search text"); }

// The throwing query fails when the model supplies no master pages.
Reference<drawing::XDrawPages> masterPages(const Model& model) {
    return Reference<drawing::XMasterPagesSupplier>(model, REF_QUERY_THROW)->getMasterPages();
}

// Host entries that fail the query are skipped, so the result can be shorter than getCount().
std::vector<Page> pageList(const Reference<drawing::XDrawPages>& pages) {
    std::vector<Page> list;
    const std::int32_t count = pages->getCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Page page(pages->getByIndex(i), REF_QUERY);
        if (page.is()) list.push_back(page);
    }
    return list;
}

// Compares object identity with sameObject while scanning the whole list; two different pages with
// equal content do not match.
bool containsPage(const Reference<drawing::XDrawPages>& pages, const Page& page) {
    for (const Page& p : pageList(pages))
        if (Reference<XInterface>::sameObject(p.get(), page.get())) return true;
    return false;
}

// A model without a draw-page supplier has no slides, so this gives false rather than throwing.
// isMasterPage does the same for masters.
bool isSlide(const Model& model, const Page& page) {
    Reference<drawing::XDrawPagesSupplier> supplier(model, REF_QUERY);
    return supplier.is() && containsPage(supplier->getDrawPages(), page);
}

bool isMasterPage(const Model& model, const Page& page) {
    Reference<drawing::XMasterPagesSupplier> supplier(model, REF_QUERY);
    return supplier.is() && containsPage(supplier->getMasterPages(), page);
}

// The throwing query fails when the page is not a presentation page. A null notes page is handed
// back, and each caller decides whether that is an error.
Page notesPageOf(const Page& page) {
    return Reference<::com::qam::vexo::presentation::XPresentationPage>(page, REF_QUERY_THROW)->getNotesPage();
}

double pageSizePoints(const Page& page, const OUString& property) {
    Reference<::com::qam::vexo::beans::XPropertySet> props(page, REF_QUERY_THROW);
    const Any value = props->getPropertyValue(property);
    std::int32_t length = 0;
    // Integers of up to 32 bits widen; anything else counts as 0.
    value >>= length;
    // The factor is 72/2540, the number of points in one hundredth of a millimetre; a width of
    // 28000 gives about 793.7 points.
    return static_cast<double>(length) * 0.028346456692913385;
}

// Returns kNoLayout when the page has no property set, no property info or no Layout property.
// Pages without the property therefore read as having no layout instead of throwing.
std::int16_t pageAutoLayout(const Page& page) {
    Reference<::com::qam::vexo::beans::XPropertySet> props(page, REF_QUERY);
    if (!props.is()) return kNoLayout;
    Reference<::com::qam::vexo::beans::XPropertySetInfo> info = props->getPropertySetInfo();
    if (!info.is() || !info->hasPropertyByName(u"Layout")) return kNoLayout;
    const Any value = props->getPropertyValue(u"Layout");
    std::int16_t code = kNoLayout;
    // A 16-bit value, or an 8-bit one widened; an unsigned 16-bit value is not one.
    if (value.getValueTypeClass() == ::zel::uno::TypeClass_SHORT || value.getValueTypeClass() == ::zel::uno::TypeClass_BYTE)
        value >>= code;
    return code;
}

// The empty check comes before any query, so an empty search text is refused even for a page that
// could not be searched.
std::int32_t replaceAllOnPage(const Page& page, const OUString& find, const OUString& replacement, bool matchCase) {
    if (find.isEmpty()) emptySearchText();
    Reference<::com::qam::vexo::util::XReplaceable> replaceable(page, REF_QUERY_THROW);
    Reference<::com::qam::vexo::util::XReplaceDescriptor> descriptor = replaceable->createReplaceDescriptor();
    descriptor->setSearchString(find);
    descriptor->setReplaceString(replacement);
    // matchCase false gives a case-insensitive search; the number returned is the host's count of
    // replacements.
    descriptor->setPropertyValue(u"SearchCaseSensitive", Any(matchCase));
    return replaceable->replaceAll(Reference<::com::qam::vexo::util::XSearchDescriptor>(descriptor, REF_QUERY_THROW));
}

namespace {

// Reads all slide and master data from the model on each call. Every insert and append path goes
// through insertSlideWithLayout.
class PresentationImpl : public cppu::WeakImplHelper<XPresentation> {
public:
    explicit PresentationImpl(Model model) : model_(std::move(model)) {}

    Reference<XInterface> getuno() override { return Reference<XInterface>(model_); }

    // Appending means inserting at an index equal to the current count. With no slides that index
    // is 0, which insertSlideWithLayout refuses.
    Reference<XSlide> appendSlide() override { return insertSlideWithLayout(drawPages()->getCount(), kNoLayout); }
    Reference<XSlide> appendSlideFrom(const Any& layout) override {
        // The layout is examined before the index; counting the slides reads nothing else.
        const std::int16_t code = layoutCode(layout);
        return insertSlideWithLayout(drawPages()->getCount(), code);
    }
    void appendSlideLinked(const Reference<XSlide>&, SlideLinkingMode) override {
        throw RuntimeException(u"appendSlide with a slide linking mode: not implemented");
    }

    ::zel::uno::Sequence<Reference<XLayout>> getLayouts() override {
        // Layouts and masters are built from the same master page list, so each master page
        // appears in both results under a different wrapper.
        std::vector<Reference<XLayout>> all;
        for (const Page& p : pageList(masterPages(model_))) all.push_back(makeLayout(model_, p));
        return ::zel::uno::Sequence<Reference<XLayout>>(all);
    }
    ::zel::uno::Sequence<Reference<XMaster>> getMasters() override {
        std::vector<Reference<XMaster>> all;
        for (const Page& p : pageList(masterPages(model_))) all.push_back(makeMaster(model_, p));
        return ::zel::uno::Sequence<Reference<XMaster>>(all);
    }

    // A non-empty document title wins. Otherwise the name is the last path segment of the URL,
    // without its last extension and decoded as UTF-8. A model without a URL is named "Untitled
    // presentation".
    OUString getName() override {
        Reference<::com::qam::vexo::document::XDocumentPropertiesSupplier> supplier(model_, REF_QUERY);
        if (supplier.is()) {
            OUString title = supplier->getDocumentProperties()->getTitle();
            if (!title.isEmpty()) return title;
        }
        const OUString url = model_->getURL();
        if (url.isEmpty()) return u"Untitled presentation";
        // Without a slash, lastIndexOf gives -1 and the copy starts at 0, keeping the whole URL.
        // Example: a last segment "q3.review.odp" becomes "q3.review".
        OUString name = url.copy(url.lastIndexOf(u'/') + 1);
        // A name that begins with its only dot keeps it.
        if (const std::int32_t dot = name.lastIndexOf(u'.'); dot > 0) name = name.copy(0, dot);
        return ::rtl::Uri::decode(name, rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8);
    }

    Reference<XNotesMaster> getNotesMaster() override {
        // The notes master is the notes page of the first master page; a first master that is not
        // a presentation page makes notesPageOf throw.
        Page first(masterPages(model_)->getByIndex(0), REF_QUERY);
        Page notes = notesPageOf(first);
        if (!notes.is()) throw RuntimeException(u"getNotesMaster: the first master page has no notes page");
        return makeNotesMaster(model_, notes);
    }
    // The sizes come from the first slide or its notes page only, and are converted by
    // pageSizePoints.
    double getNotesPageHeight() override { return pageSizePoints(notesPageOf(firstSlide()), u"Height"); }
    double getNotesPageWidth() override { return pageSizePoints(notesPageOf(firstSlide()), u"Width"); }
    void getPageElementById(const OUString&) override { notImplemented(u"getPageElementById"); }
    double getPageHeight() override { return pageSizePoints(firstSlide(), u"Height"); }
    double getPageWidth() override { return pageSizePoints(firstSlide(), u"Width"); }
    // Always present; this never returns an empty Optional.
    Optional<Reference<XSlideSelection>> getSelection() override { return {true, makeSlideSelection(model_)}; }
    void getSlideById(const OUString&) override { notImplemented(u"getSlideById"); }

    ::zel::uno::Sequence<Reference<XSlide>> getSlides() override {
        std::vector<Reference<XSlide>> all;
        for (const Page& p : pageList(drawPages())) all.push_back(makeSlide(model_, p));
        return ::zel::uno::Sequence<Reference<XSlide>>(all);
    }

    Reference<XSlide> insertSlide(std::int32_t index) override { return insertSlideWithLayout(index, kNoLayout); }
    Reference<XSlide> insertSlideFrom(std::int32_t index, const Any& layout) override {
        return insertSlideWithLayout(index, layoutCode(layout));
    }
    void insertSlideLinked(std::int32_t, const Reference<XSlide>&, SlideLinkingMode) override {
        notImplemented(u"insertSlideLinked");
    }

    std::int32_t replaceAllText(const OUString& find, const OUString& replacement) override {
        return replaceAllTextMatchCase(find, replacement, false);
    }
    // Visits each slide, then that slide's notes page, then every master, and sums the host
    // counts. Example: 2 replacements on slide 1, 1 in its notes and 3 on a master give 6. If any
    // page throws, the sum is lost, and pages already changed are not restored here.
    std::int32_t replaceAllTextMatchCase(const OUString& find, const OUString& replacement, bool matchCase) override {
        // Checked once here: a presentation without pages must refuse it too.
        if (find.isEmpty()) emptySearchText();
        std::int32_t total = 0;
        for (const Page& slide : pageList(drawPages())) {
            total += replaceAllOnPage(slide, find, replacement, matchCase);
            total += replaceAllOnPage(notesPageOf(slide), find, replacement, matchCase);
        }
        for (const Page& master : pageList(masterPages(model_)))
            total += replaceAllOnPage(master, find, replacement, matchCase);
        return total;
    }

private:
    Reference<drawing::XDrawPages> drawPages() {
        return Reference<drawing::XDrawPagesSupplier>(model_, REF_QUERY_THROW)->getDrawPages();
    }
    // Null when the first entry is not a page; pageSizePoints then fails on its throwing query.
    Page firstSlide() { return Page(drawPages()->getByIndex(0), REF_QUERY); }

    // The host layout code of a predefined layout.
    static std::int16_t layoutCode(const Any& layout) {
        // The Any must hold exactly a PredefinedLayout. Any other type, an empty Any included,
        // throws before the slide count is read.
        if (!(layout.getValueType() == cppu::TypeOf<PredefinedLayout>::get()))
            throw RuntimeException(u"insertSlide with a layout argument that is not a predefined layout: not implemented");
        switch (layout.get<PredefinedLayout>()) {
        // BLANK maps to kNoLayout, so insertSlideWithLayout writes no Layout property.
        case PredefinedLayout::BLANK: return kNoLayout;
        case PredefinedLayout::TITLE: return 0;
        case PredefinedLayout::TITLE_AND_BODY: return 1;
        case PredefinedLayout::TITLE_AND_TWO_COLUMNS: return 3;
        case PredefinedLayout::TITLE_ONLY: return 19;
        // These cases are listed one by one and leave the switch for the throw below, so every
        // layout without a host code fails with the same message.
        case PredefinedLayout::UNSUPPORTED:
        case PredefinedLayout::CAPTION_ONLY:
        case PredefinedLayout::SECTION_HEADER:
        case PredefinedLayout::SECTION_TITLE_AND_DESCRIPTION:
        case PredefinedLayout::ONE_COLUMN_TEXT:
        case PredefinedLayout::MAIN_POINT:
        case PredefinedLayout::BIG_NUMBER: break;
        }
        throw RuntimeException(u"appendSlide with this predefined layout: not implemented");
    }

    // Example: with 3 slides, index 3 is accepted and the host is asked for insertNewByIndex(2).
    // Index 4 or -1 is out of range, and index 0 is refused because index - 1 would be -1.
    Reference<XSlide> insertSlideWithLayout(std::int32_t index, std::int16_t code) {
        Reference<drawing::XDrawPages> pages = drawPages();
        const std::int32_t count = pages->getCount();
        if (index < 0 || index > count)
            throw RuntimeException(u"insertSlide: expected an index between 0 and " + OUString::number(count) +
                                   u", got " + OUString::number(index));
        if (index == 0) throw RuntimeException(u"insertSlide at index 0: not implemented");
        Page page = pages->insertNewByIndex(index - 1);
        if (code != kNoLayout)
            Reference<::com::qam::vexo::beans::XPropertySet>(page, REF_QUERY_THROW)
                ->setPropertyValue(u"Layout", Any(code));
        return makeSlide(model_, page);
    }

    const Model model_;
};

// Exposes nothing but the wrapped model, through getuno.
class DrawingImpl : public cppu::WeakImplHelper<XDrawing> {
public:
    explicit DrawingImpl(Model model) : model_(std::move(model)) {}
    Reference<XInterface> getuno() override { return Reference<XInterface>(model_); }

private:
    const Model model_;
};

} // namespace
} // namespace corvane::presentation

namespace corvane::detail {

::zel::uno::Reference<XPresentation> createPresentation(const presentation::Model& model) {
    // Each call gives a new wrapper; wrappers share nothing but the host model.
    return new presentation::PresentationImpl(model);
}

::zel::uno::Reference<XDrawing> createDrawing(const presentation::Model& model) {
    return new presentation::DrawingImpl(model);
}

} // namespace corvane::detail
