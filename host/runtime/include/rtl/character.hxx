/*
 * Classifies and converts code points with plain range checks that cover only ASCII letters,
 * digits and white space, and joins UTF-16 surrogate pairs into one code point.
 */
#pragma once
// ASCII and UTF-16 character helpers.
#include <sal/types.h>

namespace rtl {
constexpr bool isAsciiUpperCase(std::uint32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isAsciiLowerCase(std::uint32_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool isAsciiAlpha(std::uint32_t c) { return isAsciiUpperCase(c) || isAsciiLowerCase(c); }
constexpr bool isAsciiDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiAlphanumeric(std::uint32_t c) { return isAsciiAlpha(c) || isAsciiDigit(c); }
// White space is the blank plus the control range 0x09 through 0x0D: tab, line feed, vertical tab,
// form feed and carriage return.
constexpr bool isAsciiWhiteSpace(std::uint32_t c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
constexpr std::uint32_t toAsciiLowerCase(std::uint32_t c) { return isAsciiUpperCase(c) ? c + 32 : c; }
constexpr std::uint32_t toAsciiUpperCase(std::uint32_t c) { return isAsciiLowerCase(c) ? c - 32 : c; }
constexpr bool isHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Both arguments must already be a high and a low surrogate. For example, 0xD83D and 0xDE00 give
// (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
constexpr std::uint32_t combineSurrogates(std::uint32_t hi, std::uint32_t lo) { return ((hi - 0xD800) << 10) + (lo - 0xDC00) + 0x10000; }
} // namespace rtl
