// Number format codes on their own: what the extremes a cell can hold show
// through them, and characters that a code escapes whole.

#include "sheet/formula.hxx"
#include "sheet/numberformat.hxx"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace officehost::sheetcore;

std::string utf8(const OUString& s) { return s.toUtf8().toStdString(); }

OUString shown(std::u16string_view code, double value) {
    NumberFormatCode parsed;
    OUString error;
    EXPECT_TRUE(parseNumberFormat(OUString(code), parsed, &error)) << utf8(error);
    return formatNumber(parsed, value);
}

TEST(NumberFormat, ExtremeNumbersShowWithoutOverflow) {
    constexpr double max = std::numeric_limits<double>::max();
    struct Case {
        const char16_t* code;
        double value;
        const char16_t* text;
    };
    const Case cases[] = {
        // Dates outside the years 1 to 9999 show as General does.
        {u"YYYY-MM-DD", 1e300, u"1E+300"},
        {u"YYYY-MM-DD", -1e6, u"-1000000"},
        {u"HH:MM", 3e6, u"3000000"},
        {u"YYYY-MM-DD", 2958465, u"9999-12-31"},
        {u"YYYY-MM-DD", -693593, u"0001-01-01"},
        // A percentage beyond the largest number, likewise.
        {u"0%", max, u"1.79769313486232E+308"},
        // The exponent of the smallest numbers.
        {u"0.00E+00", 5e-324, u"4.94E-324"},
        {u"0.0E+0", 1e-310, u"1.0E-310"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(OUString(c.code)));
        EXPECT_EQ(utf8(shown(c.code, c.value)), utf8(OUString(c.text)));
    }
}

// "\x" writes x and "_x" a blank the width of x: a character outside the
// Basic Multilingual Plane is x whole, not half of it.
TEST(NumberFormat, EscapedCharactersAreWhole) {
    EXPECT_EQ(shown(u"\\\U0001F600" u"0", 5), OUString(u"\U0001F6005"));
    EXPECT_EQ(shown(u"_\U0001F600" u"0", 5), OUString(u" 5"));
    EXPECT_EQ(shown(u"0\\\U0001F600", 5), OUString(u"5\U0001F600"));
}

} // namespace
