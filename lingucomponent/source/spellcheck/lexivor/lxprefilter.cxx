#include "lxprefilter.hxx"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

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

void LiteralPrefilter::Automaton::build(const std::vector<std::pair<std::u16string, std::uint32_t>>& literals) {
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

    // The trie.
    std::vector<std::vector<std::pair<std::uint16_t, std::uint32_t>>> children(1);
    std::vector<std::vector<std::uint32_t>> out(1);
    for (const auto& [text, id] : literals) {
        std::uint32_t state = 0;
        for (char16_t c : text) {
            const std::uint16_t cls = classOf(c);
            auto& row = children[state];
            auto it = std::find_if(row.begin(), row.end(), [cls](const auto& e) { return e.first == cls; });
            if (it != row.end()) {
                state = it->second;
                continue;
            }
            const auto next = std::uint32_t(children.size());
            row.emplace_back(cls, next);
            children.emplace_back();
            out.emplace_back();
            state = next;
        }
        out[state].push_back(id);
    }
    const std::size_t stateCount = children.size();
    for (auto& row : children) std::sort(row.begin(), row.end());
    firstEdge.assign(stateCount + 1, 0);
    edges.clear();
    for (std::size_t s = 0; s < stateCount; ++s) {
        firstEdge[s] = std::uint32_t(edges.size());
        if (s != 0) edges.insert(edges.end(), children[s].begin(), children[s].end());
    }
    firstEdge[stateCount] = std::uint32_t(edges.size());
    rootRow.assign(classCount, 0);
    for (const auto& [cls, target] : children[0]) rootRow[cls] = target;

    // Failure links, breadth first; each state's outputs gain those of its failure state.
    failure.assign(stateCount, 0);
    std::deque<std::uint32_t> queue;
    for (const auto& [cls, target] : children[0]) queue.push_back(target);
    while (!queue.empty()) {
        const std::uint32_t s = queue.front();
        queue.pop_front();
        for (const auto& [cls, target] : children[s]) {
            failure[target] = step(failure[s], cls);
            const auto& inherited = out[failure[target]];
            out[target].insert(out[target].end(), inherited.begin(), inherited.end());
            queue.push_back(target);
        }
    }
    firstOutput.assign(stateCount + 1, 0);
    outputs.clear();
    for (std::size_t s = 0; s < stateCount; ++s) {
        firstOutput[s] = std::uint32_t(outputs.size());
        std::sort(out[s].begin(), out[s].end());
        out[s].erase(std::unique(out[s].begin(), out[s].end()), out[s].end());
        outputs.insert(outputs.end(), out[s].begin(), out[s].end());
    }
    firstOutput[stateCount] = std::uint32_t(outputs.size());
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
        for (std::uint32_t k = firstOutput[state], end = firstOutput[state + 1]; k < end; ++k)
            bits[outputs[k] >> 6] |= std::uint64_t(1) << (outputs[k] & 63);
    }
}

std::size_t LiteralPrefilter::Automaton::memoryBytes() const {
    return latinClass.capacity() * sizeof(latinClass[0]) + other.capacity() * sizeof(other[0]) +
           rootRow.capacity() * sizeof(rootRow[0]) + firstEdge.capacity() * sizeof(firstEdge[0]) +
           edges.capacity() * sizeof(edges[0]) + failure.capacity() * sizeof(failure[0]) +
           firstOutput.capacity() * sizeof(firstOutput[0]) + outputs.capacity() * sizeof(outputs[0]);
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
    exact_.build(exactLiterals);
    folded_.build(foldedLiterals);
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
