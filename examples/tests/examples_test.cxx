// The examples run as a user runs them: on files the host saved (a text
// document, a deck), and the sheet report writing report.ods into the working
// directory, which the host then opens with what the report put into it.

#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/document/documentfiles.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/table/charts.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/awt/font.hxx>
#include <officehost/desktop.hxx>

#include <testsupport/HostTest.hxx>
#include <testsupport/ScratchDir.hxx>
#include <testsupport/draw/PresentationBuilder.hxx>
#include <testsupport/text/TextDocumentBuilder.hxx>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY_THROW;
using testsupport::ScratchDir;

using ExamplesTest = testsupport::HostTest;

// The outcome of one example run; status stays -1 when the pipe could not be opened or the child
// did not exit normally.
struct ExampleRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

// Runs an example of program/ in the directory with the arguments.
ExampleRun runExample(const std::string& directory, const std::string& example, const std::string& arguments) {
    // The shell first changes into the directory, so a file the example writes (report.ods) lands
    // there. Only the directory and the program path are quoted. The arguments go in as they are,
    // so one string can carry several arguments or none. 2>&1 folds error output into what is
    // captured.
    const std::string command =
        "cd '" + directory + "' && '" + std::string(QX_PROGRAM_DIR) + "/" + example + "' " + arguments + " 2>&1";
    ExampleRun run;
    FILE* pipe = popen(command.c_str(), "r");
    // Without a pipe the run reports status -1 and empty output.
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status. A child killed by a signal maps to -1, so a crash never equals
    // the 0 or 1 the tests expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Opens a file through the desktop's opener with no options; REF_QUERY_THROW throws if the desktop
// lacks that interface.
Reference<vx::frame::XModel> openFile(const std::string& path) {
    Reference<vx::document::XDocumentOpener> opener(officehost::getDesktop(), REF_QUERY_THROW);
    return opener->openDocument(OUString::fromUtf8(path), {});
}

void saveAs(const Reference<vx::frame::XModel>& model, const std::string& path) {
    // With no options the target's file extension chooses the format.
    Reference<vx::document::XDocumentFile>(model, REF_QUERY_THROW)->saveDocumentAs(OUString::fromUtf8(path), {});
}

TEST_F(ExamplesTest, TextTreePrintsTheTreeOfADocumentFile) {
    ScratchDir dir("qx-examples");
    testsupport::text::TextDocumentBuilder doc;
    doc.heading(1, u"Minutes")
        .paragraph(u"Present: ")
        .run(u"Ann", {{u"CharWeight", Any(vx::awt::FontWeight::BOLD)}})
        .listItem(u"budget")
        .listItem(u"travel")
        .table({{u"Item", u"Cost"}, {u"rent", u"1200"}});
    saveAs(doc.model(), dir.path("minutes.odt"));

    // The file name is relative and resolves because runExample changes into the scratch directory
    // first.
    const ExampleRun run = runExample(dir.root().string(), "corvane-text-tree", "minutes.odt");
    EXPECT_EQ(run.status, 0) << run.output;
    // Each fragment is pinned by newlines so it matches a whole printed line. "Present: " is 9
    // characters, so the bold "Ann" covers offsets 9 to 11 and prints as the inclusive [9..11].
    // The BODY_SECTION fragment checks only the opening of the body's text.
    for (const char* line : {"BODY_SECTION \"Minutes\n", "\n  PARAGRAPH heading=1 \"Minutes\"\n", "\n      [9..11] \"Ann\" bold\n",
                             "\n  LIST_ITEM heading=0 \"budget\"\n", "\n  LIST_ITEM heading=0 \"travel\"\n", "\n  TABLE \"Item\n",
                             "\n      TABLE_CELL \"rent\"\n"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    // The document is walked, not changed: no sample text of the example's own.
    EXPECT_EQ(run.output.find("Shopping list"), std::string::npos) << run.output;

    const ExampleRun missing = runExample(dir.root().string(), "corvane-text-tree", "nothing-here.odt");
    EXPECT_EQ(missing.status, 1);
    // The exact text is main's catch prefix "corvane-text-tree: " followed by the exception
    // message, so this checks the failing-open path end to end.
    EXPECT_EQ(missing.output, "corvane-text-tree: openDocument: " + dir.path("nothing-here.odt") +
                                  ": cannot read the file (No such file or directory)\n");
}

TEST_F(ExamplesTest, PresentationTourWalksADeckFile) {
    ScratchDir dir("qx-examples");
    testsupport::draw::PresentationBuilder deck = testsupport::draw::PresentationBuilder::sample();
    saveAs(deck.model(), dir.path("deck.fodp"));

    const ExampleRun run = runExample(dir.root().string(), "corvane-presentation-tour", "deck.fodp");
    EXPECT_EQ(run.status, 0) << run.output;
    // The escaped \\n expects newlines inside slide text to appear in the output as backslash-n.
    for (const char* line : {"presentation \"deck\", ", "\nslide 0\n", "\nslide 1\n", "\"Revenue grew\\nCosts fell\\n\""}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    }
    // The sample deck must show exactly slides 0 and 1, and no "replaced" may appear.
    EXPECT_EQ(run.output.find("slide 2\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("replaced"), std::string::npos) << run.output;
}

TEST_F(ExamplesTest, SheetReportWritesReportOdsWithItsChartAndPivotTable) {
    ScratchDir dir("qx-examples");
    // With no arguments the example writes report.ods into the working directory.
    const ExampleRun run = runExample(dir.root().string(), "corvane-sheet-report", "");
    EXPECT_EQ(run.status, 0) << run.output;
    // The saved location is printed as a file URL of the absolute path.
    EXPECT_NE(run.output.find("saved file://" + dir.path("report.ods") + "\n"), std::string::npos) << run.output;

    Reference<vx::frame::XModel> model = openFile(dir.path("report.ods"));
    Reference<vx::sheet::XSpreadsheetDocument> doc(model, REF_QUERY_THROW);
    Reference<vx::sheet::XSpreadsheet> sales(doc->getSheets()->getByName(u"Sales"), REF_QUERY_THROW);
    EXPECT_EQ(sales->getCellByPosition(3, 4)->getFormula(), u"=SUM(D2:D4)");
    // The value is compared with the sum of these six figures, so the formula must have been
    // evaluated and not only stored.
    EXPECT_EQ(sales->getCellByPosition(3, 4)->getValue(), 1200.5 + 1340 + 1000 + 1105.25 + 1500 + 1620);
    Reference<vx::container::XIndexAccess> charts(
        Reference<vx::table::XTableChartsSupplier>(sales, REF_QUERY_THROW)->getCharts(), REF_QUERY_THROW);
    // ASSERT stops the test here, so getByIndex(0) below is only reached with exactly one chart.
    ASSERT_EQ(charts->getCount(), 1);
    Reference<vx::table::XTableChart> chart(charts->getByIndex(0), REF_QUERY_THROW);
    ASSERT_EQ(chart->getRanges().getLength(), 1);
    EXPECT_EQ(chart->getRanges()[0], (vx::table::CellRangeAddress{1, 0, 0, 2, 3}));
    Reference<vx::sheet::XSpreadsheet> summary(doc->getSheets()->getByName(u"Summary"), REF_QUERY_THROW);
    Reference<vx::container::XIndexAccess> pivots(
        Reference<vx::sheet::XDataPilotTablesSupplier>(summary, REF_QUERY_THROW)->getDataPilotTables(), REF_QUERY_THROW);
    ASSERT_EQ(pivots->getCount(), 1);
    Reference<vx::sheet::XDataPilotTable> pivot(pivots->getByIndex(0), REF_QUERY_THROW);
    // Computed again from the orders, the table is where the report put it.
    EXPECT_EQ(pivot->getOutputRange().StartColumn, 0);
    EXPECT_EQ(pivot->getOutputRange().StartRow, 0);
    pivot->refresh();
    EXPECT_EQ(pivot->getOutputRange().StartRow, 0);
}

} // namespace
