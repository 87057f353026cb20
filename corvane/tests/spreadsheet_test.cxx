// The spreadsheet and its sheets: lookup and insertion, named ranges, the
// document's name, the view's active sheet, selection and frozen panes.

#include "sheettest.hxx"

#include <array>

namespace corvane::test {
namespace {

using testsupport::sheet::SpreadsheetBuilder;

// Collects sheet names in the order the sequence lists them.
std::vector<OUString> namesOf(const Sequence<Reference<XSheet>>& sheets) {
    std::vector<OUString> out;
    for (const auto& s : sheets) out.push_back(s->getName());
    return out;
}

TEST_F(SheetTest, SheetsAreListedFoundAndInsertedAtTheEnd) {
    SpreadsheetBuilder doc;
    // The builder's document starts with Sheet1, so the order is Sheet1, Sheet3, Data.
    doc.sheet(u"Sheet3").sheet(u"Data");
    auto sheets = spreadsheet()->getSheets();
    EXPECT_EQ(namesOf(sheets), (std::vector<OUString>{u"Sheet1", u"Sheet3", u"Data"}));
    // New wrappers every time, over the same host sheet.
    auto again = spreadsheet()->getSheets();
    // Each call makes new wrappers, but both wrap the same host sheet.
    EXPECT_NE(sheets[1].get(), again[1].get());
    EXPECT_TRUE(sheets[1]->getuno() == again[1]->getuno());
    // An unknown name yields a null reference, not an exception.
    EXPECT_FALSE(spreadsheet()->getSheetByName(u"Missing").is());
    EXPECT_TRUE(spreadsheet()->getSheetByName(u"Data")->getuno() == doc.sheetNamed(u"Data"));
    // The default name fills the first gap, and the sheet still goes last.
    auto added = spreadsheet()->insertSheetWithDefaultName();
    EXPECT_EQ(added->getName(), OUString(u"Sheet2"));
    EXPECT_EQ(namesOf(spreadsheet()->getSheets()), (std::vector<OUString>{u"Sheet1", u"Sheet3", u"Data", u"Sheet2"}));
    EXPECT_EQ(spreadsheet()->insertSheet(u"My Sheet")->getName(), OUString(u"My Sheet"));
    EXPECT_EQ(spreadsheet()->insertSheetWithDefaultName()->getName(), OUString(u"Sheet4"));
    EXPECT_TRUE(spreadsheet()->getuno() == doc.model());
}

// Host exceptions keep their own type and message.
TEST_F(SheetTest, HostFailuresOfInsertionPassUnchanged) {
    SpreadsheetBuilder doc;
    expectFailure<::com::qam::vexo::container::ElementExistException>(
        [] { spreadsheet()->insertSheet(u"Sheet1"); }, u"insertNewByName: a sheet named Sheet1 already exists");
    expectFailure<::com::qam::vexo::lang::IllegalArgumentException>(
        [] { spreadsheet()->insertSheet(u"a:b"); }, u"insertNewByName: a sheet name must not contain :, got a:b");
}

// The loop inserts S2 to S32767 at positions 1 to 32766, giving 32767 sheets. "Last" then takes
// index 32767, the highest 16-bit position, and a further insert is refused with the wrapper's own
// message.
TEST_F(SheetTest, TheLastSheetPositionIsThe32768th) {
    SpreadsheetBuilder doc;
    auto sheets = doc.sheets();
    for (std::int32_t i = 2; i <= 32767; ++i)
        sheets->insertNewByName(u"S" + OUString::number(i), static_cast<std::int16_t>(i - 1));
    ASSERT_EQ(Reference<::com::qam::vexo::container::XIndexAccess>(sheets, REF_QUERY_THROW)->getCount(), 32767);
    auto last = spreadsheet()->insertSheet(u"Last");
    // getRangeAtCell is one-based, and this reads back the new sheet's host index 32767.
    EXPECT_EQ(hostAddress(last->getRangeAtCell(1, 1)).Sheet, 32767);
    expectFailure([] { spreadsheet()->insertSheet(u"OneTooMany"); },
                  u"insertSheet: the document already has too many sheets to add another");
    expectFailure([] { spreadsheet()->insertSheetWithDefaultName(); },
                  u"insertSheet: the document already has too many sheets to add another");
    // The refused insert left no sheet behind.
    EXPECT_FALSE(doc.sheets()->hasByName(u"OneTooMany"));
}

TEST_F(SheetTest, NamedRangesPreferTheDocumentThenTheFirstSheet) {
    SpreadsheetBuilder doc;
    doc.sheet(u"Data").sheet(u"Other");
    // A third argument scopes the name to that sheet; without it, the name belongs to the
    // document.
    doc.name(u"Totals", u"$Data!$B$2:$C$3");
    doc.name(u"Totals", u"$Other!$A$1", u"Other");
    doc.name(u"Local", u"$Other!$D$4", u"Other");
    doc.name(u"Local", u"$Data!$E$5", u"Data");
    doc.name(u"Totals", u"$Data!$F$6", u"Data");
    doc.name(u"Expr", u"1+2");
    struct Case {
        const char16_t* name;
        // Host addresses are zero-based and follow the operator== order: sheet, start column,
        // start row, end column, end row. For example, $Data!$B$2:$C$3 becomes {1, 1, 1, 2, 2}.
        std::array<std::int32_t, 5> expected;  // sheet index, then -1 for none
    };
    // "Local" is defined on Other first, yet Data wins because its sheet index, 1, is lower than
    // Other's, 2.
    const Case cases[] = {
        {u"Totals", {1, 1, 1, 2, 2}},      // the document's name first
        {u"Local", {1, 4, 4, 4, 4}},       // then the sheets' in index order: Data before Other
        {u"Data!Totals", {1, 5, 5, 5, 5}}, // only Data's own names
        {u"Other!Totals", {2, 0, 0, 0, 0}},
        {u"Other!Local", {2, 3, 3, 3, 3}},
        {u"'Data'!Totals", {-1}},  // the sheet part is taken literally, quotes and all
        {u"Missing!Totals", {-1}},
        {u"Data!Missing", {-1}},
        {u"Nothing", {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(c.name)));
        auto range = spreadsheet()->getRangeByName(OUString(std::u16string_view(c.name)));
        // A leading -1 marks a case expected to give a null range.
        if (c.expected[0] < 0) {
            EXPECT_FALSE(range.is());
            continue;
        }
        ASSERT_TRUE(range.is());
        EXPECT_TRUE(hostAddress(range) == c.expected);
    }
    // A name whose content is an expression rather than a cell range fails instead of returning
    // null.
    expectFailure([] { spreadsheet()->getRangeByName(u"Expr"); },
                  u"getRangeByName: Expr does not refer to a plain cell range");
}

TEST_F(SheetTest, TheDocumentsNameIsItsDecodedFileNameOrTitle) {
    struct Case {
        const char16_t* location;
        const char16_t* name;
    };
    // The file part is percent-decoded, including multi-byte UTF-8 escapes, and only its last
    // extension is removed. A name starting with a dot, or one with no extension, is kept whole,
    // and a plain relative location works too.
    const Case cases[] = {
        {u"file:///home/u/Budget%202024.ods", u"Budget 2024"},
        {u"file:///tmp/archive.tar.gz", u"archive.tar"},
        {u"file:///tmp/.profile", u".profile"},
        {u"file:///tmp/README", u"README"},
        {u"file:///tmp/%C3%A9t%C3%A9.ods", u"\u00e9t\u00e9"},
        {u"plain.ods", u"plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(c.location)));
        SpreadsheetBuilder doc{OUString(std::u16string_view(c.location))};
        EXPECT_EQ(spreadsheet()->getName(), OUString(std::u16string_view(c.name)));
    }
    // A document with no location falls back to its host title.
    SpreadsheetBuilder unsaved;
    EXPECT_EQ(spreadsheet()->getName(),
              Reference<::com::qam::vexo::frame::XTitle>(unsaved.model(), REF_QUERY_THROW)->getTitle());
    EXPECT_TRUE(spreadsheet()->getName().startsWith(u"Untitled "));
}

TEST_F(SheetTest, TheActiveSheetAndCellFollowTheView) {
    SpreadsheetBuilder doc;
    doc.sheet(u"Two").cells(u"Two", u"C4", {{u"1"}});
    EXPECT_EQ(spreadsheet()->getActiveSheet()->getName(), OUString(u"Sheet1"));
    auto cell = sheet(u"Sheet1")->getActiveCell();
    // Row and column are one-based, so a new document's active cell A1 reads as 1, 1.
    EXPECT_EQ(cell->getRow(), 1);
    EXPECT_EQ(cell->getColumn(), 1);
    doc.select(u"Two", u"C4:E9");
    EXPECT_EQ(spreadsheet()->getActiveSheet()->getName(), OUString(u"Two"));
    auto range = sheet(u"Two")->getActiveRange();
    // C4:E9 is zero-based columns 2 to 4 and rows 3 to 8 on sheet index 1.
    EXPECT_TRUE(hostAddress(range) == (std::array<std::int32_t, 5>{1, 2, 3, 4, 8}));
    // The active cell is the top-left cell of the selected block.
    EXPECT_TRUE(hostAddress(sheet(u"Two")->getActiveCell()) == (std::array<std::int32_t, 5>{1, 2, 3, 2, 3}));
    expectFailure([&] { sheet(u"Sheet1")->getActiveRange(); }, u"getActiveRange: the selection is on a different sheet");
    // getActiveCell goes through the active range, so it fails with getActiveRange's message.
    expectFailure([&] { sheet(u"Sheet1")->getActiveCell(); }, u"getActiveRange: the selection is on a different sheet");
    // Several blocks: the first block's top-left cell.
    doc.selectBlocks({{u"Two", u"B2:C3"}, {u"Sheet1", u"A1"}});
    // The first block, B2:C3, gives the active range, and its top-left is B2.
    EXPECT_TRUE(hostAddress(sheet(u"Two")->getActiveCell()) == (std::array<std::int32_t, 5>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(hostAddress(sheet(u"Two")->getActiveRange()) == (std::array<std::int32_t, 5>{1, 1, 1, 2, 2}));
}

TEST_F(SheetTest, FrozenPanesAreTheViews) {
    SpreadsheetBuilder doc;
    doc.sheet(u"Two");
    EXPECT_EQ(sheet(u"Sheet1")->getFrozenRows(), 0);
    EXPECT_EQ(sheet(u"Sheet1")->getFrozenColumns(), 0);
    // freeze takes columns first, then rows. The frozen panes belong to the view, so every sheet
    // reports the same counts.
    doc.freeze(2, 5);
    for (const char16_t* name : {u"Sheet1", u"Two"}) {
        EXPECT_EQ(sheet(name)->getFrozenRows(), 5);
        EXPECT_EQ(sheet(name)->getFrozenColumns(), 2);
    }
}

TEST_F(SheetTest, SizesAndTheUsedAreaAreOneBased) {
    SpreadsheetBuilder doc;
    auto s = sheet(u"Sheet1");
    // These are the host's sheet limits, 2^20 rows and 2^14 columns.
    EXPECT_EQ(s->getMaxRows(), 1048576);
    EXPECT_EQ(s->getMaxColumns(), 16384);
    // An empty sheet still reports row 1 and column 1 as its last.
    EXPECT_EQ(s->getLastRow(), 1);
    EXPECT_EQ(s->getLastColumn(), 1);
    // The block starts at C5 and spans five rows. Its widest row reaches column E, so the last row
    // is 9 and the last column is 5, and the data range is C5:E9.
    doc.cells(u"Sheet1", u"C5", {{u"a", u"b"}, {u""}, {u""}, {u""}, {u"", u"", u"x"}});
    EXPECT_EQ(s->getLastRow(), 9);
    EXPECT_EQ(s->getLastColumn(), 5);
    auto data = s->getDataRange();
    EXPECT_EQ(data->getRow(), 5);
    EXPECT_EQ(data->getColumn(), 3);
    EXPECT_EQ(data->getNumRows(), 5);
    EXPECT_EQ(data->getNumColumns(), 3);
    EXPECT_TRUE(hostAddress(data) == (std::array<std::int32_t, 5>{0, 2, 4, 4, 8}));
}

TEST_F(SheetTest, FlushRecalculatesEverything) {
    SpreadsheetBuilder doc;
    doc.cells(u"Sheet1", u"A1", {{u"1", u"=A1*2"}});
    // With automatic calculation off, B1 keeps its old result after A1 changes, until flush
    // recalculates it.
    Reference<hostsheet::XCalculatable>(doc.model(), REF_QUERY_THROW)->enableAutomaticCalculation(false);
    doc.cell(u"Sheet1", u"A1")->setValue(5);
    EXPECT_EQ(sheet(u"Sheet1")->getRange(u"B1")->getValue().get<double>(), 2.0);
    spreadsheet()->flush();
    EXPECT_EQ(sheet(u"Sheet1")->getRange(u"B1")->getValue().get<double>(), 10.0);
}

TEST_F(SheetTest, AClosedDocumentHasNoView) {
    SpreadsheetBuilder doc;
    Reference<XSpreadsheet> book = spreadsheet();
    Reference<XSheet> first = sheet(u"Sheet1");
    officehost::closeDocument(doc.model());
    // Once closed, the document has no view, so queries that need one fail.
    expectFailure([&] { book->getActiveSheet(); },
                  u"unsatisfied query for interface of type com.qam.vexo.sheet.XSpreadsheetView!");
    // No selection is left to read, but frozen rows fall back to 0 instead of failing.
    expectFailure([&] { first->getActiveRange(); }, u"getActiveRange: no selection in the active sheet");
    EXPECT_EQ(first->getFrozenRows(), 0);
    // The content itself stays usable while it is held.
    EXPECT_EQ(first->getRangeAtCell(1, 1)->setValue(Any(2.0))->getValue().get<double>(), 2.0);
    // A disposed document refuses with the host's own exception.
    doc.model()->dispose();
    // After dispose, the host's DisposedException reaches the caller, with the wrapper's method
    // name in the message.
    expectFailure<::com::qam::vexo::lang::DisposedException>(
        [&] { first->getName(); }, u"getName: the object is no longer part of the document");
    expectFailure([&] { book->getSheets(); }, u"getSheets: getSheets: the object is no longer part of the document");
}

TEST_F(SheetTest, ThrowingQueriesCarryTheirContext) {
    SpreadsheetBuilder doc;
    officehost::openTextDocument();
    // A spreadsheet wrapper over a text model: the sheet container query fails with the model as context.
    Reference<XSpreadsheet> wrong = detail::createSpreadsheet(newFactory()->getActiveUnoModel());
    try {
        wrong->getSheetByName(u"Sheet1");
        ADD_FAILURE() << "no exception";
    } catch (const ::zel::uno::RuntimeException& e) {
        EXPECT_EQ(e.Message, OUString(u"unsatisfied query for interface of type com.qam.vexo.sheet.XSpreadsheetDocument!"));
        // The exception's context is the wrapped model, the same object getuno returns.
        EXPECT_TRUE(e.Context.get() == wrong->getuno().get());
    }
    expectFailure([&] { wrong->getSheets(); },
                  u"getSheets: unsatisfied query for interface of type com.qam.vexo.sheet.XSpreadsheetDocument!");
    // A failed query inside flush reaches the caller without a method-name prefix.
    expectFailure([&] { wrong->flush(); },
                  u"unsatisfied query for interface of type com.qam.vexo.sheet.XCalculatable!", false);
}

} // namespace
} // namespace corvane::test
