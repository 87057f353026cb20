#pragma once
// The record layouts of a compiled rule package (".lxr"), shared by the
// package writer (PackageBuilder.hxx) and the checker's reader (RuleFile).
//
// All integers are unsigned 32-bit little-endian values at any byte offset.
// The 88-byte header starts with the magic and the format version and locates
// every table and section by an offset and a count or size; the records below
// are the tables' entries, decoded, with their fields in file order.

#include <cstddef>
#include <cstdint>

namespace lexivor {

inline constexpr unsigned char packageMagic[8] = {'L', 'E', 'X', 'V', 'O', 'R', 0, 0};
inline constexpr std::size_t headerSize = 88;
inline constexpr std::uint32_t formatVersion = 3;
// Rules carry 0 (no pre-check) or a trigram key in 1..maxTrigram.
inline constexpr std::uint32_t maxTrigram = 8191;

// The pre-check key of three consecutive UTF-16 units of a lower-cased text.
constexpr std::uint32_t trigramKey(char16_t c0, char16_t c1, char16_t c2) {
    return (std::uint32_t(c0) * 17161u + std::uint32_t(c1) * 131u + std::uint32_t(c2)) % 8191u + 1u;
}

// One rule record, decoded from its 44 bytes (fields in file order).  String
// references index the string pool; code references are 1 + an offset into the
// code section, 0 for none.
struct Rule {
    std::uint32_t pattern = 0;        // string: ICU expression, also the rule's identifier
    std::uint32_t flags = 0;          // ICU flags; the value 2 is the capitalisation flag
    std::uint32_t trigram = 0;        // 0 or 1..8191
    std::uint32_t suggestion = 0;     // string: suggestion template
    std::uint32_t suggestionCode = 0; // code: computes the suggestions
    std::uint32_t message = 0;        // string: message template
    std::uint32_t messageCode = 0;    // code: computes the message
    std::uint32_t condition = 0;      // code: the condition, 0 when every match counts
    std::uint32_t errorGroup = 0;     // group reported as the error, 0 = whole match
    std::uint32_t firstGroupName = 0; // first named-group record of the rule
    std::uint32_t groupNameCount = 0; // number of named-group records of the rule
    friend bool operator==(const Rule&, const Rule&) = default;
};
inline constexpr std::size_t ruleRecordSize = 44;

struct Option {
    std::uint32_t name = 0;      // string
    std::uint32_t defaultOn = 0; // non-zero: on unless the configuration says otherwise
    friend bool operator==(const Option&, const Option&) = default;
};
inline constexpr std::size_t optionRecordSize = 8;

struct NamedGroup {
    std::uint32_t name = 0;  // string
    std::uint32_t group = 0; // the group number the name stands for
    friend bool operator==(const NamedGroup&, const NamedGroup&) = default;
};
inline constexpr std::size_t namedGroupRecordSize = 8;

enum class ConstantKind : std::uint32_t { WordList = 0, WordMap = 1, Pattern = 2 };

struct Constant {
    std::uint32_t kind = 0;   // ConstantKind; other values behave as a word list without entries to look up
    std::uint32_t count = 0;  // entries of a word list or word map
    std::uint32_t offset = 0; // lists and maps: byte offset in the entry pool; Pattern: string reference
    std::uint32_t flags = 0;  // Pattern: ICU flags, all bits used
    friend bool operator==(const Constant&, const Constant&) = default;
};
inline constexpr std::size_t constantRecordSize = 16;

// The rule flag bit that asks for capitalised suggestions after a match that
// starts with a capital letter; the checker takes it out of the ICU flags.
inline constexpr std::uint32_t capitalizeRuleFlag = 2;

// Byte offsets of the header's fields.
namespace header {
inline constexpr std::size_t magic = 0;
inline constexpr std::size_t version = 8;
inline constexpr std::size_t reserved = 12;
inline constexpr std::size_t packageName = 16;
inline constexpr std::size_t displayName = 20;
inline constexpr std::size_t description = 24;
inline constexpr std::size_t languageTagCount = 28;
inline constexpr std::size_t languageTagOffset = 32;
inline constexpr std::size_t optionCount = 36;
inline constexpr std::size_t optionOffset = 40;
inline constexpr std::size_t ruleCount = 44;
inline constexpr std::size_t ruleOffset = 48;
inline constexpr std::size_t namedGroupCount = 52;
inline constexpr std::size_t namedGroupOffset = 56;
inline constexpr std::size_t codeOffset = 60;
inline constexpr std::size_t codeSize = 64;
inline constexpr std::size_t constantCount = 68;
inline constexpr std::size_t constantOffset = 72;
inline constexpr std::size_t stringPoolOffset = 76;
inline constexpr std::size_t stringPoolSize = 80;
inline constexpr std::size_t entryPoolOffset = 84;
} // namespace header
static_assert(header::entryPoolOffset + 4 == headerSize, "the header's last field ends the header");

} // namespace lexivor
