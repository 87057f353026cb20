// A1 addressing, ranges by position, cell values and formatting.

#include "sheettest.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/util/numberformats.hxx>
#include <cppu/implbase.hxx>

#include <array>
#include <limits>

namespace corvane::test {
namespace {

using testsupport::sheet::SpreadsheetBuilder;
using Address = std::array<std::int32_t, 5>;

// Checks how a sheet wrapper turns A1-style names and 1-based positions into host cell ranges, and
// how those ranges read, write and format cells. Each test builds a document with
// SpreadsheetBuilder, takes a range through getRange or a by-position call, and then compares the
// host's resulting cell types, properties or address. The address is the five-number Address:
// sheet position, then start column, start row, end column and end row, all counted from 0.
// Failures are matched by their exact message, and several tests confirm that a refused call
// leaves the cells as they were.
TEST_F(SheetTest, A1AddressesSplitAtTheLastBangAndUnquote) {
    SpreadsheetBuilder doc;
    // Sheet1 is already at position 0, so these sheets take positions 1 to 4, and the sheet named
    // A!B sits at 4.
    doc.sheet(u"Other").sheet(u"My Sheet").sheet(u"It's").sheet(u"A!B");
    struct Case {
        const char16_t* address;
        Address expected;
    };
    // Lower case and $ signs give the same address as plain letters. A sheet prefix overrides the
    // sheet that getRange is called on. The sheet part ends at the last bang, so A!B!C1 reads as
    // sheet A!B, cell C1 (column 2, row 0), the same as the quoted form. A doubled quote inside
    // quotes stands for one quote.
    const Case cases[] = {
        {u"B2", {0, 1, 1, 1, 1}},
        {u"a1:c10", {0, 0, 0, 2, 9}},
        {u"$B$2:$C$3", {0, 1, 1, 2, 2}},
        {u"Other!B2", {1, 1, 1, 1, 1}},
        {u"'My Sheet'!A1:B3", {2, 0, 0, 1, 2}},
        {u"'It''s'!A1", {3, 0, 0, 0, 0}},
        {u"A!B!C1", {4, 2, 0, 2, 0}},
        {u"'A!B'!C1", {4, 2, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(c.address)));
        EXPECT_TRUE(hostAddress(sheet(u"Sheet1")->getRange(OUString(std::u16string_view(c.address)))) == c.expected);
    }
    struct Failure {
        const char16_t* address;
        const char16_t* message;
    };
    // An unknown sheet is reported with its name as it stands after unquoting. An empty or
    // dangling cell part, or a row past 1048576, is reported through the nested getCellRangeByName
    // message.
    const Failure failures[] = {
        {u"Missing!A1", u"getRange: no sheet named Missing"},
        {u"'Missing'!A1", u"getRange: no sheet named Missing"},
        {u"'Q1!A1", u"getRange: no sheet named 'Q1"},  // a quote at one end only is part of the name
        {u"Other'!A1", u"getRange: no sheet named Other'"},
        {u"'!A1", u"getRange: no sheet named '"},
        {u"Sheet1!", u"getRange: getCellRangeByName: expected a cell or block address such as B2 or A1:C10, got "},
        {u"B2:", u"getRange: getCellRangeByName: expected a cell or block address such as B2 or A1:C10, got B2:"},
        {u"A1:A1048577", u"getRange: getCellRangeByName: A1:A1048577 lies outside the range of 16384 columns and "
                         u"1048576 rows"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(OUString(std::u16string_view(f.address)));
        expectFailure([&] { sheet(u"Sheet1")->getRange(OUString(std::u16string_view(f.address))); }, f.message);
    }
}

// A host sheet that answers every lookup by name with nothing.
class SilentSheet : public cppu::WeakImplHelper<hostsheet::XSpreadsheet> {
public:
    Reference<hostsheet::XSheetCellCursor> createCursor() override { return {}; }
    Reference<hostsheet::XSheetCellCursor> createCursorByRange(const Reference<hostsheet::XSheetCellRange>&) override {
        return {};
    }
    Reference<hosttable::XCell> getCellByPosition(std::int32_t, std::int32_t) override { return {}; }
    Reference<hosttable::XCellRange> getCellRangeByPosition(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        return {};
    }
    // Returning a null reference here, rather than throwing, means getRange has to notice the
    // empty result itself.
    Reference<hosttable::XCellRange> getCellRangeByName(const OUString&) override { return {}; }
};

TEST_F(SheetTest, ANameTheHostAnswersWithNothingIsNoValidRange) {
    SpreadsheetBuilder doc;
    Reference<XSheet> s = detail::createSheet(doc.model(), new SilentSheet);
    // A null range from the host is reported under getRange with the name as given and with no
    // getCellRangeByName prefix.
    expectFailure([&] { s->getRange(u"B2"); }, u"getRange: expected a valid A1-style range, got B2");
    expectFailure([&] { s->getRange(u"$B$2:c3"); }, u"getRange: expected a valid A1-style range, got $B$2:c3");
}

TEST_F(SheetTest, RangesByPositionAreOneBased) {
    SpreadsheetBuilder doc;
    auto s = sheet(u"Sheet1");
    // Arguments are row then column, both counted from 1, so (1, 1) is A1 at column 0, row 0.
    EXPECT_TRUE(hostAddress(s->getRangeAtCell(1, 1)) == (Address{0, 0, 0, 0, 0}));
    // The arguments are row, column, row count and column count. Row 2, column 3, 4 rows and 5
    // columns give start column 2 and start row 1, end column 2 + 5 - 1 = 6 and end row 1 + 4 - 1
    // = 4.
    EXPECT_TRUE(hostAddress(s->getRangeAt(2, 3, 4, 5)) == (Address{0, 2, 1, 6, 4}));
    // The arguments are row, column and row count, one column wide. (5, 2, 3) gives column 1 and
    // rows 4 to 6.
    EXPECT_TRUE(hostAddress(s->getRangeAtRows(5, 2, 3)) == (Address{0, 1, 4, 1, 6}));
    auto r = s->getRange(u"B2:D3");
    EXPECT_EQ(r->getRow(), 2);
    EXPECT_EQ(r->getColumn(), 2);
    EXPECT_EQ(r->getNumRows(), 2);
    EXPECT_EQ(r->getNumColumns(), 3);
    const std::u16string atLeastOne = u"expected a row, column, row count and column count of at least 1";
    expectFailure([&] { s->getRangeAt(0, 1, 1, 1); }, atLeastOne);
    expectFailure([&] { s->getRangeAt(1, 1, 0, 1); }, atLeastOne);
    expectFailure([&] { s->getRangeAtRows(1, -5, 1); }, atLeastOne);
    const std::u16string pastTheEnd =
        u"expected a range that fits the sheet: getCellRangeByPosition: columns 0 to 0 and rows 1048575 to 1048576 do "
        u"not lie within the range of 16384 columns and 1048576 rows";
    // Row 1048576 is row 1048575 counted from 0, and a height of two ends at 1048576, one past the
    // last row. The host refuses this, and its message is wrapped.
    expectFailure([&] { s->getRangeAtRows(1048576, 1, 2); }, pastTheEnd);
    // Ends past the 32-bit range reach the host as a value it refuses, not as a wrapped negative one.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    // Column big is 2147483646 counted from 0. Adding big - 1 columns more cannot be held in 32
    // bits, and the end reaches the host as 2147483647.
    expectFailure([&] { s->getRangeAt(2, big, 1, big); },
                  u"expected a range that fits the sheet: getCellRangeByPosition: columns 2147483646 to 2147483647 and "
                  u"rows 1 to 1 do not lie within the range of 16384 columns and 1048576 rows");
}

TEST_F(SheetTest, OffsetMovesFromTheStartAcrossTheEdge) {
    SpreadsheetBuilder doc;
    doc.sheet(u"Two");
    auto r = sheet(u"Two")->getRange(u"B2:D3");
    // The shifts are measured from the range's top-left cell, and the last two arguments set the
    // new size. One row down from B2 at 1 by 1 is B3: column 1, row 2, on sheet Two at position 1.
    EXPECT_TRUE(hostAddress(r->offset(1, 0, 1, 1)) == (Address{1, 1, 2, 1, 2}));
    EXPECT_TRUE(hostAddress(r->offset(-1, -1, 1, 1)) == (Address{1, 0, 0, 0, 0}));
    // With no shift, only the size changes: 5 by 5 from B2 ends at column 5, row 5, past the old
    // D3.
    EXPECT_TRUE(hostAddress(r->offset(0, 0, 5, 5)) == (Address{1, 1, 1, 5, 5}));
    expectFailure([&] { r->offset(-2, 0, 1, 1); }, u"expected a row, column, row count and column count of at least 1");
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    // Row 2 plus the largest shift is sent to the host as 2147483647, which the host refuses as
    // lying outside the sheet.
    expectFailure([&] { r->offset(big, 0, 1, 1); },
                  u"expected a range that fits the sheet: getCellRangeByPosition: columns 1 to 1 and rows 2147483647 "
                  u"to 2147483647 do not lie within the range of 16384 columns and 1048576 rows");
    // A large negative offset stays negative instead of wrapping round to a valid row.
    expectFailure([&] { r->offset(std::numeric_limits<std::int32_t>::min(), 0, 1, 1); },
                  u"expected a row, column, row count and column count of at least 1");
}

TEST_F(SheetTest, ValuesOfEveryKind) {
    SpreadsheetBuilder doc;
    // Both corners of A1:B2 are checked after each write, which shows that setValue fills every
    // cell of the range.
    auto r = sheet(u"Sheet1")->getRange(u"A1:B2");
    auto a1 = doc.cell(u"Sheet1", u"A1");
    struct Case {
        Any value;
        std::int32_t hostType;
        Any readBack;
    };
    // Each row gives the value written, the host content type expected in both corners, and what
    // getValue returns. Booleans and every integer width up to 32 bits are stored as numbers and
    // read back as double. A string that reads as a number becomes a number. A leading = makes a
    // formula whose result or error text is read back, and an empty Any clears the cells.
    const Case cases[] = {
        {Any(true), 1, Any(1.0)},
        {Any(false), 1, Any(0.0)},
        {Any(std::int8_t(-3)), 1, Any(-3.0)},
        {Any(std::int16_t(-300)), 1, Any(-300.0)},
        {Any(std::uint16_t(60000)), 1, Any(60000.0)},
        {Any(std::int32_t(-70000)), 1, Any(-70000.0)},
        {Any(std::uint32_t(4000000000u)), 1, Any(4000000000.0)},
        {Any(1.5f), 1, Any(1.5)},
        {Any(2.25), 1, Any(2.25)},
        {Any(OUString(u"text")), 2, Any(OUString(u"text"))},
        {Any(OUString(u"42")), 1, Any(42.0)},
        {Any(OUString(u"=1+1")), 3, Any(2.0)},
        {Any(OUString(u"=\"a\"&\"b\"")), 3, Any(OUString(u"ab"))},
        {Any(OUString(u"=1/0")), 3, Any(OUString(u"#DIV/0!"))},
        {Any(OUString(u"=NOPE()")), 3, Any(OUString(u"#NAME?"))},
        {Any(OUString(u"=1>0")), 3, Any(1.0)},
        {Any(), 0, Any()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.getValueTypeName());
        EXPECT_EQ(r->setValue(c.value).get(), r.get());
        EXPECT_EQ(a1->getType(), c.hostType);
        EXPECT_EQ(doc.cell(u"Sheet1", u"B2")->getType(), c.hostType);
        EXPECT_TRUE(r->getValue() == c.readBack) << r->getValue().getValueTypeName();
    }
    // A known value in A1 lets each refused call below be checked for leaving the cells untouched.
    r->setValue(Any(7.0));
    const Any refused[] = {Any(std::int64_t(1)), Any(std::uint64_t(1)), Any(char16_t(u'x')),
                           Any(::com::qam::vexo::awt::FontSlant_ITALIC), Any(Sequence<std::int32_t>{1}),
                           Any(::cppu::TypeOf<double>::get()), Any(Reference<XSheet>(sheet(u"Sheet1")))};
    for (const Any& v : refused) {
        SCOPED_TRACE(v.getValueTypeName());
        expectFailure([&] { r->setValue(v); }, u"setValue: expected a number, string or boolean");
        EXPECT_EQ(doc.cell(u"Sheet1", u"A1")->getValue(), 7.0);
    }
}

TEST_F(SheetTest, ValuesAsAMatrix) {
    SpreadsheetBuilder doc;
    // The first row fills B2 to D2 and the second row fills B3 to D3. The formulas refer to B2 and
    // C2, so their results, 10 and xy, show that getValues returns computed values.
    doc.cells(u"Sheet1", u"B2", {{u"1", u"x", u"=B2*10"}, {u"", u"=1/0", u"=C2&\"y\""}});
    auto r = sheet(u"Sheet1")->getRange(u"B2:D3");
    auto values = r->getValues();
    ASSERT_EQ(values.getLength(), 2);
    ASSERT_EQ(values[0].getLength(), 3);
    EXPECT_TRUE(values[0][0] == Any(1.0));
    EXPECT_TRUE(values[0][1] == Any(OUString(u"x")));
    EXPECT_TRUE(values[0][2] == Any(10.0));
    EXPECT_FALSE(values[1][0].hasValue());
    EXPECT_TRUE(values[1][1] == Any(OUString(u"#DIV/0!")));
    EXPECT_TRUE(values[1][2] == Any(OUString(u"xy")));

    auto target = sheet(u"Sheet1")->getRange(u"F1:G2");
    // All four target cells hold 9 before the refused calls, and unchanged checks them after each
    // call, so every check must pass before any cell is written.
    target->setValue(Any(9.0));
    auto unchanged = [&] {
        for (const char16_t* c : {u"F1", u"G1", u"F2", u"G2"})
            EXPECT_EQ(doc.cell(u"Sheet1", OUString(std::u16string_view(c)))->getValue(), 9.0) << OUString(std::u16string_view(c));
    };
    using Rows = Sequence<Sequence<Any>>;
    expectFailure([&] { target->setValues(Rows{{Any(1.0), Any(2.0)}, {Any(1.0), Any(2.0)}, {Any(1.0), Any(2.0)}}); },
                  u"setValues: expected 2 rows to match the range, got 3");
    unchanged();
    expectFailure([&] { target->setValues(Rows{{Any(1.0), Any(2.0)}, {Any(1.0)}}); },
                  u"setValues: expected 2 columns to match the range, got 1");
    unchanged();
    // Element positions in the message count from 1: the 64-bit value in the second row, first
    // column is reported as row 2, column 1.
    expectFailure([&] { target->setValues(Rows{{Any(1.0), Any(2.0)}, {Any(std::int64_t(5)), Any(2.0)}}); },
                  u"setValues: expected a number, string or boolean at row 2, column 1");
    unchanged();
    // The length of a row is checked before the elements of earlier rows' successors.
    expectFailure([&] { target->setValues(Rows{{Any(1.0)}, {Any(std::int64_t(5)), Any(2.0)}}); },
                  u"setValues: expected 2 columns to match the range, got 1");
    // A successful call returns the range itself. true becomes 1 in F1, so G1's formula F1 + 1
    // gives 2. The empty Any leaves F2 empty, and t is shown as text in G2.
    EXPECT_EQ(target->setValues(Rows{{Any(true), Any(OUString(u"=F1+1"))}, {Any(), Any(OUString(u"t"))}}).get(),
              target.get());
    EXPECT_EQ(doc.cell(u"Sheet1", u"G1")->getValue(), 2.0);
    EXPECT_EQ(doc.cell(u"Sheet1", u"F2")->getType(), hosttable::CellContentType::EMPTY);
    EXPECT_EQ(shown(doc.cell(u"Sheet1", u"G2")), OUString(u"t"));
}

TEST_F(SheetTest, GetValuesRefusesMoreCellsThanASequenceHolds) {
    SpreadsheetBuilder doc;
    // A1:XFD1048576 is 16384 columns times 1048576 rows, which is 17179869184 cells, more than a
    // sequence's 32-bit length can count.
    expectFailure([&] { sheet(u"Sheet1")->getRange(u"A1:XFD1048576")->getValues(); },
                  u"getValues: the range has 17179869184 cells, more than the 2147483647 a sequence can hold");
    // Two full columns are 2097152 cells, which fits. The outer sequence holds one entry per row.
    EXPECT_EQ(sheet(u"Sheet1")->getRange(u"A1:B1048576")->getValues().getLength(), 1048576);
}

TEST_F(SheetTest, HostFailuresAreWrappedOrPassedAsTheOperationSays) {
    SpreadsheetBuilder doc;
    doc.sheet(u"Gone");
    auto r = sheet(u"Gone")->getRange(u"A1:B2");
    // Removing the sheet after the range was taken leaves r on a disposed host object, so each
    // call below meets the host's DisposedException.
    doc.sheets()->removeByName(u"Gone");
    // The address query of getRow is not wrapped: the host's exception passes unchanged.
    expectFailure<::com::qam::vexo::lang::DisposedException>(
        [&] { r->getRow(); }, u"getRangeAddress: the object is no longer part of the document");
    // getValue and getValues wrap it, as exactly a RuntimeException.
    expectFailure([&] { r->getValue(); }, u"getValue: getCellByPosition: the object is no longer part of the document");
    expectFailure([&] { r->getValues(); }, u"getValues: getRangeAddress: the object is no longer part of the document");
    expectFailure([&] { r->setValue(Any(1.0)); },
                  u"setValue: getRangeAddress: the object is no longer part of the document");
}

TEST_F(SheetTest, FormattingSetsTheHostsProperties) {
    SpreadsheetBuilder doc;
    auto r = sheet(u"Sheet1")->getRange(u"B2:C3");
    auto b2 = doc.cell(u"Sheet1", u"B2");
    auto c3 = doc.cell(u"Sheet1", u"C3");
    // Colors are given as #rrggbb, stored as the host's integer 0xFF8000, or by a name such as
    // red. Every cell of B2:C3 gets the color, as the corner C3 shows.
    EXPECT_EQ(r->setBackgroundColor(u"#FF8000").get(), r.get());
    EXPECT_EQ(hostProperty(c3, u"CellBackColor").get<std::int32_t>(), 0xFF8000);
    r->setFontColor(u"red");
    EXPECT_EQ(hostProperty(b2, u"CharColor").get<std::int32_t>(), 0xFF0000);
    r->setFontWeight(u"bold");
    EXPECT_EQ(hostProperty(c3, u"CharWeight").get<float>(), 150.0f);
    r->setFontWeight(u"normal");
    EXPECT_EQ(hostProperty(c3, u"CharWeight").get<float>(), 100.0f);
    r->setFontStyle(u"italic");
    EXPECT_EQ(hostProperty(b2, u"CharPosture").get<::com::qam::vexo::awt::FontSlant>(), ::com::qam::vexo::awt::FontSlant_ITALIC);
    r->setFontStyle(u"normal");
    EXPECT_EQ(hostProperty(b2, u"CharPosture").get<::com::qam::vexo::awt::FontSlant>(), ::com::qam::vexo::awt::FontSlant_NONE);
    struct Failure {
        std::function<void()> call;
        const char16_t* message;
    };
    // Matching is exact. Bold with a capital and oblique are refused, and #12345 has five digits
    // instead of six. An unknown name, or an empty border color, gets the shared color message
    // with no operation prefix.
    const Failure failures[] = {
        {[&] { r->setFontWeight(u"Bold"); }, u"setFontWeight: expected \"bold\" or \"normal\", got Bold"},
        {[&] { r->setFontStyle(u"oblique"); }, u"setFontStyle: expected \"italic\" or \"normal\", got oblique"},
        {[&] { r->setBackgroundColor(u"#12345"); }, u"expected a color in \"#rrggbb\" form or a color name, got #12345"},
        {[&] { r->setFontColor(u"nocolour"); }, u"expected a color in \"#rrggbb\" form or a color name, got nocolour"},
        {[&] { r->setBorder(true, true, true, true, u""); }, u"expected a color in \"#rrggbb\" form or a color name, got "},
    };
    for (const Failure& f : failures) expectFailure(f.call, f.message);
    // The refused calls leave the earlier background color in place.
    EXPECT_EQ(hostProperty(c3, u"CellBackColor").get<std::int32_t>(), 0xFF8000);
}

TEST_F(SheetTest, BordersLeaveUnsetSidesAsTheyWere) {
    SpreadsheetBuilder doc;
    auto r = sheet(u"Sheet1")->getRange(u"B2:C3");
    // All four outer sides are first drawn green, then only the top is redrawn black, since the
    // first flag is the top side. Sides whose flags are false keep the green.
    r->setBorder(true, true, true, true, u"#00FF00");
    EXPECT_EQ(r->setBorder(true, false, false, false, u"#000000").get(), r.get());
    auto line = [&](const char16_t* cell, const char16_t* side) {
        return hostProperty(doc.cell(u"Sheet1", OUString(std::u16string_view(cell))), side).get<hosttable::BorderLine2>();
    };
    const hosttable::BorderLine2 black{0, 0, 35, 0, 0, 35}, green{0x00FF00, 0, 35, 0, 0, 35};
    EXPECT_TRUE(line(u"B2", u"TopBorder") == black);
    // The top side is drawn along the whole top row, on C2 as well as on B2.
    EXPECT_TRUE(line(u"C2", u"TopBorder") == black);
    EXPECT_TRUE(line(u"B2", u"LeftBorder") == green);
    EXPECT_TRUE(line(u"C3", u"RightBorder") == green);
    EXPECT_TRUE(line(u"B3", u"BottomBorder") == green);
    // Inner lines are never touched.
    EXPECT_TRUE(line(u"B3", u"TopBorder") == hosttable::BorderLine2());
    EXPECT_TRUE(line(u"B2", u"RightBorder") == hosttable::BorderLine2());
}

TEST_F(SheetTest, NumberFormatsAreReusedAndAddedOnce) {
    SpreadsheetBuilder doc;
    Reference<::com::qam::vexo::util::XNumberFormats> formats =
        Reference<::com::qam::vexo::util::XNumberFormatsSupplier>(doc.model(), REF_QUERY_THROW)->getNumberFormats();
    const ::com::qam::vexo::lang::Locale none;
    auto r = sheet(u"Sheet1")->getRange(u"A1:A2");
    auto a2 = doc.cell(u"Sheet1", u"A2");
    a2->setValue(1234.5);
    // The key stored in the cells is the one queryKey returns for the code, and A2's 1234.5 is
    // then shown as 1,234.50.
    EXPECT_EQ(r->setNumberFormat(u"#,##0.00").get(), r.get());
    EXPECT_EQ(hostProperty(a2, u"NumberFormat").get<std::int32_t>(), formats->queryKey(u"#,##0.00", none, false));
    EXPECT_EQ(shown(a2), OUString(u"1,234.50"));
    // queryKey returns -1 for a code the table lacks, so this code is new until the next call adds
    // it.
    EXPECT_EQ(formats->queryKey(u"0.0 \"kg\"", none, false), -1);
    r->setNumberFormat(u"0.0 \"kg\"");
    const std::int32_t key = hostProperty(a2, u"NumberFormat").get<std::int32_t>();
    EXPECT_EQ(formats->queryKey(u"0.0 \"kg\"", none, false), key);
    // Setting the same new code again finds the key that was added the first time, instead of
    // adding a second entry.
    r->setNumberFormat(u"0.0 \"kg\"");
    EXPECT_EQ(hostProperty(a2, u"NumberFormat").get<std::int32_t>(), key);
    EXPECT_EQ(shown(a2), OUString(u"1234.5 kg"));
    // A format added once: the next new code gets the next key.
    r->setNumberFormat(u"0.000");
    EXPECT_EQ(hostProperty(a2, u"NumberFormat").get<std::int32_t>(), key + 1);
    // A malformed code fails in the host's addNew, with its message wrapped, and the cells keep
    // the last format they had.
    expectFailure([&] { r->setNumberFormat(u"0.00\"kg"); },
                  u"setNumberFormat: addNew: malformed format code 0.00\"kg: a quoted literal is not closed");
    EXPECT_EQ(hostProperty(a2, u"NumberFormat").get<std::int32_t>(), key + 1);
}

} // namespace
} // namespace corvane::test
