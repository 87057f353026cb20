// Points and colour texts as the presentation model (and the spreadsheet
// model's colours and chart sizes) pass them to the host.

#include "units.hxx"

#include <tools/htmlcolor.hxx>
#include <zel/uno/Exception.hxx>

#include <cmath>

namespace corvane::detail {

namespace {

// Used by pointsToHundredthMm: 12 points times this factor is 423.33, which rounds to 423
// hundredths of a millimetre.
constexpr double kHundredthMmPerPoint = 35.27777777777778;  // 2540 / 72
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// Gives 0 to 15 for a hexadecimal digit in either case and -1 for any other character, and
// parseColor stops its loop on -1.
int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

} // namespace

int pointsToHundredthMm(double points) {
    // std::round rounds halves away from zero; NaN fails both comparisons.
    const double rounded = std::round(points * kHundredthMmPerPoint);
    // The range is checked on the rounded double before the cast, because converting an
    // out-of-range double to int is undefined.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw ::zel::uno::RuntimeException(
            u"expected a length in points that fits the page coordinate range, got " + ::rtl::OUString::number(points));
    return static_cast<int>(rounded);
}

int extentToHundredthMm(double points) {
    // The negated test refuses NaN as well as negatives. Infinity passes here and is then refused
    // by the range check in pointsToHundredthMm.
    if (!(points >= 0))
        throw ::zel::uno::RuntimeException(u"expected a non-negative size in points, got " + ::rtl::OUString::number(points));
    return pointsToHundredthMm(points);
}

std::uint32_t parseColor(const ::rtl::OUString& text) {
    // This form is tried first, so "#1a2B3c" gives 0x1A2B3C. A seven-character text with a non-hex
    // digit is not an error here; it falls through to the name lookup.
    if (text.getLength() == 7 && text[0] == u'#') {
        std::uint32_t value = 0;
        bool hex = true;
        for (std::int32_t i = 1; i < 7 && hex; ++i) {
            const int d = hexDigit(text[i]);
            hex = d >= 0;
            value = value << 4 | static_cast<std::uint32_t>(d);
        }
        if (hex) return value;
    }
    // A result equal to kNoColor counts as no known name, so the call throws.
    const std::uint32_t named = GetHTMLColor(text);
    if (named != kNoColor) return named;
    throw ::zel::uno::RuntimeException(u"expected a color in \"#rrggbb\" form or a color name, got " + text);
}

} // namespace corvane::detail
