// corvane-sheet-report: starts the host stand-in, opens a spreadsheet, gets the
// scripting factory from libcorvane.so the way the host's service manager does,
// fills and formats a small sales table with totals, and prints the sheet; then
// puts a chart of the table on the sheet and prints a pivot table of orders,
// and saves the workbook as report.ods (or the file named).
//
//   build/dev/program/corvane-sheet-report [FILE]

#include <corvane/XFactory.hxx>

#include <com/qam/vexo/document/documentfiles.hxx>
#include <comphelper/processfactory.hxx>
#include <cppu/servicemanager.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

#include <iomanip>
#include <iostream>
#include <string>

namespace {

using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using namespace corvane;

// Wraps one row of cells for setValues, which takes a sequence of such rows.
Sequence<Any> row(std::initializer_list<Any> cells) { return Sequence<Any>(cells); }
Any text(const char16_t* s) { return Any(OUString(std::u16string_view(s))); }

// Empty cells print as nothing, strings as they are, and anything else is read as a double, so the
// int32 1500 prints as 1500 and 1200.5 as 1200.5.
std::string show(const Any& value) {
    if (!value.hasValue()) return "";
    if (OUString s; value >>= s) return s.toUtf8().getStr();
    double d = value.get<double>();
    return OUString::number(d).toUtf8().getStr();
}

// file is only the save target; main passes report.ods when no argument is given.
int run(const char* file) {
    // Opened before the library is loaded, so getActiveSpreadsheet has a document to return.
    officehost::openSpreadsheetDocument();

    OString error;
    cppu::ComponentConstructorFunction entry =
        cppu::loadComponentConstructor("libcorvane.so", "corvane_Tarn_get_implementation", &error);
    // On failure the loader returns null and describes the cause in error.
    if (!entry) {
        std::cerr << "cannot load libcorvane.so: " << error.getStr() << "\n";
        return 1;
    }
    // REF_TAKE_OVER adopts the reference the constructor returns instead of acquiring another.
    Reference<::zel::uno::XInterface> service(entry(comphelper::getProcessComponentContext().get(), {}),
                                              ::zel::uno::REF_TAKE_OVER);
    Reference<XFactory> factory(service, ::zel::uno::REF_QUERY_THROW);

    Reference<XSpreadsheet> book = factory->getActiveSpreadsheet();
    Reference<XSheet> sheet = book->insertSheet(u"Sales");
    // Row 5 holds column sums and column D row sums; West's Q1 is given as an int32 rather than a
    // double.
    sheet->getRange(u"A1:D5")->setValues(Sequence<Sequence<Any>>{
        row({text(u"Region"), text(u"Q1"), text(u"Q2"), text(u"Total")}),
        row({text(u"North"), Any(1200.5), Any(1340.0), text(u"=SUM(B2:C2)")}),
        row({text(u"South"), Any(980.0), Any(1105.25), text(u"=SUM(B3:C3)")}),
        row({text(u"West"), Any(std::int32_t(1500)), Any(1620.0), text(u"=SUM(B4:C4)")}),
        row({text(u"All"), text(u"=SUM(B2:B4)"), text(u"=SUM(C2:C4)"), text(u"=SUM(D2:D4)")}),
    });
    sheet->getRange(u"A1:D1")->setFontWeight(u"bold")->setBackgroundColor(u"#DDEEFF");
    // Of the four border flags, only the first is set.
    sheet->getRange(u"A5:D5")->setFontWeight(u"bold")->setBorder(true, false, false, false, u"black");
    sheet->getRange(u"B2:D5")->setNumberFormat(u"#,##0.00");
    sheet->getRange(u"A2:A4")->setFontStyle(u"italic");
    sheet->autoResizeColumns(1, 4);
    // With B3 at 1000, D3 becomes 1000 + 1105.25 = 2105.25, B5 becomes 1200.5 + 1000 + 1500 =
    // 3700.5 and D5 becomes 2540.5 + 2105.25 + 3120 = 7765.75.
    sheet->getRange(u"B3")->setValue(Any(1000.0));  // the totals follow

    std::cout << "document " << book->getName() << ", sheets:";
    for (const auto& s : book->getSheets()) std::cout << " " << s->getName();
    std::cout << "\n" << sheet->getName() << " uses rows 1-" << sheet->getLastRow() << ", columns 1-"
              << sheet->getLastColumn() << "\n";
    const auto values = sheet->getDataRange()->getValues();
    for (const auto& r : values) {
        // Left-aligned in 10-character columns; a longer value pushes the rest of its row to the
        // right.
        for (const auto& v : r) std::cout << std::left << std::setw(10) << show(v);
        std::cout << "\n";
    }

    // A bar chart of the quarters, 8 cm wide, below the table.
    Reference<XChart> chart = sheet->insertChart({sheet->getRange(u"A1:C4")}, 7, 1, 226.77, 141.73, true, true);
    chart->setChartType(u"bar")->setTitle(u"Sales by quarter")->setLegendPosition(u"bottom");
    std::cout << "charts on " << sheet->getName() << ":";
    for (const auto& c : sheet->getCharts()) std::cout << " " << c->getName();
    std::cout << "\n";

    // Orders summed by region and product.
    Reference<XSheet> orders = book->insertSheet(u"Orders");
    orders->getRange(u"A1:C7")->setValues(Sequence<Sequence<Any>>{
        row({text(u"Region"), text(u"Product"), text(u"Amount")}),
        row({text(u"North"), text(u"Tea"), Any(10.0)}),
        row({text(u"South"), text(u"Tea"), Any(5.0)}),
        row({text(u"North"), text(u"Coffee"), Any(7.0)}),
        row({text(u"East"), text(u"Coffee"), Any(2.0)}),
        row({text(u"South"), text(u"Coffee"), Any(1.0)}),
        row({text(u"North"), text(u"Tea"), Any(3.0)}),
    });
    Reference<XSheet> summary = book->insertSheet(u"Summary");
    Reference<XPivotTable> pivot = summary->getRange(u"A1")->createPivotTable(orders->getRange(u"A1:C7"));
    // Columns are numbered within A1:C7, so 1 is Region, 2 Product and 3 Amount; North/Tea sums to
    // 10 + 3 = 13, and East has no Tea order.
    pivot->addRowGroup(1)->addColumnGroup(2)->addPivotValue(3, u"sum");
    std::cout << pivot->getName() << " on " << summary->getName() << ":\n";
    for (const auto& r : summary->getDataRange()->getValues()) {
        for (const auto& v : r) std::cout << std::left << std::setw(10) << show(v);
        std::cout << "\n";
    }

    // The desktop's current component must support XDocumentFile, or the query throws and main
    // reports the message.
    Reference<::com::qam::vexo::document::XDocumentFile> saved(officehost::getDesktop()->getCurrentComponent(),
                                                                ::zel::uno::REF_QUERY_THROW);
    saved->saveDocumentAs(OUString::fromUtf8(file), {});
    std::cout << "saved " << saved->getLocation() << "\n";
    return 0;
}

} // namespace

// More than one argument gets the usage line and status 2; status stays 1 if run throws, and the
// process context is shut down either way.
int main(int argc, char** argv) {
    if (argc > 2) {
        std::cerr << "usage: corvane-sheet-report [FILE]\n";
        return 2;
    }
    officehost::initProcessContext();
    int status = 1;
    try {
        status = run(argc == 2 ? argv[1] : "report.ods");
    } catch (const ::zel::uno::Exception& e) {
        std::cerr << "corvane-sheet-report: " << e.Message << "\n";
    }
    officehost::shutdownProcessContext();
    return status;
}
