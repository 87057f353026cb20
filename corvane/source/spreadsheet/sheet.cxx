// The sheet wrapper: addressing (A1 and by position), the used area, the
// view's selection and frozen panes, and the structural operations.

#include "spreadsheet.hxx"

#include "units.hxx"

#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>

#include <limits>

namespace corvane::detail {

namespace vx = ::com::qam::vexo;
using vx::frame::XModel;
using vx::table::CellRangeAddress;
using vx::table::XCellRange;
using ::zel::uno::Sequence;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;

// Turns the 1-based row, column and counts into 0-based inclusive corners. Row 2, column 3, 4 rows
// and 2 columns give columns 2 to 3 and rows 1 to 4, which is the block C2:D5. Row and column come
// in 64 bits because offset may pass sums outside the 32-bit range.
Reference<XRange> rangeAt(const Reference<XModel>& model, const Reference<vx::sheet::XSpreadsheet>& sheet, std::int64_t row,
                          std::int64_t column, std::int32_t numRows, std::int32_t numColumns) {
    if (row < 1 || column < 1 || numRows < 1 || numColumns < 1)
        throw RuntimeException(u"expected a row, column, row count and column count of at least 1");
    Reference<XCellRange> cells(sheet, REF_QUERY_THROW);
    // Ends past the 32-bit range go to the host as the largest value, which it refuses.
    auto fit = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
    };
    Reference<XCellRange> block;
    try {
        // The clamp covers the start corner as well, since offset can pass a start beyond the
        // 32-bit range.
        block = cells->getCellRangeByPosition(fit(column - 1), fit(row - 1), fit(column - 2 + numColumns),
                                              fit(row - 2 + numRows));
    } catch (const ::zel::uno::Exception& e) {
        // Host errors for ranges that do not fit keep their message behind this prefix.
        throw RuntimeException(u"expected a range that fits the sheet: " + e.Message);
    }
    return createRange(model, block);
}

namespace {

// Wraps one host spreadsheet together with the document model. The model is needed for the view
// (selection and frozen panes) and for lookups across all sheets.
class SheetImpl : public cppu::WeakImplHelper<XSheet> {
public:
    SheetImpl(const Reference<XModel>& model, const Reference<vx::sheet::XSpreadsheet>& sheet)
        : model_(model), sheet_(sheet) {}

    Reference<::zel::uno::XInterface> getuno() override { return sheet_; }

    OUString getName() override {
        return Reference<vx::container::XNamed>(sheet_, REF_QUERY_THROW, sheet_.get())->getName();
    }

    // The address may name another sheet, so the returned range can lie outside this sheet.
    Reference<XRange> getRange(const OUString& a1) override { return createRange(model_, cellRangeByA1(a1, u"getRange")); }
    Reference<XRange> getRangeAtCell(std::int32_t row, std::int32_t column) override {
        return rangeAt(model_, sheet_, row, column, 1, 1);
    }
    // getRangeAtCell and getRangeAtRows are getRangeAt with the missing counts set to 1.
    Reference<XRange> getRangeAtRows(std::int32_t row, std::int32_t column, std::int32_t numRows) override {
        return rangeAt(model_, sheet_, row, column, numRows, 1);
    }
    Reference<XRange> getRangeAt(std::int32_t row, std::int32_t column, std::int32_t numRows, std::int32_t numColumns) override {
        return rangeAt(model_, sheet_, row, column, numRows, numColumns);
    }

    Reference<XRange> getActiveRange() override { return createRange(model_, activeCellRange()); }
    // The top-left cell of the active range, after the same selection checks.
    Reference<XRange> getActiveCell() override {
        return createRange(model_, activeCellRange()->getCellRangeByPosition(0, 0, 0, 0));
    }
    // Covers the used area found by usedArea, from its first to its last used cell.
    Reference<XRange> getDataRange() override {
        const CellRangeAddress a = usedArea();
        Reference<XCellRange> cells(sheet_, REF_QUERY_THROW);
        return createRange(model_, cells->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow));
    }

    // The number of row and column objects the host reports for this sheet.
    std::int32_t getMaxRows() override { return lines()->getRows()->getCount(); }
    std::int32_t getMaxColumns() override { return lines()->getColumns()->getCount(); }
    std::int32_t getFrozenRows() override { return frozenPanes().first; }
    std::int32_t getFrozenColumns() override { return frozenPanes().second; }

    // The single-line forms pass a count of 1 to the shared helpers.
    void deleteRow(std::int32_t row) override { removeRows(row, 1, u"deleteRow"); }
    void deleteRows(std::int32_t row, std::int32_t count) override { removeRows(row, count, u"deleteRows"); }
    void deleteColumn(std::int32_t column) override { removeColumns(column, 1, u"deleteColumn"); }
    void deleteColumns(std::int32_t column, std::int32_t count) override { removeColumns(column, count, u"deleteColumns"); }

    // The width is taken as pixels and converted before the host call. The column is 1-based, so
    // column 1 sets index 0.
    void setColumnWidth(std::int32_t column, std::int32_t width) override {
        if (column < 1) throw RuntimeException(u"setColumnWidth: expected a column of at least 1");
        const int hundredthMm = pixelsToHundredthMm(width);
        wrapped(u"setColumnWidth", [&] {
            Reference<vx::table::XColumnRowRange> lines(sheet_, REF_QUERY_THROW);
            Reference<vx::beans::XPropertySet> props(lines->getColumns()->getByIndex(column - 1), REF_QUERY_THROW);
            props->setPropertyValue(u"Width", Any(static_cast<std::int32_t>(hundredthMm)));
        });
    }

    // Host errors here are not run through wrapped.
    void clear() override {
        Reference<vx::sheet::XSheetOperation>(sheet_, REF_QUERY_THROW, sheet_.get())->clearContents(1023);
    }

    // The 1-based number of the last row or column of the used area.
    std::int32_t getLastRow() override { return usedArea().EndRow + 1; }
    std::int32_t getLastColumn() override { return usedArea().EndColumn + 1; }

    void autoResizeColumn(std::int32_t column) override { resizeColumnsToFit(column, 1, u"autoResizeColumn"); }
    void autoResizeColumns(std::int32_t column, std::int32_t count) override {
        resizeColumnsToFit(column, count, u"autoResizeColumns");
    }
    // Sets OptimalHeight on each row from row through row + count - 1.
    void autoResizeRows(std::int32_t row, std::int32_t count) override {
        if (row < 1 || count < 1) throw RuntimeException(u"autoResizeRows: expected a row and count of at least 1");
        wrapped(u"autoResizeRows", [&] {
            Reference<vx::table::XColumnRowRange> lines(sheet_, REF_QUERY_THROW);
            fitEach(lines->getRows(), row, count, u"OptimalHeight");
        });
    }

    // Checks come before any host change: first the anchors and the range count, then the sizes
    // (negative or NaN throws), then each range, which must be non-null and addressable.
    Reference<XChart> insertChart(const Sequence<Reference<XRange>>& ranges, std::int32_t anchorRow, std::int32_t anchorColumn,
                                  double width, double height, bool columnHeaders, bool rowHeaders) override {
        if (anchorRow < 1 || anchorColumn < 1)
            throw RuntimeException(u"insertChart: expected an anchor row and column of at least 1");
        if (ranges.getLength() == 0) throw RuntimeException(u"insertChart: expected at least one data range");
        const int w = extentToHundredthMm(width);
        const int h = extentToHundredthMm(height);
        std::vector<CellRangeAddress> addresses;
        for (const Reference<XRange>& r : ranges) {
            if (!r.is()) throw RuntimeException(u"insertChart: expected a data range");
            addresses.push_back(
                Reference<vx::sheet::XCellRangeAddressable>(r->getuno(), REF_QUERY_THROW)->getRangeAddress());
        }
        Reference<vx::table::XTableCharts> charts =
            Reference<vx::table::XTableChartsSupplier>(sheet_, REF_QUERY_THROW)->getCharts();

        // Every sheet's chart collection is gathered so that the "Chart n" name is free across the
        // document, although the chart goes onto this sheet.
        std::vector<Reference<vx::container::XNameAccess>> all;
        Reference<vx::container::XIndexAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
        for (std::int32_t i = 0, n = sheets->getCount(); i < n; ++i) {
            Reference<vx::table::XTableChartsSupplier> supplier(sheets->getByIndex(i), REF_QUERY_THROW);
            all.emplace_back(supplier->getCharts(), REF_QUERY_THROW);
        }
        const OUString name = freeName(u"Chart ", all);

        Reference<vx::table::XColumnRowRange> lines(sheet_, REF_QUERY_THROW);
        // Anchors past the sheet's end are the host's to refuse.
        const std::int64_t top = wrapped(u"insertChart", [&] { return visibleExtent(lines->getRows(), u"Height", anchorRow - 1); });
        const std::int64_t left =
            wrapped(u"insertChart", [&] { return visibleExtent(lines->getColumns(), u"Width", anchorColumn - 1); });
        constexpr std::int64_t LIMIT = std::numeric_limits<std::int32_t>::max();
        // top and left are 64-bit, so these sums cannot overflow before the comparison. A chart
        // whose far edge passes the int32 range is refused before anything is added.
        if (top > LIMIT || left > LIMIT || top + h > LIMIT || left + w > LIMIT)
            throw RuntimeException(u"insertChart: the chart would reach past the largest position on a sheet (" +
                                   OUString::number(static_cast<long long>(LIMIT)) + u" hundredths of a millimetre)");
        const vx::awt::Rectangle rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), w, h};
        wrapped(u"insertChart", [&] {
            charts->addNewByName(name, rect, Sequence<CellRangeAddress>(addresses), columnHeaders, rowHeaders);
        });
        // Checked after the host call returns, so a call that adds nothing throws rather than
        // yielding a wrapper for a missing name.
        if (!charts->hasByName(name)) throw RuntimeException(u"insertChart: this build cannot create charts");
        return createChart(charts, name);
    }

    // Builds one wrapper per chart name, and each wrapper finds its chart again by name when used.
    Sequence<Reference<XChart>> getCharts() override {
        return wrapped(u"getCharts", [&] {
            Reference<vx::table::XTableCharts> charts =
                Reference<vx::table::XTableChartsSupplier>(sheet_, REF_QUERY_THROW)->getCharts();
            std::vector<Reference<XChart>> out;
            for (const OUString& name : charts->getElementNames()) out.push_back(createChart(charts, name));
            return Sequence<Reference<XChart>>(std::move(out));
        });
    }

    // Works like getCharts, but for the sheet's data pilot tables.
    Sequence<Reference<XPivotTable>> getPivotTables() override {
        return wrapped(u"getPivotTables", [&] {
            Reference<vx::sheet::XDataPilotTables> tables =
                Reference<vx::sheet::XDataPilotTablesSupplier>(sheet_, REF_QUERY_THROW)->getDataPilotTables();
            std::vector<Reference<XPivotTable>> out;
            for (const OUString& name : tables->getElementNames()) out.push_back(createPivotTable(tables, name));
            return Sequence<Reference<XPivotTable>>(std::move(out));
        });
    }

private:
    // The sum of the property (a row's "Height", a column's "Width") over the first
    // count lines that are not hidden, in 64 bits: a long run of tall rows can pass
    // the 32-bit range, and the caller refuses such a position.
    static std::int64_t visibleExtent(const Reference<vx::container::XIndexAccess>& collection, const char16_t* property,
                                   std::int32_t count) {
        const OUString name(std::u16string_view{property});
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            Reference<vx::beans::XPropertySet> line(collection->getByIndex(i), REF_QUERY_THROW);
            bool visible = true;
            // Hidden lines are skipped. When IsVisible does not hold a boolean, the line counts as
            // visible.
            if ((line->getPropertyValue(u"IsVisible") >>= visible) && !visible) continue;
            const Any size = line->getPropertyValue(name);
            // Only integer-typed sizes are added; a size of any other type adds nothing.
            switch (size.getValueTypeClass()) {
            case ::zel::uno::TypeClass_BYTE:
            case ::zel::uno::TypeClass_SHORT:
            case ::zel::uno::TypeClass_UNSIGNED_SHORT:
            case ::zel::uno::TypeClass_LONG:
            case ::zel::uno::TypeClass_UNSIGNED_LONG: sum += size.get<std::int64_t>(); break;
            default: break;
            }
        }
        return sum;
    }

    // The row and column collections of this sheet, queried on each call.
    Reference<vx::table::XColumnRowRange> lines() {
        return Reference<vx::table::XColumnRowRange>(sheet_, REF_QUERY_THROW, sheet_.get());
    }

    // A fresh cursor jumps to the start of the used area and then extends to its end, so it spans
    // the whole used block.
    CellRangeAddress usedArea() {
        Reference<vx::sheet::XSheetCellCursor> cursor = sheet_->createCursor();
        Reference<vx::sheet::XUsedAreaCursor> used(cursor, REF_QUERY_THROW);
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        return Reference<vx::sheet::XCellRangeAddressable>(cursor, REF_QUERY_THROW)->getRangeAddress();
    }

    // (frozen rows, frozen columns) of the view, whichever sheet this is.
    std::pair<std::int32_t, std::int32_t> frozenPanes() {
        // Without a freezable controller, or without frozen panes, the answer is (0, 0). Otherwise
        // it is the view's split row and column.
        Reference<vx::frame::XController> controller = model_->getCurrentController();
        Reference<vx::sheet::XViewFreezable> freezable(controller, REF_QUERY);
        if (!freezable.is() || !freezable->hasFrozenPanes()) return {0, 0};
        Reference<vx::sheet::XViewSplitable> split(controller, REF_QUERY_THROW);
        return {split->getSplitRow(), split->getSplitColumn()};
    }

    // The selection may be one range or a collection of ranges, and for a collection the first
    // block is used. Its sheet index is compared with this sheet's, so a selection on another
    // sheet throws instead of being returned.
    Reference<XCellRange> activeCellRange() {
        Reference<XCellRange> candidate;
        Reference<vx::view::XSelectionSupplier> supplier(model_->getCurrentController(), REF_QUERY);
        if (supplier.is()) {
            Any selection = supplier->getSelection();
            candidate.set(selection, REF_QUERY);
            if (!candidate.is()) {
                Reference<vx::container::XIndexAccess> blocks(selection, REF_QUERY);
                if (blocks.is() && blocks->getCount() > 0) candidate.set(blocks->getByIndex(0), REF_QUERY);
            }
        }
        if (!candidate.is()) throw RuntimeException(u"getActiveRange: no selection in the active sheet");
        Reference<vx::sheet::XCellRangeAddressable> selected(candidate, REF_QUERY_THROW);
        // The sheet's own address supplies its index for the comparison.
        Reference<vx::sheet::XCellRangeAddressable> self(sheet_, REF_QUERY_THROW);
        if (selected->getRangeAddress().Sheet != self->getRangeAddress().Sheet)
            throw RuntimeException(u"getActiveRange: the selection is on a different sheet");
        return candidate;
    }

    // Splits at the last '!': "'My ''Data'!B2:C4" gives the sheet name My 'Data and the range
    // B2:C4. Quotes are stripped and doubled quotes undone only when the sheet part is quoted at
    // both ends. Without '!', the address is resolved on this sheet.
    Reference<XCellRange> cellRangeByA1(const OUString& address, const char16_t* operation) {
        const OUString op(std::u16string_view{operation});
        const std::int32_t bang = address.lastIndexOf(u'!');
        Reference<XCellRange> target;
        OUString rangePart = address;
        if (bang < 0) {
            target.set(sheet_, REF_QUERY_THROW);
        } else {
            OUString sheetPart = address.copy(0, bang);
            rangePart = address.copy(bang + 1);
            OUString sheetName = sheetPart;
            if (sheetPart.getLength() >= 2 && sheetPart.startsWith(u"'") && sheetPart.endsWith(u"'"))
                sheetName = sheetPart.copy(1, sheetPart.getLength() - 2).replaceAll(u"''", u"'");
            Reference<vx::container::XNameAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
            // An unknown sheet name is reported before the range text is parsed.
            if (!sheets->hasByName(sheetName)) throw RuntimeException(op + u": no sheet named " + sheetName);
            target = Reference<XCellRange>(sheets->getByName(sheetName), REF_QUERY_THROW);
        }
        Reference<XCellRange> result;
        try {
            result = target->getCellRangeByName(rangePart);
        } catch (const ::zel::uno::Exception& e) {
            throw RuntimeException(op + u": " + e.Message);
        }
        // A null result is refused, as well as a host exception.
        if (!result.is()) throw RuntimeException(op + u": expected a valid A1-style range, got " + address);
        return result;
    }

    // removeRows and removeColumns check the 1-based start and count. They then remove count lines
    // starting at index start - 1 in one host call.
    void removeRows(std::int32_t row, std::int32_t count, const char16_t* operation) {
        const OUString op(std::u16string_view{operation});
        if (row < 1 || count < 1) throw RuntimeException(op + u": expected a row and count of at least 1");
        wrapped(operation, [&] {
            Reference<vx::table::XColumnRowRange> lines(sheet_, REF_QUERY_THROW);
            lines->getRows()->removeByIndex(row - 1, count);
        });
    }
    void removeColumns(std::int32_t column, std::int32_t count, const char16_t* operation) {
        const OUString op(std::u16string_view{operation});
        if (column < 1 || count < 1) throw RuntimeException(op + u": expected a column and count of at least 1");
        wrapped(operation, [&] {
            Reference<vx::table::XColumnRowRange> lines(sheet_, REF_QUERY_THROW);
            lines->getColumns()->removeByIndex(column - 1, count);
        });
    }
    // Runs the same checks as removeColumns, then sets OptimalWidth on each column of the block
    // through fitEach.
    void resizeColumnsToFit(std::int32_t column, std::int32_t count, const char16_t* operation) {
        const OUString op(std::u16string_view{operation});
        if (column < 1 || count < 1) throw RuntimeException(op + u": expected a column and count of at least 1");
        wrapped(operation, [&] {
            Reference<vx::table::XColumnRowRange> lines(sheet_, REF_QUERY_THROW);
            fitEach(lines->getColumns(), column, count, u"OptimalWidth");
        });
    }
    // Sets the property to true on count lines from the 1-based first one; the
    // index is computed in 64 bits, and one past the 32-bit range is refused by the host.
    static void fitEach(const Reference<vx::container::XIndexAccess>& collection, std::int32_t first, std::int32_t count,
                        const char16_t* property) {
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t index = std::int64_t(first) - 1 + i;
            Reference<vx::beans::XPropertySet> line(
                collection->getByIndex(static_cast<std::int32_t>(std::min<std::int64_t>(index, std::numeric_limits<std::int32_t>::max()))),
                REF_QUERY_THROW);
            line->setPropertyValue(OUString(std::u16string_view{property}), Any(true));
        }
    }

    const Reference<XModel> model_;
    const Reference<vx::sheet::XSpreadsheet> sheet_;
};

} // namespace

// Each call makes a new wrapper. Two wrappers of the same sheet share nothing beyond the host
// objects they reference.
Reference<XSheet> createSheet(const Reference<XModel>& model, const Reference<vx::sheet::XSpreadsheet>& sheet) {
    return new SheetImpl(model, sheet);
}

} // namespace corvane::detail
