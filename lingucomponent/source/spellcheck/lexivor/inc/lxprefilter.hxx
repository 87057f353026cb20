#pragma once
// The literal prefilter of a rule package: one multi-literal automaton
// (Aho-Corasick) over the literals that the package's rules require (see
// lxliteral.hxx), built once when the package is loaded.  One pass over a
// paragraph (and one over its case-folded copy, when some literal is folded)
// finds every literal that occurs; a rule whose condition is not met by them
// cannot match there and need not run.  For a rule whose matches all begin
// with one of its literals, the pass also gives where they occur: the only
// places where a match can start; for a rule whose matches all come right
// after one of its literals, where they end.  For a rule whose matches begin
// with one of a set of units, those units are the places (or they narrow the
// places that literals give); and where every match of a rule begins at a
// word boundary, places inside a word are left out.

#include "lxliteral.hxx"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lexivor {

class LiteralPrefilter {
public:
    // What one paragraph contains: one bit per literal, and where the literals
    // that begin matches start.
    class Hits {
    public:
        bool has(std::uint32_t literal) const { return (bits_[literal >> 6] >> (literal & 63)) & 1; }

    private:
        friend class LiteralPrefilter;
        std::vector<std::uint64_t> bits_;
        // Where literals that begin matches were found, (literal, offset), in the
        // order found; those of one literal are chained in order of offset.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> starts_;
        std::vector<std::uint32_t> next_;        // per start: the literal's next one, or none
        std::vector<std::uint32_t> first_;       // per literal: its first start, or none
        std::vector<std::uint32_t> last_;        // per literal with a start: its last one
        std::vector<std::uint32_t> withStarts_;  // the literals with a start
        bool foldedStarts_ = true; // the case-folded paragraph has the paragraph's offsets
        // The places that are not between two ASCII word units, where rules
        // that begin at a word boundary are tried.
        std::vector<std::int32_t> outsideWords_;
    };

    LiteralPrefilter() = default;
    // One condition per rule, in rule order.
    explicit LiteralPrefilter(const std::vector<LiteralCondition>& conditions);

    // Finds the literals that occur in the paragraph.
    void scan(std::u16string_view text, Hits& hits) const;
    // Whether rule `rule` may match a paragraph with these hits.
    bool mayMatch(std::size_t rule, const Hits& hits) const;
    // Where a match of rule `rule` may start in the paragraph that `hits`
    // were found in, in order; false when it may start anywhere.
    bool matchStarts(std::size_t rule, const Hits& hits, std::u16string_view text,
                     std::vector<std::int32_t>& starts) const;

    std::size_t literalCount() const { return literalCount_; }
    // Rules with a condition.
    std::size_t filteredRuleCount() const;
    // Rules whose matches start only where one of their literals occurs.
    std::size_t anchoredRuleCount() const;
    // Rules without such literals whose matches are tried only where a unit
    // that they begin with occurs.
    std::size_t unitAnchoredRuleCount() const;
    // Bytes held by the automata and the conditions.
    std::size_t memoryBytes() const;

private:
    // An Aho-Corasick automaton over UTF-16 units.  Units that occur in no
    // literal share class 0, which leads straight back to the root.  States are
    // numbered in breadth-first order.  The shallow states, where a scan spends
    // most of its steps, have dense rows of complete transitions; the others
    // sorted edges and a failure state.  A state ends at most one literal (literals are
    // distinct); the others that end there are found through `outputLink`,
    // the nearest state on the failure chain that ends a literal.
    struct Automaton {
        static constexpr std::uint32_t none = 0xFFFFFFFF;
        std::vector<std::uint16_t> latinClass;                 // class of units below 256
        std::vector<std::pair<char16_t, std::uint16_t>> other; // sorted: class of other units
        std::size_t classCount = 0;
        std::uint32_t denseStates = 0;                         // states 0 .. denseStates-1 have rows
        std::vector<std::uint32_t> dense;                      // per dense state, by class: the next state
        std::vector<std::uint32_t> firstEdge;                  // per state, into edges; one more at the end
        std::vector<std::pair<std::uint16_t, std::uint32_t>> edges; // (class, target), sorted by class per state
        std::vector<std::uint32_t> failure;                    // per state
        std::vector<std::uint32_t> literal;                    // per state: the literal it ends, or none
        std::vector<std::uint32_t> outputLink;                 // per state: see above, or none

        bool empty() const { return firstEdge.size() <= 1; }
        std::uint16_t classOf(char16_t c) const;
        std::uint32_t step(std::uint32_t state, std::uint16_t cls) const;
        void build(std::vector<std::pair<std::u16string, std::uint32_t>> literals);
        // Sets the bits of the literals found, and adds (literal, offset) for
        // those with a length in `lengths`.
        void scan(std::u16string_view text, std::vector<std::uint64_t>& bits, const std::vector<std::uint16_t>& lengths,
                  std::vector<std::pair<std::uint32_t, std::uint32_t>>& starts) const;
        std::size_t memoryBytes() const;
    };

    Automaton exact_;  // looked for in the paragraph as it is
    Automaton folded_; // looked for in the case-folded paragraph
    std::size_t literalCount_ = 0;
    // Per rule: its clauses, as ranges into clauseEnds_; a clause is a range of literal ids.
    std::vector<std::uint32_t> ruleClauses_;  // per rule: first clause; one more at the end
    std::vector<std::uint32_t> clauseEnds_;   // per clause: end of its literals in clauseLiterals_
    std::vector<std::uint32_t> clauseLiterals_;
    // Per literal: its length if it begins matches, else 0; and whether it is folded.
    std::vector<std::uint16_t> leadingLength_;
    std::vector<bool> foldedLiteral_;
    // Per rule: the literals that its matches begin with, as a range of leadingLiterals_.
    std::vector<std::uint32_t> ruleLeading_; // per rule: first; one more at the end
    std::vector<std::uint32_t> leadingLiterals_;
    // Per rule: the literals that its matches come right after, as a range of
    // precedingLiterals_ (when it has no leading literals).
    std::vector<std::uint32_t> rulePreceding_; // per rule: first; one more at the end
    std::vector<std::uint32_t> precedingLiterals_;
    // Per rule: the units that its matches begin with (when it has no leading
    // literals), as an index into firstUnits_ or none; whether they alone say
    // where to try it (only where they are few); and whether its matches
    // begin at a word boundary.
    std::vector<std::uint32_t> ruleFirstUnits_;
    std::vector<UnitSet> firstUnits_;
    std::vector<bool> unitsAlone_;
    std::vector<bool> atWordBoundary_;
    bool anyAloneAtWordBoundary_ = false; // Hits::outsideWords_ is needed
};

} // namespace lexivor
