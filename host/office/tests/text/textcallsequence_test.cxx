// The text model under the sequences of calls that a scripting layer makes on
// it: plain text with footnote labels cut out (testsupport::text::visibleText),
// moving over visible characters with a probe cursor, appending
// paragraphs and list items, and refusing to remove a text's last paragraph.
// The helpers below are written against the published interfaces only.

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>
#include <rtl/ustrbuf.hxx>
#include <testsupport/text/TextDocumentBuilder.hxx>
#include <testsupport/text/VisibleText.hxx>

#include <testsupport/HostTest.hxx>

#include <gtest/gtest.h>

#include <algorithm>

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

using TextModelCallSequenceTest = testsupport::HostTest;

using testsupport::text::forEachElement;
using testsupport::text::visibleText;

// Moves the cursor over count visible characters.
void goRight(const Reference<XTextCursor>& cursor, std::int32_t count, bool extend) {
    auto probe = cursor->getText()->createTextCursorByRange(cursor->getEnd());
    std::int32_t remaining = count;
    while (remaining > 0) {
        if (!cursor->goRight(static_cast<std::int16_t>(std::min<std::int32_t>(remaining, 32767)), extend)) break;
        probe->gotoRange(cursor->getEnd(), true);
        remaining = count - visibleText(probe).getLength();
    }
}

TEST_F(TextModelCallSequenceTest, PlainTextLeavesFootnoteLabelsOut) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab").footnote(u"n1").run(u"cd")
        .table({{u"x", u"y"}, {u"z", u""}})
        .paragraph(u"e").footnote(u"n2").run(u"f").footnote(u"n3");
    // A footnote in a table cell, too.
    auto cell = testsupport::text::cellText(doc.element(1), 1, 1);
    Reference<vx::lang::XMultiServiceFactory> factory(doc.model(), REF_QUERY_THROW);
    Reference<XTextContent> note(factory->createInstance(u"com.qam.vexo.text.Footnote"), REF_QUERY_THROW);
    cell->insertString(cell->getEnd(), u"w", false);
    cell->insertTextContent(cell->getEnd(), note, false);

    auto body = doc.body();
    EXPECT_EQ(body->getString(), u"ab1cd\nx\ny\nz\nw2\ne3f4");
    EXPECT_EQ(visibleText(body), u"abcd\nx\ny\nz\nw\nef");
    EXPECT_EQ(visibleText(Reference<XTextRange>(doc.element(0), REF_QUERY_THROW)), u"abcd");
    // A cursor over paragraph, table and paragraph: the cells stand at the places the
    // line ends give.
    auto cursor = body->createTextCursor();
    cursor->goRight(1, false);
    cursor->gotoEnd(true);
    EXPECT_EQ(visibleText(cursor), u"bcd\nx\ny\nz\nw\nef");
    auto tail = body->createTextCursorByRange(Reference<XTextRange>(doc.element(2), REF_QUERY_THROW)->getStart());
    tail->goRight(2, true);
    EXPECT_EQ(tail->getString(), u"e3");
    EXPECT_EQ(visibleText(tail), u"e");
}

TEST_F(TextModelCallSequenceTest, MovingOverVisibleCharactersStepsOverAnchors) {
    struct Case {
        std::int32_t offset;
        const char16_t* after;  // the paragraph's host string after inserting "X"
    };
    const Case cases[] = {{0, u"Xab1cd"}, {2, u"abX1cd"}, {3, u"ab1cXd"}, {4, u"ab1cdX"}, {9, u"ab1cdX"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        TextDocumentBuilder doc;
        doc.paragraph(u"ab").footnote(u"n").run(u"cd").paragraph(u"next");
        Reference<XTextRange> para(doc.element(0), REF_QUERY_THROW);
        auto cursor = para->getText()->createTextCursorByRange(para->getStart());
        goRight(cursor, c.offset, false);
        // Beyond the paragraph the cursor goes on into the next one: nine visible
        // characters (with the paragraph end) reach the end of the text.
        if (c.offset > 4) {
            EXPECT_FALSE(cursor->goRight(1, false));
            continue;
        }
        para->getText()->insertString(cursor, u"X", false);
        EXPECT_EQ(para->getString(), OUString(std::u16string_view(c.after)));
    }
}

TEST_F(TextModelCallSequenceTest, RangeOfVisibleCharactersTakesProperties) {
    TextDocumentBuilder doc;
    doc.paragraph(u"ab").footnote(u"n").run(u"cd");
    Reference<XTextRange> para(doc.element(0), REF_QUERY_THROW);
    auto cursor = para->getText()->createTextCursorByRange(para->getStart());
    goRight(cursor, 1, false);
    goRight(cursor, 2, true);  // visible "bc", with the anchor between them
    EXPECT_EQ(cursor->getString(), u"b1c");
    Reference<vx::beans::XPropertySet>(cursor, REF_QUERY_THROW)->setPropertyValue(u"CharWeight", Any(150.0f));
    std::vector<std::pair<OUString, bool>> runs;
    forEachElement(para, [&](const Any& p) {
        Reference<XTextRange> portion(p, REF_QUERY_THROW);
        Reference<vx::beans::XPropertyState> state(portion, REF_QUERY_THROW);
        runs.emplace_back(portion->getString(),
                          state->getPropertyState(u"CharWeight") == vx::beans::PropertyState_DIRECT_VALUE);
    });
    EXPECT_EQ(runs, (std::vector<std::pair<OUString, bool>>{{u"a", false}, {u"b", true}, {u"1", true}, {u"c", true},
                                                             {u"d", false}}));
}

// Appends a paragraph as a scripting layer does; returns it.
Reference<XTextContent> appendParagraph(const Reference<vx::frame::XModel>& model, const OUString& text,
                                        const OUString& style) {
    Reference<XText> body = Reference<vx::text::XTextDocument>(model, REF_QUERY_THROW)->getText();
    Reference<vx::text::XParagraphAppend>(body, REF_QUERY_THROW)->finishParagraph({});
    body->insertString(body->getEnd(), text, false);
    Reference<XTextContent> last;
    forEachElement(body, [&](const Any& e) {
        Reference<XTextContent> c(e, REF_QUERY);
        Reference<vx::lang::XServiceInfo> info(c, REF_QUERY);
        if (info.is() && info->supportsService(u"com.qam.vexo.text.Paragraph")) last = c;
    });
    Reference<vx::beans::XPropertySet> props(last, REF_QUERY_THROW);
    if (style.isEmpty()) return last;
    try {
        props->setPropertyValue(u"ParaStyleName", Any(style));
    } catch (const vx::lang::IllegalArgumentException&) {
        Reference<vx::lang::XMultiServiceFactory> factory(model, REF_QUERY_THROW);
        Reference<vx::container::XIndexReplace> rules(factory->createInstance(u"com.qam.vexo.text.NumberingRules"),
                                                       REF_QUERY_THROW);
        EXPECT_GT(rules->getCount(), 0);
        rules->replaceByIndex(0, Any(::zel::uno::Sequence<vx::beans::PropertyValue>{
                                     vx::beans::PropertyValue{u"NumberingType", 0, Any(std::int16_t(4)), {}}}));
        props->setPropertyValue(u"NumberingRules", Any(rules));
        props->setPropertyValue(u"NumberingIsNumber", Any(true));
    }
    return last;
}

bool isNumbered(const Reference<XTextContent>& para) {
    Reference<vx::beans::XPropertySet> props(para, REF_QUERY_THROW);
    if (!props->getPropertySetInfo()->hasPropertyByName(u"NumberingIsNumber")) return false;
    bool numbered = false;
    return (props->getPropertyValue(u"NumberingIsNumber") >>= numbered) && numbered;
}

TEST_F(TextModelCallSequenceTest, AppendedListItemsAreNumberedWithOrWithoutTheListNumberStyle) {
    for (bool withStyle : {true, false}) {
        SCOPED_TRACE(withStyle);
        TextDocumentBuilder doc;
        doc.heading(1, u"Head");
        if (!withStyle) doc.withoutStyle(u"List Number");
        auto item = appendParagraph(doc.model(), u"item", u"List Number");
        Reference<vx::beans::XPropertySet> props(item, REF_QUERY_THROW);
        Reference<vx::beans::XPropertyState> state(item, REF_QUERY_THROW);
        EXPECT_EQ(Reference<XTextRange>(item, REF_QUERY_THROW)->getString(), u"item");
        EXPECT_TRUE(isNumbered(item));
        EXPECT_EQ(state->getPropertyState(u"NumberingRules"),
                  withStyle ? vx::beans::PropertyState_DEFAULT_VALUE : vx::beans::PropertyState_DIRECT_VALUE);
        Reference<vx::container::XIndexAccess> rules(props->getPropertyValue(u"NumberingRules"), REF_QUERY_THROW);
        ::zel::uno::Sequence<vx::beans::PropertyValue> level0;
        ASSERT_TRUE(rules->getByIndex(0) >>= level0);
        auto type = std::find_if(level0.begin(), level0.end(),
                                 [](const vx::beans::PropertyValue& v) { return v.Name == u"NumberingType"; });
        ASSERT_NE(type, level0.end());
        EXPECT_EQ(type->Value, Any(std::int16_t(4)));
        // Made normal again: a body-text style and no numbering.
        props->setPropertyValue(u"ParaStyleName", Any(OUString(u"Text body")));
        props->setPropertyValue(u"NumberingRules", Any());
        EXPECT_FALSE(isNumbered(item));
        EXPECT_EQ(state->getPropertyState(u"ParaStyleName"), vx::beans::PropertyState_DIRECT_VALUE);
    }
}

// Whether the paragraph is the last element of its text, as a remover checks it.
bool isLastOfItsText(const Reference<XTextContent>& para) {
    auto anchor = para->getAnchor();
    auto text = anchor->getText();
    Reference<XTextContent> last;
    forEachElement(text, [&](const Any& e) { last.set(e, REF_QUERY); });
    Reference<vx::text::XTextRangeCompare> cmp(text, REF_QUERY_THROW);
    return last.is() && cmp->compareRegionStarts(last->getAnchor()->getStart(), anchor->getStart()) == 0;
}

TEST_F(TextModelCallSequenceTest, OnlyTheLastParagraphOfATextCountsAsLast) {
    TextDocumentBuilder doc;
    doc.paragraph(u"a").paragraph(u"").paragraph(u"b").table(1, 1);
    // The body: a, (empty), b, table, (empty).
    auto all = testsupport::text::elements(doc.body());
    ASSERT_EQ(all.size(), 5u);
    std::vector<bool> last;
    for (auto& e : all) {
        if (Reference<vx::text::XTextTable>(e, REF_QUERY).is()) continue;
        last.push_back(isLastOfItsText(e));
    }
    EXPECT_EQ(last, (std::vector<bool>{false, false, false, true}));
    // The single paragraph of a cell is the last of the cell's text.
    auto cell = testsupport::text::cellText(all[3], 0, 0);
    EXPECT_TRUE(isLastOfItsText(testsupport::text::elements(cell)[0]));
    // Removing the empty paragraph through its anchor's text leaves the rest.
    all[1]->getAnchor()->getText()->removeTextContent(all[1]);
    EXPECT_EQ(doc.body()->getString(), u"a\nb\nA1\n");
}

} // namespace
