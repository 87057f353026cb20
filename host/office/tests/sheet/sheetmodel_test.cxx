// The stand-in spreadsheet: cells and formulas, recalculation, structure,
// names, number formats, formatting and the view, through the published interfaces.

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/frame/title.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/util/numberformats.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <officehost/desktop.hxx>
#include <officehost/sheetcounters.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/sheet/SpreadsheetBuilder.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

namespace vx = ::com::qam::vexo;
using testsupport::sheet::SpreadsheetBuilder;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;

using testsupport::expectThrows;

// Fixture holding static helpers only; each test builds its own SpreadsheetBuilder document, so no
// state is shared between tests.
class SheetModelTest : public testsupport::HostTest {
protected:
    // Returns the text a cell displays, read through its XText interface, so formatted numbers and
    // error codes such as #REF! can be compared as strings instead of through getValue.
    static OUString shown(const Reference<vx::table::XCell>& c) {
        return Reference<vx::text::XText>(c, REF_QUERY_THROW)->getString();
    }
    // Reads a named property through XPropertySet; the name arrives as a UTF-16 literal and is
    // wrapped into an OUString.
    static Any prop(const Reference<::zel::uno::XInterface>& o, const char16_t* name) {
        return Reference<vx::beans::XPropertySet>(o, REF_QUERY_THROW)->getPropertyValue(OUString(std::u16string_view(name)));
    }
    static void setProp(const Reference<::zel::uno::XInterface>& o, const char16_t* name, const Any& v) {
        Reference<vx::beans::XPropertySet>(o, REF_QUERY_THROW)->setPropertyValue(OUString(std::u16string_view(name)), v);
    }
    // Returns the block's position. From the cases below, the braced CellRangeAddress values read
    // as sheet index, start column, start row, end column, end row, all zero-based, so B2 is {0,
    // 1, 1, 1, 1}.
    static vx::table::CellRangeAddress address(const Reference<::zel::uno::XInterface>& o) {
        return Reference<vx::sheet::XCellRangeAddressable>(o, REF_QUERY_THROW)->getRangeAddress();
    }
};

TEST_F(SheetModelTest, FormulasEvaluate) {
    SpreadsheetBuilder doc;
    // Sheet1 row 1 gets A1=2, B1=3, C1=hello, D1=12abc, and row 2 gets A2=4, B2 empty, C2=TRUE.
    // The second sheet's name contains a blank, so formulas must quote it.
    doc.sheet(u"My Sheet").cells(u"Sheet1", u"A1", {{u"2", u"3", u"hello", u"12abc"}, {u"4", u"", u"TRUE"}});
    doc.cells(u"My Sheet", u"A1", {{u"10", u"20"}});
    // Pair names Sheet1!A1:B1, so SUM(Pair) is 2+3=5.
    doc.name(u"Pair", u"$Sheet1!$A$1:$B$1");
    struct Case {
        const char16_t* input;
        const char16_t* shown;
        std::int32_t resultType;
    };
    // Each case gives the formula, the shown text and the expected FormulaResultType2. Rules
    // pinned here: 2^3^2 is 64, so ^ groups from the left, and -2^2 is 4, so unary minus binds
    // tighter than ^. COUNT(A1:D2) is 3 (2, 3, 4), while COUNTA is 6 because hello, 12abc and TRUE
    // also count. ROUND(-2.5) is -3, rounding half away from zero. "abc"<"ABD" is TRUE, so text
    // compares without case. Both ; and , separate arguments.
    const Case cases[] = {
        {u"=1+2*3", u"7", 1},
        {u"=(1+2)*3", u"9", 1},
        {u"=2^3^2", u"64", 1},
        {u"=-2^2", u"4", 1},
        {u"=A1+B1", u"5", 1},
        {u"=$A$1*a2", u"8", 1},
        {u"=\"a\"&\"b\"&1", u"ab1", 2},
        {u"=\"say \"\"hi\"\"\"", u"say \"hi\"", 2},
        {u"=1/0", u"#DIV/0!", 4},
        {u"=C1+1", u"#VALUE!", 4},
        {u"=D1*1", u"#VALUE!", 4},
        {u"=\"12\"*2", u"24", 1},
        {u"=FOO(1)", u"#NAME?", 4},
        {u"=nosuchname+1", u"#NAME?", 4},
        {u"=1+", u"#SYNTAX!", 4},
        {u"=SUM(A1:B2)", u"9", 1},
        {u"=sum(A1:C2)", u"9", 1},
        {u"=SUM(Pair)", u"5", 1},
        {u"=AVERAGE(A1:B1)", u"2.5", 1},
        {u"=AVERAGE(C1)", u"#DIV/0!", 4},
        {u"=MIN(A1:B2;7)", u"2", 1},
        {u"=MAX(A1:B2,7)", u"7", 1},
        {u"=COUNT(A1:D2)", u"3", 1},
        {u"=COUNTA(A1:D2)", u"6", 1},
        {u"=PRODUCT(A1:B2)", u"24", 1},
        {u"=ROUND(2.345,2)", u"2.35", 1},
        {u"=ROUND(-2.5)", u"-3", 1},
        {u"=ABS(-3)", u"3", 1},
        {u"=IF(A1>1,\"big\",\"small\")", u"big", 2},
        {u"=IF(A1>5,\"big\")", u"FALSE", 1},
        {u"=AND(TRUE,A1=2)", u"TRUE", 1},
        {u"=OR(FALSE,0)", u"FALSE", 1},
        {u"=NOT(C2)", u"FALSE", 1},
        {u"=CONCATENATE(\"x\",A1,TRUE)", u"x2TRUE", 2},
        {u"=LEN(C1)", u"5", 1},
        {u"='My Sheet'!A1+'My Sheet'!B1", u"30", 1},
        {u"=SUM('My Sheet'!A1:B1)", u"30", 1},
        {u"=Missing!A1", u"#REF!", 4},
        {u"=\"abc\"<\"ABD\"", u"TRUE", 1},
        {u"=1<\"a\"", u"TRUE", 1},
        {u"=10^400", u"#NUM!", 4},
        {u"=0.1+0.2", u"0.3", 1},
        {u"=A1:B1", u"#VALUE!", 4},
    };
    // F1 lies outside A1:D2 and outside the named block, so no case refers to the target itself
    // and none becomes a cycle.
    auto target = doc.cell(u"Sheet1", u"F1");
    for (const Case& c : cases) {
        // Labels any failure with its formula, so one failing case among many can be found.
        SCOPED_TRACE(OUString(std::u16string_view(c.input)));
        // The same cell is reused and each setFormula replaces the previous one, so the cases do
        // not depend on each other's order.
        target->setFormula(OUString(std::u16string_view(c.input)));
        EXPECT_EQ(target->getType(), vx::table::CellContentType::FORMULA);
        EXPECT_EQ(shown(target), OUString(std::u16string_view(c.shown)));
        // The result type is checked as well as the text, because text results and errors both
        // display as strings.
        EXPECT_EQ(prop(target, u"FormulaResultType2").get<std::int32_t>(), c.resultType);
    }
}

TEST_F(SheetModelTest, InputIsANumberOnlyWhenItReadsWhollyAsOne) {
    SpreadsheetBuilder doc;
    auto cell = doc.cell(u"Sheet1", u"A1");
    struct Case {
        const char16_t* input;
        std::int32_t type;
        double value;
        const char16_t* formula;
    };
    // An entry is a number only if the whole string parses. Leading or trailing blanks, or a comma
    // as the decimal mark, make it text, whose value reads as 0. A formula is stored normalised:
    // "= sum( 1 ; 2 )" comes back as =SUM(1,2), with the blanks dropped, the name upper-cased and
    // ; turned into ,. A number's formula text is its canonical form, so -1.5e3 becomes -1500.
    const Case cases[] = {
        {u"12", 1, 12, u"12"},       {u"-1.5e3", 1, -1500, u"-1500"}, {u" 12", 2, 0, u" 12"},
        {u"12 ", 2, 0, u"12 "},       {u"1,5", 2, 0, u"1,5"},         {u"abc", 2, 0, u"abc"},
        {u"", 0, 0, u""},             {u"=1+1", 3, 2, u"=1+1"},       {u"= sum( 1 ; 2 )", 3, 3, u"=SUM(1,2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(c.input)));
        cell->setFormula(OUString(std::u16string_view(c.input)));
        EXPECT_EQ(cell->getType(), c.type);
        // getValue gives 0 for text and empty cells, and the computed result for formulas.
        EXPECT_EQ(cell->getValue(), c.value);
        EXPECT_EQ(cell->getFormula(), OUString(std::u16string_view(c.formula)));
    }
}

// Arbitrary input never crashes the parser, the evaluator or the format parser:
// formulas give a result (possibly an error), codes are accepted or refused.
TEST_F(SheetModelTest, ArbitraryFormulasAndFormatCodesAreHandled) {
    SpreadsheetBuilder doc;
    // A number in A1, text in B1 and a formula in C1 give random references a cell of each kind to
    // land on.
    doc.cells(u"Sheet1", u"A1", {{u"1", u"x", u"=A1"}});
    auto cell = doc.cell(u"Sheet1", u"D4");
    Reference<vx::util::XNumberFormats> formats(
        Reference<vx::util::XNumberFormatsSupplier>(doc.model(), REF_QUERY_THROW)->getNumberFormats());
    // The characters mix operators, separators, quotes, sheet and absolute marks, digits, format
    // letters, brackets, @, a blank and a non-ASCII letter. One generated string can therefore
    // serve both as formula text and as a number format code.
    const std::u16string alphabet = u"=+-*/^&<>(),;:!$'\"#%.0123456789ABCEHMSYabdehmsy[]@_ \u00e9";
    // A fixed seed produces the same 3000 strings on every run, so any failure reproduces.
    unsigned state = 12345;
    // Linear congruential step with unsigned wrap-around. The comma operator first updates state,
    // then yields bits 16 to 30, a value from 0 to 32767.
    auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7fff; };
    for (int i = 0; i < 3000; ++i) {
        std::u16string text;
        // The length is next() % 24, so 0 to 23 characters; an empty string leaves the formula as
        // "=" alone.
        for (unsigned n = next() % 24; n > 0; --n) text += alphabet[next() % alphabet.size()];
        OUString input(text);
        // Every input gets a leading =, so it is always parsed as a formula, whatever it contains.
        cell->setFormula(u"=" + input);
        EXPECT_EQ(cell->getType(), vx::table::CellContentType::FORMULA);
        // The results are discarded; these calls only have to return, with any outcome including
        // an error text.
        shown(cell);
        cell->getFormula();
        try {
            // Reuses the key if the code is already known and registers it otherwise. A malformed
            // code throws MalformedNumberFormatException, which the catch below swallows before
            // the value is set.
            std::int32_t key = formats->queryKey(input, {}, true);
            if (key < 0) key = formats->addNew(input, {});
            setProp(cell, u"NumberFormat", Any(key));
            // The value runs from -16000.5 to 16766.5, so both signs and a fraction reach the
            // format's sections.
            cell->setValue(double(next()) - 16000.5);
            shown(cell);
        } catch (const vx::util::MalformedNumberFormatException&) {
        }
    }
    // Resets the cell to format key 0, so the texts compared below do not depend on whichever
    // random code was applied last.
    setProp(cell, u"NumberFormat", Any(std::int32_t(0)));
    // Deep nesting is a syntax error, not a stack overflow.
    cell->setFormula(u"=" + OUString(std::u16string(5000, u'(')) + u"1" + OUString(std::u16string(5000, u')')));
    EXPECT_EQ(shown(cell), OUString(u"#SYNTAX!"));
    cell->setFormula(u"=" + OUString(std::u16string(5000, u'-')) + u"1");
    EXPECT_EQ(shown(cell), OUString(u"#SYNTAX!"));
    std::u16string longSum = u"=1";
    // 100001 terms are refused, while the 1000 terms below still evaluate to 1000, so the size
    // limit lies between the two.
    for (int i = 0; i < 100000; ++i) longSum += u"+1";
    cell->setFormula(OUString(longSum));
    EXPECT_EQ(shown(cell), OUString(u"#SYNTAX!"));
    std::u16string fine = u"=1";
    for (int i = 0; i < 999; ++i) fine += u"+1";
    cell->setFormula(OUString(fine));
    EXPECT_EQ(shown(cell), OUString(u"1000"));
}

TEST_F(SheetModelTest, NonFiniteValuesAreRefused) {
    SpreadsheetBuilder doc;
    auto cell = doc.cell(u"Sheet1", u"A1");
    cell->setValue(5);
    // NaN is refused with an IllegalArgumentException whose message names the value.
    expectThrows<vx::lang::IllegalArgumentException>([&] { cell->setValue(std::nan("")); },
                                                      u"setValue: expected a finite number, got nan");
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { cell->setValue(std::numeric_limits<double>::infinity()); }, u"setValue: expected a finite number, got inf");
    // A refused set leaves the earlier value 5 in place.
    EXPECT_EQ(cell->getValue(), 5.0);
}

TEST_F(SheetModelTest, RecalculationFollowsDependenciesOnly) {
    SpreadsheetBuilder doc;
    auto sheet = doc.sheetNamed(u"Sheet1");
    // Rows 1 to 100 get 1 in column A and =A(r)*2 in column C. The C formulas read column A, but
    // nothing reads them.
    for (std::int32_t r = 0; r < 100; ++r) {
        sheet->getCellByPosition(0, r)->setValue(1);
        sheet->getCellByPosition(2, r)->setFormula(u"=A" + OUString::number(r + 1) + u"*2");  // unrelated to B1
    }
    auto sum = doc.cell(u"Sheet1", u"B1");
    sum->setFormula(u"=SUM(A1:A100)");
    auto twice = doc.cell(u"Sheet1", u"B2");
    twice->setFormula(u"=B1*2");
    // B1 sums to 100, so B2 is 200.
    EXPECT_EQ(twice->getValue(), 200.0);
    // Reads C1 once, before the counters are reset.
    sheet->getCellByPosition(2, 0)->getValue();
    // The counters restart, so only work caused by the change below is counted.
    officehost::resetSheetCalculationCounts(doc.model());
    // A50 goes from 1 to 11, so the sum becomes 110 and B2 becomes 220.
    sheet->getCellByPosition(0, 49)->setValue(11);
    EXPECT_EQ(twice->getValue(), 220.0);
    auto counts = officehost::sheetCalculationCounts(doc.model());
    // B1, B2 and C50 read A50; only B1 and B2 were asked for.
    EXPECT_EQ(counts.formulasEvaluated, 2u);
    EXPECT_EQ(counts.cellsRead, 101u);  // A1:A100 for B1, B1 for B2
    // C50 is recalculated only when read, giving 11*2=22 and raising the evaluation count to 3.
    EXPECT_EQ(sheet->getCellByPosition(2, 49)->getValue(), 22.0);
    EXPECT_EQ(officehost::sheetCalculationCounts(doc.model()).formulasEvaluated, 3u);
}

TEST_F(SheetModelTest, ManualCalculationKeepsResultsUntilAsked) {
    SpreadsheetBuilder doc;
    // A1=1, B1=A1+1, C1=B1+1, so C1 starts at 3.
    doc.cells(u"Sheet1", u"A1", {{u"1", u"=A1+1", u"=B1+1"}});
    Reference<vx::sheet::XCalculatable> calc(doc.model(), REF_QUERY_THROW);
    auto a1 = doc.cell(u"Sheet1", u"A1");
    auto c1 = doc.cell(u"Sheet1", u"C1");
    EXPECT_EQ(c1->getValue(), 3.0);
    calc->enableAutomaticCalculation(false);
    // With automatic calculation off, the change to A1 leaves B1 and C1 stale.
    a1->setValue(10);
    EXPECT_EQ(c1->getValue(), 3.0);
    // A formula entered now is calculated at once, from the inputs as they are.
    auto d1 = doc.cell(u"Sheet1", u"D1");
    d1->setFormula(u"=A1*2");
    EXPECT_EQ(d1->getValue(), 20.0);
    // calculate brings the dependents of the changed input up to date: 10+1+1=12.
    calc->calculate();
    EXPECT_EQ(c1->getValue(), 12.0);
    a1->setValue(20);
    // calculateAll recalculates everything, here giving 20+1+1=22.
    calc->calculateAll();
    EXPECT_EQ(c1->getValue(), 22.0);
    calc->enableAutomaticCalculation(true);
    // Once automatic calculation is back on, C1 follows A1 at once: 1+1+1=3.
    a1->setValue(1);
    EXPECT_EQ(c1->getValue(), 3.0);
}

TEST_F(SheetModelTest, CyclesGiveAnErrorAndLongChainsNoCrash) {
    SpreadsheetBuilder doc;
    // A1 and B1 refer to each other and C1 refers to itself. Every cell on a cycle shows #CYCLE!.
    doc.cells(u"Sheet1", u"A1", {{u"=B1+1", u"=A1+1", u"=C1"}});
    EXPECT_EQ(shown(doc.cell(u"Sheet1", u"A1")), OUString(u"#CYCLE!"));
    EXPECT_EQ(shown(doc.cell(u"Sheet1", u"B1")), OUString(u"#CYCLE!"));
    EXPECT_EQ(shown(doc.cell(u"Sheet1", u"C1")), OUString(u"#CYCLE!"));
    auto sheet = doc.sheetNamed(u"Sheet1");
    sheet->getCellByPosition(3, 0)->setValue(1);
    // Each row r+1 holds =D(r)+1, a chain 20000 cells deep. Reading its end must not overflow the
    // stack, and 1 plus 19999 steps gives 20000.
    for (std::int32_t r = 1; r < 20000; ++r)
        sheet->getCellByPosition(3, r)->setFormula(u"=D" + OUString::number(r) + u"+1");
    EXPECT_EQ(sheet->getCellByPosition(3, 19999)->getValue(), 20000.0);
}

TEST_F(SheetModelTest, DeletingRowsShiftsFormulasRangesAndNames) {
    SpreadsheetBuilder doc;
    // A1:A4 hold 1 to 4. Row 5 holds =SUM(A1:A4) in A5, =A2 in B5 and =A4*10 in C5.
    doc.cells(u"Sheet1", u"A1", {{u"1"}, {u"2"}, {u"3"}, {u"4"}, {u"=SUM(A1:A4)", u"=A2", u"=A4*10"}});
    doc.name(u"Block", u"$Sheet1!$A$3:$A$4");
    auto sheet = doc.sheetNamed(u"Sheet1");
    // The range object and the cell object are kept across the deletions to check that they move
    // with their cells.
    auto block = sheet->getCellRangeByName(u"A3:B4");
    auto cellA4 = doc.cell(u"Sheet1", u"A4");
    Reference<vx::table::XColumnRowRange> lines(sheet, REF_QUERY_THROW);
    // Index 1 is the second row. The rows below move up one, so A5 becomes A4.
    lines->getRows()->removeByIndex(1, 1);  // row 2
    auto e = sheet->getCellByPosition(0, 3);
    // The range shrinks instead of breaking: A1:A4 less one row is A1:A3, holding 1, 3 and 4,
    // which sum to 8.
    EXPECT_EQ(e->getFormula(), OUString(u"=SUM(A1:A3)"));
    EXPECT_EQ(e->getValue(), 8.0);
    // A reference to the deleted row itself becomes #REF!, both in the formula text and in the
    // shown result.
    EXPECT_EQ(sheet->getCellByPosition(1, 3)->getFormula(), OUString(u"=#REF!"));
    EXPECT_EQ(shown(sheet->getCellByPosition(1, 3)), OUString(u"#REF!"));
    EXPECT_EQ(sheet->getCellByPosition(2, 3)->getFormula(), OUString(u"=A3*10"));
    // A3:B4 moved up to A2:B3, that is columns 0 to 1 and rows 1 to 2.
    EXPECT_EQ((address(block) == vx::table::CellRangeAddress{0, 0, 1, 1, 2}), true);
    // The cell object taken for A4 now sits in A3 and still reads 4.
    EXPECT_EQ(cellA4->getValue(), 4.0);
    Reference<vx::sheet::XNamedRanges> names(prop(doc.model(), u"NamedRanges"), REF_QUERY_THROW);
    Reference<vx::sheet::XNamedRange> name(names->getByName(u"Block"), REF_QUERY_THROW);
    EXPECT_EQ(name->getContent(), OUString(u"$Sheet1!$A$2:$A$3"));
    // Deleting every cell of a block leaves objects on it without cells.
    lines->getRows()->removeByIndex(1, 2);
    expectThrows<vx::lang::DisposedException>([&] { address(block); },
                                              u"getRangeAddress: the object is no longer part of the document");
    EXPECT_EQ(name->getContent(), OUString(u"#REF!"));
    // With no cells left, the name refers to nothing and getReferredCells returns an empty
    // reference.
    EXPECT_FALSE(Reference<vx::sheet::XCellRangeReferrer>(name, REF_QUERY_THROW)->getReferredCells().is());
    // The last row has index 1048575, so deleting two rows from there would reach past the sheet.
    expectThrows<vx::lang::IndexOutOfBoundsException>(
        [&] { lines->getRows()->removeByIndex(1048575, 2); },
        u"removeByIndex: rows 1048575 to 1048576 do not all exist in a range of 1048576 rows");
}

TEST_F(SheetModelTest, InsertingRowsAndColumnsShiftsContentAndRefusesToPushItOff) {
    SpreadsheetBuilder doc;
    doc.cells(u"Sheet1", u"A1", {{u"1", u"=A1+A2"}, {u"2"}});
    auto sheet = doc.sheetNamed(u"Sheet1");
    Reference<vx::table::XColumnRowRange> lines(sheet, REF_QUERY_THROW);
    // Two rows inserted before row 2 push A2 down to A4; the value is still 1+2=3.
    lines->getRows()->insertByIndex(1, 2);
    EXPECT_EQ(doc.cell(u"Sheet1", u"B1")->getFormula(), OUString(u"=A1+A4"));
    EXPECT_EQ(doc.cell(u"Sheet1", u"B1")->getValue(), 3.0);
    // A column inserted before A shifts both references right by one.
    lines->getColumns()->insertByIndex(0, 1);
    EXPECT_EQ(doc.cell(u"Sheet1", u"C1")->getFormula(), OUString(u"=B1+B4"));
    // With content in the last row, any inserted row would push it off the sheet. The insertion is
    // therefore refused and the cell keeps its value.
    doc.cell(u"Sheet1", u"A1048576")->setValue(1);
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { lines->getRows()->insertByIndex(0, 1); },
        u"insertByIndex: cells with content would be pushed off the end of the sheet");
    EXPECT_EQ(doc.cell(u"Sheet1", u"A1048576")->getValue(), 1.0);
}

TEST_F(SheetModelTest, NamesOutliveTheSheetOfTheirPosition) {
    SpreadsheetBuilder doc;
    doc.sheet(u"Two").sheet(u"Three");
    // Local is scoped to sheet Two and holds the relative A1; Global holds an absolute reference
    // into sheet Three.
    doc.name(u"Local", u"A1", u"Two");
    doc.name(u"Global", u"$Three!$B$2");
    // Deleting Three breaks only names that point into it. The sheet-scoped name keeps its
    // content, while Global becomes #REF!.
    doc.sheets()->removeByName(u"Three");
    Reference<vx::sheet::XNamedRanges> local(prop(doc.sheetNamed(u"Two"), u"NamedRanges"), REF_QUERY_THROW);
    Reference<vx::sheet::XNamedRange> name(local->getByName(u"Local"), REF_QUERY_THROW);
    EXPECT_EQ(name->getContent(), OUString(u"A1"));
    Reference<vx::sheet::XNamedRanges> global(prop(doc.model(), u"NamedRanges"), REF_QUERY_THROW);
    EXPECT_EQ(Reference<vx::sheet::XNamedRange>(global->getByName(u"Global"), REF_QUERY_THROW)->getContent(),
              OUString(u"#REF!"));
    // Deleting the sheet that scopes a name disposes both that name and the sheet's name
    // container.
    doc.sheets()->removeByName(u"Two");
    expectThrows<vx::lang::DisposedException>([&] { name->getContent(); },
                                              u"getContent: the object is no longer part of the document");
    expectThrows<vx::lang::DisposedException>([&] { local->hasByName(u"Local"); },
                                              u"hasByName: the object is no longer part of the document");
}

TEST_F(SheetModelTest, SheetsAreNamedUniquelyAndGoneSheetsAreDisposed) {
    SpreadsheetBuilder doc;
    auto sheets = doc.sheets();
    Reference<vx::container::XIndexAccess> index(sheets, REF_QUERY_THROW);
    // An index past the end appends, so Data lands after Sheet1.
    sheets->insertNewByName(u"Data", 99);
    sheets->insertNewByName(u"First", 0);
    EXPECT_EQ(sheets->getElementNames(), (::zel::uno::Sequence<OUString>{u"First", u"Sheet1", u"Data"}));
    // Sheet names compare without case: DATA clashes with Data, and hasByName finds data.
    expectThrows<vx::container::ElementExistException>([&] { sheets->insertNewByName(u"DATA", 0); },
                                                       u"insertNewByName: a sheet named DATA already exists");
    expectThrows<vx::lang::IllegalArgumentException>([&] { sheets->insertNewByName(u"a/b", 0); },
                                                     u"insertNewByName: a sheet name must not contain /, got a/b");
    expectThrows<vx::lang::IllegalArgumentException>([&] { sheets->insertNewByName(u"", 0); },
                                                     u"insertNewByName: a sheet name must not be empty");
    EXPECT_TRUE(sheets->hasByName(u"data"));
    auto data = doc.sheetNamed(u"Data");
    EXPECT_TRUE(Reference<vx::sheet::XSpreadsheet>(index->getByIndex(2), REF_QUERY) == data);
    // The address's sheet index follows the sheet's position: 2 here, and 1 once First is removed.
    EXPECT_EQ(address(data).Sheet, 2);
    // Sheet1!A1 refers to Data!A1 before Data is filled. The result 6 shows it is recalculated
    // once Data!A1 becomes 5.
    doc.cells(u"Sheet1", u"A1", {{u"=Data!A1+1"}});
    doc.cells(u"Data", u"A1", {{u"5"}});
    EXPECT_EQ(doc.cell(u"Sheet1", u"A1")->getValue(), 6.0);
    auto dataCell = doc.cell(u"Data", u"A1");
    sheets->removeByName(u"First");
    EXPECT_EQ(address(data).Sheet, 1);
    // Removing a sheet disposes the sheet object and the cell objects taken from it. References to
    // it from other sheets become #REF!.
    sheets->removeByName(u"Data");
    expectThrows<vx::lang::DisposedException>([&] { Reference<vx::container::XNamed>(data, REF_QUERY_THROW)->getName(); },
                                              u"getName: the object is no longer part of the document");
    expectThrows<vx::lang::DisposedException>([&] { dataCell->getValue(); },
                                              u"getValue: the object is no longer part of the document");
    EXPECT_EQ(doc.cell(u"Sheet1", u"A1")->getFormula(), OUString(u"=#REF!+1"));
    // The document always keeps at least one sheet.
    expectThrows<vx::lang::IllegalArgumentException>([&] { sheets->removeByName(u"Sheet1"); },
                                                     u"removeByName: the last sheet cannot be removed");
    expectThrows<vx::container::NoSuchElementException>([&] { sheets->removeByName(u"Nope"); },
                                                        u"removeByName: there is no sheet named Nope");
}

TEST_F(SheetModelTest, CellRangesByNameAndPosition) {
    SpreadsheetBuilder doc;
    auto sheet = doc.sheetNamed(u"Sheet1");
    struct Case {
        const char16_t* name;
        vx::table::CellRangeAddress expected;
    };
    // Names are case-insensitive, $ marks are accepted, and reversed corners are put in order, so
    // C3:A1 gives A1:C3. XFD1048576 is the last cell: column 16383, row 1048575.
    const Case cases[] = {
        {u"B2", {0, 1, 1, 1, 1}},          {u"a1:c10", {0, 0, 0, 2, 9}}, {u"$B$2:$C$3", {0, 1, 1, 2, 2}},
        {u"C3:A1", {0, 0, 0, 2, 2}},       {u"XFD1048576", {0, 16383, 1048575, 16383, 1048575}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(c.name)));
        EXPECT_TRUE(address(sheet->getCellRangeByName(OUString(std::u16string_view(c.name)))) == c.expected);
    }
    // Refused forms include empty text, a row before the column, a missing row or end, a sheet
    // prefix, a trailing blank and a five-letter column.
    for (const char16_t* bad : {u"", u"1A", u"A", u"A1:", u"Sheet1!A1", u"A1 ", u"AAAAA1"})
        expectThrows<vx::lang::IllegalArgumentException>(
            [&] { sheet->getCellRangeByName(OUString(std::u16string_view(bad))); },
            OUString(u"getCellRangeByName: expected a cell or block address such as B2 or A1:C10, got " +
                     std::u16string(bad)));
    // A well-formed address past the last row raises IndexOutOfBoundsException, not
    // IllegalArgumentException.
    expectThrows<vx::lang::IndexOutOfBoundsException>(
        [&] { sheet->getCellRangeByName(u"A1:A1048577"); },
        u"getCellRangeByName: A1:A1048577 lies outside the range of 16384 columns and 1048576 rows");
    // The arguments are left, top, right, bottom: columns 1 to 3 and rows 1 to 2, which is B2:D3.
    auto block = sheet->getCellRangeByPosition(1, 1, 3, 2);
    EXPECT_TRUE((address(block) == vx::table::CellRangeAddress{0, 1, 1, 3, 2}));
    // Positions inside a block are relative to its top-left corner, so (1,1)-(2,1) within B2:D3 is
    // C3:D3.
    EXPECT_TRUE((address(block->getCellRangeByPosition(1, 1, 2, 1)) == vx::table::CellRangeAddress{0, 2, 2, 3, 2}));
    expectThrows<vx::lang::IndexOutOfBoundsException>(
        [&] { block->getCellByPosition(3, 0); },
        u"getCellByPosition: column 3, row 0 lies outside the range of 3 columns and 2 rows");
    // Row 1048576 is one past the last row index.
    expectThrows<vx::lang::IndexOutOfBoundsException>(
        [&] { sheet->getCellRangeByPosition(0, 0, 0, 1048576); },
        u"getCellRangeByPosition: columns 0 to 0 and rows 0 to 1048576 do not lie within the range of 16384 columns "
        u"and 1048576 rows");
}

TEST_F(SheetModelTest, UsedAreaIsTheBoundingBlockOfContent) {
    SpreadsheetBuilder doc;
    auto sheet = doc.sheetNamed(u"Sheet1");
    // Moves a cursor to the start of the used area, extends it to the end, and returns the block
    // it then covers.
    auto usedArea = [&] {
        auto cursor = sheet->createCursor();
        Reference<vx::sheet::XUsedAreaCursor> used(cursor, REF_QUERY_THROW);
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        return address(cursor);
    };
    // An empty sheet reports the single cell A1.
    EXPECT_TRUE((usedArea() == vx::table::CellRangeAddress{0, 0, 0, 0, 0}));
    // x in C5 and 1 in E6 give the bounding block C5:E6, columns 2 to 4 and rows 4 to 5.
    doc.cells(u"Sheet1", u"C5", {{u"x"}, {u"", u"", u"1"}});
    EXPECT_TRUE((usedArea() == vx::table::CellRangeAddress{0, 2, 4, 4, 5}));
    // Formatting alone is no content.
    setProp(sheet->getCellRangeByName(u"A1:Z100"), u"CharWeight", Any(150.0f));
    // The formatted A1:Z100 reaches well past C5:E6, yet the used area does not change.
    EXPECT_TRUE((usedArea() == vx::table::CellRangeAddress{0, 2, 4, 4, 5}));
}

TEST_F(SheetModelTest, FormattingAppliesToEveryCellOfTheBlock) {
    SpreadsheetBuilder doc;
    auto sheet = doc.sheetNamed(u"Sheet1");
    // A whole column of 1048576 cells is formatted in one call. A cell near its bottom gets the
    // weight, while a cell in the next column keeps the default 100.
    setProp(sheet->getCellRangeByName(u"B1:B1048576"), u"CharWeight", Any(150.0f));
    EXPECT_EQ(prop(doc.cell(u"Sheet1", u"B1000000"), u"CharWeight").get<float>(), 150.0f);
    EXPECT_EQ(prop(doc.cell(u"Sheet1", u"C1"), u"CharWeight").get<float>(), 100.0f);
    // A property set on the sheet reaches every cell, down to the last one, XFD1048576.
    setProp(sheet, u"CharPosture", Any(vx::awt::FontSlant_ITALIC));
    EXPECT_EQ(prop(doc.cell(u"Sheet1", u"XFD1048576"), u"CharPosture").get<vx::awt::FontSlant>(),
              vx::awt::FontSlant_ITALIC);
    setProp(doc.cell(u"Sheet1", u"A1"), u"CellBackColor", Any(std::int32_t(0xFF8000)));
    EXPECT_EQ(prop(doc.cell(u"Sheet1", u"A1"), u"CellBackColor").get<std::int32_t>(), 0xFF8000);
    // Values are type-checked: a string for a float property raises IllegalArgumentException
    // naming both types.
    expectThrows<vx::lang::IllegalArgumentException>(
        [&] { setProp(sheet, u"CharWeight", Any(OUString(u"bold"))); },
        u"setPropertyValue: property CharWeight takes a value of type float, got string");
    expectThrows<vx::beans::UnknownPropertyException>([&] { setProp(sheet, u"Bogus", Any(1)); },
                                                      u"setPropertyValue: unknown property Bogus");
    // FormulaResultType2 can be read but not set.
    expectThrows<vx::beans::PropertyVetoException>([&] { setProp(sheet, u"FormulaResultType2", Any(std::int32_t(1))); },
                                                   u"setPropertyValue: property FormulaResultType2 is read-only");
}

TEST_F(SheetModelTest, BordersGoOnTheBlockEdgesByValidity) {
    SpreadsheetBuilder doc;
    auto sheet = doc.sheetNamed(u"Sheet1");
    vx::table::BorderLine2 red{0xFF0000, 0, 35, 0, 0, 35};
    vx::table::BorderLine2 blue{0x0000FF, 0, 35, 0, 0, 35};
    vx::table::TableBorder2 all;
    all.TopLine = all.BottomLine = all.LeftLine = all.RightLine = red;
    // All four outer lines are marked valid and set to red.
    all.IsTopLineValid = all.IsBottomLineValid = all.IsLeftLineValid = all.IsRightLineValid = true;
    setProp(sheet->getCellRangeByName(u"B2:C3"), u"TableBorder2", Any(all));
    vx::table::TableBorder2 top;
    top.TopLine = blue;
    top.IsTopLineValid = true;
    // Only the top line is marked valid, so only the top edge turns blue; the left, bottom and
    // right edges keep red.
    setProp(sheet->getCellRangeByName(u"B2:C3"), u"TableBorder2", Any(top));
    auto line = [&](const char16_t* cell, const char16_t* side) {
        return prop(doc.cell(u"Sheet1", OUString(std::u16string_view(cell))), side).get<vx::table::BorderLine2>();
    };
    // The top line goes on every cell along the block's top edge, both B2 and C2.
    EXPECT_TRUE(line(u"B2", u"TopBorder") == blue);
    EXPECT_TRUE(line(u"C2", u"TopBorder") == blue);
    EXPECT_TRUE(line(u"B2", u"LeftBorder") == red);
    EXPECT_TRUE(line(u"C3", u"BottomBorder") == red);
    EXPECT_TRUE(line(u"C3", u"RightBorder") == red);
    // Inner edges stay empty, so B3 has no top line and B2 no right line: lines go only on the
    // block's outside.
    EXPECT_TRUE(line(u"B3", u"TopBorder") == vx::table::BorderLine2());
    EXPECT_TRUE(line(u"B2", u"RightBorder") == vx::table::BorderLine2());
}

TEST_F(SheetModelTest, NumberFormatsParseAndShowNumbers) {
    SpreadsheetBuilder doc;
    Reference<vx::util::XNumberFormats> formats(
        Reference<vx::util::XNumberFormatsSupplier>(doc.model(), REF_QUERY_THROW)->getNumberFormats());
    const vx::lang::Locale none;
    // 0.00 is built in under key 2. #,##0.000 is not known yet, so queryKey returns -1.
    EXPECT_EQ(formats->queryKey(u"0.00", none, false), 2);
    EXPECT_EQ(formats->queryKey(u"#,##0.000", none, false), -1);
    // A new code gets a key of 100 or more, and querying the same code then finds that key.
    std::int32_t key = formats->addNew(u"#,##0.000", none);
    EXPECT_GE(key, 100);
    EXPECT_EQ(formats->queryKey(u"#,##0.000", none, false), key);
    // Registering a code that already exists, built-in ones included, raises ElementExistException
    // naming its key.
    expectThrows<vx::container::ElementExistException>([&] { formats->addNew(u"0.00", none); },
                                                       u"addNew: the format code 0.00 already has the key 2");
    struct Bad {
        const char16_t* code;
        const char16_t* why;
    };
    // Each malformed code is refused with a message that ends in the reason given here.
    const Bad bad[] = {{u"", u"the code is empty"},
                       {u"0.00\"", u"a quoted literal is not closed"},
                       {u"[Red0", u"a \"[\" is not closed"},
                       {u"[Purple]0", u"unknown bracket [Purple]"},
                       {u"0.0.0", u"two decimal points"},
                       {u"0E+", u"an exponent without digits"},
                       {u"0;0;0;@;0", u"more than four sections"},
                       {u"0 x", u"unexpected \"x\""},
                       {u"0\\", u"\\ at the end of a section"},
                       {u"@0", u"digit placeholders mixed with \"@\""}};
    for (const Bad& b : bad)
        expectThrows<vx::util::MalformedNumberFormatException>(
            [&] { formats->addNew(OUString(std::u16string_view(b.code)), none); },
            OUString(u"addNew: malformed format code " + std::u16string(b.code) + u": " + std::u16string(b.why)));
    struct Shown {
        const char16_t* code;
        double value;
        const char16_t* text;
    };
    // Sections are positive;negative;zero. Under 0;(0), -3 uses the second section and shows (3)
    // with no sign; under 0;(0);"zero", 0 shows zero. # drops an unneeded leading zero, so 0.5
    // under #.## shows .5. 0.75 of a day under HH:MM:SS is 18 hours. A date-only code shows just
    // the day of 45000.5.
    const Shown shownCases[] = {
        {u"0.00", 3.14159, u"3.14"},
        {u"#,##0", 1234567.8, u"1,234,568"},
        {u"#,##0.00;[Red]-#,##0.00", -1234.5, u"-1,234.50"},
        {u"0%", 0.256, u"26%"},
        {u"0.00E+00", 12345, u"1.23E+04"},
        {u"\"USD \"0.00", 5, u"USD 5.00"},
        {u"[>=100]\"big\";\"small\"", 150, u"big"},
        {u"[>=100]\"big\";\"small\"", 5, u"small"},
        {u"YYYY-MM-DD", 45000, u"2023-03-15"},
        {u"HH:MM:SS", 0.75, u"18:00:00"},
        {u"D MMMM YYYY", 45000.5, u"15 March 2023"},
        {u"0;(0);\"zero\"", 0, u"zero"},
        {u"0;(0)", -3, u"(3)"},
        {u"#.##", 0.5, u".5"},
    };
    auto cell = doc.cell(u"Sheet1", u"A1");
    for (const Shown& s : shownCases) {
        SCOPED_TRACE(OUString(std::u16string_view(s.code)));
        OUString code(std::u16string_view(s.code));
        // Looks the code up first, because addNew would throw on a code that is already
        // registered, such as the conditional code that two cases share.
        std::int32_t k = formats->queryKey(code, none, true);
        if (k < 0) k = formats->addNew(code, none);
        // The key is set before the value, so the shown text reflects this case's code.
        setProp(cell, u"NumberFormat", Any(k));
        cell->setValue(s.value);
        EXPECT_EQ(shown(cell), OUString(std::u16string_view(s.text)));
    }
}

TEST_F(SheetModelTest, ClearingRemovesWhatTheFlagsName) {
    SpreadsheetBuilder doc;
    doc.cells(u"Sheet1", u"A1", {{u"1", u"text", u"=A1"}});
    auto sheet = doc.sheetNamed(u"Sheet1");
    // Gives every cell a character weight and column A a width, to check which of them clearing
    // removes.
    setProp(sheet, u"CharWeight", Any(150.0f));
    Reference<vx::table::XColumnRowRange> lines(sheet, REF_QUERY_THROW);
    Reference<vx::beans::XPropertySet> column(lines->getColumns()->getByIndex(0), REF_QUERY_THROW);
    column->setPropertyValue(u"Width", Any(std::int32_t(5000)));
    // Clearing only STRING empties the text cell B1 and leaves the number in A1.
    Reference<vx::sheet::XSheetOperation>(sheet, REF_QUERY_THROW)->clearContents(vx::sheet::CellFlags::STRING);
    EXPECT_EQ(doc.cell(u"Sheet1", u"B1")->getType(), vx::table::CellContentType::EMPTY);
    EXPECT_EQ(doc.cell(u"Sheet1", u"A1")->getType(), vx::table::CellContentType::VALUE);
    // The flags in 1023 clear the number, the formula and the character weight. The column width
    // is not cell content and stays 5000.
    Reference<vx::sheet::XSheetOperation>(sheet, REF_QUERY_THROW)->clearContents(1023);
    EXPECT_EQ(doc.cell(u"Sheet1", u"A1")->getType(), vx::table::CellContentType::EMPTY);
    EXPECT_EQ(doc.cell(u"Sheet1", u"C1")->getType(), vx::table::CellContentType::EMPTY);
    EXPECT_EQ(prop(doc.cell(u"Sheet1", u"A1"), u"CharWeight").get<float>(), 100.0f);
    EXPECT_EQ(column->getPropertyValue(u"Width").get<std::int32_t>(), 5000);
}

TEST_F(SheetModelTest, RowsAndColumnsHaveSizesThatFitTheirContent) {
    SpreadsheetBuilder doc;
    auto sheet = doc.sheetNamed(u"Sheet1");
    Reference<vx::table::XColumnRowRange> lines(sheet, REF_QUERY_THROW);
    // The sheet has 1048576 rows and 16384 columns.
    EXPECT_EQ(lines->getRows()->getCount(), 1048576);
    EXPECT_EQ(lines->getColumns()->getCount(), 16384);
    Reference<vx::beans::XPropertySet> row(lines->getRows()->getByIndex(1), REF_QUERY_THROW);
    Reference<vx::beans::XPropertySet> column(lines->getColumns()->getByIndex(1), REF_QUERY_THROW);
    // These are the defaults for an untouched row and column.
    EXPECT_EQ(row->getPropertyValue(u"Height").get<std::int32_t>(), 452);
    EXPECT_EQ(column->getPropertyValue(u"Width").get<std::int32_t>(), 2258);
    doc.cells(u"Sheet1", u"B2", {{u"twenty characters..."}});
    // The formula joins two parts with a newline, so B3 shows two lines.
    doc.cell(u"Sheet1", u"B3")->setFormula(u"=\"two\"&\"\n\"&\"lines\"");
    column->setPropertyValue(u"OptimalWidth", Any(true));
    // The optimal width follows the widest text in column B. 4200 is written as 20*200+200, where
    // 20 is the length of the text in B2.
    EXPECT_EQ(column->getPropertyValue(u"Width").get<std::int32_t>(), 20 * 200 + 200);
    Reference<vx::beans::XPropertySet> third(lines->getRows()->getByIndex(2), REF_QUERY_THROW);
    // Row index 2 is row 3, whose B3 shows two lines, so its optimal height is twice the default
    // 452.
    third->setPropertyValue(u"OptimalHeight", Any(true));
    EXPECT_EQ(third->getPropertyValue(u"Height").get<std::int32_t>(), 2 * 452);
    row->setPropertyValue(u"Height", Any(std::int32_t(1000)));
    // Hiding a row keeps its height, because visibility and height are separate properties.
    row->setPropertyValue(u"IsVisible", Any(false));
    EXPECT_EQ(row->getPropertyValue(u"Height").get<std::int32_t>(), 1000);
    EXPECT_FALSE(row->getPropertyValue(u"IsVisible").get<bool>());
    expectThrows<vx::lang::IndexOutOfBoundsException>(
        [&] { lines->getRows()->getByIndex(1048576); }, u"getByIndex: there is no row 1048576 in a range of 1048576 rows");
}

TEST_F(SheetModelTest, TheViewSelectsBlocksAndFreezesPanes) {
    SpreadsheetBuilder doc;
    doc.sheet(u"Two");
    auto view = doc.model()->getCurrentController();
    Reference<vx::sheet::XSpreadsheetView> sheetView(view, REF_QUERY_THROW);
    Reference<vx::view::XSelectionSupplier> selection(view, REF_QUERY_THROW);
    // A new document's view shows the first sheet, with A1 selected as a single block.
    EXPECT_TRUE(sheetView->getActiveSheet() == doc.sheetNamed(u"Sheet1"));
    Reference<vx::table::XCellRange> a1(selection->getSelection(), REF_QUERY);
    ASSERT_TRUE(a1.is());
    EXPECT_TRUE((address(a1) == vx::table::CellRangeAddress{0, 0, 0, 0, 0}));
    // Selecting a block on another sheet makes that sheet active.
    doc.select(u"Two", u"B2:C3");
    EXPECT_TRUE(sheetView->getActiveSheet() == doc.sheetNamed(u"Two"));
    // A selection of blocks on two sheets comes back as an indexed container, not as one cell
    // range.
    doc.selectBlocks({{u"Sheet1", u"A1:A2"}, {u"Two", u"D4"}});
    Any multi = selection->getSelection();
    EXPECT_FALSE(Reference<vx::table::XCellRange>(multi, REF_QUERY).is());
    Reference<vx::container::XIndexAccess> blocks(multi, REF_QUERY_THROW);
    ASSERT_EQ(blocks->getCount(), 2);
    // The second block, D4 on sheet Two, has sheet index 1 and column and row 3.
    EXPECT_TRUE((address(Reference<::zel::uno::XInterface>(blocks->getByIndex(1), REF_QUERY)) ==
                 vx::table::CellRangeAddress{1, 3, 3, 3, 3}));
    // With several blocks selected, the active sheet is that of the first block.
    EXPECT_TRUE(sheetView->getActiveSheet() == doc.sheetNamed(u"Sheet1"));
    Reference<vx::sheet::XViewFreezable> freeze(view, REF_QUERY_THROW);
    Reference<vx::sheet::XViewSplitable> split(view, REF_QUERY_THROW);
    EXPECT_FALSE(freeze->hasFrozenPanes());
    // The freeze position, column 2 and row 3, is reported back through the split interface.
    doc.freeze(2, 3);
    EXPECT_TRUE(freeze->hasFrozenPanes());
    EXPECT_EQ(split->getSplitColumn(), 2);
    EXPECT_EQ(split->getSplitRow(), 3);
    // select refuses a value that is not an object.
    expectThrows<vx::lang::IllegalArgumentException>([&] { selection->select(Any(std::int32_t(1))); },
                                                     u"select: expected an object, got long");
}

TEST_F(SheetModelTest, TitlesAndLocations) {
    SpreadsheetBuilder unsaved;
    OUString title = Reference<vx::frame::XTitle>(unsaved.model(), REF_QUERY_THROW)->getTitle();
    // An unsaved document has an empty URL and a title that begins with Untitled and a blank.
    EXPECT_TRUE(title.startsWith(u"Untitled ")) << title;
    EXPECT_TRUE(unsaved.model()->getURL().isEmpty());
    SpreadsheetBuilder saved(u"file:///tmp/Budget%202024.ods");
    EXPECT_EQ(saved.model()->getURL(), OUString(u"file:///tmp/Budget%202024.ods"));
    // A saved document's title is the file name from its URL, with the %20 escape shown as a
    // space.
    EXPECT_EQ(Reference<vx::frame::XTitle>(saved.model(), REF_QUERY_THROW)->getTitle(), OUString(u"Budget 2024.ods"));
}

TEST_F(SheetModelTest, ADisposedDocumentRefusesEveryCall) {
    SpreadsheetBuilder doc;
    auto sheet = doc.sheetNamed(u"Sheet1");
    auto cell = doc.cell(u"Sheet1", u"A1");
    // Disposing the model also affects objects taken from it earlier: cells, sheets and the model
    // itself then raise DisposedException.
    doc.model()->dispose();
    expectThrows<vx::lang::DisposedException>([&] { cell->getValue(); },
                                              u"getValue: the object is no longer part of the document");
    expectThrows<vx::lang::DisposedException>([&] { sheet->getCellByPosition(0, 0); },
                                              u"getCellByPosition: the object is no longer part of the document");
    expectThrows<vx::lang::DisposedException>(
        [&] { Reference<vx::sheet::XSpreadsheetDocument>(doc.model(), REF_QUERY_THROW)->getSheets(); },
        u"getSheets: the object is no longer part of the document");
}

} // namespace
