#pragma once
// The literal index of a rule package: the literal conditions of its rules
// (see lxliteral.hxx), worked out when the package is compiled and stored
// beside it ("en.literals" next to "en.lxr"), so that loading the package
// need not analyse every expression again.  Analysing a thousand expressions
// costs more than everything else that start-up does.
//
// The index names what it was made from: a fingerprint of the rule count and
// of every rule's expression and flags, and the version of the analysis.  An
// index whose fingerprint or version differs from the package's is ignored
// and the package is analysed as before, so a stale or foreign index never
// changes a result; it only costs the time it would have saved.
//
// The file is binary, little-endian:
//   "LXLITIDX", u32 format (1), u32 analysis version, u64 fingerprint, u32 rule count,
//   then per rule:
//     u32 clause count, and per clause a literal list;
//     the leading literals and the preceding literals, as literal lists;
//     u8 1 and the first units (u64, u64, u8 others), or u8 0;
//     u8 whether matches begin at a word boundary.
//   A literal list is a u32 count and per literal: u8 folded, u32 length in
//   UTF-16 units, the units (u16 each).
// The reader checks every count and length against what is left of the file
// and rejects anything the analysis cannot have written.

#include "lxliteral.hxx"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexivor {

class RuleFile;

// Raise whenever requiredLiterals may give another condition for an
// expression than before: an index written by the older analysis then no
// longer matches and is ignored.
inline constexpr std::uint32_t literalAnalysisVersion = 1;

// The literal index's name beside a package of this name or URL ("x.lxr" ->
// "x.literals").
std::u16string literalIndexName(std::u16string_view packageName);

// The fingerprint of what the analysis reads: the rule count, and each rule's
// expression and flags.
std::uint64_t literalInputs(const RuleFile& file);

// The condition of every rule of the package, in rule order, as the checker uses them.
std::vector<LiteralCondition> analysePackage(const RuleFile& file);

std::string writeLiteralIndex(const std::vector<LiteralCondition>& conditions, std::uint64_t inputs);

// The conditions of an index for a package with that fingerprint and rule
// count; nothing when the bytes are not such an index of this analysis.
std::optional<std::vector<LiteralCondition>> readLiteralIndex(std::string_view bytes, std::uint64_t inputs,
                                                              std::size_t ruleCount);

// The conditions of the package loaded from `packageUrl`: from the index
// beside it when that index was made from this package by this analysis,
// else analysed.  Logs which in "lingucomponent.lexivor".
std::vector<LiteralCondition> packageConditions(const RuleFile& file, const OUString& packageUrl);

} // namespace lexivor
