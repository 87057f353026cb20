// Parses each input as a number format code and shows a few numbers through
// it: ordinary ones, dates, and the extremes a cell can hold.  What must hold
// besides no crash, leak or hang:
//  - a code that is refused says why;
//  - parsing and formatting give the same result twice;
//  - the shown text is well-formed UTF-16 when the code is, and its length
//    is bounded by the code's (no runaway padding).
#include "sheet/formula.hxx"
#include "sheet/numberformat.hxx"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace officehost::sheetcore {
struct Sheet {};
OUString sheetNameOf(const Sheet*) { return OUString(); }
} // namespace officehost::sheetcore

namespace {

using namespace officehost::sheetcore;

bool wellFormed(std::u16string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

[[noreturn]] void fail(const char* what, const OUString& code, double value, const OUString& shown) {
    std::fprintf(stderr, "%s\n  code:  %s\n  value: %.17g\n  shown: %s\n", what, code.toUtf8().getStr(), value,
                 shown.toUtf8().getStr());
    std::abort();
}

constexpr double kValues[] = {0,      1,         -1,     0.5,     -1234.5678, 45000.75, 1e15, -1e15,
                              1e300,  -1e-300,   1e-7,   5e-324,  2958465.99999, -700000, 99.995,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1024) return 0;
    const OUString code = OUString::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    NumberFormatCode parsed;
    OUString error;
    if (!parseNumberFormat(code, parsed, &error)) {
        if (error.isEmpty()) fail("a refused code gives no reason", code, 0, error);
        return 0;
    }
    NumberFormatCode again;
    if (!parseNumberFormat(code, again, nullptr) || again.sections.size() != parsed.sections.size())
        fail("a code parses differently twice", code, 0, OUString());
    const bool codeWellFormed = wellFormed(code.view());
    const std::size_t bound = 40 * static_cast<std::size_t>(code.getLength()) + 1000;
    for (double v : kValues) {
        const OUString shown = formatNumber(parsed, v);
        if (formatNumber(again, v) != shown) fail("a number shows differently twice", code, v, shown);
        if (codeWellFormed && !wellFormed(shown.view())) fail("the shown text splits a surrogate pair", code, v, shown);
        if (static_cast<std::size_t>(shown.getLength()) > bound) fail("the shown text is out of bounds", code, v, shown);
    }
    return 0;
}
