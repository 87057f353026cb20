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
// When no literal begins every match, the analysis may still know the literals
// that every match comes right after ("(?<=\. )[a-z]+": ". "), the UTF-16
// units that every match begins with ("\d+%": a digit), and whether every
// match begins where a word boundary holds ("\b(\p{L}+) \1": at the start of
// a word), which narrows the places where a match can start.
//
// The analysis is conservative: whatever it does not fully understand (comment
// mode, unknown escapes or inline flags, malformed syntax) yields no
// condition at all, so a rule is never skipped wrongly.

#include <rtl/ustring.hxx>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexivor {

struct Literal {
    std::u16string text;
    bool folded = false; // text is case-folded and is looked for in the folded paragraph
    friend bool operator==(const Literal&, const Literal&) = default;
    friend auto operator<=>(const Literal&, const Literal&) = default;
};

// A set of UTF-16 units: each unit below 128 on its own, the others together.
struct UnitSet {
    std::array<std::uint64_t, 2> ascii{};
    bool others = false; // every unit from 128 up

    bool contains(char16_t c) const { return c < 128 ? (ascii[c >> 6] >> (c & 63)) & 1 : others; }
    void add(char16_t c) {
        if (c < 128)
            ascii[c >> 6] |= std::uint64_t(1) << (c & 63);
        else
            others = true;
    }
    void addRange(char16_t first, char16_t last) {
        for (char16_t c = first; c <= last && c < 128; ++c) add(c);
        if (last >= 128) others = true;
    }
    void unite(const UnitSet& s) {
        ascii[0] |= s.ascii[0];
        ascii[1] |= s.ascii[1];
        others = others || s.others;
    }
    friend bool operator==(const UnitSet&, const UnitSet&) = default;
};

// Every clause must be met; a clause is met when one of its literals occurs.
// No clause: no requirement.
struct LiteralCondition {
    std::vector<std::vector<Literal>> clauses;
    // Every match begins with one of these (a folded one once folded), so a
    // match can start only where one of them occurs; empty when the analysis
    // cannot tell.
    std::vector<Literal> leading;
    // When `leading` is empty: every match comes right after one of these
    // (the strings of a lookbehind), so a match can start only where one of
    // them ends; empty when the analysis cannot tell.
    std::vector<Literal> preceding{};
    // When `leading` is empty: the units that every match begins with, when known.
    std::optional<UnitSet> firstUnits{};
    // Every match begins where \b holds (ICU's default word boundaries): it
    // cannot begin between two ASCII letters, digits or underscores.
    bool atWordBoundary = false;
    bool none() const { return clauses.empty(); }
    friend bool operator==(const LiteralCondition&, const LiteralCondition&) = default;
};

// flags: the ICU flags the expression is compiled with.
LiteralCondition requiredLiterals(std::u16string_view pattern, std::uint32_t flags);

// Full default case folding, as the regex engine compares case-insensitively.
std::u16string foldCase(std::u16string_view text);

} // namespace lexivor
