// Tests of spreadsheet documents in files: formulas between OpenFormula and
// the stand-in's language, a rich spreadsheet through save and open in both
// formats, and files of Gnumeric's ssconvert in both directions.

#include "filetestsupport.hxx"
#include "io/odfformula.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/document/embedded.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/table/charts.hxx>
#include <com/qam/vexo/table/sheetcells.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/numberformats.hxx>

#include <testsupport/HostTest.hxx>
#include <testsupport/ScratchDir.hxx>

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

namespace {

using namespace iotest;
using testsupport::ScratchDir;
using ::zel::uno::Any;
using ::zel::uno::REF_QUERY;

using SheetFilesTest = testsupport::HostTest;

// Converts to UTF-8 for dumps and messages; the bytes are copied into the std::string before the
// temporary returned by toUtf8() ends.
std::string u8(const OUString& s) { return s.toUtf8().getStr(); }

// Each case must translate both ways: file form to model form and back to the exact file text.
// Only references and argument separators change, e.g. "[.B2:.C2]" becomes "B2:C2" and ";" becomes
// ",". Quoted strings such as "a;[b]" stay as they are.
TEST(SheetFormulaTranslation, ReferencesAndSeparatorsChangeAndTheRestStays) {
    struct Case {
        const char* file;
        const char* model;
    };
    const Case cases[] = {
        {"of:=SUM([.B2:.C2])", "=SUM(B2:C2)"},
        {"of:=[Data.B4]*2", "=Data!B4*2"},
        {"of:=['My sheet'.$A$1]+1", "='My sheet'!$A$1+1"},
        {"of:=[$Data.A1:.B2]", "=$Data!A1:B2"},
        {"of:=IF([.A1]>0;\"a;[b]\";ROUND([.A2];2))", "=IF(A1>0,\"a;[b]\",ROUND(A2,2))"},
        {"of:=VLOOKUP([.A1];[.A1:.B9];2;0)", "=VLOOKUP(A1,A1:B9,2,0)"},
        {"of:=SUM(Prices)", "=SUM(Prices)"},
        {"of:=LOG10([.A1])&TRUE()", "=LOG10(A1)&TRUE()"},
    };
    // The file string is copied into a std::string so EXPECT_EQ compares contents rather than
    // pointers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = c.file;
        EXPECT_EQ(officehost::io::formulaFromFile(c.file), c.model);
        EXPECT_EQ(officehost::io::formulaToFile(c.model), file);
    }
    // A formula with the "oooc:" prefix reads the same way, but the write side is only checked for
    // "of:".
    EXPECT_EQ(officehost::io::formulaFromFile("oooc:=[.A1]+1"), "=A1+1");
    // Brackets that close nothing are left out, so that what is written
    // reads back the same (found by odf_fuzz).
    for (const char* broken : {"of:=SUM([.A0:.A2[])+Two", "of:=[.A1+1", "of:=1]+[[.B2]"}) {
        // For malformed input, the model text must hold no bracket at all, and writing and reading
        // it again must give the same model text.
        SCOPED_TRACE(broken);
        const std::string model = officehost::io::formulaFromFile(broken);
        EXPECT_EQ(model.find_first_of("[]"), std::string::npos) << model;
        EXPECT_EQ(officehost::io::formulaFromFile(officehost::io::formulaToFile(model)), model);
    }
    // A "!" after no sheet name is no reference, and is written as text
    // (found by odf_fuzz: "$!" was written as "[$.]" and read back as nothing).
    for (const char* model : {"=$!!!of:=2", "=$!A1", "=1+$!", "=Data!A1+'My sheet'!B2:C3"}) {
        // These model formulas must survive being written to file form and read back unchanged,
        // including the text that merely looks like a sheet reference.
        SCOPED_TRACE(model);
        EXPECT_EQ(officehost::io::formulaFromFile(officehost::io::formulaToFile(model)), model);
    }
}

// Looks a sheet up by name; getByName throws on an unknown name, so a renamed or missing sheet
// fails the test there.
Reference<vx::sheet::XSpreadsheet> sheetOf(const Reference<vx::frame::XModel>& model, const OUString& name) {
    Reference<vx::sheet::XSpreadsheetDocument> doc(model, REF_QUERY_THROW);
    return Reference<vx::sheet::XSpreadsheet>(doc->getSheets()->getByName(name), REF_QUERY_THROW);
}

// Names such as "B2:B3" give a range, and the property set applies to every cell in it.
Reference<vx::beans::XPropertySet> cellProps(const Reference<vx::sheet::XSpreadsheet>& sheet, const char* name) {
    return Reference<vx::beans::XPropertySet>(sheet->getCellRangeByName(OUString::fromUtf8(name)), REF_QUERY_THROW);
}

// Column first, then row, both zero-based: cellOf(data, 1, 3) is B4.
Reference<vx::table::XCell> cellOf(const Reference<vx::sheet::XSpreadsheet>& sheet, std::int32_t c, std::int32_t r) {
    return sheet->getCellByPosition(c, r);
}

// A canonical dump of a spreadsheet: sheets in order, each cell of the used
// area with its content, shown text and formatting, sizes that differ from
// the defaults, and the document's named ranges.
std::string dumpOf(const Reference<vx::frame::XModel>& model) {
    // Covers every sheet in index order, from A1 to the end of the used area, so trailing empty
    // rows or columns print nothing.
    std::ostringstream out;
    Reference<vx::sheet::XSpreadsheetDocument> doc(model, REF_QUERY_THROW);
    Reference<vx::container::XIndexAccess> sheets(doc->getSheets(), REF_QUERY_THROW);
    Reference<vx::util::XNumberFormats> formats =
        Reference<vx::util::XNumberFormatsSupplier>(model, REF_QUERY_THROW)->getNumberFormats();
    for (std::int32_t i = 0; i < sheets->getCount(); ++i) {
        Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), REF_QUERY_THROW);
        out << "sheet " << u8(Reference<vx::container::XNamed>(sheet, REF_QUERY_THROW)->getName()) << "\n";
        auto cursor = sheet->createCursor();
        // The cursor is collapsed to the end of the used area; its range address gives the last
        // used column and row, which bound both loops below.
        Reference<vx::sheet::XUsedAreaCursor>(cursor, REF_QUERY_THROW)->gotoEndOfUsedArea(false);
        const auto end = Reference<vx::sheet::XCellRangeAddressable>(cursor, REF_QUERY_THROW)->getRangeAddress();
        Reference<vx::table::XColumnRowRange> cr(sheet, REF_QUERY_THROW);
        for (std::int32_t c = 0; c <= end.EndColumn; ++c) {
            std::int32_t w = 0;
            Reference<vx::beans::XPropertySet>(cr->getColumns()->getByIndex(c), REF_QUERY_THROW)->getPropertyValue(u"Width") >>= w;
            // Only columns whose width differs from 2258 are listed. Column A set to 5000 prints "
            // column 0 width 5000".
            if (w != 2258) out << " column " << c << " width " << w << "\n";
        }
        for (std::int32_t r = 0; r <= end.EndRow; ++r) {
            std::int32_t h = 0;
            Reference<vx::beans::XPropertySet>(cr->getRows()->getByIndex(r), REF_QUERY_THROW)->getPropertyValue(u"Height") >>= h;
            // Rows whose height differs from 452 are listed before that row's cells, so the test's
            // row 3 at 800 prints " row 3 height 800".
            if (h != 452) out << " row " << r << " height " << h << "\n";
            for (std::int32_t c = 0; c <= end.EndColumn; ++c) {
                auto cell = cellOf(sheet, c, r);
                // Empty cells are skipped, so formatting on a cell without content is not part of
                // the dump.
                if (cell->getType() == vx::table::CellContentType::EMPTY) continue;
                Reference<vx::beans::XPropertySet> props(cell, REF_QUERY_THROW);
                // back starts at -1 and is printed only when it reads as zero or more. weight
                // prints only when it is not 100.
                std::int32_t format = 0, back = -1;
                float weight = 100;
                vx::table::BorderLine2 top;
                props->getPropertyValue(u"NumberFormat") >>= format;
                props->getPropertyValue(u"CellBackColor") >>= back;
                props->getPropertyValue(u"CharWeight") >>= weight;
                props->getPropertyValue(u"TopBorder") >>= top;
                OUString code;
                // The format key is turned into its format code, so the dump compares codes like
                // "#,##0.000" rather than keys that may differ between documents.
                formats->getByKey(format)->getPropertyValue(u"FormatString") >>= code;
                // The type prints as its enum number. The expected parts show 1 for a value, 2 for
                // text and 3 for a formula. "shows=" is the displayed text, e.g. "1237" for
                // =SUM(B2:B3) with 2.5 and 1234.5.
                out << " " << c << "," << r << " type=" << cell->getType() << " formula=" << u8(cell->getFormula())
                    << " shows=" << u8(Reference<vx::text::XTextRange>(cell, REF_QUERY_THROW)->getString())
                    << " format=" << u8(code);
                if (back >= 0) out << " back=" << back;
                if (weight != 100) out << " weight=" << weight;
                // A border prints as width/colour in decimal: 35 and 0x112233 give
                // "top=35/1122867".
                if (top.LineWidth) out << " top=" << top.LineWidth << "/" << top.Color;
                out << "\n";
            }
        }
    }
    Reference<vx::beans::XPropertySet> docProps(model, REF_QUERY_THROW);
    // Named ranges come last, each as "name N = content", in the order getElementNames returns
    // them.
    Reference<vx::sheet::XNamedRanges> names(docProps->getPropertyValue(u"NamedRanges"), REF_QUERY_THROW);
    for (const auto& n : names->getElementNames())
        out << "name " << u8(n) << " = "
            << u8(Reference<vx::sheet::XNamedRange>(names->getByName(n), REF_QUERY_THROW)->getContent()) << "\n";
    return out.str();
}

// Fills two sheets with text, numbers, formulas (including an unknown function, a division by zero
// and references to another sheet, to its own sheet by quoted name and to a named range) and
// formatting. It then requires the cell dump to survive .ods and .fods and a second save to repeat
// the bytes.
TEST_F(SheetFilesTest, ARichSpreadsheetSurvivesSaveAndOpenInBothFormats) {
    ScratchDir dir("qx-odf");
    Reference<vx::frame::XModel> model = officehost::openSpreadsheetDocument();
    Reference<vx::sheet::XSpreadsheetDocument> doc(model, REF_QUERY_THROW);
    Reference<vx::container::XNamed>(doc->getSheets()->getByName(u"Sheet1"), REF_QUERY_THROW)->setName(u"Data");
    // The second sheet's name has a space, so references to it must be quoted, as in "='My
    // Summary'!A1+1".
    doc->getSheets()->insertNewByName(u"My Summary", 1);
    auto data = sheetOf(model, u"Data");
    auto summary = sheetOf(model, u"My Summary");
    cellOf(data, 0, 0)->setFormula(u"Item");
    cellOf(data, 1, 0)->setFormula(u"Price");
    // The text cells hold "&", "<", ">" and a double space; they must come back unchanged.
    cellOf(data, 0, 1)->setFormula(u"Tea & <cake>");
    cellOf(data, 1, 1)->setValue(2.5);
    cellOf(data, 0, 2)->setFormula(u"Two  spaces");
    cellOf(data, 1, 2)->setValue(1234.5);
    cellOf(data, 1, 3)->setFormula(u"=SUM(B2:B3)");
    cellOf(data, 2, 1)->setFormula(u"=TRUE");
    cellOf(data, 2, 2)->setValue(45000);  // a date
    cellOf(data, 2, 3)->setFormula(u"=FROBNICATE(B2)");
    cellOf(data, 3, 1)->setFormula(u"=B2/0");
    cellOf(summary, 0, 0)->setFormula(u"=Data!B4*2");
    // SUM(Prices) refers to a name only added further down; the expected part still shows 1237
    // once the name exists.
    cellOf(summary, 0, 1)->setFormula(u"=SUM(Prices)");
    cellOf(summary, 1, 0)->setFormula(u"='My Summary'!A1+1");
    Reference<vx::util::XNumberFormats> formats =
        Reference<vx::util::XNumberFormatsSupplier>(model, REF_QUERY_THROW)->getNumberFormats();
    cellProps(data, "B2:B3")->setPropertyValue(u"NumberFormat", Any(formats->addNew(u"#,##0.000", {})));
    // Key 9 is set directly; the expected dump shows the value 45000 in C3 as "2023-03-15" with
    // format "YYYY-MM-DD".
    cellProps(data, "C3")->setPropertyValue(u"NumberFormat", Any(std::int32_t(9)));
    cellProps(data, "A1:B1")->setPropertyValue(u"CharWeight", Any(vx::awt::FontWeight::BOLD));
    cellProps(data, "A1:B1")->setPropertyValue(u"CellBackColor", Any(std::int32_t(0xDDEEFF)));
    vx::table::BorderLine2 line;
    line.Color = 0x112233;
    line.LineWidth = 35;
    line.OuterLineWidth = 35;
    // LineWidth and OuterLineWidth are both set; the dump reads back LineWidth only.
    cellProps(data, "B4")->setPropertyValue(u"TopBorder", Any(line));
    Reference<vx::table::XColumnRowRange> cr(data, REF_QUERY_THROW);
    Reference<vx::beans::XPropertySet>(cr->getColumns()->getByIndex(0), REF_QUERY_THROW)->setPropertyValue(u"Width", Any(std::int32_t(5000)));
    Reference<vx::beans::XPropertySet>(cr->getRows()->getByIndex(3), REF_QUERY_THROW)->setPropertyValue(u"Height", Any(std::int32_t(800)));
    Reference<vx::sheet::XNamedRanges> names(Reference<vx::beans::XPropertySet>(model, REF_QUERY_THROW)->getPropertyValue(u"NamedRanges"),
                                             REF_QUERY_THROW);
    // Prices covers B2:B3 of Data, so =SUM(Prices) gives 2.5 + 1234.5 = 1237.
    names->addNewByName(u"Prices", u"Data!$B$2:$B$3", {}, 0);

    const std::string expected = dumpOf(model);
    // Checks that the dump holds each result and setting, e.g. Summary A1 = Data!B4*2 = 1237*2 =
    // 2474, before it serves as the expected text for the reopened files.
    for (const char* part : {"1,3 type=3 formula==SUM(B2:B3) shows=1237", "2,3 type=3 formula==FROBNICATE(B2) shows=#NAME?",
                             "3,1 type=3 formula==B2/0 shows=#DIV/0!", "0,0 type=3 formula==Data!B4*2 shows=2474",
                             "0,1 type=3 formula==SUM(Prices) shows=1237", "2,2 type=1 formula=45000 shows=2023-03-15 format=YYYY-MM-DD",
                             "top=35/1122867", "column 0 width 5000", "row 3 height 800", "name Prices = Data!$B$2:$B$3"}) {
        EXPECT_NE(expected.find(part), std::string::npos) << part << "\n" << expected;
    }
    for (const char* name : {"rich.ods", "rich.fods"}) {
        SCOPED_TRACE(name);
        saveAs(model, dir.path(name));
        Reference<vx::frame::XModel> back = openFile(dir.path(name));
        EXPECT_EQ(dumpOf(back), expected);
        saveAs(back, dir.path(std::string("again-") + name));
        // Saving the reopened document must repeat the first file byte for byte.
        EXPECT_EQ(testsupport::readFile(dir.path(std::string("again-") + name)), testsupport::readFile(dir.path(name)));
    }
}

// Each length of each date and time field keeps its form through a file: a
// short year was once written as a long one (found by odf_fuzz).
TEST_F(SheetFilesTest, DateAndTimeFormatsKeepTheirFieldLengthsThroughAFile) {
    // Each pair is a format code and the text it must show for 45322.5, i.e. 2024-01-31 at noon
    // per the comment on the value. After the round trip the dump must hold "shows=<text>
    // format=<code>", so both the rendering and the code itself must survive.
    ScratchDir dir("qx-odf");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"YY-M-D", "24-1-31"},          {"YYYY-MM-DD", "2024-01-31"}, {"D MMM YYYY", "31 Jan 2024"},
        {"DD MMMM YY", "31 January 24"}, {"HH:MM:SS", "12:00:00"},     {"H:MM", "12:00"}};
    Reference<vx::frame::XModel> model = officehost::openSpreadsheetDocument();
    auto sheet = sheetOf(model, u"Sheet1");
    Reference<vx::util::XNumberFormats> formats =
        Reference<vx::util::XNumberFormatsSupplier>(model, REF_QUERY_THROW)->getNumberFormats();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const OUString code = OUString::fromUtf8(cases[i].first);
        // An existing key for the code is reused; addNew runs only when queryKey finds none (a
        // negative key).
        std::int32_t key = formats->queryKey(code, {}, false);
        if (key < 0) key = formats->addNew(code, {});
        cellOf(sheet, 0, static_cast<std::int32_t>(i))->setValue(45322.5);  // 2024-01-31 at noon
        Reference<vx::beans::XPropertySet>(cellOf(sheet, 0, static_cast<std::int32_t>(i)), REF_QUERY_THROW)
            ->setPropertyValue(u"NumberFormat", Any(key));
    }
    for (const char* name : {"dates.ods", "dates.fods"}) {
        SCOPED_TRACE(name);
        saveAs(model, dir.path(name));
        Reference<vx::frame::XModel> back = openFile(dir.path(name));
        const std::string dump = dumpOf(back);
        for (const auto& [code, shown] : cases)
            EXPECT_NE(dump.find(std::string("shows=") + shown + " format=" + code), std::string::npos) << code << "\n" << dump;
    }
}

// What a spreadsheet holds besides cells: each sheet's charts (place, blocks,
// headers, diagram, title, legend) and data pilot tables (source, output,
// fields), and the current view's frozen panes.
std::string objectsOf(const Reference<vx::frame::XModel>& model) {
    // Lists, per sheet, the charts and then the data pilot tables, and ends with the current
    // view's frozen state.
    std::ostringstream out;
    Reference<vx::sheet::XSpreadsheetDocument> doc(model, REF_QUERY_THROW);
    Reference<vx::container::XIndexAccess> sheets(doc->getSheets(), REF_QUERY_THROW);
    // Formats a range as "sheet:startColumn,startRow-endColumn,endRow"; for example, {0, 1, 0, 2,
    // 5} prints "0:1,0-2,5".
    auto block = [](const vx::table::CellRangeAddress& a) {
        std::ostringstream b;
        b << a.Sheet << ":" << a.StartColumn << "," << a.StartRow << "-" << a.EndColumn << "," << a.EndRow;
        return b.str();
    };
    for (std::int32_t i = 0; i < sheets->getCount(); ++i) {
        Reference<vx::table::XTableChartsSupplier> chartsOf(sheets->getByIndex(i), REF_QUERY_THROW);
        Reference<vx::container::XIndexAccess> charts(chartsOf->getCharts(), REF_QUERY_THROW);
        for (std::int32_t c = 0; c < charts->getCount(); ++c) {
            Reference<vx::table::XTableChart> chart(charts->getByIndex(c), REF_QUERY_THROW);
            vx::awt::Rectangle area;
            Reference<vx::beans::XPropertySet>(chart, REF_QUERY_THROW)->getPropertyValue(u"Area") >>= area;
            out << "sheet " << i << " chart " << u8(Reference<vx::container::XNamed>(chart, REF_QUERY_THROW)->getName()) << " at "
                << area.X << "," << area.Y << " " << area.Width << "x" << area.Height << " blocks";
            for (const auto& r : chart->getRanges()) out << " " << block(r);
            // Both flags print as 0 or 1 back to back, column headers first: false, true gives
            // "headers 01".
            out << " headers " << chart->getHasColumnHeaders() << chart->getHasRowHeaders();
            Reference<vx::chart::XChartDocument> document(
                Reference<vx::document::XEmbeddedObjectSupplier>(chart, REF_QUERY_THROW)->getEmbeddedObject(), REF_QUERY_THROW);
            out << " " << u8(document->getDiagram()->getDiagramType());
            Reference<vx::beans::XPropertySet> diagram(document->getDiagram(), REF_QUERY_THROW);
            // "Vertical" is printed only for diagrams that report it, so the pie prints none and
            // the bars print "vertical=1".
            if (diagram->getPropertySetInfo()->hasPropertyByName(u"Vertical"))
                out << " vertical=" << diagram->getPropertyValue(u"Vertical").get<bool>();
            Reference<vx::beans::XPropertySet> props(document, REF_QUERY_THROW);
            // Title and legend print only when the document says it has them; the legend position
            // prints as its enum number.
            if (props->getPropertyValue(u"HasMainTitle").get<bool>())
                out << " title=" << u8(document->getTitle()->getPropertyValue(u"String").get<OUString>());
            if (props->getPropertyValue(u"HasLegend").get<bool>())
                out << " legend=" << static_cast<int>(document->getLegend()->getPropertyValue(u"Alignment").get<vx::chart::ChartLegendPosition>());
            out << "\n";
        }
        Reference<vx::sheet::XDataPilotTablesSupplier> pivotsOf(sheets->getByIndex(i), REF_QUERY_THROW);
        Reference<vx::container::XIndexAccess> pivots(pivotsOf->getDataPilotTables(), REF_QUERY_THROW);
        for (std::int32_t t = 0; t < pivots->getCount(); ++t) {
            Reference<vx::sheet::XDataPilotTable> table(pivots->getByIndex(t), REF_QUERY_THROW);
            Reference<vx::sheet::XDataPilotDescriptor> descriptor(table, REF_QUERY_THROW);
            out << "sheet " << i << " pivot " << u8(descriptor->getName()) << " source " << block(descriptor->getSourceRange())
                << " output " << block(table->getOutputRange()) << " fields";
            Reference<vx::container::XIndexAccess> fields = descriptor->getDataPilotFields();
            for (std::int32_t f = 0; f < fields->getCount(); ++f) {
                Reference<vx::beans::XPropertySet> field(fields->getByIndex(f), REF_QUERY_THROW);
                // Each field prints as orientation/function by enum number, in source column
                // order, plus "=page" when a selected page is in use.
                out << " " << static_cast<int>(field->getPropertyValue(u"Orientation").get<vx::sheet::DataPilotFieldOrientation>()) << "/"
                    << static_cast<int>(field->getPropertyValue(u"Function").get<vx::sheet::GeneralFunction>());
                if (field->getPropertyValue(u"UseSelectedPage").get<bool>())
                    out << "=" << u8(field->getPropertyValue(u"SelectedPage").get<OUString>());
            }
            out << "\n";
        }
    }
    // The frozen state comes from the current controller, so it belongs to the view rather than to
    // any sheet.
    Reference<vx::sheet::XViewFreezable> view(model->getCurrentController(), REF_QUERY_THROW);
    Reference<vx::sheet::XViewSplitable> split(view, REF_QUERY_THROW);
    out << "frozen " << view->hasFrozenPanes() << " " << split->getSplitColumn() << "," << split->getSplitRow() << "\n";
    return out.str();
}

// Adds two charts, two data pilot tables and frozen panes, records both dumps, and requires them
// after .ods and .fods and a byte-equal second save. It then checks that unfrozen panes leave the
// view settings out of the file.
TEST_F(SheetFilesTest, ChartsDataPilotTablesAndFrozenPanesSurviveSaveAndOpenInBothFormats) {
    ScratchDir dir("qx-odf");
    Reference<vx::frame::XModel> model = officehost::openSpreadsheetDocument();
    Reference<vx::sheet::XSpreadsheetDocument> doc(model, REF_QUERY_THROW);
    // The sheet name holds quotes and spaces, so anything that names this sheet in the file must
    // quote and escape it.
    Reference<vx::container::XNamed>(doc->getSheets()->getByName(u"Sheet1"), REF_QUERY_THROW)->setName(u"Q3 'sales' data");
    doc->getSheets()->insertNewByName(u"Report", 1);
    auto data = sheetOf(model, u"Q3 'sales' data");
    auto report = sheetOf(model, u"Report");
    const char* rows[][3] = {{"Region", "Product", "Units"}, {"North", "Tea", "10"}, {"South", "Tea", "4"},
                             {"North", "Cake", "7"},        {"South", "Cake", "1"}, {"North", "Tea", "2"}};
    // Numbers are entered through setFormula, so "10" and the other unit counts become numeric
    // cells while the other entries stay text.
    for (std::int32_t r = 0; r < 6; ++r)
        for (std::int32_t c = 0; c < 3; ++c) cellOf(data, c, r)->setFormula(OUString::fromUtf8(rows[r][c]));

    // Two charts: a pie over a block of the other sheet, and bars running
    // sideways over two blocks, with a legend at the top.
    Reference<vx::table::XTableCharts> reportCharts =
        Reference<vx::table::XTableChartsSupplier>(report, REF_QUERY_THROW)->getCharts();
    // The rectangle is the chart's place; the range is columns B to C, rows 1 to 6 of sheet 0. The
    // booleans are the column and row header flags, printed "headers 01".
    reportCharts->addNewByName(u"Share", {500, 250, 8000, 6000}, {{0, 1, 0, 2, 5}}, false, true);
    Reference<vx::table::XTableCharts> dataCharts =
        Reference<vx::table::XTableChartsSupplier>(data, REF_QUERY_THROW)->getCharts();
    // Two separate blocks, columns A and C of rows 1 to 6, with both header flags set; they print
    // as "blocks 0:0,0-0,5 0:2,0-2,5 headers 11".
    dataCharts->addNewByName(u"Units by row", {10000, 0, 9000, 5000}, {{0, 0, 0, 0, 5}, {0, 2, 0, 2, 5}}, true, true);
    auto chartDocument = [](const Reference<vx::table::XTableCharts>& charts, const OUString& name) {
        Reference<vx::document::XEmbeddedObjectSupplier> supplier(charts->getByName(name), REF_QUERY_THROW);
        return Reference<vx::chart::XChartDocument>(supplier->getEmbeddedObject(), REF_QUERY_THROW);
    };
    auto pie = chartDocument(reportCharts, u"Share");
    // The pie diagram is created by the chart document's own factory and replaces the default
    // diagram; the expected dump shows the bars chart keeping the bar diagram.
    pie->setDiagram(Reference<vx::chart::XDiagram>(
        Reference<vx::lang::XMultiServiceFactory>(pie, REF_QUERY_THROW)->createInstance(u"com.qam.vexo.chart.PieDiagram"),
        REF_QUERY_THROW));
    // The title string is set only after HasMainTitle is switched on; the dump reads the title
    // only when that flag is true.
    Reference<vx::beans::XPropertySet>(pie, REF_QUERY_THROW)->setPropertyValue(u"HasMainTitle", Any(true));
    pie->getTitle()->setPropertyValue(u"String", Any(OUString(u"Units & share")));
    pie->getLegend()->setPropertyValue(u"Alignment", Any(vx::chart::ChartLegendPosition_LEFT));
    auto bars = chartDocument(dataCharts, u"Units by row");
    Reference<vx::beans::XPropertySet>(bars->getDiagram(), REF_QUERY_THROW)->setPropertyValue(u"Vertical", Any(true));
    bars->getLegend()->setPropertyValue(u"Alignment", Any(vx::chart::ChartLegendPosition_TOP));

    // A data pilot table on the report: data field first, then the row
    // fields Product before Region (not their order in the source), a page
    // field that keeps North only.
    Reference<vx::sheet::XDataPilotTables> pivots =
        Reference<vx::sheet::XDataPilotTablesSupplier>(report, REF_QUERY_THROW)->getDataPilotTables();
    Reference<vx::sheet::XDataPilotDescriptor> descriptor = pivots->createDataPilotDescriptor();
    // Columns A to C, rows 1 to 6, of sheet 0; the fields list follows the source columns, so 0 is
    // Region, 1 Product and 2 Units.
    descriptor->setSourceRange({0, 0, 0, 2, 5});
    Reference<vx::container::XIndexAccess> fields = descriptor->getDataPilotFields();
    auto field = [&](std::int32_t i) { return Reference<vx::beans::XPropertySet>(fields->getByIndex(i), REF_QUERY_THROW); };
    field(2)->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_DATA));
    field(2)->setPropertyValue(u"Function", Any(vx::sheet::GeneralFunction_AVERAGE));
    // Product is made a row field before Region. The cell dump below expects Product in column B
    // and Region in column C of row 11.
    field(1)->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_ROW));
    field(0)->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_ROW));
    // The output starts at sheet 1, column B, row 11; the expected dump gives the result range as
    // "1:1,10-3,15".
    pivots->insertNewByName(u"Averages", {1, 1, 10}, descriptor);
    Reference<vx::sheet::XDataPilotDescriptor> second = pivots->createDataPilotDescriptor();
    second->setSourceRange({0, 0, 0, 2, 5});
    Reference<vx::container::XIndexAccess> secondFields = second->getDataPilotFields();
    Reference<vx::beans::XPropertySet>(secondFields->getByIndex(0), REF_QUERY_THROW)
        ->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_PAGE));
    Reference<vx::beans::XPropertySet>(secondFields->getByIndex(0), REF_QUERY_THROW)->setPropertyValue(u"SelectedPage", Any(OUString(u"North")));
    // UseSelectedPage makes the page field keep North only, printed as "3/0=North"; the output
    // shrinks to two rows, "1:1,20-4,21".
    Reference<vx::beans::XPropertySet>(secondFields->getByIndex(0), REF_QUERY_THROW)->setPropertyValue(u"UseSelectedPage", Any(true));
    Reference<vx::beans::XPropertySet>(secondFields->getByIndex(1), REF_QUERY_THROW)
        ->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_COLUMN));
    Reference<vx::beans::XPropertySet>(secondFields->getByIndex(2), REF_QUERY_THROW)
        ->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_DATA));
    pivots->insertNewByName(u"North only", {1, 1, 20}, second);

    // Freezes one column and two rows, which objectsOf prints as "frozen 1 1,2".
    Reference<vx::sheet::XViewFreezable>(model->getCurrentController(), REF_QUERY_THROW)->freezeAtPosition(1, 2);

    const std::string expectedObjects = objectsOf(model);
    const std::string expectedCells = dumpOf(model);
    // The field lists read, in source order, Region and Product as rows (2/0), and Units as data
    // with the average (4/4). For the second table they read the page field, the column field and
    // the data field.
    EXPECT_EQ(expectedObjects,
              "sheet 0 chart Units by row at 10000,0 9000x5000 blocks 0:0,0-0,5 0:2,0-2,5 headers 11 "
              "com.qam.vexo.chart.BarDiagram vertical=1 legend=2\n"
              "sheet 1 chart Share at 500,250 8000x6000 blocks 0:1,0-2,5 headers 01 com.qam.vexo.chart.PieDiagram "
              "title=Units & share legend=1\n"
              "sheet 1 pivot Averages source 0:0,0-2,5 output 1:1,10-3,15 fields 2/0 2/0 4/4\n"
              "sheet 1 pivot North only source 0:0,0-2,5 output 1:1,20-4,21 fields 3/0=North 1/0 4/0\n"
              "frozen 1 1,2\n");
    // The row fields in the order they were given: Product, then Region.
    EXPECT_NE(expectedCells.find(" 1,10 type=2 formula=Product"), std::string::npos) << expectedCells;
    EXPECT_NE(expectedCells.find(" 2,10 type=2 formula=Region"), std::string::npos) << expectedCells;
    // Objects and cells are both compared after reopening, as well as the byte-equal second save.
    for (const char* name : {"objects.ods", "objects.fods"}) {
        SCOPED_TRACE(name);
        saveAs(model, dir.path(name));
        Reference<vx::frame::XModel> back = openFile(dir.path(name));
        EXPECT_EQ(objectsOf(back), expectedObjects);
        EXPECT_EQ(dumpOf(back), expectedCells);
        saveAs(back, dir.path(std::string("again-") + name));
        EXPECT_EQ(testsupport::readFile(dir.path(std::string("again-") + name)), testsupport::readFile(dir.path(name)));
    }
    // Without frozen panes the view settings are not written at all.
    Reference<vx::sheet::XViewFreezable>(model->getCurrentController(), REF_QUERY_THROW)->freezeAtPosition(0, 0);
    // A flat file is used so its text can be searched directly for the settings element.
    saveAs(model, dir.path("unfrozen.fods"));
    EXPECT_EQ(testsupport::readFile(dir.path("unfrozen.fods")).find("office:settings"), std::string::npos);
    // Reopening the unfrozen file must still give an unfrozen view at 0,0.
    EXPECT_NE(objectsOf(openFile(dir.path("unfrozen.fods"))).find("frozen 0 0,0"), std::string::npos);
}

// A workbook in Gnumeric's own XML, written here, which ssconvert turns into
// an OpenDocument spreadsheet.
constexpr const char* kGnumericSource = R"(<?xml version="1.0" encoding="UTF-8"?>
<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">
  <gnm:SheetNameIndex><gnm:SheetName>Data</gnm:SheetName><gnm:SheetName>Summary</gnm:SheetName></gnm:SheetNameIndex>
  <gnm:Sheets>
    <gnm:Sheet>
      <gnm:Name>Data</gnm:Name><gnm:MaxCol>3</gnm:MaxCol><gnm:MaxRow>3</gnm:MaxRow>
      <gnm:Styles>
        <gnm:StyleRegion startCol="1" startRow="1" endCol="1" endRow="2"><gnm:Style Format="#,##0.00"/></gnm:StyleRegion>
      </gnm:Styles>
      <gnm:Cells>
        <gnm:Cell Row="0" Col="0" ValueType="60">Item</gnm:Cell>
        <gnm:Cell Row="0" Col="1" ValueType="60">Price</gnm:Cell>
        <gnm:Cell Row="1" Col="0" ValueType="60">Tea</gnm:Cell>
        <gnm:Cell Row="1" Col="1" ValueType="40">2.5</gnm:Cell>
        <gnm:Cell Row="2" Col="0" ValueType="60">Cake</gnm:Cell>
        <gnm:Cell Row="2" Col="1" ValueType="40">1234.5</gnm:Cell>
        <gnm:Cell Row="3" Col="1">=SUM(B2:B3)</gnm:Cell>
      </gnm:Cells>
    </gnm:Sheet>
    <gnm:Sheet>
      <gnm:Name>Summary</gnm:Name><gnm:MaxCol>1</gnm:MaxCol><gnm:MaxRow>1</gnm:MaxRow>
      <gnm:Cells>
        <gnm:Cell Row="0" Col="0">=Data!B4*2</gnm:Cell>
        <gnm:Cell Row="1" Col="0">=Data!B2+Data!B3</gnm:Cell>
      </gnm:Cells>
    </gnm:Sheet>
  </gnm:Sheets>
</gnm:Workbook>
)";

// ssconvert turns kGnumericSource into .ods, which is opened and checked. The document is then
// edited and saved here, and ssconvert exports one CSV per sheet, whose recalculated values must
// match this host's.
TEST_F(SheetFilesTest, ASpreadsheetOfSsconvertOpensAndOneSavedHereRecalculatesTheSameInSsconvert) {
    // The test is skipped, not failed, when no ssconvert is on the path.
    if (!haveProgram("ssconvert")) GTEST_SKIP() << "ssconvert is not installed (scripts/setup installs gnumeric)";
    ScratchDir dir("qx-odf");
    testsupport::writeFile(dir.path("source.gnumeric"), kGnumericSource);
    // ssconvert runs in the scratch directory with its output silenced; only its exit status is
    // checked.
    ASSERT_EQ(run("cd " + dir.root().string() + " && ssconvert source.gnumeric from-gnumeric.ods >/dev/null 2>&1"), 0);
    Reference<vx::frame::XModel> model = openFile(dir.path("from-gnumeric.ods"));
    auto data = sheetOf(model, u"Data");
    auto summary = sheetOf(model, u"Summary");
    EXPECT_EQ(u8(cellOf(data, 0, 1)->getFormula()), "Tea");
    EXPECT_EQ(cellOf(data, 1, 2)->getValue(), 1234.5);
    // Gnumeric's "#,##0.00" style on B2:B3 must come through, so 1234.5 shows as "1,234.50".
    EXPECT_EQ(u8(Reference<vx::text::XTextRange>(cellOf(data, 1, 2), REF_QUERY_THROW)->getString()), "1,234.50");
    EXPECT_EQ(u8(cellOf(data, 1, 3)->getFormula()), "=SUM(B2:B3)");
    // The sheet reference reads back with a "$" added, so only the stored form differs while the
    // value stays 1237*2 = 2474.
    EXPECT_EQ(u8(cellOf(summary, 0, 0)->getFormula()), "=$Data!B4*2");
    EXPECT_EQ(cellOf(summary, 0, 0)->getValue(), 2474.0);
    EXPECT_EQ(cellOf(summary, 0, 1)->getValue(), 1237.0);

    // A script's edit; ssconvert recalculates the saved file.  A chart (on a
    // sheet of its own, as ssconvert writes the place of a chart as cells)
    // and frozen panes go into the file too, and do not stand in its way.
    cellOf(data, 1, 1)->setValue(10.25);
    // After B2 becomes 10.25, Data!B4 is 10.25 + 1234.5 = 1244.75. Summary A1 is then 2489.5, A2
    // is 1244.75, and the new B2 averages B2:B3 to 622.375.
    cellOf(summary, 1, 1)->setFormula(u"=AVERAGE(Data!B2:B3)");
    // The charts sheet goes at index 2, so its CSV is edited-2.csv.
    Reference<vx::sheet::XSpreadsheetDocument>(model, REF_QUERY_THROW)->getSheets()->insertNewByName(u"Charts", 2);
    Reference<vx::table::XTableChartsSupplier>(sheetOf(model, u"Charts"), REF_QUERY_THROW)
        ->getCharts()
        ->addNewByName(u"Prices", {0, 3000, 8000, 5000}, {{0, 0, 0, 1, 2}}, true, true);
    Reference<vx::sheet::XViewFreezable>(model->getCurrentController(), REF_QUERY_THROW)->freezeAtPosition(0, 1);
    saveAs(model, dir.path("edited.ods"));
    // With -S, one file per sheet is written; "%n" becomes the sheet's index, so edited-1.csv
    // holds Summary.
    ASSERT_EQ(run("cd " + dir.root().string() + " && ssconvert -S edited.ods 'edited-%n.csv' >/dev/null 2>&1"), 0);
    std::ostringstream expected;
    // The expected CSV is built from this host's own results in Summary's layout: row 1 has A1 and
    // an empty B1, and row 2 has A2 and B2.
    expected << cellOf(summary, 0, 0)->getValue() << ",\n"
             << cellOf(summary, 0, 1)->getValue() << "," << cellOf(summary, 1, 1)->getValue() << "\n";
    // Pins this host's results to the numbers worked out above, before comparing them with
    // ssconvert's.
    EXPECT_EQ(expected.str(), "2489.5,\n1244.75,622.375\n");
    EXPECT_EQ(testsupport::readFile(dir.path("edited-1.csv")), expected.str());
    // Data's CSV shows the edited price and the recalculated sum; B4 has no text in column A, so
    // its line starts with a comma.
    EXPECT_EQ(testsupport::readFile(dir.path("edited-0.csv")), "Item,Price\nTea,10.25\nCake,1234.5\n,1244.75\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path("edited-2.csv")));  // the sheet with the chart
}

} // namespace
