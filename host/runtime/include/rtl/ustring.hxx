/*
 * rtl::OUString holds one counted pointer to an rtl_uString buffer and leaves the counting,
 * allocation and parsing to the C functions of rtl/ustring.h. Constructors either acquire a buffer
 * someone else holds, take over a reference already counted, or build a fresh buffer from
 * characters. The destructor drops one reference. The default and moved-from states hold the
 * shared empty string. Reading goes through view(), on which comparison, ordering and std::hash
 * build, and the free operator+ overloads all end in concat.
 */
#pragma once
// rtl::OUString: the runtime's immutable, reference-counted UTF-16 string.
// Copies share storage; every operation that "changes" a string returns a new one.

#include <rtl/string.hxx>
#include <rtl/ustring.h>

#include <cassert>
#include <compare>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace rtl {

class OUString;
// Declared here with its default flags so that toUtf8 can call it with two arguments; the
// redeclaration further down may not repeat the default.
OString OUStringToOString(const OUString& str, rtl_TextEncoding enc,
                          std::uint32_t flags = OUSTRING_TO_OSTRING_CVTFLAGS);

class SALQX_DLLPUBLIC OUString {
public:
    // Every constructor except the nullptr_t one fills this with a live string. Members
    // dereference it unchecked.
    rtl_uString* pData;

    OUString() noexcept : pData(rtl_uString_newEmpty()) {}
    OUString(const OUString& s) noexcept : pData(s.pData) { rtl_uString_acquire(pData); }
    // The source is left holding the shared empty string, so its destructor and any later reads
    // still find a valid, terminated buffer.
    OUString(OUString&& s) noexcept : pData(s.pData) { s.pData = rtl_uString_newEmpty(); }
    // Takes over one reference of str.
    OUString(rtl_uString* str, std::nullptr_t) noexcept : pData(str) {}
    // Unlike the nullptr_t overload, this adds a reference, so the caller keeps its own.
    explicit OUString(rtl_uString* str) noexcept : pData(str) { rtl_uString_acquire(pData); }
    OUString(const char16_t* str, std::int32_t len) : pData(rtl_uString_newFromStr(str, len)) {}
    explicit OUString(char16_t c) : pData(rtl_uString_newFromStr(&c, 1)) {}
    explicit OUString(std::u16string_view sv)
        : pData(rtl_uString_newFromStr(sv.data(), static_cast<std::int32_t>(sv.size()))) {}
    // UTF-16 literal: u"text".
    template <std::size_t N>
    OUString(const char16_t (&lit)[N]) : pData(rtl_uString_newFromStr(lit, static_cast<std::int32_t>(N - 1))) {}
    // ASCII literal: "text" (only 7-bit characters).
    template <std::size_t N>
    OUString(const char (&lit)[N]) : pData(fromAscii(lit, static_cast<std::int32_t>(N - 1))) {}
    // Bytes of a given encoding, converted with the given flags.
    OUString(const char* str, std::int32_t len, rtl_TextEncoding enc, std::uint32_t flags = OSTRING_TO_OUSTRING_CVTFLAGS);
    ~OUString() { rtl_uString_release(pData); }

    // Acquiring before releasing keeps self-assignment working. If the count is 1 and s is *this,
    // releasing first would free the buffer before it is reacquired.
    OUString& operator=(const OUString& s) noexcept {
        rtl_uString_acquire(s.pData);
        rtl_uString_release(pData);
        pData = s.pData;
        return *this;
    }
    // The old buffer moves into s and is released when s is destroyed.
    OUString& operator=(OUString&& s) noexcept {
        std::swap(pData, s.pData);
        return *this;
    }
    // Builds a new string and move-assigns it; the previous buffer is shared with other holders or
    // freed.
    OUString& operator+=(const OUString& s) { return *this = concat(s); }
    OUString& operator+=(std::u16string_view s) { return *this = concat(s); }

    static OUString createFromAscii(const char* ascii);
    static OUString fromUtf8(std::string_view utf8);
    static OUString number(int i, std::int16_t radix = 10);
    static OUString number(unsigned int i, std::int16_t radix = 10);
    static OUString number(long i, std::int16_t radix = 10);
    static OUString number(unsigned long i, std::int16_t radix = 10);
    static OUString number(long long i, std::int16_t radix = 10);
    static OUString number(unsigned long long i, std::int16_t radix = 10);
    // The shortest text that reads back as the same double (at most 17 significant
    // digits, "." as separator, no trailing zeros, no exponent below 1e21).
    static OUString number(double d);
    // Gives the two spellings that toBoolean reads back as true and false.
    static OUString boolean(bool b) { return b ? OUString(u"true") : OUString(u"false"); }

    std::int32_t getLength() const noexcept { return pData->length; }
    bool isEmpty() const noexcept { return pData->length == 0; }
    const char16_t* getStr() const noexcept { return pData->buffer; }
    // The range check is an assert, so it runs only in builds without NDEBUG.
    const char16_t& operator[](std::int32_t i) const noexcept {
        assert(i >= 0 && i < pData->length && "OUString index out of range");
        return pData->buffer[i];
    }
    std::u16string_view view() const noexcept { return {pData->buffer, static_cast<std::size_t>(pData->length)}; }
    operator std::u16string_view() const noexcept { return view(); }

    bool equals(std::u16string_view s) const noexcept { return view() == s; }
    bool equalsAscii(const char* ascii) const noexcept;
    bool equalsIgnoreAsciiCase(std::u16string_view s) const noexcept;
    std::int32_t compareTo(std::u16string_view s) const noexcept;
    bool startsWith(std::u16string_view s, OUString* rest = nullptr) const;
    bool endsWith(std::u16string_view s, OUString* rest = nullptr) const;
    bool startsWithIgnoreAsciiCase(std::u16string_view s) const noexcept;
    bool endsWithIgnoreAsciiCase(std::u16string_view s) const noexcept;
    bool match(std::u16string_view s, std::int32_t fromIndex = 0) const noexcept;

    std::int32_t indexOf(char16_t c, std::int32_t fromIndex = 0) const noexcept;
    std::int32_t indexOf(std::u16string_view s, std::int32_t fromIndex = 0) const noexcept;
    std::int32_t lastIndexOf(char16_t c) const noexcept;
    std::int32_t lastIndexOf(std::u16string_view s) const noexcept;

    OUString copy(std::int32_t beginIndex) const;
    OUString copy(std::int32_t beginIndex, std::int32_t count) const;
    OUString concat(std::u16string_view s) const;
    OUString replaceAt(std::int32_t index, std::int32_t count, std::u16string_view newStr) const;
    OUString replace(char16_t oldChar, char16_t newChar) const;
    OUString replaceFirst(std::u16string_view from, std::u16string_view to, std::int32_t* index = nullptr) const;
    OUString replaceAll(std::u16string_view from, std::u16string_view to) const;
    OUString toAsciiLowerCase() const;
    OUString toAsciiUpperCase() const;
    OUString trim() const;
    // The token-th piece between separators c, starting the search at *index;
    // *index becomes the start of the next token or -1.
    OUString getToken(std::int32_t token, char16_t c, std::int32_t& index) const;
    // Starts at index 0 and discards the updated position, so it always scans from the beginning.
    OUString getToken(std::int32_t token, char16_t c) const {
        std::int32_t i = 0;
        return getToken(token, c, i);
    }

    // Relies on the buffer's terminating U+0000 to stop the C parser. For example, u" -42x" gives
    // -42 and u"x" gives 0.
    std::int32_t toInt32(std::int16_t radix = 10) const noexcept { return rtl_ustr_toInt32(getStr(), radix); }
    std::int64_t toInt64(std::int16_t radix = 10) const noexcept { return rtl_ustr_toInt64(getStr(), radix); }
    double toDouble() const;
    // Only "true" in any ASCII case counts. "1", " true" and "yes" all give false.
    bool toBoolean() const noexcept { return equalsIgnoreAsciiCase(u"true"); }

    // The code point at *index, moving *index over it (and over incr code points).
    std::uint32_t iterateCodePoints(std::int32_t* index, std::int32_t incr = 1) const;

    bool convertToString(OString* target, rtl_TextEncoding enc, std::uint32_t flags) const;
    OString toUtf8() const { return OUStringToOString(*this, RTL_TEXTENCODING_UTF8); }
    std::u16string toStdU16() const { return std::u16string(view()); }

    std::int32_t hashCode() const noexcept;

    friend bool operator==(const OUString& a, const OUString& b) noexcept {
        // Pointer equality catches copies that share one buffer before any characters are
        // compared.
        return a.pData == b.pData || a.view() == b.view();
    }
    friend bool operator==(const OUString& a, std::u16string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const OUString& a, const char16_t* b) noexcept { return a.view() == std::u16string_view(b); }
    // Orders by UTF-16 code units. A surrogate pair (0xD800–0xDBFF) therefore sorts before
    // U+E000–U+FFFF, even though it encodes a higher code point.
    friend std::strong_ordering operator<=>(const OUString& a, const OUString& b) noexcept {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const OUString& a, std::u16string_view b) noexcept {
        return a.view() <=> b;
    }

private:
    // Used by the ASCII literal constructor; returns a buffer carrying one reference for the new
    // object.
    static rtl_uString* fromAscii(const char* s, std::int32_t len);
};

inline OUString operator+(const OUString& a, const OUString& b) { return a.concat(b); }
inline OUString operator+(const OUString& a, std::u16string_view b) { return a.concat(b); }
inline OUString operator+(const OUString& a, const char16_t* b) { return a.concat(b); }
// The left view is first copied into its own OUString, so this allocates twice.
inline OUString operator+(std::u16string_view a, const OUString& b) { return OUString(a).concat(b); }
inline OUString operator+(const char16_t* a, const OUString& b) { return OUString(std::u16string_view(a)).concat(b); }
// The character is passed as a one-unit view over the parameter itself, which lives until concat
// returns.
inline OUString operator+(const OUString& a, char16_t c) { return a.concat(std::u16string_view(&c, 1)); }

SALQX_DLLPUBLIC OString OUStringToOString(const OUString& str, rtl_TextEncoding enc, std::uint32_t flags);
SALQX_DLLPUBLIC OUString OStringToOUString(const OString& str, rtl_TextEncoding enc,
                                           std::uint32_t flags = OSTRING_TO_OUSTRING_CVTFLAGS);

// Prints as UTF-8 (for diagnostics and test output).
SALQX_DLLPUBLIC std::ostream& operator<<(std::ostream& os, const OUString& s);

} // namespace rtl

template <>
struct std::hash<rtl::OUString> {
    // Hashes the characters, not the buffer pointer, so equal strings hash equally as operator==
    // requires. This is independent of hashCode().
    std::size_t operator()(const rtl::OUString& s) const noexcept { return std::hash<std::u16string_view>()(s.view()); }
};

using rtl::OUString;
using rtl::OString;
