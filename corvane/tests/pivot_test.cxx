// Pivot tables: creation on another sheet than the source, names across sheets,
// row and column groups, values, filters and removal, read back from the
// output cells after every operation.

#include "sheettest.hxx"

namespace corvane::test {
namespace {

using testsupport::sheet::SpreadsheetBuilder;
using Grid = std::vector<std::vector<OUString>>;
using Props = Reference<::com::qam::vexo::beans::XPropertySet>;

// Each test starts from a fresh spreadsheet. SetUp builds it after the base fixture is ready, and
// TearDown drops it before the base fixture is torn down. The sales records sit at Sheet1!A1, so
// source columns 1, 2 and 3 of A1:C7 are Region, Product and Amount, as the output headers show.
class PivotTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        doc = std::make_unique<SpreadsheetBuilder>();
        // Sheet2 and Sheet3 are added so a table can be created on a sheet other than the one
        // holding its source.
        doc->sheet(u"Sheet2").sheet(u"Sheet3").cells(u"Sheet1", u"A1", testsupport::sheet::salesRecords());
    }
    void TearDown() override {
        doc.reset();
        SheetTest::TearDown();
    }
    // Pivot over Sheet1!A1:C7 whose output starts at the cell of `at` on `sheetName`.
    Reference<XPivotTable> create(const char16_t* sheetName, const char16_t* at) {
        // The source is always Sheet1!A1:C7, a header row and six records. Only the top-left cell
        // of `at` places the output, so D2:F9 and D2 both start the table at D2.
        return sheet(sheetName)->getRange(str(at))->createPivotTable(sheet(u"Sheet1")->getRange(u"A1:C7"));
    }
    Reference<hostsheet::XDataPilotTables> hostTables(const char16_t* sheetName) {
        // Reaches the host's tables of that sheet directly, so a test can remove a table behind
        // the wrapper's back.
        return Reference<hostsheet::XDataPilotTablesSupplier>(doc->sheetNamed(str(sheetName)), REF_QUERY_THROW)
            ->getDataPilotTables();
    }
    // The shown texts of the table's output block, read from the sheet's cells.
    Grid output(const Reference<XPivotTable>& p) {
        // The output range is a sheet index with inclusive start and end bounds, so the loops
        // below run with <=. The sheet is looked up by that index because the table may sit on any
        // sheet.
        auto a = Reference<hostsheet::XDataPilotTable>(p->getuno(), REF_QUERY_THROW)->getOutputRange();
        Reference<hosttable::XCellRange> cells(Reference<::com::qam::vexo::container::XIndexAccess>(doc->sheets(), REF_QUERY_THROW)
                                                   ->getByIndex(a.Sheet),
                                               REF_QUERY_THROW);
        Grid g;
        for (std::int32_t r = a.StartRow; r <= a.EndRow; ++r) {
            g.emplace_back();
            // getCellByPosition takes the column first, then the row.
            for (std::int32_t c = a.StartColumn; c <= a.EndColumn; ++c) g.back().push_back(shown(cells->getCellByPosition(c, r)));
        }
        return g;
    }
    // index counts host fields from 0, while the wrapper's methods take source columns from 1, so
    // field 2 is the Amount column.
    static Props hostField(const Reference<XPivotTable>& p, std::int32_t index) {
        Reference<hostsheet::XDataPilotDescriptor> d(p->getuno(), REF_QUERY_THROW);
        return Props(d->getDataPilotFields()->getByIndex(index), REF_QUERY_THROW);
    }
    std::unique_ptr<SpreadsheetBuilder> doc;
};

TEST_F(PivotTest, CreatedOnTheTargetSheetWithNamesUniqueAcrossSheets) {
    EXPECT_EQ(sheet(u"Sheet2")->getPivotTables().getLength(), 0);
    auto first = create(u"Sheet2", u"D2:F9");
    // Names are numbered across all sheets, so the second table, on Sheet3, gets the next number.
    EXPECT_EQ(first->getName(), u"Pivot 1");
    EXPECT_EQ(create(u"Sheet3", u"A1")->getName(), u"Pivot 2");
    hostTables(u"Sheet3")->removeByName(u"Pivot 2");
    // Removing Pivot 2 through the host frees that number while Pivot 1 still exists, so the next
    // table takes Pivot 2 again, and the one after takes Pivot 3.
    EXPECT_EQ(create(u"Sheet1", u"F1")->getName(), u"Pivot 2");
    EXPECT_EQ(create(u"Sheet1", u"F20")->getName(), u"Pivot 3");

    auto host = Reference<hostsheet::XDataPilotTable>(first->getuno(), REF_QUERY_THROW);
    // The order is sheet, start column, start row, end column, end row: Sheet2, column D, row 2.
    // It is a single cell while the table has no fields.
    EXPECT_TRUE((host->getOutputRange() == std::array<std::int32_t, 5>{1, 3, 1, 3, 1}));
    // Sheet1, A1 to C7.
    EXPECT_TRUE((Reference<hostsheet::XDataPilotDescriptor>(host, REF_QUERY_THROW)->getSourceRange() ==
                 std::array<std::int32_t, 5>{0, 0, 0, 2, 6}));
    // getPivotTables lists only the tables on that sheet, here in creation order. Sheet3's table
    // was removed.
    auto listed = sheet(u"Sheet1")->getPivotTables();
    ASSERT_EQ(listed.getLength(), 2);
    EXPECT_EQ(listed[0]->getName(), u"Pivot 2");
    EXPECT_EQ(listed[1]->getName(), u"Pivot 3");
    EXPECT_EQ(sheet(u"Sheet3")->getPivotTables().getLength(), 0);

    expectFailure([&] { sheet(u"Sheet2")->getRange(u"A1")->createPivotTable({}); },
                  u"createPivotTable: expected a source range");
    // The failed call left Sheet2 with just its first table.
    EXPECT_EQ(hostTables(u"Sheet2")->getElementNames().getLength(), 1);
}

TEST_F(PivotTest, GroupsAndValuesAreComputedIntoTheOutputCells) {
    auto p = create(u"Sheet2", u"D2");
    // Each add method returns the same table, so calls can be chained.
    EXPECT_EQ(p->addRowGroup(1).get(), p.get());
    EXPECT_EQ(output(p), (Grid{{u""}}));  // nothing to show without values
    // With a value field, the output holds a header, one row per Region in sorted order, and a
    // Total. East shows 0 because its only Amount is not a number: the count case below gives
    // count 0 and counta 1 for East.
    EXPECT_EQ(p->addPivotValue(3, u"SUM").get(), p.get());
    EXPECT_EQ(output(p), (Grid{{u"Region", u"Sum - Amount"}, {u"East", u"0"}, {u"North", u"20"}, {u"South", u"6"},
                               {u"Total", u"26"}}));
    EXPECT_EQ(p->addColumnGroup(2).get(), p.get());
    // East has no Tea record, so that cell stays empty while East's Total is 0. The grand total is
    // still 8 + 18 = 26.
    EXPECT_EQ(output(p), (Grid{{u"Region", u"Coffee", u"Tea", u"Total"},
                               {u"East", u"0", u"", u"0"},
                               {u"North", u"7", u"13", u"20"},
                               {u"South", u"1", u"5", u"6"},
                               {u"Total", u"8", u"18", u"26"}}));
    // D2 to G6 is four columns and five rows, matching the grid above.
    EXPECT_TRUE((Reference<hostsheet::XDataPilotTable>(p->getuno(), REF_QUERY_THROW)->getOutputRange() ==
                 std::array<std::int32_t, 5>{1, 3, 1, 6, 5}));
}

TEST_F(PivotTest, CountCountsNumbersAndCountaEveryValue) {
    struct Case {
        const char16_t* function;
        std::int32_t host;
        Grid out;
    };
    // host is the function code the wrapper writes into the host field. Names match without regard
    // to case, as count and CountA show. count skips East's non-numeric Amount, so its total is 5
    // against counta's 6.
    const Case cases[] = {
        {u"count", 8,
         {{u"Region", u"Count (numbers) - Amount"}, {u"East", u"0"}, {u"North", u"3"}, {u"South", u"2"}, {u"Total", u"5"}}},
        {u"CountA", 3, {{u"Region", u"Count - Amount"}, {u"East", u"1"}, {u"North", u"3"}, {u"South", u"2"}, {u"Total", u"6"}}},
    };
    for (const Case& c : cases) {
        auto p = create(u"Sheet2", u"A1");
        p->addRowGroup(1)->addPivotValue(3, str(c.function));
        // Host field 2 is the Amount field that became the data field.
        EXPECT_EQ(static_cast<std::int32_t>(hostField(p, 2)->getPropertyValue(u"Function").get<hostsheet::GeneralFunction>()),
                  c.host);
        EXPECT_EQ(output(p), c.out) << str(c.function);
        // Removing the table clears its output before the next case creates one at the same cell.
        p->remove();
    }
}

TEST_F(PivotTest, AFilterKeepsTheRowsShowingTheValue) {
    auto p = create(u"Sheet2", u"B3");
    p->addRowGroup(2)->addPivotValue(3, u"sum");
    EXPECT_EQ(p->addFilter(1, u"North").get(), p.get());
    // Filter column 1 is host field 0, which becomes a page field showing North.
    auto field = hostField(p, 0);
    EXPECT_EQ(field->getPropertyValue(u"Orientation").get<hostsheet::DataPilotFieldOrientation>(),
              hostsheet::DataPilotFieldOrientation_PAGE);
    EXPECT_EQ(field->getPropertyValue(u"SelectedPage").get<OUString>(), u"North");
    EXPECT_TRUE(field->getPropertyValue(u"UseSelectedPage").get<bool>());
    // Only North's records count: Coffee 7 and Tea 13.
    EXPECT_EQ(output(p), (Grid{{u"Product", u"Sum - Amount"}, {u"Coffee", u"7"}, {u"Tea", u"13"}, {u"Total", u"20"}}));
    // Every operation recomputes from the source as it is now.
    doc->cells(u"Sheet1", u"C8", {{u"100"}});
    doc->cells(u"Sheet1", u"A7", {{u"West"}});
    // A second value on Amount leaves a single Max column rather than adding one beside Sum.
    p->addPivotValue(3, u"max");
    EXPECT_EQ(output(p), (Grid{{u"Product", u"Max - Amount"}, {u"Coffee", u"7"}, {u"Tea", u"10"}, {u"Total", u"10"}}));
}

TEST_F(PivotTest, ArgumentsAreCheckedFunctionFirstThenColumn) {
    auto p = create(u"Sheet2", u"A1");
    struct Case {
        std::function<void()> call;
        const char16_t* message;
    };
    // Columns are valid from 1 to 3 because the source has three. For addPivotValue the function
    // is checked before the column, so Median with column 9 reports the function.
    const Case cases[] = {
        {[&] { p->addRowGroup(4); }, u"addRowGroup: expected a source column between 1 and 3, got 4"},
        {[&] { p->addRowGroup(0); }, u"addRowGroup: expected a source column between 1 and 3, got 0"},
        {[&] { p->addColumnGroup(-1); }, u"addColumnGroup: expected a source column between 1 and 3, got -1"},
        {[&] { p->addFilter(4, u"North"); }, u"addFilter: expected a source column between 1 and 3, got 4"},
        {[&] { p->addPivotValue(0, u"sum"); }, u"addPivotValue: expected a source column between 1 and 3, got 0"},
        {[&] { p->addPivotValue(9, u"Median"); },
         u"addPivotValue: expected sum, counta, count, average, max, min, product, stdev, stdevp, var or varp, got Median"},
    };
    for (const Case& c : cases) expectFailure(c.call, c.message);
    // The refused calls changed no host field, so all three stay hidden.
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(hostField(p, i)->getPropertyValue(u"Orientation").get<hostsheet::DataPilotFieldOrientation>(),
                  hostsheet::DataPilotFieldOrientation_HIDDEN);
}

TEST_F(PivotTest, ARefusedRefreshLeavesTheFieldSetAndTheCellsAlone) {
    // A3 falls inside the output once a value makes it grow to a header, three regions and a total
    // starting at A1.
    doc->cells(u"Sheet2", u"A3", {{u"keep"}});
    auto p = create(u"Sheet2", u"A1");
    p->addRowGroup(1);
    expectFailure([&] { p->addPivotValue(3, u"sum"); },
                  u"addPivotValue: refresh: the table's output would overwrite cells with content");
    // The value field's orientation stays as written even though the refresh was refused; only the
    // cells are left alone.
    EXPECT_EQ(hostField(p, 2)->getPropertyValue(u"Orientation").get<hostsheet::DataPilotFieldOrientation>(),
              hostsheet::DataPilotFieldOrientation_DATA);
    EXPECT_EQ(shown(doc->cell(u"Sheet2", u"A3")), u"keep");
}

TEST_F(PivotTest, ARemovedTableKeepsItsNameAndClearsItsOutput) {
    auto p = create(u"Sheet2", u"A1");
    p->addRowGroup(1)->addPivotValue(3, u"sum");
    auto other = create(u"Sheet3", u"A1");
    // One table is removed through the wrapper and the other through the host directly; both
    // wrappers must then report that they are gone.
    p->remove();
    hostTables(u"Sheet3")->removeByName(u"Pivot 2");
    // A1 and B5 were the first header cell and the grand total of the two-column, five-row output.
    EXPECT_EQ(shown(doc->cell(u"Sheet2", u"A1")), u"");
    EXPECT_EQ(shown(doc->cell(u"Sheet2", u"B5")), u"");
    for (const auto& [table, name] : {std::pair{p, OUString(u"Pivot 1")}, std::pair{other, OUString(u"Pivot 2")}}) {
        EXPECT_EQ(table->getName(), name);
        const OUString gone = u"the pivot table " + name + u" is no longer on its sheet";
        // getuno fails with the bare message, each add method prefixes its own name, and remove
        // passes on the host's removeByName failure under its own name.
        expectFailure([&] { table->getuno(); }, gone.getStr());
        expectFailure([&] { table->addRowGroup(1); }, (u"addRowGroup: " + gone).getStr());
        expectFailure([&] { table->addColumnGroup(1); }, (u"addColumnGroup: " + gone).getStr());
        expectFailure([&] { table->addPivotValue(1, u"sum"); }, (u"addPivotValue: " + gone).getStr());
        expectFailure([&] { table->addFilter(1, u"x"); }, (u"addFilter: " + gone).getStr());
        expectFailure([&] { table->remove(); }, (u"remove: removeByName: there is no table named " + name).getStr());
    }
}

} // namespace
} // namespace corvane::test
