// Embedded charts of the stand-in spreadsheet: the chart collection, live data
// after edits and row deletion, diagrams, title, legend and removal.

#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/document/embedded.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/table/charts.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/sheet/SpreadsheetBuilder.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace vx = ::com::qam::vexo;
using testsupport::sheet::SpreadsheetBuilder;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;

// Each test starts from a fresh SpreadsheetBuilder with two sheets. Sheet1 holds a header row and
// three labelled rows in A1:C4. The second sheet, Other, holds a single column in B2:B4. The tests
// read Sheet1 as sheet index 0 and Other as index 1.
class ChartTest : public testsupport::HostTest {
protected:
    void SetUp() override {
        testsupport::HostTest::SetUp();
        doc = std::make_unique<SpreadsheetBuilder>();
        // C3 holds the text "x", so a chart reads it as nan. B4 holds the formula =B2+B3, which
        // gives 10 + 5 = 15 and follows any later edit to B2.
        doc->sheet(u"Other").cells(u"Sheet1", u"A1",
                                   {{u"Month", u"Tea", u"Coffee"},
                                    {u"Jan", u"10", u"7"},
                                    {u"Feb", u"5", u"x"},
                                    {u"Mar", u"=B2+B3", u"1"}});
        // Only B2:B4 are filled on Other, so any block that reaches row index 4 (B5) finds an
        // empty cell there.
        doc->cells(u"Other", u"B2", {{u"Cocoa"}, {u"4"}, {u"6"}});
    }
    void TearDown() override {
        // The builder is released before the base teardown runs, in the reverse order of SetUp.
        doc.reset();
        testsupport::HostTest::TearDown();
    }
    Reference<vx::table::XTableCharts> charts(const char16_t* sheet) {
        return doc->charts(OUString(std::u16string_view(sheet)));
    }
    // getByName returns an Any. REF_QUERY_THROW turns a result without the chart interface into an
    // exception instead of an empty reference.
    Reference<vx::table::XTableChart> chart(const char16_t* sheet, const char16_t* name) {
        return Reference<vx::table::XTableChart>(charts(sheet)->getByName(OUString(std::u16string_view(name))),
                                                  REF_QUERY_THROW);
    }
    // The embedded object of the table chart is queried as a chart document. Both queries throw if
    // their interface is missing, so callers never receive an empty reference.
    static Reference<vx::chart::XChartDocument> document(const Reference<vx::table::XTableChart>& c) {
        return Reference<vx::chart::XChartDocument>(
            Reference<vx::document::XEmbeddedObjectSupplier>(c, REF_QUERY_THROW)->getEmbeddedObject(), REF_QUERY_THROW);
    }
    // The data as text, "nan" for a cell without a number.
    static std::vector<std::vector<std::string>> values(const Reference<vx::chart::XChartDocument>& d) {
        std::vector<std::vector<std::string>> out;
        for (const auto& row : d->getData()->getData()) {
            out.emplace_back();
            // static_cast<long> truncates toward zero, so a value of 2.9 would appear as "2".
            // Converting the long prints no decimals, which keeps whole numbers such as 15
            // readable as "15".
            for (double v : row) out.back().push_back(std::isnan(v) ? "nan" : std::to_string(static_cast<long>(v)));
        }
        return out;
    }
    // The Sequence is copied into a std::vector so that EXPECT_EQ can compare it with a literal
    // list.
    static std::vector<OUString> strings(const Sequence<OUString>& s) { return {s.begin(), s.end()}; }
    std::unique_ptr<SpreadsheetBuilder> doc;
};

// Names stay in insertion order (B before A), not alphabetical, and index access follows that same
// order. Every refused call must leave both charts in place.
TEST_F(ChartTest, CollectionKeepsNamesInOrderAndRefusesTakenAndUnknownNames) {
    auto c = charts(u"Sheet1");
    EXPECT_FALSE(c->hasElements());
    // The arguments are name, Area {X, Y, Width, Height}, the data blocks as {sheet, startColumn,
    // startRow, endColumn, endRow}, then the column-header flag and the row-header flag.
    c->addNewByName(u"B", {100, 200, 3000, 4000}, {{0, 0, 0, 2, 3}}, true, true);
    c->addNewByName(u"A", {0, 0, 10, 10}, {{0, 0, 0, 1, 1}}, false, false);
    EXPECT_EQ(strings(c->getElementNames()), (std::vector<OUString>{u"B", u"A"}));
    Reference<vx::container::XIndexAccess> index(c, REF_QUERY_THROW);
    ASSERT_EQ(index->getCount(), 2);
    EXPECT_EQ(Reference<vx::container::XNamed>(index->getByIndex(1), REF_QUERY_THROW)->getName(), u"A");
    // Each sheet has its own collection, so charts added on Sheet1 do not appear on Other.
    EXPECT_TRUE(charts(u"Other")->getElementNames().getLength() == 0);

    Reference<vx::beans::XPropertySet> props(chart(u"Sheet1", u"B"), REF_QUERY_THROW);
    EXPECT_EQ(props->getPropertyValue(u"Area").get<vx::awt::Rectangle>(), (vx::awt::Rectangle{100, 200, 3000, 4000}));
    EXPECT_TRUE(props->getPropertySetInfo()->hasPropertyByName(u"Area"));

    struct Case {
        std::function<void()> call;
        OUString message;
    };
    // In order, the cases are: a taken name, an empty name, a negative width, an empty block list,
    // sheet index 5 when only 0 and 1 exist, and a block whose start column 2 lies to the right of
    // its end column 1. The last two cases cover unknown names and a write to the read-only Area
    // property.
    const std::vector<Case> refused = {
        {[&] { c->addNewByName(u"A", {0, 0, 1, 1}, {{0, 0, 0, 1, 1}}, false, false); },
         u"addNewByName: a chart named A already exists"},
        {[&] { c->addNewByName(u"", {0, 0, 1, 1}, {{0, 0, 0, 1, 1}}, false, false); },
         u"addNewByName: a chart name must not be empty"},
        {[&] { c->addNewByName(u"C", {0, 0, -1, 1}, {{0, 0, 0, 1, 1}}, false, false); },
         u"addNewByName: a chart's width and height must not be negative"},
        {[&] { c->addNewByName(u"C", {0, 0, 1, 1}, {}, false, false); },
         u"addNewByName: a chart needs at least one data block"},
        {[&] { c->addNewByName(u"C", {0, 0, 1, 1}, {{5, 0, 0, 1, 1}}, false, false); },
         u"addNewByName: there is no sheet 5"},
        {[&] { c->addNewByName(u"C", {0, 0, 1, 1}, {{0, 2, 0, 1, 1}}, false, false); },
         u"addNewByName: a data block does not lie within its sheet"},
        {[&] { c->removeByName(u"Z"); }, u"removeByName: there is no chart named Z"},
        {[&] { c->getByName(u"Z"); }, u"getByName: there is no chart named Z"},
        {[&] { props->setPropertyValue(u"Area", Any(vx::awt::Rectangle{})); },
         u"setPropertyValue: property Area is read-only"},
    };
    // Each call must throw, and the message is compared exactly. ADD_FAILURE records a call that
    // did not throw without stopping the loop. The catch takes the base Exception, so the exact
    // exception type is not checked here.
    for (const auto& k : refused) {
        try {
            k.call();
            ADD_FAILURE() << "no exception for " << k.message;
        } catch (const ::zel::uno::Exception& e) {
            EXPECT_EQ(e.Message, k.message);
        }
    }
    // None of the refused calls added, removed or reordered a chart.
    EXPECT_EQ(strings(c->getElementNames()), (std::vector<OUString>{u"B", u"A"}));
}

TEST_F(ChartTest, DataIsReadFromTheCellsAndFollowsEditsAndRowDeletion) {
    // The chart reads Sheet1 A1:C4 with both header flags set. Its arguments are target sheet,
    // chart name, source sheet, ranges as text, column and row header flags, and Area.
    doc->chart(u"Sheet1", u"C", u"Sheet1", {u"A1:C4"}, true, true, {0, 0, 100, 100});
    auto d = document(chart(u"Sheet1", u"C"));
    auto data = d->getData();
    // With both headers on, the data is the 3×2 block B2:C4. The text "x" in C3 becomes nan, and
    // B4 shows 10 + 5 = 15.
    EXPECT_EQ(values(d), (std::vector<std::vector<std::string>>{{"10", "7"}, {"5", "nan"}, {"15", "1"}}));
    EXPECT_EQ(strings(data->getColumnDescriptions()), (std::vector<OUString>{u"Tea", u"Coffee"}));
    EXPECT_EQ(strings(data->getRowDescriptions()), (std::vector<OUString>{u"Jan", u"Feb", u"Mar"}));

    // The document d was fetched before these edits. It still shows them, so the chart data is
    // read live from the cells.
    doc->cells(u"Sheet1", u"B2", {{u"20"}});
    doc->cells(u"Sheet1", u"C3", {{u"2"}});
    // Setting B2 to 20 makes B4 = 20 + 5 = 25, and the 2 written to C3 replaces the nan.
    EXPECT_EQ(values(d), (std::vector<std::vector<std::string>>{{"20", "7"}, {"5", "2"}, {"25", "1"}}));

    // Deleting the Feb row shrinks the block; a row above it moves it up.
    Reference<vx::table::XColumnRowRange> rows(doc->sheetNamed(u"Sheet1"), REF_QUERY_THROW);
    // Row index 2 is sheet row 3, the Feb row. The block's end row drops from 3 to 2.
    rows->getRows()->removeByIndex(2, 1);
    EXPECT_EQ(strings(data->getRowDescriptions()), (std::vector<OUString>{u"Jan", u"Mar"}));
    auto ranges = chart(u"Sheet1", u"C")->getRanges();
    ASSERT_EQ(ranges.getLength(), 1);
    // The result {sheet 0, columns 0..2, rows 0..2} is A1:C3.
    EXPECT_EQ(ranges[0], (vx::table::CellRangeAddress{0, 0, 0, 2, 2}));

    // The header flags decide how the first row and column are read.
    auto c = chart(u"Sheet1", u"C");
    // With both flags off, the first row and column become data. The descriptions fall back to
    // numbered "Column n" and "Row n", and the text row Month/Tea/Coffee reads as nan throughout.
    c->setHasColumnHeaders(false);
    c->setHasRowHeaders(false);
    EXPECT_EQ(strings(data->getColumnDescriptions()), (std::vector<OUString>{u"Column 1", u"Column 2", u"Column 3"}));
    EXPECT_EQ(strings(data->getRowDescriptions()), (std::vector<OUString>{u"Row 1", u"Row 2", u"Row 3"}));
    // B3 was =B2+B3 before the row went: its reference is gone, so it shows an error, not a number.
    EXPECT_EQ(values(d), (std::vector<std::vector<std::string>>{{"nan", "nan", "nan"}, {"nan", "20", "7"},
                                                                {"nan", "nan", "1"}}));

    // Deleting column B narrows the block.
    Reference<vx::table::XColumnRowRange>(doc->sheetNamed(u"Sheet1"), REF_QUERY_THROW)->getColumns()->removeByIndex(1, 1);
    // Column index 1 (B, Tea) is removed, so the end column drops from 2 to 1 and the block
    // becomes A1:B3. The old column C now sits in the second column.
    EXPECT_EQ(chart(u"Sheet1", u"C")->getRanges()[0], (vx::table::CellRangeAddress{0, 0, 0, 1, 2}));
    EXPECT_EQ(strings(data->getColumnDescriptions()), (std::vector<OUString>{u"Column 1", u"Column 2"}));
    // The first column is all text labels (nan). The second keeps 7 and 1 from the Coffee column,
    // with nan for its header text.
    EXPECT_EQ(values(d), (std::vector<std::vector<std::string>>{{"nan", "nan"}, {"nan", "7"}, {"nan", "1"}}));
}

// Block order sets column order, not sheet order: Other B2:B4 comes first, then Sheet1 A1:C4. The
// column-header flag is on and the row-header flag is off. The first row of each block therefore
// gives the descriptions, and the Month column stays as data.
TEST_F(ChartTest, BlocksOfSeveralSheetsSitSideBySideInTheGivenOrder) {
    charts(u"Other")->addNewByName(u"M", {0, 0, 1, 1}, {{1, 1, 1, 1, 3}, {0, 0, 0, 2, 3}}, true, false);
    auto c = chart(u"Other", u"M");
    auto ranges = c->getRanges();
    ASSERT_EQ(ranges.getLength(), 2);
    EXPECT_EQ(ranges[0], (vx::table::CellRangeAddress{1, 1, 1, 1, 3}));
    EXPECT_EQ(ranges[1], (vx::table::CellRangeAddress{0, 0, 0, 2, 3}));
    auto data = document(c)->getData();
    EXPECT_EQ(strings(data->getColumnDescriptions()), (std::vector<OUString>{u"Cocoa", u"Month", u"Tea", u"Coffee"}));
    // The Cocoa block ends at row index 3, where B5 on Other is empty (nan). The Month column
    // holds text, so it is nan in every row.
    EXPECT_EQ(values(document(c)), (std::vector<std::vector<std::string>>{{"4", "nan", "10", "7"},
                                                                          {"6", "nan", "5", "nan"},
                                                                          {"nan", "nan", "15", "1"}}));
    // Removing a sheet drops its block only.
    doc->sheets()->removeByName(u"Sheet1");
    EXPECT_EQ(c->getRanges().getLength(), 1);
    EXPECT_EQ(strings(data->getColumnDescriptions()), (std::vector<OUString>{u"Cocoa"}));
}

TEST_F(ChartTest, DiagramsTitleAndLegend) {
    doc->chart(u"Sheet1", u"C", u"Sheet1", {u"A1:C4"}, true, true);
    auto d = document(chart(u"Sheet1", u"C"));
    // A newly created chart starts with a bar diagram.
    EXPECT_EQ(d->getDiagram()->getDiagramType(), u"com.qam.vexo.chart.BarDiagram");
    // Diagram objects are created by the chart document itself through its service factory.
    Reference<vx::lang::XMultiServiceFactory> factory(d, REF_QUERY_THROW);
    struct Case {
        const char16_t* service;
        bool axes;
    };
    // The axes flag says whether a diagram type has the Vertical property: pie and donut do not.
    // BarDiagram comes last, so the loop ends on the starting type.
    for (const Case& k : std::vector<Case>{{u"com.qam.vexo.chart.LineDiagram", true},
                                           {u"com.qam.vexo.chart.AreaDiagram", true},
                                           {u"com.qam.vexo.chart.PieDiagram", false},
                                           {u"com.qam.vexo.chart.DonutDiagram", false},
                                           {u"com.qam.vexo.chart.XYDiagram", true},
                                           {u"com.qam.vexo.chart.BarDiagram", true}}) {
        OUString service(k.service);
        Reference<vx::chart::XDiagram> diagram(factory->createInstance(service), REF_QUERY_THROW);
        d->setDiagram(diagram);
        EXPECT_EQ(d->getDiagram()->getDiagramType(), service);
        Reference<vx::beans::XPropertySet> props(d->getDiagram(), REF_QUERY_THROW);
        EXPECT_EQ(props->getPropertySetInfo()->hasPropertyByName(u"Vertical"), k.axes) << service;
        if (k.axes) {
            // Set after setDiagram, the flag reaches the chart's own diagram.
            Reference<vx::beans::XPropertySet>(diagram, REF_QUERY_THROW)->setPropertyValue(u"Vertical", Any(true));
            EXPECT_TRUE(props->getPropertyValue(u"Vertical").get<bool>());
        } else {
            // A diagram without axes refuses Vertical with UnknownPropertyException and the exact
            // message.
            testsupport::expectThrows<vx::beans::UnknownPropertyException>(
                [&] { props->setPropertyValue(u"Vertical", Any(true)); }, u"setPropertyValue: unknown property Vertical");
        }
    }
    // An unsupported service name yields an empty reference rather than an exception.
    EXPECT_FALSE(factory->createInstance(u"com.qam.vexo.chart.StockDiagram").is());

    Reference<vx::beans::XPropertySet> docProps(d, REF_QUERY_THROW);
    // The defaults are no main title and a shown legend.
    EXPECT_FALSE(docProps->getPropertyValue(u"HasMainTitle").get<bool>());
    EXPECT_TRUE(docProps->getPropertyValue(u"HasLegend").get<bool>());
    docProps->setPropertyValue(u"HasMainTitle", Any(true));
    d->getTitle()->setPropertyValue(u"String", Any(OUString(u"Sales")));
    EXPECT_EQ(d->getTitle()->getPropertyValue(u"String").get<OUString>(), u"Sales");
    EXPECT_TRUE(docProps->getPropertyValue(u"HasMainTitle").get<bool>());
    d->getLegend()->setPropertyValue(u"Alignment", Any(vx::chart::ChartLegendPosition_BOTTOM));
    EXPECT_EQ(d->getLegend()->getPropertyValue(u"Alignment").get<vx::chart::ChartLegendPosition>(),
              vx::chart::ChartLegendPosition_BOTTOM);
    // Property values are type-checked. An int32 Any is refused for the boolean HasLegend, and the
    // message names int32 as "long".
    testsupport::expectThrows<vx::lang::IllegalArgumentException>(
        [&] { docProps->setPropertyValue(u"HasLegend", Any(std::int32_t(1))); },
        u"setPropertyValue: property HasLegend takes a value of type boolean, got long");
    // The enum-typed Alignment also refuses a plain integer.
    testsupport::expectThrows<vx::lang::IllegalArgumentException>(
        [&] { d->getLegend()->setPropertyValue(u"Alignment", Any(std::int32_t(2))); },
        u"setPropertyValue: property Alignment takes a value of type com.qam.vexo.chart.ChartLegendPosition, got long");
}

TEST_F(ChartTest, RemovedChartsObjectsAreDisposed) {
    auto c = charts(u"Sheet1");
    c->addNewByName(u"C", {0, 0, 1, 1}, {{0, 0, 0, 2, 3}}, true, true);
    auto table = chart(u"Sheet1", u"C");
    // Repeated lookups by name return the same object, so identity comparisons hold.
    EXPECT_EQ(table.get(), chart(u"Sheet1", u"C").get());  // one object per chart
    auto d = document(table);
    auto title = d->getTitle();
    // After removal, the table chart, its document and its title — all obtained before the removal
    // — throw DisposedException. The message names the method that was called.
    c->removeByName(u"C");
    EXPECT_FALSE(c->hasByName(u"C"));
    for (auto& [call, message] : std::vector<std::pair<std::function<void()>, OUString>>{
             {[&] { Reference<vx::container::XNamed>(table, REF_QUERY_THROW)->getName(); },
              u"getName: the object is no longer part of the document"},
             {[&] { d->getDiagram(); }, u"getDiagram: the object is no longer part of the document"},
             {[&] { title->setPropertyValue(u"String", Any(OUString(u"x"))); },
              u"setPropertyValue: the object is no longer part of the document"}}) {
        testsupport::expectThrows<vx::lang::DisposedException>(call, message);
    }
}

TEST_F(ChartTest, ClearingTheObjectsOfTheWholeSheetRemovesItsCharts) {
    doc->chart(u"Sheet1", u"C", u"Sheet1", {u"A1:C4"}, true, true);
    auto sheet = doc->sheetNamed(u"Sheet1");
    // Not the objects flag, or only part of the sheet: the chart stays.
    Reference<vx::sheet::XSheetOperation>(sheet, REF_QUERY_THROW)->clearContents(vx::sheet::CellFlags::VALUE);
    Reference<vx::sheet::XSheetOperation>(sheet->getCellRangeByName(u"A1:Z100"), REF_QUERY_THROW)
        ->clearContents(vx::sheet::CellFlags::OBJECTS);
    EXPECT_TRUE(charts(u"Sheet1")->hasByName(u"C"));
    // Only an OBJECTS clear on the whole sheet removes the chart, and it removes every chart on
    // that sheet.
    Reference<vx::sheet::XSheetOperation>(sheet, REF_QUERY_THROW)->clearContents(vx::sheet::CellFlags::OBJECTS);
    EXPECT_FALSE(charts(u"Sheet1")->hasElements());
}

} // namespace
