// Spreadsheet files beyond the cells (odfsheetobjects.hxx), through the
// published interfaces: charts (table::XTableChartsSupplier, the chart
// document), data pilot tables (sheet::XDataPilotTablesSupplier) and the
// view's frozen panes (sheet::XViewFreezable), plus the order of a data pilot
// table's fields, which only the sheet area knows (sheet/sheetdocument.hxx).
//
// Charts are draw:frame elements in table:shapes with a draw:object: a folder
// "Object N" of the package, or office:document inline in a flat file.  Kept:
// the name, place and size, the source blocks (the plot area's
// table:cell-range-address, else the object's draw:notify-on-update-of-ranges)
// and their headers (chart:data-source-has-labels), the class (bar, line,
// area, circle, ring, scatter; other classes read as bars), "Vertical"
// (chart:vertical of the plot area's style), the title while shown, and the
// legend with its position.  A chart without source blocks is skipped.
//
// Data pilot tables over a block of cells (table:source-cell-range): name,
// source, the output's first cell, and the fields by the names in the
// source's first row, in the file's order, with orientation, function (none,
// which sums, is written without table:function) and selected page.  The
// output is in the file as cells; reading clears the file's output block and
// lets the table write it anew.  Other sources are skipped.

#include "io/odfsheetobjects.hxx"

#include "sheet/sheetdocument.hxx"

#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/document/embedded.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <com/qam/vexo/table/charts.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace officehost::io {
namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::Sequence;

// The media type given to the writer's embed call for each chart object; readCharts does not check
// it and takes any draw:object whose content has office:body/office:chart/chart:chart.
constexpr const char* kChartMime = "application/vnd.oasis.opendocument.chart";

// Chart classes of the file and the diagrams of the model.
constexpr std::pair<const char*, const char16_t*> kChartClasses[] = {
    {"chart:bar", u"com.qam.vexo.chart.BarDiagram"},     {"chart:line", u"com.qam.vexo.chart.LineDiagram"},
    {"chart:area", u"com.qam.vexo.chart.AreaDiagram"},   {"chart:circle", u"com.qam.vexo.chart.PieDiagram"},
    {"chart:ring", u"com.qam.vexo.chart.DonutDiagram"},  {"chart:scatter", u"com.qam.vexo.chart.XYDiagram"},
};

// Legend positions of the file and of the model.
constexpr std::pair<const char*, vx::chart::ChartLegendPosition> kLegendPositions[] = {
    {"start", vx::chart::ChartLegendPosition_LEFT},  {"end", vx::chart::ChartLegendPosition_RIGHT},
    {"top", vx::chart::ChartLegendPosition_TOP},     {"bottom", vx::chart::ChartLegendPosition_BOTTOM},
    {"top-start", vx::chart::ChartLegendPosition_TOP},  {"top-end", vx::chart::ChartLegendPosition_TOP},
    {"bottom-start", vx::chart::ChartLegendPosition_BOTTOM}, {"bottom-end", vx::chart::ChartLegendPosition_BOTTOM},
};

// Orientations and functions of data pilot fields.
constexpr std::pair<const char*, vx::sheet::DataPilotFieldOrientation> kOrientations[] = {
    {"row", vx::sheet::DataPilotFieldOrientation_ROW},   {"column", vx::sheet::DataPilotFieldOrientation_COLUMN},
    {"data", vx::sheet::DataPilotFieldOrientation_DATA}, {"page", vx::sheet::DataPilotFieldOrientation_PAGE},
    {"hidden", vx::sheet::DataPilotFieldOrientation_HIDDEN},
};
// GeneralFunction_NONE has no entry, so the writer emits no table:function for it and the reader
// leaves a field's function as it is when the attribute is absent or not one of these names.
constexpr std::pair<const char*, vx::sheet::GeneralFunction> kFunctions[] = {
    {"auto", vx::sheet::GeneralFunction_AUTO},       {"sum", vx::sheet::GeneralFunction_SUM},
    {"count", vx::sheet::GeneralFunction_COUNT},     {"average", vx::sheet::GeneralFunction_AVERAGE},
    {"max", vx::sheet::GeneralFunction_MAX},         {"min", vx::sheet::GeneralFunction_MIN},
    {"product", vx::sheet::GeneralFunction_PRODUCT}, {"countnums", vx::sheet::GeneralFunction_COUNTNUMS},
    {"stdev", vx::sheet::GeneralFunction_STDEV},     {"stdevp", vx::sheet::GeneralFunction_STDEVP},
    {"var", vx::sheet::GeneralFunction_VAR},         {"varp", vx::sheet::GeneralFunction_VARP},
};

// The settings of the view this stand-in writes and reads: its own names.
constexpr const char* kViewSettings = "view";

// A sheet name as the file's references write it: quoted when it holds
// anything but letters, digits and "_", with quotes doubled.
std::string sheetInReference(const std::string& name) {
    // An empty name is never plain, so it is written as two quotes.
    bool plain = !name.empty();
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && !(c & 0x80)) plain = false;
    if (plain) return name;
    std::string out = "'";
    for (char c : name) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Turns a zero-based column into letters in bijective base 26 (0 gives A, 25 gives Z, 26 gives
// AA). For 27: c=28 puts 'B' in front and moves on with c=1, which puts 'A' in front, giving "AB".
// fileCell reverses this.
std::string columnName(std::int32_t column) {
    std::string name;
    for (std::int32_t c = column + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

// "Sheet1.A1:Sheet1.C5" for a block.
std::string blockInFile(const std::string& sheet, const vx::table::CellRangeAddress& a) {
    // The sheet prefix is repeated on both corners, and rows become one-based, so the block with
    // columns 0 to 2 and rows 0 to 4 on Sheet1 becomes "Sheet1.A1:Sheet1.C5". fileBlocks reads it
    // back.
    const std::string s = sheetInReference(sheet);
    return s + "." + columnName(a.StartColumn) + std::to_string(a.StartRow + 1) + ":" + s + "." +
           columnName(a.EndColumn) + std::to_string(a.EndRow + 1);
}

// One corner of a block in the file: its sheet (empty when not given) and cell.
struct FileCell {
    // Empty when the text has no sheet part, as in ".C3" or "C3"; fileBlocks then looks up the
    // empty name.
    std::string sheet;
    std::int32_t column = 0, row = 0;
};

// Reads "$Sheet1.$A$1", "'My sheet'.B2" or ".C3"; nothing when it is no cell.
std::optional<FileCell> fileCell(const std::string& text) {
    // A sheet part is either quoted, in which case a doubled quote inside it stands for one quote,
    // or unquoted, in which case it runs up to the last dot. A "$" may come before the sheet, the
    // column and the row, and it is dropped.
    FileCell cell;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    std::string cellPart;
    if (i < text.size() && text[i] == '\'') {
        ++i;
        for (;;) {
            // A quoted sheet name with no closing quote is no cell.
            if (i >= text.size()) return std::nullopt;
            if (text[i] == '\'') {
                if (i + 1 < text.size() && text[i + 1] == '\'') {
                    cell.sheet += '\'';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            cell.sheet += text[i++];
        }
        // After a quoted sheet name there must be a dot, so "'A'B2" is rejected.
        if (i >= text.size() || text[i] != '.') return std::nullopt;
        cellPart = text.substr(i + 1);
    } else {
        // rfind splits at the last dot, so an unquoted sheet name may itself contain dots. Text
        // with no dot is taken as a cell with no sheet.
        const std::size_t dot = text.rfind('.');
        if (dot == std::string::npos) {
            cellPart = text.substr(i);
        } else {
            cell.sheet = text.substr(i, dot - i);
            cellPart = text.substr(dot + 1);
        }
    }
    std::size_t j = 0;
    if (j < cellPart.size() && cellPart[j] == '$') ++j;
    std::int64_t column = 0;
    const std::size_t letters = j;
    // At most four letters are read. A fifth letter stays unread, so the row check below fails and
    // the text is rejected rather than overflowing. "AB" gives 1*26+2 = 28, which is stored below
    // as column 27.
    while (j < cellPart.size() && std::isalpha(static_cast<unsigned char>(cellPart[j])) && j - letters < 4)
        column = column * 26 + (std::toupper(static_cast<unsigned char>(cellPart[j++])) - 'A' + 1);
    // At least one column letter is required.
    if (j == letters) return std::nullopt;
    if (j < cellPart.size() && cellPart[j] == '$') ++j;
    std::int64_t row = 0;
    const std::size_t digits = j;
    // At most eight digits are read, so the row stays far inside int64 before the range check.
    while (j < cellPart.size() && std::isdigit(static_cast<unsigned char>(cellPart[j])) && j - digits < 8)
        row = row * 10 + (cellPart[j++] - '0');
    // Rejects text with no row digits or with trailing characters, row 0, and a row or column past
    // the sheet's limits. Both limits are compared while the values are still one-based, and the
    // next lines make them zero-based.
    if (j == digits || j != cellPart.size() || row < 1 || row > kSheetRows || column > kSheetColumns) return std::nullopt;
    cell.column = static_cast<std::int32_t>(column - 1);
    cell.row = static_cast<std::int32_t>(row - 1);
    return cell;
}

// The blocks of a list of the file's block addresses, separated by spaces
// ("Sheet1.A1:Sheet1.C5 'My sheet'.B2:.B9").  Sheets by name; FileProblem for
// text that is no list of blocks or names a sheet that does not exist.
std::vector<vx::table::CellRangeAddress> fileBlocks(const std::string& text,
                                                    const std::map<std::string, std::int16_t>& sheets) {
    // Empty or all-space text gives no blocks and no error; readCharts uses that case to skip a
    // chart.
    std::vector<vx::table::CellRangeAddress> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string token;
        bool quoted = false;
        // Spaces inside a quoted sheet name do not end the token, so "'My sheet'.B2:.B9" stays one
        // token.
        while (i < text.size() && (quoted || text[i] != ' ')) {
            if (text[i] == '\'') quoted = !quoted;
            token += text[i++];
        }
        std::size_t colon = std::string::npos;
        quoted = false;
        // The last unquoted colon splits the corners, so a colon inside a quoted sheet name is not
        // taken as the separator.
        for (std::size_t k = 0; k < token.size(); ++k) {
            if (token[k] == '\'') quoted = !quoted;
            else if (token[k] == ':' && !quoted) colon = k;
        }
        auto first = fileCell(colon == std::string::npos ? token : token.substr(0, colon));
        // A token without a colon is a single cell, read as a one-cell block.
        auto last = colon == std::string::npos ? first : fileCell(token.substr(colon + 1));
        if (!first || !last) throw FileProblem("\"" + token.substr(0, 100) + "\" is not the address of a block of cells");
        // The block's sheet comes from the first corner only. The second corner's sheet (".B9" or
        // a full name) is parsed and then ignored. A first corner with no sheet looks up the empty
        // name.
        auto sheet = sheets.find(first->sheet);
        if (sheet == sheets.end())
            throw FileProblem("the block " + token.substr(0, 100) + " lies on a sheet that does not exist");
        vx::table::CellRangeAddress a;
        a.Sheet = sheet->second;
        // The corners are ordered with min and max, so "C5:A1" gives the same block as "A1:C5".
        a.StartColumn = std::min(first->column, last->column);
        a.EndColumn = std::max(first->column, last->column);
        a.StartRow = std::min(first->row, last->row);
        a.EndRow = std::max(first->row, last->row);
        out.push_back(a);
    }
    return out;
}

// Reads charts, data pilot tables and frozen panes into a document whose sheets and cells already
// exist. It holds ctx_ by reference, so the ReadContext must outlive it; readSheetObjects keeps it
// alive only for a single read call.
class SheetObjectsReader {
public:
    // Maps each sheet name to its index once, for fileBlocks. emplace keeps the first index if two
    // sheets share a name.
    SheetObjectsReader(const Reference<vx::sheet::XSpreadsheetDocument>& doc, const ReadContext& ctx) : ctx_(ctx), doc_(doc) {
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        for (std::int32_t i = 0; i < sheets->getCount(); ++i)
            sheetIndexes_.emplace(utf8(Reference<vx::container::XNamed>(sheets->getByIndex(i), REF_QUERY_THROW)->getName()),
                                  static_cast<std::int16_t>(i));
    }

    // tables[i] belongs to sheet i, so tables must be in sheet order and no longer than the sheet
    // list; otherwise getByIndex fails. The data pilot part reads header strings from source
    // cells, so cells must already be filled before this runs.
    void read(const std::vector<const XmlNode*>& tables) {
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        for (std::size_t i = 0; i < tables.size(); ++i) {
            Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByIndex(static_cast<std::int32_t>(i)), REF_QUERY_THROW);
            if (const XmlNode* shapes = tables[i]->child("table:shapes")) readCharts(sheet, *shapes);
        }
        readPivots();
        readView();
    }

private:
    // The charts among a sheet's shapes; other shapes and objects are skipped.
    void readCharts(const Reference<vx::sheet::XSpreadsheet>& sheet, const XmlNode& shapes) {
        // Charts are created through the sheet's collection, so the names checked for duplicates
        // below are per sheet.
        Reference<vx::table::XTableCharts> charts =
            Reference<vx::table::XTableChartsSupplier>(sheet, REF_QUERY_THROW)->getCharts();
        for (const auto& frame : shapes.children) {
            const XmlNode* object = frame.is("draw:frame") ? frame.child("draw:object") : nullptr;
            if (!object) continue;
            // ctx_.embedded supplies the chart content, whether it is a package folder or inline
            // in a flat file.
            const XmlNode& embedded = ctx_.embedded(*object);
            const XmlNode* body = embedded.child("office:body");
            const XmlNode* chartBody = body ? body->child("office:chart") : nullptr;
            const XmlNode* chart = chartBody ? chartBody->child("chart:chart") : nullptr;
            if (!chart) continue;
            std::map<std::string, const XmlNode*> styles;
            // Only automatic styles are indexed, by style:name. They are used below to find the
            // plot area's chart:vertical.
            if (const XmlNode* autos = embedded.child("office:automatic-styles"))
                for (const auto& st : autos->children)
                    if (const std::string* n = st.attribute("style:name")) styles.emplace(*n, &st);
            const XmlNode* plot = chart->child("chart:plot-area");
            // The plot area's address wins. The object's draw:notify-on-update-of-ranges is used
            // only when the plot area has none or the attribute is empty.
            std::string ranges = plot ? plot->attributeOr("table:cell-range-address", "") : "";
            if (ranges.empty()) ranges = object->attributeOr("draw:notify-on-update-of-ranges", "");
            // Text that is not a list of blocks, or that names an unknown sheet, throws
            // FileProblem and stops the whole read rather than skipping the chart.
            const std::vector<vx::table::CellRangeAddress> blocks = fileBlocks(ranges, sheetIndexes_);
            if (blocks.empty()) continue;  // a chart of its own table of values: not modelled
            // Missing labels count as "none", so both header flags are false.
            const std::string labels = plot ? plot->attributeOr("chart:data-source-has-labels", "none") : "none";
            vx::awt::Rectangle area;
            auto length = [&](const char* attribute) {
                const std::string* v = frame.attribute(attribute);
                // A missing position or size attribute reads as 0; a malformed one is handled by
                // lengthIn100thMM.
                return v ? lengthIn100thMM(*v, "chart size or position") : 0;
            };
            area.X = length("svg:x");
            area.Y = length("svg:y");
            area.Width = length("svg:width");
            area.Height = length("svg:height");
            // Without draw:name, the chart is named from the sheet's current chart count plus one:
            // with two charts already there, "Chart 3". A clash with an existing name ends in the
            // FileProblem below.
            const OUString name = ustr(frame.attributeOr(
                "draw:name", "Chart " + std::to_string(Reference<vx::container::XIndexAccess>(charts, REF_QUERY_THROW)->getCount() + 1)));
            try {
                // "row" or "both" sets the first header flag and "column" or "both" the second.
                // writeCharts writes the column-header flag as "row", so the two flags survive a
                // round trip.
                charts->addNewByName(name, area, Sequence<vx::table::CellRangeAddress>(blocks),
                                     labels == "row" || labels == "both", labels == "column" || labels == "both");
            } catch (const vx::container::ElementExistException&) {
                throw FileProblem("two charts of a sheet are named \"" + utf8(name) + "\"");
            }
            // The new chart is fetched back by name to reach its chart document.
            Reference<vx::document::XEmbeddedObjectSupplier> supplier(charts->getByName(name), REF_QUERY_THROW);
            Reference<vx::chart::XChartDocument> document(supplier->getEmbeddedObject(), REF_QUERY_THROW);
            Reference<vx::beans::XPropertySet> documentProps(document, REF_QUERY_THROW);
            // Classes the model has no diagram for keep the new chart's columns.
            const std::string chartClass = chart->attributeOr("chart:class", "chart:bar");
            for (const auto& [file, service] : kChartClasses)
                if (chartClass == file && chartClass != "chart:bar") {
                    Reference<vx::lang::XMultiServiceFactory> factory(document, REF_QUERY_THROW);
                    document->setDiagram(Reference<vx::chart::XDiagram>(factory->createInstance(OUString(service)), REF_QUERY_THROW));
                }
            // operator[] yields null for a style name that is absent, so a missing or unknown
            // style simply leaves Vertical unset.
            const XmlNode* plotStyle = plot ? styles[plot->attributeOr("chart:style-name", "")] : nullptr;
            const XmlNode* plotProps = plotStyle ? plotStyle->child("style:chart-properties") : nullptr;
            // Only an explicit "true" is applied, and only when the diagram is a property set that
            // offers Vertical; otherwise the value is ignored.
            if (plotProps && plotProps->attributeOr("chart:vertical", "false") == "true")
                if (Reference<vx::beans::XPropertySet> diagram(document->getDiagram(), REF_QUERY); diagram.is())
                    if (diagram->getPropertySetInfo()->hasPropertyByName(u"Vertical"))
                        diagram->setPropertyValue(u"Vertical", Any(true));
            // Each text:p becomes one line of the title, joined with "\n". Non-paragraph children
            // of chart:title are ignored.
            if (const XmlNode* title = chart->child("chart:title")) {
                std::string text;
                for (const auto& p : title->children)
                    if (p.is("text:p")) text += (text.empty() ? "" : "\n") + paragraphText(p);
                documentProps->setPropertyValue(u"HasMainTitle", Any(true));
                document->getTitle()->setPropertyValue(u"String", Any(ustr(text)));
            }
            const XmlNode* legend = chart->child("chart:legend");
            // HasLegend is always set, so a chart without chart:legend loses any legend the new
            // chart had by default.
            documentProps->setPropertyValue(u"HasLegend", Any(legend != nullptr));
            if (legend) {
                // A missing position reads as "end"; an unknown one keeps the right-hand default.
                // The corner values such as "top-start" fall to their side, so they come back as
                // "top" when written.
                vx::chart::ChartLegendPosition position = vx::chart::ChartLegendPosition_RIGHT;
                const std::string where = legend->attributeOr("chart:legend-position", "end");
                for (const auto& [file, model] : kLegendPositions)
                    if (where == file) position = model;
                document->getLegend()->setPropertyValue(u"Alignment", Any(position));
            }
        }
    }

    // The data pilot tables over blocks of cells, each on the sheet of its output.
    void readPivots() {
        // Data pilot tables are read from the body as a whole, not per table, and each goes to the
        // sheet named in its output block.
        const XmlNode* pivots = ctx_.body->child("table:data-pilot-tables");
        if (!pivots) return;
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        for (const auto& p : pivots->children) {
            if (!p.is("table:data-pilot-table")) continue;
            const XmlNode* source = p.child("table:source-cell-range");
            if (!source) continue;  // a database, a query or another source: not modelled
            const std::string name = p.attributeOr("table:name", "");
            // Both addresses must hold exactly one block each. An empty attribute gives none and
            // leads to the FileProblem below.
            const auto sourceBlocks = fileBlocks(source->attributeOr("table:cell-range-address", ""), sheetIndexes_);
            const auto targets = fileBlocks(p.attributeOr("table:target-range-address", ""), sheetIndexes_);
            if (sourceBlocks.size() != 1 || targets.size() != 1)
                throw FileProblem("the data pilot table \"" + name + "\" needs one source block and one output block");
            const vx::table::CellRangeAddress& from = sourceBlocks[0];
            const vx::table::CellRangeAddress& to = targets[0];
            // The source and output may be on different sheets; the tables collection is taken
            // from the output's sheet.
            Reference<vx::sheet::XSpreadsheet> sourceSheet(sheets->getByIndex(from.Sheet), REF_QUERY_THROW);
            Reference<vx::sheet::XSpreadsheet> target(sheets->getByIndex(to.Sheet), REF_QUERY_THROW);
            Reference<vx::sheet::XDataPilotTables> tables =
                Reference<vx::sheet::XDataPilotTablesSupplier>(target, REF_QUERY_THROW)->getDataPilotTables();
            // The descriptor gets its source first, and only then are its fields fetched, so the
            // field list matches this source's columns.
            Reference<vx::sheet::XDataPilotDescriptor> descriptor = tables->createDataPilotDescriptor();
            descriptor->setSourceRange(from);
            Reference<vx::container::XIndexAccess> fields = descriptor->getDataPilotFields();
            // Fields by the names in the source's first row.
            std::map<std::string, std::int32_t> columns;
            // Walking from the last column to the first lets the leftmost column win when headers
            // repeat. With headers A, B, A, "A" maps to 2, then to 0. Each value is an offset from
            // the source's first column, which is the index into fields.
            for (std::int32_t c = from.EndColumn; c >= from.StartColumn; --c) {
                Reference<vx::text::XTextRange> header(sourceSheet->getCellByPosition(c, from.StartRow), REF_QUERY_THROW);
                columns[utf8(header->getString())] = c - from.StartColumn;
            }
            for (const auto& f : p.children) {
                // The data layout field has no source column, so it is skipped.
                if (!f.is("table:data-pilot-field") || f.attributeOr("table:is-data-layout-field", "false") == "true") continue;
                auto column = columns.find(f.attributeOr("table:source-field-name", ""));
                if (column == columns.end()) continue;  // a field the source no longer has
                Reference<vx::beans::XPropertySet> field(fields->getByIndex(column->second), REF_QUERY_THROW);
                // A field without table:orientation is hidden; an unknown value leaves the
                // descriptor's orientation unchanged.
                const std::string orientation = f.attributeOr("table:orientation", "hidden");
                for (const auto& [file, model] : kOrientations)
                    if (orientation == file) field->setPropertyValue(u"Orientation", Any(model));
                const std::string function = f.attributeOr("table:function", "");
                for (const auto& [file, model] : kFunctions)
                    if (function == file) field->setPropertyValue(u"Function", Any(model));
                // A selected page is set together with UseSelectedPage; writePivots writes it only
                // when that flag is true.
                if (const std::string* page = f.attribute("table:selected-page")) {
                    field->setPropertyValue(u"SelectedPage", Any(ustr(*page)));
                    field->setPropertyValue(u"UseSelectedPage", Any(true));
                }
            }
            // The file holds the table's output as cells; the table writes it anew.
            Reference<vx::sheet::XSheetOperation> output(
                target->getCellRangeByPosition(to.StartColumn, to.StartRow, to.EndColumn, to.EndRow), REF_QUERY_THROW);
            // Only values, dates, strings and formulas are cleared, so the output cells keep their
            // formatting. Clearing before insertNewByName keeps the clear from erasing the output
            // the new table writes.
            output->clearContents(vx::sheet::CellFlags::VALUE | vx::sheet::CellFlags::DATETIME |
                                  vx::sheet::CellFlags::STRING | vx::sheet::CellFlags::FORMULA);
            vx::table::CellAddress position;
            position.Sheet = to.Sheet;
            position.Column = to.StartColumn;
            position.Row = to.StartRow;
            // The table is anchored at the output block's first cell; the rest of the file's
            // output block only governs what is cleared.
            try {
                tables->insertNewByName(ustr(name), position, descriptor);
            } catch (const vx::container::ElementExistException&) {
                throw FileProblem("two data pilot tables of a sheet are named \"" + name + "\"");
            } catch (const vx::lang::IllegalArgumentException& e) {
                // Any failure the model reports as an illegal argument becomes a FileProblem
                // carrying its message.
                throw FileProblem("the data pilot table \"" + name + "\" cannot be kept (" + utf8(e.Message) + ")");
            }
        }
    }

    // The frozen panes of the view, from the settings this stand-in writes.
    void readView() {
        // Without settings or a view to fill, there is nothing to read and nothing changes.
        if (!ctx_.settings || !ctx_.view) return;
        for (const auto& set : ctx_.settings->children) {
            // Only the set named kViewSettings is read, which is the set writeView writes. Other
            // settings sets are ignored.
            if (!set.is("config:config-item-set") || set.attributeOr("config:name", "") != kViewSettings) continue;
            for (const auto& item : set.children) {
                const std::string name = item.attributeOr("config:name", "");
                if (!item.is("config:config-item") || (name != "FrozenColumns" && name != "FrozenRows")) continue;
                const bool columns = name == "FrozenColumns";
                auto n = numberOf(item.allText());
                // The count must be a whole number from 0 up to one less than the sheet's column
                // or row count. "2.5", "-1" or text that is not a number throws FileProblem.
                if (!n || *n < 0 || *n >= (columns ? kSheetColumns : kSheetRows) || *n != std::floor(*n))
                    throw FileProblem("the view's " + std::string(columns ? "frozen columns" : "frozen rows") + " \"" +
                                      item.allText().substr(0, 40) + "\" do not lie within a sheet");
                (columns ? ctx_.view->frozenColumns : ctx_.view->frozenRows) = static_cast<std::int32_t>(*n);
            }
        }
    }

    const ReadContext& ctx_;
    Reference<vx::sheet::XSpreadsheetDocument> doc_;
    // Filled once by the constructor and used by every fileBlocks call.
    std::map<std::string, std::int16_t> sheetIndexes_;  // by name
};

// Writes the same three kinds of object from the model. Each public entry point builds its own
// writer and calls just one method: charts per sheet, data pilot tables once for the document, and
// view settings once.
class SheetObjectsWriter {
public:
    SheetObjectsWriter(const Reference<vx::sheet::XSpreadsheetDocument>& doc, XmlWriter& body, WrittenDocument* out)
        : doc_(doc), body_(body), out_(out) {}

    // Looks the sheets up on every call, so a name always reflects the document's current sheet
    // list.
    std::string nameOfSheet(std::int32_t index) {
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        return utf8(Reference<vx::container::XNamed>(sheets->getByIndex(index), REF_QUERY_THROW)->getName());
    }

    // Joins blocks with single spaces, the separator fileBlocks splits on.
    std::string blocksInFile(const Sequence<vx::table::CellRangeAddress>& blocks) {
        std::string out;
        for (const auto& b : blocks) out += (out.empty() ? "" : " ") + blockInFile(nameOfSheet(b.Sheet), b);
        return out;
    }

    // The sheet's charts, each a frame with its chart document embedded.
    void writeCharts(const Reference<vx::sheet::XSpreadsheet>& sheet) {
        // A sheet that does not supply charts, or has none, writes nothing, not even an empty
        // table:shapes.
        Reference<vx::table::XTableChartsSupplier> supplier(sheet, REF_QUERY);
        if (!supplier.is()) return;
        Reference<vx::container::XIndexAccess> charts(supplier->getCharts(), REF_QUERY_THROW);
        if (charts->getCount() == 0) return;
        body_.start("table:shapes");
        for (std::int32_t i = 0; i < charts->getCount(); ++i) {
            Reference<vx::table::XTableChart> chart(charts->getByIndex(i), REF_QUERY_THROW);
            vx::awt::Rectangle area;
            // The frame's position and size come from the chart's Area, in the model's units;
            // lengthText writes them out for the file.
            Reference<vx::beans::XPropertySet>(chart, REF_QUERY_THROW)->getPropertyValue(u"Area") >>= area;
            const std::string ranges = blocksInFile(chart->getRanges());
            Reference<vx::chart::XChartDocument> document(
                Reference<vx::document::XEmbeddedObjectSupplier>(chart, REF_QUERY_THROW)->getEmbeddedObject(), REF_QUERY_THROW);
            Reference<vx::beans::XPropertySet> documentProps(document, REF_QUERY_THROW);

            // A diagram type that is not in kChartClasses is written as "chart:bar", just as the
            // reader turns unknown classes into bars.
            const OUString diagramType = document->getDiagram()->getDiagramType();
            const char* chartClass = "chart:bar";
            for (const auto& [file, service] : kChartClasses)
                if (diagramType == service) chartClass = file;
            bool vertical = false;
            if (Reference<vx::beans::XPropertySet> diagram(document->getDiagram(), REF_QUERY); diagram.is())
                if (diagram->getPropertySetInfo()->hasPropertyByName(u"Vertical")) diagram->getPropertyValue(u"Vertical") >>= vertical;
            std::string styles;
            // The chart content is built in a separate writer and later handed to embed, which
            // places it in its own object.
            XmlWriter chartXml(false);
            chartXml.start("office:chart");
            chartXml.start("chart:chart");
            chartXml.attribute("chart:class", chartClass);
            chartXml.attribute("svg:width", lengthText(area.Width));
            chartXml.attribute("svg:height", lengthText(area.Height));
            bool hasTitle = false, hasLegend = false;
            documentProps->getPropertyValue(u"HasMainTitle") >>= hasTitle;
            documentProps->getPropertyValue(u"HasLegend") >>= hasLegend;
            // The title is written only when it is shown, as the reader sets HasMainTitle whenever
            // chart:title is present.
            if (hasTitle) {
                OUString title;
                document->getTitle()->getPropertyValue(u"String") >>= title;
                chartXml.start("chart:title");
                chartXml.paragraphs(utf8(title));
                chartXml.end();
            }
            if (hasLegend) {
                vx::chart::ChartLegendPosition position = vx::chart::ChartLegendPosition_RIGHT;
                document->getLegend()->getPropertyValue(u"Alignment") >>= position;
                chartXml.start("chart:legend");
                // The first entry matching the model's position is written, so TOP becomes "top"
                // rather than one of the corner names. A position with no entry writes a legend
                // without a position, which the reader takes as "end".
                for (const auto& [file, model] : kLegendPositions)
                    if (model == position) {
                        chartXml.attribute("chart:legend-position", file);
                        break;
                    }
                chartXml.end();
            }
            chartXml.start("chart:plot-area");
            if (vertical) {
                // The style name "plot" pairs with the automatic style in styles, which embed
                // receives. The reader follows chart:style-name to that style's chart:vertical.
                chartXml.attribute("chart:style-name", "plot");
                styles = "<style:style style:name=\"plot\" style:family=\"chart\"><style:chart-properties chart:vertical=\"true\"/></style:style>";
            }
            // The blocks are written here and again on draw:object, so the reader finds them under
            // either attribute.
            chartXml.attribute("table:cell-range-address", ranges);
            const bool columnHeaders = chart->getHasColumnHeaders(), rowHeaders = chart->getHasRowHeaders();
            // Column headers alone give "row", and row headers alone give "column", matching the
            // flag order that readCharts passes to addNewByName.
            chartXml.attribute("chart:data-source-has-labels", columnHeaders && rowHeaders ? "both"
                                                               : columnHeaders         ? "row"
                                                               : rowHeaders            ? "column"
                                                                                       : "none");
            // These three calls close chart:plot-area, chart:chart and office:chart, in that
            // order.
            chartXml.end();
            chartXml.end();
            chartXml.end();

            body_.start("draw:frame");
            body_.attribute("draw:name", utf8(Reference<vx::container::XNamed>(chart, REF_QUERY_THROW)->getName()));
            body_.attribute("svg:x", lengthText(area.X));
            body_.attribute("svg:y", lengthText(area.Y));
            body_.attribute("svg:width", lengthText(area.Width));
            body_.attribute("svg:height", lengthText(area.Height));
            body_.start("draw:object");
            body_.attribute("draw:notify-on-update-of-ranges", ranges);
            // The frame and object are written into the sheet body, while the chart content and
            // its styles go to out_ through embed; out_ must not be null here.
            out_->embed(body_, kChartMime, styles, chartXml.take());
            body_.end();
            body_.end();
        }
        body_.end();
    }

    // The data pilot tables of every sheet: fields in the order of their
    // orientation, the output as the cells the sheets already hold.
    void writePivots(const Reference<vx::container::XIndexAccess>& sheets) {
        // The table:data-pilot-tables wrapper is opened at the first table found and closed at the
        // end, so a document without data pilot tables writes nothing.
        bool started = false;
        for (std::int32_t i = 0; i < sheets->getCount(); ++i) {
            Reference<vx::sheet::XDataPilotTablesSupplier> supplier(sheets->getByIndex(i), REF_QUERY);
            if (!supplier.is()) continue;
            Reference<vx::container::XIndexAccess> tables(supplier->getDataPilotTables(), REF_QUERY_THROW);
            for (std::int32_t t = 0; t < tables->getCount(); ++t) {
                Reference<vx::sheet::XDataPilotTable> table(tables->getByIndex(t), REF_QUERY_THROW);
                Reference<vx::sheet::XDataPilotDescriptor> descriptor(table, REF_QUERY_THROW);
                if (!started) body_.start("table:data-pilot-tables");
                started = true;
                const vx::table::CellRangeAddress source = descriptor->getSourceRange();
                body_.start("table:data-pilot-table");
                body_.attribute("table:name", utf8(descriptor->getName()));
                // The output block is written on the sheet that owns the table, and the source
                // block on its own sheet.
                body_.attribute("table:target-range-address", blockInFile(nameOfSheet(i), table->getOutputRange()));
                body_.start("table:source-cell-range");
                body_.attribute("table:cell-range-address", blockInFile(nameOfSheet(source.Sheet), source));
                body_.end();
                Reference<vx::sheet::XSpreadsheet> sourceSheet(sheets->getByIndex(source.Sheet), REF_QUERY_THROW);
                Reference<vx::container::XIndexAccess> fields = descriptor->getDataPilotFields();
                // Each f is both the index into the descriptor's fields and the column offset into
                // the source, which the reader rebuilds from the header names. The order follows
                // sheet::dataPilotFieldOrder.
                for (std::int32_t f : sheet::dataPilotFieldOrder(table)) {
                    Reference<vx::beans::XPropertySet> field(fields->getByIndex(f), REF_QUERY_THROW);
                    vx::sheet::DataPilotFieldOrientation orientation = vx::sheet::DataPilotFieldOrientation_HIDDEN;
                    field->getPropertyValue(u"Orientation") >>= orientation;
                    // Hidden fields are not written; the reader's default orientation for a
                    // missing field is hidden as well.
                    if (orientation == vx::sheet::DataPilotFieldOrientation_HIDDEN) continue;
                    vx::sheet::GeneralFunction function = vx::sheet::GeneralFunction_NONE;
                    field->getPropertyValue(u"Function") >>= function;
                    bool usePage = false;
                    OUString page;
                    field->getPropertyValue(u"UseSelectedPage") >>= usePage;
                    field->getPropertyValue(u"SelectedPage") >>= page;
                    // The field is named by its column's text in the source's first row. A header
                    // that has changed since then will not be found on reading, and that field is
                    // skipped.
                    Reference<vx::text::XTextRange> header(sourceSheet->getCellByPosition(source.StartColumn + f, source.StartRow),
                                                           REF_QUERY_THROW);
                    body_.start("table:data-pilot-field");
                    body_.attribute("table:source-field-name", utf8(header->getString()));
                    for (const auto& [file, model] : kOrientations)
                        if (model == orientation) body_.attribute("table:orientation", file);
                    // No function ("none", which sums) is left out.
                    for (const auto& [file, model] : kFunctions)
                        if (model == function) body_.attribute("table:function", file);
                    if (usePage) body_.attribute("table:selected-page", utf8(page));
                    body_.end();
                }
                body_.end();
            }
        }
        if (started) body_.end();
    }

    // The frozen panes of the document's current view, in settings of this stand-in's own names.
    void writeView(const Reference<vx::frame::XModel>& model) {
        Reference<vx::sheet::XViewFreezable> view(model->getCurrentController(), REF_QUERY);
        // Writes settings only when the current controller supports freezing and has frozen panes;
        // otherwise out_->settings is left as it was.
        if (!view.is() || !view->hasFrozenPanes()) return;
        Reference<vx::sheet::XViewSplitable> split(view, REF_QUERY_THROW);
        XmlWriter s(false);
        s.start("config:config-item-set");
        s.attribute("config:name", kViewSettings);
        // The split column and row stand for the frozen counts; the reader accepts values from 0
        // up to one less than the sheet's column or row limit.
        const std::pair<const char*, std::int32_t> items[] = {{"FrozenColumns", split->getSplitColumn()},
                                                              {"FrozenRows", split->getSplitRow()}};
        for (const auto& [name, value] : items) {
            s.start("config:config-item");
            s.attribute("config:name", name);
            s.attribute("config:type", "int");
            s.text(std::to_string(value));
            s.end();
        }
        s.end();
        // Replaces out_->settings with this one set.
        out_->settings = s.take();
    }

private:
    Reference<vx::sheet::XSpreadsheetDocument> doc_;
    XmlWriter& body_;
    WrittenDocument* out_;
};

} // namespace

// Collects a paragraph's text. text:s adds its text:c count of spaces, 1 when the count is
// missing, not a number or outside 1 to 9999; "3" gives three spaces and "2.5" gives two. Tabs and
// line breaks become "\t" and "\n", and any other element, such as a span, adds its own text.
std::string paragraphText(const XmlNode& p) {
    std::string s;
    for (const auto& c : p.children) {
        if (c.isText()) s += c.text;
        else if (c.is("text:s")) {
            auto n = numberOf(c.attributeOr("text:c", "1"));
            s += std::string(n && *n >= 1 && *n < 10000 ? static_cast<std::size_t>(*n) : 1, ' ');
        } else if (c.is("text:tab")) s += '\t';
        else if (c.is("text:line-break")) s += '\n';
        else s += paragraphText(c);
    }
    return s;
}

void readSheetObjects(const Reference<vx::sheet::XSpreadsheetDocument>& doc, const ReadContext& context,
                      const std::vector<const XmlNode*>& tables) {
    // The reader lives only for this call, so the context only has to outlive it.
    SheetObjectsReader(doc, context).read(tables);
}

void writeSheetCharts(const Reference<vx::sheet::XSpreadsheetDocument>& doc, const Reference<vx::sheet::XSpreadsheet>& sheet,
                      XmlWriter& body, WrittenDocument& out) {
    // Writes table:shapes into body for one sheet and passes each chart's content to out.
    SheetObjectsWriter(doc, body, &out).writeCharts(sheet);
}

void writeDataPilotTables(const Reference<vx::sheet::XSpreadsheetDocument>& doc, XmlWriter& body) {
    Reference<vx::container::XIndexAccess> sheets(doc->getSheets(), REF_QUERY_THROW);
    // The writer gets no WrittenDocument, since writePivots writes only into body.
    SheetObjectsWriter(doc, body, nullptr).writePivots(sheets);
}

void writeViewSettings(const Reference<vx::frame::XModel>& model, WrittenDocument& out) {
    // writeView writes nothing into the body writer, so a throwaway one fills that slot. The model
    // must also be a spreadsheet document, or the query throws.
    XmlWriter unused(false);
    SheetObjectsWriter(Reference<vx::sheet::XSpreadsheetDocument>(model, REF_QUERY_THROW), unused, &out).writeView(model);
}

} // namespace officehost::io
