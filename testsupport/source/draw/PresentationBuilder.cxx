/*
 * Builds presentation documents through the document's published interfaces: slides, shapes on the
 * last slide, speaker notes and master pages, each call returning the builder so steps chain.
 * firstIsFresh_ records that a new document's single empty slide has not been used yet. The first
 * slide() call then takes that slide instead of inserting a new one. Any shape added clears the
 * flag. The free functions read shapes and their text back.
 */
#include <testsupport/draw/PresentationBuilder.hxx>

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <rtl/ustrbuf.hxx>

namespace testsupport::draw {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;

PresentationBuilder::PresentationBuilder(const officehost::DrawDocumentOptions& options)
    : PresentationBuilder(officehost::openPresentationDocument(options)) {}

PresentationBuilder::PresentationBuilder(const Reference<vx::frame::XModel>& model) : model_(model) {
    if (!model_.is()) throw RuntimeException(u"PresentationBuilder: the model must not be empty");
    Reference<vx::drawing::XDrawPages> pages = slides();
    // Fresh only when there is exactly one slide and it holds no shapes, as in a newly opened
    // document; a model that already has content starts with the flag false.
    firstIsFresh_ = pages->getCount() == 1 && Reference<vx::drawing::XShapes>(slideAt(0), REF_QUERY_THROW)->getCount() == 0;
}

PresentationBuilder PresentationBuilder::sample() {
    PresentationBuilder deck;
    // The second slide gets a title, a two-paragraph outline and notes, and then a master named
    // "Second" is added.
    deck.slide(0).title(u"Quarterly results").notes(u"Welcome everyone");
    deck.slide(1).title(u"Agenda").outline({u"Revenue grew", u"Costs fell"}).notes(u"Two points only");
    deck.master(u"Second");
    return deck;
}

Reference<vx::drawing::XDrawPages> PresentationBuilder::slides() const {
    return Reference<vx::drawing::XDrawPagesSupplier>(model_, REF_QUERY_THROW)->getDrawPages();
}

Reference<vx::drawing::XDrawPages> PresentationBuilder::masters() const {
    return Reference<vx::drawing::XMasterPagesSupplier>(model_, REF_QUERY_THROW)->getMasterPages();
}

Reference<vx::drawing::XDrawPage> PresentationBuilder::slideAt(std::int32_t index) const {
    return Reference<vx::drawing::XDrawPage>(slides()->getByIndex(index), REF_QUERY_THROW);
}

Reference<vx::drawing::XDrawPage> PresentationBuilder::masterAt(std::int32_t index) const {
    return Reference<vx::drawing::XDrawPage>(masters()->getByIndex(index), REF_QUERY_THROW);
}

Reference<vx::drawing::XDrawPage> PresentationBuilder::lastSlide() const {
    Reference<vx::drawing::XDrawPages> pages = slides();
    // An explicit error here avoids asking for index -1 of an empty page collection.
    if (pages->getCount() == 0) throw RuntimeException(u"PresentationBuilder: the document has no slide");
    return slideAt(pages->getCount() - 1);
}

PresentationBuilder& PresentationBuilder::slide(std::int16_t layout) {
    Reference<vx::drawing::XDrawPage> page;
    // Reusing slide 0 keeps the first slide() call from leaving an empty leading slide; every
    // later call inserts a new page.
    if (firstIsFresh_) {
        page = slideAt(0);
        firstIsFresh_ = false;
    } else {
        Reference<vx::drawing::XDrawPages> pages = slides();
        // Passes the index of the last slide, or 0 when there is none.
        page = pages->insertNewByIndex(pages->getCount() == 0 ? 0 : pages->getCount() - 1);
    }
    Reference<vx::beans::XPropertySet> props(page, REF_QUERY_THROW);
    // The layout is set only where the page offers a Layout property; otherwise the argument is
    // ignored without error.
    if (props->getPropertySetInfo()->hasPropertyByName(u"Layout")) props->setPropertyValue(u"Layout", Any(layout));
    return *this;
}

PresentationBuilder& PresentationBuilder::shape(const OUString& type, const OUString& text,
                                                const vx::awt::Point& position, const vx::awt::Size& size) {
    // Once a shape exists on slide 0 it is no longer empty, so the next slide() must insert a page
    // rather than reuse it.
    firstIsFresh_ = false;
    Reference<vx::drawing::XShape> s(
        Reference<vx::lang::XMultiServiceFactory>(model_, REF_QUERY_THROW)->createInstance(type), REF_QUERY);
    if (!s.is()) throw RuntimeException(u"PresentationBuilder: the document makes no shape " + type);
    Reference<vx::drawing::XShapes>(lastSlide(), REF_QUERY_THROW)->add(s);
    s->setPosition(position);
    s->setSize(size);
    // An empty text leaves the shape's own text alone and does not require the shape to support
    // XText.
    if (!text.isEmpty()) Reference<vx::text::XText>(s, REF_QUERY_THROW)->setString(text);
    lastShape_ = s;
    return *this;
}

PresentationBuilder& PresentationBuilder::title(const OUString& text) {
    return shape(u"com.qam.vexo.presentation.TitleTextShape", text, {1400, 600}, {25200, 2600});
}

PresentationBuilder& PresentationBuilder::outline(std::initializer_list<OUString> paragraphs) {
    OUStringBuffer all;
    for (const OUString& p : paragraphs) {
        // The paragraphs are joined by '\n', e.g. {"Revenue grew", "Costs fell"} gives "Revenue
        // grew\nCosts fell", which is set as one string.
        if (!all.isEmpty()) all.append(u'\n');
        all.append(p);
    }
    return shape(u"com.qam.vexo.presentation.OutlinerShape", all.makeStringAndClear(), {1400, 3700}, {25200, 9900});
}

PresentationBuilder& PresentationBuilder::textBox(const OUString& text) {
    return shape(u"com.qam.vexo.drawing.TextShape", text);
}

PresentationBuilder& PresentationBuilder::notes(const OUString& text) {
    // The last slide's notes page must already hold a NotesShape; otherwise firstShapeOf throws.
    Reference<vx::drawing::XShape> s = firstShapeOf(notesPageOf(lastSlide()), u"com.qam.vexo.presentation.NotesShape");
    Reference<vx::text::XText>(s, REF_QUERY_THROW)->setString(text);
    return *this;
}

PresentationBuilder& PresentationBuilder::master(const OUString& name) {
    Reference<vx::drawing::XDrawPages> pages = masters();
    // Passes the index of the last master page.
    Reference<vx::drawing::XDrawPage> page = pages->insertNewByIndex(pages->getCount() - 1);
    Reference<vx::container::XNamed>(page, REF_QUERY_THROW)->setName(name);
    return *this;
}

PresentationBuilder& PresentationBuilder::slideProperty(const OUString& name, const Any& value) {
    Reference<vx::beans::XPropertySet>(lastSlide(), REF_QUERY_THROW)->setPropertyValue(name, value);
    return *this;
}

std::vector<Reference<vx::drawing::XShape>> shapesOf(const Reference<vx::drawing::XShapes>& page) {
    std::vector<Reference<vx::drawing::XShape>> all;
    // Every element must be an XShape, or the query throws.
    for (std::int32_t i = 0; i < page->getCount(); ++i)
        all.emplace_back(page->getByIndex(i), REF_QUERY_THROW);
    return all;
}

Reference<vx::drawing::XDrawPage> notesPageOf(const Reference<vx::drawing::XDrawPage>& page) {
    return Reference<vx::presentation::XPresentationPage>(page, REF_QUERY_THROW)->getNotesPage();
}

Reference<vx::drawing::XShape> firstShapeOf(const Reference<vx::drawing::XShapes>& page, const OUString& type) {
    for (auto& s : shapesOf(page))
        if (s->getShapeType() == type) return s;
    // Reached when no shape has that type, so the caller gets an error naming the type rather than
    // an empty reference.
    throw RuntimeException(u"firstShapeOf: the page has no shape " + type);
}

OUString textOf(const Reference<vx::drawing::XShape>& shape) {
    return Reference<vx::text::XText>(shape, REF_QUERY_THROW)->getString();
}

} // namespace testsupport::draw
