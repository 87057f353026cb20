// The offset model of the text document (textOf and the cursor moves that
// follow it) and the text of one paragraph, TextImpl.

#include "elements.hxx"
#include "textattributes.hxx"

#include <rtl/ustrbuf.hxx>

#include <algorithm>
#include <utility>

namespace corvane::detail {

namespace container = ::com::qam::vexo::container;
namespace table = ::com::qam::vexo::table;
using ::com::qam::vexo::lang::IndexOutOfBoundsException;
using ::com::qam::vexo::lang::XServiceInfo;

namespace {

using Placements = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Reads the portion's TextPortionType property; a portion whose property holds no string leaves
// `type` empty and so counts as ordinary text, never as a footnote.
bool isFootnotePortion(const Reference<beans::XPropertySet>& portion) {
    OUString type;
    portion->getPropertyValue(u"TextPortionType") >>= type;
    return type == u"Footnote";
}

// Calls `cell` for every cell of the table, row by row, each row from column 0
// until the host reports the column out of range.
template <class F>
void forEachCell(const Reference<text::XTextTable>& hostTable, F&& cell) {
    Reference<table::XTableRows> rows = hostTable->getRows();
    // A table whose row collection is not available is treated as having no rows, so it yields no
    // cells.
    const std::int32_t rowCount = rows.is() ? rows->getCount() : 0;
    if (rowCount == 0) return;
    // Cells are looked up by position, so the table must offer a cell range; the query throws if
    // it does not.
    Reference<table::XCellRange> cells(hostTable, REF_QUERY_THROW);
    for (std::int32_t row = 0; row < rowCount; ++row) {
        // No column count is read up front: each row is probed column by column until the host
        // throws IndexOutOfBoundsException or returns no cell, so each row ends at its own last
        // cell.
        for (std::int32_t column = 0;; ++column) {
            Reference<table::XCell> hostCell;
            try {
                hostCell = cells->getCellByPosition(column, row);
            } catch (const IndexOutOfBoundsException&) {
                break;
            }
            if (!hostCell.is()) break;
            // Each cell is handed on as a text range; a cell that is not one makes the query
            // throw.
            cell(Reference<text::XTextRange>(hostCell, REF_QUERY_THROW));
        }
    }
}

// Returns how many characters the line end at `position` takes: 0 at the very end of the string, 2
// for "\r\n", 1 for "\n". Any other character, or an offset outside the string, means the elements
// and the host string disagree, so it throws. Example: in "ab\r\ncd", position 2 gives 2 and
// position 6 gives 0.
std::int32_t lineEndAt(const OUString& string, std::int32_t position) {
    if (position == string.getLength()) return 0;
    if (position >= 0 && position < string.getLength()) {
        if (string.match(u"\r\n", position)) return 2;
        if (string[position] == u'\n') return 1;
    }
    throw RuntimeException(u"textOf: expected a line end at offset " + OUString::number(position));
}

std::int32_t lengthFromStartTo(const Reference<text::XText>& hostText, const Reference<text::XTextRange>& range,
                            const Reference<text::XTextRange>& to) {
    // Spans a cursor from the start of `range` to `to` and counts its characters, which gives `to`
    // as an offset into the host string of `range`; a collapsed cursor (`to` at the start) gives
    // 0.
    Reference<text::XTextCursor> cursor = hostText->createTextCursorByRange(range->getStart());
    cursor->gotoRange(to, true);
    return cursor->isCollapsed() ? 0 : cursor->getString().getLength();
}

// Where footnote anchors stand in `string`, the host string of `range`: (position, length) pairs.
Placements footnoteNumbers(const Reference<text::XTextRange>& range, const OUString& string) {
    Placements placements;
    Reference<text::XText> hostText = range->getText();
    if (!hostText.is()) return placements;
    Reference<container::XEnumerationAccess> access;
    // A whole text is enumerated directly; any other range is enumerated through a cursor spanning
    // it, so only that range's elements are visited.
    if (Reference<text::XText> self(range, REF_QUERY); self.is())
        access.set(self, REF_QUERY_THROW);
    else
        access.set(hostText->createTextCursorByRange(range), REF_QUERY_THROW);
    Reference<container::XEnumeration> elements = access->createEnumeration();
    if (!elements.is()) return placements;

    // `sum` is the offset in `string` where a table's text starts; `previous` is the last
    // non-table element, used to find that offset again after paragraphs.
    std::int32_t sum = 0;
    Reference<text::XTextRange> previous;
    while (elements->hasMoreElements()) {
        const Any element = elements->nextElement();
        if (Reference<text::XTextTable> hostTable(element, REF_QUERY); hostTable.is()) {
            std::vector<Reference<text::XTextRange>> cells;
            forEachCell(hostTable, [&](const Reference<text::XTextRange>& cell) { cells.push_back(cell); });
            // A table without cells (all rows removed) has no text and no line end.
            if (cells.empty()) continue;
            // After paragraphs the offset is measured afresh from the end of the previous element
            // and its line end is skipped. Example: for "ab\n" followed by a table, the previous
            // paragraph ends at 2, lineEndAt(string, 2) gives 1, so the first cell is expected at
            // 3. For a table that comes first or right after another table, `sum` already holds
            // the offset.
            if (previous.is()) {
                sum = lengthFromStartTo(hostText, range, previous->getEnd());
                sum += lineEndAt(string, sum);
            }
            bool first = true;
            for (const Reference<text::XTextRange>& cell : cells) {
                // Cells are separated by one line end each in the host string; the first cell
                // starts right at `sum`.
                if (!first) sum += lineEndAt(string, sum);
                first = false;
                const OUString cellString = cell->getString();
                // Checking each cell against the host string makes a mismatch throw instead of
                // yielding placements at wrong offsets.
                if (!string.match(cellString, sum))
                    throw RuntimeException(u"textOf: expected the text of a table cell at offset " +
                                           OUString::number(sum));
                // The recursive call gives placements relative to the cell's own string, so they
                // are shifted by the cell's start; nested tables are handled the same way.
                for (auto [position, length] : footnoteNumbers(cell, cellString))
                    placements.emplace_back(position + sum, length);
                sum += cellString.getLength();
            }
            // Skips the line end after the table; at the end of the string this adds 0.
            sum += lineEndAt(string, sum);
            // Clearing `previous` lets a table that directly follows this one continue from `sum`
            // instead of measuring from an older paragraph.
            previous.clear();
            continue;
        }
        Reference<container::XEnumerationAccess> paragraph(element, REF_QUERY);
        if (Reference<container::XEnumeration> portions = paragraph.is() ? paragraph->createEnumeration() : nullptr;
            portions.is()) {
            while (portions->hasMoreElements()) {
                const Any portion = portions->nextElement();
                Reference<beans::XPropertySet> portionProps(portion, REF_QUERY);
                Reference<text::XTextRange> portionRange(portion, REF_QUERY);
                // Portions that lack properties or a range, and every portion that is not a
                // footnote, are skipped.
                if (!portionProps.is() || !portionRange.is() || !isFootnotePortion(portionProps)) continue;
                // The anchor's offset is measured from the start of `range`, so it indexes
                // `string`; its length is the length of the anchor's own string.
                placements.emplace_back(lengthFromStartTo(hostText, range, portionRange->getStart()),
                                        portionRange->getString().getLength());
            }
        }
        previous.set(element, REF_QUERY);
    }
    return placements;
}

} // namespace

OUString textOf(const Reference<text::XTextRange>& range) {
    // A whole text is built from its elements joined by "\n", with each table cell as one item: a
    // 2×2 table followed by a paragraph gives "c1\nc2\nc3\nc4\np". Each item is itself passed
    // through textOf.
    if (Reference<text::XText> hostText(range, REF_QUERY); hostText.is()) {
        Reference<container::XEnumerationAccess> access(hostText, REF_QUERY_THROW);
        Reference<container::XEnumeration> elements = access->createEnumeration();
        rtl::OUStringBuffer result;
        bool first = true;
        auto item = [&](const OUString& s) {
            if (!first) result.append(u'\n');
            first = false;
            result.append(s);
        };
        // When the host gives no enumeration, the loop is skipped and the result is the empty
        // string.
        while (elements.is() && elements->hasMoreElements()) {
            const Any element = elements->nextElement();
            if (Reference<text::XTextTable> hostTable(element, REF_QUERY); hostTable.is()) {
                forEachCell(hostTable, [&](const Reference<text::XTextRange>& cell) { item(textOf(cell)); });
                continue;
            }
            // Every element other than a table must be a text range, or the query throws.
            item(textOf(Reference<text::XTextRange>(element, REF_QUERY_THROW)));
        }
        return result.makeStringAndClear();
    }
    // A single portion needs no search: a footnote portion contributes nothing and any other
    // portion contributes its whole string.
    if (Reference<XServiceInfo> info(range, REF_QUERY); info.is() && info->supportsService(u"com.qam.vexo.text.TextPortion")) {
        if (isFootnotePortion(Reference<beans::XPropertySet>(range, REF_QUERY_THROW))) return OUString();
        return range->getString();
    }
    // Any other range gives its host string with the footnote anchor strings cut out.
    const OUString string = range->getString();
    Placements placements = footnoteNumbers(range, string);
    rtl::OUStringBuffer result(string);
    // Cuts from the back of the list, so with placements in document order an earlier cut never
    // shifts a later position. Example: "ab1cd2e" with (2,1) and (5,1) becomes "ab1cde", then
    // "abcde".
    for (auto it = placements.rbegin(); it != placements.rend(); ++it) {
        auto [position, length] = *it;
        // A placement outside the string would mean the host reported a label
        // that its own string does not hold; cutting it would cut visible text.
        if (position < 0 || length < 0 || position > result.getLength() - length) continue;
        result.remove(position, length);
    }
    return result.makeStringAndClear();
}

// Moves `cursor` right by `count` characters as textOf counts them, which can differ from the
// host's count when footnote anchors are passed. Each step asks the host for the remaining count,
// clamped to 32767 because the host's step count is 16-bit. It then measures textOf from the
// starting point to the cursor's end and repeats until that reaches `count`. It stops early when
// the host cannot move further. Example: count 3 over "a", a one-character anchor and "b" measures
// 2, so one more step follows.
void goRight(const Reference<text::XTextCursor>& cursor, std::int32_t count, bool extend) {
    if (count <= 0) return;
    Reference<text::XTextCursor> probe = cursor->getText()->createTextCursorByRange(cursor->getEnd());
    std::int32_t remaining = count;
    while (remaining > 0) {
        if (!cursor->goRight(static_cast<std::int16_t>(std::min<std::int32_t>(remaining, 32767)), extend)) return;
        probe->gotoRange(cursor->getEnd(), true);
        remaining = count - textOf(probe).getLength();
    }
}

namespace {

// The text of one paragraph.  The runs (the paragraph's portions) are read once,
// when the wrapper is made; edits, range operations and textOf read the host anew.
class TextImpl : public ElementImpl<XText> {
public:
    TextImpl(const Reference<XElement>& parent, const Reference<text::XTextContent>& paragraph, ElementType type)
        : parent_(parent), paragraph_(paragraph), type_(type) {
        Reference<container::XEnumerationAccess> access(paragraph_, REF_QUERY);
        Reference<container::XEnumeration> portions = access.is() ? access->createEnumeration() : nullptr;
        while (portions.is() && portions->hasMoreElements())
            if (Reference<text::XTextRange> run(portions->nextElement(), REF_QUERY); run.is()) runs_.push_back(run);
    }

    Reference<::zel::uno::XInterface> getuno() override { return paragraph_; }

    Reference<XParagraph> asListItem() override { return backToParagraph(ElementType::LIST_ITEM); }
    Reference<XParagraph> asParagraph() override { return backToParagraph(ElementType::PARAGRAPH); }
    Reference<XText> asText() override { return this; }
    Optional<Reference<XElement>> getParent() override { return optionalElement(parent_); }
    // Reads the paragraph's current text each time, with footnote anchor strings left out.
    OUString getText() override { return textOf(range()); }
    ElementType getType() override { return type_; }
    // Removes the host paragraph and still returns this wrapper, which keeps its reference to the
    // removed paragraph.
    Reference<XElement> removeFromParent() override {
        removeParagraph(paragraph_);
        return this;
    }

    Reference<XText> appendText(const OUString& s) override {
        Reference<text::XTextRange> paragraph = range();
        Reference<text::XText> hostText = paragraph->getText();
        // The cursor is collapsed at the paragraph's end and `false` means no absorbing, so the
        // text is added and nothing is replaced.
        hostText->insertString(hostText->createTextCursorByRange(paragraph->getEnd()), s, false);
        return this;
    }
    Reference<XText> deleteText(std::int32_t startOffset, std::int32_t endOffsetInclusive) override {
        // Both offsets count in textOf characters and the end is included: deleteText(1, 3) on
        // "abcde" leaves "ae".
        subRange(u"deleteText", startOffset, endOffsetInclusive)->setString(OUString());
        return this;
    }
    Reference<XText> editAsText() override { return this; }
    Optional<OUString> getFontFamily(std::int32_t offset) override {
        return readAttribute(offset, Attribute::FONT_FAMILY, readString);
    }
    Optional<OUString> getLinkUrl(std::int32_t offset) override {
        return readAttribute(offset, Attribute::LINK_URL, readString);
    }
    Optional<TextAlignment> getTextAlignment(std::int32_t offset) override {
        return readAttribute(offset, Attribute::ALIGNMENT, readAlignment);
    }
    // Lists the start offset of each run with visible text, taken from the runs read at
    // construction. Empty runs are skipped so no start repeats, and a paragraph without visible
    // text still reports [0]. Example: runs "ab", "" and "cde" give [0, 2].
    Sequence<std::int32_t> getTextAttributeIndices() override {
        std::vector<std::int32_t> starts;
        std::int32_t sum = 0;
        for (const auto& run : runs_) {
            const std::int32_t length = textOf(run).getLength();
            if (length > 0) starts.push_back(sum);
            sum += length;
        }
        if (starts.empty()) starts.push_back(0);
        return Sequence<std::int32_t>(std::move(starts));
    }
    Reference<XText> insertText(std::int32_t offset, const OUString& s) override {
        // A negative offset is refused here; a positive one is walked in textOf characters by
        // goRight.
        if (offset < 0)
            throw RuntimeException(u"insertText: expected a non-negative offset, got " + OUString::number(offset));
        Reference<text::XTextRange> paragraph = range();
        Reference<text::XText> hostText = paragraph->getText();
        Reference<text::XTextCursor> cursor = hostText->createTextCursorByRange(paragraph->getStart());
        goRight(cursor, offset, false);
        hostText->insertString(cursor, s, false);
        return this;
    }
    Optional<bool> isBold(std::int32_t offset) override { return readAttribute(offset, Attribute::BOLD, readBold); }
    Optional<bool> isItalic(std::int32_t offset) override { return readAttribute(offset, Attribute::ITALIC, readItalic); }
    Optional<bool> isStrikethrough(std::int32_t offset) override {
        return readAttribute(offset, Attribute::STRIKETHROUGH, readFlag);
    }
    Optional<bool> isUnderline(std::int32_t offset) override {
        return readAttribute(offset, Attribute::UNDERLINE, readFlag);
    }

    Reference<XText> setBold(bool on) override { return setWhole(Attribute::BOLD, boldValue(on)); }
    Reference<XText> setBoldRange(std::int32_t start, std::int32_t end, bool on) override {
        return setRange(Attribute::BOLD, start, end, boldValue(on));
    }
    Reference<XText> setFontFamily(const OUString& name) override { return setWhole(Attribute::FONT_FAMILY, Any(name)); }
    Reference<XText> setFontFamilyRange(std::int32_t start, std::int32_t end, const OUString& name) override {
        return setRange(Attribute::FONT_FAMILY, start, end, Any(name));
    }
    Reference<XText> setItalic(bool on) override { return setWhole(Attribute::ITALIC, italicValue(on)); }
    Reference<XText> setItalicRange(std::int32_t start, std::int32_t end, bool on) override {
        return setRange(Attribute::ITALIC, start, end, italicValue(on));
    }
    Reference<XText> setLinkUrl(const OUString& url) override { return setWhole(Attribute::LINK_URL, Any(url)); }
    Reference<XText> setLinkUrlRange(std::int32_t start, std::int32_t end, const OUString& url) override {
        return setRange(Attribute::LINK_URL, start, end, Any(url));
    }
    Reference<XText> setStrikethrough(bool on) override { return setWhole(Attribute::STRIKETHROUGH, flagValue(on)); }
    Reference<XText> setStrikethroughRange(std::int32_t start, std::int32_t end, bool on) override {
        return setRange(Attribute::STRIKETHROUGH, start, end, flagValue(on));
    }
    Reference<XText> setText(const OUString& s) override {
        range()->setString(s);
        return this;
    }
    Reference<XText> setTextAlignment(TextAlignment alignment) override {
        // Whole-paragraph alignment is written to the paragraph's own properties, the same way
        // setWhole writes the other attributes.
        writeAlignment(Reference<beans::XPropertySet>(paragraph_, REF_QUERY_THROW), alignment);
        return this;
    }
    Reference<XText> setTextAlignmentRange(std::int32_t start, std::int32_t end, TextAlignment alignment) override {
        // Failures of the range setter are reported under the whole-text setter's name.
        Reference<text::XTextCursor> cursor = subRange(setterName(Attribute::ALIGNMENT), start, end);
        writeAlignment(Reference<beans::XPropertySet>(cursor, REF_QUERY_THROW), alignment);
        return this;
    }
    Reference<XText> setUnderline(bool on) override { return setWhole(Attribute::UNDERLINE, flagValue(on)); }
    Reference<XText> setUnderlineRange(std::int32_t start, std::int32_t end, bool on) override {
        return setRange(Attribute::UNDERLINE, start, end, flagValue(on));
    }

private:
    // The paragraph must be a text range; the query throws if it is not.
    Reference<text::XTextRange> range() const { return Reference<text::XTextRange>(paragraph_, REF_QUERY_THROW); }

    // Converts only to the type the wrapper was made with; any other target fails through
    // throwCastFailure.
    Reference<XParagraph> backToParagraph(ElementType target) {
        if (type_ != target) throwCastFailure(type_, target);
        return createParagraph(parent_, paragraph_);
    }

    // A cursor over the characters startOffset to endOffsetInclusive of the paragraph.
    Reference<text::XTextCursor> subRange(std::u16string_view method, std::int32_t start, std::int32_t end) {
        // Both offsets are inclusive, so start == end selects one character. Example: start 2 and
        // end 4 move 2 characters, then extend over 3.
        if (start < 0 || end < start)
            throw RuntimeException(OUString(method) + u": expected 0 <= startOffset <= endOffsetInclusive, got startOffset=" +
                                   OUString::number(start) + u", endOffsetInclusive=" + OUString::number(end));
        Reference<text::XTextRange> paragraph = range();
        Reference<text::XTextCursor> cursor = paragraph->getText()->createTextCursorByRange(paragraph->getStart());
        goRight(cursor, start, false);
        goRight(cursor, end - start + 1, true);
        return cursor;
    }

    Reference<XText> setWhole(Attribute attribute, const Any& value) {
        // Writes the attribute on the paragraph's own property set.
        Reference<beans::XPropertySet>(paragraph_, REF_QUERY_THROW)->setPropertyValue(propertyName(attribute), value);
        return this;
    }
    Reference<XText> setRange(Attribute attribute, std::int32_t start, std::int32_t end, const Any& value) {
        Reference<text::XTextCursor> cursor = subRange(setterName(attribute), start, end);
        Reference<beans::XPropertySet>(cursor, REF_QUERY_THROW)->setPropertyValue(propertyName(attribute), value);
        return this;
    }

    // The run that holds the character at `offset`: the last one for an offset at
    // or past the end, the first one for a negative offset.
    const Reference<text::XTextRange>& runAt(std::int32_t offset) const {
        // A paragraph read with no runs has no character to look up, so every read throws.
        if (runs_.empty()) throw RuntimeException(u"the text has no content at this offset");
        std::int32_t end = 0;
        for (const auto& run : runs_) {
            end += textOf(run).getLength();
            // Example: with runs "ab" and "cd", offset 1 gives the first run (end 2 > 1), offset 2
            // gives the second and offset 9 gives the last.
            if (end > offset) return run;
        }
        return runs_.back();
    }

    // The attribute's value at `offset` when it is set directly on the run or on
    // the paragraph; absent when it only comes from a style or a default.
    template <class R>
    auto readAttribute(std::int32_t offset, Attribute attribute, R read) -> Optional<decltype(read(Any()))> {
        const OUString name = propertyName(attribute);
        Reference<beans::XPropertySet> run(runAt(offset), REF_QUERY_THROW);
        Reference<beans::XPropertySetInfo> info = run->getPropertySetInfo();
        // A run that does not have the property at all is an error, not an absent value; the
        // message names the getter.
        if (!info.is() || !info->hasPropertyByName(name))
            throw RuntimeException(getterName(attribute) + u": the text has no " + description(attribute));
        if (Reference<beans::XPropertyState> state(run, REF_QUERY);
            state.is() && state->getPropertyState(name) == beans::PropertyState_DIRECT_VALUE)
            return {true, read(run->getPropertyValue(name))};
        Reference<beans::XPropertySet> paragraphProps(paragraph_, REF_QUERY);
        Reference<beans::XPropertyState> paragraphState(paragraph_, REF_QUERY);
        // A paragraph without a property set or property states has no direct value to offer, so
        // the result is absent.
        if (!paragraphProps.is() || !paragraphState.is()) return {};
        Reference<beans::XPropertySetInfo> paragraphInfo = paragraphProps->getPropertySetInfo();
        if (!paragraphInfo.is() || !paragraphInfo->hasPropertyByName(name) ||
            paragraphState->getPropertyState(name) != beans::PropertyState_DIRECT_VALUE)
            return {};
        // When only the paragraph sets the property directly, the value is still read through the
        // run's property set.
        return {true, read(run->getPropertyValue(name))};
    }

    const Reference<XElement> parent_;
    const Reference<text::XTextContent> paragraph_;
    const ElementType type_;
    // Filled once in the constructor; runAt and getTextAttributeIndices read only this list.
    std::vector<Reference<text::XTextRange>> runs_;
};

} // namespace

Reference<XText> createText(const Reference<XElement>& parent, const Reference<text::XTextContent>& paragraph,
                            ElementType type) {
    // Each call makes a new wrapper, which reads the paragraph's runs at once.
    return new TextImpl(parent, paragraph, type);
}

} // namespace corvane::detail
