// Deleting rows and columns, column widths, fitting to content and clearing.

#include "sheettest.hxx"

#include <array>
#include <limits>

namespace corvane::test {
namespace {

using testsupport::sheet::SpreadsheetBuilder;

// Returns the host property set of one row (rows true) or one column of Sheet1 at a zero-based
// host index, so index 0 is row 1 or column A. REF_QUERY_THROW throws if the interface is missing.
Reference<::com::qam::vexo::beans::XPropertySet> hostLine(const SpreadsheetBuilder& doc, bool rows, std::int32_t index) {
    Reference<hosttable::XColumnRowRange> lines(doc.sheetNamed(u"Sheet1"), REF_QUERY_THROW);
    Any line = rows ? lines->getRows()->getByIndex(index) : lines->getColumns()->getByIndex(index);
    return Reference<::com::qam::vexo::beans::XPropertySet>(line, REF_QUERY_THROW);
}

TEST_F(SheetTest, ArgumentsBelowOneAreRefusedBeforeTheHost) {
    SpreadsheetBuilder doc;
    doc.cells(u"Sheet1", u"A1", {{u"1"}});
    auto s = sheet(u"Sheet1");
    struct Case {
        std::function<void()> call;
        const char16_t* message;
    };
    // Each case has a script index below 1, a count below 1, or a width outside the pixel range.
    // None of the messages names a host method such as getByIndex, unlike the refusals in the
    // later tests.
    const Case cases[] = {
        {[&] { s->deleteRow(0); }, u"deleteRow: expected a row and count of at least 1"},
        {[&] { s->deleteRows(1, 0); }, u"deleteRows: expected a row and count of at least 1"},
        {[&] { s->deleteColumn(-1); }, u"deleteColumn: expected a column and count of at least 1"},
        {[&] { s->deleteColumns(2, 0); }, u"deleteColumns: expected a column and count of at least 1"},
        {[&] { s->autoResizeColumn(0); }, u"autoResizeColumn: expected a column and count of at least 1"},
        {[&] { s->autoResizeColumns(1, -2); }, u"autoResizeColumns: expected a column and count of at least 1"},
        {[&] { s->autoResizeRows(0, 1); }, u"autoResizeRows: expected a row and count of at least 1"},
        {[&] { s->setColumnWidth(0, -5); }, u"setColumnWidth: expected a column of at least 1"},
        {[&] { s->setColumnWidth(1, -1); }, u"expected a non-negative width in pixels, got -1"},
        {[&] { s->setColumnWidth(1, 81164737); },
         u"expected a width in pixels that fits the page coordinate range, got 81164737"},
    };
    for (const Case& c : cases) expectFailure(c.call, c.message);
    // After all the refusals, A1 still holds 1 and column A still has width 2258, so no case
    // changed the sheet.
    EXPECT_EQ(doc.cell(u"Sheet1", u"A1")->getValue(), 1.0);
    EXPECT_EQ(hostLine(doc, false, 0)->getPropertyValue(u"Width").get<std::int32_t>(), 2258);
}

TEST_F(SheetTest, DeletingRowsAndColumnsShiftsCellsAndFormulas) {
    SpreadsheetBuilder doc;
    doc.cells(u"Sheet1", u"A1",
              {{u"r1"}, {u"r2"}, {u"r3"}, {u"r4"}, {u"5", u"=SUM(A5:A6)", u"=A3"}, {u"6", u"=A5*2"}});
    auto s = sheet(u"Sheet1");
    s->deleteRows(3, 2);  // the script's rows 3 and 4
    // Rows r3 and r4 are gone, so the old row 5 moves up to row 3, and its SUM over A5:A6 follows
    // to A3:A4.
    EXPECT_TRUE(s->getRange(u"A3")->getValue() == Any(5.0));
    EXPECT_EQ(doc.cell(u"Sheet1", u"B3")->getFormula(), OUString(u"=SUM(A3:A4)"));
    EXPECT_EQ(doc.cell(u"Sheet1", u"B4")->getFormula(), OUString(u"=A3*2"));
    // C3 referred to A3, which was deleted, so the reference becomes #REF! and the value reads
    // back as that string.
    EXPECT_EQ(doc.cell(u"Sheet1", u"C3")->getFormula(), OUString(u"=#REF!"));
    EXPECT_TRUE(s->getRange(u"C3")->getValue() == Any(OUString(u"#REF!")));
    s->deleteRow(1);
    EXPECT_TRUE(s->getRange(u"A1")->getValue() == Any(OUString(u"r2")));
    // By now the SUM sits in B2. Deleting column A removes its whole range, so it becomes
    // SUM(#REF!) and moves to A2.
    s->deleteColumn(1);
    EXPECT_EQ(doc.cell(u"Sheet1", u"A2")->getFormula(), OUString(u"=SUM(#REF!)"));
    // D1 holds 1. Deleting column B moves it to C1, so the shifted formula in B1 reads =C1+1 and
    // evaluates to 2.
    doc.cells(u"Sheet1", u"C1", {{u"=D1+1", u"1", u"2"}});
    s->deleteColumns(2, 1);
    EXPECT_EQ(doc.cell(u"Sheet1", u"B1")->getFormula(), OUString(u"=C1+1"));
    EXPECT_EQ(doc.cell(u"Sheet1", u"B1")->getValue(), 2.0);
    // Script rows are one-based and host rows zero-based. Rows 1048576 and 1048577 become 1048575
    // to 1048576, past the sheet's 1048576 rows.
    expectFailure([&] { s->deleteRows(1048576, 2); },
                  u"deleteRows: removeByIndex: rows 1048575 to 1048576 do not all exist in a range of 1048576 rows");
    expectFailure([&] { s->deleteColumns(16384, 1000); },
                  u"deleteColumns: removeByIndex: columns 16383 to 17382 do not all exist in a range of 16384 columns");
}

TEST_F(SheetTest, ColumnWidthsAreSetInPixels) {
    SpreadsheetBuilder doc;
    auto s = sheet(u"Sheet1");
    s->setColumnWidth(1, 96);
    // 96 pixels gives 2540 and 100 gives 2646, matching 2540/96 per pixel, rounded: 100 × 2540 /
    // 96 = 2645.8.
    EXPECT_EQ(hostLine(doc, false, 0)->getPropertyValue(u"Width").get<std::int32_t>(), 2540);
    s->setColumnWidth(3, 100);
    EXPECT_EQ(hostLine(doc, false, 2)->getPropertyValue(u"Width").get<std::int32_t>(), 2646);
    // Script column 16385 is zero-based 16384, one past the last column.
    expectFailure([&] { s->setColumnWidth(16385, 10); },
                  u"setColumnWidth: getByIndex: there is no column 16384 in a range of 16384 columns");
}

TEST_F(SheetTest, FittingSetsTheOptimalSizeLineByLine) {
    SpreadsheetBuilder doc;
    doc.cells(u"Sheet1", u"B1", {{u"a", u"abcdefghij", u"abcde"}});
    auto s = sheet(u"Sheet1");
    // Script columns 2 to 4 are host columns 1 to 3 (B to D), so column E at index 4 must stay
    // unfitted.
    s->autoResizeColumns(2, 3);
    for (std::int32_t c : {1, 2, 3}) EXPECT_TRUE(hostLine(doc, false, c)->getPropertyValue(u"OptimalWidth").get<bool>());
    EXPECT_FALSE(hostLine(doc, false, 4)->getPropertyValue(u"OptimalWidth").get<bool>());
    // Column C holds the ten letters abcdefghij, and its fitted width is expected as 200 per
    // letter plus 200.
    EXPECT_EQ(hostLine(doc, false, 2)->getPropertyValue(u"Width").get<std::int32_t>(), 10 * 200 + 200);
    s->autoResizeColumn(1);
    EXPECT_TRUE(hostLine(doc, false, 0)->getPropertyValue(u"OptimalWidth").get<bool>());
    // Past the last row: the rows before the end are fitted, then the host refuses.
    expectFailure([&] { s->autoResizeRows(1048575, 3); },
                  u"autoResizeRows: getByIndex: there is no row 1048576 in a range of 1048576 rows");
    // Zero-based rows 1048574 and 1048575 were fitted before row 1048576 was refused, so the
    // earlier steps are not undone.
    EXPECT_TRUE(hostLine(doc, true, 1048574)->getPropertyValue(u"OptimalHeight").get<bool>());
    EXPECT_TRUE(hostLine(doc, true, 1048575)->getPropertyValue(u"OptimalHeight").get<bool>());
    expectFailure([&] { s->autoResizeColumns(16384, 2); },
                  u"autoResizeColumns: getByIndex: there is no column 16384 in a range of 16384 columns");
    // A count that runs past the 32-bit range is refused by the host, not wrapped round.
    expectFailure([&] { s->autoResizeRows(std::numeric_limits<std::int32_t>::max(), 2); },
                  u"autoResizeRows: getByIndex: there is no row 2147483646 in a range of 1048576 rows");
}

TEST_F(SheetTest, ClearEmptiesTheSheetAndKeepsItsPlaceAndSizes) {
    SpreadsheetBuilder doc;
    // B2:D2 of Sheet1 get a number, a string and a formula. Together with the bold weight set
    // below, clear has values, formulas and formatting to remove.
    doc.sheet(u"Two").cells(u"Sheet1", u"B2", {{u"1", u"x", u"=B2"}});
    auto s = sheet(u"Sheet1");
    s->getRange(u"B2:D2")->setFontWeight(u"bold");
    s->setColumnWidth(2, 50);
    s->clear();
    // An emptied sheet reports 1, not 0, as its last row and column.
    EXPECT_EQ(s->getLastRow(), 1);
    EXPECT_EQ(s->getLastColumn(), 1);
    EXPECT_FALSE(s->getRange(u"B2")->getValue().hasValue());
    EXPECT_EQ(hostProperty(doc.cell(u"Sheet1", u"B2"), u"CharWeight").get<float>(), 100.0f);
    // Column B keeps its 50-pixel width (1323), so clear leaves column sizes alone.
    EXPECT_EQ(hostLine(doc, false, 1)->getPropertyValue(u"Width").get<std::int32_t>(), 1323);
    EXPECT_EQ(s->getName(), OUString(u"Sheet1"));
    // Sheet1 is still the first sheet, so clearing neither replaced nor moved it.
    EXPECT_EQ(spreadsheet()->getSheets()[0]->getName(), OUString(u"Sheet1"));
    EXPECT_EQ(s->getMaxRows(), 1048576);
}

} // namespace
} // namespace corvane::test
