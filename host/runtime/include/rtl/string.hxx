/*
 * Wraps a counted C block (count, length, bytes stored in place) in a C++ handle. The default and
 * moved-from handles point at an empty block rather than at null. Copies share one block and count
 * it; the (str, nullptr) constructor takes over a count that the caller already holds. Reads,
 * comparisons, searching and hashing all work on a string_view over the block's bytes.
 */
#pragma once
// rtl::OString: the runtime's immutable, reference-counted byte string.
// Used for file-system paths, package keys and UTF-8 text.

#include <sal/types.h>

#include <atomic>
#include <compare>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

extern "C" {
// buffer holds length bytes despite its declared size of one; getStr and view read them in place.
struct rtl_String {
    std::atomic<std::int32_t> refCount;
    std::int32_t length;
    char buffer[1];
};
SALQX_DLLPUBLIC void rtl_string_acquire(rtl_String* str) noexcept;
SALQX_DLLPUBLIC void rtl_string_release(rtl_String* str) noexcept;
SALQX_DLLPUBLIC rtl_String* rtl_string_newEmpty() noexcept;
SALQX_DLLPUBLIC rtl_String* rtl_string_newFromStr(const char* str, std::int32_t len);
}

namespace rtl {

class SALQX_DLLPUBLIC OString {
public:
    rtl_String* pData;

    OString() noexcept : pData(rtl_string_newEmpty()) {}
    OString(const OString& s) noexcept : pData(s.pData) { rtl_string_acquire(pData); }
    // Leaves s with a fresh empty block instead of null, so s can still be read and its destructor
    // still has a block to release.
    OString(OString&& s) noexcept : pData(s.pData) { s.pData = rtl_string_newEmpty(); }
    // Adopts str without acquiring it: the caller's count passes to this string.
    OString(rtl_String* str, std::nullptr_t) noexcept : pData(str) {}
    OString(const char* str) : pData(rtl_string_newFromStr(str, static_cast<std::int32_t>(std::char_traits<char>::length(str)))) {}
    OString(const char* str, std::int32_t len) : pData(rtl_string_newFromStr(str, len)) {}
    explicit OString(std::string_view sv) : pData(rtl_string_newFromStr(sv.data(), static_cast<std::int32_t>(sv.size()))) {}
    ~OString() { rtl_string_release(pData); }

    // Acquiring before releasing keeps self-assignment from freeing the block that is about to be
    // kept.
    OString& operator=(const OString& s) noexcept {
        rtl_string_acquire(s.pData);
        rtl_string_release(pData);
        pData = s.pData;
        return *this;
    }
    // The swap hands the old block to s, and s's destructor releases it.
    OString& operator=(OString&& s) noexcept {
        std::swap(pData, s.pData);
        return *this;
    }

    static OString number(long long i);

    std::int32_t getLength() const noexcept { return pData->length; }
    bool isEmpty() const noexcept { return pData->length == 0; }
    const char* getStr() const noexcept { return pData->buffer; }
    // There is no bounds check, so i must lie in [0, getLength()).
    char operator[](std::int32_t i) const noexcept { return pData->buffer[i]; }
    std::string_view view() const noexcept { return {pData->buffer, static_cast<std::size_t>(pData->length)}; }
    operator std::string_view() const noexcept { return view(); }
    std::string toStdString() const { return std::string(view()); }

    bool equals(std::string_view s) const noexcept { return view() == s; }
    bool startsWith(std::string_view s) const noexcept { return view().starts_with(s); }
    bool endsWith(std::string_view s) const noexcept { return view().ends_with(s); }
    std::int32_t indexOf(char c, std::int32_t from = 0) const noexcept;
    std::int32_t indexOf(std::string_view s, std::int32_t from = 0) const noexcept;
    std::int32_t lastIndexOf(char c) const noexcept;
    // Takes everything from begin to the end of the string.
    OString copy(std::int32_t begin) const { return copy(begin, getLength() - begin); }
    OString copy(std::int32_t begin, std::int32_t count) const;
    OString concat(std::string_view s) const;
    OString toAsciiLowerCase() const;

    friend bool operator==(const OString& a, const OString& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const OString& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const OString& a, const char* b) noexcept { return a.view() == std::string_view(b); }
    // Ordering is bytewise, as string_view comparison is, so "ab" sorts before "b" and a prefix
    // sorts before any longer string that starts with it.
    friend std::strong_ordering operator<=>(const OString& a, const OString& b) noexcept { return a.view() <=> b.view(); }
};

inline OString operator+(const OString& a, std::string_view b) { return a.concat(b); }
inline OString operator+(const OString& a, const OString& b) { return a.concat(b); }
inline OString operator+(const OString& a, const char* b) { return a.concat(b); }

SALQX_DLLPUBLIC std::ostream& operator<<(std::ostream& os, const OString& s);

} // namespace rtl

template <>
struct std::hash<rtl::OString> {
    // Hashes the same bytes as the matching string_view does, so equal strings always hash alike.
    std::size_t operator()(const rtl::OString& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};
