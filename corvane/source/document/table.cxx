// Tables, their rows and their cells.  A row is not a host object of its own
// here: it is the pair (table, row index), so a row wrapper keeps naming the
// same index when rows above it come or go.

#include "elements.hxx"
#include "textattributes.hxx"

#include <rtl/ustrbuf.hxx>

#include <algorithm>
#include <limits>

namespace corvane::detail {

namespace table = ::com::qam::vexo::table;
using ::com::qam::vexo::lang::IndexOutOfBoundsException;

namespace {

// Declared ahead because TableImpl and TableRowImpl call these before their definitions below.
Reference<XTableCell> createCell(const Reference<XTableRow>& row, const Reference<text::XText>& cellText);
Reference<XTableRow> createRow(const Reference<XTable>& parent, const Reference<text::XTextTable>& hostTable,
                               std::int32_t index);

// A table keeps its host table and its parent. Rows and cells are built as new wrappers on each
// request.
class TableImpl : public ElementImpl<XTable> {
public:
    TableImpl(const Reference<XElement>& parent, const Reference<text::XTextTable>& hostTable)
        : parent_(parent), table_(hostTable) {}

    Reference<::zel::uno::XInterface> getuno() override { return table_; }

    Reference<XText> asText() override { return createContainerText(this); }
    Optional<Reference<XElement>> getNextSibling() override {
        return siblingContent(Reference<text::XTextContent>(table_), parent_, true);
    }
    Optional<Reference<XElement>> getParent() override { return optionalElement(parent_); }
    Optional<Reference<XElement>> getPreviousSibling() override {
        return siblingContent(Reference<text::XTextContent>(table_), parent_, false);
    }
    // Rows are joined with line feeds, and each row joins its cells the same way. A 2 by 2 table
    // holding a, b, c, d reads "a\nb\nc\nd", with nothing that marks where a row ends.
    OUString getText() override {
        rtl::OUStringBuffer result;
        const std::int32_t rows = getNumRows();
        for (std::int32_t i = 0; i < rows; ++i) {
            Optional<Reference<XTableRow>> row = getRow(i);
            if (!row.IsPresent) throw RuntimeException(u"getText: the table has no row " + OUString::number(i));
            if (i > 0) result.append(u'\n');
            result.append(row.Value->getText());
        }
        return result.makeStringAndClear();
    }
    ElementType getType() override { return ElementType::TABLE; }
    Reference<XElement> removeFromParent() override {
        // The wrapper is returned after removal and still holds the removed host table.
        removeContent(Reference<text::XTextContent>(table_, REF_QUERY_THROW));
        return this;
    }

    Reference<XContainerElement> clear() override { throw RuntimeException(u"Table.clear is not yet implemented"); }
    Reference<XText> editAsText() override { return asText(); }
    // An index outside the rows gives an empty reference, not an exception.
    Reference<XElement> getChild(std::int32_t index) override {
        Optional<Reference<XTableRow>> row = getRow(index);
        return row.IsPresent ? Reference<XElement>(row.Value) : Reference<XElement>();
    }
    std::int32_t getChildIndex(const Reference<XElement>& child) override { return childIndexOf(*this, child); }
    std::int32_t getNumChildren() override { return getNumRows(); }

    // Counts rows from the host on each call, so the count follows rows that are added or removed.
    std::int32_t getNumRows() override {
        if (!table_.is()) throw RuntimeException(u"getNumRows: the element is not a table");
        Reference<table::XTableRows> rows = table_->getRows();
        if (!rows.is()) throw RuntimeException(u"getNumRows: the table has no rows");
        return rows->getCount();
    }
    Optional<Reference<XTableRow>> getRow(std::int32_t index) override {
        // Out-of-range indexes give an absent result. The row wrapper stores the index, not a host
        // row.
        if (index < 0 || index >= getNumRows()) return {};
        return {true, createRow(this, table_, index)};
    }

private:
    const Reference<XElement> parent_;
    const Reference<text::XTextTable> table_;
};

// A row is the table plus an index, and its host row is looked up at each use. After the row above
// it is removed, this wrapper names the next row down.
class TableRowImpl : public ElementImpl<XTableRow> {
public:
    TableRowImpl(const Reference<XTable>& parent, const Reference<text::XTextTable>& hostTable, std::int32_t index)
        : parent_(parent), table_(hostTable), index_(index) {}

    // Returns an empty reference once the index falls outside the table. A wrapper for row 2 of
    // three rows gets nothing after any one row is removed.
    Reference<::zel::uno::XInterface> getuno() override {
        if (!table_.is()) throw RuntimeException(u"getuno: the row is not part of a table");
        Reference<table::XTableRows> rows = table_->getRows();
        if (!rows.is() || index_ < 0 || index_ >= rows->getCount()) return {};
        return Reference<::zel::uno::XInterface>(rows->getByIndex(index_), REF_QUERY);
    }

    Reference<XText> asText() override { return createContainerText(this); }
    Optional<Reference<XElement>> getParent() override { return optionalElement(parent_); }
    OUString getText() override {
        rtl::OUStringBuffer result;
        const std::int32_t cells = getNumCells();
        for (std::int32_t i = 0; i < cells; ++i) {
            Optional<Reference<XTableCell>> cell = getCell(i);
            if (!cell.IsPresent)
                throw RuntimeException(u"getText: the row has no cell at position " + OUString::number(i));
            if (i > 0) result.append(u'\n');
            result.append(cell.Value->getText());
        }
        return result.makeStringAndClear();
    }
    ElementType getType() override { return ElementType::TABLE_ROW; }
    Reference<XElement> removeFromParent() override {
        if (!table_.is()) throw RuntimeException(u"removeFromParent: the row is not part of a table");
        Reference<table::XTableRows> rows = table_->getRows();
        if (!rows.is() || index_ < 0 || index_ >= rows->getCount())
            throw RuntimeException(u"removeFromParent: the row is not attached to its table");
        // Exactly one row is removed, and the wrapper then names whichever row takes over its
        // index.
        rows->removeByIndex(index_, 1);
        return this;
    }

    Reference<XContainerElement> clear() override { throw RuntimeException(u"TableRow.clear is not yet implemented"); }
    Reference<XText> editAsText() override { return asText(); }
    Reference<XElement> getChild(std::int32_t index) override {
        Optional<Reference<XTableCell>> cell = getCell(index);
        return cell.IsPresent ? Reference<XElement>(cell.Value) : Reference<XElement>();
    }
    std::int32_t getChildIndex(const Reference<XElement>& child) override { return childIndexOf(*this, child); }
    std::int32_t getNumChildren() override { return getNumCells(); }

    Optional<Reference<XTableCell>> getCell(std::int32_t index) override {
        // Cells are addressed by column first and row second, so index picks the column within
        // this row.
        Reference<table::XCellRange> cells(table_, REF_QUERY_THROW);
        Reference<table::XCell> cell;
        try {
            cell = cells->getCellByPosition(index, index_);
        } catch (const IndexOutOfBoundsException&) {
            // An index past the row's cells yields an absent result rather than throwing.
            return {};
        }
        Reference<text::XText> cellText(cell, REF_QUERY);
        if (!cellText.is())
            throw RuntimeException(u"getCell: cell " + OUString::number(index) + u" cannot hold text");
        // The cell's parent is this row wrapper.
        return {true, createCell(this, cellText)};
    }
    // Probes columns from 0 until the host throws or returns nothing. A row of 3 cells succeeds at
    // 0, 1 and 2 and stops at 3, giving 3. Each call repeats the probing.
    std::int32_t getNumCells() override {
        if (!table_.is()) throw RuntimeException(u"getNumCells: the row is not part of a table");
        Reference<table::XCellRange> cells(table_, REF_QUERY_THROW);
        std::int32_t count = 0;
        for (;; ++count) {
            try {
                if (!cells->getCellByPosition(count, index_).is()) break;
            } catch (const IndexOutOfBoundsException&) {
                break;
            }
        }
        return count;
    }

private:
    const Reference<XTable> parent_;
    const Reference<text::XTextTable> table_;
    const std::int32_t index_;
};

class TableCellImpl : public TextContainerImpl<XTableCell> {
public:
    TableCellImpl(const Reference<XTableRow>& parent, const Reference<text::XText>& cellText)
        : TextContainerImpl(cellText, u"the table cell"), parent_(parent) {}

    Optional<Reference<XElement>> getParent() override { return optionalElement(parent_); }
    ElementType getType() override { return ElementType::TABLE_CELL; }
    Reference<XElement> removeFromParent() override {
        // Always throws; a whole row is the unit of removal.
        throw RuntimeException(u"a table cell cannot be removed on its own; remove its row instead");
    }

    // Empties the cell's text but leaves the cell in the table.
    Reference<XContainerElement> clear() override {
        if (!text_.is()) throw RuntimeException(u"clear: the table cell has no text");
        text_->setString(OUString());
        return this;
    }

    Sequence<Reference<XElement>> getChildren() override { return children(); }
    // Always 1, because column spans are not read from the host.
    std::int32_t getColSpan() override { return 1; }
    // Reads the host's RowSpan property when the cell has one. A missing property or a value that
    // is not one of the listed integer types leaves the span at 1.
    std::int32_t getRowSpan() override {
        Reference<beans::XPropertySet> props(text_, REF_QUERY);
        if (!props.is()) return 1;
        Reference<beans::XPropertySetInfo> info = props->getPropertySetInfo();
        if (!info.is() || !info->hasPropertyByName(u"RowSpan")) return 1;
        const Any value = props->getPropertyValue(u"RowSpan");
        std::int64_t span = 1;
        using namespace ::zel::uno;
        if (holdsOneOf(value, {TypeClass_BYTE, TypeClass_SHORT, TypeClass_UNSIGNED_SHORT, TypeClass_LONG,
                               TypeClass_UNSIGNED_LONG}))
            value >>= span;
        // Values below 1 become 1, and values above the 32-bit maximum are cut to it. So 0 or -1
        // give 1, and an unsigned 4000000000 gives 2147483647.
        return span < 1 ? 1 : static_cast<std::int32_t>(std::min<std::int64_t>(span, std::numeric_limits<std::int32_t>::max()));
    }

private:
    const Reference<XTableRow> parent_;
};

Reference<XTableCell> createCell(const Reference<XTableRow>& row, const Reference<text::XText>& cellText) {
    return new TableCellImpl(row, cellText);
}

Reference<XTableRow> createRow(const Reference<XTable>& parent, const Reference<text::XTextTable>& hostTable,
                               std::int32_t index) {
    return new TableRowImpl(parent, hostTable, index);
}

} // namespace

// Rows and cells are reached only through the table returned here.
Reference<XTable> createTable(const Reference<XElement>& parent, const Reference<text::XTextTable>& hostTable) {
    return new TableImpl(parent, hostTable);
}

} // namespace corvane::detail
