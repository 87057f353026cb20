// Tests of the stand-in text model: cursors, portions, positions that follow
// edits, comparison, removal, enumerations, property states, numbering, tables
// and the view.  Documents are built through the host's own interfaces.

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/style/style.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>
#include <testsupport/text/TextDocumentBuilder.hxx>

#include <testsupport/HostTest.hxx>

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace vx = ::com::qam::vexo;
using vx::text::XText;
using vx::text::XTextContent;
using vx::text::XTextCursor;
using vx::text::XTextRange;
using testsupport::text::TextDocumentBuilder;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

using TextModelTest = testsupport::HostTest;

using testsupport::expectThrows;

// Queries the property-set interface with REF_QUERY_THROW, so an object without it ends the test
// with an exception instead of giving an empty reference.
Reference<vx::beans::XPropertySet> props(const Reference<XInterface>& x) {
    return Reference<vx::beans::XPropertySet>(x, REF_QUERY_THROW);
}
// Takes any typed reference (paragraph, portion, cell, cursor, style) directly, so callers need
// not first convert it to Reference<XInterface>.
template <class T>
Reference<vx::beans::XPropertySet> props(const Reference<T>& x) {
    return Reference<vx::beans::XPropertySet>(x, REF_QUERY_THROW);
}
// Reads the string of anything that is also a text range: paragraphs, footnotes, cells and
// cursors. Any other object throws from REF_QUERY_THROW.
template <class T>
OUString stringOf(const Reference<T>& x) {
    return Reference<XTextRange>(x, REF_QUERY_THROW)->getString();
}
// Reads the TextPortionType property. Only portions list it; a paragraph reports it as unknown, as
// PropertyFailures checks.
OUString portionType(const Reference<XTextRange>& portion) {
    return props(portion)->getPropertyValue(u"TextPortionType").get<OUString>();
}
// Compares two references with ==. The tests use it to check that the model hands out one object
// per element rather than a new one on each call.
bool same(const Reference<XInterface>& a, const Reference<XInterface>& b) { return a == b; }
// Builds an OUString from a terminated char16_t string, because the Case tables below keep their
// texts as raw pointers.
OUString s(const char16_t* p) { return OUString(std::u16string_view(p)); }

// ---- portions and strings -----------------------------------------------------

TEST_F(TextModelTest, FootnoteAnchorIsOnePortionShowingItsLabel) {
    // Two footnotes in one paragraph: "ab", anchor, "cd", anchor. The paragraph string below shows
    // each anchor as its label, numbered 1 and 2 in the order of the text.
    TextDocumentBuilder doc;
    doc.paragraph(u"ab").footnote(u"note text").run(u"cd").footnote(u"second");
    auto para = doc.element(0);
    EXPECT_EQ(stringOf(para), u"ab1cd2");

    struct Case {
        const char16_t* type;
        const char16_t* string;
    };
    // Each anchor is one portion of type Footnote whose string is only its label, so four portions
    // come out and text runs are never merged across an anchor.
    const Case expected[] = {{u"Text", u"ab"}, {u"Footnote", u"1"}, {u"Text", u"cd"}, {u"Footnote", u"2"}};
    auto parts = testsupport::text::portions(para);
    ASSERT_EQ(parts.size(), std::size(expected));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(portionType(parts[i]), s(expected[i].type));
        EXPECT_EQ(parts[i]->getString(), s(expected[i].string));
        Reference<vx::lang::XServiceInfo> info(parts[i], REF_QUERY_THROW);
        EXPECT_TRUE(info->supportsService(u"com.qam.vexo.text.TextPortion"));
    }
    // The model's footnote list is in text order. The anchor portion's Footnote property returns
    // the same object as notes[0], and a plain text portion gives an empty Any for that property.
    auto notes = testsupport::text::footnotes(doc.model());
    ASSERT_EQ(notes.size(), 2u);
    Reference<vx::text::XFootnote> fromPortion(props(parts[1])->getPropertyValue(u"Footnote"), REF_QUERY);
    EXPECT_TRUE(same(fromPortion, notes[0]));
    EXPECT_EQ(stringOf(notes[0]), u"note text");
    EXPECT_FALSE(props(parts[0])->getPropertyValue(u"Footnote").hasValue());
}

// The two middle runs both carry CharWeight 150, so they join into a single portion "bold more".
// Portions split only where a property value changes, not where a run was appended.
TEST_F(TextModelTest, PortionsSplitWhereCharacterPropertiesChange) {
    TextDocumentBuilder doc;
    doc.paragraph(u"plain ")
        .run(u"bold", {{u"CharWeight", Any(150.0f)}})
        .run(u" more", {{u"CharWeight", Any(150.0f)}})
        .run(u" end");
    auto parts = testsupport::text::portions(doc.element(0));
    std::vector<OUString> strings;
    for (auto& p : parts) strings.push_back(p->getString());
    ASSERT_EQ(strings, (std::vector<OUString>{u"plain ", u"bold more", u" end"}));
    EXPECT_EQ(props(parts[1])->getPropertyValue(u"CharWeight").get<float>(), 150.0f);
    // The last run sets no weight and reports 100.
    EXPECT_EQ(props(parts[2])->getPropertyValue(u"CharWeight").get<float>(), 100.0f);
}

// The builder starts with one empty paragraph, so element(0) exists without any call to
// paragraph(). That paragraph still yields exactly one portion, of type Text, with an empty
// string.
TEST_F(TextModelTest, EmptyParagraphHasOneEmptyTextPortion) {
    TextDocumentBuilder doc;
    auto parts = testsupport::text::portions(doc.element(0));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->getString(), u"");
    EXPECT_EQ(portionType(parts[0]), u"Text");
}

// table(2, 2) gives two rows of two columns. Each cell starts with its own name (column letter,
// row number) and adds one line, row by row: A1, B1, then A2, B2.
TEST_F(TextModelTest, TextStringJoinsParagraphsAndCellsWithLineFeeds) {
    TextDocumentBuilder doc;
    doc.paragraph(u"one").table(2, 2).paragraph(u"two");
    EXPECT_EQ(doc.body()->getString(), u"one\nA1\nB1\nA2\nB2\ntwo");
    auto all = testsupport::text::elements(doc.body());
    // The whole table is a single element among the body's elements, between the two paragraphs.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(Reference<vx::text::XTextTable>(all[1], REF_QUERY).is());
}

// ---- cursors ------------------------------------------------------------------

TEST_F(TextModelTest, CursorMovesOverCharactersAndStopsAtTheEnd) {
    // Counting steps: a=0, b=1, anchor=2, c=3, d=4, paragraph end=5, e=6, f=7, end=8. Case {0, 9}
    // asks one step past 8: goRight returns false but still moves as far as it can, so the whole
    // body is selected.
    TextDocumentBuilder doc;
    doc.paragraph(u"ab").footnote(u"n").run(u"cd").paragraph(u"ef");
    // The body is a b [1] c d | e f: the anchor and the paragraph end are one step each.
    struct Case {
        std::int16_t start;
        std::int16_t count;
        bool expand;
        bool moved;
        const char16_t* selected;  // string of the cursor afterwards
        const char16_t* before;    // string from the body start to the cursor's end
    };
    // {7, 5, false} reaches the end after one step, returns false and leaves the cursor collapsed
    // there. {1, 2, false} moves without expanding to position 3, so the cursor is empty and
    // "before" is "ab1". A count of 0 returns true, and a count of -1 returns false without
    // moving.
    const Case cases[] = {
        {0, 2, true, true, u"ab", u"ab"},
        {0, 3, true, true, u"ab1", u"ab1"},
        {2, 1, true, true, u"1", u"ab1"},
        {3, 3, true, true, u"cd\n", u"ab1cd\n"},
        {0, 8, true, true, u"ab1cd\nef", u"ab1cd\nef"},
        {0, 9, true, false, u"ab1cd\nef", u"ab1cd\nef"},
        {7, 5, false, false, u"", u"ab1cd\nef"},
        {1, 2, false, true, u"", u"ab1"},
        {0, 0, true, true, u"", u""},
        {0, -1, true, false, u"", u""},
    };
    auto body = doc.body();
    for (const Case& c : cases) {
        SCOPED_TRACE(s(c.selected));
        SCOPED_TRACE(c.start);
        auto cursor = body->createTextCursor();
        // Every start is at most 7, so this first collapsed move always succeeds and the case can
        // trust its starting point.
        ASSERT_TRUE(cursor->goRight(c.start, false));
        EXPECT_EQ(cursor->goRight(c.count, c.expand), c.moved);
        EXPECT_EQ(cursor->getString(), s(c.selected));
        // A cursor is collapsed exactly when its selected string is empty in these cases. A
        // selection always holds at least one character here.
        EXPECT_EQ(cursor->isCollapsed(), OUString(c.selected).isEmpty());
        // A fresh cursor from the body start, expanded to the tested cursor's end, turns that end
        // position into readable text: everything before it.
        auto probe = body->createTextCursor();
        probe->gotoRange(cursor->getEnd(), true);
        EXPECT_EQ(probe->getString(), s(c.before));
    }
}

// From the end of "abc|de", three steps left cover e, d and the paragraph break, so the selection
// is "\nde". A paragraph break counts as one step and shows as a line feed.
TEST_F(TextModelTest, CursorGoLeftGotoAndCollapse) {
    TextDocumentBuilder doc;
    doc.paragraph(u"abc").paragraph(u"de");
    auto body = doc.body();
    auto cursor = body->createTextCursor();
    cursor->gotoEnd(false);
    EXPECT_TRUE(cursor->goLeft(3, true));
    EXPECT_EQ(cursor->getString(), u"\nde");
    // Only three more steps remain before the start. goLeft(10) returns false yet keeps the
    // partial move, so the selection grows to the whole text.
    EXPECT_FALSE(cursor->goLeft(10, true));
    EXPECT_EQ(cursor->getString(), u"abc\nde");
    cursor->collapseToStart();
    EXPECT_TRUE(cursor->isCollapsed());
    // After collapsing to the start, gotoEnd with expand selects everything again. Likewise,
    // gotoStart from the collapsed end selects everything.
    cursor->gotoEnd(true);
    EXPECT_EQ(cursor->getString(), u"abc\nde");
    cursor->collapseToEnd();
    cursor->gotoStart(true);
    EXPECT_EQ(cursor->getString(), u"abc\nde");
    // gotoRange without expanding selects the range.
    cursor->gotoRange(Reference<XTextRange>(doc.element(1), REF_QUERY), false);
    EXPECT_EQ(cursor->getString(), u"de");
}

// Step 1 covers "a". Step 2 goes from after "a" to the start of "b", over the paragraph end and
// the whole 1x2 table together, so the selection already ends in the table's last line feed.
TEST_F(TextModelTest, CursorStepsOverATableInOneMove) {
    TextDocumentBuilder doc;
    doc.paragraph(u"a").table(1, 2).paragraph(u"b");
    auto cursor = doc.body()->createTextCursor();
    ASSERT_TRUE(cursor->goRight(2, true));
    EXPECT_EQ(cursor->getString(), u"a\nA1\nB1\n");
    ASSERT_TRUE(cursor->goRight(1, true));
    EXPECT_EQ(cursor->getString(), u"a\nA1\nB1\nb");
    auto contents = testsupport::text::elements(doc.body());
    // Enumerating the cursor's range yields the paragraph, the table and the paragraph, in text
    // order.
    auto e = Reference<vx::container::XEnumerationAccess>(cursor, REF_QUERY_THROW)->createEnumeration();
    std::vector<bool> isTable;
    while (e->hasMoreElements())
        isTable.push_back(Reference<vx::text::XTextTable>(e->nextElement(), REF_QUERY).is());
    EXPECT_EQ(isTable, (std::vector<bool>{false, true, false}));
}

// goRight(3) passes a, b and the anchor. The next four steps take c, d, the paragraph end and e,
// so the range starts just behind the anchor.
TEST_F(TextModelTest, CursorEnumerationCutsParagraphsToTheRange) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab").footnote(u"x").run(u"cd").paragraph(u"efg");
    auto body = doc.body();
    auto cursor = body->createTextCursor();
    cursor->goRight(3, false);
    cursor->goRight(4, true);  // "cd\ne"
    EXPECT_EQ(cursor->getString(), u"cd\ne");
    // The enumeration gives paragraphs cut to the range: "cd" from the first and "e" from the
    // second, each a Paragraph service with a single Text portion.
    auto e = Reference<vx::container::XEnumerationAccess>(cursor, REF_QUERY_THROW)->createEnumeration();
    std::vector<OUString> paragraphs;
    std::vector<std::vector<OUString>> portionTypes;
    while (e->hasMoreElements()) {
        Reference<XTextContent> p(e->nextElement(), REF_QUERY_THROW);
        paragraphs.push_back(stringOf(p));
        std::vector<OUString> types;
        for (auto& portion : testsupport::text::portions(p)) types.push_back(portionType(portion));
        portionTypes.push_back(types);
        EXPECT_TRUE(Reference<vx::lang::XServiceInfo>(p, REF_QUERY_THROW)->supportsService(u"com.qam.vexo.text.Paragraph"));
    }
    EXPECT_EQ(paragraphs, (std::vector<OUString>{u"cd", u"e"}));
    // The footnote anchor before the range is not among the portions.
    EXPECT_EQ(portionTypes, (std::vector<std::vector<OUString>>{{u"Text"}, {u"Text"}}));
}

// ---- comparison ---------------------------------------------------------------

TEST_F(TextModelTest, CompareRegionStartsAndEnds) {
    // Results are 1 when the first range's start or end lies before the second's, -1 when it lies
    // after, and 0 when they are equal.
    TextDocumentBuilder doc;
    doc.paragraph(u"abc").paragraph(u"def");
    auto body = doc.body();
    Reference<vx::text::XTextRangeCompare> cmp(body, REF_QUERY_THROW);
    auto p0 = Reference<XTextRange>(doc.element(0), REF_QUERY_THROW);
    auto p1 = Reference<XTextRange>(doc.element(1), REF_QUERY_THROW);
    // mid covers positions 1 to 5 of "abc\ndef": it starts after p0's start and ends inside p1.
    auto mid = body->createTextCursor();
    mid->goRight(1, false);
    mid->goRight(4, true);  // "bc\nd"
    struct Case {
        const char* name;
        Reference<XTextRange> first, second;
        std::int16_t starts, ends;
    };
    // For the body against p0, the starts coincide (0) but the body ends after p0 (-1). For mid
    // against p1, mid starts at 1 before 4 and ends at 5 before 7, so both give 1.
    const Case cases[] = {
        {"paragraph with itself", p0, p0, 0, 0},
        {"earlier first", p0, p1, 1, 1},
        {"later first", p1, p0, -1, -1},
        {"overlapping", p0, mid, 1, 1},
        {"overlapping reversed", mid, p1, 1, 1},
        {"body and first paragraph", body, p0, 0, -1},
        {"start and end of a paragraph", p1->getStart(), p1->getEnd(), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cmp->compareRegionStarts(c.first, c.second), c.starts);
        EXPECT_EQ(cmp->compareRegionEnds(c.first, c.second), c.ends);
    }
}

// A table cell is a text of its own, and so is another document's body. The body's comparer
// rejects ranges from either with IllegalArgumentException.
TEST_F(TextModelTest, CompareRejectsRangesOfOtherTexts) {
    TextDocumentBuilder doc;
    doc.paragraph(u"a").table(1, 1).paragraph(u"b");
    TextDocumentBuilder other;
    auto body = doc.body();
    Reference<vx::text::XTextRangeCompare> cmp(body, REF_QUERY_THROW);
    auto cell = testsupport::text::cellText(doc.element(1), 0, 0);
    auto p0 = Reference<XTextRange>(doc.element(0), REF_QUERY_THROW);
    expectThrows<vx::lang::IllegalArgumentException>([&] { cmp->compareRegionStarts(p0, cell->getStart()); },
                                                       u"compareRegionStarts: the range is not in this text");
    expectThrows<vx::lang::IllegalArgumentException>([&] { cmp->compareRegionEnds(other.body(), p0); },
                                                       u"compareRegionEnds: the range is not in this text");
    // The cell is a text of its own and compares its own ranges.
    Reference<vx::text::XTextRangeCompare> cellCmp(cell, REF_QUERY_THROW);
    // The cell's own comparer accepts its ranges: its start lies before its end, so the result is
    // 1.
    EXPECT_EQ(cellCmp->compareRegionStarts(cell->getStart(), cell->getEnd()), 1);
}

// ---- positions follow edits ----------------------------------------------------

TEST_F(TextModelTest, RangesMoveWithEdits) {
    // cd is a cursor over "cd" in "abcd". The edits below change text before the range, split and
    // join paragraphs around it, and insert inside it, and it must keep selecting the same
    // characters each time.
    TextDocumentBuilder doc;
    doc.paragraph(u"abcd").paragraph(u"ef");
    auto body = doc.body();
    auto cd = body->createTextCursor();
    cd->goRight(2, false);
    cd->goRight(2, true);
    ASSERT_EQ(cd->getString(), u"cd");
    auto para0 = doc.element(0);

    body->insertString(body->getStart(), u"XY", false);  // before the range
    EXPECT_EQ(cd->getString(), u"cd");
    // After "XY" is inserted the text is "XYabcd". Three steps pass X, Y and a, so one more step
    // selects "b", which is then deleted, giving "XYacd".
    auto b = body->createTextCursor();
    b->goRight(3, false);
    b->goRight(1, true);
    b->setString(u"");  // delete the "b" before it
    EXPECT_EQ(cd->getString(), u"cd");
    EXPECT_EQ(stringOf(para0), u"XYacd");

    // Splitting the paragraph in front of the range carries it into the new paragraph.
    auto split = body->createTextCursor();
    split->goRight(2, false);
    body->insertControlCharacter(split, vx::text::ControlCharacter::PARAGRAPH_BREAK, false);
    EXPECT_EQ(body->getString(), u"XY\nacd\nef");
    EXPECT_EQ(cd->getString(), u"cd");
    EXPECT_EQ(testsupport::text::elements(body).size(), 3u);

    // Text inserted inside the range becomes part of it.
    auto inside = cd->getStart();
    // A collapsed cursor at cd's start, moved one step, sits between "c" and "d". Text inserted
    // there widens the range to "c-d".
    auto at = body->createTextCursorByRange(inside);
    at->goRight(1, false);
    body->insertString(at, u"-", false);
    EXPECT_EQ(cd->getString(), u"c-d");

    // Deleting across paragraphs merges them; the range keeps its text.
    auto join = body->createTextCursor();
    join->goRight(2, false);
    join->goRight(1, true);  // the paragraph end after "XY"
    join->setString(u"");
    EXPECT_EQ(body->getString(), u"XYac-d\nef");
    EXPECT_EQ(cd->getString(), u"c-d");
}

// Text inserted at a collapsed cursor ends up in front of it, so a second insert follows the
// first: "b" then "c" give "abcd", not "acbd".
TEST_F(TextModelTest, InsertStringAtACollapsedCursorLeavesItBehindTheText) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ad");
    auto body = doc.body();
    auto cursor = body->createTextCursor();
    cursor->goRight(1, false);
    body->insertString(cursor, u"b", false);
    body->insertString(cursor, u"c", false);
    EXPECT_EQ(body->getString(), u"abcd");
    EXPECT_TRUE(cursor->isCollapsed());
    // Absorbing replaces the range.
    cursor->goLeft(2, true);
    body->insertString(cursor, u"BC", true);
    EXPECT_EQ(body->getString(), u"aBCd");
    // Line ends in inserted text start new paragraphs.
    body->insertString(body->getEnd(), u"\nnext\r\nlast", false);
    EXPECT_EQ(testsupport::text::elements(body).size(), 3u);
    EXPECT_EQ(stringOf(doc.element(2)), u"last");
}

// ---- removal and enumerations --------------------------------------------------

TEST_F(TextModelTest, RemovedParagraphIsGoneFromLaterEnumerations) {
    // The enumeration is made before the removal. The cursor sits at the end of "two", inside the
    // paragraph that is about to go.
    TextDocumentBuilder doc;
    doc.paragraph(u"one").paragraph(u"two").paragraph(u"three");
    auto body = doc.body();
    auto before = Reference<vx::container::XEnumerationAccess>(body, REF_QUERY_THROW)->createEnumeration();
    auto two = doc.element(1);
    auto cursor = body->createTextCursorByRange(Reference<XTextRange>(two, REF_QUERY_THROW)->getEnd());
    body->removeTextContent(two);

    std::vector<OUString> now;
    for (auto& p : testsupport::text::elements(body)) now.push_back(stringOf(p));
    EXPECT_EQ(now, (std::vector<OUString>{u"one", u"three"}));
    // An enumeration made before holds what the text held then.
    std::vector<Reference<XInterface>> old;
    while (before->hasMoreElements()) old.emplace_back(before->nextElement(), REF_QUERY);
    ASSERT_EQ(old.size(), 3u);
    EXPECT_TRUE(same(old[1], two));
    // Any later read from the removed paragraph throws DisposedException.
    expectThrows<vx::lang::DisposedException>([&] { stringOf(two); },
                                               u"getString: the object is no longer part of the document");
    // A position in the removed paragraph moved to the start of the next one.
    cursor->gotoEnd(true);
    EXPECT_EQ(cursor->getString(), u"three");
    // Removing the same paragraph again gives NoSuchElementException, not a silent no-op.
    expectThrows<vx::container::NoSuchElementException>([&] { body->removeTextContent(two); },
                                                         u"removeTextContent: the content is not in this text");
}

// Removing the only paragraph throws RuntimeException, and the text keeps its content.
TEST_F(TextModelTest, TheLastParagraphCannotBeRemoved) {
    TextDocumentBuilder doc;
    doc.paragraph(u"only");
    auto body = doc.body();
    expectThrows<::zel::uno::RuntimeException>([&] { body->removeTextContent(doc.element(0)); },
                                               u"removeTextContent: the last paragraph of a text cannot be removed");
    EXPECT_EQ(body->getString(), u"only");
}

// Each enumeration takes its elements when it is created: early sees only "a", even though "b" is
// appended before it is read.
TEST_F(TextModelTest, EnumerationReflectsTheTextWhenMade) {
    TextDocumentBuilder doc;
    doc.paragraph(u"a");
    auto access = Reference<vx::container::XEnumerationAccess>(doc.body(), REF_QUERY_THROW);
    auto early = access->createEnumeration();
    doc.paragraph(u"b");
    auto late = access->createEnumeration();
    // The count lambda reads an enumeration to its end. The throw checked below relies on early
    // having been used up here.
    auto count = [](const Reference<vx::container::XEnumeration>& e) {
        int n = 0;
        for (; e->hasMoreElements(); e->nextElement()) ++n;
        return n;
    };
    EXPECT_EQ(count(early), 1);
    EXPECT_EQ(count(late), 2);
    expectThrows<vx::container::NoSuchElementException>(
        [&] { early->nextElement(); }, u"nextElement: the enumeration has no more elements");
}

// Two separate enumerations give the same objects at each index, tables included.
TEST_F(TextModelTest, ParagraphsKeepTheirIdentityAcrossEnumerations) {
    TextDocumentBuilder doc;
    doc.paragraph(u"a").table(1, 1).paragraph(u"b");
    auto first = testsupport::text::elements(doc.body());
    auto second = testsupport::text::elements(doc.body());
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same(first[i], second[i]));
    }
    // Equal content would not make two paragraphs the same object; different elements stay
    // distinct.
    EXPECT_FALSE(same(first[0], first[2]));
    // A paragraph's anchor is the paragraph; its text is the body.
    EXPECT_TRUE(same(first[0]->getAnchor(), first[0]));
    EXPECT_TRUE(same(first[0]->getAnchor()->getText(), doc.body()));
}

// Each note is removed through its anchor's text. After notes[0] goes, the remaining note is
// renumbered to 1, and the paragraph reads "ab1".
TEST_F(TextModelTest, RemovingAFootnoteRenumbersTheOthers) {
    TextDocumentBuilder doc;
    doc.paragraph(u"a").footnote(u"first").run(u"b").footnote(u"second");
    auto notes = testsupport::text::footnotes(doc.model());
    ASSERT_EQ(notes.size(), 2u);
    auto anchor = notes[0]->getAnchor();
    ASSERT_TRUE(anchor.is());
    EXPECT_EQ(anchor->getString(), u"1");
    anchor->getText()->removeTextContent(notes[0]);
    EXPECT_EQ(stringOf(doc.element(0)), u"ab1");
    auto after = testsupport::text::footnotes(doc.model());
    ASSERT_EQ(after.size(), 1u);
    // The remaining footnote is the same object as before, not a copy created by the renumbering.
    EXPECT_TRUE(same(after[0], notes[1]));
    EXPECT_EQ(stringOf(after[0]), u"second");
    // An explicit label replaces the number.
    after[0]->setLabel(u"*");
    EXPECT_EQ(stringOf(doc.element(0)), u"ab*");
}

// setString("") drops the heading, the footnote, the table and the last paragraph, and leaves one
// empty paragraph with no footnotes in the model.
TEST_F(TextModelTest, SettingTheWholeTextLeavesOneParagraph) {
    TextDocumentBuilder doc;
    doc.heading(1, u"Head").paragraph(u"x").footnote(u"n").table(1, 1).paragraph(u"y");
    auto body = doc.body();
    body->setString(u"");
    auto all = testsupport::text::elements(body);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(stringOf(all[0]), u"");
    EXPECT_TRUE(testsupport::text::footnotes(doc.model()).empty());
    // A line feed in the new string splits it into two paragraphs.
    body->setString(u"p\nq");
    EXPECT_EQ(testsupport::text::elements(body).size(), 2u);
    EXPECT_EQ(body->getString(), u"p\nq");
}

// ---- properties ----------------------------------------------------------------

TEST_F(TextModelTest, DirectValuesAndStyleValues) {
    // A heading of level 1 gets the style "Heading 1". Its CharWeight of 150 comes from that style
    // and is reported as DEFAULT_VALUE: only values set on the object itself count as direct.
    TextDocumentBuilder doc;
    doc.heading(1, u"Head").paragraph(u"plain ").run(u"bold", {{u"CharWeight", Any(150.0f)}});
    auto heading = doc.element(0);
    auto para = doc.element(1);
    auto parts = testsupport::text::portions(para);
    ASSERT_EQ(parts.size(), 2u);
    using vx::beans::PropertyState;
    struct Case {
        const char* name;
        Reference<XInterface> object;
        const char16_t* property;
        PropertyState state;
        Any value;
    };
    // The paragraph holding a run of weight 150 still reports 100 for itself, because a
    // paragraph's character property does not reflect its runs. NumberingIsNumber defaults to an
    // empty Any. Every listed property is also named by getPropertySetInfo.
    const Case cases[] = {
        {"style name is always direct", Reference<XInterface>(heading, REF_QUERY), u"ParaStyleName",
         vx::beans::PropertyState_DIRECT_VALUE, Any(OUString(u"Heading 1"))},
        {"heading weight comes from the style", Reference<XInterface>(heading, REF_QUERY), u"CharWeight",
         vx::beans::PropertyState_DEFAULT_VALUE, Any(150.0f)},
        {"plain run", Reference<XInterface>(parts[0], REF_QUERY), u"CharWeight",
         vx::beans::PropertyState_DEFAULT_VALUE, Any(100.0f)},
        {"bold run", Reference<XInterface>(parts[1], REF_QUERY), u"CharWeight", vx::beans::PropertyState_DIRECT_VALUE,
         Any(150.0f)},
        {"paragraph of a bold run", Reference<XInterface>(para, REF_QUERY), u"CharWeight",
         vx::beans::PropertyState_DEFAULT_VALUE, Any(100.0f)},
        {"default alignment", Reference<XInterface>(para, REF_QUERY), u"ParaAdjust",
         vx::beans::PropertyState_DEFAULT_VALUE, Any(std::int16_t(0))},
        {"no numbering", Reference<XInterface>(para, REF_QUERY), u"NumberingIsNumber",
         vx::beans::PropertyState_DEFAULT_VALUE, Any()},
        {"default writing mode", Reference<XInterface>(para, REF_QUERY), u"WritingMode",
         vx::beans::PropertyState_DEFAULT_VALUE, Any(std::int16_t(4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reference<vx::beans::XPropertyState> state(c.object, REF_QUERY_THROW);
        EXPECT_EQ(state->getPropertyState(s(c.property)), c.state);
        EXPECT_EQ(props(c.object)->getPropertyValue(s(c.property)), c.value);
        EXPECT_TRUE(props(c.object)->getPropertySetInfo()->hasPropertyByName(s(c.property)));
    }
}

// The "cd" run has its own direct weight of 100. Setting 150 on the whole paragraph merges
// everything into one portion, which reports DEFAULT_VALUE with value 150, taken from the
// paragraph.
TEST_F(TextModelTest, ParagraphCharacterPropertyAppliesToTheWholeParagraph) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab").run(u"cd", {{u"CharWeight", Any(100.0f)}});
    auto para = doc.element(0);
    props(para)->setPropertyValue(u"CharWeight", Any(150.0f));
    Reference<vx::beans::XPropertyState> state(para, REF_QUERY_THROW);
    EXPECT_EQ(state->getPropertyState(u"CharWeight"), vx::beans::PropertyState_DIRECT_VALUE);
    auto parts = testsupport::text::portions(para);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(Reference<vx::beans::XPropertyState>(parts[0], REF_QUERY_THROW)->getPropertyState(u"CharWeight"),
              vx::beans::PropertyState_DEFAULT_VALUE);
    EXPECT_EQ(props(parts[0])->getPropertyValue(u"CharWeight"), Any(150.0f));
    // Resetting the paragraph's weight gives the portion 100 again.
    state->setPropertyToDefault(u"CharWeight");
    EXPECT_EQ(props(parts[0])->getPropertyValue(u"CharWeight"), Any(100.0f));
}

// The cursor over "abc" covers the plain "ab" and the italic "c", so CharPosture has no single
// value and is reported as AMBIGUOUS_VALUE.
TEST_F(TextModelTest, CursorPropertiesCoverMixedRuns) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab").run(u"cd", {{u"CharPosture", Any(vx::awt::FontSlant_ITALIC)}});
    auto cursor = doc.body()->createTextCursor();
    cursor->goRight(3, true);  // "abc"
    Reference<vx::beans::XPropertyState> state(cursor, REF_QUERY_THROW);
    EXPECT_EQ(state->getPropertyState(u"CharPosture"), vx::beans::PropertyState_AMBIGUOUS_VALUE);
    // Underlining "abc" splits the portions where properties now differ: "ab" is underlined, "c"
    // is underlined and italic, and "d" is italic only.
    props(cursor)->setPropertyValue(u"CharUnderline", Any(std::int16_t(1)));
    EXPECT_EQ(state->getPropertyState(u"CharUnderline"), vx::beans::PropertyState_DIRECT_VALUE);
    auto parts = testsupport::text::portions(doc.element(0));
    std::vector<OUString> strings;
    for (auto& p : parts) strings.push_back(p->getString());
    EXPECT_EQ(strings, (std::vector<OUString>{u"ab", u"c", u"d"}));
    // Paragraph properties set through a cursor apply to its paragraphs.
    props(cursor)->setPropertyValue(u"ParaAdjust", Any(std::int16_t(3)));
    EXPECT_EQ(props(doc.element(0))->getPropertyValue(u"ParaAdjust"), Any(std::int16_t(3)));
}

// Each failure throws its own exception type with its message. Paragraphs do not know
// TextPortionType, values of the wrong type or naming no style are rejected, NumberingLevel
// accepts 0 to 9, and a portion's type is read-only.
TEST_F(TextModelTest, PropertyFailures) {
    TextDocumentBuilder doc;
    doc.paragraph(u"text");
    auto para = props(doc.element(0));
    auto portion = props(testsupport::text::portions(doc.element(0))[0]);
    expectThrows<vx::beans::UnknownPropertyException>([&] { para->getPropertyValue(u"NoSuchProperty"); },
                                                       u"getPropertyValue: unknown property NoSuchProperty");
    expectThrows<vx::beans::UnknownPropertyException>([&] { para->setPropertyValue(u"Bold", Any(true)); },
                                                       u"setPropertyValue: unknown property Bold");
    expectThrows<vx::beans::UnknownPropertyException>([&] { para->getPropertyValue(u"TextPortionType"); },
                                                       u"getPropertyValue: unknown property TextPortionType");
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { para->setPropertyValue(u"CharWeight", Any(OUString(u"bold"))); },
        u"setPropertyValue: property CharWeight takes a value of type float, got string");
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { para->setPropertyValue(u"ParaStyleName", Any(OUString(u"No Such Style"))); },
        u"setPropertyValue: there is no paragraph style named No Such Style");
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { para->setPropertyValue(u"NumberingLevel", Any(std::int16_t(10))); },
        u"setPropertyValue: NumberingLevel must lie between 0 and 9, got 10");
    expectThrows<vx::beans::PropertyVetoException>(
        [&] { portion->setPropertyValue(u"TextPortionType", Any(OUString(u"Frame"))); },
        u"setPropertyValue: property TextPortionType is read-only");
    expectThrows<vx::beans::UnknownPropertyException>(
        [&] { para->getPropertySetInfo()->getPropertyByName(u"Nope"); }, u"getPropertyByName: unknown property Nope");
    // Failed settings changed nothing.
    EXPECT_EQ(para->getPropertyValue(u"ParaStyleName"), Any(OUString(u"Standard")));
    EXPECT_EQ(para->getPropertyValue(u"NumberingLevel"), Any(std::int16_t(0)));
}

// ---- numbering -----------------------------------------------------------------

Reference<vx::container::XIndexReplace> newRules(const Reference<vx::frame::XModel>& model) {
    // Each call makes a new, unattached rules object from the document's own factory.
    Reference<vx::lang::XMultiServiceFactory> factory(model, REF_QUERY_THROW);
    return Reference<vx::container::XIndexReplace>(factory->createInstance(u"com.qam.vexo.text.NumberingRules"),
                                                    REF_QUERY_THROW);
}

// Searches the level's property list for NumberingType. If the level is no sequence of property
// values or lacks that entry, the test is marked failed and -1 is returned.
std::int16_t numberingType(const Reference<vx::container::XIndexAccess>& rules, std::int32_t level) {
    ::zel::uno::Sequence<vx::beans::PropertyValue> values;
    EXPECT_TRUE(rules->getByIndex(level) >>= values);
    for (auto& v : values)
        if (v.Name == u"NumberingType") return v.Value.get<std::int16_t>();
    ADD_FAILURE() << "level without NumberingType";
    return -1;
}

// A new rules object has ten levels, 0 to 9, each starting as CHAR_SPECIAL. replaceByIndex changes
// only the given level, so level 1 keeps its default.
TEST_F(TextModelTest, NumberingRulesAreValuesWithLevels) {
    TextDocumentBuilder doc;
    doc.paragraph(u"item");
    auto rules = newRules(doc.model());
    ASSERT_EQ(rules->getCount(), 10);
    EXPECT_EQ(numberingType(rules, 0), vx::style::NumberingType::CHAR_SPECIAL);
    rules->replaceByIndex(0, Any(::zel::uno::Sequence<vx::beans::PropertyValue>{
                                 vx::beans::PropertyValue{u"NumberingType", 0, Any(std::int16_t(4)), {}}}));
    EXPECT_EQ(numberingType(rules, 0), 4);
    EXPECT_EQ(numberingType(rules, 1), vx::style::NumberingType::CHAR_SPECIAL);
    // Index 10 lies past the last level. A value that is not a property sequence is rejected and
    // named by its type.
    expectThrows<vx::lang::IndexOutOfBoundsException>([&] { rules->getByIndex(10); },
                                                        u"getByIndex: there is no numbering level 10");
    expectThrows<vx::lang::IllegalArgumentException>([&] { rules->replaceByIndex(0, Any(std::int32_t(1))); },
                                                      u"replaceByIndex: expected a sequence of property values, got long");

    auto para = props(doc.element(0));
    Reference<vx::beans::XPropertyState> state(para, REF_QUERY_THROW);
    // Setting rules directly numbers the paragraph: the rules are reported as DIRECT_VALUE,
    // NumberingIsNumber turns true and the paragraph gets a non-empty ListId. The level can be set
    // alongside.
    para->setPropertyValue(u"NumberingRules", Any(rules));
    para->setPropertyValue(u"NumberingLevel", Any(std::int16_t(2)));
    EXPECT_EQ(state->getPropertyState(u"NumberingRules"), vx::beans::PropertyState_DIRECT_VALUE);
    EXPECT_EQ(para->getPropertyValue(u"NumberingIsNumber"), Any(true));
    EXPECT_EQ(para->getPropertyValue(u"NumberingLevel"), Any(std::int16_t(2)));
    EXPECT_FALSE(para->getPropertyValue(u"ListId").get<OUString>().isEmpty());
    // The paragraph holds a copy: changing the rules object afterwards does not reach it.
    rules->replaceByIndex(0, Any(::zel::uno::Sequence<vx::beans::PropertyValue>{
                                 vx::beans::PropertyValue{u"NumberingType", 0, Any(std::int16_t(0)), {}}}));
    Reference<vx::container::XIndexAccess> held(para->getPropertyValue(u"NumberingRules"), REF_QUERY_THROW);
    EXPECT_EQ(numberingType(held, 0), 4);

    // An empty Any removes the numbering: NumberingIsNumber and NumberingRules become empty, and
    // ListId becomes an empty string.
    para->setPropertyValue(u"NumberingRules", Any());
    EXPECT_FALSE(para->getPropertyValue(u"NumberingIsNumber").hasValue());
    EXPECT_FALSE(para->getPropertyValue(u"NumberingRules").hasValue());
    EXPECT_EQ(para->getPropertyValue(u"ListId"), Any(OUString()));
}

// Through the List Number style, numbering comes without direct rules. The rules are reported as
// DEFAULT_VALUE with type ARABIC, and both paragraphs share one ListId.
TEST_F(TextModelTest, ListNumberStyleNumbersItsParagraphs) {
    TextDocumentBuilder doc;
    doc.paragraph(u"item", u"List Number").paragraph(u"other", u"List Number");
    auto first = props(doc.element(0));
    Reference<vx::beans::XPropertyState> state(first, REF_QUERY_THROW);
    EXPECT_EQ(first->getPropertyValue(u"NumberingIsNumber"), Any(true));
    EXPECT_EQ(state->getPropertyState(u"NumberingRules"), vx::beans::PropertyState_DEFAULT_VALUE);
    Reference<vx::container::XIndexAccess> rules(first->getPropertyValue(u"NumberingRules"), REF_QUERY_THROW);
    EXPECT_EQ(numberingType(rules, 0), vx::style::NumberingType::ARABIC);
    EXPECT_EQ(first->getPropertyValue(u"ListId"), props(doc.element(1))->getPropertyValue(u"ListId"));
    // Another style ends the numbering.
    first->setPropertyValue(u"ParaStyleName", Any(OUString(u"Text body")));
    EXPECT_FALSE(first->getPropertyValue(u"NumberingIsNumber").hasValue());
    // Numbering switched off directly wins over the style until a style is set again.
    auto second = props(doc.element(1));
    // Rules cleared directly keep the second paragraph unnumbered under its List Number style.
    // Setting the style again, even the same name, brings the style's numbering back.
    second->setPropertyValue(u"NumberingRules", Any());
    EXPECT_FALSE(second->getPropertyValue(u"NumberingIsNumber").hasValue());
    second->setPropertyValue(u"ParaStyleName", Any(OUString(u"List Number")));
    EXPECT_EQ(second->getPropertyValue(u"NumberingIsNumber"), Any(true));
}

// Removing a style while a paragraph uses it moves that paragraph to Standard and drops the
// numbering the style gave.
TEST_F(TextModelTest, RemovingAStyleGivesItsParagraphsTheStandardStyle) {
    TextDocumentBuilder doc;
    doc.paragraph(u"item", u"List Number");
    doc.withoutStyle(u"List Number");
    auto para = props(doc.element(0));
    EXPECT_EQ(para->getPropertyValue(u"ParaStyleName"), Any(OUString(u"Standard")));
    EXPECT_FALSE(para->getPropertyValue(u"NumberingIsNumber").hasValue());
    Reference<vx::style::XStyleFamiliesSupplier> supplier(doc.model(), REF_QUERY_THROW);
    Reference<vx::container::XNameContainer> styles(supplier->getStyleFamilies()->getByName(u"ParagraphStyles"),
                                                     REF_QUERY_THROW);
    // Standard cannot be removed. Removing a style that no longer exists gives
    // NoSuchElementException, not IllegalArgumentException.
    expectThrows<vx::lang::IllegalArgumentException>([&] { styles->removeByName(u"Standard"); },
                                                      u"removeByName: the style Standard cannot be removed");
    expectThrows<vx::container::NoSuchElementException>([&] { styles->removeByName(u"List Number"); },
                                                         u"removeByName: there is no paragraph style named List Number");
    // A new style from the document's factory can be added and used.
    Reference<vx::lang::XMultiServiceFactory> factory(doc.model(), REF_QUERY_THROW);
    // A style from the document factory takes its name when inserted. A paragraph given that style
    // reads the style's ParaAdjust, and the style then reports that it is in use.
    Reference<vx::style::XStyle> style(factory->createInstance(u"com.qam.vexo.style.ParagraphStyle"), REF_QUERY_THROW);
    props(style)->setPropertyValue(u"ParaAdjust", Any(std::int16_t(2)));
    styles->insertByName(u"Quote", Any(style));
    EXPECT_EQ(style->getName(), u"Quote");
    para->setPropertyValue(u"ParaStyleName", Any(OUString(u"Quote")));
    EXPECT_EQ(para->getPropertyValue(u"ParaAdjust"), Any(std::int16_t(2)));
    EXPECT_TRUE(style->isInUse());
}

// Here the style is removed before any paragraph uses it. Naming it afterwards fails like any
// unknown style, while the other built-in styles remain.
TEST_F(TextModelTest, ADocumentWithoutTheListNumberStyleRejectsIt) {
    TextDocumentBuilder doc;
    doc.withoutStyle(u"List Number").paragraph(u"item");
    auto para = props(doc.element(0));
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { para->setPropertyValue(u"ParaStyleName", Any(OUString(u"List Number"))); },
        u"setPropertyValue: there is no paragraph style named List Number");
    Reference<vx::style::XStyleFamiliesSupplier> supplier(doc.model(), REF_QUERY_THROW);
    Reference<vx::container::XNameAccess> styles(supplier->getStyleFamilies()->getByName(u"ParagraphStyles"),
                                                  REF_QUERY_THROW);
    EXPECT_FALSE(styles->hasByName(u"List Number"));
    for (const char16_t* name : {u"Standard", u"Text body", u"Heading 1", u"Heading 6", u"Title", u"Subtitle"}) {
        SCOPED_TRACE(OUString(name));
        EXPECT_TRUE(styles->hasByName(s(name)));
    }
}

// The second argument of listItem is the level, 1 here. The first item keeps level 0, and both
// items share one ListId.
TEST_F(TextModelTest, BuilderListItemsShareOneList) {
    TextDocumentBuilder doc;
    doc.listItem(u"one").listItem(u"two", 1).paragraph(u"plain");
    auto one = props(doc.element(0)), two = props(doc.element(1)), plain = props(doc.element(2));
    EXPECT_EQ(one->getPropertyValue(u"ListId"), two->getPropertyValue(u"ListId"));
    EXPECT_EQ(two->getPropertyValue(u"NumberingLevel"), Any(std::int16_t(1)));
    // The plain paragraph has no numbering, yet still reports NumberingLevel 0 rather than an
    // empty value.
    EXPECT_FALSE(plain->getPropertyValue(u"NumberingIsNumber").hasValue());
    EXPECT_EQ(plain->getPropertyValue(u"NumberingLevel"), Any(std::int16_t(0)));
}

// ---- appending -----------------------------------------------------------------

TEST_F(TextModelTest, FinishParagraphStartsANewLastParagraphWithTheSameProperties) {
    // finishParagraph returns the paragraph it closes and applies the given properties to it. The
    // new last paragraph takes the same style, Heading 2, and the following insertString fills it.
    TextDocumentBuilder doc;
    doc.heading(2, u"Head");
    auto body = doc.body();
    Reference<vx::text::XParagraphAppend> append(body, REF_QUERY_THROW);
    auto finished = append->finishParagraph({vx::beans::PropertyValue{u"ParaAdjust", 0, Any(std::int16_t(3)), {}}});
    body->insertString(body->getEnd(), u"next", false);
    auto all = testsupport::text::elements(body);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(same(finished, all[0]));
    EXPECT_EQ(stringOf(all[0]), u"Head");
    EXPECT_EQ(stringOf(all[1]), u"next");
    EXPECT_EQ(props(all[0])->getPropertyValue(u"ParaAdjust"), Any(std::int16_t(3)));
    EXPECT_EQ(props(all[1])->getPropertyValue(u"ParaStyleName"), Any(OUString(u"Heading 2")));
}

// ---- tables --------------------------------------------------------------------

TEST_F(TextModelTest, TableRowsColumnsAndCells) {
    // table(2, 3) gives 2 rows and 3 columns. getCellByPosition takes the column first, and each
    // cell starts holding its name: column 2, row 0 is "C1".
    TextDocumentBuilder doc;
    doc.paragraph(u"before").table(2, 3).paragraph(u"after");
    Reference<vx::text::XTextTable> table(doc.element(1), REF_QUERY_THROW);
    Reference<vx::table::XCellRange> cells(table, REF_QUERY_THROW);
    EXPECT_EQ(table->getRows()->getCount(), 2);
    EXPECT_EQ(table->getColumns()->getCount(), 3);
    struct Case {
        std::int32_t column, row;
        const char16_t* text;  // nullptr: no such cell
    };
    // A column past the last one, a row past the last one and a negative column all throw
    // IndexOutOfBoundsException naming the position. The trace value is column*10+row, so (-1, 0)
    // shows as -10.
    const Case cases[] = {{0, 0, u"A1"}, {2, 0, u"C1"}, {1, 1, u"B2"}, {3, 0, nullptr}, {0, 2, nullptr}, {-1, 0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column * 10 + c.row);
        if (!c.text) {
            expectThrows<vx::lang::IndexOutOfBoundsException>(
                [&] { cells->getCellByPosition(c.column, c.row); },
                u"getCellByPosition: there is no cell at column " + OUString::number(c.column) + u", row " +
                    OUString::number(c.row));
            continue;
        }
        auto cell = cells->getCellByPosition(c.column, c.row);
        EXPECT_EQ(Reference<XText>(cell, REF_QUERY_THROW)->getString(), s(c.text));
        // Asking twice for the same position gives the same cell object, and getCellByName with
        // the cell's name finds it too.
        EXPECT_TRUE(same(cell, cells->getCellByPosition(c.column, c.row)));
        EXPECT_TRUE(same(cell, table->getCellByName(s(c.text))));
        EXPECT_EQ(props(cell)->getPropertyValue(u"RowSpan"), Any(std::int32_t(1)));
    }
    // Rows have identities of their own.
    auto rows = table->getRows();
    EXPECT_TRUE(same(Reference<XInterface>(rows->getByIndex(1), REF_QUERY),
                     Reference<XInterface>(rows->getByIndex(1), REF_QUERY)));
    // Only rows 0 and 1 exist.
    expectThrows<vx::lang::IndexOutOfBoundsException>([&] { rows->getByIndex(2); }, u"getByIndex: there is no row 2");
    // A cell holds paragraphs of its own; its anchor text is the cell.
    auto cell = testsupport::text::cellText(doc.element(1), 1, 0);
    // The line feed adds a second paragraph to cell B1. That paragraph's anchor text is the cell,
    // not the body.
    cell->insertString(cell->getEnd(), u"\nsecond", false);
    EXPECT_EQ(testsupport::text::elements(cell).size(), 2u);
    EXPECT_TRUE(same(testsupport::text::elements(cell)[1]->getAnchor()->getText(), cell));

    // Removing row 0 drops B1, so the body no longer shows "second", and the held cell text is
    // disposed.
    rows->removeByIndex(0, 1);
    EXPECT_EQ(rows->getCount(), 1);
    EXPECT_EQ(doc.body()->getString(), u"before\nA2\nB2\nC2\nafter");
    expectThrows<vx::lang::DisposedException>([&] { cell->getString(); },
                                               u"getString: the object is no longer part of the document");
    // Only one row is left, so two rows starting at 0 cannot be removed.
    expectThrows<vx::lang::IndexOutOfBoundsException>([&] { rows->removeByIndex(0, 2); },
                                                       u"removeByIndex: cannot remove 2 rows at 0");
    // Removing the last row leaves a table with no rows, which adds nothing to the body string.
    rows->removeByIndex(0, 1);
    EXPECT_EQ(rows->getCount(), 0);
    EXPECT_EQ(doc.body()->getString(), u"before\nafter");
}

// The table is removed through the text of its own anchor, and the body goes back to two
// paragraphs.
TEST_F(TextModelTest, TableAnchorRemovesTheTableFromItsText) {
    TextDocumentBuilder doc;
    doc.paragraph(u"a").table(1, 2).paragraph(u"b");
    auto table = doc.element(1);
    auto anchor = table->getAnchor();
    ASSERT_TRUE(anchor.is());
    anchor->getText()->removeTextContent(table);
    EXPECT_EQ(doc.body()->getString(), u"a\nb");
    EXPECT_EQ(testsupport::text::elements(doc.body()).size(), 2u);
}

// initialize takes rows, then columns, and rejects zero in either. A table from the factory starts
// with empty cells, unlike builder tables.
TEST_F(TextModelTest, TableInsertedMidParagraphSplitsIt) {
    TextDocumentBuilder doc;
    doc.paragraph(u"abcd");
    Reference<vx::lang::XMultiServiceFactory> factory(doc.model(), REF_QUERY_THROW);
    Reference<vx::text::XTextTable> table(factory->createInstance(u"com.qam.vexo.text.TextTable"), REF_QUERY_THROW);
    expectThrows<vx::lang::IllegalArgumentException>([&] { table->initialize(0, 2); },
                                                      u"initialize: a table needs at least one row and one column, got 0 x 2");
    table->initialize(1, 1);
    auto body = doc.body();
    auto at = body->createTextCursor();
    at->goRight(2, false);
    // Inserting at a collapsed cursor between "ab" and "cd" splits the paragraph, so the body
    // reads "ab", the empty cell, "cd".
    body->insertTextContent(at, table, false);
    EXPECT_EQ(body->getString(), u"ab\n\ncd");
    // A table already in a text cannot be inserted a second time.
    expectThrows<vx::lang::IllegalArgumentException>([&] { body->insertTextContent(at, table, false); },
                                                      u"insertTextContent: the table is already part of a text");
}

// ---- graphic objects -----------------------------------------------------------

Reference<XTextContent> newGraphic(const Reference<vx::frame::XModel>& model, vx::text::TextContentAnchorType anchor) {
    // The anchor type is set before the object is inserted, because afterwards it can no longer
    // change (see below).
    Reference<vx::lang::XMultiServiceFactory> factory(model, REF_QUERY_THROW);
    Reference<XTextContent> graphic(factory->createInstance(u"com.qam.vexo.text.TextGraphicObject"), REF_QUERY_THROW);
    props(graphic)->setPropertyValue(u"AnchorType", Any(anchor));
    return graphic;
}

// Lists the objects of the TextContent service that the portion or paragraph reports as its
// content.
std::vector<Reference<XInterface>> contents(const Reference<XInterface>& x) {
    std::vector<Reference<XInterface>> out;
    auto e = Reference<vx::container::XContentEnumerationAccess>(x, REF_QUERY_THROW)
                 ->createContentEnumeration(u"com.qam.vexo.text.TextContent");
    while (e->hasMoreElements()) out.emplace_back(e->nextElement(), REF_QUERY_THROW);
    return out;
}

TEST_F(TextModelTest, GraphicObjectsStandAsCharactersOrAtTheirParagraph) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab");
    auto body = doc.body();
    // An as-character graphic becomes a Frame portion between "a" and "b". The at-paragraph
    // graphic makes no portion; it is found through the paragraph's content enumeration.
    auto inline1 = newGraphic(doc.model(), vx::text::TextContentAnchorType_AS_CHARACTER);
    auto atPara = newGraphic(doc.model(), vx::text::TextContentAnchorType_AT_PARAGRAPH);
    auto at = body->createTextCursor();
    at->goRight(1, false);
    body->insertTextContent(at, inline1, false);
    body->insertTextContent(body->getEnd(), atPara, false);
    props(inline1)->setPropertyValue(u"Width", Any(std::int32_t(2540)));

    auto para = doc.element(0);
    EXPECT_EQ(stringOf(para), u"ab");  // a frame shows nothing in strings
    auto parts = testsupport::text::portions(para);
    std::vector<OUString> types;
    for (auto& p : parts) types.push_back(portionType(p));
    ASSERT_EQ(types, (std::vector<OUString>{u"Text", u"Frame", u"Text"}));
    auto inFrame = contents(Reference<XInterface>(parts[1], REF_QUERY));
    ASSERT_EQ(inFrame.size(), 1u);
    EXPECT_TRUE(same(inFrame[0], inline1));
    EXPECT_TRUE(contents(Reference<XInterface>(parts[0], REF_QUERY)).empty());
    auto atParagraph = contents(Reference<XInterface>(para, REF_QUERY));
    ASSERT_EQ(atParagraph.size(), 1u);
    EXPECT_TRUE(same(atParagraph[0], atPara));
    EXPECT_EQ(props(inline1)->getPropertyValue(u"Width"), Any(std::int32_t(2540)));
    Reference<vx::lang::XServiceInfo> info(inline1, REF_QUERY_THROW);
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.text.TextGraphicObject"));

    // A cursor steps over the frame in one move.
    auto cursor = body->createTextCursor();
    // Two steps cover "a" and the frame. The frame adds nothing to the string, so the cursor reads
    // only "a".
    cursor->goRight(2, true);
    EXPECT_EQ(cursor->getString(), u"a");
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { props(inline1)->setPropertyValue(u"AnchorType", Any(vx::text::TextContentAnchorType_AT_PARAGRAPH)); },
        u"setPropertyValue: the anchor type of an inserted object cannot change");
    expectThrows<vx::beans::UnknownPropertyException>([&] { props(inline1)->getPropertyValue(u"Size"); },
                                                       u"getPropertyValue: unknown property Size");

    // Both go through their anchor's text.
    inline1->getAnchor()->getText()->removeTextContent(inline1);
    atPara->getAnchor()->getText()->removeTextContent(atPara);
    EXPECT_EQ(testsupport::text::portions(para).size(), 1u);
    EXPECT_TRUE(contents(Reference<XInterface>(para, REF_QUERY)).empty());
    expectThrows<vx::lang::DisposedException>([&] { inline1->getAnchor(); },
                                               u"getAnchor: the object is no longer part of the document");
}

TEST_F(TextModelTest, TheViewSelectsAGraphicObject) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab");
    auto graphic = newGraphic(doc.model(), vx::text::TextContentAnchorType_AS_CHARACTER);
    Reference<vx::view::XSelectionSupplier> selection(doc.model()->getCurrentController(), REF_QUERY_THROW);
    // select returns false, without throwing, for an object not yet in the document.
    EXPECT_FALSE(selection->select(Any(graphic)));  // not inserted yet
    doc.body()->insertTextContent(doc.body()->getEnd(), graphic, false);
    EXPECT_TRUE(selection->select(Any(graphic)));
    Reference<XInterface> selected(selection->getSelection(), REF_QUERY);
    EXPECT_TRUE(same(selected, graphic));
    // Selecting a text range makes the selection a list of ranges (XIndexAccess) rather than the
    // range object itself.
    EXPECT_TRUE(selection->select(Any(doc.body()->getStart())));
    EXPECT_TRUE(Reference<vx::container::XIndexAccess>(selection->getSelection(), REF_QUERY).is());
}

// ---- the view ------------------------------------------------------------------

TEST_F(TextModelTest, ViewCursorAndSelection) {
    TextDocumentBuilder doc;
    doc.paragraph(u"hello").table(1, 1).paragraph(u"world");
    auto controller = doc.model()->getCurrentController();
    ASSERT_TRUE(controller.is());
    Reference<vx::text::XTextViewCursorSupplier> supplier(controller, REF_QUERY_THROW);
    Reference<vx::view::XSelectionSupplier> selection(controller, REF_QUERY_THROW);
    // The view cursor starts collapsed, and the selection is then one empty range.
    auto view = supplier->getViewCursor();
    ASSERT_TRUE(view.is());
    EXPECT_TRUE(view->isCollapsed());

    auto selectedStrings = [&] {
        Reference<vx::container::XIndexAccess> ranges(selection->getSelection(), REF_QUERY_THROW);
        std::vector<OUString> out;
        for (std::int32_t i = 0; i < ranges->getCount(); ++i)
            out.push_back(Reference<XTextRange>(ranges->getByIndex(i), REF_QUERY_THROW)->getString());
        return out;
    };
    EXPECT_EQ(selectedStrings(), (std::vector<OUString>{u""}));
    // Selecting the paragraph moves the view cursor over it, so both the selection and the view
    // cursor read "world".
    EXPECT_TRUE(selection->select(Any(Reference<XTextRange>(doc.element(2), REF_QUERY))));
    EXPECT_EQ(selectedStrings(), (std::vector<OUString>{u"world"}));
    EXPECT_EQ(view->getString(), u"world");
    // The view cursor goes into other texts, such as a table cell.
    auto cell = testsupport::text::cellText(doc.element(1), 0, 0);
    // Selecting a cell's start moves the view cursor into the cell, whose text becomes the view
    // cursor's text.
    EXPECT_TRUE(selection->select(Any(cell->getStart())));
    EXPECT_TRUE(same(view->getText(), cell));
    // Ranges of another document cannot be selected here.
    TextDocumentBuilder other;
    // A range of another document gives false, while an Any holding no object throws
    // IllegalArgumentException.
    EXPECT_FALSE(selection->select(Any(other.body()->getStart())));
    expectThrows<vx::lang::IllegalArgumentException>([&] { selection->select(Any(std::int32_t(3))); },
                                                      u"select: expected an object, got long");
    // A plain text cursor stays in its text.
    auto cursor = doc.body()->createTextCursor();
    // Unlike the view cursor, a plain body cursor cannot move into a cell's text: gotoRange throws
    // RuntimeException.
    expectThrows<::zel::uno::RuntimeException>([&] { cursor->gotoRange(cell->getStart(), false); },
                                               u"gotoRange: the range is not in the cursor's text");
}

} // namespace
