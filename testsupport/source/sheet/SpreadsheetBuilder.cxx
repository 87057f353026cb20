/*
 * Opens a spreadsheet document and offers chainable setters that add sheets, fill cells with
 * formulas, define named ranges, select blocks, freeze panes and insert charts and pivot tables.
 * Getters resolve a sheet name and an address string to sheets, ranges, cells and numeric range
 * addresses. Every call starts again from the model opened in the constructor, and every lookup by
 * sheet name goes through sheets(). A missing interface on the way throws through REF_QUERY_THROW.
 * salesRecords supplies a fixed table that can be fed to cells().
 */
#include <testsupport/sheet/SpreadsheetBuilder.hxx>

#include <com/qam/vexo/view/selection.hxx>
#include <officehost/desktop.hxx>

namespace testsupport::sheet {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::Sequence;

SpreadsheetBuilder::SpreadsheetBuilder(const OUString& location) : model_(officehost::openSpreadsheetDocument(location)) {}

Reference<vx::sheet::XSpreadsheets> SpreadsheetBuilder::sheets() const {
    return Reference<vx::sheet::XSpreadsheetDocument>(model_, REF_QUERY_THROW)->getSheets();
}

Reference<vx::sheet::XSpreadsheet> SpreadsheetBuilder::sheetNamed(const OUString& name) const {
    return Reference<vx::sheet::XSpreadsheet>(sheets()->getByName(name), REF_QUERY_THROW);
}

Reference<vx::table::XCellRange> SpreadsheetBuilder::range(const OUString& sheet, const OUString& block) const {
    return sheetNamed(sheet)->getCellRangeByName(block);
}

Reference<vx::table::XCell> SpreadsheetBuilder::cell(const OUString& sheet, const OUString& address) const {
    // The address is resolved as a range, so "B2" gives a one-cell range whose cell (0,0) is B2. A
    // block such as "B2:C3" gives its top-left cell.
    return range(sheet, address)->getCellByPosition(0, 0);
}

SpreadsheetBuilder& SpreadsheetBuilder::sheet(const OUString& name) {
    Reference<vx::container::XIndexAccess> index(sheets(), REF_QUERY_THROW);
    // The new sheet is inserted at the current sheet count, which places it after the last sheet.
    // With three sheets it gets index 3.
    sheets()->insertNewByName(name, static_cast<std::int16_t>(index->getCount()));
    return *this;
}

SpreadsheetBuilder& SpreadsheetBuilder::cells(const OUString& sheet, const OUString& topLeft,
                                              const std::vector<std::vector<OUString>>& inputs) {
    // Only the start column and start row of topLeft are used, as the anchor of the grid.
    Reference<vx::sheet::XCellRangeAddressable> start(range(sheet, topLeft), REF_QUERY_THROW);
    const auto a = start->getRangeAddress();
    Reference<vx::sheet::XSpreadsheet> target = sheetNamed(sheet);
    // inputs[r][c] goes c columns right and r rows down of topLeft, so with "B2" the value
    // inputs[1][0] lands in B3. Rows may differ in length. Empty strings leave their cell
    // untouched, and every other string is set as a formula.
    for (std::size_t r = 0; r < inputs.size(); ++r)
        for (std::size_t c = 0; c < inputs[r].size(); ++c)
            if (!inputs[r][c].isEmpty())
                target->getCellByPosition(a.StartColumn + std::int32_t(c), a.StartRow + std::int32_t(r))->setFormula(inputs[r][c]);
    return *this;
}

SpreadsheetBuilder& SpreadsheetBuilder::name(const OUString& name, const OUString& content, const OUString& scope) {
    // An empty scope makes a name that the model holds for the whole document. Otherwise the name
    // belongs to the named sheet.
    Reference<vx::beans::XPropertySet> owner =
        scope.isEmpty() ? Reference<vx::beans::XPropertySet>(model_, REF_QUERY_THROW)
                        : Reference<vx::beans::XPropertySet>(sheetNamed(scope), REF_QUERY_THROW);
    Reference<vx::sheet::XNamedRanges> names(owner->getPropertyValue(u"NamedRanges"), REF_QUERY_THROW);
    // The position passed with the name is column 0, row 0 of the scope sheet's index, or of sheet
    // 0 for a name of the whole document.
    std::int16_t sheetIndex = 0;
    if (!scope.isEmpty())
        sheetIndex = Reference<vx::sheet::XCellRangeAddressable>(sheetNamed(scope), REF_QUERY_THROW)->getRangeAddress().Sheet;
    names->addNewByName(name, content, vx::table::CellAddress{sheetIndex, 0, 0}, 0);
    return *this;
}

SpreadsheetBuilder& SpreadsheetBuilder::select(const OUString& sheet, const OUString& block) {
    // Selection goes through the document's current controller, so the document needs a view.
    Reference<vx::view::XSelectionSupplier> view(model_->getCurrentController(), REF_QUERY_THROW);
    view->select(Any(range(sheet, block)));
    return *this;
}

SpreadsheetBuilder& SpreadsheetBuilder::selectBlocks(const std::vector<std::pair<OUString, OUString>>& blocks) {
    // Blocks, possibly on different sheets, are gathered in one SheetCellRanges container that the
    // document creates. They are then selected together as a single selection.
    Reference<vx::lang::XMultiServiceFactory> factory(model_, REF_QUERY_THROW);
    Reference<vx::sheet::XSheetCellRangeContainer> ranges(factory->createInstance(u"com.qam.vexo.sheet.SheetCellRanges"),
                                                           REF_QUERY_THROW);
    for (const auto& [sheet, block] : blocks)
        ranges->addRangeAddress(
            Reference<vx::sheet::XCellRangeAddressable>(range(sheet, block), REF_QUERY_THROW)->getRangeAddress(), false);
    Reference<vx::view::XSelectionSupplier> view(model_->getCurrentController(), REF_QUERY_THROW);
    view->select(Any(ranges));
    return *this;
}

// freezeAtPosition(1, 2) keeps the first column and the first two rows in place.
SpreadsheetBuilder& SpreadsheetBuilder::freeze(std::int32_t columns, std::int32_t rows) {
    Reference<vx::sheet::XViewFreezable>(model_->getCurrentController(), REF_QUERY_THROW)->freezeAtPosition(columns, rows);
    return *this;
}

vx::table::CellRangeAddress SpreadsheetBuilder::address(const OUString& sheet, const OUString& block) const {
    return Reference<vx::sheet::XCellRangeAddressable>(range(sheet, block), REF_QUERY_THROW)->getRangeAddress();
}

Reference<vx::table::XTableCharts> SpreadsheetBuilder::charts(const OUString& sheet) const {
    return Reference<vx::table::XTableChartsSupplier>(sheetNamed(sheet), REF_QUERY_THROW)->getCharts();
}

Reference<vx::sheet::XDataPilotTables> SpreadsheetBuilder::pivots(const OUString& sheet) const {
    return Reference<vx::sheet::XDataPilotTablesSupplier>(sheetNamed(sheet), REF_QUERY_THROW)->getDataPilotTables();
}

// The data blocks are all read from dataSheet, while the chart object goes onto sheet inside area.
// The two flags are passed on unchanged to addNewByName.
SpreadsheetBuilder& SpreadsheetBuilder::chart(const OUString& sheet, const OUString& name, const OUString& dataSheet,
                                              const std::vector<OUString>& blocks, bool columnHeaders,
                                              bool rowHeaders, const vx::awt::Rectangle& area) {
    std::vector<vx::table::CellRangeAddress> addresses;
    for (const OUString& b : blocks) addresses.push_back(address(dataSheet, b));
    charts(sheet)->addNewByName(name, area, Sequence<vx::table::CellRangeAddress>(addresses), columnHeaders,
                                rowHeaders);
    return *this;
}

// The source range is set before setup runs, so the callback gets a descriptor whose source is
// already known. Only the top-left cell of at is used as the output position.
SpreadsheetBuilder& SpreadsheetBuilder::pivot(
    const OUString& sheet, const OUString& name, const OUString& at, const OUString& sourceSheet,
    const OUString& source, const std::function<void(const Reference<vx::sheet::XDataPilotDescriptor>&)>& setup) {
    Reference<vx::sheet::XDataPilotTables> tables = pivots(sheet);
    Reference<vx::sheet::XDataPilotDescriptor> d = tables->createDataPilotDescriptor();
    d->setSourceRange(address(sourceSheet, source));
    setup(d);
    const vx::table::CellRangeAddress cell = address(sheet, at);
    tables->insertNewByName(name, vx::table::CellAddress{cell.Sheet, cell.StartColumn, cell.StartRow}, d);
    return *this;
}

// Holds one header row and six data rows. The "x" in the East row's Amount column is text among
// numbers. The rows are built on the first call, and the same vector is returned afterwards.
const std::vector<std::vector<OUString>>& salesRecords() {
    static const std::vector<std::vector<OUString>> rows{{u"Region", u"Product", u"Amount"},
                                                         {u"North", u"Tea", u"10"},
                                                         {u"South", u"Tea", u"5"},
                                                         {u"North", u"Coffee", u"7"},
                                                         {u"East", u"Coffee", u"x"},
                                                         {u"South", u"Coffee", u"1"},
                                                         {u"North", u"Tea", u"3"}};
    return rows;
}

} // namespace testsupport::sheet
