#pragma once
// Builds spreadsheet documents through the host's own interfaces, in a few lines:
//
//   testsupport::sheet::SpreadsheetBuilder doc;          // new document, current frame
//   doc.sheet(u"Data").cells(u"Data", u"B2", {{u"1", u"=B2*2"}, {u"text", u""}})
//      .name(u"Totals", u"$Data!$B$2:$C$3").select(u"Data", u"B2:C3").freeze(1, 2);
//
// The process context must be set up (officehost::initProcessContext()).  Cells
// are filled with XCell::setFormula, names with XNamedRanges::addNewByName, the
// selection and frozen panes through the document's view, so a document built
// here is one a script could have built.

#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/table/charts.hxx>

#include <functional>
#include <vector>

namespace testsupport::sheet {

class SpreadsheetBuilder {
public:
    // A new spreadsheet document ("Sheet1") in a new current frame; a non-empty
    // location is the URL it was loaded from.
    explicit SpreadsheetBuilder(const OUString& location = OUString());

    // A new sheet after the last one.
    SpreadsheetBuilder& sheet(const OUString& name);
    // Typed input, row by row, from the top-left cell ("B2") on: "" leaves a cell as it is.
    SpreadsheetBuilder& cells(const OUString& sheet, const OUString& topLeft,
                              const std::vector<std::vector<OUString>>& inputs);
    // A named range: of the document (scope empty) or local to the sheet named scope.
    // Unqualified references in the content are on the scope sheet (else the first sheet).
    SpreadsheetBuilder& name(const OUString& name, const OUString& content, const OUString& scope = OUString());
    // Selects one block ("B2:C3") of the sheet in the view (which makes the sheet active).
    SpreadsheetBuilder& select(const OUString& sheet, const OUString& block);
    // Selects several blocks of sheets: (sheet, block) pairs.
    SpreadsheetBuilder& selectBlocks(const std::vector<std::pair<OUString, OUString>>& blocks);
    SpreadsheetBuilder& freeze(std::int32_t columns, std::int32_t rows);
    // A chart on the sheet (XTableCharts::addNewByName) over blocks ("A1:C4") of
    // `dataSheet`, in 1/100 mm at `area`.
    SpreadsheetBuilder& chart(const OUString& sheet, const OUString& name, const OUString& dataSheet,
                              const std::vector<OUString>& blocks, bool columnHeaders, bool rowHeaders,
                              const ::com::qam::vexo::awt::Rectangle& area = {0, 0, 1, 1});
    // A data pilot table on the sheet (XDataPilotTables::insertNewByName) named
    // `name`, its output at the cell `at`, over the block `source` of `sourceSheet`;
    // `setup` sets its fields on the descriptor before it is inserted.
    SpreadsheetBuilder& pivot(
        const OUString& sheet, const OUString& name, const OUString& at, const OUString& sourceSheet,
        const OUString& source,
        const std::function<void(const ::zel::uno::Reference<::com::qam::vexo::sheet::XDataPilotDescriptor>&)>& setup);

    const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model() const { return model_; }
    ::zel::uno::Reference<::com::qam::vexo::sheet::XSpreadsheets> sheets() const;
    ::zel::uno::Reference<::com::qam::vexo::sheet::XSpreadsheet> sheetNamed(const OUString& name) const;
    ::zel::uno::Reference<::com::qam::vexo::table::XCell> cell(const OUString& sheet, const OUString& address) const;
    ::zel::uno::Reference<::com::qam::vexo::table::XCellRange> range(const OUString& sheet, const OUString& block) const;
    ::com::qam::vexo::table::CellRangeAddress address(const OUString& sheet, const OUString& block) const;
    ::zel::uno::Reference<::com::qam::vexo::table::XTableCharts> charts(const OUString& sheet) const;
    ::zel::uno::Reference<::com::qam::vexo::sheet::XDataPilotTables> pivots(const OUString& sheet) const;

private:
    ::zel::uno::Reference<::com::qam::vexo::frame::XModel> model_;
};

// The records the pivot-table tests group: a header row ("Region", "Product",
// "Amount") and six sales, one of whose amounts is the text "x"; 3 columns by 7
// rows, for SpreadsheetBuilder::cells.
const std::vector<std::vector<OUString>>& salesRecords();

} // namespace testsupport::sheet
