// The slide selection and the page operations that need the view, the
// duplicator or backgrounds: duplicate, setBackgroundColor, selectAsCurrentPage.

#include "deck.hxx"

#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>

#include <limits>

namespace corvane::test {
namespace {

using ::zel::uno::Sequence;

// Both helpers query the document's current controller, which is the host view that the selection
// wrapper reads.
class SlideSelectionTest : public DeckTest {
protected:
    Reference<vx::view::XSelectionSupplier> hostSelection() {
        return Reference<vx::view::XSelectionSupplier>(deck().model()->getCurrentController(), REF_QUERY_THROW);
    }
    Reference<vx::drawing::XDrawView> hostView() {
        return Reference<vx::drawing::XDrawView>(deck().model()->getCurrentController(), REF_QUERY_THROW);
    }
    // EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros only work in
    // functions returning void. A missing selection is therefore recorded as a failure, and the
    // test carries on.
    Reference<XSlideSelection> selection() {
        auto s = presentation->getSelection();
        EXPECT_TRUE(s.IsPresent);
        return s.Value;
    }
};

TEST_F(SlideSelectionTest, TextSelectedInAShape) {
    Reference<vx::text::XText> outline(testsupport::draw::shapesOf(deck().slideAt(1))[1], REF_QUERY_THROW);
    Reference<vx::text::XTextCursor> cursor = outline->createTextCursor();
    // Selecting seven characters from the start of the outline covers "Revenue".
    cursor->goRight(7, true);
    // The view is handed the cursor viewed as a text range, which makes the selection type TEXT.
    hostSelection()->select(Any(Reference<vx::text::XTextRange>(cursor, REF_QUERY)));
    Reference<XSlideSelection> s = selection();
    EXPECT_EQ(s->getSelectionType(), SelectionType::TEXT);
    auto text = s->getTextRange();
    ASSERT_TRUE(text.IsPresent);
    EXPECT_EQ(text.Value->asString(), u"Revenue");
    // A TEXT selection offers only the text range; the shape and page ranges are absent.
    EXPECT_FALSE(s->getPageElementRange().IsPresent);
    EXPECT_FALSE(s->getPageRange().IsPresent);
    // The selection's host object is the current controller.
    EXPECT_TRUE(sameObject(s->getuno(), deck().model()->getCurrentController()));
    // The run's style acts on the selected characters only.
    text.Value->getTextStyle().Value->setBold(true);
    // This second cursor selects only the last character, so it lies outside the bold run.
    Reference<vx::text::XTextCursor> rest = outline->createTextCursor();
    rest->gotoEnd(false);
    rest->goLeft(1, true);
    EXPECT_EQ(hostProps(cursor)->getPropertyValue(u"CharWeight").get<float>(), 150.0f);
    EXPECT_EQ(hostProps(rest)->getPropertyValue(u"CharWeight").get<float>(), 100.0f);
}

TEST_F(SlideSelectionTest, ShapesSelectedOnASlideAndInAGroup) {
    auto slideShapes = testsupport::draw::shapesOf(deck().slideAt(1));
    // Two shapes of the second slide are selected together, which makes the selection type
    // PAGE_ELEMENT with both shapes as elements.
    hostSelection()->select(Any(Sequence<Reference<XInterface>>{Reference<XInterface>(slideShapes[0]),
                                                                 Reference<XInterface>(slideShapes[1])}));
    Reference<XSlideSelection> s = selection();
    EXPECT_EQ(s->getSelectionType(), SelectionType::PAGE_ELEMENT);
    auto range = s->getPageElementRange();
    ASSERT_TRUE(range.IsPresent);
    auto elements = range.Value->getPageElements();
    ASSERT_EQ(elements.getLength(), 2);
    EXPECT_TRUE(sameObject(elements[1]->getuno(), slideShapes[1]));
    // A snapshot: the same objects on every call, whatever the view does next.
    EXPECT_TRUE(sameObject(range.Value->getPageElements()[0], elements[0]));
    // The element range's host object is the host shape collection.
    EXPECT_EQ(range.Value->getuno()->queryInterface(cppu::TypeOf<vx::drawing::XShapes>::get()).hasValue(), true);
    // Clearing the view's selection leaves the range already handed out with its two elements.
    hostSelection()->select(Any());
    EXPECT_EQ(range.Value->getPageElements().getLength(), 2);
    // The elements know their page: removing one takes it off the slide.
    elements[1]->remove();
    // Removing the element took it off the host slide, leaving one shape.
    EXPECT_EQ(testsupport::draw::shapesOf(deck().slideAt(1)).size(), 1u);
    // A grouped shape has no page of its own: its element cannot be removed.
    Reference<vx::drawing::XShape> group = newHostShape(deck().model(), u"com.qam.vexo.drawing.GroupShape");
    Reference<vx::drawing::XShapes>(deck().slideAt(0), REF_QUERY_THROW)->add(group);
    Reference<vx::drawing::XShape> inner = newHostShape(deck().model(), u"com.qam.vexo.drawing.TextShape");
    Reference<vx::drawing::XShapes>(group, REF_QUERY_THROW)->add(inner);
    hostSelection()->select(Any(inner));
    // The same selection object is read again; it follows the view's new selection rather than
    // keeping its first answer.
    auto grouped = s->getPageElementRange();
    ASSERT_TRUE(grouped.IsPresent);
    Reference<XPageElement> element = grouped.Value->getPageElements()[0];
    // 72 points is one inch, which is 2540 in the host's hundredths of a millimetre.
    element->setLeft(72);
    EXPECT_EQ(inner->getPosition().X, 2540);
    // Removal queries the element's page as a shape collection. For a shape inside a group that
    // query fails, and the host's message comes through.
    expectFailure([&] { element->remove(); }, u"unsatisfied query for interface of type com.qam.vexo.drawing.XShapes!",
                  false);
}

TEST_F(SlideSelectionTest, PagesSelectedInAPageList) {
    // Pages come back in selection order, here the second slide before the first.
    hostSelection()->select(Any(Sequence<Reference<XInterface>>{Reference<XInterface>(deck().slideAt(1)),
                                                                 Reference<XInterface>(deck().slideAt(0))}));
    Reference<XSlideSelection> s = selection();
    EXPECT_EQ(s->getSelectionType(), SelectionType::PAGE);
    auto range = s->getPageRange();
    ASSERT_TRUE(range.IsPresent);
    // A page range has no host object of its own.
    EXPECT_FALSE(range.Value->getuno().is());
    auto pages = range.Value->getPages();
    ASSERT_EQ(pages.getLength(), 2);
    EXPECT_TRUE(sameObject(pages[0]->getuno(), deck().slideAt(1)));
    EXPECT_EQ(pages[0]->getPageType(), PageType::SLIDE);
    // Unlike page elements, the page wrappers are made anew on each call.
    EXPECT_FALSE(sameObject(pages[0], range.Value->getPages()[0]));  // new objects every call
    EXPECT_FALSE(s->getTextRange().IsPresent);
    EXPECT_FALSE(s->getPageElementRange().IsPresent);
    // The selection follows the view; the page range it gave keeps its pages.
    hostSelection()->select(Any(testsupport::draw::shapesOf(deck().slideAt(0))[0]));
    EXPECT_EQ(s->getSelectionType(), SelectionType::PAGE_ELEMENT);
    EXPECT_FALSE(s->getPageRange().IsPresent);
    auto kept = range.Value->getPages();
    ASSERT_EQ(kept.getLength(), 2);
    EXPECT_TRUE(sameObject(kept[0]->getuno(), deck().slideAt(1)));
    EXPECT_TRUE(sameObject(kept[1]->getuno(), deck().slideAt(0)));
}

TEST_F(SlideSelectionTest, NothingSelectedGivesTheCurrentPageAndTheSelectionFollowsTheView) {
    Reference<XSlideSelection> s = selection();
    // With nothing selected, the type is CURRENT_PAGE and the first slide is the current page.
    EXPECT_EQ(s->getSelectionType(), SelectionType::CURRENT_PAGE);
    auto page = s->getCurrentPage();
    ASSERT_TRUE(page.IsPresent);
    EXPECT_TRUE(sameObject(page.Value->getuno(), deck().slideAt(0)));
    EXPECT_FALSE(s->getTextRange().IsPresent);
    EXPECT_FALSE(s->getPageRange().IsPresent);
    // The current page is read live, so selectAsCurrentPage shows up on the next read.
    slide(1)->selectAsCurrentPage();
    EXPECT_TRUE(sameObject(s->getCurrentPage().Value->getuno(), deck().slideAt(1)));
    // The second layout is a master page, and it can be made the current page too.
    presentation->getLayouts()[1]->selectAsCurrentPage();
    EXPECT_EQ(s->getCurrentPage().Value->getPageType(), PageType::MASTER);
    hostSelection()->select(Any(testsupport::draw::shapesOf(deck().slideAt(0))[0]));
    EXPECT_EQ(s->getSelectionType(), SelectionType::PAGE_ELEMENT);
    // Table cell ranges are refused rather than looked up.
    expectFailure([&] { s->getTableCellRange(); }, u"getTableCellRange: not implemented");
}

TEST_F(SlideSelectionTest, APresentationWithoutAView) {
    // The selection is fetched before the document is closed, so these calls run against a
    // presentation with no view.
    Reference<XSlideSelection> s = selection();
    officehost::closeDocument(deck().model());
    // Without a view, the type is NONE and every range or page reading is absent.
    EXPECT_EQ(s->getSelectionType(), SelectionType::NONE);
    EXPECT_FALSE(s->getCurrentPage().IsPresent);
    EXPECT_FALSE(s->getTextRange().IsPresent);
    EXPECT_FALSE(s->getPageRange().IsPresent);
    EXPECT_FALSE(s->getPageElementRange().IsPresent);
    // Only getuno() and selectAsCurrentPage fail outright, because both need the view itself.
    expectFailure([&] { s->getuno(); }, u"getuno: the presentation has no view");
    expectFailure([&] { slide(0)->selectAsCurrentPage(); }, u"selectAsCurrentPage: the presentation has no drawing view");
}

TEST_F(SlideSelectionTest, DuplicatingSlides) {
    // The copy is added as the last slide and carries the shapes' text and the speaker notes.
    Reference<XSlide> copy = slide(1)->duplicate();
    auto slides = presentation->getSlides();
    ASSERT_EQ(slides.getLength(), 3);
    EXPECT_TRUE(sameObject(slides[2]->getuno(), copy->getuno()));
    EXPECT_EQ(copy->getShapes()[1]->getText()->asString(), u"Revenue grew\nCosts fell\n");
    EXPECT_EQ(copy->getNotesPage()->getSpeakerNotesShape()->getText()->asString(), u"Two points only\n");
}

TEST_F(SlideSelectionTest, BackgroundColours) {
    Reference<XSlide> s = slide(0);
    // setBackgroundColor returns the slide, so calls can chain.
    EXPECT_TRUE(sameObject(s->setBackgroundColor(u"#00FF00"), s));
    // The colour is written into a Background property set stored on the host page, with a solid
    // fill.
    Reference<vx::beans::XPropertySet> background(hostProps(deck().slideAt(0))->getPropertyValue(u"Background"),
                                                   REF_QUERY_THROW);
    EXPECT_EQ(background->getPropertyValue(u"FillStyle").get<vx::drawing::FillStyle>(), vx::drawing::FillStyle_SOLID);
    EXPECT_EQ(background->getPropertyValue(u"FillColor").get<std::int32_t>(), 0x00FF00);
    // The named colour navy is 0x000080.
    s->setBackgroundColor(u"navy");
    EXPECT_EQ(Reference<vx::beans::XPropertySet>(hostProps(deck().slideAt(0))->getPropertyValue(u"Background"),
                                                  REF_QUERY_THROW)
                  ->getPropertyValue(u"FillColor")
                  .get<std::int32_t>(),
              0x000080);
    // A slide over a document without service info has nowhere to create a background, so a valid
    // colour fails.
    Reference<XSlide> bare = presentation::makeSlide(
        testsupport::openDocumentWithoutServiceInfo(), deck().slideAt(1));
    expectFailure([&] { bare->setBackgroundColor(u"#123456"); }, u"setBackgroundColor: no background factory");
    // The colour is read first: a bad one fails before the factory is looked for.
    expectFailure([&] { bare->setBackgroundColor(u"nocolour"); },
                  u"expected a color in \"#rrggbb\" form or a color name, got nocolour");
    // A colour that fails to parse on a normal slide is refused too.
    expectFailure([&] { slide(1)->setBackgroundColor(u"#GG0000"); },
                  u"expected a color in \"#rrggbb\" form or a color name, got #GG0000");
    // The second slide never received a Background value, so the failed call wrote nothing.
    EXPECT_FALSE(hostProps(deck().slideAt(1))->getPropertyValue(u"Background").hasValue());
}

TEST_F(SlideSelectionTest, PlaceholderIndicesAtTheTopOfTheRange) {
    // The largest index simply finds no placeholder rather than failing; index 0 finds the body.
    EXPECT_FALSE(slide(1)->getPlaceholderByIndex(PlaceholderType::BODY, std::numeric_limits<std::int32_t>::max()).IsPresent);
    EXPECT_TRUE(slide(1)->getPlaceholderByIndex(PlaceholderType::BODY, 0).IsPresent);
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

namespace hosttext = ::com::qam::vexo::text;

// A selected object that is a text range and a collection of shapes at once,
// or just an empty collection; its text may be missing.
class BothImpl : public cppu::WeakImplHelper<hosttext::XTextRange, vx::drawing::XShapes> {
public:
    // text_ decides whether the object admits to being a text range; shape_ decides whether the
    // collection holds one shape or none.
    BothImpl(bool text, Reference<vx::drawing::XShape> shape) : text_(text), shape_(std::move(shape)) {}
    // No host text is returned, so a wrapper built from this range gets nothing to wrap.
    Reference<hosttext::XText> getText() override { return {}; }
    Reference<hosttext::XTextRange> getStart() override { return this; }
    Reference<hosttext::XTextRange> getEnd() override { return this; }
    OUString getString() override { return u"both"; }
    void setString(const OUString&) override {}
    // The collection holds one shape or none; getByIndex ignores its index and returns that shape.
    std::int32_t getCount() override { return shape_.is() ? 1 : 0; }
    Any getByIndex(std::int32_t) override { return Any(shape_); }
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<vx::drawing::XShape>::get(); }
    bool hasElements() override { return shape_.is(); }
    void add(const Reference<vx::drawing::XShape>&) override {}
    void remove(const Reference<vx::drawing::XShape>&) override {}
    Any queryInterface(const ::zel::uno::Type& type) override {
        // With text_ false the XTextRange query is refused, so the object is seen only as a shape
        // collection.
        if (!text_ && type == cppu::TypeOf<hosttext::XTextRange>::get()) return Any();
        return WeakImplHelper::queryInterface(type);
    }

private:
    bool text_;
    Reference<vx::drawing::XShape> shape_;
};

// A view that reports a fixed selection and, if given one, a current page.
class FixedViewImpl : public cppu::WeakImplHelper<vx::frame::XController, vx::view::XSelectionSupplier,
                                                  vx::drawing::XDrawView> {
public:
    // The selection and current page are fixed at construction; an empty page makes the view
    // report no current page.
    FixedViewImpl(Any selection, Reference<vx::drawing::XDrawPage> page)
        : selection_(std::move(selection)), page_(std::move(page)) {}
    void attachFrame(const Reference<vx::frame::XFrame>&) override {}
    bool attachModel(const Reference<vx::frame::XModel>&) override { return true; }
    bool suspend(bool) override { return true; }
    Reference<vx::frame::XFrame> getFrame() override { return {}; }
    Reference<vx::frame::XModel> getModel() override { return {}; }
    // select ignores its argument, so the view's answer never changes after construction.
    bool select(const Any&) override { return false; }
    Any getSelection() override { return selection_; }
    void setCurrentPage(const Reference<vx::drawing::XDrawPage>&) override {}
    Reference<vx::drawing::XDrawPage> getCurrentPage() override { return page_; }

private:
    Any selection_;
    Reference<vx::drawing::XDrawPage> page_;
};

class FixedModelImpl : public cppu::WeakImplHelper<vx::frame::XModel> {
public:
    // The model only hands back the given controller; it is what the selection wrapper reads the
    // view from.
    explicit FixedModelImpl(Reference<vx::frame::XController> view) : view_(std::move(view)) {}
    OUString getURL() override { return {}; }
    Sequence<vx::beans::PropertyValue> getArgs() override { return {}; }
    void connectController(const Reference<vx::frame::XController>&) override {}
    void disconnectController(const Reference<vx::frame::XController>&) override {}
    Reference<vx::frame::XController> getCurrentController() override { return view_; }
    void setCurrentController(const Reference<vx::frame::XController>&) override {}
    void dispose() override {}
    void addEventListener(const Reference<vx::lang::XEventListener>&) override {}
    void removeEventListener(const Reference<vx::lang::XEventListener>&) override {}

private:
    Reference<vx::frame::XController> view_;
};

// Without a page, the view has no current page, so a selection that falls through ends as NONE
// rather than CURRENT_PAGE.
Reference<XSlideSelection> selectionOver(Any selection, Reference<vx::drawing::XDrawPage> page = {}) {
    Reference<vx::frame::XController> view(new FixedViewImpl(std::move(selection), std::move(page)));
    return presentation::makeSlideSelection(new FixedModelImpl(view));
}

TEST_F(DeckTest, SelectionTestsRunInTheirOrder) {
    auto shape = testsupport::draw::shapesOf(deck().slideAt(0))[0];
    // Text comes first, even for an object that is shapes too; a range without a text gives no range.
    Reference<XSlideSelection> both = selectionOver(Any(Reference<hosttext::XTextRange>(new BothImpl(true, shape))));
    EXPECT_EQ(both->getSelectionType(), SelectionType::TEXT);
    EXPECT_FALSE(both->getTextRange().IsPresent);
    EXPECT_TRUE(both->getPageElementRange().IsPresent);
    // Shapes come before pages; an empty collection falls through to the page shown.
    Reference<XSlideSelection> shapes = selectionOver(Any(Reference<vx::drawing::XShapes>(new BothImpl(false, shape))));
    EXPECT_EQ(shapes->getSelectionType(), SelectionType::PAGE_ELEMENT);
    // An empty collection falls through to the view's current page, and no element range is given.
    Reference<XSlideSelection> empty =
        selectionOver(Any(Reference<vx::drawing::XShapes>(new BothImpl(false, {}))), deck().slideAt(1));
    EXPECT_EQ(empty->getSelectionType(), SelectionType::CURRENT_PAGE);
    EXPECT_FALSE(empty->getPageElementRange().IsPresent);
    // The same empty collection with no current page leaves nothing, so the type is NONE.
    EXPECT_EQ(selectionOver(Any(Reference<vx::drawing::XShapes>(new BothImpl(false, {}))))->getSelectionType(),
              SelectionType::NONE);
    // A sequence keeps only its pages; an empty sequence is no page selection.
    Reference<XSlideSelection> mixed = selectionOver(Any(Sequence<Reference<XInterface>>{
        Reference<XInterface>(shape), Reference<XInterface>(deck().slideAt(1))}));
    // Of a shape and a slide, only the slide becomes a page.
    EXPECT_EQ(mixed->getSelectionType(), SelectionType::PAGE);
    ASSERT_EQ(mixed->getPageRange().Value->getPages().getLength(), 1);
    EXPECT_TRUE(sameObject(mixed->getPageRange().Value->getPages()[0]->getuno(), deck().slideAt(1)));
    // A sequence holding only a shape still yields a page range, but one with no pages.
    Reference<XSlideSelection> none = selectionOver(Any(Sequence<Reference<XInterface>>{Reference<XInterface>(shape)}));
    EXPECT_EQ(none->getPageRange().Value->getPages().getLength(), 0);
    // An empty sequence and a value that is neither an object nor a sequence both give NONE.
    EXPECT_EQ(selectionOver(Any(Sequence<Reference<XInterface>>()))->getSelectionType(), SelectionType::NONE);
    EXPECT_EQ(selectionOver(Any(std::int32_t(5)))->getSelectionType(), SelectionType::NONE);
}

} // namespace
} // namespace corvane::test
