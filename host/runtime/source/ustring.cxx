// rtl_uString storage and the members of rtl::OUString.
//
// Storage is one malloc'ed block per string with an atomic reference count.  The
// empty string is a single static block that acquire and release leave alone, so
// default-constructed and moved-from strings cost no allocation and can never be
// freed by an unbalanced release.

#include <rtl/character.hxx>
#include <rtl/math.hxx>
#include <rtl/ustrbuf.hxx>
#include <rtl/ustring.hxx>

#include "strimpl.hxx"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>

namespace {

// The shared empty string: reference count 1, length 0 and a buffer holding only the terminating
// NUL. acquire and release skip this block, so its count never changes and it is never passed to
// free.
constinit rtl_uString g_emptyUString{{1}, 0, {0}};

// Bytes that come before the character array. Each allocation is this header plus len + 1 UTF-16
// units, the extra unit holding the terminating NUL.
constexpr std::size_t kHeaderSize = offsetof(rtl_uString, buffer);

// Treats every code unit up to and including the space as trimmable, so tab, CR, LF and NUL are
// stripped along with spaces.
bool isTrimmed(char16_t c) { return c <= 0x20; }

template <class Int>
OUString integerToString(Int value, std::int16_t radix) {
    // An out-of-range radix falls back to 10. The 72-char buffer holds the longest result, a
    // 64-bit value in base 2 with its sign; std::to_chars writes digits above 9 as lowercase
    // letters, so 255 in radix 16 gives "ff".
    if (radix < 2 || radix > 36) radix = 10;
    char buf[72];
    auto r = std::to_chars(buf, buf + sizeof buf, value, radix);
    OUStringBuffer out(static_cast<std::int32_t>(r.ptr - buf));
    out.appendAscii(std::string_view(buf, r.ptr - buf));
    return out.makeStringAndClear();
}

int digitValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Any non-alphanumeric gives 99, which is above every allowed radix (at most 36), so the digit
    // loop in parseInteger stops on it.
    return 99;
}

// Unsigned arithmetic so that overflow wraps instead of being undefined.
template <class Signed>
Signed parseInteger(const char16_t* str, std::int16_t radix) {
    using Unsigned = std::make_unsigned_t<Signed>;
    // A null pointer, or a string with no digits after the optional sign, gives 0.
    if (str == nullptr) return 0;
    if (radix < 2 || radix > 36) radix = 10;
    while (rtl::isAsciiWhiteSpace(*str)) ++str;
    bool negative = false;
    if (*str == '-' || *str == '+') {
        negative = *str == '-';
        ++str;
    }
    Unsigned value = 0;
    for (; *str != 0; ++str) {
        int d = digitValue(*str);
        if (d >= radix) break;
        // Wraps modulo 2^N on overflow. For "-12" the value 12 is negated in unsigned form to 2^32
        // - 12, which converts back to -12.
        value = static_cast<Unsigned>(value * static_cast<Unsigned>(radix) + static_cast<Unsigned>(d));
    }
    if (negative) value = static_cast<Unsigned>(Unsigned(0) - value);
    return static_cast<Signed>(value);
}

OUString fromView(std::u16string_view v) { return OUString(v); }

} // namespace

namespace salqx {

// Caps the length so that n UTF-16 units plus a small header stay below INT32_MAX bytes. Longer
// lengths throw std::bad_alloc rather than being truncated to int32.
std::int32_t checkedLength(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 2 - 64)) throw std::bad_alloc();
    return static_cast<std::int32_t>(n);
}

OUString utf8ToOUString(std::string_view bytes) {
    std::u16string out;
    decodeUtf8(bytes, out, false);
    return OUString(out);
}

} // namespace salqx

extern "C" {

void rtl_uString_acquire(rtl_uString* str) noexcept {
    if (str == &g_emptyUString) return;
    // A relaxed increment is enough because the caller already holds a reference, so the block
    // cannot be freed during the increment.
    str->refCount.fetch_add(1, std::memory_order_relaxed);
}

void rtl_uString_release(rtl_uString* str) noexcept {
    if (str == &g_emptyUString) return;
    // fetch_sub returns the previous count, so 1 means this call dropped the last reference.
    // acq_rel makes writes from other owners visible before the block is freed.
    if (str->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The atomic was built with placement new in rtl_uString_alloc, so it is destroyed explicitly
    // before the malloc'ed block is freed.
    str->refCount.~atomic();
    std::free(str);
}

rtl_uString* rtl_uString_newEmpty() noexcept { return &g_emptyUString; }

// A negative length is treated as 0, yet even length 0 gets a fresh block here rather than the
// shared empty string. Only the terminator is written; the caller must fill buffer[0, len).
rtl_uString* rtl_uString_alloc(std::int32_t len) {
    if (len < 0) len = 0;
    salqx::checkedLength(static_cast<std::size_t>(len));
    void* block = std::malloc(kHeaderSize + (static_cast<std::size_t>(len) + 1) * sizeof(char16_t));
    if (block == nullptr) throw std::bad_alloc();
    auto* s = static_cast<rtl_uString*>(block);
    new (&s->refCount) std::atomic<std::int32_t>(1);
    s->length = len;
    s->buffer[len] = 0;
    return s;
}

rtl_uString* rtl_uString_newFromStr(const char16_t* str, std::int32_t len) {
    // A null pointer or a non-positive length returns the shared empty block without allocating.
    if (str == nullptr || len <= 0) return rtl_uString_newEmpty();
    rtl_uString* s = rtl_uString_alloc(len);
    std::copy(str, str + len, s->buffer);
    return s;
}

void rtl_uString_newTrim(rtl_uString** newStr, rtl_uString* str) {
    if (str == nullptr) str = rtl_uString_newEmpty();
    std::u16string_view v(str->buffer, static_cast<std::size_t>(str->length));
    std::size_t b = 0;
    std::size_t e = v.size();
    while (b < e && isTrimmed(v[b])) ++b;
    while (e > b && isTrimmed(v[e - 1])) --e;
    // When nothing is trimmed, the same block is handed out with one more reference instead of
    // being copied. For "  ab\n", b becomes 2 and e becomes 4, giving "ab"; an all-whitespace
    // string ends with b == e and gives the empty string.
    if (b == 0 && e == v.size()) {
        rtl_uString_acquire(str);
        salqx::assignOwned(newStr, str);
        return;
    }
    salqx::assign(newStr, v.substr(b, e - b));
}

std::int32_t rtl_ustr_toInt32(const char16_t* str, std::int16_t radix) { return parseInteger<std::int32_t>(str, radix); }

std::int64_t rtl_ustr_toInt64(const char16_t* str, std::int16_t radix) { return parseInteger<std::int64_t>(str, radix); }

std::int32_t rtl_ustr_getLength(const char16_t* str) {
    if (str == nullptr) return 0;
    // Counts units up to the first NUL. A string longer than checkedLength allows throws
    // std::bad_alloc.
    return salqx::checkedLength(std::char_traits<char16_t>::length(str));
}

} // extern "C"

namespace rtl {

rtl_uString* OUString::fromAscii(const char* s, std::int32_t len) {
    // Literals are meant to be ASCII; decoding as UTF-8 keeps a stray non-ASCII
    // literal readable instead of turning it into mojibake.  The text ends at the first
    // NUL, so a char array that holds a shorter string does not bring its tail along.
    std::string_view bytes(s, ::strnlen(s, static_cast<std::size_t>(len)));
    // len now counts only the bytes before the first NUL, at most the len that was passed in.
    len = static_cast<std::int32_t>(bytes.size());
    // Pure ASCII widens byte by byte. Otherwise the bytes are decoded as UTF-8, so the result's
    // length can differ from the byte count.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        if (len <= 0) return rtl_uString_newEmpty();
        rtl_uString* r = rtl_uString_alloc(len);
        std::copy(bytes.begin(), bytes.end(), r->buffer);
        return r;
    }
    std::u16string out;
    salqx::decodeUtf8(bytes, out, false);
    return rtl_uString_newFromStr(out.data(), salqx::checkedLength(out.size()));
}

OUString OUString::createFromAscii(const char* ascii) {
    // A null pointer gives the empty string.
    if (ascii == nullptr) return OUString();
    return OUString(fromAscii(ascii, salqx::checkedLength(std::char_traits<char>::length(ascii))), nullptr);
}

OUString OUString::number(int i, std::int16_t radix) { return integerToString(i, radix); }
OUString OUString::number(unsigned int i, std::int16_t radix) { return integerToString(i, radix); }
OUString OUString::number(long i, std::int16_t radix) { return integerToString(i, radix); }
OUString OUString::number(unsigned long i, std::int16_t radix) { return integerToString(i, radix); }
OUString OUString::number(long long i, std::int16_t radix) { return integerToString(i, radix); }
OUString OUString::number(unsigned long long i, std::int16_t radix) { return integerToString(i, radix); }

// The shortest round-trip digits in the layout of ECMAScript's Number::toString:
// plain notation for decimal exponents from -7 to 20 ("0.000001", "1e+21", "1e-7"),
// negative zero written "0", non-finite values "nan", "inf", "-inf".
OUString OUString::number(double d) {
    // Non-finite values and zeros are handled first, since the digit layout below assumes a finite
    // non-zero value. -0.0 compares equal to 0 and also gives "0".
    if (std::isnan(d)) return OUString(u"nan");
    if (std::isinf(d)) return OUString(d < 0 ? u"-inf" : u"inf");
    if (d == 0) return OUString(u"0");
    char sci[40];
    // Scientific format with no precision yields the shortest digits that round-trip, for example
    // "1.2345e+03", which becomes digits "12345" and exp10 3.
    auto r = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific);
    std::string_view text(sci, r.ptr - sci);
    bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c != '.') digits.push_back(c);
    int exp10 = std::atoi(std::string(text.substr(ePos + 1)).c_str());
    int n = exp10 + 1; // value = 0.digits * 10^n
    int k = static_cast<int>(digits.size());
    std::string out;
    if (negative) out.push_back('-');
    // All digits lie before the point, so zeros are padded on the right: for 100, digits "1" with
    // n = 3 give "100".
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // Exponent form for the remaining cases: 1e21 has n = 22, giving "1e+21".
        out.push_back(digits[0]);
        if (k > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out.push_back(n - 1 < 0 ? '-' : '+');
        out += std::to_string(std::abs(n - 1));
    }
    return createFromAscii(out.c_str());
}

bool OUString::equalsAscii(const char* ascii) const noexcept {
    const char16_t* p = getStr();
    const char16_t* e = p + getLength();
    for (; p != e; ++p, ++ascii) {
        // Compares each UTF-16 unit with the byte read as unsigned. A shorter ascii string fails
        // on its NUL, a longer one fails the final check, and ascii must not be null.
        if (*ascii == 0 || *p != static_cast<unsigned char>(*ascii)) return false;
    }
    return *ascii == 0;
}

bool OUString::equalsIgnoreAsciiCase(std::u16string_view s) const noexcept {
    // Lengths must match first. Only A-Z and a-z fold, so non-ASCII letters must match exactly.
    if (s.size() != static_cast<std::size_t>(getLength())) return false;
    return std::equal(s.begin(), s.end(), getStr(), [](char16_t a, char16_t b) {
        return rtl::toAsciiLowerCase(a) == rtl::toAsciiLowerCase(b);
    });
}

std::int32_t OUString::compareTo(std::u16string_view s) const noexcept {
    // Compares UTF-16 code units in order and reduces the result to -1, 0 or 1.
    int c = view().compare(s);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool OUString::startsWith(std::u16string_view s, OUString* rest) const {
    if (!view().starts_with(s)) return false;
    // rest receives the text after the prefix, or the whole string when s is empty.
    if (rest != nullptr) *rest = copy(static_cast<std::int32_t>(s.size()));
    return true;
}

bool OUString::endsWith(std::u16string_view s, OUString* rest) const {
    if (!view().ends_with(s)) return false;
    // rest receives the text before the suffix.
    if (rest != nullptr) *rest = copy(0, getLength() - static_cast<std::int32_t>(s.size()));
    return true;
}

bool OUString::startsWithIgnoreAsciiCase(std::u16string_view s) const noexcept {
    // The length test keeps std::equal from reading past the end of this string.
    if (s.size() > static_cast<std::size_t>(getLength())) return false;
    return std::equal(s.begin(), s.end(), getStr(), [](char16_t a, char16_t b) {
        return rtl::toAsciiLowerCase(a) == rtl::toAsciiLowerCase(b);
    });
}

bool OUString::endsWithIgnoreAsciiCase(std::u16string_view s) const noexcept {
    if (s.size() > static_cast<std::size_t>(getLength())) return false;
    std::u16string_view tail = view().substr(view().size() - s.size());
    return std::equal(s.begin(), s.end(), tail.begin(), [](char16_t a, char16_t b) {
        return rtl::toAsciiLowerCase(a) == rtl::toAsciiLowerCase(b);
    });
}

bool OUString::match(std::u16string_view s, std::int32_t fromIndex) const noexcept {
    // fromIndex may equal the length, where only an empty s matches.
    if (fromIndex < 0 || fromIndex > getLength()) return false;
    return view().substr(static_cast<std::size_t>(fromIndex)).starts_with(s);
}

std::int32_t OUString::indexOf(char16_t c, std::int32_t fromIndex) const noexcept {
    if (fromIndex < 0) fromIndex = 0;
    // A negative start is clamped to 0, and a start at or past the end finds nothing.
    if (fromIndex >= getLength()) return -1;
    auto p = view().find(c, static_cast<std::size_t>(fromIndex));
    return p == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::int32_t OUString::indexOf(std::u16string_view s, std::int32_t fromIndex) const noexcept {
    if (fromIndex < 0) fromIndex = 0;
    // Unlike the char overload, a start equal to the length is allowed, so an empty s is found
    // there.
    if (fromIndex > getLength()) return -1;
    auto p = view().find(s, static_cast<std::size_t>(fromIndex));
    return p == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::int32_t OUString::lastIndexOf(char16_t c) const noexcept {
    auto p = view().rfind(c);
    return p == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::int32_t OUString::lastIndexOf(std::u16string_view s) const noexcept {
    // An empty s is found at the length, as rfind returns size() for it.
    auto p = view().rfind(s);
    return p == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

// Indices outside the string are clamped to it rather than read out of bounds.
OUString OUString::copy(std::int32_t beginIndex) const { return copy(beginIndex, getLength()); }

OUString OUString::copy(std::int32_t beginIndex, std::int32_t count) const {
    // Both arguments are clamped: copy(3, 100) on "abcdef" gives "def". A copy covering the whole
    // string returns *this.
    beginIndex = std::clamp(beginIndex, 0, getLength());
    count = std::clamp(count, 0, getLength() - beginIndex);
    if (beginIndex == 0 && count == getLength()) return *this;
    return OUString(getStr() + beginIndex, count);
}

OUString OUString::concat(std::u16string_view s) const {
    if (s.empty()) return *this;
    if (isEmpty()) return OUString(s);
    // The combined length is checked before allocating, so overflow throws instead of writing past
    // the block. The allocator already wrote the terminator.
    std::int32_t len = salqx::checkedLength(static_cast<std::size_t>(getLength()) + s.size());
    rtl_uString* r = rtl_uString_alloc(len);
    std::copy(getStr(), getStr() + getLength(), r->buffer);
    std::copy(s.begin(), s.end(), r->buffer + getLength());
    return OUString(r, nullptr);
}

OUString OUString::replaceAt(std::int32_t index, std::int32_t count, std::u16string_view newStr) const {
    // Clamped like copy, so an index at or past the end appends newStr.
    index = std::clamp(index, 0, getLength());
    count = std::clamp(count, 0, getLength() - index);
    std::u16string s(view());
    s.replace(static_cast<std::size_t>(index), static_cast<std::size_t>(count), newStr);
    return fromView(s);
}

OUString OUString::replace(char16_t oldChar, char16_t newChar) const {
    // Returns *this without copying when oldChar does not occur.
    if (indexOf(oldChar) < 0) return *this;
    std::u16string s(view());
    std::replace(s.begin(), s.end(), oldChar, newChar);
    return fromView(s);
}

OUString OUString::replaceFirst(std::u16string_view from, std::u16string_view to, std::int32_t* index) const {
    std::int32_t start = index != nullptr ? *index : 0;
    // On entry *index is the search start; on return it holds the match position or -1. An empty
    // from never matches.
    std::int32_t pos = from.empty() ? -1 : indexOf(from, start);
    if (index != nullptr) *index = pos;
    if (pos < 0) return *this;
    return replaceAt(pos, static_cast<std::int32_t>(from.size()), to);
}

// Matches are replaced left to right without overlap and the search resumes after each one, so
// replacement text is never rescanned: "aaa" with "aa" becomes "b" gives "ba".
OUString OUString::replaceAll(std::u16string_view from, std::u16string_view to) const {
    if (from.empty() || indexOf(from) < 0) return *this;
    std::u16string out;
    std::u16string_view v = view();
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = v.find(from, pos);
        if (hit == std::u16string_view::npos) break;
        out.append(v.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(v.substr(pos));
    return fromView(out);
}

OUString OUString::toAsciiLowerCase() const {
    // Returns *this when no ASCII upper-case letter is present, avoiding a copy.
    if (std::none_of(getStr(), getStr() + getLength(), [](char16_t c) { return rtl::isAsciiUpperCase(c); }))
        return *this;
    std::u16string s(view());
    for (auto& c : s) c = static_cast<char16_t>(rtl::toAsciiLowerCase(c));
    return fromView(s);
}

OUString OUString::toAsciiUpperCase() const {
    // Returns *this when no ASCII lower-case letter is present.
    if (std::none_of(getStr(), getStr() + getLength(), [](char16_t c) { return rtl::isAsciiLowerCase(c); }))
        return *this;
    std::u16string s(view());
    for (auto& c : s) c = static_cast<char16_t>(rtl::toAsciiUpperCase(c));
    return fromView(s);
}

OUString OUString::trim() const {
    rtl_uString* r = nullptr;
    // rtl_uString_newTrim fills r, either with this block carrying an extra reference or with a
    // new block.
    rtl_uString_newTrim(&r, pData);
    return OUString(r, nullptr);
}

// The token-th piece counted from index.  index becomes the position after the
// separator that ends the piece, or -1 when the piece reaches the end; a piece
// that does not exist gives the empty string and -1.
OUString OUString::getToken(std::int32_t token, char16_t c, std::int32_t& index) const {
    if (token < 0 || index < 0 || index > getLength()) {
        index = -1;
        return OUString();
    }
    std::u16string_view v = view();
    std::size_t start = static_cast<std::size_t>(index);
    // Skips token separators. For "a;b;c" with token 1 from index 0, start moves to 2, the next
    // ';' is at 3, index becomes 4 and the result is "b". Asking for token 2 instead gives "c"
    // with index -1.
    for (std::int32_t t = 0; t < token; ++t) {
        std::size_t sep = v.find(c, start);
        if (sep == std::u16string_view::npos) {
            index = -1;
            return OUString();
        }
        start = sep + 1;
    }
    std::size_t sep = v.find(c, start);
    if (sep == std::u16string_view::npos) {
        index = -1;
        return copy(static_cast<std::int32_t>(start));
    }
    index = static_cast<std::int32_t>(sep + 1);
    return copy(static_cast<std::int32_t>(start), static_cast<std::int32_t>(sep - start));
}

double OUString::toDouble() const {
    // Parses the whole buffer, passing '.' and 0 as the separator arguments and null for both
    // output pointers.
    return rtl_math_uStringToDouble(getStr(), getStr() + getLength(), '.', 0, nullptr, nullptr);
}

// With incr >= 0 the code point at *index is read before moving; with a negative
// incr the index moves back first and the code point there is read.  The index is
// kept within [0, length]; reading at the end gives 0.
std::uint32_t OUString::iterateCodePoints(std::int32_t* index, std::int32_t incr) const {
    const std::int32_t len = getLength();
    const char16_t* s = getStr();
    std::int32_t i = std::clamp(*index, 0, len);
    auto forward = [&](std::int32_t at) {
        // Steps over a surrogate pair only when both halves are present. An unpaired surrogate
        // moves one unit and is returned as itself.
        if (at < len - 1 && rtl::isHighSurrogate(s[at]) && rtl::isLowSurrogate(s[at + 1])) return at + 2;
        return at + 1;
    };
    auto backward = [&](std::int32_t at) {
        if (at >= 2 && rtl::isLowSurrogate(s[at - 1]) && rtl::isHighSurrogate(s[at - 2])) return at - 2;
        return at - 1;
    };
    auto codePointAt = [&](std::int32_t at) -> std::uint32_t {
        if (at >= len) return 0;
        if (at < len - 1 && rtl::isHighSurrogate(s[at]) && rtl::isLowSurrogate(s[at + 1]))
            return rtl::combineSurrogates(s[at], s[at + 1]);
        return s[at];
    };
    if (incr < 0) {
        // Steps beyond either end are dropped. In "a" followed by a surrogate pair, index 3 with
        // incr -1 moves to 1 and returns the combined code point.
        for (; incr < 0 && i > 0; ++incr) i = backward(i);
        *index = i;
        return codePointAt(i);
    }
    std::uint32_t cp = codePointAt(i);
    for (; incr > 0 && i < len; --incr) i = forward(i);
    *index = i;
    return cp;
}

std::int32_t OUString::hashCode() const noexcept {
    std::uint32_t h = static_cast<std::uint32_t>(getLength());
    // Starts from the length and folds each unit as h * 37 + c modulo 2^32: "ab" gives 2, then
    // 171, then 6425.
    for (char16_t c : view()) h = h * 37u + c;
    return static_cast<std::int32_t>(h);
}

std::ostream& operator<<(std::ostream& os, const OUString& s) {
    std::string bytes;
    // Writes the text to the stream as UTF-8.
    salqx::encodeUtf8(s.view(), bytes, false);
    return os << bytes;
}

// Values beyond U+10FFFF are not characters; they are appended as U+FFFD.
OUStringBuffer& OUStringBuffer::appendUtf32(std::uint32_t c) {
    if (c > 0x10FFFF) return append(char16_t(0xFFFD));
    if (c < 0x10000) return append(static_cast<char16_t>(c));
    // Splits into a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving high 0xD83D and low
    // 0xDE00.
    c -= 0x10000;
    append(static_cast<char16_t>(0xD800 + (c >> 10)));
    return append(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

} // namespace rtl
