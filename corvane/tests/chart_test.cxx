// Charts on sheets: insertion (names, checks, position, size, ranges), listing,
// type, title, legend and removal, read back through the host.

#include "sheettest.hxx"

#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/document/embedded.hxx>
#include <com/qam/vexo/table/charts.hxx>

namespace corvane::test {
namespace {

namespace hostchart = ::com::qam::vexo::chart;
using testsupport::sheet::SpreadsheetBuilder;
using Props = Reference<::com::qam::vexo::beans::XPropertySet>;

class ChartTest : public SheetTest {
protected:
    // Every test works on the same data: a three-by-three table at Sheet1!A1:C3 with headers in
    // its first row, and a header over two numbers at Sheet2!B2:B4.
    void SetUp() override {
        SheetTest::SetUp();
        doc = std::make_unique<SpreadsheetBuilder>();
        doc->sheet(u"Sheet2")
            .cells(u"Sheet1", u"A1", {{u"Month", u"Tea", u"Coffee"}, {u"Jan", u"10", u"7"}, {u"Feb", u"5", u"3"}})
            .cells(u"Sheet2", u"B2", {{u"Cocoa"}, {u"4"}, {u"6"}});
    }
    void TearDown() override {
        // The builder's document is released before the base class tears down the host.
        doc.reset();
        SheetTest::TearDown();
    }
    // Takes the charts straight from the builder's sheet, so that tests check the host and not the
    // wrapper.
    Reference<hosttable::XTableCharts> hostCharts(const char16_t* sheetName) {
        return Reference<hosttable::XTableChartsSupplier>(doc->sheetNamed(str(sheetName)), REF_QUERY_THROW)->getCharts();
    }
    Reference<hosttable::XTableChart> hostChart(const char16_t* sheetName, const OUString& name) {
        return Reference<hosttable::XTableChart>(hostCharts(sheetName)->getByName(name), REF_QUERY_THROW);
    }
    // Reaches the embedded chart document through the wrapper's host object, which must supply an
    // embedded object.
    static Reference<hostchart::XChartDocument> hostDocument(const Reference<XChart>& c) {
        Reference<::com::qam::vexo::document::XEmbeddedObjectSupplier> s(c->getuno(), REF_QUERY_THROW);
        return Reference<hostchart::XChartDocument>(s->getEmbeddedObject(), REF_QUERY_THROW);
    }
    static ::com::qam::vexo::awt::Rectangle area(const Reference<XChart>& c) {
        return Props(c->getuno(), REF_QUERY_THROW)->getPropertyValue(u"Area").get<::com::qam::vexo::awt::Rectangle>();
    }
    // Each chart plots Sheet1!A1:C3 whichever sheet holds it, at 72 by 36 points with both header
    // flags set. At 2540 hundredths of a millimetre per 72 points, that is an area of 2540 by
    // 1270.
    Reference<XChart> insert(const char16_t* sheetName, std::int32_t row = 1, std::int32_t column = 1) {
        auto s = sheet(sheetName);
        return s->insertChart({sheet(u"Sheet1")->getRange(u"A1:C3")}, row, column, 72, 36, true, true);
    }
    std::unique_ptr<SpreadsheetBuilder> doc;
};

TEST_F(ChartTest, NamesAreUniqueAcrossSheetsAndChartsAreListedInOrder) {
    EXPECT_EQ(sheet(u"Sheet1")->getCharts().getLength(), 0);
    // Names are numbered across all sheets: the first chart, on Sheet2, is Chart 1, and the next
    // two, on Sheet1, are Chart 2 and Chart 3.
    EXPECT_EQ(insert(u"Sheet2")->getName(), u"Chart 1");
    EXPECT_EQ(insert(u"Sheet1")->getName(), u"Chart 2");
    EXPECT_EQ(insert(u"Sheet1")->getName(), u"Chart 3");
    // Removing Chart 2 in the host frees its number, and the next insertion reuses the lowest free
    // number even though it lands on another sheet.
    hostCharts(u"Sheet1")->removeByName(u"Chart 2");
    EXPECT_EQ(insert(u"Sheet2")->getName(), u"Chart 2");

    // Listing is per sheet and in the host's order, so Sheet1 now holds only Chart 3.
    auto listed = sheet(u"Sheet1")->getCharts();
    ASSERT_EQ(listed.getLength(), 1);
    EXPECT_EQ(listed[0]->getName(), u"Chart 3");
    auto second = sheet(u"Sheet2")->getCharts();
    ASSERT_EQ(second.getLength(), 2);
    EXPECT_EQ(second[0]->getName(), u"Chart 1");
    EXPECT_EQ(second[1]->getName(), u"Chart 2");
    // A chart's uno object is the same object the host's collection returns under that name.
    EXPECT_EQ(second[1]->getuno().get(), Reference<::zel::uno::XInterface>(hostChart(u"Sheet2", u"Chart 2")).get());
}

TEST_F(ChartTest, InsertChartHandsTheHostRangesFlagsAndARectangle) {
    auto s1 = sheet(u"Sheet1");
    auto chart = s1->insertChart({sheet(u"Sheet2")->getRange(u"B2:B4"), s1->getRange(u"A1:C3")}, 1, 1, 72, 36.5,
                                 true, false);
    auto host = hostChart(u"Sheet1", u"Chart 1");
    // The host receives one entry per range as sheet index, start column, start row, end column,
    // end row, all 0-based, in the order given. Sheet2!B2:B4 becomes 1, 1, 1, 1, 3.
    auto ranges = host->getRanges();
    ASSERT_EQ(ranges.getLength(), 2);
    EXPECT_TRUE((ranges[0] == std::array<std::int32_t, 5>{1, 1, 1, 1, 3}));
    EXPECT_TRUE((ranges[1] == std::array<std::int32_t, 5>{0, 0, 0, 2, 2}));
    // The first boolean sets column headers and the second sets row headers.
    EXPECT_TRUE(host->getHasColumnHeaders());
    EXPECT_FALSE(host->getHasRowHeaders());
    // An anchor at row 1, column 1 sits at 0, 0. A height of 36.5 points is 1287.6 hundredths of a
    // millimetre, rounded to 1288.
    EXPECT_EQ(area(chart), (::com::qam::vexo::awt::Rectangle{0, 0, 2540, 1288}));
    // The chart reads the cells of both sheets.
    auto data = hostDocument(chart)->getData();
    // The first row of each range supplies the column names, in range order, so Cocoa from Sheet2
    // comes before Sheet1's three names.
    auto names = data->getColumnDescriptions();
    EXPECT_EQ(std::vector<OUString>(names.begin(), names.end()),
              (std::vector<OUString>{u"Cocoa", u"Month", u"Tea", u"Coffee"}));
}

TEST_F(ChartTest, HiddenRowsAndColumnsDoNotMoveTheChart) {
    Reference<hosttable::XColumnRowRange> lines(doc->sheetNamed(u"Sheet1"), REF_QUERY_THROW);
    // Row 2 and column A are hidden; row 1 is set to 1000 and column B to 3000 hundredths of a
    // millimetre.
    Props(lines->getRows()->getByIndex(1), REF_QUERY_THROW)->setPropertyValue(u"IsVisible", Any(false));
    Props(lines->getRows()->getByIndex(0), REF_QUERY_THROW)->setPropertyValue(u"Height", Any(std::int32_t(1000)));
    Props(lines->getColumns()->getByIndex(0), REF_QUERY_THROW)->setPropertyValue(u"IsVisible", Any(false));
    Props(lines->getColumns()->getByIndex(1), REF_QUERY_THROW)->setPropertyValue(u"Width", Any(std::int32_t(3000)));
    // Hidden lines add nothing to the anchor position. At row 3, column 3, the chart starts right
    // of column B alone and below row 1 alone, giving 3000, 1000.
    EXPECT_EQ(area(insert(u"Sheet1", 3, 3)), (::com::qam::vexo::awt::Rectangle{3000, 1000, 2540, 1270}));
    // One line further on adds column C's 2258 and row 3's 452, the sizes the host gives untouched
    // lines.
    EXPECT_EQ(area(insert(u"Sheet1", 4, 4)), (::com::qam::vexo::awt::Rectangle{3000 + 2258, 1000 + 452, 2540, 1270}));
}

TEST_F(ChartTest, InsertChartChecksInOrderAndChangesNothingWhenRefused) {
    auto s = sheet(u"Sheet1");
    auto r = s->getRange(u"A1:C3");
    const Reference<XRange> none;
    struct Case {
        std::function<void()> call;
        const char16_t* message;
    };
    // The cases show the order of the checks: the anchor first, even with no ranges and negative
    // sizes; then an empty range list; then width before height; then a null range; then a size
    // too large for page coordinates. Most cases also break a later check, so the expected message
    // shows which check runs first.
    const Case cases[] = {
        {[&] { s->insertChart({}, 0, 1, -1, -1, true, true); }, u"insertChart: expected an anchor row and column of at least 1"},
        {[&] { s->insertChart({r}, 1, 0, 10, 10, true, true); }, u"insertChart: expected an anchor row and column of at least 1"},
        {[&] { s->insertChart({}, 1, 1, -1, -1, true, true); }, u"insertChart: expected at least one data range"},
        {[&] { s->insertChart({none}, 1, 1, -1, -2, true, true); }, u"expected a non-negative size in points, got -1"},
        {[&] { s->insertChart({none}, 1, 1, 10, -2, true, true); }, u"expected a non-negative size in points, got -2"},
        {[&] { s->insertChart({r, none}, 1, 1, 10, 10, true, true); }, u"insertChart: expected a data range"},
        {[&] { s->insertChart({r}, 1, 1, 1e12, 10, true, true); },
         u"expected a length in points that fits the page coordinate range, got 1000000000000"},
    };
    for (const Case& c : cases) expectFailure(c.call, c.message);
    // No refusal leaves a chart behind on either sheet.
    EXPECT_EQ(hostCharts(u"Sheet1")->getElementNames().getLength(), 0);
    EXPECT_EQ(hostCharts(u"Sheet2")->getElementNames().getLength(), 0);
}

TEST_F(ChartTest, APositionPastTheThirtyTwoBitRangeIsRefused) {
    Reference<hosttable::XColumnRowRange> lines(doc->sheetNamed(u"Sheet1"), REF_QUERY_THROW);
    for (std::int32_t i : {0, 1})
        Props(lines->getRows()->getByIndex(i), REF_QUERY_THROW)->setPropertyValue(u"Height", Any(std::int32_t(2000000000)));
    // Row 2 starts at 2,000,000,000: still a position; row 3 would start at 4,000,000,000.
    EXPECT_EQ(area(insert(u"Sheet1", 2, 1)).Y, 2000000000);
    expectFailure([&] { insert(u"Sheet1", 3, 1); },
                  u"insertChart: the chart would reach past the largest position on a sheet (2147483647 hundredths of a "
                  u"millimetre)");
    // The refused insertion added nothing, so Sheet1 holds only the chart anchored at row 2.
    EXPECT_EQ(hostCharts(u"Sheet1")->getElementNames().getLength(), 1);
    // An anchor past the sheet's last row is the host's to refuse.
    expectFailure([&] { insert(u"Sheet2", 1, 20000); },
                  u"insertChart: getByIndex: there is no column 16384 in a range of 16384 columns");
}

TEST_F(ChartTest, ChartTypesAreCaseInsensitiveAndColumnAndBarDifferInVertical) {
    auto chart = insert(u"Sheet1");
    struct Case {
        const char16_t* type;
        const char16_t* service;
        int vertical;  // -1: the diagram has no such property
    };
    // Types match in any case. Column and bar both map to BarDiagram and differ only in Vertical,
    // while pie and donut have no Vertical property. COLUMN after Bar shows that Vertical is set
    // back to false.
    const Case cases[] = {
        {u"line", u"com.qam.vexo.chart.LineDiagram", 0},  {u"AREA", u"com.qam.vexo.chart.AreaDiagram", 0},
        {u"Pie", u"com.qam.vexo.chart.PieDiagram", -1},   {u"donut", u"com.qam.vexo.chart.DonutDiagram", -1},
        {u"Scatter", u"com.qam.vexo.chart.XYDiagram", 0}, {u"column", u"com.qam.vexo.chart.BarDiagram", 0},
        {u"Bar", u"com.qam.vexo.chart.BarDiagram", 1},    {u"COLUMN", u"com.qam.vexo.chart.BarDiagram", 0},
    };
    for (const Case& c : cases) {
        // setChartType returns the chart itself, so calls can be chained.
        EXPECT_EQ(chart->setChartType(str(c.type)).get(), chart.get());
        auto diagram = hostDocument(chart)->getDiagram();
        EXPECT_EQ(diagram->getDiagramType(), str(c.service)) << str(c.type);
        Props props(diagram, REF_QUERY_THROW);
        EXPECT_EQ(props->getPropertySetInfo()->hasPropertyByName(u"Vertical"), c.vertical >= 0);
        if (c.vertical >= 0) {
            EXPECT_EQ(props->getPropertyValue(u"Vertical").get<bool>(), c.vertical == 1) << str(c.type);
        }
    }
    expectFailure([&] { chart->setChartType(u"Histogram"); },
                  u"setChartType: expected line, area, pie, donut, scatter, column or bar, got Histogram");
    // The refused type left the diagram as the last accepted one, COLUMN's BarDiagram.
    EXPECT_EQ(hostDocument(chart)->getDiagram()->getDiagramType(), u"com.qam.vexo.chart.BarDiagram");
}

TEST_F(ChartTest, TitleAndLegendReachTheHost) {
    auto chart = insert(u"Sheet1");
    auto hostDoc = hostDocument(chart);
    Props docProps(hostDoc, REF_QUERY_THROW);
    EXPECT_EQ(chart->setTitle(u"Sales").get(), chart.get());
    // Setting a title also turns the main title on.
    EXPECT_TRUE(docProps->getPropertyValue(u"HasMainTitle").get<bool>());
    EXPECT_EQ(hostDoc->getTitle()->getPropertyValue(u"String").get<OUString>(), u"Sales");

    struct Case {
        const char16_t* position;
        bool shown;
        hostchart::ChartLegendPosition alignment;
    };
    // Positions match in any case. NONE hides the legend and leaves its alignment at LEFT from the
    // case before.
    const Case cases[] = {{u"left", true, hostchart::ChartLegendPosition_LEFT},
                          {u"NONE", false, hostchart::ChartLegendPosition_LEFT},
                          {u"Top", true, hostchart::ChartLegendPosition_TOP},
                          {u"bottom", true, hostchart::ChartLegendPosition_BOTTOM},
                          {u"RIGHT", true, hostchart::ChartLegendPosition_RIGHT}};
    for (const Case& c : cases) {
        EXPECT_EQ(chart->setLegendPosition(str(c.position)).get(), chart.get());
        EXPECT_EQ(docProps->getPropertyValue(u"HasLegend").get<bool>(), c.shown) << str(c.position);
        EXPECT_EQ(hostDoc->getLegend()->getPropertyValue(u"Alignment").get<hostchart::ChartLegendPosition>(), c.alignment)
            << str(c.position);
    }
    expectFailure([&] { chart->setLegendPosition(u"Middle"); },
                  u"setLegendPosition: expected none, right, left, top or bottom, got Middle");
}

TEST_F(ChartTest, ARemovedChartKeepsItsNameAndFailsEverythingElse) {
    auto mine = insert(u"Sheet1");
    auto other = insert(u"Sheet2");
    mine->remove();
    EXPECT_FALSE(hostCharts(u"Sheet1")->hasByName(u"Chart 1"));
    hostCharts(u"Sheet2")->removeByName(u"Chart 2");  // removed by the host
    // The chart removed through the wrapper and the one removed by the host behave alike.
    for (const auto& [chart, name] : {std::pair{mine, OUString(u"Chart 1")}, std::pair{other, OUString(u"Chart 2")}}) {
        // getName still answers after removal, while every call that needs the host chart fails
        // with the same message.
        EXPECT_EQ(chart->getName(), name);
        const OUString gone = u"the chart " + name + u" is no longer on its sheet";
        expectFailure([&] { chart->getuno(); }, gone.getStr());
        expectFailure([&] { chart->setTitle(u"x"); }, (u"setTitle: " + gone).getStr());
        expectFailure([&] { chart->setChartType(u"pie"); }, (u"setChartType: " + gone).getStr());
        expectFailure([&] { chart->setLegendPosition(u"top"); }, (u"setLegendPosition: " + gone).getStr());
        // Removing a second time surfaces the host's removeByName refusal under the remove prefix.
        expectFailure([&] { chart->remove(); }, (u"remove: removeByName: there is no chart named " + name).getStr());
        // A refused argument is reported before the chart is looked up.
        expectFailure([&] { chart->setChartType(u"radar"); },
                      u"setChartType: expected line, area, pie, donut, scatter, column or bar, got radar");
        expectFailure([&] { chart->setLegendPosition(u""); },
                      u"setLegendPosition: expected none, right, left, top or bottom, got ");
    }
}

TEST_F(ChartTest, ListingOnASheetTheHostRemovedWrapsTheHostsMessage) {
    auto s = sheet(u"Sheet2");
    doc->sheets()->removeByName(u"Sheet2");
    // The wrapper's prefix is followed by the host's own, so the operation name appears twice.
    expectFailure([&] { s->getCharts(); }, u"getCharts: getCharts: the object is no longer part of the document");
    expectFailure([&] { s->getPivotTables(); },
                  u"getPivotTables: getDataPilotTables: the object is no longer part of the document");
}

TEST_F(ChartTest, WrappersAnswerToTheirTypeNames) {
    EXPECT_EQ(cppu::TypeOf<XChart>::get().getTypeName(), u"corvane.XChart");
    EXPECT_EQ(cppu::TypeOf<XPivotTable>::get().getTypeName(), u"corvane.XPivotTable");
    Reference<::zel::uno::XInterface> chart(insert(u"Sheet1"));
    EXPECT_TRUE(Reference<XChart>(chart, REF_QUERY).is());
    EXPECT_TRUE(Reference<XBase>(chart, REF_QUERY).is());
    // A pivot table built at Sheet2!D1 from Sheet1!A1:C3 answers to its own type but not to
    // XChart.
    Reference<::zel::uno::XInterface> pivot(
        sheet(u"Sheet2")->getRange(u"D1")->createPivotTable(sheet(u"Sheet1")->getRange(u"A1:C3")));
    EXPECT_TRUE(Reference<XPivotTable>(pivot, REF_QUERY).is());
    EXPECT_FALSE(Reference<XChart>(pivot, REF_QUERY).is());
}

TEST_F(ChartTest, ClearRemovesTheSheetsCharts) {
    auto chart = insert(u"Sheet1");
    auto kept = insert(u"Sheet2");
    // Clearing Sheet1 removes its charts, so the old wrapper fails while Sheet2's chart is kept.
    sheet(u"Sheet1")->clear();
    EXPECT_EQ(sheet(u"Sheet1")->getCharts().getLength(), 0);
    expectFailure([&] { chart->getuno(); }, u"the chart Chart 1 is no longer on its sheet");
    ASSERT_EQ(sheet(u"Sheet2")->getCharts().getLength(), 1);
    EXPECT_EQ(kept->getName(), u"Chart 2");
}

} // namespace
} // namespace corvane::test
