#pragma once
// What the desktop and file areas need of the sheet area: making spreadsheet
// documents and their views, and what the published interfaces do not show of
// a data pilot table.  Not exported from libmergedqx.

#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>

#include <vector>

namespace officehost::sheet {

// A new spreadsheet document with one empty sheet "Sheet1".  A non-empty
// location is the URL it was loaded from, as a loader would give it.
::zel::uno::Reference<::com::qam::vexo::frame::XModel> createSpreadsheetDocument(const OUString& location);

// A new view of a document made by createSpreadsheetDocument (IllegalArgumentException
// for any other model): the first sheet active, its A1 selected, no frozen panes.
::zel::uno::Reference<::com::qam::vexo::frame::XController> createSpreadsheetController(
    const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model);

// The indexes of a data pilot table's fields (of this host's tables; empty for
// others) in the order they were given their orientation: the order of the row,
// column and data fields in the output, which a file keeps by the order of its
// fields.
std::vector<std::int32_t> dataPilotFieldOrder(const ::zel::uno::Reference<::com::qam::vexo::sheet::XDataPilotTable>& table);

} // namespace officehost::sheet
