// The formula language on its own: what the parser builds (as tree dumps),
// the text form, the nesting and size limits, and evaluation with the
// built-in functions resolved at parse time.  The sheets are the test's own,
// so no document core is involved.

#include "sheet/formula.hxx"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace officehost::sheetcore {

struct Sheet {
    OUString name;
};

OUString sheetNameOf(const Sheet* sheet) { return sheet->name; }

} // namespace officehost::sheetcore

namespace {

using namespace officehost::sheetcore;

std::string utf8(const OUString& s) {
    std::string out;
    for (char16_t c : s.view()) out += c < 0x80 ? char(c) : '?';
    return out;
}

class FormulaTest : public ::testing::Test {
protected:
    Sheet own_{u"Sheet1"};
    Sheet other_{u"My Sheet"};

    Formula parse(std::u16string_view text) {
        return parseFormula(OUString(text), &own_, [this](const OUString& name) -> Sheet* {
            if (name == own_.name) return &own_;
            if (name == other_.name) return &other_;
            return nullptr;
        });
    }
};

TEST_F(FormulaTest, ParserBuildsTheseTrees) {
    struct Case {
        const char16_t* text;
        const char* dump;
    };
    const Case cases[] = {
        // literals
        {u"1.5", "(num 1.5)"},
        {u"\"say \"\"hi\"\"\"", "(str \"say \"\"hi\"\"\")"},
        {u"true", "(bool TRUE)"},
        {u"#DIV/0!", "(error #DIV/0!)"},
        {u"Rate", "(name Rate)"},
        // precedence and associativity
        {u"1+2*3", "(+ (num 1) (* (num 2) (num 3)))"},
        {u"1-2-3", "(- (- (num 1) (num 2)) (num 3))"},
        {u"2^3^2", "(^ (^ (num 2) (num 3)) (num 2))"},
        {u"-2^2", "(^ (- (num 2)) (num 2))"},
        {u"\"a\"&1+2", "(& (str \"a\") (+ (num 1) (num 2)))"},
        {u"1+2=3&\"\"", "(= (+ (num 1) (num 2)) (& (num 3) (str \"\")))"},
        {u"(1+2)*3", "(* (group (+ (num 1) (num 2))) (num 3))"},
        {u"--+1", "(- (- (+ (num 1))))"},
        // every comparison
        {u"1<>2", "(<> (num 1) (num 2))"},
        {u"1<=2", "(<= (num 1) (num 2))"},
        {u"1>=2", "(>= (num 1) (num 2))"},
        {u"1<2", "(< (num 1) (num 2))"},
        {u"1>2", "(> (num 1) (num 2))"},
        // references
        {u"b2", "(ref B2)"},
        {u"$A$1:B2", "(ref $A$1:B2)"},
        {u"C3:A1", "(ref A1:C3)"},
        {u"'My Sheet'!A1", "(ref 'My Sheet'!A1)"},
        {u"$Sheet1!A1", "(ref $Sheet1!A1)"},
        {u"Gone!A1", "(ref #REF!)"},
        // calls: built-in functions are resolved, others are kept by name
        {u"sum(A1:A3; 2)", "(call SUM (ref A1:A3) (num 2))"},
        {u"IF(A1>0,\"pos\")", "(call IF (> (ref A1) (num 0)) (str \"pos\"))"},
        {u"NOW()", "(unknown NOW)"},
        {u"SUM()", "(call SUM)"},
        // syntax errors
        {u"", "syntax-error"},
        {u"1+", "syntax-error"},
        {u"(1", "syntax-error"},
        {u"SUM(1", "syntax-error"},
        {u"#BAD!", "syntax-error"},
        {u"\"open", "syntax-error"},
        {u"1 2", "syntax-error"},
        {u"1E+309", "syntax-error"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(dumpFormula(parse(c.text))), c.dump) << utf8(OUString(c.text));
}

TEST_F(FormulaTest, TextFormKeepsWhatWasWritten) {
    struct Case {
        const char16_t* text;
        const char16_t* rendered;
    };
    const Case cases[] = {
        {u"(1+2)*3", u"(1+2)*3"},
        {u" 1 <> 2 ", u"1<>2"},
        {u"sum(a1:b2;3)", u"SUM(A1:B2,3)"},
        {u"-'My Sheet'!$A1>=2", u"-'My Sheet'!$A1>=2"},
        {u"Gone!A1+1", u"#REF!+1"},
        {u"1+", u"1+"},  // a syntax error keeps the text as written
        {u"0.1+1E+300", u"0.1+1E+300"},
        // Every digit that the number needs to read back the same.
        {u"22222222222222222222", u"2.222222222222222E+19"},
        {u"0.1234567890123456", u"0.1234567890123456"},
        // A number beyond the largest double is no number.
        {u"21E+308", u"21E+308"},
    };
    for (const Case& c : cases) EXPECT_EQ(renderFormula(parse(c.text)), OUString(c.rendered)) << utf8(OUString(c.text));
}


TEST_F(FormulaTest, NestingAndSizeAreLimited) {
    auto nested = [](int depth, std::u16string_view open, std::u16string_view close) {
        std::u16string s;
        for (int i = 0; i < depth; ++i) s += open;
        s += u"1";
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    };
    for (auto [open, close] : {std::pair<std::u16string_view, std::u16string_view>{u"(", u")"},
                               {u"ABS(", u")"},
                               {u"-", u""}}) {
        EXPECT_NE(utf8(dumpFormula(parse(nested(kMaxNesting, open, close)))), "syntax-error");
        EXPECT_EQ(utf8(dumpFormula(parse(nested(kMaxNesting + 1, open, close)))), "syntax-error");
    }
    std::u16string sum = u"1";
    while (sum.size() < 2 * (kMaxNodes + 10)) sum += u"+1";
    EXPECT_EQ(utf8(dumpFormula(parse(sum))), "syntax-error");
}

// Cells and names of the test's own: A1 = 2, A2 = "x", A3 empty.
class Cells : public EvalContext {
public:
    Value cell(Sheet*, std::int32_t col, std::int32_t row) override {
        if (col == 0 && row == 0) return Value::num(2);
        if (col == 0 && row == 1) return Value::str(u"x");
        return {};
    }
    void forEachCell(Sheet* sheet, const Rect& r, const std::function<void(const Value&)>& fn) override {
        for (std::int32_t row = r.r0; row <= r.r1 && row < 2; ++row)
            if (r.c0 == 0) fn(cell(sheet, 0, row));
    }
    const Formula* name(const OUString& n, Sheet*) override {
        auto it = names.find(n);
        return it == names.end() ? nullptr : &it->second;
    }
    std::map<OUString, Formula> names;
};

TEST_F(FormulaTest, EvaluatesWithResolvedFunctions) {
    Cells cells;
    cells.names.emplace(u"Two", parse(u"A1"));
    struct Case {
        const char16_t* text;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"SUM(A1:A3,1)", u"3"},         {u"AVERAGE(A1:A3)", u"2"},      {u"MIN(5,A1)", u"2"},
        {u"MAX(5,A1)", u"5"},            {u"PRODUCT(A1,3)", u"6"},       {u"COUNT(A1:A3,\"4\")", u"2"},
        {u"COUNTA(A1:A3)", u"2"},        {u"AND(TRUE,A1)", u"TRUE"},     {u"OR(0,FALSE)", u"FALSE"},
        {u"IF(A1>1,\"big\")", u"big"},   {u"IF(0,1)", u"FALSE"},         {u"NOT(A1)", u"FALSE"},
        {u"ABS(-Two)", u"2"},            {u"ROUND(2.567,2)", u"2.57"},   {u"CONCATENATE(A2,A1)", u"x2"},
        {u"LEN(\"abc\")", u"3"},         {u"1/0", u"#DIV/0!"},           {u"A2+1", u"#VALUE!"},
        {u"\"b\">\"A\"", u"TRUE"},       {u"A3=\"\"", u"TRUE"},          {u"2^-1", u"0.5"},
        // unknown functions and wrong argument counts
        {u"NOW()", u"#NAME?"},           {u"SUM()", u"#VALUE!"},         {u"IF(1)", u"#VALUE!"},
        {u"ABS(1,2)", u"#VALUE!"},       {u"ROUND(1,2,3)", u"#VALUE!"},  {u"Nobody", u"#NAME?"},
        {u"1+", u"#SYNTAX!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueText(evaluate(parse(c.text), &own_, cells)), OUString(c.result)) << utf8(OUString(c.text));
}

// What the text form writes reads back as the same formula with the same value.
TEST_F(FormulaTest, TextFormReadsBackToTheSameValue) {
    Cells cells;
    for (const char16_t* text : {u"1291*11*22222222222222222222&1", u"0.1+0.2", u"1/3*3", u"123456789012345678"}) {
        const Formula f = parse(text);
        const Formula back = parse(renderFormula(f));
        EXPECT_EQ(dumpFormula(back), dumpFormula(f)) << utf8(OUString(text));
        EXPECT_EQ(valueText(evaluate(back, &own_, cells)), valueText(evaluate(f, &own_, cells))) << utf8(OUString(text));
    }
}

// A reference that points nowhere is written as #REF! and counts as that error
// wherever it stands: COUNT and COUNTA go on past it, SUM stops at it.
TEST_F(FormulaTest, AReferenceToNowhereCountsAsItsError) {
    Cells cells;
    const struct {
        const char16_t* text;
        const char16_t* result;
    } cases[] = {{u"COUNT(Gone!A3,\"4\")", u"1"}, {u"COUNTA(Gone!A1:A3,1)", u"2"}, {u"SUM(Gone!A1,1)", u"#REF!"}};
    for (const auto& c : cases) {
        const Formula f = parse(c.text);
        EXPECT_EQ(valueText(evaluate(f, &own_, cells)), OUString(c.result)) << utf8(OUString(c.text));
        EXPECT_EQ(valueText(evaluate(parse(renderFormula(f)), &own_, cells)), OUString(c.result))
            << utf8(renderFormula(f));
    }
}

} // namespace
