#pragma once
// Spreadsheet files beyond the cells: each sheet's charts (embedded chart
// documents in table:shapes), the data pilot tables and the frozen panes of
// the view (settings of the stand-in's own names).  odfsheet.cxx reads and
// writes the cells and calls these.  Not visible outside libmergedqx.

#include "io/odfcommon.hxx"

#include <com/qam/vexo/sheet/sheet.hxx>

#include <cstdint>
#include <string>
#include <vector>

namespace officehost::io {

constexpr std::int32_t kSheetRows = 1048576;
constexpr std::int32_t kSheetColumns = 16384;

// The text of a cell's text:p: spaces, tabs and line breaks as characters,
// the text of everything else inside.
std::string paragraphText(const XmlNode& p);

// Reads the charts of each sheet's table:shapes (tables are the file's
// table:table elements, in the order of the document's sheets), the data
// pilot tables and the view's settings; called once every sheet holds its
// cells, as charts and tables read blocks of any sheet.
void readSheetObjects(const ::zel::uno::Reference<::com::qam::vexo::sheet::XSpreadsheetDocument>& doc,
                      const ReadContext& context, const std::vector<const XmlNode*>& tables);

// Writes the sheet's charts as its table:shapes; nothing for a sheet without charts.
void writeSheetCharts(const ::zel::uno::Reference<::com::qam::vexo::sheet::XSpreadsheetDocument>& doc,
                      const ::zel::uno::Reference<::com::qam::vexo::sheet::XSpreadsheet>& sheet, XmlWriter& body,
                      WrittenDocument& out);
// Writes the document's data pilot tables (table:data-pilot-tables); nothing without any.
void writeDataPilotTables(const ::zel::uno::Reference<::com::qam::vexo::sheet::XSpreadsheetDocument>& doc, XmlWriter& body);
// Puts the frozen panes of the model's current view into out.settings; nothing without frozen panes.
void writeViewSettings(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, WrittenDocument& out);

} // namespace officehost::io
