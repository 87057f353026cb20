// The range wrapper: where a block is, its values, moving to a neighbouring
// block, and formatting.  One host call per cell; nothing is cached.

#include "spreadsheet.hxx"

#include "units.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/numberformats.hxx>
#include <cppu/implbase.hxx>

#include <limits>

namespace corvane::detail {

namespace vx = ::com::qam::vexo;
using vx::frame::XModel;
using vx::table::CellRangeAddress;
using vx::table::XCellRange;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::TypeClass;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;

namespace {

// The message setCellValue throws when a value's type is not one that isCellValue accepts.
constexpr char16_t NOT_A_VALUE[] = u"expected a number, string or boolean";

// The kinds of values a cell takes: void, boolean, the numbers up to 32 bits,
// float and double, and strings.  64-bit integers are refused: a double cannot
// hold all of them.
bool isCellValue(const Any& value) {
    // setValues runs this on every element before it writes any cell, so one bad element leaves
    // the whole range unchanged.
    switch (value.getValueTypeClass()) {
    case ::zel::uno::TypeClass_VOID:
    case ::zel::uno::TypeClass_BOOLEAN:
    case ::zel::uno::TypeClass_BYTE:
    case ::zel::uno::TypeClass_SHORT:
    case ::zel::uno::TypeClass_UNSIGNED_SHORT:
    case ::zel::uno::TypeClass_LONG:
    case ::zel::uno::TypeClass_UNSIGNED_LONG:
    case ::zel::uno::TypeClass_FLOAT:
    case ::zel::uno::TypeClass_DOUBLE:
    case ::zel::uno::TypeClass_STRING: return true;
    default: return false;
    }
}

// The cell's displayed text, read through its text interface. It is used for text cells and for
// formulas whose result is text or an error.
OUString cellText(const Reference<vx::table::XCell>& cell) {
    return Reference<vx::text::XText>(cell, REF_QUERY_THROW)->getString();
}

} // namespace

// Text cells give their string and empty cells a void Any. Formulas with a text or error result
// give their text. Everything else, numeric formulas included, gives the cell's number as a
// double.
Any cellValue(const Reference<vx::table::XCell>& cell) {
    switch (cell->getType()) {
    case vx::table::CellContentType::TEXT: return Any(cellText(cell));
    case vx::table::CellContentType::EMPTY: return Any();
    case vx::table::CellContentType::FORMULA: {
        Reference<vx::beans::XPropertySet> props(cell, REF_QUERY_THROW);
        // The result type is read as an Any and extracted only when it holds an integer type. Any
        // other type, or another result kind, falls through to the number.
        Any result = props->getPropertyValue(u"FormulaResultType2");
        std::int32_t kind = 0;
        const TypeClass tc = result.getValueTypeClass();
        const bool integer = tc == ::zel::uno::TypeClass_BYTE || tc == ::zel::uno::TypeClass_SHORT ||
                             tc == ::zel::uno::TypeClass_UNSIGNED_SHORT || tc == ::zel::uno::TypeClass_LONG ||
                             tc == ::zel::uno::TypeClass_UNSIGNED_LONG;
        if (integer && (result >>= kind) &&
            (kind == vx::sheet::FormulaResult::STRING || kind == vx::sheet::FormulaResult::ERROR))
            return Any(cellText(cell));
        break;
    }
    default: break;
    }
    return Any(cell->getValue());
}

// Booleans are stored as the numbers 1 and 0. Strings go through setFormula rather than being
// stored as plain text, and void clears the cell by setting an empty formula.
void setCellValue(const Reference<vx::table::XCell>& cell, const Any& value) {
    switch (value.getValueTypeClass()) {
    case ::zel::uno::TypeClass_BOOLEAN: cell->setValue(value.get<bool>() ? 1.0 : 0.0); return;
    case ::zel::uno::TypeClass_STRING: cell->setFormula(value.get<OUString>()); return;
    case ::zel::uno::TypeClass_VOID: cell->setFormula(OUString()); return;
    default:
        // The remaining accepted types are numbers and are widened to double. Anything else,
        // 64-bit integers included, throws NOT_A_VALUE.
        if (!isCellValue(value)) throw RuntimeException(NOT_A_VALUE);
        cell->setValue(value.get<double>());
    }
}

namespace {

OUString num(std::int64_t n) { return OUString::number(static_cast<long long>(n)); }

// Wraps one host cell range together with the document model, which offset, setNumberFormat and
// createPivotTable need. Position and size are read from the host on each call.
class RangeImpl : public cppu::WeakImplHelper<XRange> {
public:
    RangeImpl(const Reference<XModel>& model, const Reference<XCellRange>& range) : model_(model), range_(range) {}

    Reference<::zel::uno::XInterface> getuno() override { return range_; }

    // Host addresses are 0-based and these results are 1-based. A range B3:D5 has StartRow 2 and
    // StartColumn 1, so getRow is 3, getColumn 2, getNumRows 3 and getNumColumns 3.
    std::int32_t getRow() override { return address().StartRow + 1; }
    std::int32_t getColumn() override { return address().StartColumn + 1; }
    std::int32_t getNumRows() override {
        const CellRangeAddress a = address();
        return a.EndRow - a.StartRow + 1;
    }
    std::int32_t getNumColumns() override {
        const CellRangeAddress a = address();
        return a.EndColumn - a.StartColumn + 1;
    }

    // Only the top-left cell is read, whatever the size of the range.
    Any getValue() override { return wrapped(u"getValue", [&] { return cellValue(range_->getCellByPosition(0, 0)); }); }

    // Writes the same value to every cell, row by row. A failure part way through leaves the cells
    // before it written.
    Reference<XRange> setValue(const Any& value) override {
        wrapped(u"setValue", [&] {
            const CellRangeAddress a = address();
            const std::int32_t rows = a.EndRow - a.StartRow + 1, columns = a.EndColumn - a.StartColumn + 1;
            for (std::int32_t r = 0; r < rows; ++r)
                for (std::int32_t c = 0; c < columns; ++c) setCellValue(range_->getCellByPosition(c, r), value);
        });
        return this;
    }

    Sequence<Sequence<Any>> getValues() override {
        return wrapped(u"getValues", [&] {
            const CellRangeAddress a = address();
            // Counts are taken in 64 bits so the product cannot overflow. A range of 1048576 rows
            // by 16384 columns has 17179869184 cells, which is more than the limit, so it is
            // refused before any cell is read.
            const std::int64_t rows = std::int64_t(a.EndRow) - a.StartRow + 1;
            const std::int64_t columns = std::int64_t(a.EndColumn) - a.StartColumn + 1;
            constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
            if (rows * columns > limit)
                throw RuntimeException(u"the range has " + num(rows * columns) + u" cells, more than the " + num(limit) +
                                       u" a sequence can hold");
            Sequence<Sequence<Any>> out(static_cast<std::int32_t>(rows));
            Sequence<Any>* outRows = out.getArray();
            for (std::int32_t r = 0; r < rows; ++r) {
                Sequence<Any> row(static_cast<std::int32_t>(columns));
                Any* cells = row.getArray();
                // getCellByPosition takes the column first, then the row.
                for (std::int32_t c = 0; c < columns; ++c) cells[c] = cellValue(range_->getCellByPosition(c, r));
                outRows[r] = std::move(row);
            }
            return out;
        });
    }

    // The whole input is checked first: the row count, then each row's length and element types.
    // These checks run outside wrapped, so their messages carry their own setValues prefix, and
    // nothing is written when one fails.
    Reference<XRange> setValues(const Sequence<Sequence<Any>>& values) override {
        const CellRangeAddress a = address();
        const std::int32_t rows = a.EndRow - a.StartRow + 1, columns = a.EndColumn - a.StartColumn + 1;
        if (values.getLength() != rows)
            throw RuntimeException(u"setValues: expected " + num(rows) + u" rows to match the range, got " +
                                   num(values.getLength()));
        for (std::int32_t r = 0; r < rows; ++r) {
            const Sequence<Any>& row = values[r];
            if (row.getLength() != columns)
                throw RuntimeException(u"setValues: expected " + num(columns) + u" columns to match the range, got " +
                                       num(row.getLength()));
            for (std::int32_t c = 0; c < columns; ++c)
                if (!isCellValue(row[c]))
                    throw RuntimeException(u"setValues: expected a number, string or boolean at row " + num(r + 1) +
                                           u", column " + num(c + 1));
        }
        // A host failure part way through leaves the cells before it written.
        wrapped(u"setValues", [&] {
            for (std::int32_t r = 0; r < rows; ++r) {
                const Any* row = values[r].getConstArray();
                for (std::int32_t c = 0; c < columns; ++c) setCellValue(range_->getCellByPosition(c, r), row[c]);
            }
        });
        return this;
    }

    // Offsets move from this range's top-left cell, and the new size is given in full. For a range
    // starting at row 5 (StartRow 4), rowOffset -2 asks rangeAt for row 3. The sums are formed in
    // 64 bits, and rangeAt refuses a result below 1.
    Reference<XRange> offset(std::int32_t rowOffset, std::int32_t columnOffset, std::int32_t numRows, std::int32_t numColumns) override {
        const CellRangeAddress a = address();
        Reference<vx::container::XIndexAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
        // The sheet is found among the document's sheets by the index in this range's address.
        Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByIndex(a.Sheet), REF_QUERY);
        return rangeAt(model_, sheet, std::int64_t(a.StartRow) + 1 + rowOffset, std::int64_t(a.StartColumn) + 1 + columnOffset,
                       numRows, numColumns);
    }

    Reference<XRange> setBackgroundColor(const OUString& color) override {
        return setColor(u"CellBackColor", color);
    }
    Reference<XRange> setFontColor(const OUString& color) override { return setColor(u"CharColor", color); }

    // Only the exact lowercase words are accepted, unlike the case-insensitive chart and pivot
    // names. The property write is not run through wrapped.
    Reference<XRange> setFontWeight(const OUString& weight) override {
        float value;
        if (weight == u"bold") value = vx::awt::FontWeight::BOLD;
        else if (weight == u"normal") value = vx::awt::FontWeight::NORMAL;
        else throw RuntimeException(u"setFontWeight: expected \"bold\" or \"normal\", got " + weight);
        Reference<vx::beans::XPropertySet>(range_, REF_QUERY_THROW)->setPropertyValue(u"CharWeight", Any(value));
        return this;
    }

    Reference<XRange> setFontStyle(const OUString& style) override {
        vx::awt::FontSlant slant;
        if (style == u"italic") slant = vx::awt::FontSlant_ITALIC;
        else if (style == u"normal") slant = vx::awt::FontSlant_NONE;
        else throw RuntimeException(u"setFontStyle: expected \"italic\" or \"normal\", got " + style);
        Reference<vx::beans::XPropertySet>(range_, REF_QUERY_THROW)->setPropertyValue(u"CharPosture", Any(slant));
        return this;
    }

    // The colour is parsed before the host is touched, so a bad colour throws with nothing
    // changed. One line description is used for all four sides, and the flags only decide which
    // sides are marked valid.
    Reference<XRange> setBorder(bool top, bool left, bool bottom, bool right, const OUString& color) override {
        const std::uint32_t rgb = parseColor(color);
        vx::table::BorderLine2 line;
        line.Color = static_cast<std::int32_t>(rgb);
        line.InnerLineWidth = 0;
        line.OuterLineWidth = 35;
        line.LineDistance = 0;
        line.LineStyle = 0;
        line.LineWidth = 35;
        vx::table::TableBorder2 border;
        border.TopLine = border.BottomLine = border.LeftLine = border.RightLine = line;
        border.IsTopLineValid = top;
        border.IsLeftLineValid = left;
        border.IsBottomLineValid = bottom;
        border.IsRightLineValid = right;
        Reference<vx::beans::XPropertySet>(range_, REF_QUERY_THROW)->setPropertyValue(u"TableBorder2", Any(border));
        return this;
    }

    // Reuses the document's key for this format code in the default locale. The code is added only
    // when queryKey answers -1, and the key is then set on the range.
    Reference<XRange> setNumberFormat(const OUString& format) override {
        wrapped(u"setNumberFormat", [&] {
            Reference<vx::util::XNumberFormatsSupplier> supplier(model_, REF_QUERY_THROW);
            Reference<vx::util::XNumberFormats> formats = supplier->getNumberFormats();
            const vx::lang::Locale locale;
            std::int32_t key = formats->queryKey(format, locale, false);
            if (key == -1) key = formats->addNew(format, locale);
            Reference<vx::beans::XPropertySet>(range_, REF_QUERY_THROW)->setPropertyValue(u"NumberFormat", Any(key));
        });
        return this;
    }

    // Places a new data pilot table with its top-left at this range's first cell, fed from the
    // source range's address. The name is the first "Pivot n" free in every sheet's collection,
    // and the table is inserted into this range's sheet.
    Reference<XPivotTable> createPivotTable(const Reference<XRange>& source) override {
        if (!source.is()) throw RuntimeException(u"createPivotTable: expected a source range");
        const CellRangeAddress target =
            Reference<vx::sheet::XCellRangeAddressable>(range_, REF_QUERY_THROW)->getRangeAddress();
        Reference<vx::sheet::XDataPilotTables> tables;
        OUString name;
        wrapped(u"createPivotTable", [&] {
            const CellRangeAddress from =
                Reference<vx::sheet::XCellRangeAddressable>(source->getuno(), REF_QUERY_THROW)->getRangeAddress();
            Reference<vx::container::XIndexAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
            Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByIndex(target.Sheet), REF_QUERY_THROW);
            tables = Reference<vx::sheet::XDataPilotTablesSupplier>(sheet, REF_QUERY_THROW)->getDataPilotTables();
            std::vector<Reference<vx::container::XNameAccess>> all;
            for (std::int32_t i = 0, n = sheets->getCount(); i < n; ++i) {
                Reference<vx::sheet::XDataPilotTablesSupplier> supplier(sheets->getByIndex(i), REF_QUERY_THROW);
                all.emplace_back(supplier->getDataPilotTables(), REF_QUERY_THROW);
            }
            name = freeName(u"Pivot ", all);
            Reference<vx::sheet::XDataPilotDescriptor> descriptor = tables->createDataPilotDescriptor();
            descriptor->setSourceRange(from);
            tables->insertNewByName(name, vx::table::CellAddress{target.Sheet, target.StartColumn, target.StartRow},
                                    descriptor);
        });
        // Checked after the host call returns, so an insertion that adds nothing throws instead of
        // yielding a wrapper for a missing name.
        if (!tables->hasByName(name))
            throw RuntimeException(u"createPivotTable: the table " + name + u" was not created");
        return detail::createPivotTable(tables, name);
    }

private:
    // Read from the host on every call, so the position and size are never stale.
    CellRangeAddress address() {
        return Reference<vx::sheet::XCellRangeAddressable>(range_, REF_QUERY_THROW, range_.get())->getRangeAddress();
    }

    // The colour is stored as the int32 with the same bits: "#ff0000" gives 0xFF0000, written as
    // 16711680.
    Reference<XRange> setColor(const char16_t* property, const OUString& color) {
        Reference<vx::beans::XPropertySet> props(range_, REF_QUERY_THROW, range_.get());
        const std::uint32_t rgb = parseColor(color);
        props->setPropertyValue(OUString(std::u16string_view{property}), Any(static_cast<std::int32_t>(rgb)));
        return this;
    }

    const Reference<XModel> model_;
    const Reference<XCellRange> range_;
};

} // namespace

Reference<XRange> createRange(const Reference<XModel>& model, const Reference<XCellRange>& range) {
    return new RangeImpl(model, range);
}

} // namespace corvane::detail
