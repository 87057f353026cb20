// Number formatting, parsing and rounding of rtl_math.

#include <rtl/math.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Checks rtl_math formatting, parsing, rounding and decimal power scaling against fixed tables of
// inputs and expected results. Each table is walked by one loop with a SCOPED_TRACE, so a failing
// row is reported with its input. Formatting and parsing are tied together by a round trip: text
// written in Automatic format with kMax places must parse back to the identical double. In these
// rows, kMax as the place count lets the formatter use as many digits as the value needs.
constexpr std::int32_t kMax = rtl_math_DecimalPlaces_Max;

// Automatic with kMax writes the shortest text that identifies the value and switches to exponent
// form outside a window. In these rows 0.0001 stays plain but 0.00001 becomes 1E-05, and
// 999999999999999 stays plain while 1e15 becomes 1E+15. The exponent here carries a sign and at
// least two digits. The erase flag drops trailing zeros and a bare separator, so 1.5 with three
// places gives 1.500 without it and 1.5 with it.
TEST(MathFormat, FormatsAndDecimalCounts) {
    // One row per call: value, format, decimal places, erase flag and the exact UTF-16 text
    // expected.
    struct Case {
        double value;
        rtl_math_StringFormat format;
        std::int32_t decPlaces;
        bool erase;
        const char16_t* text;
    };
    // F rounds half away from zero on the decimal value, so 2.675 and 1.005 give 2.68 and 1.01
    // even though their nearest doubles lie just below the half. -0.4 and -0.0 print without a
    // minus sign, and 99.96 at one place carries into a new digit as 100.0. E and G round the
    // mantissa the same way, so 1235 to two places is 1.24E+03. G picks plain or exponent form by
    // magnitude, so 0.0001234 with two places stays 0.00012. NaN and the infinities come out as
    // nan, inf and -inf whatever the format.
    const Case cases[] = {
        {2000.0, rtl_math_StringFormat_Automatic, kMax, true, u"2000"},
        {3.25, rtl_math_StringFormat_Automatic, kMax, true, u"3.25"},
        {0.1, rtl_math_StringFormat_Automatic, kMax, true, u"0.1"},
        {-0.5, rtl_math_StringFormat_Automatic, kMax, true, u"-0.5"},
        {1.0 / 3, rtl_math_StringFormat_Automatic, kMax, true, u"0.3333333333333333"},
        {0.0001, rtl_math_StringFormat_Automatic, kMax, true, u"0.0001"},
        {0.00001, rtl_math_StringFormat_Automatic, kMax, true, u"1E-05"},
        {999999999999999.0, rtl_math_StringFormat_Automatic, kMax, true, u"999999999999999"},
        {1e15, rtl_math_StringFormat_Automatic, kMax, true, u"1E+15"},
        {1.25e300, rtl_math_StringFormat_Automatic, kMax, true, u"1.25E+300"},
        {212.00000000000003, rtl_math_StringFormat_Automatic, kMax, true, u"212.00000000000003"},
        {3.14159, rtl_math_StringFormat_Automatic, 2, false, u"3.14"},
        {2.5, rtl_math_StringFormat_F, 0, true, u"3"},
        {-2.5, rtl_math_StringFormat_F, 0, true, u"-3"},
        {0.5, rtl_math_StringFormat_F, 0, false, u"1"},
        {2.675, rtl_math_StringFormat_F, 2, false, u"2.68"},
        {1.005, rtl_math_StringFormat_F, 2, false, u"1.01"},
        {0.125, rtl_math_StringFormat_F, 2, false, u"0.13"},
        {1.5, rtl_math_StringFormat_F, 3, false, u"1.500"},
        {1.5, rtl_math_StringFormat_F, 3, true, u"1.5"},
        {2.0, rtl_math_StringFormat_F, 2, true, u"2"},
        {99.96, rtl_math_StringFormat_F, 1, false, u"100.0"},
        {-0.4, rtl_math_StringFormat_F, 0, false, u"0"},
        {-0.0, rtl_math_StringFormat_F, 1, false, u"0.0"},
        {1e20, rtl_math_StringFormat_F, 0, false, u"100000000000000000000"},
        {0.000123, rtl_math_StringFormat_F, kMax, false, u"0.000123"},
        {1234.5, rtl_math_StringFormat_E, 2, false, u"1.23E+03"},
        {1235.0, rtl_math_StringFormat_E, 2, false, u"1.24E+03"},
        {-0.00012, rtl_math_StringFormat_E, 3, true, u"-1.2E-04"},
        {9.99, rtl_math_StringFormat_E, 1, false, u"1.0E+01"},
        {0.0, rtl_math_StringFormat_E, 1, false, u"0.0E+00"},
        {1234.5, rtl_math_StringFormat_G, 3, false, u"1.23E+03"},
        {123.456, rtl_math_StringFormat_G, 4, false, u"123.5"},
        {0.0001234, rtl_math_StringFormat_G, 2, false, u"0.00012"},
        {100.0, rtl_math_StringFormat_G, 5, true, u"100"},
        {std::numeric_limits<double>::quiet_NaN(), rtl_math_StringFormat_F, 2, false, u"nan"},
        {std::numeric_limits<double>::infinity(), rtl_math_StringFormat_Automatic, kMax, true, u"inf"},
        {-std::numeric_limits<double>::infinity(), rtl_math_StringFormat_E, 2, false, u"-inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " format " << c.format << " places " << c.decPlaces);
        // Comparing against a char16_t literal checks the whole returned OUString, so any extra
        // padding or sign fails the row.
        EXPECT_EQ(rtl::math::doubleToUString(c.value, c.format, c.decPlaces, '.', c.erase), c.text);
    }
}

// Passing ',' replaces the decimal point in every format, including inside an E mantissa.
TEST(MathFormat, DecimalSeparatorIsHonoured) {
    EXPECT_EQ(rtl::math::doubleToUString(2000.5, rtl_math_StringFormat_Automatic, kMax, ',', true), u"2000,5");
    EXPECT_EQ(rtl::math::doubleToUString(1.5, rtl_math_StringFormat_F, 2, ',', false), u"1,50");
    EXPECT_EQ(rtl::math::doubleToUString(1500.0, rtl_math_StringFormat_E, 1, ',', false), u"1,5E+03");
    // Zeros are erased only after the separator in use.
    EXPECT_EQ(rtl::math::doubleToUString(1000.0, rtl_math_StringFormat_F, 1, ',', true), u"1000");
}

// rtl_math_doubleToUString writes through a pointer to an rtl_uString handle. keep shares the old
// block with s before the call and still reads old afterwards, so the call has to install a new
// block rather than change the shared one in place.
TEST(MathFormat, ReplacesTheResultString) {
    OUString s(u"old");
    OUString keep = s;
    rtl_math_doubleToUString(&s.pData, 7.0, rtl_math_StringFormat_F, 0, '.', false);
    EXPECT_EQ(s, u"7");
    EXPECT_EQ(keep, u"old");
}

// rtl_math_uStringToDouble reads the longest leading number and reports through end how far it
// got. A dangling exponent marker or sign is not consumed, so 1e and 1e+ stop after the 1. Text
// with no digits, such as . or abc or INF, yields 0 with end at the start. With a group separator
// set, a separator is taken only when a digit follows and never twice in a row, so 1.000,5 reads
// 1000.5 while 1..5 and 1. stop after the 1.
TEST(MathParse, ReadsNumbersAndReportsTheEnd) {
    struct Case {
        const char16_t* text;
        char16_t decSep;
        char16_t groupSep;
        double value;
        int consumed;
        rtl_math_ConversionStatus status;
    };
    const auto ok = rtl_math_ConversionStatus_Ok;
    const auto out = rtl_math_ConversionStatus_OutOfRange;
    // Leading blanks count toward consumed, so 42 after two spaces reports 4. Overflow gives plus
    // or minus HUGE_VAL with status OutOfRange and end after the whole number. Underflow such as
    // 1e-999 returns 0 with status Ok, and 0e99999 is 0 rather than an overflow.
    const Case cases[] = {
        {u"3.25", '.', 0, 3.25, 4, ok},
        {u"-12", '.', 0, -12, 3, ok},
        {u"+7x", '.', 0, 7, 2, ok},
        {u"1e", '.', 0, 1, 1, ok},
        {u"1e+", '.', 0, 1, 1, ok},
        {u"1E-2*", '.', 0, 0.01, 4, ok},
        {u".", '.', 0, 0, 0, ok},
        {u"-.", '.', 0, 0, 0, ok},
        {u".5", '.', 0, 0.5, 2, ok},
        {u"5.", '.', 0, 5, 2, ok},
        {u"", '.', 0, 0, 0, ok},
        {u"abc", '.', 0, 0, 0, ok},
        {u"  42", '.', 0, 42, 4, ok},
        {u"1,5", ',', 0, 1.5, 3, ok},
        {u"1,5", '.', 0, 1, 1, ok},
        {u"1.000,5", ',', '.', 1000.5, 7, ok},
        {u"1..5", ',', '.', 1, 1, ok},
        {u"1.", ',', '.', 1, 1, ok},
        {u"INF", '.', 0, 0, 0, ok},
        {u"NaN", '.', 0, 0, 0, ok},
        {u"0.1", '.', 0, 0.1, 3, ok},
        {u"2*3+1", '.', 0, 2, 1, ok},
        {u"1e999", '.', 0, HUGE_VAL, 5, out},
        {u"-1e999", '.', 0, -HUGE_VAL, 6, out},
        {u"123456789e305", '.', 0, HUGE_VAL, 13, out},
        {u"1e-999", '.', 0, 0, 6, ok},
        {u"0.0000001e-400", '.', 0, 0, 14, ok},
        {u"4.9e-324", '.', 0, 4.9e-324, 8, ok},
        {u"1.7976931348623157e308", '.', 0, 1.7976931348623157e308, 22, ok},
        {u"0e99999", '.', 0, 0, 7, ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OUString(c.text));
        OUString text(c.text);
        // Seeded with OutOfRange so each Ok row proves that the call writes the status instead of
        // leaving the seed.
        rtl_math_ConversionStatus status = rtl_math_ConversionStatus_OutOfRange;
        // Starts null for the same reason: the distance check below only passes if the call set
        // end.
        const char16_t* end = nullptr;
        double v = rtl_math_uStringToDouble(text.getStr(), text.getStr() + text.getLength(), c.decSep, c.groupSep,
                                            &status, &end);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(end - text.getStr(), c.consumed);
        EXPECT_EQ(status, c.status);
    }
}

TEST(MathParse, ReadsBackWhatTheFormatterWrites) {
    // Values with long or awkward decimal expansions; each is written in Automatic format with
    // kMax places and must parse back bit for bit.
    const double values[] = {0.1, 1.0 / 3, 123456.789, 1e-300, 6.02214076e23, -2.5e-7};
    for (double v : values) {
        SCOPED_TRACE(v);
        OUString s = rtl::math::doubleToUString(v, rtl_math_StringFormat_Automatic, kMax, '.', true);
        // Null status and end pointers are accepted when only the value is needed.
        EXPECT_EQ(rtl_math_uStringToDouble(s.getStr(), s.getStr() + s.getLength(), '.', 0, nullptr, nullptr), v);
    }
}

// The place count may be negative, so -2 rounds to hundreds: 1234.5678 gives 1200 and 1250 gives
// 1300. Corrected rounds half away from zero after absorbing binary representation error, which is
// why 1.0049999999999999 still rounds to 1.01 and 0.1 + 0.2 to 0.3. Down and Up move toward and
// away from zero, and Floor and Ceiling toward minus and plus infinity. The Half modes differ only
// on an exact half, where HalfEven picks the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
TEST(MathRound, ModesAndDecimals) {
    struct Case {
        double value;
        int places;
        rtl_math_RoundingMode mode;
        double result;
    };
    const Case cases[] = {
        {2.675, 2, rtl_math_RoundingMode_Corrected, 2.68},
        {1.005, 2, rtl_math_RoundingMode_Corrected, 1.01},
        {0.5, 0, rtl_math_RoundingMode_Corrected, 1},
        {-0.5, 0, rtl_math_RoundingMode_Corrected, -1},
        {1.5, 0, rtl_math_RoundingMode_Corrected, 2},
        {2.5, 0, rtl_math_RoundingMode_Corrected, 3},
        {0.49999999999999994, 0, rtl_math_RoundingMode_Corrected, 1},  // representation noise of 0.5
        {1.0049999999999999, 2, rtl_math_RoundingMode_Corrected, 1.01},
        {0.1 + 0.2, 1, rtl_math_RoundingMode_Corrected, 0.3},
        {1234.5678, -2, rtl_math_RoundingMode_Corrected, 1200},
        {1250, -2, rtl_math_RoundingMode_Corrected, 1300},
        {49, -2, rtl_math_RoundingMode_Corrected, 0},
        {50, -2, rtl_math_RoundingMode_Corrected, 100},
        {999.96, 1, rtl_math_RoundingMode_Corrected, 1000},
        {3.14159, 10, rtl_math_RoundingMode_Corrected, 3.14159},
        {2.679, 2, rtl_math_RoundingMode_Down, 2.67},
        {-2.679, 2, rtl_math_RoundingMode_Down, -2.67},
        {2.671, 2, rtl_math_RoundingMode_Up, 2.68},
        {-2.671, 2, rtl_math_RoundingMode_Up, -2.68},
        {-2.671, 2, rtl_math_RoundingMode_Floor, -2.68},
        {2.679, 2, rtl_math_RoundingMode_Floor, 2.67},
        {-2.679, 2, rtl_math_RoundingMode_Ceiling, -2.67},
        {2.671, 2, rtl_math_RoundingMode_Ceiling, 2.68},
        {2.5, 0, rtl_math_RoundingMode_HalfDown, 2},
        {-2.5, 0, rtl_math_RoundingMode_HalfDown, -2},
        {2.51, 0, rtl_math_RoundingMode_HalfDown, 3},
        {2.5, 0, rtl_math_RoundingMode_HalfUp, 3},
        {-2.5, 0, rtl_math_RoundingMode_HalfUp, -3},
        {2.5, 0, rtl_math_RoundingMode_HalfEven, 2},
        {3.5, 0, rtl_math_RoundingMode_HalfEven, 4},
        {2.665, 2, rtl_math_RoundingMode_HalfEven, 2.66},
        {2.675, 2, rtl_math_RoundingMode_HalfEven, 2.68},
        {0.001, 0, rtl_math_RoundingMode_Up, 1},
        {0.001, 0, rtl_math_RoundingMode_Corrected, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " places " << c.places << " mode " << c.mode);
        EXPECT_EQ(rtl::math::round(c.value, c.places, c.mode), c.result);
    }
    // Called with the default mode: NaN stays NaN and infinity comes back unchanged.
    EXPECT_TRUE(std::isnan(rtl::math::round(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(rtl::math::round(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
}

// pow10Exp scales a value by a power of ten so that the result is the double nearest the decimal
// product, for example 1.1 with exponent 2 gives exactly 110.0. Results too small for a double
// become 0, and results too large become HUGE_VAL with the sign kept. 5 at -324 lands on the
// smallest subnormal, 5e-324.
TEST(MathPow10Exp, ExactForDecimalInputs) {
    struct Case {
        double value;
        int exp;
        double result;
    };
    const Case cases[] = {
        {0.1, 1, 1.0},
        {1.23, -2, 0.0123},
        {3, 3, 3000},
        {2.5, -1, 0.25},
        {0.3, 1, 3.0},
        {1.1, 2, 110.0},
        {5, -324, 5e-324},
        {1, 400, HUGE_VAL},
        {-1, 400, -HUGE_VAL},
        {1, -400, 0},
        {0, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "e" << c.exp);
        EXPECT_EQ(rtl::math::pow10Exp(c.value, c.exp), c.result);
    }
    // Plain multiplication gets this one wrong in the last bit.
    EXPECT_NE(1.1 * 100, 110.0);
}

} // namespace
