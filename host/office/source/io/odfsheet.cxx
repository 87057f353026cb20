// Spreadsheet documents in files: office:spreadsheet read into a spreadsheet
// document and written from one, through the published sheet interfaces
// (sheets, cells and their text, property sets, rows and columns, number
// formats, named ranges, charts, data pilot tables, the view's frozen panes).
//
// Kept: sheets in order; numbers, text, booleans (as the formulas =TRUE and
// =FALSE), dates and times (numbers with a date or time format), formulas
// (OpenFormula translated, odfformula.hxx); number formats; background and
// character colour, weight, posture and borders of cells; column widths and
// row heights; named ranges; charts, data pilot tables and frozen panes
// (odfsheetobjects.hxx).
// Skipped on reading: other embedded objects and shapes, chart formatting,
// axes and series settings, data pilot tables over anything but a block of
// cells, view settings of other programs, merged cells, notes, validation,
// conditional formats, cell styles beyond the attributes above, and formatting
// of empty cells.

#include "io/odfcommon.hxx"
#include "io/odfformula.hxx"
#include "io/odfsheetobjects.hxx"

#include <com/qam/vexo/awt/font.hxx>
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

// The limit covers every sheet of one file, counted in SheetReader::cells_; a repeated cell counts
// once per repetition.
constexpr std::int64_t kMaxCells = 2'000'000;  // cells with content that a file may hold
constexpr std::int32_t kRows = kSheetRows;
constexpr std::int32_t kColumns = kSheetColumns;

using Props = std::vector<std::pair<OUString, Any>>;

// A missing attribute counts as "1". A value that is not a number, or is below 1, gives 1, and
// anything over 1e9 is cut to 1,000,000,000, so callers can add and multiply counts without
// overflow. Fractions are truncated: "2.7" gives 2.
std::int64_t repeated(const XmlNode& node, const char* attribute) {
    auto n = numberOf(node.attributeOr(attribute, "1"));
    if (!n || *n < 1) return 1;
    return *n > 1e9 ? 1'000'000'000 : static_cast<std::int64_t>(*n);
}

// Days since 1899-12-30 for "2024-01-31" or "2024-01-31T12:30:00".
std::optional<double> dateSerial(const std::string& text) {
    // Hours, minutes and seconds default to 0, so a plain date gives a whole number of days.
    int y, m, d, hh = 0, mm = 0;
    double ss = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return std::nullopt;
    if (const std::size_t t = text.find('T'); t != std::string::npos)
        if (std::sscanf(text.c_str() + t + 1, "%d:%d:%lf", &hh, &mm, &ss) < 2) return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // Days from civil date (proleptic Gregorian).
    const int yy = y - (m <= 2);
    // Rounds the 400-year era down for negative years, where integer division would round toward
    // zero.
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(yy - era * 400);
    // This is the day of the year counted from March. For January, m + 9 = 10 gives (1530 + 2) / 5
    // = 306 days before it; for March, m - 3 = 0 gives 0.
    const unsigned doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long days = era * 146097L + static_cast<long>(doe) - 719468L;  // since 1970-01-01
    // Adding 25569 moves the count from the 1970 start to the start named in the function's
    // comment. The time adds its share of a day: 12:30:00 adds 45000 / 86400 = 0.520833.
    return static_cast<double>(days + 25569) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

// Days for "PT12H30M05S".
std::optional<double> durationSerial(const std::string& text) {
    // Only durations that start with "PT" are read; a duration with a day or year part before the
    // T is refused.
    if (text.rfind("PT", 0) != 0) return std::nullopt;
    double h = 0, m = 0, s = 0;
    std::size_t i = 2;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
        // A unit without a number, or a number with no unit after it at the end, makes the text
        // unreadable.
        if (j == i || j >= text.size()) return std::nullopt;
        const double v = std::strtod(text.substr(i, j - i).c_str(), nullptr);
        if (text[j] == 'H') h = v;
        else if (text[j] == 'M') m = v;
        else if (text[j] == 'S') s = v;
        else return std::nullopt;
        i = j + 1;
    }
    // "PT12H30M05S" gives (43200 + 1800 + 5) / 86400, about 0.520891 days.
    return (h * 3600 + m * 60 + s) / 86400.0;
}

// The format code of a number:*-style element.
std::string formatCode(const XmlNode& style) {
    // The code is built from one piece per child, in document order. Unknown children add nothing,
    // so a style with no known parts gives an empty code, which the caller treats as no format.
    std::string code;
    for (const auto& part : style.children) {
        const bool longForm = part.attributeOr("number:style", "") == "long";
        if (part.is("number:number") || part.is("number:scientific-number")) {
            auto decimals = numberOf(part.attributeOr("number:decimal-places", "0"));
            auto minInt = numberOf(part.attributeOr("number:min-integer-digits", "1"));
            // Decimals and minimum integer digits are kept within 0..20; values outside that
            // range, or unreadable ones, fall back to 0 and 1.
            const int d = decimals && *decimals >= 0 && *decimals <= 20 ? static_cast<int>(*decimals) : 0;
            const int i = minInt && *minInt >= 0 && *minInt <= 20 ? static_cast<int>(*minInt) : 1;
            std::string integer = part.attributeOr("number:grouping", "false") == "true" ? "#,##" : "";
            // With grouping, 2 decimals and one integer digit, this gives "#,##0" and then ".00",
            // so "#,##0.00". With grouping, at least one zero is kept; without grouping and with
            // zero integer digits, the integer part becomes "#".
            integer += std::string(static_cast<std::size_t>(std::max(i, integer.empty() ? 0 : 1)), '0');
            if (integer.empty()) integer = "#";
            code += integer;
            if (d > 0) code += "." + std::string(static_cast<std::size_t>(d), '0');
            if (part.is("number:scientific-number")) code += "E+00";
        } else if (part.is("number:text")) {
            const std::string t = part.allText();
            // Single separators are written bare; other literal text is quoted so that its letters
            // are not read as format codes.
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
            // Minutes and months both become M letters; writeDataStyle tells them apart by whether
            // an hour came before.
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
    // The uppercase letters are looked for anywhere in the code. Y, D, H or S make it a date or
    // time format; M does so only when there is no E, so "0.00E+00" stays a number.
    const bool isDate = code.find_first_of("YDHS") != std::string::npos ||
                        (code.find('M') != std::string::npos && code.find('E') == std::string::npos);
    // A date style is chosen when there is a year or a day, or a month without hours; "HH:MM:SS"
    // becomes a time style because its M follows H.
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
                // "YY" is the short year and "YYYY" the long one; a month of three
                // letters is its short name and of four its long name; for the
                // other fields two letters are the long form.
                const bool monthName = c == 'M' && !afterHour && run.size() >= 3;
                // For "DD.MM.YYYY": DD is a long day, MM (two letters, not after an hour) is a
                // long numeric month, and YYYY is a long year. "MMM" would be a short month name.
                const bool longRun = c == 'Y' ? run.size() > 2 : monthName ? run.size() > 3 : run.size() >= 2;
                if (longRun) out.attribute("number:style", "long");
                if (monthName) out.attribute("number:textual", "true");
                out.end();
                // Every M after the first H is written as minutes.
                if (c == 'H') afterHour = true;
            } else if (c == '"') {
                // A quoted part runs to the next quote, or to the end of the code when there is
                // none; its content goes out as literal text, and the scan resumes after the
                // closing quote.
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
    // Decimals are the zeros right after the first '.', and the minimum integer digits are the
    // zeros before it, stopping at E. Both "#,##0.00" and "0.00E+00" give 2 decimals and 1 integer
    // digit.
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
    // A percentage carries its sign as a trailing text element, which formatCode reads back as
    // "%".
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
    // Tokens are split on single spaces. A colour is tried first; then anything starting with a
    // digit, '.' or '-' is a width. "solid" and unknown words leave the style as it is.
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
    // The outer width repeats the total width, cut to the 16-bit maximum of 32767.
    line.OuterLineWidth = static_cast<std::int16_t>(std::min<std::uint32_t>(line.LineWidth, 32767));
    return line;
}

// The width comes from LineWidth, or from OuterLineWidth when LineWidth is 0; any style other than
// the three named ones is written as solid.
std::string borderText(const vx::table::BorderLine2& line) {
    if (line.LineWidth == 0 && line.OuterLineWidth == 0) return "none";
    const char* style = line.LineStyle == 3 ? "double" : line.LineStyle == 2 ? "dashed" : line.LineStyle == 1 ? "dotted" : "solid";
    const std::uint32_t width = line.LineWidth ? line.LineWidth : static_cast<std::uint32_t>(line.OuterLineWidth);
    return lengthText(static_cast<std::int32_t>(width)) + " " + style + " " + colourText(line.Color);
}

// Reads the body's tables in order, one row and one cell at a time. Translated cell styles are
// cached by name, and content cells are counted over the whole file against kMaxCells.
class SheetReader {
public:
    // Each query throws when the model lacks the interface, so a model that is not a spreadsheet
    // document fails before anything is read.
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
        // A body without any table:table is refused; the document's own sheet is not left as the
        // result.
        if (tables.empty()) throw FileProblem("the spreadsheet has no sheets");
        for (const XmlNode* table : tables) {
            // A table without a name is named by its position: the third becomes "Sheet3".
            const OUString name = ustr(table->attributeOr("table:name", "Sheet" + std::to_string(index + 1)));
            // The first table renames the sheet the document already has, which must be named
            // "Sheet1"; every later table is inserted at its own position.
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
        // Names and sheet objects are read only after every sheet exists, so they can refer to any
        // sheet of the file.
        readNames();
        readSheetObjects(doc_, ctx_, tables);
    }

private:
    // The attributes of a cell style, computed once per style.
    const Props& cellStyle(const std::string& name) {
        // Styles are cached by name, including the empty name of an unstyled cell. A std::map
        // keeps references stable, so a returned Props stays valid while later styles are added.
        auto it = cellStyles_.find(name);
        if (it != cellStyles_.end()) return it->second;
        Props props;
        const XmlNode* style = ctx_.style(name);
        if (style) {
            // The number format is found through the style's data style name and translated by
            // formatCode; an empty code adds nothing.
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
                    // A side's own attribute wins over the fo:border shorthand; a "none" value
                    // sets nothing.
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
        // The lookup uses a default Locale. queryKey gives a negative key when the code is
        // unknown, and the code is then added.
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

    // Gives the length in 1/100 mm, or -1 when the style, its properties element or the attribute
    // is missing; callers read -1 as no size.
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
                // 2258 is also the width widthOf assumes when a column has none, so that width is
                // not set on the model.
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
        // row is passed by reference, so nested row groups continue the same count.
        readRows(sheet, rows, table, row);
    }

    void readRows(const Reference<vx::sheet::XSpreadsheet>& sheet, const Reference<vx::table::XTableRows>& rows,
                  const XmlNode& container, std::int64_t& row) {
        for (const auto& r : container.children) {
            // Row containers are read recursively with the same counter, so the rows inside them
            // keep their positions.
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
            // Each repetition is capped at kColumns, and n at kRows, before multiplying. A row
            // repeated 1000 times with one content cell repeated 3 times adds 3 * 1000 = 3000 to
            // cells_.
            for (const auto& c : r.children)
                if ((c.is("table:table-cell") || c.is("table:covered-table-cell")) && hasCellContent(c))
                    contentCells += std::min<std::int64_t>(repeated(c, "table:number-columns-repeated"), kColumns);
            const bool hasContent = contentCells > 0;
            cells_ += contentCells * std::min<std::int64_t>(n, kRows);
            // The limit is checked before the row is read, so nothing of the row that crosses it
            // reaches the model.
            if (cells_ > kMaxCells) throw FileProblem("the spreadsheet has more than 2000000 cells with content");
            // 452 is also the height the writer assumes when a row has none. A row without content
            // is skipped without touching the model when it has no height, has that height, or is
            // repeated more than 1000 times.
            if (!hasContent && (height < 0 || height == 452 || n > 1000)) {
                // Empty rows only move on; a size on many of them is the
                // writer's way of filling the sheet and is not kept.
                row += n;
                continue;
            }
            // Rows past kRows are dropped. Each repetition sets its own height and reads the same
            // cells again.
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
        // Formatting alone is not content: a cell with no value type, no formula and no paragraph
        // is skipped.
        return c.attribute("office:value-type") || c.attribute("table:formula") || c.child("text:p");
    }

    void readRow(const Reference<vx::sheet::XSpreadsheet>& sheet, const XmlNode& row, std::int32_t r) {
        std::int64_t column = 0;
        for (const auto& c : row.children) {
            // A covered cell takes a column like any other cell and is read when it has content.
            if (!c.is("table:table-cell") && !c.is("table:covered-table-cell")) continue;
            const std::int64_t n = repeated(c, "table:number-columns-repeated");
            if (!hasCellContent(c)) {
                column += n;
                continue;
            }
            // A repeated content cell is written into each column it covers, up to kColumns.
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
        // The style's properties are set before the content.
        for (const auto& [name, value] : style) props->setPropertyValue(name, value);
        // A formula wins over any value type: the stored result is not read, and the model
        // computes the formula again.
        if (formula) {
            cell->setFormula(ustr(formulaFromFile(*formula)));
        } else if (type == "float" || type == "percentage" || type == "currency") {
            auto v = numberOf(c.attributeOr("office:value", ""));
            // numberOf gives nothing for a missing attribute as well, so a numeric cell without
            // office:value is refused.
            if (!v) throw FileProblem("a cell's value \"" + c.attributeOr("office:value", "") + "\" is not a finite number");
            cell->setValue(*v);
        } else if (type == "date" || type == "time") {
            const std::string text = c.attributeOr(type == "date" ? "office:date-value" : "office:time-value", "");
            auto v = type == "date" ? dateSerial(text) : durationSerial(text);
            if (!v) throw FileProblem("a cell's " + type + " \"" + text + "\" cannot be read");
            cell->setValue(*v);
            bool hasFormat = false;
            // A cell whose style gives no number format gets key 9 for a date or 10 for a time; a
            // format from the style is kept.
            for (const auto& p : style) hasFormat = hasFormat || p.first == u"NumberFormat";
            if (!hasFormat) props->setPropertyValue(u"NumberFormat", Any(std::int32_t(type == "date" ? 9 : 10)));
        } else if (type == "boolean") {
            // Booleans become formulas, and the writer recognises them by this exact text.
            cell->setFormula(OUString(c.attributeOr("office:boolean-value", "false") == "true" ? u"=TRUE" : u"=FALSE"));
        } else {
            // Strings, and any other or missing value type, are read as text, with paragraphs
            // joined by newlines.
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

    void readNames() {
        const XmlNode* names = ctx_.body->child("table:named-expressions");
        if (!names) return;
        Reference<vx::sheet::XNamedRanges> ranges(docProps_->getPropertyValue(u"NamedRanges"), REF_QUERY_THROW);
        for (const auto& n : names->children) {
            std::string content;
            // Ranges go through referenceFromFile. Expressions go through formulaFromFile, and the
            // leading '=' of its result is dropped because the named range stores its content
            // without it.
            if (n.is("table:named-range")) content = referenceFromFile(n.attributeOr("table:cell-range-address", ""));
            else if (n.is("table:named-expression")) content = formulaFromFile(n.attributeOr("table:expression", "")).substr(1);
            else continue;
            // Every name is added with a default base address and type 0.
            vx::table::CellAddress base;
            try {
                ranges->addNewByName(ustr(n.attributeOr("table:name", "")), ustr(content), base, 0);
            } catch (const vx::lang::IllegalArgumentException& e) {
                throw FileProblem("the named range \"" + n.attributeOr("table:name", "") + "\" cannot be kept (" +
                                  utf8(e.Message) + ")");
            }
        }
    }

    const ReadContext& ctx_;
    Reference<vx::sheet::XSpreadsheetDocument> doc_;
    Reference<vx::util::XNumberFormats> formats_;
    Reference<vx::beans::XPropertySet> docProps_;
    std::map<std::string, Props> cellStyles_;
    // Cells with content counted so far, over all sheets.
    std::int64_t cells_ = 0;
};

// 15 significant digits are used when they read back as the same double, otherwise 17. 0.1 stays
// "0.1", while 0.1 + 0.2 gives "0.3" at 15 digits, which reads back as a different double, so
// "0.30000000000000004" is written.
std::string numberText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    if (std::strtod(buf, nullptr) != v) std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// Writes each sheet into body_ while collecting automatic styles in autos_; equal styles are
// shared through styles_ and dataStyles_.
class SheetWriter {
public:
    SheetWriter(const Reference<vx::frame::XModel>& model, WrittenDocument& out)
        : out_(out), model_(model), body_(false), autos_(false) {
        doc_.set(model, REF_QUERY_THROW);
        Reference<vx::util::XNumberFormatsSupplier> formats(model, REF_QUERY_THROW);
        formats_ = formats->getNumberFormats();
        docProps_.set(model, REF_QUERY_THROW);
    }

    // Sheets come first, then names and data pilot tables, all inside office:spreadsheet. The
    // styles are taken only after the body is complete, because writing cells adds styles.
    void write() {
        body_.start("office:spreadsheet");
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        for (std::int32_t i = 0; i < sheets->getCount(); ++i) {
            Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), REF_QUERY_THROW);
            writeSheet(sheet);
        }
        writeNames();
        writeDataPilotTables(doc_, body_);
        body_.end();
        out_.body = body_.take();
        out_.automaticStyles = autos_.take();
        writeViewSettings(model_, out_);
    }

private:
    // Returns one name for each distinct family, key and extra, and writes a new style into autos_
    // only once. Names use the size of styles_ plus 1, a count shared with cellStyle, so numbers
    // rise across families: a first column style "co1" followed by a first row style gives "ro2".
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

    // Each number format key is written once, as a data style named "N" plus the key: key 106
    // gives "N106".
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
        // A property keeps its default when the model's value cannot be extracted; a format of 0
        // and colours of -1 write nothing.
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
        // Weights from SEMIBOLD up are written as bold, the only heavier weight the file keeps.
        if (weight >= vx::awt::FontWeight::SEMIBOLD) textProps += attr("fo:font-weight", "bold");
        vx::awt::FontSlant slant = vx::awt::FontSlant_NONE;
        props->getPropertyValue(u"CharPosture") >>= slant;
        if (slant == vx::awt::FontSlant_ITALIC) textProps += attr("fo:font-style", "italic");
        else if (slant == vx::awt::FontSlant_OBLIQUE) textProps += attr("fo:font-style", "oblique");
        // A cell with none of these properties gets no style.
        if (cellProps.empty() && textProps.empty() && extra.empty()) return {};
        // Cell styles are keyed by their attribute text, so cells with the same formatting share
        // one style.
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
        // The end of the used area gives the last used column and row, both inclusive; everything
        // up to them is written, empty cells included.
        Reference<vx::sheet::XUsedAreaCursor>(cursor, REF_QUERY_THROW)->gotoEndOfUsedArea(false);
        const vx::table::CellRangeAddress end = Reference<vx::sheet::XCellRangeAddressable>(cursor, REF_QUERY_THROW)->getRangeAddress();
        const std::int32_t lastColumn = end.EndColumn;
        const std::int32_t lastRow = end.EndRow;
        Reference<vx::table::XColumnRowRange> colRows(sheet, REF_QUERY_THROW);
        Reference<vx::table::XTableColumns> columns = colRows->getColumns();
        Reference<vx::table::XTableRows> rows = colRows->getRows();

        body_.start("table:table");
        body_.attribute("table:name", utf8(named->getName()));
        // Charts go right after the table starts, before the columns.
        writeSheetCharts(doc_, sheet, body_, out_);
        // Columns of one width go together.
        std::int32_t c = 0;
        // Neighbouring columns of one width become one element: widths 2258, 2258, 3000 give one
        // column repeated 2 times and one single column.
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
        // Every row up to the last used one gets an element and a height style, even when it is
        // empty.
        for (std::int32_t r = 0; r <= lastRow; ++r) {
            Reference<vx::beans::XPropertySet> rp(rows->getByIndex(r), REF_QUERY_THROW);
            std::int32_t height = 452;
            rp->getPropertyValue(u"Height") >>= height;
            body_.start("table:table-row");
            body_.attribute("table:style-name",
                            styleFor("table-row", "style:table-row-properties", attr("style:row-height", lengthText(height))));
            // Empty cells are only counted here; each run is written as one repeated cell, before
            // the next content cell or at the end of the row.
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

    // Resets the count through the reference, so the next run starts at 0.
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
        // Values are written as float whatever their number format; a date keeps its look only
        // through the cell's data style.
        if (type == vx::table::CellContentType::VALUE) {
            body_.attribute("office:value-type", "float");
            body_.attribute("office:value", numberText(cell->getValue()));
        } else if (type == vx::table::CellContentType::TEXT) {
            body_.attribute("office:value-type", "string");
        } else {
            const std::string formula = utf8(cell->getFormula());
            // Formulas of exactly "=TRUE" or "=FALSE" are written as booleans, the form that
            // readCell turns back into these formulas.
            if (formula == "=TRUE" || formula == "=FALSE") {
                body_.attribute("office:value-type", "boolean");
                body_.attribute("office:boolean-value", formula == "=TRUE" ? "true" : "false");
            } else {
                body_.attribute("table:formula", formulaToFile(formula));
                // A result type of 1, which is also assumed when the property cannot be read,
                // writes the computed number; any other type writes the shown text as the string
                // value.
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
        // Every written cell also carries its shown text as paragraphs.
        body_.paragraphs(shown);
        body_.end();
    }

    void writeNames() {
        // A plain query is used, so a document without NamedRanges writes no names.
        Reference<vx::sheet::XNamedRanges> ranges(docProps_->getPropertyValue(u"NamedRanges"), REF_QUERY);
        if (!ranges.is() || !ranges->hasElements()) return;
        body_.start("table:named-expressions");
        for (const OUString& name : ranges->getElementNames()) {
            Reference<vx::sheet::XNamedRange> range(ranges->getByName(name), REF_QUERY_THROW);
            const std::string content = utf8(range->getContent());
            // substr(4) drops the "of:=" prefix from the translated formula.
            const std::string file = formulaToFile("=" + content).substr(4);
            // A single bracketed reference counts as a range. "[$Sheet1.$A$1:.$B$2]" starts with
            // '[' and has its only ']' at the end; "[.A1]*2" does not end with ']', so it becomes
            // an expression.
            const bool isRange = file.size() > 2 && file.front() == '[' && file.back() == ']' &&
                                 file.find(']') == file.size() - 1;
            if (isRange) {
                body_.start("table:named-range");
                body_.attribute("table:name", utf8(name));
                body_.attribute("table:cell-range-address", file.substr(1, file.size() - 2));
                // The base cell is A1 of the first sheet, for ranges and expressions alike.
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

    std::string sheetName(std::int32_t index) {
        Reference<vx::container::XIndexAccess> sheets(doc_->getSheets(), REF_QUERY_THROW);
        Reference<vx::container::XNamed> named(sheets->getByIndex(index), REF_QUERY_THROW);
        const std::string n = utf8(named->getName());
        // Names with a space, an apostrophe or a dot are quoted: "My Sheet" becomes "'My Sheet'".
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

// One reader per call, so its style cache and cell count last only for this file.
void readSpreadsheet(const Reference<vx::frame::XModel>& model, const ReadContext& context) {
    SheetReader(model, context).read();
}

void writeSpreadsheet(const Reference<vx::frame::XModel>& model, WrittenDocument& out) { SheetWriter(model, out).write(); }

} // namespace officehost::io
