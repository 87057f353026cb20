#include "lxliteral.hxx"

#include <rtl/character.hxx>
#include <unicode/uchar.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace lexivor {
namespace {

// Shorter literals are found almost everywhere and save nothing.
constexpr std::size_t minimumLength = 2;
// The most strings that the analysis keeps as the complete set of what a part
// of an expression matches ("colou?r": "color", "colour").
constexpr std::size_t maxExactStrings = 16;
// A clause with more alternatives than this costs more to keep than it saves.
constexpr std::size_t maxClauseSize = 512;
// The most strings that a match may begin with that the analysis keeps; it
// lengthens them only while they stay no more than maxLeadingProduct (each is
// another literal for the automaton, and a short one is rare enough).
constexpr std::size_t maxLeading = 512;
constexpr std::size_t maxLeadingProduct = 16;
// Strings this long are rare enough: the analysis stops lengthening them.
constexpr std::size_t longEnoughLeading = 4;
// The clauses kept for one rule: the ones with the longest literals.
constexpr std::size_t maxClauses = 4;

using Clause = std::vector<Literal>;
using Condition = std::vector<Clause>; // every clause must be met

// What the analysis knows of one part of an expression.
struct Info {
    // When known: every string that the part can match.
    std::optional<std::vector<Literal>> exact;
    // What the paragraph must contain besides.
    Condition extra;
    // When known and `exact` is not: strings of which every match of the part
    // begins with one (an empty one when the part may match nothing).
    std::optional<std::vector<Literal>> leading;
    // The part matches no text: a lookaround, an anchor, or a group of them.
    bool zeroWidth = false;
    // When known and neither `exact` nor `leading` is: the units that every
    // match of the part begins with.
    std::optional<UnitSet> first;
    // Every match of the part begins where \b holds.
    bool boundary = false;
    // When known: strings of which every match of the part comes right after one.
    std::optional<std::vector<Literal>> preceding;
};

// What every match of the part begins with, when known.
const std::vector<Literal>* leadingOf(const Info& a) {
    if (a.exact) return &*a.exact;
    return a.leading ? &*a.leading : nullptr;
}

bool matchesNothing(const Info& a) {
    return a.zeroWidth || (a.exact && a.exact->size() == 1 && a.exact->front().text.empty());
}

// ASCII letters of both cases where one is; a unit above ASCII may fold to an
// ASCII letter ("\u212A", the Kelvin sign, to "k").
UnitSet caseClosed(UnitSet s) {
    for (char16_t c = u'a'; c <= u'z'; ++c)
        if (s.contains(c) || s.contains(char16_t(c - 32))) {
            s.add(c);
            s.add(char16_t(c - 32));
        }
    s.others = true;
    return s;
}

// The units that every match of the part begins with, when known: from the
// strings that its matches begin with, else as the part's own atoms tell.
std::optional<UnitSet> firstUnitsOf(const Info& a) {
    const std::vector<Literal>* strings = leadingOf(a);
    const auto empty = [](const Literal& l) { return l.text.empty(); };
    if (!strings || strings->empty() || std::any_of(strings->begin(), strings->end(), empty)) return a.first;
    UnitSet exact, folded;
    for (const Literal& l : *strings) (l.folded ? folded : exact).add(l.text.front());
    // A folded literal: any unit whose folding begins with its first unit.
    if (folded != UnitSet{}) exact.unite(caseClosed(folded));
    return exact;
}

// Appends b to a.  Folding is applied character by character, so the folded
// whole is the whole of the folded parts; a case-sensitive part only loses
// strength.
void append(Literal& a, const Literal& b) {
    if (a.folded == b.folded) {
        a.text += b.text;
    } else {
        a.text = foldCase(a.text) + foldCase(b.text);
        a.folded = true;
    }
}

Literal concatenate(const Literal& a, const Literal& b) {
    Literal whole = a;
    append(whole, b);
    return whole;
}

std::size_t shortest(const Clause& c) {
    std::size_t n = SIZE_MAX;
    for (const auto& l : c) n = std::min(n, l.text.size());
    return n;
}

// Sorted, without repeats, and without a literal that contains another one of
// the same kind (the shorter is met whenever the longer is).
void tidy(Clause& c) {
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    if (c.size() > 64) return;
    Clause kept;
    for (const auto& l : c) {
        const bool covered = std::any_of(c.begin(), c.end(), [&](const Literal& m) {
            return &m != &l && m.folded == l.folded && m.text.size() < l.text.size() &&
                   l.text.find(m.text) != std::u16string::npos;
        });
        if (!covered) kept.push_back(l);
    }
    c = std::move(kept);
}

// The clause that a set of exact strings gives: nothing when one of them is too short.
std::optional<Clause> clauseOf(const std::vector<Literal>& exact) {
    if (exact.empty() || exact.size() > maxClauseSize) return std::nullopt;
    for (const auto& l : exact)
        if (l.text.size() < minimumLength) return std::nullopt;
    Clause c = exact;
    tidy(c);
    return c;
}

void addClause(Condition& condition, Clause clause) {
    if (std::find(condition.begin(), condition.end(), clause) == condition.end())
        condition.push_back(std::move(clause));
}

Condition conditionOf(const Info& info) {
    Condition c = info.extra;
    if (info.exact)
        if (auto clause = clauseOf(*info.exact)) addClause(c, std::move(*clause));
    return c;
}

// The clause that says most: its shortest literal is the longest.
const Clause* bestClause(const Condition& c) {
    const Clause* best = nullptr;
    for (const auto& clause : c)
        if (!best || shortest(clause) > shortest(*best) ||
            (shortest(clause) == shortest(*best) && clause.size() < best->size()))
            best = &clause;
    return best;
}

// One of the conditions holds: then one of the literals of their best clauses occurs.
Condition eitherOf(const std::vector<Condition>& conditions) {
    Clause joined;
    for (const auto& c : conditions) {
        const Clause* best = bestClause(c);
        if (!best) return {};
        joined.insert(joined.end(), best->begin(), best->end());
        if (joined.size() > maxClauseSize) return {};
    }
    tidy(joined);
    return {joined};
}

// Every string of a followed by every string of b, in no order and perhaps
// repeated, when there are few enough.
std::optional<std::vector<Literal>> leadingProduct(const std::vector<Literal>& a, const std::vector<Literal>& b) {
    // Many strings are kept when nothing comes before them.
    const bool alone = a.size() == 1 && a.front().text.empty();
    if (alone ? b.size() > maxLeading : a.size() * b.size() > maxLeadingProduct) return std::nullopt;
    if (alone) return b;
    std::vector<Literal> out;
    out.reserve(a.size() * b.size());
    for (const auto& x : a)
        for (const auto& y : b) out.push_back(concatenate(x, y));
    return out;
}

// Every string of a followed by every string of b, when there are few enough.
std::optional<std::vector<Literal>> product(const std::vector<Literal>& a, const std::vector<Literal>& b) {
    if (a.size() * b.size() > maxExactStrings) return std::nullopt;
    std::vector<Literal> out;
    for (const auto& x : a)
        for (const auto& y : b) out.push_back(concatenate(x, y));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Characters that stand for themselves in a set.
bool plainSetMember(char16_t c) {
    if (rtl::isAsciiAlphanumeric(c)) return true;
    if (c >= 0x80) return !rtl::isHighSurrogate(c) && !rtl::isLowSurrogate(c);
    return std::u16string_view(u" ,.;!?'\"").find(c) != std::u16string_view::npos;
}

// A recursive-descent reading of ICU's expression syntax.  Any construct that
// it does not understand sets `failed_`, and the caller then requires nothing.
class Analyser {
public:
    Analyser(std::u16string_view p, bool ignoreCase) : p_(p), ignoreCase_(ignoreCase) {}

    std::optional<Info> run() {
        Info r = alternation();
        if (failed_ || i_ != p_.size()) return std::nullopt; // a ')' without its '('
        return r;
    }

    // False when the expression uses \G, which lets a match start where the last one ended.
    bool leadingKnown() const { return leadingKnown_; }
    // False when the expression switches \b to the rules of word breaking.
    bool boundaryKnown() const { return boundaryKnown_; }

private:
    bool atEnd() const { return i_ >= p_.size(); }
    // The character at j stands for itself, with no quantifier after it.
    bool plainAt(std::size_t j) const {
        const char16_t c = j < p_.size() ? p_[j] : u'\0';
        if (c < 128 ? syntax(c) || c == u'\0' : rtl::isHighSurrogate(c) || rtl::isLowSurrogate(c)) return false;
        const char16_t next = j + 1 < p_.size() ? p_[j + 1] : u'\0';
        return next != u'*' && next != u'+' && next != u'?' && next != u'{';
    }
    bool plainCharacterAhead() const { return plainAt(i_); }
    // The ASCII characters of the expression syntax.
    static bool syntax(char16_t c) {
        static constexpr std::array<bool, 128> table = [] {
            std::array<bool, 128> t{};
            for (const char c : std::string_view("()[]{}.^$*+?|\\")) t[std::size_t(c)] = true;
            return t;
        }();
        return table[c];
    }
    char16_t peek(std::size_t ahead = 0) const { return i_ + ahead < p_.size() ? p_[i_ + ahead] : u'\0'; }
    bool startsWith(std::u16string_view s) const { return p_.substr(i_).starts_with(s); }
    Info fail() {
        failed_ = true;
        return {};
    }

    Info literal(std::u16string s) const {
        Info r;
        r.exact = std::vector<Literal>{ignoreCase_ ? Literal{foldCase(s), true} : Literal{std::move(s), false}};
        return r;
    }
    static Info empty() {
        Info r;
        r.exact = std::vector<Literal>{Literal{}};
        return r;
    }
    static Info literalCodePoint(Analyser& a, std::uint32_t cp) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return a.fail();
        std::u16string s;
        if (cp >= 0x10000) {
            s.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            s.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            s.push_back(char16_t(cp));
        }
        return a.literal(std::move(s));
    }

    Info alternation() {
        if (auto words = plainAlternation()) return std::move(*words);
        std::vector<Info> alternatives;
        alternatives.push_back(sequence());
        while (!failed_ && peek() == u'|') {
            ++i_;
            alternatives.push_back(sequence());
        }
        if (alternatives.size() == 1) return std::move(alternatives.front());
        std::optional<std::vector<Literal>> leading = std::vector<Literal>{};
        for (const auto& a : alternatives) {
            const std::vector<Literal>* l = leadingOf(a);
            if (!l || leading->size() + l->size() > maxLeading) {
                leading.reset();
                break;
            }
            leading->insert(leading->end(), l->begin(), l->end());
        }
        const bool zeroWidth = std::all_of(alternatives.begin(), alternatives.end(), matchesNothing);
        // Needed only where the strings do not tell (firstUnitsOf).
        std::optional<UnitSet> first;
        const auto empty = [](const Literal& l) { return l.text.empty(); };
        if (!leading || leading->empty() || std::any_of(leading->begin(), leading->end(), empty)) {
            first = UnitSet{};
            for (const auto& a : alternatives) {
                const std::optional<UnitSet> f = firstUnitsOf(a);
                if (!f) {
                    first.reset();
                    break;
                }
                first->unite(*f);
            }
        }
        const bool boundary =
            std::all_of(alternatives.begin(), alternatives.end(), [](const Info& a) { return a.boundary; });
        Info r = eitherAlternative(std::move(alternatives));
        r.leading = std::move(leading);
        r.zeroWidth = zeroWidth;
        r.first = std::move(first);
        r.boundary = boundary;
        return r;
    }

    // What the paragraph must contain, and the strings, of one of the alternatives.
    static Info eitherAlternative(std::vector<Info> alternatives) {
        if (std::all_of(alternatives.begin(), alternatives.end(), [](const Info& a) { return a.exact.has_value(); })) {
            std::vector<Literal> all;
            for (const auto& a : alternatives) all.insert(all.end(), a.exact->begin(), a.exact->end());
            std::sort(all.begin(), all.end());
            all.erase(std::unique(all.begin(), all.end()), all.end());
            if (all.size() <= maxExactStrings) {
                std::vector<Condition> extras;
                for (const auto& a : alternatives) extras.push_back(a.extra);
                Info r;
                r.exact = std::move(all);
                r.extra = eitherOf(extras);
                return r;
            }
            // The common case of a word list, one string to each alternative
            // and nothing more: the clause is the strings themselves, as
            // eitherOf(conditionOf(...)) finds, without building the parts.
            const auto single = [](const Info& a) { return a.exact->size() == 1 && a.extra.empty(); };
            if (std::all_of(alternatives.begin(), alternatives.end(), single)) {
                Info r;
                const auto tooShort = [](const Literal& l) { return l.text.size() < minimumLength; };
                if (alternatives.size() <= maxClauseSize && std::none_of(all.begin(), all.end(), tooShort)) {
                    tidy(all);
                    r.extra = {std::move(all)};
                }
                return r;
            }
        }
        std::vector<Condition> conditions;
        for (const auto& a : alternatives) conditions.push_back(conditionOf(a));
        Info r;
        r.extra = eitherOf(conditions);
        return r;
    }

    // An alternation of two or more plain words ("is|was|are|were"), the
    // commonest group of a rule: what the general reading finds, without
    // building each word's part.
    std::optional<Info> plainAlternation() {
        std::vector<Literal> words;
        std::size_t j = i_, start = i_;
        for (;; ++j) {
            if (j == p_.size() || p_[j] == u'|' || p_[j] == u')') {
                if (j == start) return std::nullopt; // an empty alternative
                const std::u16string_view w = p_.substr(start, j - start);
                words.push_back(ignoreCase_ ? Literal{foldCase(w), true} : Literal{std::u16string(w), false});
                if (j == p_.size() || p_[j] == u')') break;
                start = j + 1;
            } else if (!plainAt(j)) {
                return std::nullopt;
            }
        }
        if (words.size() < 2) return std::nullopt;
        i_ = j;
        Info r;
        r.zeroWidth = false;
        if (words.size() <= maxLeading) {
            r.leading = words; // each word begins its own matches
        } else {
            UnitSet firsts;
            for (const Literal& w : words) firsts.add(w.text.front());
            r.first = ignoreCase_ ? caseClosed(firsts) : firsts;
        }
        const std::size_t count = words.size();
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        if (words.size() <= maxExactStrings) {
            r.exact = std::move(words);
        } else {
            const auto tooShort = [](const Literal& l) { return l.text.size() < minimumLength; };
            if (count <= maxClauseSize && std::none_of(words.begin(), words.end(), tooShort)) {
                tidy(words);
                r.extra = {std::move(words)};
            }
        }
        return r;
    }

    // A sequence of plain characters alone ("colour" of "colour|color"), the
    // commonest part of a rule's word lists: what sequence() would find,
    // without building it character by character.
    std::optional<Info> plainSequence() {
        std::size_t end = i_;
        for (; end < p_.size() && p_[end] != u'|' && p_[end] != u')'; ++end)
            if (!plainAt(end)) return std::nullopt;
        if (end == i_) return std::nullopt;
        const std::u16string_view text = p_.substr(i_, end - i_);
        Info out;
        Literal whole = ignoreCase_ ? Literal{foldCase(text), true} : Literal{std::u16string(text), false};
        // The leading string grows a character at a time until it is long
        // enough (a character may fold to more than one unit).
        Literal leading{std::u16string(), ignoreCase_};
        for (std::size_t k = 0; k < text.size() && leading.text.size() < longEnoughLeading; ++k)
            leading.text += ignoreCase_ ? foldCase(text.substr(k, 1)) : std::u16string(text.substr(k, 1));
        UnitSet firstUnit;
        firstUnit.add(whole.text.front());
        out.first = ignoreCase_ ? caseClosed(firstUnit) : firstUnit;
        out.exact = std::vector<Literal>{std::move(whole)};
        out.leading = std::vector<Literal>{std::move(leading)};
        out.zeroWidth = false;
        i_ = end;
        return out;
    }

    // The strings of a run of atoms since the last part whose strings are
    // unknown are kept as a set; such a part closes the run into a clause.
    Info sequence() {
        if (auto word = plainSequence()) return std::move(*word);
        Info out;
        std::vector<Literal> run{Literal{}};
        bool whole = true; // the run covers the whole sequence
        // What the sequence begins with: grown while its parts are known whole,
        // then by what the first other part begins with.
        std::vector<Literal> leading{Literal{}};
        bool leadingGrows = true;
        bool zeroWidth = true;
        // Until the first part that matches text: the units that it begins
        // with, and whether a \b comes before it.
        std::optional<UnitSet> first;
        bool boundary = false;
        std::optional<std::vector<Literal>> preceding;
        // Enough strings, or long enough ones: they grow no more.
        auto leadingDone = [&] { return leading.size() > maxLeadingProduct || shortest(leading) >= longEnoughLeading; };
        auto closeRun = [&] {
            if (auto c = clauseOf(run)) addClause(out.extra, std::move(*c));
            run = {Literal{}};
        };
        while (!failed_ && !atEnd() && peek() != u')' && peek() != u'|') {
            if (plainCharacterAhead()) { // the common case, without building an Info
                const Literal c = ignoreCase_ ? Literal{foldCase(p_.substr(i_, 1)), true} : Literal{std::u16string(1, p_[i_]), false};
                ++i_;
                if (zeroWidth) {
                    Info one;
                    one.exact = std::vector<Literal>{c};
                    first = firstUnitsOf(one);
                }
                zeroWidth = false;
                leadingGrows = leadingGrows && !leadingDone();
                if (leadingGrows)
                    for (Literal& l : leading) append(l, c);
                for (Literal& r : run) append(r, c);
                continue;
            }
            std::optional<Info> atom = this->atom();
            if (failed_) break;
            if (!atom) continue; // an inline flag setting or a comment
            Info a = quantified(std::move(*atom));
            if (failed_) break;
            if (zeroWidth) { // at the place where the match begins
                boundary = boundary || a.boundary;
                if (!preceding) preceding = a.preceding;
                if (!matchesNothing(a)) first = firstUnitsOf(a);
            }
            zeroWidth = zeroWidth && matchesNothing(a);
            if (leadingGrows && !matchesNothing(a) && leadingDone()) {
                leadingGrows = false;
            } else if (leadingGrows && !matchesNothing(a) && a.exact && a.exact->size() == 1) {
                for (Literal& l : leading) append(l, a.exact->front()); // the common case: one more character
            } else if (leadingGrows && !matchesNothing(a)) {
                std::optional<std::vector<Literal>> longer;
                if (a.exact) longer = leadingProduct(leading, *a.exact);
                if (!longer) {
                    leadingGrows = false;
                    // Without it, the strings so far still begin every match (an empty one says nothing).
                    if (const std::vector<Literal>* l = leadingOf(a)) longer = leadingProduct(leading, *l);
                }
                if (longer) leading = std::move(*longer);
            }
            for (auto& c : a.extra) addClause(out.extra, std::move(c));
            if (!a.exact) {
                closeRun();
                whole = false;
            } else if (run.size() == 1 && a.exact->size() == 1) {
                append(run.front(), a.exact->front()); // the common case: one more character
            } else if (auto p = product(run, *a.exact)) {
                run = std::move(*p);
            } else {
                closeRun();
                whole = false;
                run = std::move(*a.exact);
            }
        }
        if (whole) {
            out.exact = std::move(run);
        } else {
            closeRun();
        }
        out.leading = std::move(leading);
        out.zeroWidth = zeroWidth;
        out.first = std::move(first);
        out.boundary = boundary;
        out.preceding = std::move(preceding);
        return out;
    }

    // One atom without its quantifier; nothing for a part that matches no
    // text and changes nothing that follows but the flags.
    std::optional<Info> atom() {
        const char16_t c = peek();
        switch (c) {
        case u'(':
            return group();
        case u'[':
            return set();
        case u'.':
            ++i_;
            return Info{};
        case u'^':
        case u'$':
            ++i_;
            return empty();
        case u'*':
        case u'+':
        case u'?':
        case u'{':
        case u'}':
        case u']':
            return fail(); // a quantifier with nothing before it, or a stray bracket
        case u'\\':
            return escape();
        default:
            break;
        }
        std::u16string unit(1, c);
        ++i_;
        if (rtl::isHighSurrogate(c) && rtl::isLowSurrogate(peek())) unit.push_back(p_[i_++]);
        return literal(std::move(unit));
    }

    // After the atom: its quantifier, if any.
    Info quantified(Info a) {
        std::size_t min = 1, max = 1;
        const char16_t c = peek();
        if (c == u'?') {
            min = 0;
        } else if (c == u'*') {
            min = 0;
            max = SIZE_MAX;
        } else if (c == u'+') {
            max = SIZE_MAX;
        } else if (c == u'{') {
            std::size_t j = i_ + 1;
            auto number = [&](std::size_t& n) {
                bool digits = false;
                n = 0;
                while (j < p_.size() && p_[j] >= u'0' && p_[j] <= u'9') {
                    n = std::min<std::size_t>(n * 10 + (p_[j] - u'0'), 100000);
                    ++j;
                    digits = true;
                }
                return digits;
            };
            if (!number(min)) return fail();
            max = min;
            if (j < p_.size() && p_[j] == u',') {
                ++j;
                if (!number(max)) max = SIZE_MAX;
            }
            if (j >= p_.size() || p_[j] != u'}' || max < min) return fail();
            i_ = j;
        } else {
            return a;
        }
        ++i_;
        if (peek() == u'?' || peek() == u'+') ++i_; // lazy or possessive
        if (peek() == u'*' || peek() == u'+' || peek() == u'?' || peek() == u'{') return fail();
        if (min == 1 && max == 1) return a;
        Info r;
        r.zeroWidth = a.zeroWidth;
        if (min == 0) {
            if (max == 1 && a.exact) {
                r.exact = std::move(a.exact);
                r.exact->push_back(Literal{});
                std::sort(r.exact->begin(), r.exact->end());
                r.exact->erase(std::unique(r.exact->begin(), r.exact->end()), r.exact->end());
            }
            return r; // and nothing more is needed
        }
        r.extra = conditionOf(a);
        r.first = a.first; // what firstUnitsOf needs besides the strings, which r keeps
        r.boundary = a.boundary;
        r.leading = a.exact ? std::move(a.exact) : std::move(a.leading); // the first repetition begins the match
        return r;
    }

    // After '(' : the group with its ')'.  Nothing for an inline flag setting
    // or a comment.
    std::optional<Info> group() {
        ++i_;
        const bool outerIgnoreCase = ignoreCase_;
        enum class Kind { plain, positive, negative } kind = Kind::plain;
        bool behind = false;
        if (peek() == u'?') {
            if (startsWith(u"?:") || startsWith(u"?>")) {
                i_ += 2;
            } else if (startsWith(u"?=") || startsWith(u"?!")) {
                kind = peek(1) == u'=' ? Kind::positive : Kind::negative;
                i_ += 2;
            } else if (startsWith(u"?<=") || startsWith(u"?<!")) {
                kind = peek(2) == u'=' ? Kind::positive : Kind::negative;
                behind = true;
                i_ += 3;
            } else if (startsWith(u"?<")) {
                i_ += 2;
                while (rtl::isAsciiAlphanumeric(peek())) ++i_;
                if (peek() != u'>') return fail();
                ++i_;
            } else if (startsWith(u"?#")) {
                const auto close = p_.find(u')', i_);
                if (close == std::u16string_view::npos) return fail();
                i_ = close + 1;
                return std::nullopt;
            } else {
                ++i_;
                bool on = true;
                for (;; ++i_) {
                    const char16_t f = peek();
                    if (f == u'-' && on) {
                        on = false;
                    } else if (f == u'i') {
                        ignoreCase_ = on;
                    } else if (f == u'w') {
                        boundaryKnown_ = false; // \b by the rules of word breaking
                    } else if (f != u'm' && f != u's') {
                        break; // 'x' changes how the rest reads: not followed
                    }
                }
                if (peek() == u')') { // the flags hold to the end of the enclosing group
                    ++i_;
                    return std::nullopt;
                }
                if (peek() != u':') return fail();
                ++i_;
            }
        }
        Info inner = alternation();
        if (failed_ || peek() != u')') return fail();
        ++i_;
        ignoreCase_ = outerIgnoreCase;
        switch (kind) {
        case Kind::plain:
            return inner;
        case Kind::positive: { // matches no text, but what it sees is in the paragraph
            Info r;
            r.extra = conditionOf(inner);
            r.zeroWidth = true;
            const auto empty = [](const Literal& l) { return l.text.empty(); };
            if (behind && inner.exact && !inner.exact->empty() && inner.exact->size() <= maxLeadingProduct &&
                std::none_of(inner.exact->begin(), inner.exact->end(), empty))
                r.preceding = std::move(inner.exact);
            return r;
        }
        case Kind::negative: {
            Info r;
            r.zeroWidth = true;
            return r;
        }
        }
        return Info{};
    }

    // A set of a few plain characters ("[Tt]", "['\u2019]") gives them as strings; any other set is skipped.
    Info set() {
        const std::size_t start = i_;
        std::vector<Literal> members;
        for (std::size_t j = i_ + 1; j < p_.size() && members.size() <= maxExactStrings; ++j) {
            if (p_[j] == u']') {
                if (members.empty()) break;
                i_ = j + 1;
                for (auto& m : members)
                    if (ignoreCase_) m = Literal{foldCase(m.text), true};
                std::sort(members.begin(), members.end());
                members.erase(std::unique(members.begin(), members.end()), members.end());
                Info r;
                r.exact = std::move(members);
                return r;
            }
            if (p_[j] == u'\\' && j + 5 < p_.size() && p_[j + 1] == u'u') { // "\u2019"
                i_ = j + 2;
                const auto v = hex(4);
                if (!v || !plainSetMember(char16_t(*v))) break;
                members.push_back(Literal{std::u16string(1, char16_t(*v)), false});
                j += 5;
                continue;
            }
            if (!plainSetMember(p_[j])) break;
            members.push_back(Literal{std::u16string(1, p_[j]), false});
        }
        i_ = start;
        skipSet();
        if (failed_) return Info{};
        Info r;
        r.first = unitsOfSet(p_.substr(start, i_ - start));
        return r;
    }

    // The units of a set of ASCII characters, ranges of them and a few classes
    // ("[A-Za-z]", "[1-9]", "[\p{L}\d]"), closed over case where case is
    // ignored; nothing for any other set.
    std::optional<UnitSet> unitsOfSet(std::u16string_view set) const {
        if (set.size() < 3 || set[1] == u'^' || set[1] == u'[') return std::nullopt;
        const std::u16string_view body = set.substr(1, set.size() - 2);
        UnitSet s;
        for (std::size_t j = 0; j < body.size();) {
            const char16_t c = body[j];
            if (c == u'\\') {
                const auto named = unitsOfEscape(body.substr(j + 1));
                if (!named) return std::nullopt;
                s.unite(named->first);
                j += 1 + named->second;
                continue;
            }
            if (!rtl::isAsciiAlphanumeric(c) && c != u'\'' && c != u' ') return std::nullopt;
            if (j + 2 < body.size() && body[j + 1] == u'-') {
                const char16_t last = body[j + 2];
                if (!rtl::isAsciiAlphanumeric(last) || last < c) return std::nullopt;
                s.addRange(c, last);
                j += 3;
                continue;
            }
            s.add(c);
            ++j;
        }
        return ignoreCase_ ? caseClosed(s) : s;
    }

    // The units of a class escape ("d" of "\d", "p{L}" of "\p{L}") at the
    // start of `rest`, and its length; nothing for any other escape.
    static std::optional<std::pair<UnitSet, std::size_t>> unitsOfEscape(std::u16string_view rest) {
        UnitSet letters;
        letters.addRange(u'A', u'Z');
        letters.addRange(u'a', u'z');
        letters.others = true;
        UnitSet digits;
        digits.addRange(u'0', u'9');
        digits.others = true;
        if (rest.starts_with(u"d")) return std::pair(digits, std::size_t(1));
        if (rest.starts_with(u"w")) {
            UnitSet word = letters;
            word.unite(digits);
            word.add(u'_');
            return std::pair(word, std::size_t(1));
        }
        for (std::u16string_view name : {u"p{L}", u"p{Lu}", u"p{Ll}", u"p{Alphabetic}"})
            if (rest.starts_with(name)) return std::pair(letters, name.size());
        return std::nullopt;
    }

    // Skips a set, with ICU's nested sets and escapes.
    void skipSet() {
        int depth = 0;
        while (!atEnd()) {
            const char16_t c = p_[i_++];
            if (c == u'\\') {
                if (atEnd()) break;
                ++i_;
            } else if (c == u'[') {
                ++depth;
                if (peek() == u'^') ++i_;
                if (peek() == u']') ++i_; // a leading ']' is a member
            } else if (c == u']') {
                if (--depth == 0) return;
            }
        }
        failed_ = true;
    }

    // Reads `digits` hexadecimal digits (any number up to '}' when braced).
    std::optional<std::uint32_t> hex(std::size_t digits) {
        std::uint32_t v = 0;
        if (digits == 0) {
            const auto close = p_.find(u'}', i_);
            if (close == std::u16string_view::npos || close == i_ || close - i_ > 8) return std::nullopt;
            digits = close - i_;
            for (; i_ < close; ++i_) {
                const int h = hexValue(p_[i_]);
                if (h < 0) return std::nullopt;
                v = v * 16 + std::uint32_t(h);
            }
            ++i_;
            return v;
        }
        for (std::size_t k = 0; k < digits; ++k, ++i_) {
            const int h = hexValue(peek());
            if (h < 0) return std::nullopt;
            v = v * 16 + std::uint32_t(h);
        }
        return v;
    }

    // After '\\'.
    Info escape() {
        ++i_;
        if (atEnd()) return fail();
        const char16_t d = p_[i_++];
        switch (d) {
        case u'G':
            leadingKnown_ = false;
            return empty();
        case u'b': {
            Info r = empty(); // zero-width
            r.boundary = true;
            return r;
        }
        case u'B': case u'A': case u'z': case u'Z':
            return empty(); // zero-width
        case u'w': case u'd': {
            Info r;
            r.first = unitsOfEscape(p_.substr(i_ - 1))->first;
            return r;
        }
        case u'W': case u'D': case u's': case u'S': case u'h': case u'H':
        case u'v': case u'V': case u'R': case u'X':
            return Info{};
        case u'n': return literal(u"\n");
        case u'r': return literal(u"\r");
        case u't': return literal(u"\t");
        case u'f': return literal(u"\f");
        case u'a': return literal(u"\a");
        case u'e': return literal(u"\x1B");
        case u'p': case u'P': case u'N': case u'k':
            if (d == u'p') {
                if (const auto letters = unitsOfEscape(p_.substr(i_ - 1))) {
                    i_ += letters->second - 1;
                    Info r;
                    r.first = ignoreCase_ ? caseClosed(letters->first) : letters->first;
                    return r;
                }
            }
            if (peek() == u'{' || peek() == u'<') {
                const char16_t close = peek() == u'{' ? u'}' : u'>';
                const auto end = p_.find(close, i_);
                if (end == std::u16string_view::npos) return fail();
                i_ = end + 1;
            } else if (d == u'p' || d == u'P') {
                if (atEnd()) return fail();
                ++i_;
            } else {
                return fail();
            }
            return Info{};
        case u'x': {
            const bool braced = peek() == u'{';
            if (braced) ++i_;
            const auto v = hex(braced ? 0 : 2);
            if (!v) return fail();
            return literalCodePoint(*this, *v);
        }
        case u'u': {
            const auto v = hex(4);
            if (!v) return fail();
            return literalCodePoint(*this, *v);
        }
        case u'U': {
            const auto v = hex(8);
            if (!v) return fail();
            return literalCodePoint(*this, *v);
        }
        case u'Q': {
            const auto end = p_.find(u"\\E", i_);
            const std::size_t stop = end == std::u16string_view::npos ? p_.size() : end;
            std::u16string text(p_.substr(i_, stop - i_));
            i_ = end == std::u16string_view::npos ? p_.size() : end + 2;
            if (text.empty()) return empty();
            // Only the last character takes a quantifier that follows.
            std::size_t last = text.size() - 1;
            if (last > 0 && rtl::isLowSurrogate(text[last]) && rtl::isHighSurrogate(text[last - 1])) --last;
            if (last == 0 || !(peek() == u'*' || peek() == u'+' || peek() == u'?' || peek() == u'{'))
                return literal(std::move(text));
            return fail();
        }
        default:
            break;
        }
        if (d == u'0') { // an octal escape: up to three digits after the zero
            std::uint32_t v = 0;
            for (int k = 0; k < 3 && peek() >= u'0' && peek() <= u'7'; ++k) v = v * 8 + (p_[i_++] - u'0');
            return literalCodePoint(*this, v);
        }
        if (d >= u'1' && d <= u'9') { // a back reference
            while (peek() >= u'0' && peek() <= u'9') ++i_;
            return Info{};
        }
        if (rtl::isAsciiAlpha(d)) return fail(); // an escape not followed here
        std::u16string unit(1, d);
        if (rtl::isHighSurrogate(d) && rtl::isLowSurrogate(peek())) unit.push_back(p_[i_++]);
        return literal(std::move(unit));
    }

    std::u16string_view p_;
    std::size_t i_ = 0;
    bool ignoreCase_;
    bool failed_ = false;
    bool leadingKnown_ = true;
    bool boundaryKnown_ = true;
};

} // namespace

std::u16string foldCase(std::u16string_view text) {
    if (text.empty()) return {};
    // An ASCII text folds unit by unit, and only its capitals change.
    std::u16string ascii(text.size(), u'\0');
    std::size_t i = 0;
    for (; i < text.size() && text[i] < 128; ++i) ascii[i] = text[i] >= u'A' && text[i] <= u'Z' ? text[i] + 32 : text[i];
    if (i == text.size()) return ascii;
    std::u16string out(text.size() + 8, u'\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = u_strFoldCase(out.data(), int32_t(out.size()), text.data(), int32_t(text.size()),
                                        U_FOLD_CASE_DEFAULT, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(std::size_t(n), u'\0');
            continue;
        }
        if (U_FAILURE(status)) return std::u16string(text); // cannot happen for valid arguments
        out.resize(std::size_t(n));
        return out;
    }
}

LiteralCondition requiredLiterals(std::u16string_view pattern, std::uint32_t flags) {
    if (flags & UREGEX_COMMENTS) return {};
    const bool ignoreCase = (flags & UREGEX_CASE_INSENSITIVE) != 0;
    Condition condition;
    std::vector<Literal> leading;
    std::vector<Literal> preceding;
    std::optional<UnitSet> firstUnits;
    bool atWordBoundary = false;
    if (flags & UREGEX_LITERAL) {
        const Literal l = ignoreCase ? Literal{foldCase(pattern), true} : Literal{std::u16string(pattern), false};
        if (auto c = clauseOf({l})) condition.push_back(std::move(*c));
        if (!l.text.empty()) leading.push_back(l);
    } else {
        Analyser analyser(pattern, ignoreCase);
        auto analysed = analyser.run();
        if (!analysed) return {};
        condition = conditionOf(*analysed);
        const auto empty = [](const Literal& l) { return l.text.empty(); };
        const std::vector<Literal>* begins = leadingOf(*analysed);
        if (analyser.leadingKnown() && begins && std::none_of(begins->begin(), begins->end(), empty)) {
            // Sorted, a string comes right after a shorter one of the same kind that it begins with
            // (or the same one again).
            std::vector<Literal> sorted = *begins;
            std::sort(sorted.begin(), sorted.end());
            for (Literal& l : sorted)
                if (leading.empty() || leading.back().folded != l.folded || !l.text.starts_with(leading.back().text))
                    leading.push_back(std::move(l));
        }
        if (analyser.leadingKnown()) {
            if (leading.empty() && analysed->preceding) {
                preceding = std::move(*analysed->preceding);
                std::sort(preceding.begin(), preceding.end());
                preceding.erase(std::unique(preceding.begin(), preceding.end()), preceding.end());
            }
            if (leading.empty()) firstUnits = firstUnitsOf(*analysed);
            atWordBoundary = analysed->boundary && analyser.boundaryKnown() && !(flags & UREGEX_UWORD);
        }
    }
    // The clauses whose literals are longest are the rarest.
    std::stable_sort(condition.begin(), condition.end(), [](const Clause& a, const Clause& b) {
        if (shortest(a) != shortest(b)) return shortest(a) > shortest(b);
        return a.size() < b.size();
    });
    if (condition.size() > maxClauses) condition.resize(maxClauses);
    return LiteralCondition{std::move(condition), std::move(leading), std::move(preceding), firstUnits, atWordBoundary};
}

} // namespace lexivor
