#include "lxprefilter.hxx"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

namespace lexivor {

std::uint16_t LiteralPrefilter::Automaton::classOf(char16_t c) const {
    if (c < 256) return latinClass.empty() ? 0 : latinClass[c];
    const auto it = std::lower_bound(other.begin(), other.end(), std::pair<char16_t, std::uint16_t>(c, 0));
    return it != other.end() && it->first == c ? it->second : 0;
}

std::uint32_t LiteralPrefilter::Automaton::step(std::uint32_t state, std::uint16_t cls) const {
    for (;;) {
        if (state == 0) return rootRow[cls];
        const auto begin = edges.begin() + firstEdge[state];
        const auto end = edges.begin() + firstEdge[state + 1];
        const auto it = std::lower_bound(begin, end, std::pair<std::uint16_t, std::uint32_t>(cls, 0));
        if (it != end && it->first == cls) return it->second;
        state = failure[state];
    }
}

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
    const std::size_t classCount = std::min<std::size_t>(distinct, 0xFFFF) + 1;
    latinClass.assign(classOfUnit.begin(), classOfUnit.begin() + 256);
    other.clear();
    for (std::size_t c = 256; c < classOfUnit.size(); ++c)
        if (classOfUnit[c] != 0) other.emplace_back(char16_t(c), classOfUnit[c]);

    // The trie, in depth-first order: in sorted order each literal shares its
    // longest common prefix with the one before it.  The literals are distinct.
    std::sort(literals.begin(), literals.end());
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
        path.resize(shared + 1);
        for (std::size_t d = shared; d < text.size(); ++d) {
            nodes.push_back({path.back(), std::uint32_t(d + 1), classOf(text[d]), none});
            path.push_back(std::uint32_t(nodes.size() - 1));
        }
        nodes[path.back()].literal = id;
        previous = &text;
    }

    // Breadth-first numbers: a counting sort by depth, stable.
    const std::size_t stateCount = nodes.size();
    std::uint32_t maxDepth = 0;
    for (const Node& n : nodes) maxDepth = std::max(maxDepth, n.depth);
    std::vector<std::uint32_t> atDepth(maxDepth + 2, 0);
    for (const Node& n : nodes) ++atDepth[n.depth + 1];
    for (std::size_t d = 1; d < atDepth.size(); ++d) atDepth[d] += atDepth[d - 1];
    std::vector<std::uint32_t> number(stateCount), order(stateCount);
    for (std::uint32_t k = 0; k < stateCount; ++k) {
        number[k] = atDepth[nodes[k].depth]++;
        order[number[k]] = k;
    }

    // Edges grouped by their source state, sorted by class.
    firstEdge.assign(stateCount + 1, 0);
    for (std::uint32_t k = 1; k < stateCount; ++k) ++firstEdge[number[nodes[k].parent] + 1];
    for (std::size_t s = 1; s <= stateCount; ++s) firstEdge[s] += firstEdge[s - 1];
    edges.assign(stateCount - 1, {0, 0});
    {
        std::vector<std::uint32_t> fill(firstEdge.begin(), firstEdge.end() - 1);
        for (std::uint32_t s = 1; s < stateCount; ++s) {
            const Node& n = nodes[order[s]];
            edges[fill[number[n.parent]]++] = {n.cls, s};
        }
    }
    for (std::size_t s = 0; s < stateCount; ++s)
        std::sort(edges.begin() + firstEdge[s], edges.begin() + firstEdge[s + 1]);
    rootRow.assign(classCount, 0);
    for (std::uint32_t k = firstEdge[0]; k < firstEdge[1]; ++k) rootRow[edges[k].first] = edges[k].second;

    // Failure and output links, breadth first: a state's failure state is shallower.
    failure.assign(stateCount, 0);
    literal.assign(stateCount, none);
    outputLink.assign(stateCount, none);
    literal[0] = nodes[0].literal;
    for (std::uint32_t s = 1; s < stateCount; ++s) {
        const Node& n = nodes[order[s]];
        literal[s] = n.literal;
        const std::uint32_t parent = number[n.parent];
        const std::uint32_t f = parent == 0 ? 0 : step(failure[parent], n.cls);
        failure[s] = f;
        outputLink[s] = literal[f] != none ? f : outputLink[f];
    }
}

void LiteralPrefilter::Automaton::scan(std::u16string_view text, std::vector<std::uint64_t>& bits) const {
    std::uint32_t state = 0;
    for (const char16_t c : text) {
        const std::uint16_t cls = classOf(c);
        if (cls == 0) {
            state = 0;
            continue;
        }
        state = step(state, cls);
        for (std::uint32_t s = literal[state] != none ? state : outputLink[state]; s != none; s = outputLink[s])
            bits[literal[s] >> 6] |= std::uint64_t(1) << (literal[s] & 63);
    }
}

std::size_t LiteralPrefilter::Automaton::memoryBytes() const {
    return latinClass.capacity() * sizeof(latinClass[0]) + other.capacity() * sizeof(other[0]) +
           rootRow.capacity() * sizeof(rootRow[0]) + firstEdge.capacity() * sizeof(firstEdge[0]) +
           edges.capacity() * sizeof(edges[0]) + failure.capacity() * sizeof(failure[0]) +
           literal.capacity() * sizeof(literal[0]) + outputLink.capacity() * sizeof(outputLink[0]);
}

LiteralPrefilter::LiteralPrefilter(const std::vector<LiteralCondition>& conditions) {
    struct Hash {
        std::size_t operator()(const Literal& l) const { return std::hash<std::u16string>()(l.text) * 2 + l.folded; }
    };
    std::unordered_map<Literal, std::uint32_t, Hash> ids;
    std::vector<std::pair<std::u16string, std::uint32_t>> exactLiterals, foldedLiterals;
    ruleClauses_.reserve(conditions.size() + 1);
    for (const LiteralCondition& condition : conditions) {
        ruleClauses_.push_back(std::uint32_t(clauseEnds_.size()));
        for (const auto& clause : condition.clauses) {
            for (const Literal& l : clause) {
                auto [it, added] = ids.emplace(l, std::uint32_t(ids.size()));
                if (added) (l.folded ? foldedLiterals : exactLiterals).emplace_back(l.text, it->second);
                clauseLiterals_.push_back(it->second);
            }
            clauseEnds_.push_back(std::uint32_t(clauseLiterals_.size()));
        }
    }
    ruleClauses_.push_back(std::uint32_t(clauseEnds_.size()));
    literalCount_ = ids.size();
    exact_.build(std::move(exactLiterals));
    folded_.build(std::move(foldedLiterals));
}

void LiteralPrefilter::scan(std::u16string_view text, Hits& hits) const {
    hits.bits_.assign((literalCount_ + 63) / 64, 0);
    if (literalCount_ == 0) return;
    if (!exact_.empty()) exact_.scan(text, hits.bits_);
    if (!folded_.empty()) folded_.scan(foldCase(text), hits.bits_);
}

bool LiteralPrefilter::mayMatch(std::size_t rule, const Hits& hits) const {
    if (rule + 1 >= ruleClauses_.size()) return true;
    for (std::uint32_t c = ruleClauses_[rule], end = ruleClauses_[rule + 1]; c < end; ++c) {
        const std::uint32_t first = c == 0 ? 0 : clauseEnds_[c - 1];
        bool met = false;
        for (std::uint32_t k = first; k < clauseEnds_[c] && !met; ++k) met = hits.has(clauseLiterals_[k]);
        if (!met) return false;
    }
    return true;
}

std::size_t LiteralPrefilter::filteredRuleCount() const {
    std::size_t n = 0;
    for (std::size_t r = 0; r + 1 < ruleClauses_.size(); ++r) n += ruleClauses_[r] != ruleClauses_[r + 1];
    return n;
}

std::size_t LiteralPrefilter::memoryBytes() const {
    return exact_.memoryBytes() + folded_.memoryBytes() + ruleClauses_.capacity() * sizeof(std::uint32_t) +
           clauseEnds_.capacity() * sizeof(std::uint32_t) + clauseLiterals_.capacity() * sizeof(std::uint32_t);
}

} // namespace lexivor
