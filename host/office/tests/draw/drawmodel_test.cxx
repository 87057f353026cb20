// Tests of the stand-in draw model: presentations and drawings, their slides,
// master and notes pages, shapes of every kind, shape text on the text core,
// identity across routes, and replacing text on a page.

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/document/document.hxx>
#include <com/qam/vexo/drawing/drawing.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/replace.hxx>
#include <officehost/desktop.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/draw/PresentationBuilder.hxx>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace vx = ::com::qam::vexo;
using vx::drawing::XDrawPage;
using vx::drawing::XDrawPages;
using vx::drawing::XShape;
using vx::drawing::XShapes;
using testsupport::draw::PresentationBuilder;
using testsupport::draw::shapesOf;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

using DrawModelTest = testsupport::HostTest;

using testsupport::expectThrows;

// REF_QUERY_THROW makes a missing property-set interface fail the test with an exception instead
// of yielding an empty reference that would crash later.
template <class T>
Reference<vx::beans::XPropertySet> props(const Reference<T>& x) {
    return Reference<vx::beans::XPropertySet>(x, REF_QUERY_THROW);
}

// Compares through sameObject, so references held as different interface types, for example a page
// as XDrawPage and as a shape's parent XInterface, count as equal when they are one object. The
// identity tests depend on this.
template <class A, class B>
bool same(const Reference<A>& a, const Reference<B>& b) {
    return Reference<XInterface>::sameObject(a.get(), b.get());
}

// Asks the model's own service factory for a shape by service name. REF_QUERY turns a null or
// non-shape result into an empty reference. Tests rely on that for unknown names and for drawings
// that refuse presentation shape types.
Reference<XShape> make(const Reference<vx::frame::XModel>& model, const OUString& type) {
    return Reference<XShape>(Reference<vx::lang::XMultiServiceFactory>(model, REF_QUERY_THROW)->createInstance(type),
                             REF_QUERY);
}

// Builds a descriptor from the page itself and sets case sensitivity through its
// SearchCaseSensitive property. It then passes the descriptor to replaceAll as a search descriptor
// and returns the number of replacements that call reports.
std::int32_t replace(const Reference<XDrawPage>& page, const OUString& find, const OUString& with, bool matchCase) {
    Reference<vx::util::XReplaceable> r(page, REF_QUERY_THROW);
    Reference<vx::util::XReplaceDescriptor> d = r->createReplaceDescriptor();
    d->setSearchString(find);
    d->setReplaceString(with);
    d->setPropertyValue(u"SearchCaseSensitive", Any(matchCase));
    return r->replaceAll(Reference<vx::util::XSearchDescriptor>(d, REF_QUERY_THROW));
}

// A new presentation has one slide named page1 and one master named Default, and an empty URL. The
// slide is 28000 by 15750 with layout 0 and is visible. Its notes page is 21000 by 29700 and holds
// a NotesShape.
TEST_F(DrawModelTest, ANewPresentationAndANewDrawing) {
    auto presentation = officehost::openPresentationDocument();
    PresentationBuilder deck(presentation);
    Reference<vx::lang::XServiceInfo> info(presentation, REF_QUERY_THROW);
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.presentation.PresentationDocument"));
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.drawing.DrawingDocument"));
    EXPECT_EQ(deck.slides()->getCount(), 1);
    EXPECT_EQ(deck.masters()->getCount(), 1);
    EXPECT_EQ(Reference<vx::container::XNamed>(deck.masterAt(0), REF_QUERY_THROW)->getName(), u"Default");
    EXPECT_EQ(Reference<vx::container::XNamed>(deck.slideAt(0), REF_QUERY_THROW)->getName(), u"page1");
    EXPECT_EQ(presentation->getURL(), u"");
    auto slideProps = props(deck.slideAt(0));
    EXPECT_EQ(slideProps->getPropertyValue(u"Width").get<std::int32_t>(), 28000);
    EXPECT_EQ(slideProps->getPropertyValue(u"Height").get<std::int32_t>(), 15750);
    EXPECT_EQ(slideProps->getPropertyValue(u"Layout").get<std::int16_t>(), 0);
    EXPECT_TRUE(slideProps->getPropertyValue(u"Visible").get<bool>());
    auto notes = testsupport::draw::notesPageOf(deck.slideAt(0));
    ASSERT_TRUE(notes.is());
    EXPECT_EQ(props(notes)->getPropertyValue(u"Width").get<std::int32_t>(), 21000);
    EXPECT_EQ(props(notes)->getPropertyValue(u"Height").get<std::int32_t>(), 29700);
    EXPECT_NO_THROW(testsupport::draw::firstShapeOf(notes, u"com.qam.vexo.presentation.NotesShape"));
    EXPECT_TRUE(testsupport::draw::notesPageOf(deck.masterAt(0)).is());
    // Master pages have no layout, and say so.
    auto masterProps = props(deck.masterAt(0));
    // The master must both lack Layout in its property set info and throw UnknownPropertyException
    // when asked for it. The slide must have it. A master is also not a master-page target, while
    // a slide's master is master 0.
    EXPECT_FALSE(masterProps->getPropertySetInfo()->hasPropertyByName(u"Layout"));
    EXPECT_TRUE(slideProps->getPropertySetInfo()->hasPropertyByName(u"Layout"));
    expectThrows<vx::beans::UnknownPropertyException>([&] { masterProps->getPropertyValue(u"Layout"); },
                                                       u"getPropertyValue: unknown property Layout");
    EXPECT_FALSE(Reference<vx::drawing::XMasterPageTarget>(deck.masterAt(0), REF_QUERY).is());
    EXPECT_TRUE(same(Reference<vx::drawing::XMasterPageTarget>(deck.slideAt(0), REF_QUERY_THROW)->getMasterPage(),
                     deck.masterAt(0)));

    // The option's second field is the starting page count: 2 here gives two pages. The URL comes
    // back as given.
    auto drawing = officehost::openDrawingDocument({u"file:///tmp/plan.odg", 2});
    PresentationBuilder sketch(drawing);
    Reference<vx::lang::XServiceInfo> drawingInfo(drawing, REF_QUERY_THROW);
    EXPECT_FALSE(drawingInfo->supportsService(u"com.qam.vexo.presentation.PresentationDocument"));
    EXPECT_TRUE(drawingInfo->supportsService(u"com.qam.vexo.drawing.DrawingDocument"));
    EXPECT_EQ(drawing->getURL(), u"file:///tmp/plan.odg");
    EXPECT_EQ(sketch.slides()->getCount(), 2);
    // Drawing pages are not presentation pages and have no Layout. The drawing's factory refuses a
    // presentation title shape but makes a plain drawing text shape.
    EXPECT_FALSE(Reference<vx::presentation::XPresentationPage>(sketch.slideAt(0), REF_QUERY).is());
    EXPECT_FALSE(props(sketch.slideAt(0))->getPropertySetInfo()->hasPropertyByName(u"Layout"));
    EXPECT_FALSE(make(drawing, u"com.qam.vexo.presentation.TitleTextShape").is());
    EXPECT_TRUE(make(drawing, u"com.qam.vexo.drawing.TextShape").is());
}

// Two calls to slideAt and a direct getByIndex must all give one page object, and repeated shape
// listings must give the same shape objects. A shape's parent is that same page.
TEST_F(DrawModelTest, PagesAndShapesAreOneObjectWhateverTheRoute) {
    auto deck = PresentationBuilder::sample();
    Reference<XDrawPage> first = deck.slideAt(1);
    EXPECT_TRUE(same(first, deck.slideAt(1)));
    EXPECT_TRUE(same(first, Reference<XDrawPage>(deck.slides()->getByIndex(1), REF_QUERY_THROW)));
    auto shapes = shapesOf(first);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_TRUE(same(shapes[1], shapesOf(deck.slideAt(1))[1]));
    EXPECT_TRUE(same(Reference<vx::container::XChild>(shapes[1], REF_QUERY_THROW)->getParent(), first));
    // The shape is its text: cursors and paragraphs name it as their text.
    Reference<vx::text::XText> text(shapes[1], REF_QUERY_THROW);
    // A cursor created on the shape's text reports the shape itself as its text.
    EXPECT_TRUE(same(text->createTextCursor()->getText(), shapes[1]));
    Reference<vx::container::XEnumeration> paragraphs =
        Reference<vx::container::XEnumerationAccess>(shapes[1], REF_QUERY_THROW)->createEnumeration();
    // The sample's second shape holds "Revenue grew\nCosts fell", so its first paragraph is
    // "Revenue grew". That paragraph names the shape as its text too.
    Reference<vx::text::XTextRange> para(paragraphs->nextElement(), REF_QUERY_THROW);
    EXPECT_EQ(para->getString(), u"Revenue grew");
    EXPECT_TRUE(same(para->getText(), shapes[1]));
    // The notes page of one slide is one object too.
    EXPECT_TRUE(same(testsupport::draw::notesPageOf(first), testsupport::draw::notesPageOf(deck.slideAt(1))));
}

// Slide 0 is first moved to master 1 with layout 3. Inserting at index 0 then places the new page
// after page 0, at index 1, and raises the count from 2 to 3. The new page copies the master and
// layout of the page at that index.
TEST_F(DrawModelTest, ANewSlideFollowsThePageAtTheIndexAndTakesItsMasterAndLayout) {
    auto deck = PresentationBuilder::sample();
    Reference<XDrawPages> slides = deck.slides();
    Reference<XDrawPage> second = deck.masterAt(1);
    Reference<vx::drawing::XMasterPageTarget>(deck.slideAt(0), REF_QUERY_THROW)->setMasterPage(second);
    props(deck.slideAt(0))->setPropertyValue(u"Layout", Any(std::int16_t(3)));
    Reference<XDrawPage> added = slides->insertNewByIndex(0);
    EXPECT_EQ(slides->getCount(), 3);
    EXPECT_TRUE(same(deck.slideAt(1), added));
    EXPECT_EQ(props(added)->getPropertyValue(u"Layout").get<std::int16_t>(), 3);
    EXPECT_TRUE(same(Reference<vx::drawing::XMasterPageTarget>(added, REF_QUERY_THROW)->getMasterPage(), second));
    // Its notes page holds a picture of the slide and an empty notes placeholder.
    auto notesShapes = shapesOf(testsupport::draw::notesPageOf(added));
    ASSERT_EQ(notesShapes.size(), 2u);
    EXPECT_EQ(notesShapes[0]->getShapeType(), u"com.qam.vexo.presentation.PageShape");
    EXPECT_EQ(notesShapes[1]->getShapeType(), u"com.qam.vexo.presentation.NotesShape");
    EXPECT_EQ(testsupport::draw::textOf(notesShapes[1]), u"");
    EXPECT_TRUE(props(added)->getPropertyValue(u"Visible").get<bool>());
    EXPECT_EQ(props(added)->getPropertyValue(u"BookmarkURL").get<OUString>(), u"");
    EXPECT_EQ(Reference<XShapes>(added, REF_QUERY_THROW)->getCount(), 0);
    // With three slides the valid indices are 0 to 2. Both -1 and 3 must throw for insert and for
    // get, and each message carries the bad index.
    for (std::int32_t bad : {-1, 3}) {
        SCOPED_TRACE(bad);
        expectThrows<vx::lang::IndexOutOfBoundsException>([&] { slides->insertNewByIndex(bad); },
                                                           u"insertNewByIndex: there is no page " + OUString::number(bad));
        expectThrows<vx::lang::IndexOutOfBoundsException>([&] { slides->getByIndex(bad); },
                                                           u"getByIndex: there is no page " + OUString::number(bad));
    }
    // A normal slide is refused as a master page.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { Reference<vx::drawing::XMasterPageTarget>(added, REF_QUERY_THROW)->setMasterPage(deck.slideAt(0)); },
        u"setMasterPage: expected a master page of this document");
}

// Removing a slide drops the count from 2 to 1. Removing the same page again throws
// NoSuchElementException, and the removed page throws DisposedException on use. The remaining
// slide cannot be removed because a document keeps at least one.
TEST_F(DrawModelTest, RemovingPages) {
    auto deck = PresentationBuilder::sample();
    Reference<XDrawPages> slides = deck.slides();
    Reference<XDrawPage> first = deck.slideAt(0);
    slides->remove(first);
    EXPECT_EQ(slides->getCount(), 1);
    expectThrows<vx::container::NoSuchElementException>([&] { slides->remove(first); },
                                                         u"remove: the page is not one of these pages");
    expectThrows<vx::lang::DisposedException>([&] { Reference<XShapes>(first, REF_QUERY_THROW)->getCount(); },
                                               u"getCount: the page is no longer part of the document");
    expectThrows<::zel::uno::RuntimeException>([&] { slides->remove(deck.slideAt(0)); },
                                               u"remove: a document keeps at least one slide");
    // A slide on a removed master moves to the first master.
    Reference<XDrawPage> second = deck.masterAt(1);
    Reference<vx::drawing::XMasterPageTarget> target(deck.slideAt(0), REF_QUERY_THROW);
    target->setMasterPage(second);
    deck.masters()->remove(second);
    EXPECT_TRUE(same(target->getMasterPage(), deck.masterAt(0)));
    expectThrows<::zel::uno::RuntimeException>([&] { deck.masters()->remove(deck.masterAt(0)); },
                                               u"remove: a document keeps at least one master page");
}

// A start count of 0 gives a deck with no slides, so index 0 is out of range for get.
// insertNewByIndex(0) is nonetheless accepted on the empty deck. With no page to copy from, the
// test expects the new page on master 0.
TEST_F(DrawModelTest, APresentationMayOpenWithoutSlides) {
    PresentationBuilder deck(officehost::DrawDocumentOptions{u"file:///decks/empty.odp", 0});
    EXPECT_EQ(deck.slides()->getCount(), 0);
    EXPECT_FALSE(deck.slides()->hasElements());
    expectThrows<vx::lang::IndexOutOfBoundsException>([&] { deck.slides()->getByIndex(0); },
                                                       u"getByIndex: there is no page 0");
    Reference<XDrawPage> page = deck.slides()->insertNewByIndex(0);
    EXPECT_EQ(deck.slides()->getCount(), 1);
    EXPECT_TRUE(same(Reference<vx::drawing::XMasterPageTarget>(page, REF_QUERY_THROW)->getMasterPage(), deck.masterAt(0)));
}

// Each row gives a type name, whether the shape must expose XText, and whether it must be a group
// exposing XShapes. The text flag also predicts whether TextAutoGrowHeight is in the shape's
// properties. Line, connector and graphic shapes count as holding text; GroupShape is the only
// group.
TEST_F(DrawModelTest, TheFactoryMakesEveryKindAndOnlyTextKindsHoldText) {
    auto model = officehost::openPresentationDocument();
    struct Case {
        const char16_t* type;
        bool text;
        bool group;
    };
    const Case cases[] = {
        {u"com.qam.vexo.drawing.TextShape", true, false},
        {u"com.qam.vexo.drawing.CustomShape", true, false},
        {u"com.qam.vexo.drawing.LineShape", true, false},
        {u"com.qam.vexo.drawing.ConnectorShape", true, false},
        {u"com.qam.vexo.drawing.GraphicObjectShape", true, false},
        {u"com.qam.vexo.drawing.GroupShape", false, true},
        {u"com.qam.vexo.drawing.MediaShape", false, false},
        {u"com.qam.vexo.drawing.TableShape", false, false},
        {u"com.qam.vexo.drawing.OLE2Shape", false, false},
        {u"com.qam.vexo.drawing.AppletShape", false, false},
        {u"com.qam.vexo.drawing.PluginShape", false, false},
        {u"com.qam.vexo.drawing.FrameShape", false, false},
        {u"com.qam.vexo.drawing.ControlShape", false, false},
        {u"com.qam.vexo.presentation.TitleTextShape", true, false},
        {u"com.qam.vexo.presentation.OutlinerShape", true, false},
        {u"com.qam.vexo.presentation.SubtitleShape", true, false},
        {u"com.qam.vexo.presentation.NotesShape", true, false},
        {u"com.qam.vexo.presentation.HeaderShape", true, false},
        {u"com.qam.vexo.presentation.FooterShape", true, false},
        {u"com.qam.vexo.presentation.SlideNumberShape", true, false},
        {u"com.qam.vexo.presentation.DateTimeShape", true, false},
        {u"com.qam.vexo.presentation.GraphicObjectShape", true, false},
        {u"com.qam.vexo.presentation.PageShape", false, false},
        {u"com.qam.vexo.presentation.HandoutShape", false, false},
        {u"com.qam.vexo.presentation.MediaShape", false, false},
        {u"com.qam.vexo.presentation.TableShape", false, false},
        {u"com.qam.vexo.presentation.ChartShape", false, false},
        {u"com.qam.vexo.presentation.OLE2Shape", false, false},
        {u"com.qam.vexo.presentation.CalcShape", false, false},
        {u"com.qam.vexo.presentation.OrgChartShape", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.type));
        Reference<XShape> s = make(model, OUString(c.type));
        ASSERT_TRUE(s.is());
        EXPECT_EQ(s->getShapeType(), OUString(c.type));
        EXPECT_EQ(Reference<vx::text::XText>(s, REF_QUERY).is(), c.text);
        EXPECT_EQ(Reference<XShapes>(s, REF_QUERY).is(), c.group);
        EXPECT_EQ(props(s)->getPropertySetInfo()->hasPropertyByName(u"TextAutoGrowHeight"), c.text);
    }
    // An unknown type name yields an empty shape rather than an exception, through make's
    // REF_QUERY.
    EXPECT_FALSE(make(model, u"com.qam.vexo.drawing.NoSuchShape").is());
}

// A new shape has no parent until it is added. Adding it a second time is refused because it is
// already on a page.
TEST_F(DrawModelTest, ShapesMoveOnAndOffPagesAndGroups) {
    PresentationBuilder deck;
    deck.slide();
    Reference<XShapes> page(deck.slideAt(0), REF_QUERY_THROW);
    Reference<XShape> box = make(deck.model(), u"com.qam.vexo.drawing.TextShape");
    Reference<vx::text::XText>(box, REF_QUERY_THROW)->setString(u"kept");
    box->setPosition({100, 200});
    box->setSize({300, 400});
    EXPECT_FALSE(Reference<vx::container::XChild>(box, REF_QUERY_THROW)->getParent().is());
    page->add(box);
    EXPECT_EQ(page->getCount(), 1);
    expectThrows<vx::lang::IllegalArgumentException>([&] { page->add(box); },
                                                      u"add: expected a shape of this document that is on no page");
    Reference<XShape> group = make(deck.model(), u"com.qam.vexo.drawing.GroupShape");
    page->add(group);
    // After the box is removed, the page holds only the group, so its count stays 1 and index 1 is
    // out of range further down.
    page->remove(box);
    EXPECT_EQ(page->getCount(), 1);
    // Off its page the shape keeps its geometry and text.
    EXPECT_EQ(box->getPosition(), (vx::awt::Point{100, 200}));
    EXPECT_EQ(testsupport::draw::textOf(box), u"kept");
    // Moving the box into the group makes the group its parent. The box is then no longer on the
    // page, so removing it from the page throws NoSuchElementException.
    Reference<XShapes>(group, REF_QUERY_THROW)->add(box);
    EXPECT_TRUE(same(Reference<vx::container::XChild>(box, REF_QUERY_THROW)->getParent(), group));
    expectThrows<vx::lang::IllegalArgumentException>([&] { Reference<XShapes>(group, REF_QUERY_THROW)->add(group); },
                                                      u"add: a group cannot hold itself");
    expectThrows<vx::container::NoSuchElementException>([&] { page->remove(box); },
                                                         u"remove: the shape is not on this page");
    // Negative sizes are rejected, and the message quotes both dimensions as given.
    expectThrows<vx::lang::IllegalArgumentException>([&] { box->setSize({-1, 5}); },
                                                      u"setSize: expected a non-negative size, got -1 x 5");
    expectThrows<vx::lang::IndexOutOfBoundsException>([&] { page->getByIndex(1); }, u"getByIndex: there is no shape 1");
    // A shape of another document is refused.
    Reference<XShape> foreign = make(officehost::openPresentationDocument(), u"com.qam.vexo.drawing.TextShape");
    expectThrows<vx::lang::IllegalArgumentException>([&] { page->add(foreign); },
                                                      u"add: expected a shape of this document that is on no page");
}

// A nested property-value sequence (TextPath inside TextPath) set as CustomShapeGeometry must read
// back equal to what was set.
TEST_F(DrawModelTest, ShapePropertiesAreTyped) {
    auto model = officehost::openPresentationDocument();
    Reference<XShape> custom = make(model, u"com.qam.vexo.drawing.CustomShape");
    Sequence<vx::beans::PropertyValue> inner{vx::beans::PropertyValue{u"TextPath", 0, Any(true), {}}};
    Sequence<vx::beans::PropertyValue> geometry{vx::beans::PropertyValue{u"TextPath", 0, Any(inner), {}}};
    props(custom)->setPropertyValue(u"CustomShapeGeometry", Any(geometry));
    EXPECT_EQ(props(custom)->getPropertyValue(u"CustomShapeGeometry").get<Sequence<vx::beans::PropertyValue>>(), geometry);
    // Properties are type-checked. A long passed for the boolean TextAutoGrowHeight is rejected,
    // and the message names both types. A media shape has no such property at all.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { props(custom)->setPropertyValue(u"TextAutoGrowHeight", Any(std::int32_t(1))); },
        u"setPropertyValue: property TextAutoGrowHeight takes a value of type boolean, got long");
    Reference<XShape> media = make(model, u"com.qam.vexo.drawing.MediaShape");
    expectThrows<vx::beans::UnknownPropertyException>(
        [&] { props(media)->setPropertyValue(u"TextAutoGrowHeight", Any(false)); },
        u"setPropertyValue: unknown property TextAutoGrowHeight");
    Reference<XDrawPage> slide = PresentationBuilder(model).slideAt(0);
    // Layout takes a short, so a string is rejected; Width must be positive, so 0 is rejected.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { props(slide)->setPropertyValue(u"Layout", Any(OUString(u"1"))); },
        u"setPropertyValue: property Layout takes a value of type short, got string");
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { props(slide)->setPropertyValue(u"Width", Any(std::int32_t(0))); },
        u"setPropertyValue: Width must be positive, got 0");
    // Width set on one slide is read back from master 0, so the page size is shared by the whole
    // document.
    props(slide)->setPropertyValue(u"Width", Any(std::int32_t(25400)));
    // One size for all slides and masters.
    EXPECT_EQ(props(PresentationBuilder(model).masterAt(0))->getPropertyValue(u"Width").get<std::int32_t>(), 25400);
}

// appendTextPortion extends the last paragraph, so " gamma" joins "beta". finishParagraph then
// adds a trailing newline, giving "alpha\nbeta gamma\n".
TEST_F(DrawModelTest, ShapeTextHasParagraphsPortionsAndCharacterProperties) {
    PresentationBuilder deck;
    deck.slide().textBox(u"alpha\nbeta");
    Reference<vx::text::XText> text(deck.lastShape(), REF_QUERY_THROW);
    EXPECT_EQ(text->getString(), u"alpha\nbeta");
    Reference<vx::text::XTextRange> run =
        Reference<vx::text::XTextPortionAppend>(text, REF_QUERY_THROW)->appendTextPortion(u" gamma", {});
    EXPECT_EQ(run->getString(), u" gamma");
    Reference<vx::text::XParagraphAppend>(text, REF_QUERY_THROW)->finishParagraph({});
    EXPECT_EQ(text->getString(), u"alpha\nbeta gamma\n");
    Reference<vx::text::XTextCursor> cursor = text->createTextCursor();
    // gotoEnd(true) selects the whole text. Properties set through the cursor must then read back
    // through the appended run's range.
    cursor->gotoEnd(true);
    auto cursorProps = props(cursor);
    const char16_t* floats[] = {u"CharWeight", u"CharWeightAsian", u"CharWeightComplex",
                                u"CharHeight", u"CharHeightAsian", u"CharHeightComplex"};
    for (const char16_t* name : floats) {
        SCOPED_TRACE(OUString(name));
        cursorProps->setPropertyValue(OUString(name), Any(150.0f));
        EXPECT_EQ(props(run)->getPropertyValue(OUString(name)).get<float>(), 150.0f);
    }
    for (const char16_t* name : {u"CharPosture", u"CharPostureAsian", u"CharPostureComplex"}) {
        SCOPED_TRACE(OUString(name));
        cursorProps->setPropertyValue(OUString(name), Any(vx::awt::FontSlant_ITALIC));
        EXPECT_EQ(props(run)->getPropertyValue(OUString(name)).get<vx::awt::FontSlant>(), vx::awt::FontSlant_ITALIC);
    }
    // Strikeout is set without a read-back; colour 0xFF0000 must round-trip.
    cursorProps->setPropertyValue(u"CharStrikeout", Any(std::int16_t(1)));
    cursorProps->setPropertyValue(u"CharColor", Any(std::int32_t(0xFF0000)));
    EXPECT_EQ(props(run)->getPropertyValue(u"CharColor").get<std::int32_t>(), 0xFF0000);
    // Bullet levels run from -1 (none) to 9 in a shape.
    for (std::int16_t level : {std::int16_t(-1), std::int16_t(0), std::int16_t(9)}) {
        cursorProps->setPropertyValue(u"NumberingLevel", Any(level));
        EXPECT_EQ(cursorProps->getPropertyValue(u"NumberingLevel").get<std::int16_t>(), level);
    }
    // -2 and 10 lie just outside the shape range of -1 to 9, and the message repeats the bad
    // level.
    for (std::int16_t level : {std::int16_t(-2), std::int16_t(10)}) {
        SCOPED_TRACE(level);
        expectThrows<vx::lang::IllegalArgumentException>(
            [&] { cursorProps->setPropertyValue(u"NumberingLevel", Any(level)); },
            u"setPropertyValue: NumberingLevel must lie between -1 and 9, got " + OUString::number(level));
    }
    // A text document's lists keep their levels 0 to 9.
    Reference<vx::text::XTextDocument> doc(officehost::openTextDocument(), REF_QUERY_THROW);
    // -1 is valid in shape text but rejected by a text document's cursor, whose range starts at 0.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { props(doc->getText()->createTextCursor())->setPropertyValue(u"NumberingLevel", Any(std::int16_t(-1))); },
        u"setPropertyValue: NumberingLevel must lie between 0 and 9, got -1");
    expectThrows<vx::beans::UnknownPropertyException>([&] { cursorProps->setPropertyValue(u"CharShine", Any(true)); },
                                                       u"setPropertyValue: unknown property CharShine");
    // Shape text refuses inserting a text content, and the test expects that refusal message.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] {
            text->insertTextContent(text->getEnd(),
                                    Reference<vx::text::XTextContent>(cursor, REF_QUERY), false);
        },
        u"insertTextContent: the text of a shape takes no text contents");
    // A range of another shape is not in this text.
    deck.textBox(u"other");
    // A cursor cannot be made from the start of another shape's text.
    Reference<vx::text::XText> other(deck.lastShape(), REF_QUERY_THROW);
    expectThrows<vx::lang::IllegalArgumentException>([&] { text->createTextCursorByRange(other->getStart()); },
                                                      u"createTextCursorByRange: the range is not in this text");
    // The whole text is a range of itself.
    Reference<vx::text::XTextCursor> whole = text->createTextCursorByRange(text);
    // Passing the text itself as the range gives a cursor over its whole string.
    EXPECT_EQ(whole->getString(), text->getString());
}

// "one" and " two" go into the first paragraph, and "three" starts a second one after
// finishParagraph. The earlier ranges must keep their text after later appends.
TEST_F(DrawModelTest, AppendedTextGoesBehindTheRangesThatExist) {
    PresentationBuilder deck;
    deck.slide().textBox(u"");
    Reference<vx::text::XText> text(deck.lastShape(), REF_QUERY_THROW);
    Reference<vx::text::XTextPortionAppend> portions(text, REF_QUERY_THROW);
    Reference<vx::text::XTextRange> one = portions->appendTextPortion(u"one", {});
    Reference<vx::text::XTextRange> two = portions->appendTextPortion(u" two", {});
    EXPECT_EQ(one->getString(), u"one");
    Reference<vx::text::XParagraphAppend>(text, REF_QUERY_THROW)->finishParagraph({});
    Reference<vx::text::XTextRange> three = portions->appendTextPortion(u"three", {});
    EXPECT_EQ(one->getString(), u"one");
    EXPECT_EQ(two->getString(), u" two");
    EXPECT_EQ(three->getString(), u"three");
    // Setting "one" to "1" gives "1 two\nthree", with no trailing newline because no paragraph was
    // finished after "three".
    one->setString(u"1");
    EXPECT_EQ(text->getString(), u"1 two\nthree");
    // Other edits move ranges as the text model does: typing at a range's end extends it.
    text->insertString(two->getEnd(), u"!", false);
    EXPECT_EQ(two->getString(), u" two!");
}

TEST_F(DrawModelTest, ReplacingCoversEveryShapeOfThePage) {
    PresentationBuilder deck;
    // The title is "Straße and CafÉ", the outline paragraphs are "café au lait" and "CAFÉ", and
    // the grouped text shape reads "a Café".
    deck.slide().title(u"Stra\u00DFe and Caf\u00C9").outline({u"caf\u00E9 au lait", u"CAFÉ"});
    Reference<XShape> group = make(deck.model(), u"com.qam.vexo.drawing.GroupShape");
    Reference<XShapes>(deck.slideAt(0), REF_QUERY_THROW)->add(group);
    Reference<XShape> inner = make(deck.model(), u"com.qam.vexo.drawing.TextShape");
    Reference<XShapes>(group, REF_QUERY_THROW)->add(inner);
    Reference<vx::text::XText>(inner, REF_QUERY_THROW)->setString(u"a Caf\u00E9");
    Reference<XDrawPage> page = deck.slideAt(0);
    // Case-sensitive: only the lower-case "café" of the outline.
    EXPECT_EQ(replace(page, u"caf\u00E9", u"tea", true), 1);
    // Otherwise "CafÉ", "CAFÉ" and the grouped "Café" too.
    EXPECT_EQ(replace(page, u"caf\u00E9", u"tea", false), 3);
    auto shapes = shapesOf(page);
    EXPECT_EQ(testsupport::draw::textOf(shapes[0]), u"Stra\u00DFe and tea");
    EXPECT_EQ(testsupport::draw::textOf(shapes[1]), u"tea au lait\ntea");
    EXPECT_EQ(testsupport::draw::textOf(inner), u"a tea");
    // Left to right, no overlaps, replacements not searched again.
    deck.textBox(u"aaaaa");
    // In "aaaaa", "aa" matches at positions 0 and 2, and the last "a" stays. The result is
    // "a"+"a"+"a" = "aaa" with a count of 2; the "a" put in is not matched again.
    EXPECT_EQ(replace(page, u"aa", u"a", true), 2);
    EXPECT_EQ(testsupport::draw::textOf(deck.lastShape()), u"aaa");
    EXPECT_EQ(replace(page, u"zzz", u"y", false), 0);
    // Simple case folding: one character never matches two.
    EXPECT_EQ(replace(page, u"strasse", u"y", false), 0);
    EXPECT_EQ(replace(page, u"STRA\u00DFE", u"Street", false), 1);
    Reference<vx::util::XReplaceable> r(page, REF_QUERY_THROW);
    // The descriptor knows no SearchWords property.
    expectThrows<vx::beans::UnknownPropertyException>(
        [&] { r->createReplaceDescriptor()->setPropertyValue(u"SearchWords", Any(true)); },
        u"setPropertyValue: unknown property SearchWords");
}

// " loud" is appended with CharWeight 150. The case-insensitive replacement of "LOUD" gives "plain
// quiet".
TEST_F(DrawModelTest, ReplacementsKeepTheCharacterPropertiesOfTheReplacedText) {
    PresentationBuilder deck;
    deck.slide().textBox(u"plain");
    Reference<vx::text::XText> text(deck.lastShape(), REF_QUERY_THROW);
    Reference<vx::text::XTextRange> bold =
        Reference<vx::text::XTextPortionAppend>(text, REF_QUERY_THROW)
            ->appendTextPortion(u" loud", {vx::beans::PropertyValue{u"CharWeight", 0, Any(150.0f), {}}});
    EXPECT_EQ(replace(deck.slideAt(0), u"LOUD", u"quiet", false), 1);
    EXPECT_EQ(text->getString(), u"plain quiet");
    // Selecting the last five characters covers exactly "quiet", which must still carry weight
    // 150.
    Reference<vx::text::XTextCursor> c = text->createTextCursor();
    c->gotoEnd(false);
    c->goLeft(5, true);
    EXPECT_EQ(c->getString(), u"quiet");
    EXPECT_EQ(props(c)->getPropertyValue(u"CharWeight").get<float>(), 150.0f);
}

// The URL is kept exactly as given, percent escape included. The title starts empty rather than
// being taken from the file name.
TEST_F(DrawModelTest, TitleAndLocationAsALoaderGivesThem) {
    auto model = officehost::openPresentationDocument({u"file:///decks/My%20Deck.odp", 1});
    EXPECT_EQ(model->getURL(), u"file:///decks/My%20Deck.odp");
    Reference<vx::document::XDocumentProperties> properties =
        Reference<vx::document::XDocumentPropertiesSupplier>(model, REF_QUERY_THROW)->getDocumentProperties();
    EXPECT_EQ(properties->getTitle(), u"");
    properties->setTitle(u"Quarterly");
    // A title set through one supplier call is seen through a fresh one, so the document
    // properties belong to the model.
    EXPECT_EQ(Reference<vx::document::XDocumentPropertiesSupplier>(model, REF_QUERY_THROW)->getDocumentProperties()->getTitle(),
              u"Quarterly");
}

// The sample deck has two slides and two masters, with master 1 named "Second". Slide 1 uses
// layout 1 and holds a title shape and a two-paragraph text shape, and its notes read "Two points
// only".
TEST_F(DrawModelTest, TheSampleDeck) {
    auto deck = PresentationBuilder::sample();
    EXPECT_EQ(deck.slides()->getCount(), 2);
    EXPECT_EQ(deck.masters()->getCount(), 2);
    EXPECT_EQ(Reference<vx::container::XNamed>(deck.masterAt(1), REF_QUERY_THROW)->getName(), u"Second");
    EXPECT_EQ(props(deck.slideAt(1))->getPropertyValue(u"Layout").get<std::int16_t>(), 1);
    auto second = shapesOf(deck.slideAt(1));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->getShapeType(), u"com.qam.vexo.presentation.TitleTextShape");
    EXPECT_EQ(testsupport::draw::textOf(second[1]), u"Revenue grew\nCosts fell");
    auto notes = testsupport::draw::firstShapeOf(testsupport::draw::notesPageOf(deck.slideAt(1)),
                                                 u"com.qam.vexo.presentation.NotesShape");
    EXPECT_EQ(testsupport::draw::textOf(notes), u"Two points only");
}

} // namespace
