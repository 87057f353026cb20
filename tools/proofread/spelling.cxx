#include "spelling.hxx"

#include "textmap.hxx"

#include <com/qam/vexo/linguistic2/spelling.hxx>
#include <comphelper/processfactory.hxx>
#include <osl/file.h>
#include <rtl/bootstrap.hxx>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <utility>

namespace proofread {

namespace linguistic2 = com::qam::vexo::linguistic2;
using zel::uno::Reference;

namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0 || c == 0x2009; }
bool isApostrophe(char16_t c) { return c == u'\'' || c == 0x2019; }
bool isHyphen(char16_t c) { return c == u'-' || c == 0x2010; }

bool isLetter(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return c < 0xD800 && u_isalpha(c);
}
// A vowel letter, counting every letter outside ASCII as one ("café").
bool isVowel(char16_t c) {
    return (c >= 0x80 && isLetter(c)) || std::u16string_view(u"aeiouyAEIOUY").find(c) != std::u16string_view::npos;
}
bool isUpper(char16_t c) { return c < 0xD800 && u_isupper(c); }
bool isDigit(char16_t c) { return c < 0xD800 && u_isdigit(c); }

bool isLatin(char16_t c) {
    if (c < 0x80) return true;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return U_SUCCESS(status) && (script == USCRIPT_LATIN || script == USCRIPT_COMMON || script == USCRIPT_INHERITED);
}

// A piece of text between white space that names something rather than
// saying it: an address, a path, an identifier.
bool isMachineText(std::u16string_view piece) {
    if (piece.find(u"://") != std::u16string_view::npos) return true;
    if (piece.substr(0, 4) == u"www." || piece.substr(0, 4) == u"WWW.") return true;
    // A command-line option: "-l", "--list".
    if (piece.size() > 1 && piece[0] == u'-' && (isLetter(piece[1]) || piece[1] == u'-')) return true;
    for (const char16_t c : piece)
        if (c == u'@' || c == u'/' || c == u'\\' || c == u'_') return true;
    // A pattern of names: "linux.*", "*.txt".
    if (piece.find(u".*") != std::u16string_view::npos || piece.find(u"*.") != std::u16string_view::npos) return true;
    // A manual page reference: "uscan(1)", "printf(3)".
    const std::size_t open = piece.find(u'(');
    if (open != std::u16string_view::npos && open > 0 && isLetter(piece[open - 1]) && open + 1 < piece.size() &&
        isDigit(piece[open + 1]))
        return true;
    return false;
}

// Whether a part of a hyphenated word is a code rather than a word: two or
// more letters without a vowel ("dpkg" in "dpkg-buildpackage"), which makes
// the whole compound a name of a program or package.
bool isCodePart(std::u16string_view part) {
    if (part.size() < 2) return false;
    for (const char16_t c : part)
        if (!isLetter(c) || isVowel(c)) return false;
    return true;
}

// A single word cited in quotes or a code span ('ptx', `make', "dpkg",
// ‘grep’): a mention of a name, not a use of a word.
bool isCitedName(std::u16string_view piece) {
    while (!piece.empty() && std::u16string_view(u".,;:!?)").find(piece.back()) != std::u16string_view::npos)
        piece.remove_suffix(1);
    if (!piece.empty() && piece.front() == u'(') piece.remove_prefix(1);
    if (piece.size() < 3) return false;
    const char16_t open = piece.front(), close = piece.back();
    // Punctuation inside the quotes makes it speech: "Tomorrow," she said.
    for (const char16_t c : piece.substr(1, piece.size() - 2))
        if (std::u16string_view(u",;:!?").find(c) != std::u16string_view::npos) return false;
    if (piece[piece.size() - 2] == u'.') return false;
    return ((open == u'\'' || open == u'`') && (close == u'\'' || close == u'`')) || (open == u'"' && close == u'"') ||
           (open == 0x2018 && close == 0x2019) || (open == 0x201C && close == 0x201D);
}

// Whether the next piece of text after `at` is a command-line option ("-l",
// "--list"), which makes the word before it a command's name.
bool beforeOption(std::u16string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    if (at + 1 >= text.size() || text[at] != u'-') return false;
    const char16_t next = text[at + 1] == u'-' && at + 2 < text.size() ? text[at + 2] : text[at + 1];
    return (next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z');
}

// Whether the full stop at `dot` ends a title that stands before a name
// ("Mr. Rushworth", "St. Albans").
bool endsTitle(std::u16string_view text, std::size_t dot) {
    static constexpr std::u16string_view titles[] = {u"Mr",   u"Mrs", u"Ms",  u"Messrs", u"Dr",  u"St",  u"Mt",
                                                     u"Col",  u"Capt", u"Gen", u"Lt",    u"Sgt", u"Prof", u"Rev",
                                                     u"Hon",  u"Gov", u"Sen", u"Rep",    u"Fr",  u"Sr",  u"Jr"};
    std::size_t from = dot;
    while (from > 0 && isLetter(text[from - 1])) --from;
    if (from > 0 && !isSpace(text[from - 1]) && text[from - 1] != u'(' && text[from - 1] != u'"') return false;
    const std::u16string_view word = text.substr(from, dot - from);
    return std::find(std::begin(titles), std::end(titles), word) != std::end(titles);
}

// Whether the text before `at` ends a sentence (or there is none): only
// white space, opening quotes and brackets after ".", "!", "?", ":" or the
// start of the paragraph.
bool startsSentence(std::u16string_view text, std::size_t at) {
    while (at > 0) {
        const char16_t c = text[at - 1];
        if (isSpace(c) || c == u'"' || c == u'(' || c == u'[' || c == 0x201C || c == 0x2018 || c == u'\'' ||
            c == u'*' || c == 0x2022) {
            --at;
            continue;
        }
        // The full stop of an initial ("Susan G. Kleinmann") ends no sentence.
        if (c == u'.' && at >= 2 && isUpper(text[at - 2]) && (at == 2 || isSpace(text[at - 3]) || text[at - 3] == u'.'))
            return false;
        // Nor does the full stop of a title ("Mr. Rushworth").
        if (c == u'.' && endsTitle(text, at - 1)) return false;
        return c == u'.' || c == u'!' || c == u'?' || c == u':' || c == 0x2026;
    }
    return true;
}

// Adds the words of one piece of a word (letters, digits, apostrophes and
// dots, with no hyphen) that are worth a look-up.
void addPart(std::u16string_view text, std::size_t start, std::size_t end, bool sentenceStart,
             std::vector<WordSpan>& out) {
    // Apostrophes and dots at the edges belong to the sentence, not the word.
    while (start < end && (isApostrophe(text[start]) || text[start] == u'.')) ++start;
    while (end > start && (isApostrophe(text[end - 1]) || text[end - 1] == u'.')) --end;
    if (end - start < 2) return;
    // The word's own letters, without a possessive "'s" ("SGI's", "dpkg's").
    std::size_t core = end;
    if (core - start > 2 && text[core - 1] == u's' && isApostrophe(text[core - 2])) core -= 2;
    std::size_t letters = 0, capitals = 0;
    bool vowel = false;
    for (std::size_t i = start; i < core; ++i) {
        const char16_t c = text[i];
        // (An apostrophe is no vowel: "dpkg's" is a code's possessive.)
        if (isVowel(c)) vowel = true;
        if (isDigit(c) || c == u'.') return;
        if (!isLetter(c)) {
            if (isApostrophe(c)) continue;
            return;
        }
        if (!isLatin(c)) return;
        ++letters;
        if (isUpper(c)) ++capitals;
    }
    if (letters < 2 || !vowel) return;                        // "dpkg", "gcc": a command or a code
    if (capitals == letters) return;                          // an abbreviation
    if (capitals > 0 && !isUpper(text[start])) return;        // "iPhone", "macOS"
    if (capitals > 0 && !sentenceStart) return;               // a name
    out.push_back({start, end - start});
}

// Whether a hyphenated word is written all in lower case ("debian-policy",
// "perl-base"): the way names of packages and mailing lists are written.
bool allLowerCase(std::u16string_view compound) {
    for (const char16_t c : compound)
        if (isUpper(c)) return false;
    return true;
}

// The hyphenated word that the word is a part of ("add-ons" for "ons"), or
// nothing when it stands alone.  A hyphen before a space goes on to the word
// behind it: a line broken after the hyphen ("debian-" at a line's end,
// "policy" on the next) was joined with a space.  A hyphen with no word
// behind it still makes a hyphenated word ("the debian- lists").
std::u16string enclosingCompound(std::u16string_view text, const WordSpan& span) {
    std::size_t from = span.start, to = span.start + span.length;
    auto inCompound = [](char16_t c) { return isLetter(c) || isHyphen(c) || isApostrophe(c); };
    // A hyphen, a space and a letter at `at`: a line broken after the hyphen.
    auto brokenAt = [&](std::size_t at) {
        return at >= 2 && at < text.size() && text[at - 1] == u' ' && isHyphen(text[at - 2]) && isLetter(text[at]);
    };
    for (;;) {
        while (from > 0 && inCompound(text[from - 1])) --from;
        if (!brokenAt(from) || from < 3 || !isLetter(text[from - 3])) break;
        from -= 2;
    }
    for (;;) {
        while (to < text.size() && inCompound(text[to])) ++to;
        if (!brokenAt(to + 1) || to == from) break;
        to += 1;
    }
    std::u16string whole;
    for (std::size_t k = from; k < to; ++k)
        if (!(text[k] == u' ' && k > from && isHyphen(text[k - 1]))) whole += text[k];
    std::size_t first = 0, last = whole.size();
    while (first < last && !isLetter(whole[first])) ++first;
    while (last > first && !isLetter(whole[last - 1]) && !isHyphen(whole[last - 1])) --last;
    whole = whole.substr(first, last - first);
    for (const char16_t c : whole)
        if (isHyphen(c)) return whole;
    return {};
}

std::u16string withPlainApostrophes(std::u16string_view word) {
    std::u16string w(word);
    for (char16_t& c : w)
        if (c == 0x2019) c = u'\'';
    return w;
}

} // namespace

std::vector<WordSpan> wordsToCheck(std::u16string_view text) {
    std::vector<WordSpan> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        std::size_t pieceEnd = i;
        while (pieceEnd < text.size() && !isSpace(text[pieceEnd])) ++pieceEnd;
        const std::u16string_view piece = text.substr(i, pieceEnd - i);
        if (isMachineText(piece) || isCitedName(piece) || beforeOption(text, pieceEnd)) {
            i = pieceEnd;
            continue;
        }
        // Words within the piece: letters, digits, apostrophes, dots and
        // hyphens; anything else (quotes, brackets, commas) separates them.
        for (std::size_t j = i; j < pieceEnd;) {
            auto inWord = [&](char16_t c) {
                return isLetter(c) || isDigit(c) || isApostrophe(c) || isHyphen(c) || c == u'.' ||
                       (c >= 0xD800 && c <= 0xDFFF);
            };
            if (!inWord(text[j])) {
                ++j;
                continue;
            }
            std::size_t wordEnd = j;
            while (wordEnd < pieceEnd && inWord(text[wordEnd])) ++wordEnd;
            const bool sentenceStart = startsSentence(text, j);
            // A word with a digit anywhere ("x86-64", "10-year") is a code or a number.
            bool digit = false;
            for (std::size_t k = j; k < wordEnd; ++k) digit = digit || isDigit(text[k]);
            // A compound with a dot inside ("linux-image-1.prerm", "gdb-lines.c")
            // is a file name.
            bool hyphenated = false, dotted = false;
            for (std::size_t k = j; k < wordEnd; ++k) {
                hyphenated = hyphenated || isHyphen(text[k]);
                dotted = dotted || (text[k] == u'.' && k + 1 < wordEnd && isLetter(text[k + 1]));
            }
            const bool fileName = hyphenated && dotted;
            // A compound with a code part ("dpkg-buildpackage") is a name.
            bool code = false;
            for (std::size_t from = j; !digit && from < wordEnd;) {
                std::size_t to = from;
                while (to < wordEnd && !isHyphen(text[to])) ++to;
                if (to < wordEnd || from > j) code = code || isCodePart(text.substr(from, to - from));
                from = to + 1;
            }
            if (!digit && !fileName && !code) {
                for (std::size_t from = j; from < wordEnd;) {
                    std::size_t to = from;
                    while (to < wordEnd && !isHyphen(text[to])) ++to;
                    addPart(text, from, to, sentenceStart && from == j, out);
                    from = to + 1;
                }
            }
            j = wordEnd;
        }
        i = pieceEnd;
    }
    return out;
}

bool WordList::load(const std::string& path, std::string& why) {
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot read " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto decoded = decodeUtf8(line);
        if (!decoded) {
            why = path + ":" + std::to_string(number) + ": not valid UTF-8";
            return false;
        }
        std::u16string_view w(*decoded);
        while (!w.empty() && isSpace(w.front())) w.remove_prefix(1);
        while (!w.empty() && isSpace(w.back())) w.remove_suffix(1);
        if (w.empty() || w.front() == u'#') continue;
        add(w);
    }
    if (in.bad()) {
        why = "cannot read " + path + ": " + std::strerror(EIO);
        return false;
    }
    return true;
}

void WordList::add(std::u16string_view word) { words_.insert(withPlainApostrophes(word)); }

bool WordList::contains(std::u16string_view word) const {
    if (words_.empty()) return false;
    std::u16string w = withPlainApostrophes(word);
    if (words_.count(w) != 0) return true;
    // "Foo" at the start of a sentence is the listed "foo".
    if (!w.empty() && w[0] < 0xD800 && u_isupper(w[0])) {
        w[0] = static_cast<char16_t>(u_tolower(w[0]));
        return words_.count(w) != 0;
    }
    return false;
}

std::optional<std::string> defaultWordListPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::string(config) + "/proofread/words";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/proofread/words";
    return std::nullopt;
}

struct SpellingChecker::Impl {
    Reference<linguistic2::XSpellChecker> checker;
    com::qam::vexo::lang::Locale locale;
    // The checker's other locales of the same language: a word that one of
    // them knows is a regional spelling ("colour" in en-US), not a mistake.
    std::vector<com::qam::vexo::lang::Locale> regional;
    WordList words;

    bool validAnywhere(const std::u16string& word) {
        const OUString w{std::u16string_view(word)};
        if (checker->isValid(w, locale, {})) return true;
        for (const auto& l : regional)
            if (checker->isValid(w, l, {})) return true;
        return false;
    }
    // Whether a word that the locale's dictionary lacks is still right: a
    // spelling of another region, or a known word behind one of the prefixes
    // that English puts before any word ("noncommercially", "deconfigure").
    bool knownOtherwise(const std::u16string& word) {
        for (const auto& l : regional)
            if (checker->isValid(OUString(std::u16string_view(word)), l, {})) return true;
        static constexpr std::u16string_view prefixes[] = {u"non", u"un", u"re", u"pre", u"post", u"sub", u"super",
                                                           u"co", u"counter", u"de", u"dis", u"inter", u"multi",
                                                           u"semi", u"anti", u"over", u"under", u"mis", u"auto",
                                                           u"micro", u"meta", u"pseudo"};
        const std::u16string lower = lowerCase(word);
        for (const auto prefix : prefixes)
            if (lower.size() >= prefix.size() + 5 && lower.starts_with(prefix) &&
                validAnywhere(lower.substr(prefix.size())))
                return !otherNegative(lower);
        // The plural of a verb's "-ing" form used as a noun ("wonderings",
        // "repinings"): right when the "-ing" form is.
        if (lower.size() >= 8 && lower.ends_with(u"ings")) {
            const std::u16string ing = lower.substr(0, lower.size() - 1);
            if (validAnywhere(ing) && hasAnalysis(ing, u"is:ing")) return true;
        }
        return false;
    }
    static std::u16string lowerCase(std::u16string_view word) {
        std::u16string lower(word);
        for (char16_t& c : lower)
            if (c < 0xD800) c = static_cast<char16_t>(u_tolower(c));
        return lower;
    }
    // A negative prefix where the language uses another one before the word
    // ("unpossible" for "impossible", "unhonest" for "dishonest") makes the
    // word a mistake, however known the rest is.  The word with the right
    // prefix, in lower case, or nothing.
    std::optional<std::u16string> otherNegative(const std::u16string& lower) {
        static constexpr std::u16string_view negatives[] = {u"un", u"in", u"im", u"il", u"ir", u"dis", u"non"};
        for (const auto prefix : {std::u16string_view(u"un"), std::u16string_view(u"dis"), std::u16string_view(u"non")}) {
            if (!lower.starts_with(prefix) || lower.size() < prefix.size() + 5) continue;
            const std::u16string rest = lower.substr(prefix.size());
            if (!validAnywhere(rest)) continue;
            for (const auto other : negatives)
                if (other != prefix && validAnywhere(std::u16string(other) + rest)) return std::u16string(other) + rest;
        }
        return std::nullopt;
    }
    // Whether a word that the dictionary lacks is two words written as one in
    // the way of technical terms ("runlevel", "tarfile", "keymaps"): a lower-case
    // word that splits into two known words of three letters or more, neither
    // of them a function word ("eachother", "infact" stay mistakes), and that
    // no suggestion is one slip away from ("hopefull" is "hopeful" mistyped,
    // "writting" is "writing").
    static bool mayBeClosedCompound(const std::u16string& word) {
        if (word.size() < 6) return false;
        for (const char16_t c : word)
            if (c < u'a' || c > u'z') return false;
        return true;
    }
    bool closedCompound(const std::u16string& word, const std::vector<OUString>& suggestions) {
        if (!mayBeClosedCompound(word)) return false;
        for (const OUString& s : suggestions) {
            const std::u16string_view v = s.view();
            if (v.find(u' ') == v.npos && v.find(u'-') == v.npos && withinOneEdit(word, v)) return false;
        }
        // An ending that a dictionary may list as a word of its own makes no
        // compound: "importantest" is a wrong superlative, not "important" and "est".
        static constexpr std::u16string_view endings[] = {u"est", u"ness", u"ment", u"ity", u"ism", u"ist",
                                                          u"ous", u"ive", u"ful", u"ing"};
        for (std::size_t i = 3; i + 3 <= word.size(); ++i) {
            const std::u16string head = word.substr(0, i), tail = word.substr(i);
            if (std::find(std::begin(endings), std::end(endings), tail) != std::end(endings)) continue;
            if (validAnywhere(head) && validAnywhere(tail) && contentWord(head) && contentWord(tail)) return true;
        }
        return false;
    }
    // The dictionary's analyses of a word ("st:see po:verb is:past"), which
    // the spell checker answers as alternatives of an analysis query.
    std::vector<OUString> analyses(const std::u16string& word) {
        const OUString query = u"<?xml?><query type='analyze'><word>" + OUString(std::u16string_view(word)) +
                               u"</word></query>";
        const Reference<linguistic2::XSpellAlternatives> answer = checker->spell(query, locale, {});
        std::vector<OUString> out;
        if (answer.is())
            for (const OUString& a : answer->getAlternatives()) out.push_back(a);
        return out;
    }
    // Whether some analysis of the word holds the field ("is:ing").
    bool hasAnalysis(const std::u16string& word, std::u16string_view field) {
        for (const OUString& a : analyses(word))
            if (a.view().find(field) != std::u16string_view::npos) return true;
        return false;
    }
    // Not an article, pronoun, preposition, conjunction or modal in any reading.
    bool contentWord(const std::u16string& word) {
        for (const OUString& a : analyses(word))
            for (const std::u16string_view pos : {u"po:det", u"po:pron", u"po:prep", u"po:conj", u"po:modal"})
                if (a.view().find(pos) != std::u16string_view::npos) return false;
        return true;
    }
    // One deletion, insertion, substitution or swap of neighbours apart.
    static bool withinOneEdit(std::u16string_view a, std::u16string_view b) {
        if (a.size() > b.size()) std::swap(a, b);
        if (b.size() - a.size() > 1) return false;
        std::size_t i = 0;
        while (i < a.size() && a[i] == b[i]) ++i;
        if (a.size() == b.size()) {
            if (i == a.size()) return true;
            if (a.substr(i + 1) == b.substr(i + 1)) return true;
            return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
        }
        return a.substr(i) == b.substr(i + 1);
    }
    // Whether a lower-case word is a name that the dictionary knows with a
    // capital or in capitals ("debian", "perl", "cgi"): written so inside a
    // package or list name.
    bool knownAsName(const std::u16string& word) {
        if (word.empty() || word[0] >= 0xD800 || !u_islower(word[0])) return false;
        std::u16string name = word;
        name[0] = static_cast<char16_t>(u_toupper(name[0]));
        if (validAnywhere(name)) return true;
        for (char16_t& c : name)
            if (c < 0xD800) c = static_cast<char16_t>(u_toupper(c));
        return validAnywhere(name);
    }
    // Whether a part of a lower-case hyphenated word is a name that the
    // dictionary knows with a capital ("debian" of "debian-devel"): the
    // whole is then the name of a package or a list, each of its parts too.
    bool nameInCompound(std::u16string_view compound) {
        for (std::size_t from = 0; from < compound.size();) {
            std::size_t to = from;
            while (to < compound.size() && !isHyphen(compound[to])) ++to;
            // Known only with a capital: any known word is also right capitalised.
            const std::u16string part = withPlainApostrophes(compound.substr(from, to - from));
            if (knownAsName(part) && !validAnywhere(part)) return true;
            from = to + 1;
        }
        return false;
    }
    // What is known of a word.  The suggestions are the costly part of an
    // answer (a dictionary search for near words), and most words that the
    // locale's dictionary lacks are not reported in the end (a regional
    // spelling, a prefixed word, a possessive, a name in a compound), so they
    // are asked for only when the word is first reported.
    struct Answer {
        bool wrong = false;
        std::optional<std::vector<OUString>> suggestions; // once asked for
    };
    std::unordered_map<std::u16string, Answer> answers;
    // The answers are forgotten when there are this many: an editor session
    // that lives for days meets words without end (every half-typed word).
    static constexpr std::size_t maxAnswers = 20000;

    // Whether the locale's dictionary and the exceptions above reject the word.
    bool isWrong(const std::u16string& word) {
        if (checker->isValid(OUString(std::u16string_view(word)), locale, {})) return false;
        // A possessive is right when its word is ("apt's").
        if (word.size() > 3 && word.ends_with(u"'s") &&
            checker->isValid(OUString(std::u16string_view(word).substr(0, word.size() - 2)), locale, {}))
            return false;
        return !knownOtherwise(word);
    }
    const std::vector<OUString>& suggestionsFor(const std::u16string& word, Answer& answer) {
        if (!answer.suggestions) {
            answer.suggestions.emplace();
            const Reference<linguistic2::XSpellAlternatives> alternatives =
                checker->spell(OUString(std::u16string_view(word)), locale, {});
            if (alternatives.is())
                for (const OUString& s : alternatives->getAlternatives()) answer.suggestions->push_back(s);
            // The word with its right negative prefix comes first.
            if (auto right = otherNegative(lowerCase(word))) {
                if (word[0] < 0xD800 && u_isupper(word[0])) (*right)[0] = static_cast<char16_t>(u_toupper((*right)[0]));
                const OUString first{std::u16string_view(*right)};
                std::erase(*answer.suggestions, first);
                answer.suggestions->insert(answer.suggestions->begin(), first);
            }
        }
        return *answer.suggestions;
    }
};

SpellingChecker::SpellingChecker(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SpellingChecker::~SpellingChecker() = default;

std::unique_ptr<SpellingChecker> SpellingChecker::create(const com::qam::vexo::lang::Locale& locale, WordList words) {
    auto impl = std::make_unique<Impl>();
    try {
        const auto context = comphelper::getProcessComponentContext();
        if (!context.is() || !context->getServiceManager().is()) return nullptr;
        impl->checker.set(context->getServiceManager()->createInstanceWithContext(
                              u"com.qam.vexo.linguistic2.SpellChecker", context),
                          zel::uno::REF_QUERY);
        if (!impl->checker.is() || !impl->checker->hasLocale(locale)) return nullptr;
    } catch (const zel::uno::Exception&) {
        return nullptr;
    }
    impl->locale = locale;
    try {
        for (const auto& l : impl->checker->getLocales())
            if (l.Language == locale.Language && l.Country != locale.Country) impl->regional.push_back(l);
    } catch (const zel::uno::Exception&) {
        impl->regional.clear();
    }
    impl->words = std::move(words);
    // The language's computing terms, shipped with the program (a list that
    // cannot be read is left out: it only spares the writer some flags).
    OUString terms(u"$BRAND_BASE_DIR/share/proofread/terms/" + locale.Language + u".txt");
    rtl::Bootstrap::expandMacros(terms);
    OUString termsPath;
    if (osl_getSystemPathFromFileURL(terms.pData, &termsPath.pData) == osl_File_E_None) {
        std::string why;
        (void)impl->words.load(termsPath.toUtf8().toStdString(), why);
    }
    return std::unique_ptr<SpellingChecker>(new SpellingChecker(std::move(impl)));
}

std::vector<linguistic2::SingleProofreadingError> SpellingChecker::check(std::u16string_view text) {
    std::vector<linguistic2::SingleProofreadingError> errors;
    if (impl_->answers.size() > Impl::maxAnswers) impl_->answers.clear();
    for (const WordSpan& span : wordsToCheck(text)) {
        const std::u16string word = withPlainApostrophes(text.substr(span.start, span.length));
        if (impl_->words.contains(word)) continue;
        auto known = impl_->answers.find(word);
        if (known == impl_->answers.end()) {
            Impl::Answer answer{impl_->isWrong(word), {}};
            // A closed compound of two known words is judged by the suggestions
            // too ("hopefull" is one slip from "hopeful"): only for a word
            // that every cheaper way has found wrong.
            if (answer.wrong && Impl::mayBeClosedCompound(word) &&
                impl_->closedCompound(word, impl_->suggestionsFor(word, answer)))
                answer.wrong = false;
            known = impl_->answers.emplace(word, std::move(answer)).first;
        }
        if (!known->second.wrong) continue;
        if (const std::u16string compound = enclosingCompound(text, span); !compound.empty()) {
            if (allLowerCase(compound) && impl_->nameInCompound(compound)) continue;
            // A part that only the whole hyphenated word explains ("ons" of
            // "add-ons", "nilly" of "willy-nilly").
            const std::u16string whole = withPlainApostrophes(compound);
            auto answer = impl_->answers.find(whole);
            if (answer == impl_->answers.end())
                answer = impl_->answers.emplace(whole, Impl::Answer{impl_->isWrong(whole), {}}).first;
            if (!answer->second.wrong) continue;
        }
        linguistic2::SingleProofreadingError e;
        e.nErrorStart = static_cast<std::int32_t>(span.start);
        e.nErrorLength = static_cast<std::int32_t>(span.length);
        e.nErrorType = spellingErrorType;
        e.aRuleIdentifier = OUString(spellingRule);
        const OUString shown(text.substr(span.start, span.length));
        e.aShortComment = u"Possible spelling mistake: \"" + shown + u"\"";
        e.aFullComment = u"The dictionary does not know \"" + shown + u"\".";
        e.aSuggestions = zel::uno::Sequence<OUString>(impl_->suggestionsFor(word, known->second));
        errors.push_back(std::move(e));
    }
    return errors;
}

} // namespace proofread

namespace proofread {

void SpellingChecker::loadDictionaries() {
    try {
        // A word in capitals: no index answers it, so the locale's dictionary
        // loads.  The other regions' dictionaries are left to load when a word
        // needs them; a complete index answers nearly every word for them.
        (void)impl_->checker->isValid(OUString(u"QXZVQXZVQ"), impl_->locale, {});
    } catch (const zel::uno::Exception&) {
        // A dictionary that cannot be loaded is met again by the check itself.
    }
}

void SpellingChecker::accept(std::u16string_view word) {
    impl_->words.add(word);
    impl_->answers.erase(withPlainApostrophes(word));
}

CheckSession::Pass spellingPass(std::shared_ptr<SpellingChecker> checker) {
    return [checker = std::move(checker)](const Paragraph& paragraph, std::vector<Finding>& out) {
        for (const linguistic2::SingleProofreadingError& e : checker->check(paragraph.text)) {
            Finding f;
            f.kind = "spelling";
            f.start = static_cast<std::size_t>(e.nErrorStart);
            f.length = static_cast<std::size_t>(e.nErrorLength);
            f.rule = std::u16string(e.aRuleIdentifier.view());
            f.message = std::u16string(e.aShortComment.view());
            f.comment = std::u16string(e.aFullComment.view());
            for (const OUString& s : e.aSuggestions) f.suggestions.emplace_back(s.view());
            out.push_back(std::move(f));
        }
    };
}

} // namespace proofread

namespace proofread {

bool appendToWordList(const std::string& path, std::string_view word, std::string& error) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash != 0) {
        std::error_code ec;
        std::filesystem::create_directories(path.substr(0, slash), ec);
        if (ec) {
            error = "cannot create the directory of " + path + ": " + ec.message();
            return false;
        }
    }
    // A file that does not end its last line gets a line feed first.
    bool needsFeed = false;
    if (std::ifstream in(path, std::ios::binary); in && in.seekg(0, std::ios::end) && in.tellg() > 0) {
        in.seekg(-1, std::ios::end);
        needsFeed = in.get() != '\n';
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) {
        if (needsFeed) out << '\n';
        out << word << '\n';
    }
    if (!out.flush()) {
        error = "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    return true;
}

} // namespace proofread
