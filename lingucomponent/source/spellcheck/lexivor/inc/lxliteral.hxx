#pragma once
// The literal texts that every match of a rule's expression needs.
//
// A paragraph that lacks them cannot match, so the service skips the
// expression there without starting the regex engine.  The analysis reads the
// ICU expression's syntax (alternation, groups, sets, quantifiers,
// lookaround, back references, escapes, case-insensitive parts) and derives a
// condition: a conjunction of clauses, each clause a set of alternative
// literals of which the paragraph must contain at least one.  A literal from a
// part of the expression that ignores case is case-folded (full default
// folding), and is looked for in the case-folded paragraph.
//
// The analysis is conservative: whatever it does not fully understand (comment
// mode, unknown escapes or inline flags, malformed syntax) yields no
// condition at all, so a rule is never skipped wrongly.

#include <rtl/ustring.hxx>

#include <cstdint>
#include <string>
#include <vector>

namespace lexivor {

struct Literal {
    std::u16string text;
    bool folded = false; // text is case-folded and is looked for in the folded paragraph
    friend bool operator==(const Literal&, const Literal&) = default;
    friend auto operator<=>(const Literal&, const Literal&) = default;
};

// Every clause must be met; a clause is met when one of its literals occurs.
// No clause: no requirement.
struct LiteralCondition {
    std::vector<std::vector<Literal>> clauses;
    // Every match begins with one of these (a folded one once folded), so a
    // match can start only where one of them occurs; empty when the analysis
    // cannot tell.
    std::vector<Literal> leading;
    bool none() const { return clauses.empty(); }
    friend bool operator==(const LiteralCondition&, const LiteralCondition&) = default;
};

// flags: the ICU flags the expression is compiled with.
LiteralCondition requiredLiterals(std::u16string_view pattern, std::uint32_t flags);

// Full default case folding, as the regex engine compares case-insensitively.
std::u16string foldCase(std::u16string_view text);

} // namespace lexivor
