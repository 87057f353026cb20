// Spreadsheet documents in files: office:spreadsheet read into a spreadsheet
// document and written from one, through the published sheet interfaces
// (sheets, cells and their text, property sets, rows and columns, number
// formats, named ranges, charts, data pilot tables, the view's frozen panes).
//
// Kept: sheets in order; numbers, text, booleans (as the formulas =TRUE and
// =FALSE), dates and times (numbers with a date or time format), formulas
// (OpenFormula translated, odfformula.hxx); number formats; background and
// character colour, weight, posture and borders of cells; column widths and
// row heights; named ranges; charts (name, place and size, source blocks and
// their headers, type and "Vertical", title, legend and its position) as
// embedded chart documents in table:shapes; data pilot tables (name, source
// block, output position, each field's orientation, function and selected
// page, in the order of the fields); frozen columns and rows, in settings of
// the stand-in's own names (the config item set "view" with the items
// "FrozenColumns" and "FrozenRows").
// Skipped on reading: other embedded objects and shapes, chart formatting,
// axes and series settings, data pilot tables over anything but a block of
// cells, view settings of other programs, merged cells, notes, validation,
// conditional formats, cell styles beyond the attributes above, and formatting
// of empty cells.

#include "io/odfcommon.hxx"
#include "io/odfformula.hxx"
#include "sheet/sheetdocument.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/document/embedded.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <com/qam/vexo/table/charts.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/table/sheetcells.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/numberformats.hxx>

#include <cmath>
#include <cstdio>

namespace officehost::io {
namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::Sequence;

constexpr std::int64_t kMaxCells = 2'000'000;  // cells with content that a file may hold
constexpr std::int32_t kRows = 1048576;
constexpr std::int32_t kColumns = 16384;

using Props = std::vector<std::pair<OUString, Any>>;

std::int64_t repeated(const XmlNode& node, const char* attribute) {
    auto n = numberOf(node.attributeOr(attribute, "1"));
    if (!n || *n < 1) return 1;
    return *n > 1e9 ? 1'000'000'000 : static_cast<std::int64_t>(*n);
}

// Days since 1899-12-30 for "2024-01-31" or "2024-01-31T12:30:00".
std::optional<double> dateSerial(const std::string& text) {
    int y, m, d, hh = 0, mm = 0;
    double ss = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return std::nullopt;
    if (const std::size_t t = text.find('T'); t != std::string::npos)
        if (std::sscanf(text.c_str() + t + 1, "%d:%d:%lf", &hh, &mm, &ss) < 2) return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // Days from civil date (proleptic Gregorian).
    const int yy = y - (m <= 2);
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(yy - era * 400);
    const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = era * 146097L + static_cast<long>(doe) - 719468L;  // since 1970-01-01
    return static_cast<double>(days + 25569) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

// Days for "PT12H30M05S".
std::optional<double> durationSerial(const std::string& text) {
    if (text.rfind("PT", 0) != 0) return std::nullopt;
    double h = 0, m = 0, s = 0;
    std::size_t i = 2;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
        if (j == i || j >= text.size()) return std::nullopt;
        const double v = std::strtod(text.substr(i, j - i).c_str(), nullptr);
        if (text[j] == 'H') h = v;
        else if (text[j] == 'M') m = v;
        else if (text[j] == 'S') s = v;
        else return std::nullopt;
        i = j + 1;
    }
    return (h * 3600 + m * 60 + s) / 86400.0;
}

// The format code of a number:*-style element.
std::string formatCode(const XmlNode& style) {
    std::string code;
    for (const auto& part : style.children) {
        const bool longForm = part.attributeOr("number:style", "") == "long";
        if (part.is("number:number") || part.is("number:scientific-number")) {
            auto decimals = numberOf(part.attributeOr("number:decimal-places", "0"));
            auto minInt = numberOf(part.attributeOr("number:min-integer-digits", "1"));
            const int d = decimals && *decimals >= 0 && *decimals <= 20 ? static_cast<int>(*decimals) : 0;
            const int i = minInt && *minInt >= 0 && *minInt <= 20 ? static_cast<int>(*minInt) : 1;
            std::string integer = part.attributeOr("number:grouping", "false") == "true" ? "#,##" : "";
            integer += std::string(static_cast<std::size_t>(std::max(i, integer.empty() ? 0 : 1)), '0');
            if (integer.empty()) integer = "#";
            code += integer;
            if (d > 0) code += "." + std::string(static_cast<std::size_t>(d), '0');
            if (part.is("number:scientific-number")) code += "E+00";
        } else if (part.is("number:text")) {
            const std::string t = part.allText();
            if (t == "%" || t == "-" || t == "/" || t == ":" || t == " " || t == ".") code += t;
            else if (!t.empty()) code += "\"" + t + "\"";
        } else if (part.is("number:year")) {
            code += longForm ? "YYYY" : "YY";
        } else if (part.is("number:month")) {
            code += part.attributeOr("number:textual", "false") == "true" ? (longForm ? "MMMM" : "MMM") : (longForm ? "MM" : "M");
        } else if (part.is("number:day")) {
            code += longForm ? "DD" : "D";
        } else if (part.is("number:hours")) {
            code += longForm ? "HH" : "H";
        } else if (part.is("number:minutes")) {
            code += "MM";
        } else if (part.is("number:seconds")) {
            code += "SS";
        } else if (part.is("number:text-content")) {
            code += "@";
        } else if (part.is("number:am-pm")) {
            code += "AM/PM";
        }
    }
    return code;
}

// Writes a number:*-style for a format code of the kinds formatCode reads.
void writeDataStyle(XmlWriter& out, const std::string& name, const std::string& code) {
    const bool isDate = code.find_first_of("YDHS") != std::string::npos ||
                        (code.find('M') != std::string::npos && code.find('E') == std::string::npos);
    const bool hasDate = code.find_first_of("YD") != std::string::npos ||
                         (code.find('M') != std::string::npos && code.find('H') == std::string::npos);
    if (code == "@") {
        out.start("number:text-style");
        out.attribute("style:name", name);
        out.start("number:text-content");
        out.end();
        out.end();
        return;
    }
    if (isDate) {
        out.start(hasDate ? "number:date-style" : "number:time-style");
        out.attribute("style:name", name);
        bool afterHour = false;
        std::size_t i = 0;
        while (i < code.size()) {
            std::size_t j = i;
            while (j < code.size() && code[j] == code[i]) ++j;
            const std::string run = code.substr(i, j - i);
            const char c = code[i];
            if (c == 'Y' || c == 'D' || c == 'H' || c == 'S' || c == 'M') {
                const char* element = c == 'Y' ? "number:year" : c == 'D' ? "number:day" : c == 'H' ? "number:hours"
                                      : c == 'S' ? "number:seconds" : (afterHour ? "number:minutes" : "number:month");
                out.start(element);
                if (run.size() >= 2 && !(c == 'M' && !afterHour && run.size() == 3)) out.attribute("number:style", "long");
                if (c == 'M' && !afterHour && run.size() >= 3) {
                    out.attribute("number:textual", "true");
                    if (run.size() == 4) out.attribute("number:style", "long");
                }
                out.end();
                if (c == 'H') afterHour = true;
            } else if (c == '"') {
                const std::size_t close = code.find('"', i + 1);
                out.start("number:text");
                out.text(code.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1));
                out.end();
                j = close == std::string::npos ? code.size() : close + 1;
            } else {
                out.start("number:text");
                out.text(run);
                out.end();
            }
            i = j;
        }
        out.end();
        return;
    }
    const bool percent = code.find('%') != std::string::npos;
    const bool scientific = code.find("E+") != std::string::npos;
    out.start(percent ? "number:percentage-style" : "number:number-style");
    out.attribute("style:name", name);
    const std::size_t dot = code.find('.');
    int decimals = 0;
    if (dot != std::string::npos)
        for (std::size_t k = dot + 1; k < code.size() && code[k] == '0'; ++k) ++decimals;
    int minInt = 0;
    for (std::size_t k = 0; k < (dot == std::string::npos ? code.size() : dot); ++k)
        if (code[k] == '0') ++minInt;
        else if (code[k] == 'E') break;
    out.start(scientific ? "number:scientific-number" : "number:number");
    out.attribute("number:decimal-places", std::to_string(decimals));
    out.attribute("number:min-integer-digits", std::to_string(minInt));
    if (code.find(',') != std::string::npos) out.attribute("number:grouping", "true");
    if (scientific) out.attribute("number:min-exponent-digits", "2");
    out.end();
    if (percent) {
        out.start("number:text");
        out.text("%");
        out.end();
    }
    out.end();
}

vx::table::BorderLine2 borderOf(const std::string& text) {
    vx::table::BorderLine2 line;
    if (text == "none" || text.empty()) return line;
    // "0.06pt solid #000000": width, style, colour in any order.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = text.find(' ', i);
        if (j == std::string::npos) j = text.size();
        const std::string part = text.substr(i, j - i);
        if (auto c = colourOf(part)) line.Color = *c;
        else if (!part.empty() && (std::isdigit(static_cast<unsigned char>(part[0])) || part[0] == '.' || part[0] == '-'))
            line.LineWidth = static_cast<std::uint32_t>(lengthIn100thMM(part, "border width"));
        else if (part == "double") line.LineStyle = 3;
        else if (part == "dashed") line.LineStyle = 2;
        else if (part == "dotted") line.LineStyle = 1;
        i = j + 1;
    }
    line.OuterLineWidth = static_cast<std::int16_t>(std::min<std::uint32_t>(line.LineWidth, 32767));
    return line;
}

std::string borderText(const vx::table::BorderLine2& line) {
    if (line.LineWidth == 0 && line.OuterLineWidth == 0) return "none";
    const char* style = line.LineStyle == 3 ? "double" : line.LineStyle == 2 ? "dashed" : line.LineStyle == 1 ? "dotted" : "solid";
    const std::uint32_t width = line.LineWidth ? line.LineWidth : static_cast<std::uint32_t>(line.OuterLineWidth);
    return lengthText(static_cast<std::int32_t>(width)) + " " + style + " " + colourText(line.Color);
}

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
    bool plain = !name.empty();
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && !(c & 0x80)) plain = false;
    if (plain) return name;
    std::string out = "'";
    for (char c : name) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

std::string columnName(std::int32_t column) {
    std::string name;
    for (std::int32_t c = column + 1; c > 0; c = (c - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    return name;
}

// "Sheet1.A1:Sheet1.C5" for a block.
std::string blockInFile(const std::string& sheet, const vx::table::CellRangeAddress& a) {
    const std::string s = sheetInReference(sheet);
    return s + "." + columnName(a.StartColumn) + std::to_string(a.StartRow + 1) + ":" + s + "." +
           columnName(a.EndColumn) + std::to_string(a.EndRow + 1);
}

// One corner of a block in the file: its sheet (empty when not given) and cell.
struct FileCell {
    std::string sheet;
    std::int32_t column = 0, row = 0;
};

// Reads "$Sheet1.$A$1", "'My sheet'.B2" or ".C3"; nothing when it is no cell.
std::optional<FileCell> fileCell(const std::string& text) {
    FileCell cell;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    std::string cellPart;
    if (i < text.size() && text[i] == '\'') {
        ++i;
        for (;;) {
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
        if (i >= text.size() || text[i] != '.') return std::nullopt;
        cellPart = text.substr(i + 1);
    } else {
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
    while (j < cellPart.size() && std::isalpha(static_cast<unsigned char>(cellPart[j])) && j - letters < 4)
        column = column * 26 + (std::toupper(static_cast<unsigned char>(cellPart[j++])) - 'A' + 1);
    if (j == letters) return std::nullopt;
    if (j < cellPart.size() && cellPart[j] == '$') ++j;
    std::int64_t row = 0;
    const std::size_t digits = j;
    while (j < cellPart.size() && std::isdigit(static_cast<unsigned char>(cellPart[j])) && j - digits < 8)
        row = row * 10 + (cellPart[j++] - '0');
    if (j == digits || j != cellPart.size() || row < 1 || row > kRows || column > kColumns) return std::nullopt;
    cell.column = static_cast<std::int32_t>(column - 1);
    cell.row = static_cast<std::int32_t>(row - 1);
    return cell;
}

// The blocks of a list of the file's block addresses, separated by spaces
// ("Sheet1.A1:Sheet1.C5 'My sheet'.B2:.B9").  Sheets by name; FileProblem for
// text that is no list of blocks or names a sheet that does not exist.
std::vector<vx::table::CellRangeAddress> fileBlocks(const std::string& text,
                                                    const std::map<std::string, std::int16_t>& sheets) {
    std::vector<vx::table::CellRangeAddress> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string token;
        bool quoted = false;
        while (i < text.size() && (quoted || text[i] != ' ')) {
            if (text[i] == '\'') quoted = !quoted;
            token += text[i++];
        }
        std::size_t colon = std::string::npos;
        quoted = false;
        for (std::size_t k = 0; k < token.size(); ++k) {
            if (token[k] == '\'') quoted = !quoted;
            else if (token[k] == ':' && !quoted) colon = k;
        }
        auto first = fileCell(colon == std::string::npos ? token : token.substr(0, colon));
        auto last = colon == std::string::npos ? first : fileCell(token.substr(colon + 1));
        if (!first || !last) throw FileProblem("\"" + token.substr(0, 100) + "\" is not the address of a block of cells");
        auto sheet = sheets.find(first->sheet);
        if (sheet == sheets.end())
            throw FileProblem("the block " + token.substr(0, 100) + " lies on a sheet that does not exist");
        vx::table::CellRangeAddress a;
        a.Sheet = sheet->second;
        a.StartColumn = std::min(first->column, last->column);
        a.EndColumn = std::max(first->column, last->column);
        a.StartRow = std::min(first->row, last->row);
        a.EndRow = std::max(first->row, last->row);
        out.push_back(a);
    }
    return out;
}

class SheetReader {
public:
    SheetReader(const Reference<vx::frame::XModel>& model, const ReadContext& ctx) : ctx_(ctx) {
        doc_.set(model, REF_QUERY_THROW);
        Reference<vx::util::XNumberFormatsSupplier> formats(model, REF_QUERY_THROW);
        formats_ = formats->getNumberFormats();
        docProps_.set(model, REF_QUERY_THROW);
    }

    void read() {
        Reference<vx::sheet::XSpreadsheets> sheets = doc_->getSheets();
        std::int16_t index = 0;
        std::vector<const XmlNode*> tables;
        for (const auto& node : ctx_.body->children)
            if (node.is("table:table")) tables.push_back(&node);
        if (tables.empty()) throw FileProblem("the spreadsheet has no sheets");
        for (const XmlNode* table : tables) {
            const OUString name = ustr(table->attributeOr("table:name", "Sheet" + std::to_string(index + 1)));
            sheetIndexes_.emplace(utf8(name), index);
            if (index == 0) {
                Reference<vx::container::XNamed> first(sheets->getByName(u"Sheet1"), REF_QUERY_THROW);
                first->setName(name);
            } else {
                sheets->insertNewByName(name, index);
            }
            Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByName(name), REF_QUERY_THROW);
            readSheet(sheet, *table);
            ++index;
        }
        readNames();
        // Charts and data pilot tables read blocks of any sheet.
        index = 0;
        for (const XmlNode* table : tables) {
            Reference<vx::container::XIndexAccess> all(sheets, REF_QUERY_THROW);
            Reference<vx::sheet::XSpreadsheet> sheet(all->getByIndex(index++), REF_QUERY_THROW);
            if (const XmlNode* shapes = table->child("table:shapes")) readCharts(sheet, *shapes);
        }
        readPivots();
        readView();
    }

private:
    // The attributes of a cell style, computed once per style.
    const Props& cellStyle(const std::string& name) {
        auto it = cellStyles_.find(name);
        if (it != cellStyles_.end()) return it->second;
        Props props;
        const XmlNode* style = ctx_.style(name);
        if (style) {
            if (const std::string* data = style->attribute("style:data-style-name"))
                if (const XmlNode* ds = ctx_.style(*data)) {
                    const std::string code = formatCode(*ds);
                    if (!code.empty()) props.emplace_back(u"NumberFormat", Any(formatKey(code)));
                }
            if (const XmlNode* cp = style->child("style:table-cell-properties")) {
                if (const std::string* bg = cp->attribute("fo:background-color"))
                    if (auto c = colourOf(*bg)) props.emplace_back(u"CellBackColor", Any(*c));
                const std::pair<const char*, const char16_t*> sides[] = {{"fo:border-top", u"TopBorder"},
                                                                         {"fo:border-bottom", u"BottomBorder"},
                                                                         {"fo:border-left", u"LeftBorder"},
                                                                         {"fo:border-right", u"RightBorder"}};
                for (const auto& [attr, prop] : sides) {
                    const std::string* v = cp->attribute(attr);
                    if (!v) v = cp->attribute("fo:border");
                    if (v && *v != "none") props.emplace_back(OUString(prop), Any(borderOf(*v)));
                }
            }
            if (const XmlNode* tp = style->child("style:text-properties")) {
                if (const std::string* c = tp->attribute("fo:color"))
                    if (auto rgb = colourOf(*c)) props.emplace_back(u"CharColor", Any(*rgb));
                if (const std::string* w = tp->attribute("fo:font-weight"))
                    props.emplace_back(u"CharWeight", Any(*w == "bold" || *w == "700" ? vx::awt::FontWeight::BOLD
                                                                                      : vx::awt::FontWeight::NORMAL));
                if (const std::string* s = tp->attribute("fo:font-style"))
                    props.emplace_back(u"CharPosture", Any(*s == "italic"    ? vx::awt::FontSlant_ITALIC
                                                           : *s == "oblique" ? vx::awt::FontSlant_OBLIQUE
                                                                             : vx::awt::FontSlant_NONE));
            }
        }
        return cellStyles_.emplace(name, std::move(props)).first->second;
    }

    std::int32_t formatKey(const std::string& code) {
        const vx::lang::Locale locale;
        const OUString c = ustr(code);
        std::int32_t key = formats_->queryKey(c, locale, false);
        if (key >= 0) return key;
        try {
            return formats_->addNew(c, locale);
        } catch (const vx::util::MalformedNumberFormatException&) {
            return 0;  // a code the stand-in cannot show: General
        }
    }

    std::int32_t sizeOf(const std::string& styleName, const char* properties, const char* attribute) {
        const XmlNode* style = ctx_.style(styleName);
        const XmlNode* p = style ? style->child(properties) : nullptr;
        const std::string* v = p ? p->attribute(attribute) : nullptr;
        return v ? lengthIn100thMM(*v, "column width or row height") : -1;
    }

    void readSheet(const Reference<vx::sheet::XSpreadsheet>& sheet, const XmlNode& table) {
        Reference<vx::table::XColumnRowRange> colRows(sheet, REF_QUERY_THROW);
        Reference<vx::table::XTableColumns> columns = colRows->getColumns();
        Reference<vx::table::XTableRows> rows = colRows->getRows();
        std::int64_t column = 0;
        std::vector<const XmlNode*> rowNodes;
        for (const auto& c : table.children) {
            if (c.is("table:table-column")) {
                const std::int64_t n = repeated(c, "table:number-columns-repeated");
                const std::int32_t width = sizeOf(c.attributeOr("table:style-name", ""), "style:table-column-properties",
                                                  "style:column-width");
                if (width >= 0 && width != 2258)
                    for (std::int64_t i = 0; i < n && column + i < kColumns; ++i) {
                        Reference<vx::beans::XPropertySet> col(columns->getByIndex(static_cast<std::int32_t>(column + i)),
                                                               REF_QUERY_THROW);
                        col->setPropertyValue(u"Width", Any(width));
                    }
                column += n;
            } else if (c.is("table:table-header-columns") || c.is("table:table-columns")) {
                for (const auto& cc : c.children)
                    if (cc.is("table:table-column")) column += repeated(cc, "table:number-columns-repeated");
            }
        }
        std::int64_t row = 0;
        readRows(sheet, rows, table, row);
    }

    void readRows(const Reference<vx::sheet::XSpreadsheet>& sheet, const Reference<vx::table::XTableRows>& rows,
                  const XmlNode& container, std::int64_t& row) {
        for (const auto& r : container.children) {
            if (r.is("table:table-header-rows") || r.is("table:table-rows") || r.is("table:table-row-group")) {
                readRows(sheet, rows, r, row);
                continue;
            }
            if (!r.is("table:table-row")) continue;
            const std::int64_t n = repeated(r, "table:number-rows-repeated");
            const std::int32_t height =
                sizeOf(r.attributeOr("table:style-name", ""), "style:table-row-properties", "style:row-height");
            // Cells with content are counted before any is read, so that
            // repetitions cannot make the model fill millions of cells.
            std::int64_t contentCells = 0;
            for (const auto& c : r.children)
                if ((c.is("table:table-cell") || c.is("table:covered-table-cell")) && hasCellContent(c))
                    contentCells += std::min<std::int64_t>(repeated(c, "table:number-columns-repeated"), kColumns);
            const bool hasContent = contentCells > 0;
            cells_ += contentCells * std::min<std::int64_t>(n, kRows);
            if (cells_ > kMaxCells) throw FileProblem("the spreadsheet has more than 2000000 cells with content");
            if (!hasContent && (height < 0 || height == 452 || n > 1000)) {
                // Empty rows only move on; a size on many of them is the
                // writer's way of filling the sheet and is not kept.
                row += n;
                continue;
            }
            for (std::int64_t i = 0; i < n && row < kRows; ++i, ++row) {
                if (height >= 0 && height != 452) {
                    Reference<vx::beans::XPropertySet> rp(rows->getByIndex(static_cast<std::int32_t>(row)), REF_QUERY_THROW);
                    rp->setPropertyValue(u"Height", Any(height));
                }
                if (hasContent) readRow(sheet, r, static_cast<std::int32_t>(row));
            }
        }
    }

    static bool hasCellContent(const XmlNode& c) {
        return c.attribute("office:value-type") || c.attribute("table:formula") || c.child("text:p");
    }

    void readRow(const Reference<vx::sheet::XSpreadsheet>& sheet, const XmlNode& row, std::int32_t r) {
        std::int64_t column = 0;
        for (const auto& c : row.children) {
            if (!c.is("table:table-cell") && !c.is("table:covered-table-cell")) continue;
            const std::int64_t n = repeated(c, "table:number-columns-repeated");
            if (!hasCellContent(c)) {
                column += n;
                continue;
            }
            for (std::int64_t i = 0; i < n && column < kColumns; ++i, ++column) {
                readCell(sheet, c, static_cast<std::int32_t>(column), r);
            }
        }
    }

    void readCell(const Reference<vx::sheet::XSpreadsheet>& sheet, const XmlNode& c, std::int32_t column, std::int32_t row) {
        Reference<vx::table::XCell> cell = sheet->getCellByPosition(column, row);
        const std::string type = c.attributeOr("office:value-type", "");
        const std::string* formula = c.attribute("table:formula");
        const Props& style = cellStyle(c.attributeOr("table:style-name", ""));
        Reference<vx::beans::XPropertySet> props(cell, REF_QUERY_THROW);
        for (const auto& [name, value] : style) props->setPropertyValue(name, value);
        if (formula) {
            cell->setFormula(ustr(formulaFromFile(*formula)));
        } else if (type == "float" || type == "percentage" || type == "currency") {
            auto v = numberOf(c.attributeOr("office:value", ""));
            if (!v) throw FileProblem("a cell's value \"" + c.attributeOr("office:value", "") + "\" is not a finite number");
            cell->setValue(*v);
        } else if (type == "date" || type == "time") {
            const std::string text = c.attributeOr(type == "date" ? "office:date-value" : "office:time-value", "");
            auto v = type == "date" ? dateSerial(text) : durationSerial(text);
            if (!v) throw FileProblem("a cell's " + type + " \"" + text + "\" cannot be read");
            cell->setValue(*v);
            bool hasFormat = false;
            for (const auto& p : style) hasFormat = hasFormat || p.first == u"NumberFormat";
            if (!hasFormat) props->setPropertyValue(u"NumberFormat", Any(std::int32_t(type == "date" ? 9 : 10)));
        } else if (type == "boolean") {
            cell->setFormula(OUString(c.attributeOr("office:boolean-value", "false") == "true" ? u"=TRUE" : u"=FALSE"));
        } else {
            std::string text;
            bool first = true;
            for (const auto& p : c.children)
                if (p.is("text:p")) {
                    if (!first) text += '\n';
                    text += paragraphText(p);
                    first = false;
                }
            Reference<vx::text::XText>(cell, REF_QUERY_THROW)->setString(ustr(text));
        }
    }

    static std::string paragraphText(const XmlNode& p) {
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

    void readNames() {
        const XmlNode* names = ctx_.body->child("table:named-expressions");
        if (!names) return;
        Reference<vx::sheet::XNamedRanges> ranges(docProps_->getPropertyValue(u"NamedRanges"), REF_QUERY_THROW);
        for (const auto& n : names->children) {
            std::string content;
            if (n.is("table:named-range")) content = referenceFromFile(n.attributeOr("table:cell-range-address", ""));
            else if (n.is("table:named-expression")) content = formulaFromFile(n.attributeOr("table:expression", "")).substr(1);
            else continue;
            vx::table::CellAddress base;
            try {
                ranges->addNewByName(ustr(n.attributeOr("table:name", "")), ustr(content), base, 0);
            } catch (const vx::lang::IllegalArgumentException& e) {
                throw FileProblem("the named range \"" + n.attributeOr("table:name", "") + "\" cannot be kept (" +
                                  utf8(e.Message) + ")");
            }
        }
    }

    // The charts among a sheet's shapes; other shapes and objects are skipped.
    void readCharts(const Reference<vx::sheet::XSpreadsheet>& sheet, const XmlNode& shapes) {
        Reference<vx::table::XTableCharts> charts =
            Reference<vx::table::XTableChartsSupplier>(sheet, REF_QUERY_THROW)->getCharts();
        for (const auto& frame : shapes.children) {
            const XmlNode* object = frame.is("draw:frame") ? frame.child("draw:object") : nullptr;
            if (!object) continue;
            const XmlNode& embedded = ctx_.embedded(*object);
            const XmlNode* body = embedded.child("office:body");
            const XmlNode* chartBody = body ? body->child("office:chart") : nullptr;
            const XmlNode* chart = chartBody ? chartBody->child("chart:chart") : nullptr;
            if (!chart) continue;
            std::map<std::string, const XmlNode*> styles;
            if (const XmlNode* autos = embedded.child("office:automatic-styles"))
                for (const auto& st : autos->children)
                    if (const std::string* n = st.attribute("style:name")) styles.emplace(*n, &st);
            const XmlNode* plot = chart->child("chart:plot-area");
            std::string ranges = plot ? plot->attributeOr("table:cell-range-address", "") : "";
            if (ranges.empty()) ranges = object->attributeOr("draw:notify-on-update-of-ranges", "");
            const std::vector<vx::table::CellRangeAddress> blocks = fileBlocks(ranges, sheetIndexes_);
            if (blocks.empty()) continue;  // a chart of its own table of values: not modelled
            const std::string labels = plot ? plot->attributeOr("chart:data-source-has-labels", "none") : "none";
            vx::awt::Rectangle area;
            auto length = [&](const char* attribute) {
                const std::string* v = frame.attribute(attribute);
                return v ? lengthIn100thMM(*v, "chart size or position") : 0;
            };
            area.X = length("svg:x");
            area.Y = length("svg:y");
            area.Width = length("svg:width");
            area.Height = length("svg:height");
            const OUString name = ustr(frame.attributeOr(
                "draw:name", "Chart " + std::to_string(Reference<vx::container::XIndexAccess>(charts, REF_QUERY_THROW)->getCount() + 1)));
            try {
                charts->addNewByName(name, area, Sequence<vx::table::CellRangeAddress>(blocks),
                                     labels == "row" || labels == "both", labels == "column" || labels == "both");
            } catch (const vx::container::ElementExistException&) {
                throw FileProblem("two charts of a sheet are named \"" + utf8(name) + "\"");
            }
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
            const XmlNode* plotStyle = plot ? styles[plot->attributeOr("chart:style-name", "")] : nullptr;
            const XmlNode* plotProps = plotStyle ? plotStyle->child("style:chart-properties") : nullptr;
            if (plotProps && plotProps->attributeOr("chart:vertical", "false") == "true")
                if (Reference<vx::beans::XPropertySet> diagram(document->getDiagram(), REF_QUERY); diagram.is())
                    if (diagram->getPropertySetInfo()->hasPropertyByName(u"Vertical"))
                        diagram->setPropertyValue(u"Vertical", Any(true));
            if (const XmlNode* title = chart->child("chart:title")) {
                std::string text;
                for (const auto& p : title->children)
                    if (p.is("text:p")) text += (text.empty() ? "" : "\n") + paragraphText(p);
                documentProps->setPropertyValue(u"HasMainTitle", Any(true));
                document->getTitle()->setPropertyValue(u"String", Any(ustr(text)));
            }
            const XmlNode* legend = chart->child("chart:legend");
            documentProps->setPropertyValue(u"HasLegend", Any(legend != nullptr));
            if (legend) {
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
        const XmlNode* pivots = ctx_.body->child("table:data-pilot-tables");
        if (!pivots) return;
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        for (const auto& p : pivots->children) {
            if (!p.is("table:data-pilot-table")) continue;
            const XmlNode* source = p.child("table:source-cell-range");
            if (!source) continue;  // a database, a query or another source: not modelled
            const std::string name = p.attributeOr("table:name", "");
            const auto sourceBlocks = fileBlocks(source->attributeOr("table:cell-range-address", ""), sheetIndexes_);
            const auto targets = fileBlocks(p.attributeOr("table:target-range-address", ""), sheetIndexes_);
            if (sourceBlocks.size() != 1 || targets.size() != 1)
                throw FileProblem("the data pilot table \"" + name + "\" needs one source block and one output block");
            const vx::table::CellRangeAddress& from = sourceBlocks[0];
            const vx::table::CellRangeAddress& to = targets[0];
            Reference<vx::sheet::XSpreadsheet> sourceSheet(sheets->getByIndex(from.Sheet), REF_QUERY_THROW);
            Reference<vx::sheet::XSpreadsheet> target(sheets->getByIndex(to.Sheet), REF_QUERY_THROW);
            Reference<vx::sheet::XDataPilotTables> tables =
                Reference<vx::sheet::XDataPilotTablesSupplier>(target, REF_QUERY_THROW)->getDataPilotTables();
            Reference<vx::sheet::XDataPilotDescriptor> descriptor = tables->createDataPilotDescriptor();
            descriptor->setSourceRange(from);
            Reference<vx::container::XIndexAccess> fields = descriptor->getDataPilotFields();
            // Fields by the names in the source's first row.
            std::map<std::string, std::int32_t> columns;
            for (std::int32_t c = from.EndColumn; c >= from.StartColumn; --c) {
                Reference<vx::text::XTextRange> header(sourceSheet->getCellByPosition(c, from.StartRow), REF_QUERY_THROW);
                columns[utf8(header->getString())] = c - from.StartColumn;
            }
            for (const auto& f : p.children) {
                if (!f.is("table:data-pilot-field") || f.attributeOr("table:is-data-layout-field", "false") == "true") continue;
                auto column = columns.find(f.attributeOr("table:source-field-name", ""));
                if (column == columns.end()) continue;  // a field the source no longer has
                Reference<vx::beans::XPropertySet> field(fields->getByIndex(column->second), REF_QUERY_THROW);
                const std::string orientation = f.attributeOr("table:orientation", "hidden");
                for (const auto& [file, model] : kOrientations)
                    if (orientation == file) field->setPropertyValue(u"Orientation", Any(model));
                const std::string function = f.attributeOr("table:function", "");
                for (const auto& [file, model] : kFunctions)
                    if (function == file) field->setPropertyValue(u"Function", Any(model));
                if (const std::string* page = f.attribute("table:selected-page")) {
                    field->setPropertyValue(u"SelectedPage", Any(ustr(*page)));
                    field->setPropertyValue(u"UseSelectedPage", Any(true));
                }
            }
            // The file holds the table's output as cells; the table writes it anew.
            Reference<vx::sheet::XSheetOperation> output(
                target->getCellRangeByPosition(to.StartColumn, to.StartRow, to.EndColumn, to.EndRow), REF_QUERY_THROW);
            output->clearContents(vx::sheet::CellFlags::VALUE | vx::sheet::CellFlags::DATETIME |
                                  vx::sheet::CellFlags::STRING | vx::sheet::CellFlags::FORMULA);
            vx::table::CellAddress position;
            position.Sheet = to.Sheet;
            position.Column = to.StartColumn;
            position.Row = to.StartRow;
            try {
                tables->insertNewByName(ustr(name), position, descriptor);
            } catch (const vx::container::ElementExistException&) {
                throw FileProblem("two data pilot tables of a sheet are named \"" + name + "\"");
            } catch (const vx::lang::IllegalArgumentException& e) {
                throw FileProblem("the data pilot table \"" + name + "\" cannot be kept (" + utf8(e.Message) + ")");
            }
        }
    }

    // The frozen panes of the view, from the settings this stand-in writes.
    void readView() {
        if (!ctx_.settings || !ctx_.view) return;
        for (const auto& set : ctx_.settings->children) {
            if (!set.is("config:config-item-set") || set.attributeOr("config:name", "") != kViewSettings) continue;
            for (const auto& item : set.children) {
                const std::string name = item.attributeOr("config:name", "");
                if (!item.is("config:config-item") || (name != "FrozenColumns" && name != "FrozenRows")) continue;
                const bool columns = name == "FrozenColumns";
                auto n = numberOf(item.allText());
                if (!n || *n < 0 || *n >= (columns ? kColumns : kRows) || *n != std::floor(*n))
                    throw FileProblem("the view's " + std::string(columns ? "frozen columns" : "frozen rows") + " \"" +
                                      item.allText().substr(0, 40) + "\" do not lie within a sheet");
                (columns ? ctx_.view->frozenColumns : ctx_.view->frozenRows) = static_cast<std::int32_t>(*n);
            }
        }
    }

    const ReadContext& ctx_;
    Reference<vx::sheet::XSpreadsheetDocument> doc_;
    Reference<vx::util::XNumberFormats> formats_;
    Reference<vx::beans::XPropertySet> docProps_;
    std::map<std::string, Props> cellStyles_;
    std::map<std::string, std::int16_t> sheetIndexes_;  // by name
    std::int64_t cells_ = 0;
};

std::string numberText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    if (std::strtod(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

class SheetWriter {
public:
    SheetWriter(const Reference<vx::frame::XModel>& model, WrittenDocument& out)
        : out_(out), model_(model), body_(false), autos_(false) {
        doc_.set(model, REF_QUERY_THROW);
        Reference<vx::util::XNumberFormatsSupplier> formats(model, REF_QUERY_THROW);
        formats_ = formats->getNumberFormats();
        docProps_.set(model, REF_QUERY_THROW);
    }

    void write() {
        body_.start("office:spreadsheet");
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        for (std::int32_t i = 0; i < sheets->getCount(); ++i) {
            Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), REF_QUERY_THROW);
            writeSheet(sheet);
        }
        writeNames();
        writePivots(sheets);
        body_.end();
        out_.body = body_.take();
        out_.automaticStyles = autos_.take();
        writeView();
    }

private:
    std::string styleFor(const std::string& family, const std::string& properties, const std::string& key,
                         const std::string& extra = "") {
        const std::string k = family + '\0' + key + '\0' + extra;
        auto it = styles_.find(k);
        if (it != styles_.end()) return it->second;
        const std::string prefix = family == "table-column" ? "co" : family == "table-row" ? "ro" : "ce";
        const std::string name = prefix + std::to_string(styles_.size() + 1);
        styles_.emplace(k, name);
        autos_.raw("<style:style style:name=\"" + name + "\" style:family=\"" + family + "\"" + extra + "><" + properties +
                   key + "/></style:style>");
        return name;
    }

    static std::string attr(const std::string& name, const std::string& value) {
        return XmlWriter::attributeText(name, value);
    }

    std::string dataStyle(std::int32_t key) {
        auto it = dataStyles_.find(key);
        if (it != dataStyles_.end()) return it->second;
        OUString code;
        formats_->getByKey(key)->getPropertyValue(u"FormatString") >>= code;
        const std::string name = "N" + std::to_string(key);
        writeDataStyle(autos_, name, utf8(code));
        dataStyles_.emplace(key, name);
        return name;
    }

    // The automatic style of a cell's formatting; empty when it has none.
    std::string cellStyle(const Reference<vx::beans::XPropertySet>& props) {
        std::string cellProps, textProps, extra;
        std::int32_t format = 0;
        props->getPropertyValue(u"NumberFormat") >>= format;
        if (format != 0) extra = attr("style:data-style-name", dataStyle(format));
        std::int32_t back = -1;
        props->getPropertyValue(u"CellBackColor") >>= back;
        if (back >= 0) cellProps += attr("fo:background-color", colourText(back));
        const std::pair<const char16_t*, const char*> sides[] = {{u"TopBorder", "fo:border-top"},
                                                                 {u"BottomBorder", "fo:border-bottom"},
                                                                 {u"LeftBorder", "fo:border-left"},
                                                                 {u"RightBorder", "fo:border-right"}};
        for (const auto& [prop, xml] : sides) {
            vx::table::BorderLine2 line;
            props->getPropertyValue(OUString(prop)) >>= line;
            if (line.LineWidth || line.OuterLineWidth) cellProps += attr(xml, borderText(line));
        }
        std::int32_t colour = -1;
        props->getPropertyValue(u"CharColor") >>= colour;
        if (colour >= 0) textProps += attr("fo:color", colourText(colour));
        float weight = vx::awt::FontWeight::NORMAL;
        props->getPropertyValue(u"CharWeight") >>= weight;
        if (weight >= vx::awt::FontWeight::SEMIBOLD) textProps += attr("fo:font-weight", "bold");
        vx::awt::FontSlant slant = vx::awt::FontSlant_NONE;
        props->getPropertyValue(u"CharPosture") >>= slant;
        if (slant == vx::awt::FontSlant_ITALIC) textProps += attr("fo:font-style", "italic");
        else if (slant == vx::awt::FontSlant_OBLIQUE) textProps += attr("fo:font-style", "oblique");
        if (cellProps.empty() && textProps.empty() && extra.empty()) return {};
        const std::string key = cellProps + '\0' + textProps;
        const std::string k = "cell\0" + key + '\0' + extra;
        auto it = styles_.find(k);
        if (it != styles_.end()) return it->second;
        const std::string name = "ce" + std::to_string(styles_.size() + 1);
        styles_.emplace(k, name);
        std::string xml = "<style:style style:name=\"" + name + "\" style:family=\"table-cell\"" + extra + ">";
        if (!cellProps.empty()) xml += "<style:table-cell-properties" + cellProps + "/>";
        if (!textProps.empty()) xml += "<style:text-properties" + textProps + "/>";
        xml += "</style:style>";
        autos_.raw(xml);
        return name;
    }

    void writeSheet(const Reference<vx::sheet::XSpreadsheet>& sheet) {
        Reference<vx::container::XNamed> named(sheet, REF_QUERY_THROW);
        Reference<vx::sheet::XSheetCellCursor> cursor = sheet->createCursor();
        Reference<vx::sheet::XUsedAreaCursor>(cursor, REF_QUERY_THROW)->gotoEndOfUsedArea(false);
        const vx::table::CellRangeAddress end = Reference<vx::sheet::XCellRangeAddressable>(cursor, REF_QUERY_THROW)->getRangeAddress();
        const std::int32_t lastColumn = end.EndColumn;
        const std::int32_t lastRow = end.EndRow;
        Reference<vx::table::XColumnRowRange> colRows(sheet, REF_QUERY_THROW);
        Reference<vx::table::XTableColumns> columns = colRows->getColumns();
        Reference<vx::table::XTableRows> rows = colRows->getRows();

        body_.start("table:table");
        body_.attribute("table:name", utf8(named->getName()));
        writeCharts(sheet);
        // Columns of one width go together.
        std::int32_t c = 0;
        while (c <= lastColumn) {
            const std::int32_t width = widthOf(columns, c);
            std::int32_t n = 1;
            while (c + n <= lastColumn && widthOf(columns, c + n) == width) ++n;
            body_.start("table:table-column");
            body_.attribute("table:style-name",
                            styleFor("table-column", "style:table-column-properties", attr("style:column-width", lengthText(width))));
            if (n > 1) body_.attribute("table:number-columns-repeated", std::to_string(n));
            body_.end();
            c += n;
        }
        for (std::int32_t r = 0; r <= lastRow; ++r) {
            Reference<vx::beans::XPropertySet> rp(rows->getByIndex(r), REF_QUERY_THROW);
            std::int32_t height = 452;
            rp->getPropertyValue(u"Height") >>= height;
            body_.start("table:table-row");
            body_.attribute("table:style-name",
                            styleFor("table-row", "style:table-row-properties", attr("style:row-height", lengthText(height))));
            std::int32_t empty = 0;
            for (std::int32_t col = 0; col <= lastColumn; ++col) {
                Reference<vx::table::XCell> cell = sheet->getCellByPosition(col, r);
                if (cell->getType() == vx::table::CellContentType::EMPTY) {
                    ++empty;
                    continue;
                }
                flushEmpty(empty);
                writeCell(cell);
            }
            flushEmpty(empty);
            body_.end();
        }
        body_.end();
    }

    static std::int32_t widthOf(const Reference<vx::table::XTableColumns>& columns, std::int32_t c) {
        Reference<vx::beans::XPropertySet> col(columns->getByIndex(c), REF_QUERY_THROW);
        std::int32_t w = 2258;
        col->getPropertyValue(u"Width") >>= w;
        return w;
    }

    void flushEmpty(std::int32_t& empty) {
        if (!empty) return;
        body_.start("table:table-cell");
        if (empty > 1) body_.attribute("table:number-columns-repeated", std::to_string(empty));
        body_.end();
        empty = 0;
    }

    void writeCell(const Reference<vx::table::XCell>& cell) {
        Reference<vx::beans::XPropertySet> props(cell, REF_QUERY_THROW);
        const std::string style = cellStyle(props);
        const std::int32_t type = cell->getType();
        const std::string shown = utf8(Reference<vx::text::XTextRange>(cell, REF_QUERY_THROW)->getString());
        body_.start("table:table-cell");
        if (!style.empty()) body_.attribute("table:style-name", style);
        if (type == vx::table::CellContentType::VALUE) {
            body_.attribute("office:value-type", "float");
            body_.attribute("office:value", numberText(cell->getValue()));
        } else if (type == vx::table::CellContentType::TEXT) {
            body_.attribute("office:value-type", "string");
        } else {
            const std::string formula = utf8(cell->getFormula());
            if (formula == "=TRUE" || formula == "=FALSE") {
                body_.attribute("office:value-type", "boolean");
                body_.attribute("office:boolean-value", formula == "=TRUE" ? "true" : "false");
            } else {
                body_.attribute("table:formula", formulaToFile(formula));
                std::int32_t result = 1;
                props->getPropertyValue(u"FormulaResultType2") >>= result;
                if (result == 1) {
                    body_.attribute("office:value-type", "float");
                    body_.attribute("office:value", numberText(cell->getValue()));
                } else {
                    body_.attribute("office:value-type", "string");
                    body_.attribute("office:string-value", shown);
                }
            }
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t nl = shown.find('\n', start);
            body_.start("text:p");
            body_.spacedText(shown.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
            body_.end();
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        body_.end();
    }

    void writeNames() {
        Reference<vx::sheet::XNamedRanges> ranges(docProps_->getPropertyValue(u"NamedRanges"), REF_QUERY);
        if (!ranges.is() || !ranges->hasElements()) return;
        body_.start("table:named-expressions");
        for (const OUString& name : ranges->getElementNames()) {
            Reference<vx::sheet::XNamedRange> range(ranges->getByName(name), REF_QUERY_THROW);
            const std::string content = utf8(range->getContent());
            const std::string file = formulaToFile("=" + content).substr(4);
            const bool isRange = file.size() > 2 && file.front() == '[' && file.back() == ']' &&
                                 file.find(']') == file.size() - 1;
            if (isRange) {
                body_.start("table:named-range");
                body_.attribute("table:name", utf8(name));
                body_.attribute("table:cell-range-address", file.substr(1, file.size() - 2));
                body_.attribute("table:base-cell-address", "$" + sheetName(0) + ".$A$1");
            } else {
                body_.start("table:named-expression");
                body_.attribute("table:name", utf8(name));
                body_.attribute("table:expression", "of:=" + file);
                body_.attribute("table:base-cell-address", "$" + sheetName(0) + ".$A$1");
            }
            body_.end();
        }
        body_.end();
    }

    std::string nameOfSheet(std::int32_t index) {
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        return utf8(Reference<vx::container::XNamed>(sheets->getByIndex(index), REF_QUERY_THROW)->getName());
    }

    std::string blocksInFile(const Sequence<vx::table::CellRangeAddress>& blocks) {
        std::string out;
        for (const auto& b : blocks) out += (out.empty() ? "" : " ") + blockInFile(nameOfSheet(b.Sheet), b);
        return out;
    }

    // The sheet's charts, each a frame with its chart document embedded.
    void writeCharts(const Reference<vx::sheet::XSpreadsheet>& sheet) {
        Reference<vx::table::XTableChartsSupplier> supplier(sheet, REF_QUERY);
        if (!supplier.is()) return;
        Reference<vx::container::XIndexAccess> charts(supplier->getCharts(), REF_QUERY_THROW);
        if (charts->getCount() == 0) return;
        body_.start("table:shapes");
        for (std::int32_t i = 0; i < charts->getCount(); ++i) {
            Reference<vx::table::XTableChart> chart(charts->getByIndex(i), REF_QUERY_THROW);
            vx::awt::Rectangle area;
            Reference<vx::beans::XPropertySet>(chart, REF_QUERY_THROW)->getPropertyValue(u"Area") >>= area;
            const std::string ranges = blocksInFile(chart->getRanges());
            Reference<vx::chart::XChartDocument> document(
                Reference<vx::document::XEmbeddedObjectSupplier>(chart, REF_QUERY_THROW)->getEmbeddedObject(), REF_QUERY_THROW);
            Reference<vx::beans::XPropertySet> documentProps(document, REF_QUERY_THROW);

            const OUString diagramType = document->getDiagram()->getDiagramType();
            const char* chartClass = "chart:bar";
            for (const auto& [file, service] : kChartClasses)
                if (diagramType == service) chartClass = file;
            bool vertical = false;
            if (Reference<vx::beans::XPropertySet> diagram(document->getDiagram(), REF_QUERY); diagram.is())
                if (diagram->getPropertySetInfo()->hasPropertyByName(u"Vertical")) diagram->getPropertyValue(u"Vertical") >>= vertical;
            std::string styles;
            XmlWriter chartXml(false);
            chartXml.start("office:chart");
            chartXml.start("chart:chart");
            chartXml.attribute("chart:class", chartClass);
            chartXml.attribute("svg:width", lengthText(area.Width));
            chartXml.attribute("svg:height", lengthText(area.Height));
            bool hasTitle = false, hasLegend = false;
            documentProps->getPropertyValue(u"HasMainTitle") >>= hasTitle;
            documentProps->getPropertyValue(u"HasLegend") >>= hasLegend;
            if (hasTitle) {
                OUString title;
                document->getTitle()->getPropertyValue(u"String") >>= title;
                chartXml.start("chart:title");
                const std::string t = utf8(title);
                std::size_t start = 0;
                for (;;) {
                    const std::size_t nl = t.find('\n', start);
                    chartXml.start("text:p");
                    chartXml.spacedText(t.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
                    chartXml.end();
                    if (nl == std::string::npos) break;
                    start = nl + 1;
                }
                chartXml.end();
            }
            if (hasLegend) {
                vx::chart::ChartLegendPosition position = vx::chart::ChartLegendPosition_RIGHT;
                document->getLegend()->getPropertyValue(u"Alignment") >>= position;
                chartXml.start("chart:legend");
                for (const auto& [file, model] : kLegendPositions)
                    if (model == position) {
                        chartXml.attribute("chart:legend-position", file);
                        break;
                    }
                chartXml.end();
            }
            chartXml.start("chart:plot-area");
            if (vertical) {
                chartXml.attribute("chart:style-name", "plot");
                styles = "<style:style style:name=\"plot\" style:family=\"chart\"><style:chart-properties chart:vertical=\"true\"/></style:style>";
            }
            chartXml.attribute("table:cell-range-address", ranges);
            const bool columnHeaders = chart->getHasColumnHeaders(), rowHeaders = chart->getHasRowHeaders();
            chartXml.attribute("chart:data-source-has-labels", columnHeaders && rowHeaders ? "both"
                                                               : columnHeaders         ? "row"
                                                               : rowHeaders            ? "column"
                                                                                       : "none");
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
            out_.embed(body_, kChartMime, styles, chartXml.take());
            body_.end();
            body_.end();
        }
        body_.end();
    }

    // The data pilot tables of every sheet: fields in the order of their
    // orientation, the output as the cells the sheets already hold.
    void writePivots(const Reference<vx::container::XIndexAccess>& sheets) {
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
                body_.attribute("table:target-range-address", blockInFile(nameOfSheet(i), table->getOutputRange()));
                body_.start("table:source-cell-range");
                body_.attribute("table:cell-range-address", blockInFile(nameOfSheet(source.Sheet), source));
                body_.end();
                Reference<vx::sheet::XSpreadsheet> sourceSheet(sheets->getByIndex(source.Sheet), REF_QUERY_THROW);
                Reference<vx::container::XIndexAccess> fields = descriptor->getDataPilotFields();
                for (std::int32_t f : sheet::dataPilotFieldOrder(table)) {
                    Reference<vx::beans::XPropertySet> field(fields->getByIndex(f), REF_QUERY_THROW);
                    vx::sheet::DataPilotFieldOrientation orientation = vx::sheet::DataPilotFieldOrientation_HIDDEN;
                    field->getPropertyValue(u"Orientation") >>= orientation;
                    if (orientation == vx::sheet::DataPilotFieldOrientation_HIDDEN) continue;
                    vx::sheet::GeneralFunction function = vx::sheet::GeneralFunction_NONE;
                    field->getPropertyValue(u"Function") >>= function;
                    bool usePage = false;
                    OUString page;
                    field->getPropertyValue(u"UseSelectedPage") >>= usePage;
                    field->getPropertyValue(u"SelectedPage") >>= page;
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
    void writeView() {
        Reference<vx::sheet::XViewFreezable> view(model_->getCurrentController(), REF_QUERY);
        if (!view.is() || !view->hasFrozenPanes()) return;
        Reference<vx::sheet::XViewSplitable> split(view, REF_QUERY_THROW);
        XmlWriter s(false);
        s.start("config:config-item-set");
        s.attribute("config:name", kViewSettings);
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
        out_.settings = s.take();
    }

    std::string sheetName(std::int32_t index) {
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        Reference<vx::container::XNamed> named(sheets->getByIndex(index), REF_QUERY_THROW);
        const std::string n = utf8(named->getName());
        return n.find_first_of(" '.") == std::string::npos ? n : "'" + n + "'";
    }

    WrittenDocument& out_;
    Reference<vx::frame::XModel> model_;
    Reference<vx::sheet::XSpreadsheetDocument> doc_;
    Reference<vx::util::XNumberFormats> formats_;
    Reference<vx::beans::XPropertySet> docProps_;
    XmlWriter body_;
    XmlWriter autos_;
    std::map<std::string, std::string> styles_;
    std::map<std::int32_t, std::string> dataStyles_;
};

} // namespace

void readSpreadsheet(const Reference<vx::frame::XModel>& model, const ReadContext& context) {
    SheetReader(model, context).read();
}

void writeSpreadsheet(const Reference<vx::frame::XModel>& model, WrittenDocument& out) { SheetWriter(model, out).write(); }

} // namespace officehost::io
