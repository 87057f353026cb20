// make_en_dictionary WORDNET_DIR TAGGER_LEXICON HUNSPELL_DIR OUTPUT_DIR
//
// Builds the English Hunspell dictionaries with morphology (en_US and en_GB,
// ".aff" and ".dic" each) from lexical data that Debian installs:
//
//   - the tagged lexicon of the Lingua::EN::Tagger package (words.yml): word
//     forms with a count per Penn Treebank tag;
//   - WordNet (wordnet-base): the lemmas of its nouns, verbs, adjectives and
//     adverbs, and the irregular forms of its exception lists;
//   - the Hunspell en_US and en_GB dictionaries: every word they accept stays
//     accepted, and they decide regional spelling ("colour" is not American)
//     and which regular forms exist where a rule cannot tell ("informations").
//
// Every form gets its stem (st:), part of speech (po:) and inflection (is:).
// Regular inflections are suffix classes that carry their is: field; forms
// that no class makes are entries of their own, and their lemma lists them in
// al: fields so that Hunspell's generation finds them ("see" like "walked" ->
// "saw").  The Debian entries whose forms the morphological entries already
// give lose those affixes (and the stem itself when it is given), so that a
// word has no analysis without a part of speech beside one with it.
//
// The field and class names are described in the README of the host's
// linguistic area.

#include <hunspell.hxx>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// --- the sources ------------------------------------------------------------------------------

struct Sources {
    std::map<std::string, std::set<std::string>> wordnet;                 // pos -> lemmas
    std::map<std::string, std::multimap<std::string, std::string>> exceptions; // pos -> form -> base
    std::map<std::string, std::map<std::string, int>> tagged;            // form -> tag -> count
    std::set<std::string> phraseWords; // the words of WordNet's lemmas of several words ("alma", "fait")
};

bool lowerWord(const std::string& w) {
    if (w.empty() || !std::islower(static_cast<unsigned char>(w[0]))) return false;
    for (char c : w)
        if (!std::islower(static_cast<unsigned char>(c)) && c != '-' && c != '\'') return false;
    return w.back() != '-' && w.back() != '\'';
}

bool letterWord(const std::string& w) {
    if (w.empty() || !std::isalpha(static_cast<unsigned char>(w[0]))) return false;
    for (char c : w)
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '-' && c != '\'' && c != '.') return false;
    return w.back() != '-' && w.back() != '\'';
}

bool readWordNet(const std::string& dir, Sources& s) {
    const std::pair<const char*, const char*> files[] = {{"noun", "noun"}, {"verb", "verb"}, {"adj", "adj"}, {"adv", "adv"}};
    for (const auto& [file, pos] : files) {
        std::ifstream index(dir + "/index." + file);
        if (!index) return false;
        for (std::string line; std::getline(index, line);) {
            if (line.empty() || line[0] == ' ') continue; // the licence header
            std::string lemma = line.substr(0, line.find(' '));
            if (lowerWord(lemma)) s.wordnet[pos].insert(lemma);
            if (lemma.find('_') != std::string::npos) {
                std::istringstream words(lemma);
                for (std::string w; std::getline(words, w, '_');) s.phraseWords.insert(w);
            }
        }
        std::ifstream exc(dir + "/" + file + ".exc");
        if (!exc) return false;
        for (std::string line; std::getline(exc, line);) {
            std::istringstream f(line);
            std::string form, base;
            f >> form;
            while (f >> base)
                if (lowerWord(form) && lowerWord(base)) s.exceptions[pos].emplace(form, base);
        }
    }
    return true;
}

// Lines of the form  word: { tag: count, tag: count }  (the word maybe quoted).
bool readTagged(const std::string& path, Sources& s) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::size_t brace = line.find(": {");
        if (brace == std::string::npos) continue;
        std::string word = line.substr(0, brace);
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"') word = word.substr(1, word.size() - 2);
        if (!letterWord(word)) continue;
        std::string body = line.substr(brace + 3);
        body = body.substr(0, body.find('}'));
        std::istringstream f(body);
        for (std::string item; std::getline(f, item, ',');) {
            std::size_t colon = item.find(':');
            if (colon == std::string::npos) continue;
            std::string tag = item.substr(0, colon);
            tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
            s.tagged[word][tag] += std::atoi(item.c_str() + colon + 1);
        }
    }
    return !s.tagged.empty();
}

// Penn Treebank tag -> part of speech and inflection; empty pos for tags that
// name no word class (punctuation, foreign words, the possessive ending).
std::pair<std::string, std::string> classOfTag(const std::string& tag) {
    static const std::map<std::string, std::pair<std::string, std::string>> classes = {
        {"nn", {"noun", ""}},    {"nns", {"noun", "plural"}}, {"nnp", {"propn", ""}},  {"nnps", {"propn", "plural"}},
        {"vb", {"verb", ""}},    {"vbp", {"verb", "pres"}},       {"vbz", {"verb", "3sg"}}, {"vbd", {"verb", "past"}},
        {"vbn", {"verb", "ppart"}}, {"vbg", {"verb", "ing"}}, {"jj", {"adj", ""}},      {"jjr", {"adj", "comp"}},
        {"jjs", {"adj", "sup"}}, {"rb", {"adv", ""}},         {"rbr", {"adv", "comp"}}, {"rbs", {"adv", "sup"}},
        {"wrb", {"adv", ""}},    {"md", {"modal", ""}},       {"prp", {"pron", ""}},    {"wp", {"pron", ""}},
        {"ex", {"pron", ""}},    {"prps", {"det", ""}},       {"wps", {"det", ""}},     {"det", {"det", ""}},
        {"pdt", {"det", ""}},    {"wdt", {"det", ""}},        {"in", {"prep", ""}},     {"to", {"prep", ""}},
        {"cc", {"conj", ""}},    {"cd", {"num", ""}},         {"uh", {"intj", ""}},     {"rp", {"part", ""}},
    };
    auto found = classes.find(tag);
    return found == classes.end() ? std::pair<std::string, std::string>() : found->second;
}

// --- spelling rules of regular inflection --------------------------------------------------------

bool isVowel(char c) { return std::string("aeiou").find(c) != std::string::npos; }
bool isConsonant(char c) { return std::isalpha(static_cast<unsigned char>(c)) && !isVowel(c); }
bool endsWith(const std::string& w, const std::string& tail) {
    return w.size() >= tail.size() && w.compare(w.size() - tail.size(), tail.size(), tail) == 0;
}
int syllables(const std::string& w) {
    int n = 0;
    for (std::size_t i = 0; i < w.size(); ++i)
        if ((isVowel(w[i]) || (w[i] == 'y' && i > 0)) && (i == 0 || !(isVowel(w[i - 1]) || w[i - 1] == 'y'))) ++n;
    return n;
}
// Consonant-vowel-consonant at the end, the last consonant one that doubles ("stop", "plan").
bool cvc(const std::string& w) {
    std::size_t n = w.size();
    return n >= 3 && isConsonant(w[n - 1]) && std::string("wxy").find(w[n - 1]) == std::string::npos &&
           isVowel(w[n - 2]) && isConsonant(w[n - 3]) && !(n >= 4 && isVowel(w[n - 4]));
}

// The suffix classes that the dictionary's affix file defines; each makes one
// kind of form from a lemma.  The flag characters are chosen per dictionary.
enum Class {
    PluralS, PluralEs, PluralIes,
    ThirdS, ThirdEs, ThirdIes,
    PastEd, PastD, PastIed, PastDouble,
    IngIng, IngDropE, IngIeY, IngDouble,
    CompEr, CompR, CompIer, CompDouble,
    ClassCount
};

struct Candidate {
    std::string form;
    Class cls;
};

const char doubling[] = "bdgklmnprtvz";

std::vector<Candidate> sibilantCandidates(const std::string& w, Class s, Class es, Class ies, bool preferEs) {
    std::size_t n = w.size();
    if (n >= 2 && w[n - 1] == 'y' && isConsonant(w[n - 2])) return {{w.substr(0, n - 1) + "ies", ies}};
    if (endsWith(w, "s") || endsWith(w, "x") || endsWith(w, "z") || endsWith(w, "ch") || endsWith(w, "sh"))
        return {{w + "es", es}};
    if (n >= 2 && w[n - 1] == 'o' && isConsonant(w[n - 2])) {
        if (preferEs) return {{w + "es", es}, {w + "s", s}};
        return {{w + "s", s}, {w + "es", es}};
    }
    return {{w + "s", s}};
}

std::vector<Candidate> pluralCandidates(const std::string& w) {
    return sibilantCandidates(w, PluralS, PluralEs, PluralIes, false);
}
std::vector<Candidate> thirdCandidates(const std::string& w) {
    return sibilantCandidates(w, ThirdS, ThirdEs, ThirdIes, true);
}
std::vector<Candidate> pastCandidates(const std::string& w) {
    std::size_t n = w.size();
    if (endsWith(w, "e")) return {{w + "d", PastD}};
    if (n >= 2 && w[n - 1] == 'y' && isConsonant(w[n - 2])) return {{w.substr(0, n - 1) + "ied", PastIed}};
    if (cvc(w) && std::string(doubling).find(w.back()) != std::string::npos) {
        Candidate doubled{w + w.back() + "ed", PastDouble}, plain{w + "ed", PastEd};
        if (syllables(w) == 1) return {doubled, plain};
        return {plain, doubled};
    }
    return {{w + "ed", PastEd}};
}
std::vector<Candidate> ingCandidates(const std::string& w) {
    std::size_t n = w.size();
    if (endsWith(w, "ie")) return {{w.substr(0, n - 2) + "ying", IngIeY}};
    if (endsWith(w, "e") && !endsWith(w, "ee") && !endsWith(w, "oe") && !endsWith(w, "ye"))
        return {{w.substr(0, n - 1) + "ing", IngDropE}, {w + "ing", IngIng}};
    if (cvc(w) && std::string(doubling).find(w.back()) != std::string::npos) {
        Candidate doubled{w + w.back() + "ing", IngDouble}, plain{w + "ing", IngIng};
        if (syllables(w) == 1) return {doubled, plain};
        return {plain, doubled};
    }
    return {{w + "ing", IngIng}};
}
std::vector<Candidate> compCandidates(const std::string& w) {
    std::size_t n = w.size();
    if (endsWith(w, "e")) return {{w + "r", CompR}};
    if (n >= 2 && w[n - 1] == 'y' && isConsonant(w[n - 2])) return {{w.substr(0, n - 1) + "ier", CompIer}};
    if (cvc(w) && std::string(doubling).find(w.back()) != std::string::npos && syllables(w) == 1)
        return {{w + w.back() + "er", CompDouble}, {w + "er", CompEr}};
    return {{w + "er", CompEr}};
}

// --- the morphological lexicon -----------------------------------------------------------------------

// One lemma in one part of speech, with its forms by inflection.
struct Lexeme {
    std::map<std::string, std::set<std::string>> forms; // inflection -> explicit forms
};
using Lexicon = std::map<std::pair<std::string, std::string>, Lexeme>; // (lemma, pos)

class Builder {
public:
    explicit Builder(const Sources& s) : s_(s) {}

    bool known(const std::string& lemma, const std::string& pos) const {
        if (auto f = s_.wordnet.find(pos); f != s_.wordnet.end() && f->second.count(lemma)) return true;
        return lexicon_.count({lemma, pos}) != 0;
    }

    // The lemma of an inflected form, WordNet's way: the exception lists, then
    // the regular endings, then the form itself when it is a lemma ("put").
    std::string lemmaOf(const std::string& form, const std::string& pos, const std::string& infl) const {
        std::string wnPos = pos == "propn" ? "noun" : pos;
        if (auto e = s_.exceptions.find(wnPos); e != s_.exceptions.end()) {
            auto range = e->second.equal_range(form);
            for (auto it = range.first; it != range.second; ++it)
                if (known(it->second, wnPos) || known(it->second, pos)) return it->second;
            if (range.first != range.second) return range.first->second;
        }
        static const std::map<std::string, std::vector<std::pair<std::string, std::string>>> endings = {
            {"plural", {{"ies", "y"}, {"ses", "s"}, {"xes", "x"}, {"zes", "z"}, {"ches", "ch"}, {"shes", "sh"},
                        {"men", "man"}, {"oes", "o"}, {"s", ""}}},
            {"3sg", {{"ies", "y"}, {"es", "e"}, {"es", ""}, {"s", ""}}},
            {"past", {{"ied", "y"}, {"ed", "e"}, {"ed", ""}}},
            {"ppart", {{"ied", "y"}, {"ed", "e"}, {"ed", ""}}},
            {"ing", {{"ying", "ie"}, {"ing", "e"}, {"ing", ""}}},
            {"comp", {{"ier", "y"}, {"er", "e"}, {"er", ""}}},
            {"sup", {{"iest", "y"}, {"est", "e"}, {"est", ""}}},
        };
        // Of the lemmas that the endings give, the longest ("uses" is "use", not "us").
        std::string best;
        if (auto rules = endings.find(infl); rules != endings.end()) {
            for (const auto& [tail, replacement] : rules->second) {
                if (!endsWith(form, tail) || form.size() <= tail.size()) continue;
                std::string base = form.substr(0, form.size() - tail.size()) + replacement;
                if ((known(base, wnPos) || known(base, pos)) && base.size() > best.size()) best = base;
                // "stopped" -> "stop"
                if (replacement.empty() && base.size() >= 3 && base.back() == base[base.size() - 2] &&
                    known(base.substr(0, base.size() - 1), wnPos) && base.size() - 1 > best.size())
                    best = base.substr(0, base.size() - 1);
            }
        }
        return best.empty() ? form : best;
    }

    void build() {
        // WordNet's lemmas, but for a plural that WordNet keeps as a lemma of
        // its own sense ("seats", "bones", "arms"): it is the plural of its
        // singular, not a singular noun.
        for (const auto& [pos, lemmas] : s_.wordnet)
            for (const std::string& lemma : lemmas)
                if (pos != "noun" || !pluralLemma(lemma)) lexicon_[{lemma, pos}];
        // The tagged lexicon's base forms first, so that its inflected forms find their lemmas.
        std::vector<std::tuple<std::string, std::string, std::string>> inflected; // form, pos, infl
        for (const auto& [form, tags] : s_.tagged) {
            for (const auto& [tag, count] : tags) {
                if (!significant(tags, tag)) continue;
                auto [pos, infl] = classOfTag(tag);
                if (pos.empty()) continue;
                std::string word = form;
                bool capital = std::isupper(static_cast<unsigned char>(form[0])) != 0;
                if (pos != "propn") {
                    std::string lower = form;
                    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    // A capital at the start of a sentence: the word is there in lower case.
                    if (capital && lower != form && s_.tagged.count(lower)) continue;
                }
                if (infl.empty())
                    lexicon_[{word, pos}];
                else
                    inflected.emplace_back(word, pos, infl);
            }
        }
        for (const auto& [form, pos, infl] : inflected) {
            std::string lemma = lemmaOf(form, pos, infl);
            // A present form is the lemma itself but for "am" and "are"; a form
            // that the corpus tags as "-s" form more often is not a lemma ("starts"
            // once as a plural present).
            if (infl == "pres" && lemma == form) {
                const auto& tags = s_.tagged.at(form);
                auto third = tags.find("vbz"), pres = tags.find("vbp");
                if (third == tags.end() || third->second <= pres->second) lexicon_[{lemma, pos}];
            } else {
                lexicon_[{lemma, pos}].forms[infl].insert(form);
            }
        }
        // The irregular forms of WordNet's exception lists.
        for (const auto& [pos, list] : s_.exceptions) {
            for (const auto& [form, base] : list) {
                if (!known(base, pos)) continue;
                Lexeme& lexeme = lexicon_[{base, pos}];
                if (pos == "noun")
                    lexeme.forms["plural"].insert(form);
                else if (pos == "adj" || pos == "adv")
                    lexeme.forms[endsWith(form, "st") ? "sup" : "comp"].insert(form);
                else if (pos == "verb")
                    addVerbException(lexeme, form);
            }
        }
    }

    // A noun lemma of WordNet's that is the regular plural of another of its
    // nouns, and that the tagged lexicon never tags as a singular noun.  Words
    // in "-ics" (fields of study) and the nouns whose "-s" form is also their
    // singular stay lemmas.
    bool pluralLemma(const std::string& lemma) const {
        static const std::set<std::string> singularToo = {
            "means",   "series", "species", "news",     "barracks", "bellows", "gallows", "crossroads", "headquarters",
            "innings", "works",  "mews",    "shambles", "kudos",    "whereabouts", "measles", "mumps",   "billiards"};
        if (!endsWith(lemma, "s") || endsWith(lemma, "ss") || endsWith(lemma, "ics") || singularToo.count(lemma))
            return false;
        if (auto t = s_.tagged.find(lemma); t != s_.tagged.end() && t->second.count("nn")) return false;
        const std::string singular = lemmaOf(lemma, "noun", "plural");
        return singular != lemma && s_.wordnet.at("noun").count(singular) != 0;
    }

    // A rare tag of a frequent word is the corpus's noise ("is" as a plural noun).
    static bool significant(const std::map<std::string, int>& tags, const std::string& tag) {
        int total = 0;
        for (const auto& [t, count] : tags) total += count;
        auto found = tags.find(tag);
        return found != tags.end() && !(total >= 10 && found->second * 50 < total);
    }

    const Lexicon& lexicon() const { return lexicon_; }
    bool tagged(const std::string& form) const { return s_.tagged.count(form) != 0; }
    // A word of one of WordNet's lemmas of several words ("alma mater").
    bool phraseWord(const std::string& form) const { return s_.phraseWords.count(form) != 0; }
    // The tagged lexicon has met the form once only.
    bool seenOnce(const std::string& form) const {
        auto t = s_.tagged.find(form);
        if (t == s_.tagged.end()) return false;
        int total = 0;
        for (const auto& [tag, count] : t->second) total += count;
        return total == 1;
    }
    // The tagged lexicon has the form, but never with the tag.
    bool taggedOtherwise(const std::string& form, const std::string& tag) const {
        auto t = s_.tagged.find(form);
        return t != s_.tagged.end() && !significant(t->second, tag);
    }
    // The form is a hyphenated word of the sources with its hyphens dropped
    // ("socalled", "generalpurpose"): the tagged lexicon has such copies from
    // its tokeniser, and they are no spelling of their own.
    bool hyphenlessCopy(const std::string& form) const {
        if (hyphenless_.empty()) {
            auto add = [&](const std::string& w) {
                if (w.find('-') == std::string::npos) return;
                std::string joined = w;
                joined.erase(std::remove(joined.begin(), joined.end(), '-'), joined.end());
                hyphenless_.insert(joined);
            };
            for (const auto& [w, tags] : s_.tagged) add(w);
            for (const auto& [pos, lemmas] : s_.wordnet)
                for (const std::string& w : lemmas) add(w);
            hyphenless_.insert("");
        }
        return hyphenless_.count(form) != 0;
    }
    // WordNet has the form as a lemma of its own ("number" is no comparative of "numb").
    bool lemmaElsewhere(const std::string& form) const {
        for (const auto& [pos, lemmas] : s_.wordnet)
            if (lemmas.count(form)) return true;
        return false;
    }

private:
    void addVerbException(Lexeme& lexeme, const std::string& form) {
        // The tagged lexicon says which form it is; without it, the ending does.
        if (auto t = s_.tagged.find(form); t != s_.tagged.end()) {
            bool any = false;
            for (const char* tag : {"vbd", "vbn", "vbz", "vbg", "vbp"})
                if (t->second.count(tag) && significant(t->second, tag)) {
                    lexeme.forms[classOfTag(tag).second].insert(form);
                    any = true;
                }
            if (any) return;
        }
        if (endsWith(form, "ing"))
            lexeme.forms["ing"].insert(form);
        else if (endsWith(form, "s"))
            lexeme.forms["3sg"].insert(form);
        else if (endsWith(form, "en") || endsWith(form, "wn") || endsWith(form, "ne"))
            lexeme.forms["ppart"].insert(form);
        else {
            lexeme.forms["past"].insert(form);
            lexeme.forms["ppart"].insert(form);
        }
    }

    const Sources& s_;
    Lexicon lexicon_;
    mutable std::set<std::string> hyphenless_;
};

// --- Debian's dictionaries -----------------------------------------------------------------------

struct Affix {
    bool prefix = false;
    std::string flag, strip, add, condition;
};

// A condition is a sequence of characters, "." and bracket classes.
std::vector<std::string> conditionParts(const std::string& c) {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < c.size();) {
        if (c[i] == '[') {
            std::size_t close = c.find(']', i);
            if (close == std::string::npos) close = c.size() - 1;
            parts.push_back(c.substr(i, close - i + 1));
            i = close + 1;
        } else {
            // One UTF-8 character.
            std::size_t len = 1;
            while (i + len < c.size() && (static_cast<unsigned char>(c[i + len]) & 0xC0) == 0x80) ++len;
            parts.push_back(c.substr(i, len));
            i += len;
        }
    }
    return parts;
}

bool partMatches(const std::string& part, char c) {
    if (part == ".") return true;
    if (part.size() >= 2 && part[0] == '[') {
        bool negated = part[1] == '^';
        std::string set = part.substr(negated ? 2 : 1, part.size() - (negated ? 3 : 2));
        bool in = set.find(c) != std::string::npos;
        return negated ? !in : in;
    }
    return part.size() == 1 && part[0] == c;
}

// The form that the affix makes of the word, or "" when its condition fails.
// Conditions with non-ASCII characters are compared byte-wise, which English does not need.
std::string applyAffix(const Affix& a, const std::string& word) {
    std::vector<std::string> parts = conditionParts(a.condition);
    if (parts.size() > word.size()) return "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        char c = a.prefix ? word[i] : word[word.size() - parts.size() + i];
        if (!partMatches(parts[i], c)) return "";
    }
    if (a.prefix) {
        if (word.compare(0, a.strip.size(), a.strip) != 0) return "";
        return a.add + word.substr(a.strip.size());
    }
    if (!endsWith(word, a.strip) || a.strip.size() >= word.size()) return "";
    return word.substr(0, word.size() - a.strip.size()) + a.add;
}

struct DebianDictionary {
    std::string affText;
    std::map<std::string, std::vector<Affix>> affixes; // flag -> rules
    std::set<char> usedFlags;
    std::vector<std::string> lines;                     // .dic entries
};

bool readDebian(const std::string& aff, const std::string& dic, DebianDictionary& d) {
    std::ifstream a(aff), w(dic);
    if (!a || !w) return false;
    std::ostringstream text;
    text << a.rdbuf();
    d.affText = text.str();
    if (d.affText.compare(0, 3, "\xEF\xBB\xBF") == 0) d.affText.erase(0, 3);
    std::istringstream lines(d.affText);
    static const std::set<std::string> flagDirectives = {"NOSUGGEST", "ONLYINCOMPOUND", "COMPOUNDRULE", "KEEPCASE",
        "NEEDAFFIX", "FORBIDDENWORD", "COMPOUNDFLAG", "COMPOUNDBEGIN", "COMPOUNDMIDDLE", "COMPOUNDEND",
        "CIRCUMFIX", "LEMMA_PRESENT", "WARN", "SUBSTANDARD", "NOSPLITSUGS", "FORCEUCASE", "COMPOUNDPERMITFLAG",
        "COMPOUNDFORBIDFLAG"};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::vector<std::string> tok;
        for (std::string t; f >> t;) tok.push_back(t);
        if (tok.empty()) continue;
        if ((tok[0] == "PFX" || tok[0] == "SFX") && tok.size() >= 2) {
            for (char c : tok[1]) d.usedFlags.insert(c);
            if (tok.size() >= 5 && tok[2] != "Y" && tok[2] != "N") {
                Affix x;
                x.prefix = tok[0] == "PFX";
                x.flag = tok[1];
                x.strip = tok[2] == "0" ? "" : tok[2];
                std::string add = tok[3];
                if (std::size_t slash = add.find('/'); slash != std::string::npos) {
                    for (char c : add.substr(slash + 1)) d.usedFlags.insert(c);
                    add = add.substr(0, slash);
                }
                x.add = add == "0" ? "" : add;
                x.condition = tok[4];
                d.affixes[x.flag].push_back(x);
            }
        } else if (flagDirectives.count(tok[0])) {
            for (std::size_t i = 1; i < tok.size(); ++i)
                for (char c : tok[i]) d.usedFlags.insert(c);
        }
    }
    std::string first;
    std::getline(w, first); // the entry count
    for (std::string line; std::getline(w, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        d.lines.push_back(line);
        std::string head = line.substr(0, line.find_first_of(" \t"));
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] == '/' && (i == 0 || head[i - 1] != '\\')) {
                for (char c : head.substr(i + 1)) d.usedFlags.insert(c);
                break;
            }
    }
    return true;
}

// --- one dictionary -------------------------------------------------------------------------------

struct Speller {
    std::unique_ptr<Hunspell> h;
    bool spell(const std::string& w) const { return h->spell(w); }
};

std::string capitalized(std::string w) {
    if (!w.empty()) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    return w;
}

struct Output {
    std::vector<std::string> lines;
    std::set<std::string> forms; // every form the morphological entries give
};

class DictionaryWriter {
public:
    DictionaryWriter(const Builder& b, const DebianDictionary& debian, const Speller& own, const Speller& other)
        : b_(b), debian_(debian), own_(own), other_(other) {}

    bool chooseFlags() {
        const std::string pool = "$%&*;<>?[]|~`,{}@#^_=+0123456789()\"':.";
        for (char c : pool) {
            if (debian_.usedFlags.count(c)) continue;
            if (flags_.size() < ClassCount)
                flags_.push_back(c);
            else if (!needAffix_) {
                needAffix_ = c;
                break;
            }
        }
        return flags_.size() == ClassCount && needAffix_ != 0;
    }

    // Whether a form belongs in this dictionary: not when the Debian word list
    // rejects it and the other region's accepts it.
    bool regional(const std::string& form) const { return !own_.spell(form) && other_.spell(form); }
    bool attested(const std::string& form) const { return own_.spell(form) || other_.spell(form) || b_.tagged(form); }
    // A misspelling in the tagged lexicon's corpus ("goverment", "begining",
    // "succesful"): a lower-case form that it met once, that neither WordNet
    // (as a lemma or a word of one) nor the Debian word lists know, and that
    // one slip (a letter dropped, added, changed or two swapped) makes into a
    // word that the Debian list knows.
    bool corpusSlip(const std::string& form) const {
        if (!b_.seenOnce(form) || b_.lemmaElsewhere(form) || b_.phraseWord(form) || form.size() < 4) return false;
        for (char c : form)
            if (c < 'a' || c > 'z') return false;
        const auto known = [&](const std::string& w) { return w != form && own_.spell(w); };
        // The plural of a known word is no slip ("designees", "lessers"); an
        // "-ing" or "-ed" form may well be one ("begining" for "beginning").
        for (const std::string_view ending : {"s", "es"})
            if (form.size() > ending.size() + 2 && form.ends_with(ending) &&
                known(form.substr(0, form.size() - ending.size())))
                return false;
        std::string w;
        for (std::size_t i = 0; i < form.size(); ++i) {
            w = form;
            w.erase(i, 1);
            if (known(w)) return true;
            if (i + 1 < form.size()) {
                w = form;
                std::swap(w[i], w[i + 1]);
                if (known(w)) return true;
            }
        }
        for (std::size_t i = 0; i <= form.size(); ++i)
            for (char c = 'a'; c <= 'z'; ++c) {
                w = form;
                w.insert(i, 1, c);
                if (known(w)) return true;
                if (i < form.size() && form[i] != c) {
                    w = form;
                    w[i] = c;
                    if (known(w)) return true;
                }
            }
        return false;
    }

    // Writes the pair and returns every form that the morphological entries give.
    std::set<std::string> write(const std::string& affPath, const std::string& dicPath) {
        Output out;
        for (const auto& [key, lexeme] : b_.lexicon()) addLexeme(key.first, key.second, lexeme, out);
        std::size_t own = out.lines.size();
        std::size_t kept = 0, trimmed = 0;
        std::set<std::string> written;
        for (const std::string& line : debian_.lines) {
            std::vector<std::string> entries = debianEntries(line, out.forms);
            if (entries.size() == 1 && entries.front() == line)
                ++kept;
            else if (!entries.empty())
                ++trimmed;
            for (const std::string& e : entries)
                if (e.find('/') != std::string::npos || written.insert(e).second) out.lines.push_back(e);
        }
        std::ofstream aff(affPath), dic(dicPath);
        aff << affText();
        dic << out.lines.size() << "\n";
        for (const std::string& l : out.lines) dic << l << "\n";
        std::cout << dicPath << ": " << out.lines.size() << " entries (" << own << " with morphology, " << kept
                  << " from the Debian list as they are, " << trimmed << " changed), " << out.forms.size()
                  << " forms with morphology\n";
        return std::move(out.forms);
    }

private:
    std::string flagsOf(const std::set<Class>& classes) const {
        std::string f;
        for (Class c : classes) f += flags_[c];
        return f;
    }

    // Picks the first candidate that the word lists know, else the first.
    static const Candidate& pick(const std::vector<Candidate>& cs, const DictionaryWriter& w) {
        for (const Candidate& c : cs)
            if (w.attested(c.form)) return c;
        return cs.front();
    }

    void addLexeme(std::string lemma, const std::string& pos, const Lexeme& lexeme, Output& out) {
        // Case and region: WordNet writes every lemma in lower case.
        if (!own_.spell(lemma)) {
            if (std::islower(static_cast<unsigned char>(lemma[0])) && own_.spell(capitalized(lemma)) &&
                !b_.tagged(lemma))
                lemma = capitalized(lemma);
            else if (other_.spell(lemma) || b_.hyphenlessCopy(lemma) || corpusSlip(lemma))
                return;
        }
        bool capital = std::isupper(static_cast<unsigned char>(lemma[0])) != 0;
        auto cased = [&](std::string f) { return capital ? capitalized(f) : f; };
        std::string base = lemma;
        if (capital) base[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(base[0])));
        bool lemmaKnown = own_.spell(lemma) || other_.spell(lemma);

        std::set<Class> classes;
        std::map<std::string, std::set<std::string>> extra; // inflection -> forms of their own
        auto explicitForms = [&](const char* infl) {
            std::set<std::string> forms;
            if (auto f = lexeme.forms.find(infl); f != lexeme.forms.end())
                for (const std::string& form : f->second)
                    if (!regional(form)) forms.insert(form);
            return forms;
        };
        // Regular forms through a class, others as entries of their own.
        auto place = [&](const char* infl, const std::vector<Candidate>& candidates, bool addRegular) {
            std::set<std::string> forms = explicitForms(infl);
            bool regularUsed = false;
            for (const std::string& form : forms) {
                bool regular = false;
                for (const Candidate& c : candidates)
                    if (cased(c.form) == form) {
                        classes.insert(c.cls);
                        regular = regularUsed = true;
                    }
                if (!regular) extra[infl].insert(form);
            }
            if (forms.empty() && addRegular) {
                const Candidate& c = pick(candidates, *this);
                if (!regional(cased(c.form))) classes.insert(c.cls);
            }
            return !forms.empty();
        };

        // Two letters are mostly abbreviations and letters ("us", "ha", "i"), whose
        // regular forms would be other words ("uses", "has", "is").
        bool inflects = base.size() > 2;
        if (pos == "noun") {
            std::string plural = cased(pick(pluralCandidates(base), *this).form);
            place("plural", pluralCandidates(base),
                  inflects && (!lemmaKnown || attested(plural)) && !b_.taggedOtherwise(plural, "nns"));
        } else if (pos == "propn") {
            for (const std::string& f : explicitForms("plural")) extra["plural"].insert(f);
        } else if (pos == "verb") {
            for (const std::string& f : explicitForms("pres"))
                if (f != lemma) extra["pres"].insert(f);
            place("3sg", thirdCandidates(base), inflects);
            place("ing", ingCandidates(base), inflects);
            std::set<std::string> past = explicitForms("past"), ppart = explicitForms("ppart");
            bool irregular = false;
            std::vector<Candidate> pc = pastCandidates(base);
            for (const auto* set : {&past, &ppart})
                for (const std::string& f : *set) {
                    bool regular = false;
                    for (const Candidate& c : pc) regular = regular || cased(c.form) == f;
                    irregular = irregular || !regular;
                }
            if (!irregular && (inflects || !past.empty() || !ppart.empty())) {
                const Candidate* chosen = nullptr;
                for (const Candidate& c : pc)
                    if (past.count(cased(c.form)) || ppart.count(cased(c.form))) chosen = &c;
                if (!chosen) chosen = &pick(pc, *this);
                if (!regional(cased(chosen->form))) classes.insert(chosen->cls);
            } else {
                // A past without a participle serves as both ("left"), and so does a participle
                // that does not look like one.
                if (ppart.empty()) ppart = past;
                if (past.empty())
                    for (const std::string& f : ppart)
                        if (!endsWith(f, "n")) past.insert(f);
                for (const std::string& f : past) {
                    bool regular = false;
                    for (const Candidate& c : pc)
                        if (cased(c.form) == f) {
                            classes.insert(c.cls);
                            regular = true;
                        }
                    if (!regular) extra["past"].insert(f);
                }
                for (const std::string& f : ppart) {
                    bool regular = false;
                    for (const Candidate& c : pc) regular = regular || cased(c.form) == f;
                    if (!regular) extra["ppart"].insert(f);
                }
            }
        } else if (pos == "adj" || pos == "adv") {
            std::vector<Candidate> cc = compCandidates(base);
            std::set<std::string> comp = explicitForms("comp"), sup = explicitForms("sup");
            bool regularComp = false;
            for (const std::string& f : comp) {
                bool regular = false;
                for (const Candidate& c : cc)
                    if (cased(c.form) == f) {
                        classes.insert(c.cls);
                        regular = regularComp = true;
                    }
                if (!regular) extra["comp"].insert(f);
            }
            for (const std::string& f : sup) {
                bool regular = false;
                for (const Candidate& c : cc) {
                    std::string s = c.form.substr(0, c.form.size() - 1) + "st";
                    if (cased(s) == f) {
                        classes.insert(c.cls);
                        regular = true;
                    }
                }
                if (!regular) extra["sup"].insert(f);
            }
            // Adjectives compare with "more" unless a word list knows the "-er" form.
            if (pos == "adj" && comp.empty() && sup.empty()) {
                const Candidate& c = pick(cc, *this);
                if (inflects && attested(cased(c.form)) && !regional(cased(c.form)) &&
                    !b_.taggedOtherwise(cased(c.form), "jjr") && !b_.lemmaElsewhere(cased(c.form)))
                    classes.insert(c.cls);
            }
        }

        // The lemma's entry, then the entries of its irregular forms.
        std::string head = lemma;
        std::string flags = flagsOf(classes);
        if (auto extraFlags = nonAffixFlags_.find(lemma); extraFlags != nonAffixFlags_.end()) flags += extraFlags->second;
        if (!flags.empty()) head += "/" + flags;
        std::string line = head + "\tpo:" + pos;
        std::set<std::string> allomorphs;
        for (const auto& [infl, forms] : extra)
            for (const std::string& f : forms)
                if (f != lemma) allomorphs.insert(f);
        for (const std::string& f : allomorphs) line += " al:" + f;
        out.lines.push_back(line);
        out.forms.insert(lemma);
        for (Class c : classes)
            for (const std::string& f : formsOfClass(base, c)) out.forms.insert(cased(f));
        static const char* order[] = {"plural", "pres", "3sg", "past", "ppart", "ing", "comp", "sup"};
        for (const char* infl : order) {
            auto f = extra.find(infl);
            if (f == extra.end()) continue;
            for (const std::string& form : f->second) {
                out.lines.push_back(form + "\tst:" + lemma + " po:" + pos + " is:" + infl);
                out.forms.insert(form);
            }
        }
    }

    static std::vector<std::string> formsOfClass(const std::string& w, Class c) {
        std::size_t n = w.size();
        std::string stemY = n ? w.substr(0, n - 1) : w;
        switch (c) {
        case PluralS: case ThirdS: return {w + "s"};
        case PluralEs: case ThirdEs: return {w + "es"};
        case PluralIes: case ThirdIes: return {stemY + "ies"};
        case PastEd: return {w + "ed"};
        case PastD: return {w + "d"};
        case PastIed: return {stemY + "ied"};
        case PastDouble: return {w + w.back() + "ed"};
        case IngIng: return {w + "ing"};
        case IngDropE: return {stemY + "ing"};
        case IngIeY: return {n >= 2 ? w.substr(0, n - 2) + "ying" : w};
        case IngDouble: return {w + w.back() + "ing"};
        case CompEr: return {w + "er", w + "est"};
        case CompR: return {w + "r", w + "st"};
        case CompIer: return {stemY + "ier", stemY + "iest"};
        case CompDouble: return {w + w.back() + "er", w + w.back() + "est"};
        default: return {};
        }
    }

public:
    // Debian's flags that are no affixes ("!" keeps a word out of suggestions), by word;
    // the morphological entry of the same word carries them.
    void collectNonAffixFlags() {
        for (const std::string& line : debian_.lines) {
            std::string head = line.substr(0, line.find_first_of(" \t"));
            std::size_t slash = head.find('/');
            if (slash == std::string::npos || slash == 0) continue;
            std::string flags;
            for (char c : head.substr(slash + 1))
                if (!debian_.affixes.count(std::string(1, c))) flags += c;
            if (!flags.empty()) nonAffixFlags_[head.substr(0, slash)] += flags;
        }
    }

private:
    // The Debian entry without the affixes that make a form that the morphological
    // entries give (that form would have a second analysis, without a part of
    // speech); the other forms of such an affix become entries of their own.
    // Nothing is left of an entry whose forms are all given.
    std::vector<std::string> debianEntries(const std::string& line, const std::set<std::string>& forms) const {
        std::size_t end = line.find_first_of(" \t");
        std::string head = line.substr(0, end), rest = end == std::string::npos ? "" : line.substr(end);
        std::size_t slash = std::string::npos;
        for (std::size_t i = 0; i < head.size(); ++i)
            if (head[i] == '/' && i > 0 && head[i - 1] != '\\') {
                slash = i;
                break;
            }
        std::string word = head.substr(0, slash);
        std::string flags = slash == std::string::npos ? "" : head.substr(slash + 1);
        bool stemGiven = forms.count(word) != 0;
        auto rulesOf = [&](char c) -> const std::vector<Affix>* {
            auto found = debian_.affixes.find(std::string(1, c));
            return found == debian_.affixes.end() ? nullptr : &found->second;
        };
        // What each affix makes: alone, and combined with the entry's affixes of the other kind.
        auto madeBy = [&](char c) {
            std::vector<std::string> made;
            for (const Affix& a : *rulesOf(c)) {
                std::string f = applyAffix(a, word);
                if (f.empty()) continue;
                made.push_back(f);
                for (char d : flags) {
                    const std::vector<Affix>* other = rulesOf(d);
                    if (!other || other->front().prefix == a.prefix) continue;
                    for (const Affix& b : *other) {
                        std::string g = a.prefix ? applyAffix(b, f) : std::string();
                        if (!a.prefix)
                            if (std::string p = applyAffix(b, word); !p.empty()) g = applyAffix(a, p);
                        if (!g.empty()) made.push_back(g);
                    }
                }
            }
            return made;
        };
        std::string keptFlags;
        bool affixLeft = false;
        std::set<std::string> ownEntries;
        for (char c : flags) {
            if (!rulesOf(c)) {
                if (!stemGiven) keptFlags += c;
                continue;
            }
            std::vector<std::string> made = madeBy(c);
            bool clash = std::any_of(made.begin(), made.end(), [&](const std::string& f) { return forms.count(f) != 0; });
            if (!clash) {
                keptFlags += c;
                affixLeft = true;
                continue;
            }
            for (const std::string& f : made)
                if (!forms.count(f)) ownEntries.insert(f);
        }
        std::vector<std::string> out;
        if (!stemGiven)
            out.push_back(keptFlags == flags ? line : word + (keptFlags.empty() ? "" : "/" + keptFlags) + rest);
        else if (affixLeft)
            out.push_back(word + "/" + keptFlags + needAffix_ + rest);
        for (const std::string& f : ownEntries) out.push_back(f);
        return out;
    }

    std::string affText() const {
        std::ostringstream a;
        a << debian_.affText;
        if (!debian_.affText.empty() && debian_.affText.back() != '\n') a << "\n";
        a << "\n# Morphology: the classes of regular inflection.  Their fields are st: (stem),\n"
             "# po: (part of speech), is: (inflection) and al: (other forms of a lemma).\n";
        a << "NEEDAFFIX " << needAffix_ << "\n\n";
        auto sfx = [&](Class c, std::vector<std::tuple<std::string, std::string, std::string, std::string>> rules) {
            a << "SFX " << flags_[c] << " Y " << rules.size() << "\n";
            for (const auto& [strip, add, cond, morph] : rules)
                a << "SFX " << flags_[c] << " " << strip << " " << add << " " << cond << " " << morph << "\n";
            a << "\n";
        };
        sfx(PluralS, {{"0", "s", ".", "is:plural"}});
        sfx(PluralEs, {{"0", "es", ".", "is:plural"}});
        sfx(PluralIes, {{"y", "ies", "y", "is:plural"}});
        sfx(ThirdS, {{"0", "s", ".", "is:3sg"}});
        sfx(ThirdEs, {{"0", "es", ".", "is:3sg"}});
        sfx(ThirdIes, {{"y", "ies", "y", "is:3sg"}});
        // The participle rule first: Hunspell lists the analyses in reverse, the past first.
        sfx(PastEd, {{"0", "ed", ".", "is:ppart"}, {"0", "ed", ".", "is:past"}});
        sfx(PastD, {{"0", "d", ".", "is:ppart"}, {"0", "d", ".", "is:past"}});
        sfx(PastIed, {{"y", "ied", "y", "is:ppart"}, {"y", "ied", "y", "is:past"}});
        std::vector<std::tuple<std::string, std::string, std::string, std::string>> pastDouble, ingDouble, compDouble;
        for (const char* c = doubling; *c; ++c) {
            std::string s(1, *c);
            pastDouble.emplace_back("0", s + "ed", s, "is:ppart");
            pastDouble.emplace_back("0", s + "ed", s, "is:past");
            ingDouble.emplace_back("0", s + "ing", s, "is:ing");
            compDouble.emplace_back("0", s + "er", s, "is:comp");
            compDouble.emplace_back("0", s + "est", s, "is:sup");
        }
        sfx(PastDouble, pastDouble);
        sfx(IngIng, {{"0", "ing", ".", "is:ing"}});
        sfx(IngDropE, {{"e", "ing", "e", "is:ing"}});
        sfx(IngIeY, {{"ie", "ying", "ie", "is:ing"}});
        sfx(IngDouble, ingDouble);
        sfx(CompEr, {{"0", "er", ".", "is:comp"}, {"0", "est", ".", "is:sup"}});
        sfx(CompR, {{"0", "r", ".", "is:comp"}, {"0", "st", ".", "is:sup"}});
        sfx(CompIer, {{"y", "ier", "y", "is:comp"}, {"y", "iest", "y", "is:sup"}});
        sfx(CompDouble, compDouble);
        return a.str();
    }

    const Builder& b_;
    const DebianDictionary& debian_;
    const Speller& own_;
    const Speller& other_;
    std::string flags_;
    char needAffix_ = 0;
    std::map<std::string, std::string> nonAffixFlags_;
};

// A .dic line's word and its affix flags ("walk/DGS po:verb" -> walk, DGS).
std::pair<std::string, std::string> entryHead(const std::string& line) {
    const std::string head = line.substr(0, line.find_first_of(" \t"));
    const std::size_t slash = head.find('/');
    return {head.substr(0, slash), slash == std::string::npos ? "" : head.substr(slash + 1)};
}

// Visits the forms of a Debian entry that Hunspell makes from it: the word,
// its forms with one affix, and with a prefix and a suffix that combine.
template <class Visit> void forEachForm(const DebianDictionary& d, const std::string& line, Visit&& visit) {
    const auto [word, flags] = entryHead(line);
    if (!word.empty()) visit(word);
    std::vector<std::string> prefixed;
    for (char c : flags) {
        auto rules = d.affixes.find(std::string(1, c));
        if (rules == d.affixes.end()) continue;
        for (const Affix& a : rules->second) {
            std::string f = applyAffix(a, word);
            if (f.empty()) continue;
            visit(f);
            if (a.prefix) prefixed.push_back(f);
        }
    }
    for (const std::string& p : prefixed)
        for (char c : flags) {
            auto rules = d.affixes.find(std::string(1, c));
            if (rules == d.affixes.end() || rules->second.front().prefix) continue;
            for (const Affix& a : rules->second)
                if (std::string f = applyAffix(a, p); !f.empty()) visit(f);
        }
}

// Whether the new dictionary accepts what the Debian one does: each entry's word,
// its forms with one affix, and with a prefix and a suffix that combine.
void reportCoverage(const DebianDictionary& d, const Speller& debian, Hunspell&& made, const std::string& name) {
    std::size_t checked = 0, missing = 0;
    std::vector<std::string> examples;
    auto check = [&](const std::string& w) {
        if (w.empty() || !debian.spell(w)) return;
        ++checked;
        if (made.spell(w)) return;
        ++missing;
        if (examples.size() < 12) examples.push_back(w);
    };
    for (const std::string& line : d.lines) forEachForm(d, line, check);
    std::cout << name << ": accepts " << (checked - missing) << " of " << checked
              << " words that the Debian dictionary accepts";
    for (const std::string& e : examples) std::cout << (e == examples.front() ? "; not: " : " ") << e;
    std::cout << "\n";
}

// --- the form index -------------------------------------------------------------------------------
//
// Loading a Hunspell dictionary of this size takes about 100 ms, longer than
// checking a page.  The spell checker answers the words of this index without
// Hunspell, which it loads only for a word that the index lacks (a misspelling,
// an odd capitalisation) or a question that needs it (suggestions, generation).
// Every answer in the index is Hunspell's own for that exact word, so the two
// ways agree.  Layout (integers little-endian, offsets from the file's start):
//
//   header   "QXFORMS" 0x03, u64 size of the .aff, u64 size of the .dic,
//            u32 FNV-1a hash of the .aff, u32 slot count (a power of two),
//            u32 word count, the dictionary's encoding in 16 bytes
//            (NUL-padded), u32 flags, u32 offset of the generation
//            examples' list (0 for none): 60 bytes
//   flags    bit 0: the index is complete for plain words (ASCII letters,
//            all in lower case or with only the first in capitals): Hunspell
//            rejects every such word that the index lacks, so the spell
//            checker answers those without loading the pair
//   slots    u32 per slot: the offset of a word's entry, 0 for none; a word
//            sits in the first free slot from FNV-1a(word) & (slots - 1) on
//   entries  the word, NUL, u32 offset of its analyses, u32 offset of its
//            stems, u32 offset of its generation table (0 for none)
//   lists    u16 count, then per item u16 length and the bytes (shared by all
//            words with the same list)
//   tables   per generation example, in the examples' order, u32 offset of
//            the list that Hunspell generates for the word like that example
//            (shared by all words with the same table)
//
// Generation is what the grammar rules ask most often of a word that the
// index has ("go" like "walks"), so the index holds Hunspell's answers for
// the words that may inflect (nouns, verbs, adjectives) like a few examples;
// other questions load the pair.
//
// The host's spell checker reads it (host/office/source/linguistic/spellchecker.cxx);
// it uses an index only when the sizes and hash match the pair beside it.

std::uint32_t fnv1a(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    return h;
}

void putU16(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void putU32(std::string& out, std::uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}
void putU64(std::string& out, std::uint64_t v) {
    putU32(out, static_cast<std::uint32_t>(v));
    putU32(out, static_cast<std::uint32_t>(v >> 32));
}
void setU32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The words to index: the forms that the morphological entries give, every
// word of the .dic and what the Debian affixes make of it, each also with a
// capital (the first word of a sentence).  Hunspell decides which it accepts.
std::set<std::string> indexCandidates(const std::set<std::string>& forms, const DebianDictionary& d,
                                      const std::string& dicPath) {
    std::set<std::string> words(forms.begin(), forms.end());
    for (const std::string& line : d.lines) forEachForm(d, line, [&](const std::string& f) { words.insert(f); });
    std::ifstream dic(dicPath);
    std::string line;
    std::getline(dic, line);
    while (std::getline(dic, line)) words.insert(entryHead(line).first);
    std::vector<std::string> capitals;
    for (const std::string& w : words)
        if (!w.empty() && std::islower(static_cast<unsigned char>(w[0]))) capitals.push_back(capitalized(w));
    words.insert(capitals.begin(), capitals.end());
    words.erase("");
    return words;
}

// A word of ASCII letters, all in lower case or with only the first in
// capitals: the words that an index may answer "no" for on its own.
bool plainWord(std::string_view w) {
    if (w.empty()) return false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(w[i]);
        if (!(c >= 'a' && c <= 'z') && !(i == 0 && c >= 'A' && c <= 'Z')) return false;
    }
    return true;
}

// Whether Hunspell accepts no plain word that the index lacks.  Hunspell makes
// words from a .dic entry with its affixes, and joins entries into compounds;
// the candidates hold every form that the affixes make, so what could escape
// them is a compound of plain entries.  The test: no compound flag is carried
// by a plain entry, and no word near an indexed one (with a common ending or
// prefix added, or a last letter taken off) is accepted without being indexed.
bool completeForPlainWords(Hunspell& h, const std::set<std::string>& indexed, const std::string& affPath,
                           const std::string& dicPath) {
    std::ifstream aff(affPath);
    std::set<char> compoundFlags;
    for (std::string line; std::getline(aff, line);) {
        std::istringstream fields(line);
        std::string key, value;
        fields >> key >> value;
        if (key == "COMPOUNDFLAG" || key == "COMPOUNDBEGIN" || key == "COMPOUNDMIDDLE" || key == "COMPOUNDEND" ||
            key == "COMPOUNDLAST" || key == "FLAG") {
            std::cout << affPath << ": " << key << " - the index answers only the words it has\n";
            return false;
        }
        if (key == "COMPOUNDRULE" && !value.empty() && !std::isdigit(static_cast<unsigned char>(value[0])))
            for (char c : value)
                if (c != '*' && c != '?' && c != '(' && c != ')') compoundFlags.insert(c);
    }
    std::ifstream dic(dicPath);
    std::string line;
    std::getline(dic, line);
    while (std::getline(dic, line)) {
        const auto [word, flags] = entryHead(line);
        if (!plainWord(word)) continue;
        for (char c : flags)
            if (compoundFlags.count(c) != 0) {
                std::cout << dicPath << ": " << word << " may start a compound - the index answers only the words it has\n";
                return false;
            }
    }
    static const char* const endings[] = {"s", "es", "d", "ed", "ing", "er", "ers", "est", "ly", "ness", "ment", "able", "y"};
    static const char* const prefixes[] = {"un", "re", "in", "dis", "non", "pre", "over", "mis"};
    std::size_t probes = 0;
    auto probe = [&](const std::string& w) {
        if (!plainWord(w) || indexed.count(w) != 0) return true;
        ++probes;
        if (!h.spell(w)) return true;
        std::cout << affPath << ": Hunspell accepts \"" << w << "\", which the index lacks - it answers only the words it has\n";
        return false;
    };
    for (const std::string& w : indexed) {
        if (!plainWord(w)) continue;
        for (const char* e : endings)
            if (!probe(w + e)) return false;
        if (std::islower(static_cast<unsigned char>(w[0])))
            for (const char* p : prefixes)
                if (!probe(p + w)) return false;
        if (w.size() > 2 && !probe(w.substr(0, w.size() - 1))) return false;
    }
    std::cout << affPath << ": no plain word outside the index among " << probes << " near ones\n";
    return true;
}

// The examples of inflection whose generation the index holds: the ones the
// English rules use, and the regular forms of verbs, nouns and adjectives.
const char* const kGenerationExamples[] = {"walked", "walking", "walks",    "is",     "was",
                                           "been",   "children", "houses", "bigger", "biggest"};

// Whether a word with these analyses may have forms to generate.
bool mayInflect(const std::vector<std::string>& analyses) {
    for (const std::string& a : analyses)
        if (a.find("po:verb") != std::string::npos || a.find("po:noun") != std::string::npos ||
            a.find("po:adj") != std::string::npos)
            return true;
    return false;
}

bool writeFormIndex(Hunspell& h, const std::set<std::string>& candidates, const std::string& affPath,
                    const std::string& dicPath, const std::string& indexPath) {
    std::ifstream affIn(affPath, std::ios::binary), dicIn(dicPath, std::ios::binary | std::ios::ate);
    if (!affIn || !dicIn) return false;
    std::string affBytes((std::istreambuf_iterator<char>(affIn)), std::istreambuf_iterator<char>());
    const std::uint64_t dicSize = static_cast<std::uint64_t>(dicIn.tellg());

    struct Word {
        std::string text;
        std::uint32_t analyses = 0, stems = 0;
        std::uint32_t table = 0; // 1 + the number of its generation table, 0 for none
    };
    std::vector<Word> words;
    std::string lists(1, '\0'); // offset 0 is never a list
    std::map<std::string, std::uint32_t> listOffsets;
    auto listOf = [&](const std::vector<std::string>& items) {
        std::string encoded;
        putU16(encoded, static_cast<std::uint32_t>(std::min<std::size_t>(items.size(), 0xFFFF)));
        for (const std::string& item : items) {
            if (item.size() > 0xFFFF) return std::uint32_t(0);
            putU16(encoded, static_cast<std::uint32_t>(item.size()));
            encoded += item;
        }
        auto [it, added] = listOffsets.emplace(encoded, static_cast<std::uint32_t>(lists.size()));
        if (added) lists += encoded;
        return it->second;
    };
    std::map<std::vector<std::uint32_t>, std::uint32_t> tableNumbers;
    std::vector<std::vector<std::uint32_t>> tables;
    const std::uint32_t examples = listOf({std::begin(kGenerationExamples), std::end(kGenerationExamples)});
    bool skipped = false; // an accepted plain word left out (its lists too long)
    std::set<std::string> indexed;
    for (const std::string& w : candidates) {
        if (w.find('\0') != std::string::npos || !h.spell(w)) continue;
        const std::vector<std::string> analyses = h.analyze(w);
        Word entry{w, listOf(analyses), listOf(h.stem(w))};
        if (entry.analyses == 0 || entry.stems == 0) {
            skipped = skipped || plainWord(w);
            continue;
        }
        if (mayInflect(analyses)) {
            std::vector<std::uint32_t> table;
            for (const char* example : kGenerationExamples) table.push_back(listOf(h.generate(w, example)));
            if (std::find(table.begin(), table.end(), 0u) == table.end()) {
                auto [it, added] = tableNumbers.emplace(table, std::uint32_t(tables.size()));
                if (added) tables.push_back(table);
                entry.table = it->second + 1;
            }
        }
        indexed.insert(w);
        words.push_back(std::move(entry));
    }
    const bool complete = !skipped && completeForPlainWords(h, indexed, affPath, dicPath);
    std::uint32_t slots = 1;
    while (slots < words.size() * 2) slots <<= 1;
    const std::size_t headerSize = 60, slotsAt = headerSize;
    std::string out;
    out.append("QXFORMS\x03", 8);
    putU64(out, affBytes.size());
    putU64(out, dicSize);
    putU32(out, fnv1a(affBytes));
    putU32(out, slots);
    putU32(out, static_cast<std::uint32_t>(words.size()));
    std::string encoding = h.get_dict_encoding();
    encoding.resize(16, '\0');
    out += encoding;
    putU32(out, complete ? 1u : 0u);
    putU32(out, 0); // the examples' list, set below
    out.resize(slotsAt + std::size_t(slots) * 4, '\0');
    std::string entries;
    const std::size_t entriesAt = out.size();
    std::vector<std::uint32_t> entryOffsets;
    for (const Word& w : words) {
        entryOffsets.push_back(static_cast<std::uint32_t>(entriesAt + entries.size()));
        entries += w.text;
        entries.push_back('\0');
        putU32(entries, 0);
        putU32(entries, 0);
        putU32(entries, 0);
    }
    const std::size_t listsAt = entriesAt + entries.size(), tablesAt = listsAt + lists.size();
    const std::size_t tableSize = std::size(kGenerationExamples) * 4;
    if (tablesAt + tables.size() * tableSize > 0xFFFFFFFFu) return false;
    if (examples != 0) setU32(out, headerSize - 4, static_cast<std::uint32_t>(listsAt + examples));
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::size_t at = entryOffsets[i] - entriesAt + words[i].text.size() + 1;
        setU32(entries, at, static_cast<std::uint32_t>(listsAt + words[i].analyses));
        setU32(entries, at + 4, static_cast<std::uint32_t>(listsAt + words[i].stems));
        if (words[i].table != 0)
            setU32(entries, at + 8, static_cast<std::uint32_t>(tablesAt + (words[i].table - 1) * tableSize));
        std::uint32_t slot = fnv1a(words[i].text) & (slots - 1);
        while (out[slotsAt + slot * 4] != 0 || out[slotsAt + slot * 4 + 1] != 0 || out[slotsAt + slot * 4 + 2] != 0 ||
               out[slotsAt + slot * 4 + 3] != 0)
            slot = (slot + 1) & (slots - 1);
        setU32(out, slotsAt + slot * 4, entryOffsets[i]);
    }
    out += entries;
    out += lists;
    for (const std::vector<std::uint32_t>& table : tables)
        for (std::uint32_t list : table) putU32(out, static_cast<std::uint32_t>(listsAt + list));
    std::ofstream index(indexPath, std::ios::binary | std::ios::trunc);
    index << out;
    if (!index.flush()) return false;
    std::cout << indexPath << ": " << words.size() << " words, " << tables.size() << " generation tables, "
              << out.size() / 1024 << " KiB\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool checkCoverage = argc == 6 && std::string(argv[1]) == "--check";
    if (checkCoverage) ++argv, --argc;
    if (argc != 5) {
        std::cerr << "usage: make_en_dictionary [--check] WORDNET_DIR TAGGER_LEXICON HUNSPELL_DIR OUTPUT_DIR\n";
        return 2;
    }
    const std::string wordnet = argv[1], tagger = argv[2], hunspell = argv[3], out = argv[4];
    Sources sources;
    if (!readWordNet(wordnet, sources)) {
        std::cerr << "make_en_dictionary: cannot read the WordNet database in " << wordnet << "\n";
        return 1;
    }
    if (!readTagged(tagger, sources)) {
        std::cerr << "make_en_dictionary: cannot read the tagged lexicon " << tagger << "\n";
        return 1;
    }
    Builder builder(sources);
    builder.build();

    const char* regions[] = {"en_US", "en_GB"};
    DebianDictionary debian[2];
    Speller spellers[2];
    for (int i = 0; i < 2; ++i) {
        std::string aff = hunspell + "/" + regions[i] + ".aff", dic = hunspell + "/" + regions[i] + ".dic";
        if (!readDebian(aff, dic, debian[i])) {
            std::cerr << "make_en_dictionary: cannot read " << aff << " and " << dic << "\n";
            return 1;
        }
        spellers[i].h = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    }
    for (int i = 0; i < 2; ++i) {
        DictionaryWriter writer(builder, debian[i], spellers[i], spellers[1 - i]);
        if (!writer.chooseFlags()) {
            std::cerr << "make_en_dictionary: no free affix flags left in " << regions[i] << ".aff\n";
            return 1;
        }
        writer.collectNonAffixFlags();
        std::string aff = out + "/" + regions[i] + ".aff", dic = out + "/" + regions[i] + ".dic";
        std::set<std::string> forms = writer.write(aff, dic);
        Hunspell made(aff.c_str(), dic.c_str());
        if (!writeFormIndex(made, indexCandidates(forms, debian[i], dic), aff, dic,
                            out + "/" + regions[i] + ".forms")) {
            std::cerr << "make_en_dictionary: cannot write " << out << "/" << regions[i] << ".forms\n";
            return 1;
        }
        if (checkCoverage) reportCoverage(debian[i], spellers[i], std::move(made), dic);
    }
    return 0;
}
