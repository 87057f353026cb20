// Page objects: listing elements and shapes, placeholders, text boxes,
// removing, kinds of pages, notes pages, and the operations that fail.

#include "deck.hxx"

#include <cppu/implbase.hxx>

#include <optional>

namespace corvane::test {
namespace {

TEST_F(DeckTest, PagesListTheirElementsAndShapes) {
    // Every kind of element on the first slide, after its title.
    const char16_t* kinds[] = {u"com.qam.vexo.drawing.GraphicObjectShape", u"com.qam.vexo.drawing.MediaShape",
                               u"com.qam.vexo.drawing.TableShape",         u"com.qam.vexo.drawing.GroupShape",
                               u"com.qam.vexo.drawing.LineShape",          u"com.qam.vexo.drawing.ConnectorShape",
                               u"com.qam.vexo.drawing.OLE2Shape",          u"com.qam.vexo.drawing.TextShape"};
    // The eight kinds are added to the host page after the slide's existing title, so the host
    // order is the title followed by the array order, and the page elements are expected to follow
    // that same order.
    Reference<vx::drawing::XShapes> page(deck().slideAt(0), REF_QUERY_THROW);
    for (const char16_t* k : kinds) page->add(newHostShape(deck().model(), k));
    Reference<XSlide> s = slide(0);
    EXPECT_TRUE(sameObject(s->getuno(), deck().slideAt(0)));
    auto elements = s->getPageElements();
    // Nine elements: the one existing title plus the eight added shapes.
    ASSERT_EQ(elements.getLength(), 9);
    auto hostShapes = testsupport::draw::shapesOf(page);
    // Element i wraps host shape i, so the wrapper keeps host order rather than grouping elements
    // by kind.
    for (std::int32_t i = 0; i < 9; ++i) EXPECT_TRUE(sameObject(elements[i]->getuno(), hostShapes[i]));
    // Only the title and the text box are plain shapes.
    auto shapes = s->getShapes();
    // getShapes filters the same nine-element list: only index 0 (the title) and index 8 (the
    // TextShape, last in the array) survive.
    ASSERT_EQ(shapes.getLength(), 2);
    EXPECT_TRUE(sameObject(shapes[0]->getuno(), hostShapes[0]));
    EXPECT_TRUE(sameObject(shapes[1]->getuno(), hostShapes[8]));
}

TEST_F(DeckTest, WordArtIsAPageElementButNoShape) {
    using ::com::qam::vexo::beans::PropertyValue;
    // The TextPath entry of the geometry is itself a sequence that holds TextPath set to true;
    // this nested form is what makes the first custom shape count as word art.
    const PropertyValue onPath{u"TextPath", 0, Any(::zel::uno::Sequence<PropertyValue>{PropertyValue{u"TextPath", 0, Any(true), {}}}), {}};
    Reference<vx::drawing::XShape> wordArt = newHostShape(deck().model(), u"com.qam.vexo.drawing.CustomShape");
    hostProps(wordArt)->setPropertyValue(u"CustomShapeGeometry", Any(::zel::uno::Sequence<PropertyValue>{onPath}));
    // A second custom shape without that geometry, kept as the plain case to compare against.
    Reference<vx::drawing::XShape> plain = newHostShape(deck().model(), u"com.qam.vexo.drawing.CustomShape");
    Reference<vx::drawing::XShapes> page(deck().slideAt(0), REF_QUERY_THROW);
    page->add(wordArt);
    page->add(plain);
    auto elements = slide(0)->getPageElements();
    // Three elements: the title, the word art at index 1 and the plain custom shape.
    ASSERT_EQ(elements.getLength(), 3);
    EXPECT_EQ(elements[1]->getPageElementType(), PageElementType::WORD_ART);
    auto shapes = slide(0)->getShapes();
    // The word art is dropped from the shapes, so the plain custom shape moves up to index 1,
    // right after the title.
    ASSERT_EQ(shapes.getLength(), 2);
    EXPECT_TRUE(sameObject(shapes[1]->getuno(), plain));
}

TEST_F(DeckTest, Placeholders) {
    // Slide 0 has layout 0: its title is the main title.  Slide 1 has layout 1.
    auto first = slide(0);
    // On layout 0 the title shape reports MAIN_TITLE and not TITLE.
    EXPECT_TRUE(first->getPlaceholder(PlaceholderType::MAIN_TITLE).IsPresent);
    EXPECT_FALSE(first->getPlaceholder(PlaceholderType::TITLE).IsPresent);
    auto second = slide(1);
    // On slide 1 the same kind of shape reports TITLE, and it is the first host shape of that
    // slide.
    auto title = second->getPlaceholder(PlaceholderType::TITLE);
    ASSERT_TRUE(title.IsPresent);
    EXPECT_TRUE(sameObject(title.Value->getuno(), testsupport::draw::shapesOf(deck().slideAt(1))[0]));
    EXPECT_FALSE(second->getPlaceholder(PlaceholderType::MAIN_TITLE).IsPresent);
    // Two outlines: the second by index 1, nothing at 2.
    deck().shape(u"com.qam.vexo.presentation.OutlinerShape", u"more");
    // The index counts placeholders of the same type in host order, so index 1 is the outline just
    // added through deck().shape.
    auto body1 = second->getPlaceholderByIndex(PlaceholderType::BODY, 1);
    ASSERT_TRUE(body1.IsPresent);
    EXPECT_TRUE(sameObject(body1.Value->getuno(), deck().lastShape()));
    EXPECT_FALSE(second->getPlaceholderByIndex(PlaceholderType::BODY, 2).IsPresent);
    // A negative index fails with an error, while an index past the end, such as 2 above, only
    // gives an empty optional.
    expectFailure([&] { second->getPlaceholderByIndex(PlaceholderType::BODY, -1); },
                  u"getPlaceholder: expected a non-negative index, got -1");
    // A handout shape counts (as UNSUPPORTED), a plain text box does not.
    deck().shape(u"com.qam.vexo.presentation.HandoutShape").textBox(u"plain");
    auto all = second->getPlaceholders();
    // Four placeholders: the title, both outlines and the handout shape. The text box added after
    // the handout is not counted, which leaves the handout at index 3.
    ASSERT_EQ(all.getLength(), 4);
    EXPECT_EQ(hostShape(all[3])->getShapeType(), u"com.qam.vexo.presentation.HandoutShape");
    // A type with no matching shape gives an empty optional, not a failure.
    EXPECT_FALSE(second->getPlaceholder(PlaceholderType::CLIP_ART).IsPresent);
}

TEST_F(DeckTest, ATitleOnAMasterPageIsATitle) {
    // A TitleTextShape added directly to master 0 rather than to a slide.
    Reference<vx::drawing::XShape> title = newHostShape(deck().model(), u"com.qam.vexo.presentation.TitleTextShape");
    Reference<vx::drawing::XShapes>(deck().masterAt(0), REF_QUERY_THROW)->add(title);
    Reference<XMaster> master = presentation->getMasters()[0];
    // On the master the title reads as TITLE, not MAIN_TITLE.
    EXPECT_TRUE(master->getPlaceholder(PlaceholderType::TITLE).IsPresent);
    EXPECT_FALSE(master->getPlaceholder(PlaceholderType::MAIN_TITLE).IsPresent);
    // pageAutoLayout reports 20 for master 0 and 1 for slide 1, and the shape-type table below
    // expects layouts 1 and 20 to behave alike.
    EXPECT_EQ(presentation::pageAutoLayout(deck().masterAt(0)), 20);
    EXPECT_EQ(presentation::pageAutoLayout(deck().slideAt(1)), 1);
}

TEST_F(HostTest, PlaceholderTypesOfEveryShapeType) {
    // A fresh host presentation is enough here: placeholderType takes a shape and a layout number,
    // with no page involved.
    auto model = officehost::openPresentationDocument();
    // Each row gives the expected type on layout 0 and on every other layout; only TitleTextShape
    // differs between the two columns.
    const struct {
        const char16_t* type;
        PlaceholderType onLayout0, elsewhere;
    } cases[] = {
        {u"com.qam.vexo.presentation.TitleTextShape", PlaceholderType::MAIN_TITLE, PlaceholderType::TITLE},
        {u"com.qam.vexo.presentation.OutlinerShape", PlaceholderType::BODY, PlaceholderType::BODY},
        {u"com.qam.vexo.presentation.NotesShape", PlaceholderType::BODY, PlaceholderType::BODY},
        {u"com.qam.vexo.presentation.SubtitleShape", PlaceholderType::SUBTITLE, PlaceholderType::SUBTITLE},
        {u"com.qam.vexo.presentation.GraphicObjectShape", PlaceholderType::GRAPHIC, PlaceholderType::GRAPHIC},
        {u"com.qam.vexo.presentation.ChartShape", PlaceholderType::CHART, PlaceholderType::CHART},
        {u"com.qam.vexo.presentation.TableShape", PlaceholderType::TABLE, PlaceholderType::TABLE},
        {u"com.qam.vexo.presentation.PageShape", PlaceholderType::PAGE_IMAGE, PlaceholderType::PAGE_IMAGE},
        {u"com.qam.vexo.presentation.HeaderShape", PlaceholderType::HEADER, PlaceholderType::HEADER},
        {u"com.qam.vexo.presentation.FooterShape", PlaceholderType::FOOTER, PlaceholderType::FOOTER},
        {u"com.qam.vexo.presentation.SlideNumberShape", PlaceholderType::SLIDE_NUMBER, PlaceholderType::SLIDE_NUMBER},
        {u"com.qam.vexo.presentation.DateTimeShape", PlaceholderType::DATE_TIME, PlaceholderType::DATE_TIME},
        {u"com.qam.vexo.presentation.MediaShape", PlaceholderType::MEDIA, PlaceholderType::MEDIA},
        {u"com.qam.vexo.presentation.OLE2Shape", PlaceholderType::OBJECT, PlaceholderType::OBJECT},
        {u"com.qam.vexo.presentation.CalcShape", PlaceholderType::OBJECT, PlaceholderType::OBJECT},
        {u"com.qam.vexo.presentation.OrgChartShape", PlaceholderType::OBJECT, PlaceholderType::OBJECT},
        {u"com.qam.vexo.presentation.HandoutShape", PlaceholderType::UNSUPPORTED, PlaceholderType::UNSUPPORTED},
        {u"com.qam.vexo.drawing.TextShape", PlaceholderType::NONE, PlaceholderType::NONE},
        {u"com.qam.vexo.drawing.GraphicObjectShape", PlaceholderType::NONE, PlaceholderType::NONE},
    };
    // OLE2, Calc and OrgChart shapes all fold into OBJECT. GraphicObjectShape gives GRAPHIC under
    // the presentation name but NONE under the drawing name, so the full service name decides, not
    // only its last part.
    for (const auto& c : cases) {
        SCOPED_TRACE(OUString(c.type));
        // Each shape is checked on layout 0, on layout 1 and on layout 20, the value a master page
        // reports.
        auto shape = newHostShape(model, c.type);
        EXPECT_EQ(presentation::placeholderType(shape, 0), c.onLayout0);
        EXPECT_EQ(presentation::placeholderType(shape, 1), c.elsewhere);
        EXPECT_EQ(presentation::placeholderType(shape, 20), c.elsewhere);
    }
}

TEST_F(DeckTest, TextBoxes) {
    Reference<XSlide> s = slide(0);
    // Without geometry the box sits at the origin with a size of 8333 in both directions, has
    // automatic height growth turned off, and is appended as the last host shape.
    Reference<XShape> box = s->insertTextBox(u"hello");
    auto host = hostShape(box);
    EXPECT_EQ(host->getPosition(), (vx::awt::Point{0, 0}));
    EXPECT_EQ(host->getSize(), (vx::awt::Size{8333, 8333}));
    EXPECT_FALSE(hostProps(host)->getPropertyValue(u"TextAutoGrowHeight").get<bool>());
    EXPECT_EQ(testsupport::draw::textOf(host), u"hello");
    EXPECT_TRUE(sameObject(testsupport::draw::shapesOf(deck().slideAt(0)).back(), host));
    // Arguments are left, top, width and height in points, converted to hundredths of a millimetre
    // with rounding: 10 pt is 10 × 2540 / 72 ≈ 352.78, stored as 353; 20 pt gives 706, 100 pt 3528
    // and 50 pt 1764.
    Reference<XShape> at = s->insertTextBoxAt(u"there", 10, 20, 100, 50);
    EXPECT_EQ(hostShape(at)->getPosition(), (vx::awt::Point{353, 706}));
    EXPECT_EQ(hostShape(at)->getSize(), (vx::awt::Size{3528, 1764}));
    // The count is taken before the failing calls so the test can show that neither call leaves a
    // shape on the page.
    const std::int32_t count = Reference<vx::drawing::XShapes>(deck().slideAt(0), REF_QUERY_THROW)->getCount();
    expectFailure([&] { s->insertTextBoxAt(u"x", 0, 0, -1, 10); }, u"expected a non-negative size in points, got -1");
    // Two bad values: the top is converted first.
    expectFailure([&] { s->insertTextBoxAt(u"x", 1e300, 1e300, -1, -1); },
                  u"expected a length in points that fits the page coordinate range, got 1e+300");
    EXPECT_EQ(Reference<vx::drawing::XShapes>(deck().slideAt(0), REF_QUERY_THROW)->getCount(), count);
    // Masters and layouts take text boxes too.
    presentation->getMasters()[1]->insertTextBox(u"on master");
    EXPECT_EQ(Reference<vx::drawing::XShapes>(deck().masterAt(1), REF_QUERY_THROW)->getCount(), 1);
}

TEST_F(DeckTest, TextBoxGeometryIsConvertedTopLeftHeightWidth) {
    // In each case the values converted after the failing one are bad too: the first is reported.
    const struct {
        double left, top, width, height;
        const char16_t* message;
    } cases[] = {
        {1e300, 2e300, -3, -4, u"expected a length in points that fits the page coordinate range, got 2e+300"},
        {1e300, 0, -3, -4, u"expected a length in points that fits the page coordinate range, got 1e+300"},
        {0, 0, -3, -4, u"expected a non-negative size in points, got -4"},
        {0, 0, -3, 0, u"expected a non-negative size in points, got -3"},
    };
    Reference<vx::drawing::XShapes> page(deck().slideAt(0), REF_QUERY_THROW);
    // The host shapes are captured once, and after each failing call the page must hold exactly
    // the same shapes.
    const auto before = testsupport::draw::shapesOf(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(OUString(c.message));
        expectFailure([&] { slide(0)->insertTextBoxAt(u"x", c.left, c.top, c.width, c.height); }, c.message);
        EXPECT_EQ(testsupport::draw::shapesOf(page), before);
    }
}

TEST_F(DeckTest, RemovingPages) {
    // After this the deck holds a single slide.
    slide(0)->remove();
    EXPECT_EQ(presentation->getSlides().getLength(), 1);
    // Removing the last remaining slide fails.
    expectFailure([&] { slide(0)->remove(); }, u"remove: cannot remove the only slide");
    // The remaining slide uses master 0; master 1 is free.
    expectFailure([&] { presentation->getMasters()[0]->remove(); }, u"remove: a slide still uses this master page");
    // Layout 0 is refused with the master's message, since a layout here is the same host page as
    // its master.
    expectFailure([&] { presentation->getLayouts()[0]->remove(); }, u"remove: a slide still uses this master page");
    // Removing layout 1 removes master 1, its host page, which leaves a single master.
    presentation->getLayouts()[1]->remove();
    EXPECT_EQ(presentation->getMasters().getLength(), 1);
    // Master 0 is both the only master and in use by a slide; the only-master message is reported,
    // so that check runs first.
    expectFailure([&] { presentation->getMasters()[0]->remove(); }, u"remove: cannot remove the only master page");
}

TEST_F(DeckTest, KindsOfPages) {
    Reference<XMaster> master = presentation->getMasters()[1];
    Reference<XLayout> layout = presentation->getLayouts()[1];
    EXPECT_EQ(master->getPageType(), PageType::MASTER);
    EXPECT_EQ(layout->getPageType(), PageType::LAYOUT);
    EXPECT_EQ(slide(0)->getPageType(), PageType::SLIDE);
    // A master lists itself as its only layout: the single entry wraps the same host page.
    auto layouts = master->getLayouts();
    ASSERT_EQ(layouts.getLength(), 1);
    EXPECT_TRUE(sameObject(layouts[0]->getuno(), master->getuno()));
    // Layout 1 is named Second, and its master is host master 1 itself.
    EXPECT_EQ(layout->getLayoutName(), u"Second");
    EXPECT_TRUE(sameObject(layout->getMaster()->getuno(), deck().masterAt(1)));
    // A slide's layout is optional. Slide 1's is present, wraps master 0 and is named Default.
    auto slideLayout = slide(1)->getLayout();
    ASSERT_TRUE(slideLayout.IsPresent);
    EXPECT_TRUE(sameObject(slideLayout.Value->getuno(), deck().masterAt(0)));
    EXPECT_EQ(slideLayout.Value->getLayoutName(), u"Default");
    // A page of unsettled kind over a master page.
    Reference<XPage> page = presentation::makePage(deck().model(), deck().masterAt(1));
    EXPECT_EQ(page->getPageType(), PageType::MASTER);
    // Over a master page both asMaster and asLayout succeed on the same host page, while asSlide
    // fails.
    EXPECT_TRUE(sameObject(page->asMaster()->getuno(), deck().masterAt(1)));
    EXPECT_TRUE(sameObject(page->asLayout()->getuno(), deck().masterAt(1)));
    expectFailure([&] { page->asSlide(); }, u"asSlide: the page is not a slide");
    // The generic page wrapper refuses remove, unlike the typed slide, master and layout wrappers
    // used above.
    expectFailure([&] { page->remove(); }, u"remove: not implemented");
    Reference<XPage> onSlide = presentation::makePage(deck().model(), deck().slideAt(0));
    EXPECT_EQ(onSlide->getPageType(), PageType::SLIDE);
    EXPECT_TRUE(sameObject(onSlide->asSlide()->getuno(), deck().slideAt(0)));
    expectFailure([&] { onSlide->asMaster(); }, u"asMaster: the page is not a master page");
    expectFailure([&] { onSlide->asLayout(); }, u"asLayout: the page is not a layout");
    // A notes page is neither a slide nor a master, so its kind is UNSUPPORTED.
    Reference<XPage> notes = presentation::makePage(deck().model(), testsupport::draw::notesPageOf(deck().slideAt(0)));
    EXPECT_EQ(notes->getPageType(), PageType::UNSUPPORTED);
}

TEST_F(DeckTest, SlidesSkippedAndLinked) {
    Reference<XSlide> s = slide(0);
    EXPECT_FALSE(s->isSkipped());
    // Skipping hides the slide by writing Visible false on the host page, and isSkipped reflects
    // it.
    s->setSkipped(true);
    EXPECT_TRUE(s->isSkipped());
    EXPECT_FALSE(hostProps(deck().slideAt(0))->getPropertyValue(u"Visible").get<bool>());
    s->setSkipped(false);
    EXPECT_FALSE(s->isSkipped());
    EXPECT_EQ(s->getSlideLinkingMode(), SlideLinkingMode::NOT_LINKED);
    // Setting a BookmarkURL on the host slide switches the mode to LINKED.
    hostProps(deck().slideAt(0))->setPropertyValue(u"BookmarkURL", Any(OUString(u"file:///other.odp#1")));
    EXPECT_EQ(s->getSlideLinkingMode(), SlideLinkingMode::LINKED);
}

TEST_F(DeckTest, NotesPages) {
    Reference<XNotesPage> notes = slide(1)->getNotesPage();
    EXPECT_TRUE(sameObject(notes->getuno(), testsupport::draw::notesPageOf(deck().slideAt(1))));
    Reference<XShape> speaker = notes->getSpeakerNotesShape();
    EXPECT_EQ(speaker->getText()->asString(), u"Two points only\n");
    // replaceAllText ignores case: "two" matches "Two" once, and the replacement is written as
    // given, so the text becomes "three points only".
    EXPECT_EQ(notes->replaceAllText(u"two", u"three"), 1);
    // The case-sensitive search finds no "Three" because the previous replacement wrote it in
    // lowercase.
    EXPECT_EQ(notes->replaceAllTextMatchCase(u"Three", u"four", true), 0);
    EXPECT_EQ(notes->getSpeakerNotesShape()->getText()->asString(), u"three points only\n");
    // The slide's own replacing leaves its notes page alone.
    EXPECT_EQ(slide(1)->replaceAllText(u"points", u"x"), 0);
    EXPECT_EQ(slide(1)->replaceAllTextMatchCase(u"Agenda", u"Plan", true), 1);
    // An empty search text fails on slides and on notes pages alike.
    expectFailure([&] { slide(1)->replaceAllText(u"", u"x"); }, u"replaceAllText: expected a non-empty search text");
    expectFailure([&] { notes->replaceAllText(u"", u"x"); }, u"replaceAllText: expected a non-empty search text");
    Reference<vx::drawing::XShapes> hostNotes(notes->getuno(), REF_QUERY_THROW);
    // Once the NotesShape is removed from the host notes page, asking for the speaker notes shape
    // fails instead of returning nothing.
    hostNotes->remove(testsupport::draw::firstShapeOf(hostNotes, u"com.qam.vexo.presentation.NotesShape"));
    expectFailure([&] { notes->getSpeakerNotesShape(); }, u"getSpeakerNotesShape: the notes page has no notes shape");
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// A model whose service factory hands out, for every name, a media shape of the
// real presentation: a shape that takes no text and has no "TextAutoGrowHeight".
class WrongShapeModelImpl
    : public cppu::WeakImplHelper<vx::frame::XModel, vx::lang::XMultiServiceFactory> {
public:
    // Keeps the real presentation model only to build the media shapes it hands out.
    explicit WrongShapeModelImpl(Reference<vx::frame::XModel> real) : real_(std::move(real)) {}
    // The XModel methods return empty values or do nothing; only the factory methods take part in
    // the test.
    OUString getURL() override { return {}; }
    ::zel::uno::Sequence<vx::beans::PropertyValue> getArgs() override { return {}; }
    void connectController(const Reference<vx::frame::XController>&) override {}
    void disconnectController(const Reference<vx::frame::XController>&) override {}
    Reference<vx::frame::XController> getCurrentController() override { return {}; }
    void setCurrentController(const Reference<vx::frame::XController>&) override {}
    void dispose() override {}
    void addEventListener(const Reference<vx::lang::XEventListener>&) override {}
    void removeEventListener(const Reference<vx::lang::XEventListener>&) override {}
    // The requested name is ignored, so a request for a text shape also gets a media shape.
    Reference<XInterface> createInstance(const OUString&) override {
        return Reference<XInterface>(newHostShape(real_, u"com.qam.vexo.drawing.MediaShape"));
    }
    // The arguments are dropped and the call goes through createInstance.
    Reference<XInterface> createInstanceWithArguments(const OUString& name, const ::zel::uno::Sequence<Any>&) override {
        return createInstance(name);
    }
    ::zel::uno::Sequence<OUString> getAvailableServiceNames() override { return {}; }

private:
    Reference<vx::frame::XModel> real_;
};

TEST_F(DeckTest, ATextBoxThatCannotBeFinishedLeavesThePageAsItWas) {
    Reference<vx::frame::XModel> wrong(new WrongShapeModelImpl(deck().model()));
    // The slide wrapper uses this model's factory while its page is the real host slide 0.
    Reference<XSlide> s = presentation::makeSlide(wrong, deck().slideAt(0));
    // The media shape has no TextAutoGrowHeight, so setting that property throws
    // UnknownPropertyException.
    expectFailure<vx::beans::UnknownPropertyException>([&] { s->insertTextBox(u"x"); },
                                                        u"setPropertyValue: unknown property TextAutoGrowHeight", false);
    // Slide 0 still holds only its one original shape: the unfinished shape is not left on the
    // page.
    EXPECT_EQ(testsupport::draw::shapesOf(deck().slideAt(0)).size(), 1u);
    // A model without a service factory is refused before anything else.
    Reference<XSlide> bare = presentation::makeSlide(
        testsupport::openDocumentWithoutServiceInfo(), deck().slideAt(0));
    expectFailure([&] { bare->insertTextBoxAt(u"x", 1, 1, 1, 1); }, u"insertTextBox: no shape factory");
    // A factory that makes no text shape fails the throwing query.
    Reference<XSlide> onText = presentation::makeSlide(officehost::openTextDocument(), deck().slideAt(0));
    // The text document's factory returns something that is not a drawing shape, and the throwing
    // query fails with its own message.
    expectFailure([&] { onText->insertTextBox(u"x"); },
                  u"unsatisfied query for interface of type com.qam.vexo.drawing.XShape!", false);
    // The page again keeps only its original shape.
    EXPECT_EQ(testsupport::draw::shapesOf(deck().slideAt(0)).size(), 1u);
}

} // namespace
} // namespace corvane::test
