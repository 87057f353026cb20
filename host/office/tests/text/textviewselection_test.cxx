// The view's selections beyond one range: several ranges at once, graphic
// objects and what moving the view cursor does to them; what the view refuses;
// graphic objects sized by their graphic; and a paragraph break at a collapsed
// cursor.

#include <com/qam/vexo/graphic/graphic.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/modify.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <comphelper/processfactory.hxx>
#include <cppu/implbase.hxx>
#include <osl/file.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/ScratchDir.hxx>
#include <testsupport/images/Images.hxx>
#include <testsupport/text/TextDocumentBuilder.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace vx = ::com::qam::vexo;
using vx::text::XTextRange;
using testsupport::text::TextDocumentBuilder;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

using TextViewSelectionTest = testsupport::HostTest;

// A list of ranges, as a caller hands several ranges to select().
class RangeList : public cppu::WeakImplHelper<vx::container::XIndexAccess> {
public:
    // Takes the vector by move; entries may be null, as one list below uses, and getByIndex goes
    // through at(), so an index outside 0..getCount()-1 throws std::out_of_range.
    explicit RangeList(std::vector<Reference<XTextRange>> ranges) : ranges_(std::move(ranges)) {}
    std::int32_t getCount() override { return static_cast<std::int32_t>(ranges_.size()); }
    Any getByIndex(std::int32_t i) override { return Any(ranges_.at(i)); }
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<XTextRange>::get(); }
    // True only when at least one range was given; the empty list below relies on this to offer
    // select() a list with nothing in it.
    bool hasElements() override { return !ranges_.empty(); }

private:
    std::vector<Reference<XTextRange>> ranges_;
};

// Bundles the current controller's selection supplier with that same controller's view cursor;
// construction throws if the controller offers either interface not, so every test here can use
// both without checks.
struct View {
    explicit View(const TextDocumentBuilder& doc)
        : selection(doc.model()->getCurrentController(), REF_QUERY_THROW),
          cursor(Reference<vx::text::XTextViewCursorSupplier>(selection, REF_QUERY_THROW)->getViewCursor()) {}

    // Turns the current selection into the text of each range in list order; a selection that is
    // not a list of ranges, such as a graphic object, yields the single marker entry, and a
    // collapsed cursor yields one empty string.
    std::vector<OUString> selectedStrings() const {
        Reference<vx::container::XIndexAccess> ranges(selection->getSelection(), REF_QUERY);
        if (!ranges.is()) return {u"<not ranges>"};
        std::vector<OUString> out;
        for (std::int32_t i = 0; i < ranges->getCount(); ++i)
            out.push_back(Reference<XTextRange>(ranges->getByIndex(i), REF_QUERY_THROW)->getString());
        return out;
    }

    Reference<vx::view::XSelectionSupplier> selection;
    Reference<vx::text::XTextViewCursor> cursor;
};

// Element i of the document body as a text range, so a whole paragraph can be selected or cursored
// from; throws if that element is not a range.
Reference<XTextRange> paragraphRange(const TextDocumentBuilder& doc, std::int32_t i) {
    return Reference<XTextRange>(doc.element(i), REF_QUERY_THROW);
}

// Creates a graphic object through the document's own factory, anchored as a character, but does
// not insert it; callers insert it or only work with its properties.
Reference<vx::text::XTextContent> newGraphic(const TextDocumentBuilder& doc) {
    Reference<vx::text::XTextContent> graphic(
        Reference<vx::lang::XMultiServiceFactory>(doc.model(), REF_QUERY_THROW)
            ->createInstance(u"com.qam.vexo.text.TextGraphicObject"),
        REF_QUERY_THROW);
    Reference<vx::beans::XPropertySet>(graphic, REF_QUERY_THROW)
        ->setPropertyValue(u"AnchorType", Any(vx::text::TextContentAnchorType_AS_CHARACTER));
    return graphic;
}

// Selects the first and third paragraphs together, skipping the second, then checks that an edit
// inside one range and a move of the view cursor each act on that selection.
TEST_F(TextViewSelectionTest, SeveralRangesAreSelectedTogetherUntilTheCursorMoves) {
    TextDocumentBuilder doc;
    doc.paragraph(u"one").paragraph(u"two").paragraph(u"three");
    View view(doc);
    const Reference<XTextRange> first = paragraphRange(doc, 0);
    const Reference<XTextRange> third = paragraphRange(doc, 2);
    EXPECT_TRUE(view.selection->select(Any(Reference<vx::container::XIndexAccess>(new RangeList({first, third})))));
    EXPECT_EQ(view.selectedStrings(), (std::vector<OUString>{u"one", u"three"}));
    // The ranges follow edits.
    Reference<vx::text::XTextCursor> inside = doc.body()->createTextCursorByRange(first->getStart());
    // One step right puts the cursor between the 'o' and 'n' of "one", so the insert below turns
    // it into "o-ne" inside the selected range.
    inside->goRight(1, false);
    doc.body()->insertString(inside, u"-", false);
    EXPECT_EQ(view.selectedStrings(), (std::vector<OUString>{u"o-ne", u"three"}));
    // Moving the view cursor ends the multiple selection.
    view.cursor->goLeft(1, false);
    // After the move the selection is a single collapsed range, so its only string is empty.
    EXPECT_EQ(view.selectedStrings(), (std::vector<OUString>{u""}));

    // One range in a list is a plain selection of that range.
    EXPECT_TRUE(view.selection->select(Any(Reference<vx::container::XIndexAccess>(new RangeList({third})))));
    EXPECT_EQ(view.selectedStrings(), (std::vector<OUString>{u"three"}));
    EXPECT_EQ(view.cursor->getString(), u"three");
}

// Each list either is empty, holds a range from another document, or holds a null entry; select()
// must return false for each and keep the second paragraph selected.
TEST_F(TextViewSelectionTest, AListWithSomethingUnselectableChangesNothing) {
    TextDocumentBuilder doc;
    doc.paragraph(u"one").paragraph(u"two");
    TextDocumentBuilder other;
    other.paragraph(u"elsewhere");
    View view(doc);
    ASSERT_TRUE(view.selection->select(Any(paragraphRange(doc, 1))));
    const std::vector<Reference<XTextRange>> lists[] = {
        {},
        {paragraphRange(doc, 0), other.body()->getStart()},
        {paragraphRange(doc, 0), nullptr},
    };
    for (const auto& list : lists) {
        // Tracing by size labels the last two lists both as 2, so a failure between them is told
        // apart only by order.
        SCOPED_TRACE(list.size());
        EXPECT_FALSE(view.selection->select(Any(Reference<vx::container::XIndexAccess>(new RangeList(list)))));
        EXPECT_EQ(view.selectedStrings(), (std::vector<OUString>{u"two"}));
    }
}

// A start of another document's body, a removed paragraph and a graphic that was inserted then
// removed are all refused by select().
TEST_F(TextViewSelectionTest, RangesOfOtherDocumentsAndRemovedContentCannotBeSelected) {
    TextDocumentBuilder doc;
    doc.paragraph(u"one").paragraph(u"two");
    TextDocumentBuilder other;
    View view(doc);
    EXPECT_FALSE(view.selection->select(Any(other.body()->getStart())));
    Reference<vx::text::XTextContent> removed = doc.element(0);
    doc.body()->removeTextContent(removed);
    EXPECT_FALSE(view.selection->select(Any(removed)));
    Reference<vx::text::XTextContent> graphic = newGraphic(doc);
    // The graphic is inserted first so that the later refusal comes from its removal, not from
    // never having been in the text.
    doc.body()->insertTextContent(doc.body()->getEnd(), graphic, false);
    doc.body()->removeTextContent(graphic);
    EXPECT_FALSE(view.selection->select(Any(graphic)));
}

// A selected graphic object is reported back as itself, and a view cursor move replaces it with an
// empty text selection.
TEST_F(TextViewSelectionTest, MovingTheCursorDeselectsAGraphicObject) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab");
    View view(doc);
    Reference<vx::text::XTextContent> graphic = newGraphic(doc);
    doc.body()->insertTextContent(doc.body()->getEnd(), graphic, false);
    ASSERT_TRUE(view.selection->select(Any(graphic)));
    // Asking again changes nothing.
    EXPECT_TRUE(Reference<XInterface>(view.selection->getSelection(), REF_QUERY) ==
                Reference<XInterface>(graphic, REF_QUERY));
    EXPECT_TRUE(Reference<XInterface>(view.selection->getSelection(), REF_QUERY) ==
                Reference<XInterface>(graphic, REF_QUERY));
    view.cursor->gotoStart(false);
    // An empty string here means the selection is again a list of ranges, not the graphic, which
    // would give the marker entry.
    EXPECT_EQ(view.selectedStrings(), (std::vector<OUString>{u""}));
}

// The cursor sits after "head" (four steps right); the break splits the paragraph, and the cursor,
// still collapsed, must then be at the start of "tail".
TEST_F(TextViewSelectionTest, AParagraphBreakAtACollapsedCursorLeavesItAtTheNewParagraph) {
    TextDocumentBuilder doc;
    doc.paragraph(u"headtail");
    Reference<vx::text::XTextCursor> cursor = doc.body()->createTextCursorByRange(doc.body()->getStart());
    cursor->goRight(4, false);
    doc.body()->insertControlCharacter(cursor, vx::text::ControlCharacter::PARAGRAPH_BREAK, false);
    EXPECT_TRUE(cursor->isCollapsed());
    EXPECT_EQ(doc.body()->getString(), u"head\ntail");
    // Extending four characters from there covers exactly "tail", which holds only if the cursor
    // moved past the new break.
    cursor->goRight(4, true);
    EXPECT_EQ(cursor->getString(), u"tail");
}

// Loads a graphic from raw image bytes by writing them to one scratch file, turning its path into
// a file URL and asking the graphic provider to read that URL; each call overwrites the same file.
class GraphicSizeTest : public testsupport::HostTest {
protected:
    Reference<vx::graphic::XGraphic> graphicOf(const std::string& bytes) {
        testsupport::writeFile(dir_.path("image"), bytes);
        OUString url;
        osl::FileBase::getFileURLFromSystemPath(OUString::fromUtf8(dir_.path("image")), url);
        auto context = comphelper::getProcessComponentContext();
        Reference<vx::graphic::XGraphicProvider> provider(
            context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.graphic.GraphicProvider", context),
            REF_QUERY_THROW);
        return provider->queryGraphic({vx::beans::PropertyValue{u"URL", 0, Any(url), {}}});
    }
    testsupport::ScratchDir dir_{"qx-graphicsize"};
};

// A 96 by 48 image is expected to give 2540 by 1270 when no size was set, keeping its 2:1 ratio;
// any size set first, including zero, is kept instead, and a width set later survives assigning
// the graphic again.
TEST_F(GraphicSizeTest, AGraphicGivesItsNaturalSizeUnlessASizeWasSet) {
    TextDocumentBuilder doc;
    Reference<vx::graphic::XGraphic> graphic = graphicOf(testsupport::images::png(96, 48));
    ASSERT_TRUE(graphic.is());
    struct Case {
        const char* name;
        // Pairs are set in listed order before the graphic is assigned; the "both set" case sets
        // height first to show order does not matter.
        std::vector<std::pair<const char16_t*, std::int32_t>> before;  // sizes set before the graphic
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"never set", {}, 2540, 1270},
        {"width set", {{u"Width", 1000}}, 1000, 1270},
        {"both set", {{u"Height", 7}, {u"Width", 9}}, 9, 7},
        {"set to zero", {{u"Width", 0}, {u"Height", 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reference<vx::beans::XPropertySet> props(newGraphic(doc), REF_QUERY_THROW);
        for (const auto& [name, value] : c.before) props->setPropertyValue(OUString(name), Any(value));
        props->setPropertyValue(u"Graphic", Any(graphic));
        EXPECT_TRUE(props->getPropertyValue(u"Width") == Any(c.width));
        EXPECT_TRUE(props->getPropertyValue(u"Height") == Any(c.height));
        // A size set afterwards wins too.
        props->setPropertyValue(u"Width", Any(std::int32_t(5)));
        // Reassigning the same graphic must not restore the natural width over the explicit 5.
        props->setPropertyValue(u"Graphic", Any(graphic));
        EXPECT_TRUE(props->getPropertyValue(u"Width") == Any(std::int32_t(5)));
    }
}

// Assigning something that is not a graphic throws with a message naming both the wanted and the
// given type, and leaves the property without a value.
TEST_F(GraphicSizeTest, GraphicTakesOnlyAGraphic) {
    TextDocumentBuilder doc;
    Reference<vx::beans::XPropertySet> props(newGraphic(doc), REF_QUERY_THROW);
    testsupport::expectThrows<vx::lang::IllegalArgumentException>(
        [&] { props->setPropertyValue(u"Graphic", Any(doc.body())); },
        u"setPropertyValue: property Graphic takes a com.qam.vexo.graphic.XGraphic, got com.qam.vexo.text.XText");
    EXPECT_FALSE(props->getPropertyValue(u"Graphic").hasValue());
}

} // namespace

namespace {

// Counts modified events; count is public so a test can reset it between edits, and disposing is
// ignored.
class CountingListener : public cppu::WeakImplHelper<vx::util::XModifyListener> {
public:
    void modified(const vx::lang::EventObject&) override { ++count; }
    void disposing(const vx::lang::EventObject&) override {}
    int count = 0;
};

// Each edit kind, counted from zero on its own, must raise at least one modified event; reading
// must raise none, and a removed listener hears nothing.
TEST_F(TextViewSelectionTest, ModifyListenersHearEveryEditOfTheContent) {
    TextDocumentBuilder doc;
    doc.paragraph(u"one").table(1, 1);
    Reference<vx::util::XModifyBroadcaster> broadcaster(doc.model(), REF_QUERY_THROW);
    Reference<CountingListener> listener = new CountingListener;
    broadcaster->addModifyListener(listener);
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    const Edit edits[] = {
        {"insert text", [&] { doc.body()->insertString(doc.body()->getEnd(), u"x", false); }},
        {"new paragraph", [&] { doc.paragraph(u"two"); }},
        {"cell text", [&] { testsupport::text::cellText(doc.element(1), 0, 0)->setString(u"cell"); }},
        {"table row", [&] { Reference<vx::text::XTextTable>(doc.element(1), REF_QUERY_THROW)->getRows()->insertByIndex(0, 1); }},
        {"removed paragraph", [&] { doc.body()->removeTextContent(doc.element(0)); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        listener->count = 0;
        e.apply();
        EXPECT_GT(listener->count, 0);
    }
    // Reading changes nothing.
    listener->count = 0;
    // The text reflects all edits: "one" was removed, the cell holds "cell", and "x" and "two"
    // follow the table.
    EXPECT_EQ(doc.body()->getString(), u"\ncell\nxtwo");
    EXPECT_EQ(listener->count, 0);
    broadcaster->removeModifyListener(listener);
    // Another paragraph after removal would raise the count if the listener were still registered.
    doc.paragraph(u"unheard");
    EXPECT_EQ(listener->count, 0);
}

} // namespace
