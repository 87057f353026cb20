/*
 * Computes the text a reader would see in a range, with footnote labels taken out, so tests can
 * compare document content. visibleText recurses. A text object joins its paragraphs and table
 * cells with "\n", and a footnote portion counts as empty. Any other range takes its string and
 * cuts out the label spans that footnoteLabelSpans finds. That search walks paragraphs and tables
 * alongside the range's string, moving an offset past cell texts and line ends. Where the walk and
 * the string disagree, it reports gtest failures.
 */
#include <testsupport/text/VisibleText.hxx>

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <rtl/ustrbuf.hxx>

#include <gtest/gtest.h>

namespace testsupport::text {

namespace vx = ::com::qam::vexo;
using vx::text::XText;
using vx::text::XTextRange;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

namespace {

OUString portionType(const Reference<XInterface>& portion) {
    return Reference<vx::beans::XPropertySet>(portion, REF_QUERY_THROW)
        ->getPropertyValue(u"TextPortionType")
        .get<OUString>();
}

// The cells of a table, row by row, each row until the host has no more columns.
std::vector<Reference<XTextRange>> cellsOf(const Reference<vx::text::XTextTable>& table) {
    std::vector<Reference<XTextRange>> cells;
    Reference<vx::table::XCellRange> range(table, REF_QUERY_THROW);
    // The column count is never read. Each row is probed until getCellByPosition throws
    // IndexOutOfBoundsException, so rows of different widths are each read to their end.
    std::int32_t rows = table->getRows()->getCount();
    for (std::int32_t r = 0; r < rows; ++r)
        for (std::int32_t c = 0;; ++c) {
            try {
                cells.emplace_back(range->getCellByPosition(c, r), REF_QUERY_THROW);
            } catch (const vx::lang::IndexOutOfBoundsException&) {
                break;
            }
        }
    return cells;
}

std::int32_t lineEndAt(const OUString& s, std::int32_t pos) {
    // Returns the length of the line end at pos: 2 for "\r\n", 1 for "\n", and 0 at the end of the
    // string. Anything else adds a test failure and counts as 0.
    if (pos == s.getLength()) return 0;
    if (s.match(u"\r\n", pos)) return 2;
    if (s[pos] == u'\n') return 1;
    ADD_FAILURE() << "expected a line end at offset " << pos << " of " << s;
    return 0;
}

} // namespace

// Where footnote labels stand in the range's host string: (position, length).
std::vector<std::pair<std::int32_t, std::int32_t>> footnoteLabelSpans(const Reference<XTextRange>& range, const OUString& s) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    Reference<XText> text = range->getText();
    Reference<XText> asText(range, REF_QUERY);
    // A text object is enumerated directly. Any other range is enumerated through a text cursor
    // spanning it.
    Reference<XInterface> enumerated = asText.is() ? Reference<XInterface>(asText, REF_QUERY)
                                                   : Reference<XInterface>(text->createTextCursorByRange(range), REF_QUERY);
    // sum is the offset in s where the current table's text starts. It is updated only when a
    // table is met.
    std::int32_t sum = 0;
    Reference<XTextRange> previous;
    forEachElement(enumerated, [&](const Any& element) {
        Reference<vx::text::XTextTable> table(element, REF_QUERY);
        if (!table.is()) {
            Reference<XTextRange> para(element, REF_QUERY_THROW);
            forEachElement(para, [&](const Any& p) {
                Reference<XTextRange> portion(p, REF_QUERY_THROW);
                if (portionType(portion) != u"Footnote") return;
                // The label's position is the length of the text from the range's start up to the
                // portion, or 0 when the cursor is collapsed. Its length is the length of the
                // portion's string.
                auto cursor = text->createTextCursorByRange(range->getStart());
                cursor->gotoRange(portion->getStart(), true);
                out.emplace_back(cursor->isCollapsed() ? 0 : cursor->getString().getLength(),
                                 portion->getString().getLength());
            });
            // Remembers the paragraph so that a following table can measure its offset up to this
            // paragraph's end.
            previous = para;
            return;
        }
        // For a paragraph "Hi" followed by a table, s reads "Hi\n…". The cursor text gives sum 2,
        // and the line end brings it to 3.
        if (previous.is()) {
            auto cursor = text->createTextCursorByRange(range->getStart());
            cursor->gotoRange(previous->getEnd(), true);
            sum = cursor->getString().getLength();
            sum += lineEndAt(s, sum);
        }
        bool first = true;
        for (auto& cell : cellsOf(table)) {
            // Cells are separated by one line end each, as visibleText joins them with "\n".
            if (!first) sum += lineEndAt(s, sum);
            first = false;
            OUString cellString = cell->getString();
            EXPECT_TRUE(s.match(cellString, sum)) << "cell text " << cellString << " at " << sum << " of " << s;
            // Labels inside a cell come from recursion on the cell, shifted by the cell's offset
            // in s.
            for (auto [pos, len] : footnoteLabelSpans(cell, cellString)) out.emplace_back(pos + sum, len);
            sum += cellString.getLength();
        }
        sum += lineEndAt(s, sum);
        // Clearing previous means a table right after another table keeps the running sum instead
        // of measuring again.
        previous.clear();
    });
    return out;
}

OUString visibleText(const Reference<XTextRange>& range) {
    if (Reference<XText> text(range, REF_QUERY); text.is()) {
        std::vector<OUString> items;
        forEachElement(text, [&](const Any& element) {
            if (Reference<vx::text::XTextTable> table(element, REF_QUERY); table.is()) {
                for (auto& cell : cellsOf(table)) items.push_back(visibleText(cell));
                return;
            }
            items.push_back(visibleText(Reference<XTextRange>(element, REF_QUERY_THROW)));
        });
        OUStringBuffer buf;
        // Items are joined with "\n", with none before the first.
        for (std::size_t i = 0; i < items.size(); ++i) buf.append(i ? u"\n" : u"").append(items[i]);
        return buf.makeStringAndClear();
    }
    Reference<vx::lang::XServiceInfo> info(range, REF_QUERY);
    // A footnote portion contributes nothing, and any other portion contributes its string as it
    // stands.
    if (info.is() && info->supportsService(u"com.qam.vexo.text.TextPortion"))
        return portionType(range) == u"Footnote" ? OUString() : range->getString();
    OUString s = range->getString();
    auto labels = footnoteLabelSpans(range, s);
    // Spans are removed from last to first so earlier positions stay valid. For "ab1cd2" with
    // labels (2,1) and (5,1), the result is "ab1cd", then "abcd".
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) s = s.replaceAt(it->first, it->second, u"");
    return s;
}

} // namespace testsupport::text
