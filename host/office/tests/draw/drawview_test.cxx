// Tests of the stand-in draw model's view (current page and selection), slide
// duplication and backgrounds.

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/drawing/drawing.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <officehost/desktop.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/draw/PresentationBuilder.hxx>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace vx = ::com::qam::vexo;
using vx::drawing::XDrawPage;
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

using DrawViewTest = testsupport::HostTest;

using testsupport::expectThrows;

template <class A, class B>
bool same(const Reference<A>& a, const Reference<B>& b) {
    return Reference<XInterface>::sameObject(a.get(), b.get());
}

Reference<vx::drawing::XDrawView> viewOf(const PresentationBuilder& deck) {
    return Reference<vx::drawing::XDrawView>(deck.model()->getCurrentController(), REF_QUERY_THROW);
}

Reference<vx::view::XSelectionSupplier> selectionOf(const PresentationBuilder& deck) {
    return Reference<vx::view::XSelectionSupplier>(deck.model()->getCurrentController(), REF_QUERY_THROW);
}

// The view starts on the first slide and accepts a slide, a master page or a notes page as its
// current page; a page of another document and an empty reference are refused in the same way.
TEST_F(DrawViewTest, TheViewShowsAPageOfTheDocument) {
    auto deck = PresentationBuilder::sample();
    auto view = viewOf(deck);
    // `same` is needed here because `getCurrentPage` and `slideAt` may hand back the page through
    // different reference types.
    EXPECT_TRUE(same(view->getCurrentPage(), deck.slideAt(0)));
    for (const Reference<XDrawPage>& page :
         {deck.slideAt(1), deck.masterAt(1), testsupport::draw::notesPageOf(deck.slideAt(0))}) {
        view->setCurrentPage(page);
        EXPECT_TRUE(same(view->getCurrentPage(), page));
    }
    PresentationBuilder other;
    // `other` is a separate deck, so its first slide belongs to a different model even though it
    // sits at the same index.
    expectThrows<vx::lang::IllegalArgumentException>([&] { view->setCurrentPage(other.slideAt(0)); },
                                                      u"setCurrentPage: expected a page of this document");
    // `{}` is an empty reference, and it gets the same message as a foreign page rather than a
    // distinct null error.
    expectThrows<vx::lang::IllegalArgumentException>([&] { view->setCurrentPage({}); },
                                                      u"setCurrentPage: expected a page of this document");
    // A removed page is no longer shown: the view goes back to the first slide.
    view->setCurrentPage(deck.slideAt(1));
    // Removing the page that is being shown must not leave the view on a dead page; after removal,
    // `slideAt(0)` is the only slide left of the original two.
    deck.slides()->remove(deck.slideAt(1));
    EXPECT_TRUE(same(view->getCurrentPage(), deck.slideAt(0)));
}

// Closing the document takes away its controller but leaves the model usable: both sample slides
// can still be counted.
TEST_F(DrawViewTest, AModelWhoseFrameClosedHasNoView) {
    auto deck = PresentationBuilder::sample();
    officehost::closeDocument(deck.model());
    EXPECT_FALSE(deck.model()->getCurrentController().is());
    EXPECT_EQ(deck.slides()->getCount(), 2);
}

TEST_F(DrawViewTest, SelectingTextShapesPagesAndNothing) {
    auto deck = PresentationBuilder::sample();
    auto selection = selectionOf(deck);
    // A freshly opened view reports its empty selection as an `Any` with no value, not as an empty
    // sequence.
    EXPECT_FALSE(selection->getSelection().hasValue());
    // Text in a shape of the second slide: the view shows that slide.
    Reference<vx::text::XText> outline(shapesOf(deck.slideAt(1))[1], REF_QUERY_THROW);
    Reference<vx::text::XTextCursor> cursor = outline->createTextCursor();
    // Passing true extends the selection over the next seven characters instead of moving the
    // cursor, so the range covers the first word of the outline.
    cursor->goRight(7, true);
    // The cursor is handed over as an `XTextRange`, and `select` returns true once the range is
    // accepted.
    EXPECT_TRUE(selection->select(Any(Reference<vx::text::XTextRange>(cursor, REF_QUERY))));
    Reference<vx::text::XTextRange> text(selection->getSelection(), REF_QUERY);
    ASSERT_TRUE(text.is());
    EXPECT_EQ(text->getString(), u"Revenue");
    // Selecting text on a slide other than the shown one makes the view switch to that slide.
    EXPECT_TRUE(same(viewOf(deck)->getCurrentPage(), deck.slideAt(1)));
    // Two shapes of the first slide.
    deck.slide().textBox(u"b");
    Reference<XShape> first = shapesOf(deck.slideAt(0))[0];
    // The sequence holds the first shape of `slideAt(0)` and the first shape of `slideAt(2)`.
    Sequence<Reference<XInterface>> two{Reference<XInterface>(first), Reference<XInterface>(shapesOf(deck.slideAt(2))[0])};
    EXPECT_TRUE(selection->select(Any(two)));
    Reference<XShapes> shapes(selection->getSelection(), REF_QUERY);
    ASSERT_TRUE(shapes.is());
    EXPECT_EQ(shapes->getCount(), 2);
    // Two or more shapes come back as a plain shape collection; it must not be mistaken for a draw
    // page, which also offers `XShapes`.
    EXPECT_FALSE(Reference<XDrawPage>(shapes, REF_QUERY).is());
    EXPECT_TRUE(same(viewOf(deck)->getCurrentPage(), deck.slideAt(0)));
    // A single shape is also reported as a collection, here with a count of 1, rather than as the
    // bare shape.
    EXPECT_TRUE(selection->select(Any(first)));
    EXPECT_EQ(Reference<XShapes>(selection->getSelection(), REF_QUERY_THROW)->getCount(), 1);
    // Pages, as a page list selects them.
    Sequence<Reference<XInterface>> pages{Reference<XInterface>(deck.slideAt(0)), Reference<XInterface>(deck.slideAt(1))};
    // A sequence of pages is reported back as a sequence of objects in the order given, so index 1
    // is the second slide.
    EXPECT_TRUE(selection->select(Any(pages)));
    Sequence<Reference<XInterface>> reported;
    ASSERT_TRUE(selection->getSelection() >>= reported);
    ASSERT_EQ(reported.getLength(), 2);
    EXPECT_TRUE(same(reported[1], deck.slideAt(1)));
    // Nothing.
    EXPECT_TRUE(selection->select(Any()));
    EXPECT_FALSE(selection->getSelection().hasValue());
    // Foreign and mixed objects are refused and change nothing.
    EXPECT_TRUE(selection->select(Any(first)));
    PresentationBuilder other;
    other.textBox(u"x");
    EXPECT_FALSE(selection->select(Any(other.lastShape())));
    // A shape and a page mixed in one sequence are refused as a whole.
    EXPECT_FALSE(selection->select(Any(Sequence<Reference<XInterface>>{Reference<XInterface>(first),
                                                                        Reference<XInterface>(deck.slideAt(0))})));
    Reference<vx::text::XText> foreignText(other.lastShape(), REF_QUERY_THROW);
    EXPECT_FALSE(selection->select(Any(Reference<vx::text::XTextRange>(foreignText->createTextCursor(), REF_QUERY))));
    // After three refused calls, the earlier single-shape selection is still in place.
    EXPECT_EQ(Reference<XShapes>(selection->getSelection(), REF_QUERY_THROW)->getCount(), 1);
    // A value that is not an object, a sequence or nothing throws instead of returning false, and
    // the message names the type as long.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { selection->select(Any(std::int32_t(3))); },
        u"select: expected an object, a sequence of objects or nothing, got long");
    // A shape taken off its page leaves the selection.
    Reference<XShapes>(deck.slideAt(0), REF_QUERY_THROW)->remove(first);
    EXPECT_FALSE(selection->getSelection().hasValue());
}

// The slide is changed before copying so the test can see that visibility, master page, shapes and
// notes all carry over to the copy.
TEST_F(DrawViewTest, DuplicatingASlideCopiesItDeeplyBehindTheOriginal) {
    auto deck = PresentationBuilder::sample();
    Reference<vx::beans::XPropertySet>(deck.slideAt(1), REF_QUERY_THROW)->setPropertyValue(u"Visible", Any(false));
    Reference<vx::drawing::XMasterPageTarget>(deck.slideAt(1), REF_QUERY_THROW)->setMasterPage(deck.masterAt(1));
    Reference<vx::drawing::XDrawPageDuplicator> duplicator(deck.model(), REF_QUERY_THROW);
    // The original was the last of two slides, so the copy is placed directly behind it at index
    // 2.
    Reference<XDrawPage> copy = duplicator->duplicate(deck.slideAt(1));
    ASSERT_EQ(deck.slides()->getCount(), 3);
    EXPECT_TRUE(same(deck.slideAt(2), copy));
    auto original = shapesOf(deck.slideAt(1));
    auto copied = shapesOf(copy);
    ASSERT_EQ(copied.size(), original.size());
    for (std::size_t i = 0; i < copied.size(); ++i) {
        // Each copied shape is a distinct object, yet it matches the original in type, position,
        // size and text.
        EXPECT_FALSE(same(copied[i], original[i]));
        EXPECT_EQ(copied[i]->getShapeType(), original[i]->getShapeType());
        EXPECT_EQ(copied[i]->getPosition(), original[i]->getPosition());
        EXPECT_EQ(copied[i]->getSize(), original[i]->getSize());
        EXPECT_EQ(testsupport::draw::textOf(copied[i]), testsupport::draw::textOf(original[i]));
    }
    Reference<vx::beans::XPropertySet> props(copy, REF_QUERY_THROW);
    EXPECT_EQ(props->getPropertyValue(u"Layout").get<std::int16_t>(), 1);
    EXPECT_FALSE(props->getPropertyValue(u"Visible").get<bool>());
    EXPECT_TRUE(same(Reference<vx::drawing::XMasterPageTarget>(copy, REF_QUERY_THROW)->getMasterPage(), deck.masterAt(1)));
    // The copy has its own notes page, and that page keeps the notes text.
    auto notes = testsupport::draw::firstShapeOf(testsupport::draw::notesPageOf(copy), u"com.qam.vexo.presentation.NotesShape");
    EXPECT_EQ(testsupport::draw::textOf(notes), u"Two points only");
    // The copy is on its own: editing it leaves the original.
    Reference<vx::text::XText>(copied[1], REF_QUERY_THROW)->setString(u"changed");
    EXPECT_EQ(testsupport::draw::textOf(original[1]), u"Revenue grew\nCosts fell");
    // Master pages are refused because only slides of this document can be duplicated.
    expectThrows<vx::lang::IllegalArgumentException>([&] { duplicator->duplicate(deck.masterAt(0)); },
                                                      u"duplicate: expected a slide of this document");
}

TEST_F(DrawViewTest, BackgroundsAreValuesOfTheirPage) {
    auto deck = PresentationBuilder::sample();
    // The background is created by the model's own service factory by its service name, and its
    // properties are then set through `XPropertySet`.
    Reference<vx::beans::XPropertySet> background(
        Reference<vx::lang::XMultiServiceFactory>(deck.model(), REF_QUERY_THROW)
            ->createInstance(u"com.qam.vexo.drawing.Background"),
        REF_QUERY_THROW);
    background->setPropertyValue(u"FillStyle", Any(vx::drawing::FillStyle_SOLID));
    background->setPropertyValue(u"FillColor", Any(std::int32_t(0x00FF00)));
    Reference<vx::beans::XPropertySet> slide(deck.slideAt(0), REF_QUERY_THROW);
    // A slide with no background reports an `Any` with no value.
    EXPECT_FALSE(slide->getPropertyValue(u"Background").hasValue());
    slide->setPropertyValue(u"Background", Any(background));
    background->setPropertyValue(u"FillColor", Any(std::int32_t(0x0000FF)));  // the page kept its values
    // The value read back keeps the green from the moment of setting and not the later blue, so
    // the slide holds values rather than the object that was passed in.
    Reference<vx::beans::XPropertySet> read(slide->getPropertyValue(u"Background"), REF_QUERY_THROW);
    EXPECT_EQ(read->getPropertyValue(u"FillStyle").get<vx::drawing::FillStyle>(), vx::drawing::FillStyle_SOLID);
    EXPECT_EQ(read->getPropertyValue(u"FillColor").get<std::int32_t>(), 0x00FF00);
    // A plain long is refused where the enum type is expected, and the message names both types.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { background->setPropertyValue(u"FillStyle", Any(std::int32_t(1))); },
        u"setPropertyValue: property FillStyle takes a value of type com.qam.vexo.drawing.FillStyle, got long");
    expectThrows<vx::beans::UnknownPropertyException>([&] { background->setPropertyValue(u"FillAlpha", Any(1)); },
                                                       u"setPropertyValue: unknown property FillAlpha");
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { slide->setPropertyValue(u"Background", Any(OUString(u"green"))); },
        u"setPropertyValue: property Background takes a value of type com.qam.vexo.beans.XPropertySet, got string");
    // Setting an empty `Any` removes the background, after which reading it gives no value again.
    slide->setPropertyValue(u"Background", Any());
    EXPECT_FALSE(slide->getPropertyValue(u"Background").hasValue());
}

} // namespace
