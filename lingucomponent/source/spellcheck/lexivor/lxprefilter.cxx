/*
 * Finds, in one pass over a paragraph, which of a set of literal strings occur, so that rules
 * whose literal conditions cannot hold are skipped and the rest are tried only at likely places.
 * The constructor gives each literal it keeps an id per text and folded flag, stores each rule's
 * clauses, leading and preceding literals as offset ranges into flat arrays, and builds two
 * Aho-Corasick automata, one for exact literals and one for case-folded ones. scan() must run on a
 * paragraph before mayMatch() or matchStarts() ask about it with the same Hits and text. It sets a
 * bit per found literal and, for leading and preceding literals, keeps a chain of start offsets
 * per literal. mayMatch() needs a found literal in every clause, and matchStarts() turns found
 * places, or a rule's first units, into sorted candidate offsets.
 */
#include "lxprefilter.hxx"

#include <rtl/character.hxx>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

namespace lexivor {
namespace {

// Only ASCII letters, digits and underscore count, so a place next to a non-ASCII letter is never
// ruled out by insideWord.
bool isAsciiWordUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Where \b holds (ICU's default word boundaries), a match cannot begin between
// two ASCII word units: both are word characters, so neither side differs.
bool insideWord(std::u16string_view text, std::size_t at) {
    // Offset 0 and the text's end both count as outside a word.
    return at > 0 && at < text.size() && isAsciiWordUnit(text[at]) && isAsciiWordUnit(text[at - 1]);
}

// Whether trying a rule place by place at the units of the set pays: each
// place costs more than one step of the matcher's own search, so only when
// the places are few.  ASCII letters are most of prose, though few of them
// begin a word.
bool fewPlaces(const UnitSet& units, bool atWordBoundary) {
    // At a word boundary the places come only from the offsets scan() collects outside words, so
    // the set's content no longer matters.
    if (atWordBoundary) return true;
    // The loop also passes the six units between 'Z' and 'a', which isAsciiAlpha skips; a single
    // ASCII letter in the set makes the places too many.
    for (char16_t c = u'A'; c <= u'z'; ++c)
        if (rtl::isAsciiAlpha(c) && units.contains(c)) return false;
    return true;
}

} // namespace

// A unit below 256 is looked up in the table; a unit above it is found by binary search in the
// pairs sorted by unit, and a unit in neither gets class 0. An automaton that was never built has
// an empty table, so every unit gets 0.
std::uint16_t LiteralPrefilter::Automaton::classOf(char16_t c) const {
    if (c < 256) return latinClass.empty() ? 0 : latinClass[c];
    const auto it = std::lower_bound(other.begin(), other.end(), std::pair<char16_t, std::uint16_t>(c, 0));
    return it != other.end() && it->first == c ? it->second : 0;
}

// A dense state's row already holds the failure fallback, so it answers at once; a sparse state
// searches its own edges by class, else moves to its failure state. The loop ends because the root
// is dense and its row has a target, 0 at worst, for each class.
std::uint32_t LiteralPrefilter::Automaton::step(std::uint32_t state, std::uint16_t cls) const {
    for (;;) {
        if (state < denseStates) return dense[state * classCount + cls];
        const auto begin = edges.begin() + firstEdge[state];
        const auto end = edges.begin() + firstEdge[state + 1];
        const auto it = std::lower_bound(begin, end, std::pair<std::uint16_t, std::uint32_t>(cls, 0));
        if (it != end && it->first == cls) return it->second;
        state = failure[state];
    }
}

// The order of steps matters: the class tables are filled before the trie because trie edges are
// labelled through classOf. States get breadth-first numbers before edges and failure links, since
// failure links are computed outward from shallower states. With no literals nothing is built and
// classOf gives 0 for every unit.
void LiteralPrefilter::Automaton::build(std::vector<std::pair<std::u16string, std::uint32_t>> literals) {
    if (literals.empty()) return;
    // Classes: 0 for units in no literal, then one per unit in order of first use.
    // More distinct units than classes would only share a class and find too much;
    // no real package comes near it, and sharing stays correct: a shared class
    // only makes the automaton go where another unit would have led it.
    std::vector<std::uint16_t> classOfUnit(0x10000, 0);
    std::size_t distinct = 0;
    for (const auto& [text, id] : literals)
        for (char16_t c : text)
            if (classOfUnit[c] == 0) classOfUnit[c] = std::uint16_t(std::min<std::size_t>(++distinct, 0xFFFF));
    // For literals "ab" and "ba", a gets class 1 and b class 2, so classCount is 3.
    classCount = std::min<std::size_t>(distinct, 0xFFFF) + 1;
    latinClass.assign(classOfUnit.begin(), classOfUnit.begin() + 256);
    other.clear();
    for (std::size_t c = 256; c < classOfUnit.size(); ++c)
        if (classOfUnit[c] != 0) other.emplace_back(char16_t(c), classOfUnit[c]);

    // The trie, in depth-first order: in sorted order each literal shares its
    // longest common prefix with the one before it.  The literals are distinct.
    std::sort(literals.begin(), literals.end());
    // A trie node before renumbering: parent indexes nodes, depth is its length in units, cls the
    // class of the unit leading to it, literal the id ending there or none.
    struct Node {
        std::uint32_t parent;
        std::uint32_t depth;
        std::uint16_t cls;
        std::uint32_t literal;
    };
    std::vector<Node> nodes{{0, 0, 0, none}};
    std::vector<std::uint32_t> path{0}; // path[d]: the node at depth d of the previous literal
    const std::u16string* previous = nullptr;
    for (const auto& [text, id] : literals) {
        std::size_t shared = 0;
        if (previous)
            while (shared < text.size() && shared < previous->size() && text[shared] == (*previous)[shared]) ++shared;
        // For "abd" after "abc" shared is 2, so path is cut to the root, a and ab, and one node
        // for d is added under ab; a prefix sorts before its extensions, so its nodes already
        // exist when they are passed through.
        path.resize(shared + 1);
        for (std::size_t d = shared; d < text.size(); ++d) {
            nodes.push_back({path.back(), std::uint32_t(d + 1), classOf(text[d]), none});
            path.push_back(std::uint32_t(nodes.size() - 1));
        }
        // Distinct texts end at distinct nodes, so no id is overwritten.
        nodes[path.back()].literal = id;
        previous = &text;
    }

    // Breadth-first numbers: a counting sort by depth, stable.
    const std::size_t stateCount = nodes.size();
    std::uint32_t maxDepth = 0;
    for (const Node& n : nodes) maxDepth = std::max(maxDepth, n.depth);
    std::vector<std::uint32_t> atDepth(maxDepth + 2, 0);
    // atDepth[d + 1] first counts the nodes of depth d; after the prefix sums atDepth[d] is the
    // first number of depth d. With the root, two nodes at depth 1 and one at depth 2, the first
    // numbers are 0, 1 and 3.
    for (const Node& n : nodes) ++atDepth[n.depth + 1];
    for (std::size_t d = 1; d < atDepth.size(); ++d) atDepth[d] += atDepth[d - 1];
    std::vector<std::uint32_t> number(stateCount), order(stateCount);
    // Nodes are visited in creation order, so within a depth they keep the trie's depth-first
    // order; number maps a node to its state and order maps back.
    for (std::uint32_t k = 0; k < stateCount; ++k) {
        number[k] = atDepth[nodes[k].depth]++;
        order[number[k]] = k;
    }

    // Edges grouped by their source state, sorted by class.
    firstEdge.assign(stateCount + 1, 0);
    // Each non-root node is one edge out of its parent's state; counting at parent + 1 and summing
    // makes firstEdge[s] to firstEdge[s + 1] the range of state s.
    for (std::uint32_t k = 1; k < stateCount; ++k) ++firstEdge[number[nodes[k].parent] + 1];
    for (std::size_t s = 1; s <= stateCount; ++s) firstEdge[s] += firstEdge[s - 1];
    edges.assign(stateCount - 1, {0, 0});
    {
        // fill holds each state's next free slot, used up as children are placed.
        std::vector<std::uint32_t> fill(firstEdge.begin(), firstEdge.end() - 1);
        for (std::uint32_t s = 1; s < stateCount; ++s) {
            const Node& n = nodes[order[s]];
            edges[fill[number[n.parent]]++] = {n.cls, s};
        }
    }
    // Classes follow first use, not unit order, so siblings need sorting by class for the binary
    // search in step().
    for (std::size_t s = 0; s < stateCount; ++s)
        std::sort(edges.begin() + firstEdge[s], edges.begin() + firstEdge[s + 1]);
    // Dense rows for the states up to depth two, within a budget; at least the root's.
    constexpr std::size_t denseBudget = 256 * 1024 / sizeof(std::uint32_t);
    // Breadth-first numbers make the states of depth up to two a prefix of the numbering. The
    // budget is 65536 entries: with 100 classes the loop stops at 655 dense states. The root is
    // dense even when one row exceeds the budget.
    denseStates = 1;
    while (denseStates < stateCount && nodes[order[denseStates]].depth <= 2 &&
           (denseStates + 1) * classCount <= denseBudget)
        ++denseStates;
    dense.assign(denseStates * classCount, 0);

    // Failure and output links, breadth first: a state's failure state is shallower.
    failure.assign(stateCount, 0);
    literal.assign(stateCount, none);
    outputLink.assign(stateCount, none);
    literal[0] = nodes[0].literal;
    // The root's row is its own edges; every other class stays 0, back to the root.
    for (std::uint32_t k = firstEdge[0]; k < firstEdge[1]; ++k) dense[edges[k].first] = edges[k].second;
    for (std::uint32_t s = 1; s < stateCount; ++s) {
        const Node& n = nodes[order[s]];
        literal[s] = n.literal;
        const std::uint32_t parent = number[n.parent];
        // Depth-one states fail to the root; deeper ones step from the parent's failure state by
        // the same class, which may go through failure links already finished, since those states
        // come earlier.
        const std::uint32_t f = parent == 0 ? 0 : step(failure[parent], n.cls);
        failure[s] = f;
        // The output link skips suffix states without a literal, so scan() visits only states that
        // report.
        outputLink[s] = literal[f] != none ? f : outputLink[f];
        if (s < denseStates) { // the failure state is shallower: its row is complete
            // Copying the failure state's row and then writing its own edges makes a dense row a
            // full transition table, so step() needs no failure links for it.
            std::copy_n(dense.begin() + f * classCount, classCount, dense.begin() + s * classCount);
            for (std::uint32_t k = firstEdge[s]; k < firstEdge[s + 1]; ++k)
                dense[s * classCount + edges[k].first] = edges[k].second;
        }
    }
}

// Sets the bit of each literal found and, for literals with a nonzero entry in lengths, records
// (id, start): a 3-unit literal ending at i = 5 starts at 3. bits and lengths must be sized for
// every id.
void LiteralPrefilter::Automaton::scan(std::u16string_view text, std::vector<std::uint64_t>& bits,
                                       const std::vector<std::uint16_t>& lengths,
                                       std::vector<std::pair<std::uint32_t, std::uint32_t>>& starts) const {
    std::uint32_t state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint16_t cls = classOf(text[i]);
        // A unit in no literal cannot be part of any, so the search restarts at the root without
        // stepping.
        if (cls == 0) {
            state = 0;
            continue;
        }
        state = step(state, cls);
        // Reports the current state if it ends a literal, then every shorter suffix that does, so
        // "he" inside "she" is found too.
        for (std::uint32_t s = literal[state] != none ? state : outputLink[state]; s != none; s = outputLink[s]) {
            const std::uint32_t id = literal[s];
            bits[id >> 6] |= std::uint64_t(1) << (id & 63);
            if (lengths[id] != 0) starts.emplace_back(id, std::uint32_t(i + 1 - lengths[id]));
        }
    }
}

// Counts capacity, not size.
std::size_t LiteralPrefilter::Automaton::memoryBytes() const {
    return latinClass.capacity() * sizeof(latinClass[0]) + other.capacity() * sizeof(other[0]) +
           dense.capacity() * sizeof(dense[0]) + firstEdge.capacity() * sizeof(firstEdge[0]) +
           edges.capacity() * sizeof(edges[0]) + failure.capacity() * sizeof(failure[0]) +
           literal.capacity() * sizeof(literal[0]) + outputLink.capacity() * sizeof(outputLink[0]);
}

// Per-rule ranges are offsets into flat arrays with one closing entry after the last rule, so rule
// r spans [x[r], x[r + 1]). Each new literal goes to the automaton for its flag, and ids follow
// first use across clauses, leading and preceding lists.
LiteralPrefilter::LiteralPrefilter(const std::vector<LiteralCondition>& conditions) {
    struct Hash {
        // Doubling the text's hash and adding the flag gives the exact and folded forms of one
        // text hashes of different parity.
        std::size_t operator()(const Literal& l) const { return std::hash<std::u16string>()(l.text) * 2 + l.folded; }
    };
    std::unordered_map<Literal, std::uint32_t, Hash> ids;
    std::vector<std::pair<std::u16string, std::uint32_t>> exactLiterals, foldedLiterals;
    auto idOf = [&](const Literal& l) {
        auto [it, added] = ids.emplace(l, std::uint32_t(ids.size()));
        if (added) (l.folded ? foldedLiterals : exactLiterals).emplace_back(l.text, it->second);
        return it->second;
    };
    ruleClauses_.reserve(conditions.size() + 1);
    ruleLeading_.reserve(conditions.size() + 1);
    std::vector<std::pair<std::uint32_t, const Literal*>> leading;
    for (const LiteralCondition& condition : conditions) {
        ruleClauses_.push_back(std::uint32_t(clauseEnds_.size()));
        for (const auto& clause : condition.clauses) {
            for (const Literal& l : clause) clauseLiterals_.push_back(idOf(l));
            // clauseEnds_ holds each clause's end in clauseLiterals_; its start is the end of the
            // clause before it.
            clauseEnds_.push_back(std::uint32_t(clauseLiterals_.size()));
        }
        ruleLeading_.push_back(std::uint32_t(leadingLiterals_.size()));
        const bool usable = std::all_of(condition.leading.begin(), condition.leading.end(), [](const Literal& l) {
            return !l.text.empty() && l.text.size() <= 0xFFFF; // a length that fits leadingLength_
        });
        // If any leading literal is empty or too long for 16 bits, the rule keeps none. Preceding
        // literals and the unit set are then skipped too, because leading is not empty, so
        // matchStarts() returns false for it.
        if (usable)
            for (const Literal& l : condition.leading) {
                leadingLiterals_.push_back(idOf(l));
                leading.emplace_back(leadingLiterals_.back(), &l);
            }
        rulePreceding_.push_back(std::uint32_t(precedingLiterals_.size()));
        const bool precedingUsable =
            std::all_of(condition.preceding.begin(), condition.preceding.end(),
                        [](const Literal& l) { return !l.text.empty() && l.text.size() <= 0xFFFF; });
        // Preceding literals are kept only for rules without leading ones, all or none as for
        // leading.
        if (condition.leading.empty() && precedingUsable)
            for (const Literal& l : condition.preceding) {
                precedingLiterals_.push_back(idOf(l));
                leading.emplace_back(precedingLiterals_.back(), &l); // their places are kept the same way
            }
    }
    // Closing entries for the last rule's ranges.
    rulePreceding_.push_back(std::uint32_t(precedingLiterals_.size()));
    ruleClauses_.push_back(std::uint32_t(clauseEnds_.size()));
    ruleLeading_.push_back(std::uint32_t(leadingLiterals_.size()));
    ruleFirstUnits_.reserve(conditions.size());
    atWordBoundary_.reserve(conditions.size());
    for (const LiteralCondition& condition : conditions) {
        atWordBoundary_.push_back(condition.atWordBoundary);
        // A unit set is kept only for rules without leading literals; unitsAlone_ records whether
        // testing the text for those units is cheap enough to give places alone.
        if (condition.leading.empty() && condition.firstUnits) {
            ruleFirstUnits_.push_back(std::uint32_t(firstUnits_.size()));
            firstUnits_.push_back(*condition.firstUnits);
            unitsAlone_.push_back(fewPlaces(*condition.firstUnits, condition.atWordBoundary));
            // Tells scan() to collect the offsets outside words, which only such rules read.
            anyAloneAtWordBoundary_ = anyAloneAtWordBoundary_ || (unitsAlone_.back() && condition.atWordBoundary);
        } else {
            ruleFirstUnits_.push_back(Automaton::none);
            unitsAlone_.push_back(false);
        }
    }
    literalCount_ = ids.size();
    leadingLength_.assign(literalCount_, 0);
    foldedLiteral_.assign(literalCount_, false);
    // Only leading and preceding literals get a length, so scan() records starts for them alone;
    // other literals just set their bit.
    for (const auto& [id, l] : leading) {
        leadingLength_[id] = std::uint16_t(l->text.size());
        foldedLiteral_[id] = l->folded;
    }
    exact_.build(std::move(exactLiterals));
    folded_.build(std::move(foldedLiterals));
}

void LiteralPrefilter::scan(std::u16string_view text, Hits& hits) const {
    // first_ is reset only at the ids in withStarts_ when its size already fits, so reusing one
    // Hits costs in proportion to the last paragraph's hits rather than to the literal count.
    hits.bits_.assign((literalCount_ + 63) / 64, 0);
    hits.starts_.clear();
    if (hits.first_.size() != literalCount_) { // the hits of another prefilter, or none yet
        hits.first_.assign(literalCount_, Automaton::none);
    } else {
        for (const std::uint32_t id : hits.withStarts_) hits.first_[id] = Automaton::none;
    }
    hits.withStarts_.clear();
    hits.foldedStarts_ = true;
    hits.outsideWords_.clear();
    if (anyAloneAtWordBoundary_)
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!insideWord(text, i)) hits.outsideWords_.push_back(std::int32_t(i));
    // With no literals no bits and no starts exist.
    if (literalCount_ == 0) return;
    if (!exact_.empty()) exact_.scan(text, hits.bits_, leadingLength_, hits.starts_);
    if (!folded_.empty()) {
        const std::u16string folded = foldCase(text);
        // Where folding changed the length, the offsets of folded literals are not the paragraph's.
        hits.foldedStarts_ = folded.size() == text.size();
        folded_.scan(folded, hits.bits_, leadingLength_, hits.starts_);
    }
    // Each automaton finds a literal's places in order, and a literal is in one of them.
    hits.next_.assign(hits.starts_.size(), Automaton::none);
    // last_ is not cleared: it is read only for ids whose first_ was set earlier in this loop.
    hits.last_.resize(literalCount_);
    // Chains each literal's starts from first_ through next_ in the order found; a literal's ends
    // come in order and its length is fixed, so each chain ascends.
    for (std::uint32_t k = 0; k < hits.starts_.size(); ++k) {
        const std::uint32_t id = hits.starts_[k].first;
        if (hits.first_[id] == Automaton::none) {
            hits.first_[id] = k;
            hits.withStarts_.push_back(id);
        } else {
            hits.next_[hits.last_[id]] = k;
        }
        hits.last_[id] = k;
    }
}

bool LiteralPrefilter::mayMatch(std::size_t rule, const Hits& hits) const {
    // Rules beyond those given to the constructor are never filtered out. Otherwise every clause
    // needs one found literal, and a rule without clauses passes. For clauses {a, b} and {c},
    // finding a and c passes and finding only a fails.
    if (rule + 1 >= ruleClauses_.size()) return true;
    for (std::uint32_t c = ruleClauses_[rule], end = ruleClauses_[rule + 1]; c < end; ++c) {
        const std::uint32_t first = c == 0 ? 0 : clauseEnds_[c - 1];
        bool met = false;
        for (std::uint32_t k = first; k < clauseEnds_[c] && !met; ++k) met = hits.has(clauseLiterals_[k]);
        if (!met) return false;
    }
    return true;
}

bool LiteralPrefilter::matchStarts(std::size_t rule, const Hits& hits, std::u16string_view text,
                                   std::vector<std::int32_t>& starts) const {
    // True with sorted distinct offsets where a match may begin; an empty list then means no
    // place. False means no list can be given and starts stays empty. hits must come from scan()
    // of this same text.
    starts.clear();
    if (rule >= ruleFirstUnits_.size()) return false;
    const bool atWordBoundary = atWordBoundary_[rule];
    const UnitSet* units = ruleFirstUnits_[rule] != Automaton::none ? &firstUnits_[ruleFirstUnits_[rule]] : nullptr;
    // Whether a match may begin at a place.
    auto possible = [&](std::size_t at) {
        if (atWordBoundary && insideWord(text, at)) return false;
        // With a unit set, the end offset is never possible.
        return !units || (at < text.size() && units->contains(text[at]));
    };
    // Literals that begin matches give their own places, literals that
    // matches come after give the places where they end.
    bool after = false;
    std::uint32_t first = ruleLeading_[rule], last = ruleLeading_[rule + 1];
    const std::vector<std::uint32_t>* literals = &leadingLiterals_;
    // A preceding literal of length 2 found at offset 4 gives the place 6.
    if (first == last) {
        after = true;
        first = rulePreceding_[rule];
        last = rulePreceding_[rule + 1];
        literals = &precedingLiterals_;
    }
    if (first == last) {
        // Without literals, only a rule whose unit set was judged to give few places gets a list;
        // at a word boundary from the offsets scan() collected, else by testing each unit.
        if (!units || !unitsAlone_[rule]) return false;
        if (atWordBoundary) {
            for (const std::int32_t at : hits.outsideWords_)
                if (units->contains(text[std::size_t(at)])) starts.push_back(at);
        } else {
            for (std::size_t i = 0; i < text.size(); ++i)
                if (units->contains(text[i])) starts.push_back(std::int32_t(i));
        }
        return true;
    }
    for (std::uint32_t k = first; k < last; ++k) {
        const std::uint32_t id = (*literals)[k];
        // A literal not found adds no place; when none is found the result is true with no places.
        if (!hits.has(id)) continue;
        // A folded literal's offsets are unusable when folding changed the length, and then no
        // complete list can be given.
        if (foldedLiteral_[id] && !hits.foldedStarts_) return false;
        // The inner k shadows the outer one and walks the literal's chain of starts.
        for (std::uint32_t k = hits.first_[id]; k != Automaton::none; k = hits.next_[k]) {
            const std::size_t at = hits.starts_[k].second + (after ? leadingLength_[id] : 0);
            if (possible(at)) starts.push_back(std::int32_t(at));
        }
    }
    // Several literals can give the same place, hence sort and unique.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return true;
}

std::size_t LiteralPrefilter::filteredRuleCount() const {
    std::size_t n = 0;
    // Rules with at least one clause, the ones mayMatch() can reject.
    for (std::size_t r = 0; r + 1 < ruleClauses_.size(); ++r) n += ruleClauses_[r] != ruleClauses_[r + 1];
    return n;
}

std::size_t LiteralPrefilter::anchoredRuleCount() const {
    std::size_t n = 0;
    // Rules with usable leading literals.
    for (std::size_t r = 0; r + 1 < ruleLeading_.size(); ++r) n += ruleLeading_[r] != ruleLeading_[r + 1];
    return n;
}

std::size_t LiteralPrefilter::unitAnchoredRuleCount() const {
    std::size_t n = 0;
    // Rules placed by their unit set alone, with neither leading nor preceding literals.
    for (std::size_t r = 0; r < unitsAlone_.size(); ++r)
        n += unitsAlone_[r] && ruleLeading_[r] == ruleLeading_[r + 1] && rulePreceding_[r] == rulePreceding_[r + 1];
    return n;
}

// Each vector<bool> is counted at one bit per element.
std::size_t LiteralPrefilter::memoryBytes() const {
    return exact_.memoryBytes() + folded_.memoryBytes() + ruleClauses_.capacity() * sizeof(std::uint32_t) +
           clauseEnds_.capacity() * sizeof(std::uint32_t) + clauseLiterals_.capacity() * sizeof(std::uint32_t) +
           leadingLength_.capacity() * sizeof(std::uint16_t) + foldedLiteral_.capacity() / 8 +
           ruleLeading_.capacity() * sizeof(std::uint32_t) + leadingLiterals_.capacity() * sizeof(std::uint32_t) +
           rulePreceding_.capacity() * sizeof(std::uint32_t) + precedingLiterals_.capacity() * sizeof(std::uint32_t) +
           ruleFirstUnits_.capacity() * sizeof(std::uint32_t) + firstUnits_.capacity() * sizeof(UnitSet) +
           unitsAlone_.capacity() / 8 + atWordBoundary_.capacity() / 8;
}

} // namespace lexivor
