// Data pilot tables of the stand-in spreadsheet: grouping, functions, filters,
// refreshing after edits, removal and refused output.

#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/sheet/SpreadsheetBuilder.hxx>

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace vx = ::com::qam::vexo;
using testsupport::sheet::SpreadsheetBuilder;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY_THROW;
using Grid = std::vector<std::vector<OUString>>;

// Each test writes the sales records to Sheet1 from A1, and the tables go on sheet Out. The source
// fields by index are 0 Region, 1 Product and 2 Amount. The North amounts are 10, 7 and 3, the
// East amount is a single text cell, and South sums to 6 as Coffee 1 plus Tea 5.
class PivotTest : public testsupport::HostTest {
protected:
    void SetUp() override {
        testsupport::HostTest::SetUp();
        doc = std::make_unique<SpreadsheetBuilder>();
        doc->sheet(u"Out").cells(u"Sheet1", u"A1", testsupport::sheet::salesRecords());
    }
    void TearDown() override {
        doc.reset();
        testsupport::HostTest::TearDown();
    }
    Reference<vx::sheet::XDataPilotTables> tables(const char16_t* sheet) {
        return doc->pivots(OUString(std::u16string_view(sheet)));
    }
    // Field i is the i-th source column, returned as a property set. REF_QUERY_THROW rejects
    // anything else.
    static Reference<vx::beans::XPropertySet> field(const Reference<vx::sheet::XDataPilotDescriptor>& d, std::int32_t i) {
        return Reference<vx::beans::XPropertySet>(d->getDataPilotFields()->getByIndex(i), REF_QUERY_THROW);
    }
    // A table "T" on Out at A1 over Sheet1!A1:C7 with the fields set by `setup`.
    Reference<vx::sheet::XDataPilotTable> make(const std::function<void(const Reference<vx::sheet::XDataPilotDescriptor>&)>& setup) {
        // The table is always named T. A test that calls make again must remove T first.
        doc->pivot(u"Out", u"T", u"A1", u"Sheet1", u"A1:C7", setup);
        return Reference<vx::sheet::XDataPilotTable>(tables(u"Out")->getByName(u"T"), REF_QUERY_THROW);
    }
    // The shown texts of the output block.
    Grid output(const Reference<vx::sheet::XDataPilotTable>& t) {
        // The loop walks the inclusive bounds of the output range. getCellByPosition takes the
        // column first, then the row. getString returns the shown text, so numbers arrive
        // formatted, such as "6.66666666666667".
        auto a = t->getOutputRange();
        Grid g;
        auto sheet = doc->sheetNamed(u"Out");
        for (std::int32_t r = a.StartRow; r <= a.EndRow; ++r) {
            g.emplace_back();
            for (std::int32_t c = a.StartColumn; c <= a.EndColumn; ++c)
                g.back().push_back(Reference<vx::text::XText>(sheet->getCellByPosition(c, r), REF_QUERY_THROW)->getString());
        }
        return g;
    }
    static void orient(const Reference<vx::beans::XPropertySet>& f, vx::sheet::DataPilotFieldOrientation o) {
        f->setPropertyValue(u"Orientation", Any(o));
    }
    std::unique_ptr<SpreadsheetBuilder> doc;
};

// Row groups are sorted ascending: East, North, South. East's only amount is text, so its sum is
// 0, and the total is 0 + 20 + 6 = 26.
TEST_F(PivotTest, RowGroupsWithASum) {
    auto t = make([](const auto& d) {
        orient(field(d, 0), vx::sheet::DataPilotFieldOrientation_ROW);
        orient(field(d, 2), vx::sheet::DataPilotFieldOrientation_DATA);
        field(d, 2)->setPropertyValue(u"Function", Any(vx::sheet::GeneralFunction_SUM));
    });
    EXPECT_EQ(output(t), (Grid{{u"Region", u"Sum - Amount"}, {u"East", u"0"}, {u"North", u"20"}, {u"South", u"6"}, {u"Total", u"26"}}));
    // The range {sheet 1, columns 0..1, rows 0..4} gives 2 columns by 5 rows: the header, three
    // regions and Total.
    EXPECT_TRUE((t->getOutputRange() == vx::table::CellRangeAddress{1, 0, 0, 1, 4}));
}

// Product is oriented first and becomes the outer row field, although its field index is higher.
// No function is set, and the caption shows a sum. Tea has no East rows, so it gets no East line,
// and the Total row leaves the inner column empty.
TEST_F(PivotTest, TwoRowFieldsAndColumns) {
    auto t = make([](const auto& d) {
        orient(field(d, 1), vx::sheet::DataPilotFieldOrientation_ROW);
        orient(field(d, 0), vx::sheet::DataPilotFieldOrientation_ROW);
        orient(field(d, 2), vx::sheet::DataPilotFieldOrientation_DATA);
    });
    EXPECT_EQ(output(t), (Grid{{u"Product", u"Region", u"Sum - Amount"},
                               {u"Coffee", u"East", u"0"},
                               {u"Coffee", u"North", u"7"},
                               {u"Coffee", u"South", u"1"},
                               {u"Tea", u"North", u"13"},
                               {u"Tea", u"South", u"5"},
                               {u"Total", u"", u"26"}}));
    auto fields = Reference<vx::sheet::XDataPilotDescriptor>(t, REF_QUERY_THROW);
    // Moving Product to the columns on the live table and refreshing gives a cross table. Tea has
    // no East entry, so that cell is empty rather than 0.
    orient(field(fields, 1), vx::sheet::DataPilotFieldOrientation_COLUMN);
    t->refresh();
    EXPECT_EQ(output(t), (Grid{{u"Region", u"Coffee", u"Tea", u"Total"},
                               {u"East", u"0", u"", u"0"},
                               {u"North", u"7", u"13", u"20"},
                               {u"South", u"1", u"5", u"6"},
                               {u"Total", u"8", u"18", u"26"}}));
}

// For North's 10, 7 and 3: the sum is 20, the product is 210 and the mean is 20/3. The squared
// deviations add to about 24.667, so Var = 24.667/2 ≈ 12.333 and VarP = 24.667/3 ≈ 8.222. East's
// single text cell counts for Count (1) but not for COUNTNUMS (0). It gives 0 for sum, max, min
// and product, and #DIV/0! for the averages and spreads.
TEST_F(PivotTest, EveryFunction) {
    struct Case {
        vx::sheet::GeneralFunction function;
        const char16_t* caption;
        const char16_t* north;  // 10, 7, 3
        const char16_t* east;   // one text cell
    };
    const Case cases[] = {
        {vx::sheet::GeneralFunction_SUM, u"Sum", u"20", u"0"},
        {vx::sheet::GeneralFunction_COUNT, u"Count", u"3", u"1"},
        {vx::sheet::GeneralFunction_COUNTNUMS, u"Count (numbers)", u"3", u"0"},
        {vx::sheet::GeneralFunction_AVERAGE, u"Average", u"6.66666666666667", u"#DIV/0!"},
        {vx::sheet::GeneralFunction_MAX, u"Max", u"10", u"0"},
        {vx::sheet::GeneralFunction_MIN, u"Min", u"3", u"0"},
        {vx::sheet::GeneralFunction_PRODUCT, u"Product", u"210", u"0"},
        {vx::sheet::GeneralFunction_STDEV, u"StDev", u"3.51188458428425", u"#DIV/0!"},
        {vx::sheet::GeneralFunction_STDEVP, u"StDevP", u"2.86744175568088", u"#DIV/0!"},
        {vx::sheet::GeneralFunction_VAR, u"Var", u"12.3333333333333", u"#DIV/0!"},
        {vx::sheet::GeneralFunction_VARP, u"VarP", u"8.22222222222222", u"#DIV/0!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(c.caption)));
        auto t = make([&](const auto& d) {
            orient(field(d, 0), vx::sheet::DataPilotFieldOrientation_ROW);
            orient(field(d, 2), vx::sheet::DataPilotFieldOrientation_DATA);
            field(d, 2)->setPropertyValue(u"Function", Any(c.function));
        });
        Grid g = output(t);
        // Five rows are expected: the header, East, North, South and Total. Sorting places East in
        // row 1 and North in row 2.
        ASSERT_EQ(g.size(), 5u);
        EXPECT_EQ(g[0][1], OUString(std::u16string_view(c.caption)) + u" - Amount");
        EXPECT_EQ(g[1][1], OUString(std::u16string_view(c.east)));
        EXPECT_EQ(g[2][1], OUString(std::u16string_view(c.north)));
        // Removing T frees its name and output area for the next case. An empty A1 shows that
        // removal clears the output.
        tables(u"Out")->removeByName(u"T");
        EXPECT_EQ(doc->sheetNamed(u"Out")->getCellByPosition(0, 0)->getType(), vx::table::CellContentType::EMPTY);
    }
}

// Region becomes a page field fixed on North, so only North rows count: Coffee 7, and Tea 10 + 3 =
// 13.
TEST_F(PivotTest, APageFieldFiltersAndRefreshFollowsTheSource) {
    auto t = make([](const auto& d) {
        orient(field(d, 1), vx::sheet::DataPilotFieldOrientation_ROW);
        orient(field(d, 2), vx::sheet::DataPilotFieldOrientation_DATA);
        auto region = field(d, 0);
        orient(region, vx::sheet::DataPilotFieldOrientation_PAGE);
        region->setPropertyValue(u"SelectedPage", Any(OUString(u"North")));
        region->setPropertyValue(u"UseSelectedPage", Any(true));
    });
    EXPECT_EQ(output(t), (Grid{{u"Product", u"Sum - Amount"}, {u"Coffee", u"7"}, {u"Tea", u"13"}, {u"Total", u"20"}}));
    doc->cell(u"Sheet1", u"C2")->setValue(100);
    EXPECT_EQ(output(t)[2][1], OUString(u"13"));  // plain values until refreshed
    t->refresh();
    // Tea becomes 13 − 10 + 100 = 103, so C2 held the North Tea value of 10. The total is 7 + 103
    // = 110.
    EXPECT_EQ(output(t), (Grid{{u"Product", u"Sum - Amount"}, {u"Coffee", u"7"}, {u"Tea", u"103"}, {u"Total", u"110"}}));
    // Source rows deleted: the source follows; the old output is cleared first.
    Reference<vx::table::XColumnRowRange>(doc->sheetNamed(u"Sheet1"), REF_QUERY_THROW)->getRows()->removeByIndex(1, 3);
    // removeByIndex(1, 3) deletes sheet rows 2 to 4. The source end row moves from 6 to 3, giving
    // A1:C4.
    EXPECT_TRUE((Reference<vx::sheet::XDataPilotDescriptor>(t, REF_QUERY_THROW)->getSourceRange() ==
                 vx::table::CellRangeAddress{0, 0, 0, 2, 3}));
    t->refresh();
    // Of the North rows, only Tea 3 remains in the smaller source.
    EXPECT_EQ(output(t), (Grid{{u"Product", u"Sum - Amount"}, {u"Tea", u"3"}, {u"Total", u"3"}}));
    // A4 held the old Total row. It is empty now that the output has three rows.
    EXPECT_EQ(doc->sheetNamed(u"Out")->getCellByPosition(0, 3)->getType(), vx::table::CellContentType::EMPTY);
}

TEST_F(PivotTest, OutputNeverOverwritesContent) {
    auto t = tables(u"Sheet1");
    auto d = t->createDataPilotDescriptor();
    // The source is Sheet1 A1:C7, and only Amount is a data field at first.
    d->setSourceRange({0, 0, 0, 2, 6});
    orient(field(d, 2), vx::sheet::DataPilotFieldOrientation_DATA);
    auto expectRefused = [](const std::function<void()>& f, const char16_t* message) {
        testsupport::expectThrows<vx::lang::IllegalArgumentException>(f, OUString(std::u16string_view(message)));
    };
    // An output address is {sheet, column, row}. {0, 1, 3} is B4, which lies inside the source.
    expectRefused([&] { t->insertNewByName(u"P", {0, 1, 3}, d); },
                  u"insertNewByName: the table's output would overwrite its source");
    doc->cell(u"Sheet1", u"F2")->setFormula(u"keep");
    // The output would start at F1, and the content in F2 stops it.
    expectRefused([&] { t->insertNewByName(u"P", {0, 5, 0}, d); },
                  u"insertNewByName: the table's output would overwrite cells with content");
    EXPECT_FALSE(t->hasByName(u"P"));
    EXPECT_EQ(doc->cell(u"Sheet1", u"F2")->getFormula(), OUString(u"keep"));
    // F5 lies below F2, so this output fits.
    t->insertNewByName(u"P", {0, 5, 4}, d);
    Reference<vx::sheet::XDataPilotTable> p(t->getByName(u"P"), REF_QUERY_THROW);
    orient(field(Reference<vx::sheet::XDataPilotDescriptor>(p, REF_QUERY_THROW), 0), vx::sheet::DataPilotFieldOrientation_ROW);
    // With Region as a row field, the output grows to F5:F9 (header, three regions, Total). F9 is
    // exactly where the Total row would go, so refresh is refused and F9 keeps its text.
    doc->cell(u"Sheet1", u"F9")->setFormula(u"in the way");
    expectRefused([&] { p->refresh(); }, u"refresh: the table's output would overwrite cells with content");
    EXPECT_EQ(doc->cell(u"Sheet1", u"F9")->getFormula(), OUString(u"in the way"));
    // Removal clears the output and disposes p. A second removal of the same name throws
    // NoSuchElementException.
    t->removeByName(u"P");
    EXPECT_EQ(doc->cell(u"Sheet1", u"F5")->getType(), vx::table::CellContentType::EMPTY);
    testsupport::expectThrows<vx::lang::DisposedException>([&] { p->refresh(); },
                                                          u"refresh: the object is no longer part of the document");
    testsupport::expectThrows<vx::container::NoSuchElementException>([&] { t->removeByName(u"P"); },
                                                                     u"removeByName: there is no table named P");
}

} // namespace
