#pragma once
// One sheet of a spreadsheet.  Rows and columns are 1-based.

#include <corvane/XChart.hxx>
#include <corvane/XPivotTable.hxx>
#include <corvane/XRange.hxx>

namespace corvane {

class ZEL_UNO_INTERFACE_CLASS XSheet : public XBase {
public:
    ZEL_UNO_INTERFACE(XSheet, "corvane.XSheet")
    virtual OUString getName() = 0;
    // An A1 address, optionally qualified by a sheet: "B2", "A1:C10", "'My Sheet'!A1:B3".
    virtual ::zel::uno::Reference<XRange> getRange(const OUString& a1) = 0;
    virtual ::zel::uno::Reference<XRange> getRangeAtCell(std::int32_t row, std::int32_t column) = 0;
    virtual ::zel::uno::Reference<XRange> getRangeAtRows(std::int32_t row, std::int32_t column, std::int32_t numRows) = 0;
    virtual ::zel::uno::Reference<XRange> getRangeAt(std::int32_t row, std::int32_t column, std::int32_t numRows,
                                                     std::int32_t numColumns) = 0;
    // The view's selection (its first block) and its top-left cell; on this sheet only.
    virtual ::zel::uno::Reference<XRange> getActiveRange() = 0;
    virtual ::zel::uno::Reference<XRange> getActiveCell() = 0;
    // The used area: the bounding block of the cells with content.
    virtual ::zel::uno::Reference<XRange> getDataRange() = 0;
    virtual std::int32_t getMaxRows() = 0;
    virtual std::int32_t getMaxColumns() = 0;
    // The view's frozen rows and columns (0 when nothing is frozen).
    virtual std::int32_t getFrozenRows() = 0;
    virtual std::int32_t getFrozenColumns() = 0;
    virtual void deleteRow(std::int32_t row) = 0;
    virtual void deleteRows(std::int32_t row, std::int32_t count) = 0;
    virtual void deleteColumn(std::int32_t column) = 0;
    virtual void deleteColumns(std::int32_t column, std::int32_t count) = 0;
    virtual void setColumnWidth(std::int32_t column, std::int32_t widthInPixels) = 0;
    // Removes all contents and cell formatting; sizes of rows and columns stay.
    virtual void clear() = 0;
    // The last row and column of the used area.
    virtual std::int32_t getLastRow() = 0;
    virtual std::int32_t getLastColumn() = 0;
    virtual void autoResizeColumn(std::int32_t column) = 0;
    virtual void autoResizeColumns(std::int32_t column, std::int32_t count) = 0;
    virtual void autoResizeRows(std::int32_t row, std::int32_t count) = 0;
    // A chart of the data ranges (on any sheets), its top-left corner at the 1-based
    // anchor cell, its size in points; the flags are the host's column-header and
    // row-header flags.
    virtual ::zel::uno::Reference<XChart> insertChart(const ::zel::uno::Sequence<::zel::uno::Reference<XRange>>& ranges,
                                                      std::int32_t anchorRow, std::int32_t anchorColumn, double width,
                                                      double height, bool columnHeaders, bool rowHeaders) = 0;
    virtual ::zel::uno::Sequence<::zel::uno::Reference<XChart>> getCharts() = 0;
    virtual ::zel::uno::Sequence<::zel::uno::Reference<XPivotTable>> getPivotTables() = 0;
};

} // namespace corvane
