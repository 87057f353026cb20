// The literals that every match of an expression needs, the automaton that
// finds them, and that the two together never turn away a text that matches.

#include "lxliteral.hxx"
#include "lxprefilter.hxx"

#include <rtl/ustring.hxx>
#include <unicode/regex.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using lexivor::LiteralCondition;
using lexivor::LiteralPrefilter;

std::string utf8(std::u16string_view s) { return OUString(s).toUtf8().getStr(); }

// "a|b & c": clauses joined by " & ", alternatives by "|", a folded literal marked "~".
std::string describe(const LiteralCondition& c) {
    std::string out;
    for (const auto& clause : c.clauses) {
        if (!out.empty()) out += " & ";
        for (std::size_t i = 0; i < clause.size(); ++i) {
            if (i != 0) out += "|";
            out += (clause[i].folded ? "~" : "") + utf8(clause[i].text);
        }
    }
    return out;
}

TEST(RequiredLiterals, TableOfExpressionsAndTheirConditions) {
    struct Case {
        const char16_t* pattern;
        std::uint32_t flags;
        const char* condition; // "" when nothing is required
    };
    const Case cases[] = {
        // Literals, alternation and the strings of a small group.
        {u"\\b(could|would) of\\b", 0, "could of|would of"},
        {u"\\bcolou?r\\b", 0, "color|colour"},
        {u"\\b(colour|color|tint)s?\\b", 0, "color|colour|tint"},
        {u"\\b(?:an|a) (ab|c)", 0, "a ab|a c|an ab|an c"},
        {u"(?:abc)?xy", 0, "xy"},
        {u"e\\.g\\.", 0, "e.g."},
        {u"\\bi\\.e\\b", 0, "i.e"},
        {u"(?<name>def)ghij", 0, "defghij"},
        {u"(?m)^foo$", 0, "foo"},
        {u"\\x{41}\\u0042C\\x44", 0, "ABCD"},
        {u"\\Qa.b\\E", 0, "a.b"},
        {u"tab\\tstop", 0, "tab\tstop"},
        {u"a.b", UREGEX_LITERAL, "a.b"},
        {u"\U0001F600?ab", 0, "ab"}, // an optional astral character is dropped whole
        {u"\U0001F600ab", 0, "\xF0\x9F\x98\x80" "ab"},
        // Sets of a few plain characters give their strings; others break the run.
        {u"[Tt]he end", 0, "The end|the end"},
        {u"don[\u2019']t", 0, "don't|don\xE2\x80\x99t"},
        {u"won[\\u2019']t", 0, "won't|won\xE2\x80\x99t"},
        {u"[abc]de[f-h]", 0, "ade|bde|cde"},
        {u"[[:alpha:]&&[^x]]yz", 0, "yz"},
        // Quantifiers: a minimum of zero requires nothing, repetition breaks the run.
        {u"\\ba+rgh\\b", 0, "rgh"},
        {u"(?:abc)+x", 0, "abc"},
        {u"(ab){2}cd", 0, "ab & cd"},
        {u"(?:abc){0,3}", 0, ""},
        {u"(?:a|b)*cd", 0, "cd"},
        {u"\\d{2,}%", 0, ""},
        {u"\\p{L}+ing\\b", 0, "ing"},
        {u"\\b(\\w+)ly of\\b", 0, "ly of"},
        {u"\\b(\\w{3,}) (?:the) \\1\\b", 0, " the "},
        // Alternatives: one literal of each, or nothing when one has none.
        {u"a|bc", 0, ""},
        {u"(?:an|the)+ (?:big|small) apple", 0, " big apple| small apple & an|the"},
        {u"\\b(?:one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|"
         u"seventeen) pages\\b",
         0,
         // "fourteen" goes with "four": the shorter is there whenever the longer is
         " pages & eight|eleven|fifteen|five|four|nine|one|seven|six|ten|thirteen|three|twelve|two"},
        // Lookaround: what a positive one sees is in the paragraph; a negative one requires nothing.
        {u"(?<!a)bcd(?=efg)", 0, "efg & bcd"},
        {u"(?=.*apple)pie", 0, "apple & pie"},
        {u"(?!apple)pie", 0, "pie"},
        {u"(?<=x)yz+", 0, ""},
        // Back references require nothing.
        {u"\\b(\\p{L}+) (?i:\\1)\\b", 0, ""},
        {u"(\\w+) \\1", 0, ""},
        {u"(?<w>\\w+) \\k<w>", 0, ""},
        // Ignoring case: folded literals, also where only a part ignores case.
        {u"(?i)the end", 0, "~the end"},
        {u"the end", UREGEX_CASE_INSENSITIVE, "~the end"},
        {u"(?i)\\bWILL\\b", 0, "~will"},
        {u"Stra\u00DFe", UREGEX_CASE_INSENSITIVE, "~strasse"},
        {u"(?i:The) End", 0, "~the end"},
        {u"(?-i:Abc)def", UREGEX_CASE_INSENSITIVE, "~abcdef"},
        {u"a(?i)bc|de", 0, "~abc|~de"}, // the flag holds to the end of the group, across '|'
        {u"(?i:ab)cd|ef", 0, "~abcd|ef"}, // a part that ignores case folds the whole literal
        {u"A.B", UREGEX_LITERAL | UREGEX_CASE_INSENSITIVE, "~a.b"},
        // Where it must give up.
        {u"the # end", UREGEX_COMMENTS, ""},
        {u"(?x)the end", 0, ""},
        {u"(?q)the end", 0, ""},
        {u"\\yes", 0, ""},
        {u"ab(", 0, ""},
        {u"ab)", 0, ""},
        {u"a{x}bc", 0, ""},
        {u"abc**", 0, ""},
        {u"abc\\", 0, ""},
        {u"[abc", 0, ""},
        {u"x", 0, ""}, // too short to pay off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.pattern));
        EXPECT_EQ(describe(lexivor::requiredLiterals(c.pattern, c.flags)), c.condition);
    }
}

// "a|b": the strings that every match begins with, a folded one marked "~".
std::string describeLeading(const LiteralCondition& c) {
    std::string out;
    for (const auto& l : c.leading) out += (out.empty() ? "" : "|") + std::string(l.folded ? "~" : "") + utf8(l.text);
    return out;
}

TEST(RequiredLiterals, TableOfWhatMatchesBeginWith) {
    struct Case {
        const char16_t* pattern;
        std::uint32_t flags;
        const char* leading; // "" when a match may begin anywhere
    };
    const Case cases[] = {
        // Anchors and lookaround match no text; a part known whole lengthens the strings.
        {u"\\b(could|would) of\\b", 0, "could of|would of"},
        {u"(?<!-)\\b(is|was)( not)? ([a-z]+)\\b", 0, "is |was "},
        {u"(?:^|(?<=[.!?] ))([Yy]ou) ([a-z]+s)\\b", 0, "You |you "},
        {u"(?m)^foo$", 0, "foo"},
        {u"(?=x)yz", 0, "yz"},
        {u"a?bc", 0, "abc|bc"},
        // A part that is not known whole ends the strings; what it begins with still counts.
        {u"\\b(?:an|the)+ (?:big|small)", 0, "an|the"},
        {u"ab(?:c|\\w+)d", 0, "ab"},
        {u"\\b(?:(?:in|on) (\\w+)|at) the", 0, "at|in |on "},
        {u"[Tt]he [a-z]+", 0, "The |the "},
        {u"\\b(?:[Hh]as|['\\u2019]ve) (\\w+)", 0, "'ve |Has |has |\xE2\x80\x99ve "},
        // Ignoring case: folded strings.
        {u"\\b(?i:the|these) ([a-z]+s)", 0, "~the |~these "},
        {u"The end", UREGEX_CASE_INSENSITIVE, "~the end"},
        {u"a.b", UREGEX_LITERAL, "a.b"},
        // A match that may begin with anything, or where a search left off.
        {u"\\b(\\p{L}+) (?i:\\1)\\b", 0, ""},
        {u"x*yz", 0, ""},
        {u"[a-z]+ing", 0, ""},
        {u"foo|\\w+", 0, ""},
        {u"(?:foo)?", 0, ""},
        {u"(?<=x)", 0, ""},
        {u"\\Gfoo", 0, ""},
        {u"the # end", UREGEX_COMMENTS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.pattern));
        EXPECT_EQ(describeLeading(lexivor::requiredLiterals(c.pattern, c.flags)), c.leading);
    }
}

// The units of a probe that the set holds, and "+" when it holds every unit
// from 128 up; "-" for no set.
std::string describeUnits(const std::optional<lexivor::UnitSet>& units) {
    if (!units) return "-";
    std::string out;
    for (const char c : std::string_view("aAtzZ019_' .-"))
        if (units->contains(char16_t(c))) out += c;
    return units->others ? out + "+" : out;
}

TEST(RequiredLiterals, TableOfUnitsThatMatchesBeginWithAndWordBoundaries) {
    struct Case {
        const char16_t* pattern;
        std::uint32_t flags;
        const char* units; // when no literal begins every match
        bool atWordBoundary;
    };
    const Case cases[] = {
        // Classes, sets and ranges; lookaround before them matches no text.
        {u"\\b(?<![-/])(\\p{L}++) ((?i:\\1))\\b(?!['\\u2019]\\p{L})", 0, "aAtzZ+", true},
        {u"\\b([A-Za-z]{2,}+)-([A-Za-z]{2,})\\b", 0, "aAtzZ", true},
        {u"(?<![^\\s(])(\\d+(?:[.,]\\d+)?) ?([$\\u00A3])", 0, "019+", false},
        {u"\\b([2-9]|[1-9]\\d+|two|three) (day|week)", 0, "t19", true},
        {u"[a-z]+ing", 0, "atz", false},
        {u"\\w+ly", 0, "aAtzZ019_+", false},
        {u"(?=\\d)\\w+", 0, "aAtzZ019_+", false},
        {u"(?:\\b\\p{L}|\\b\\d)x", 0, "aAtzZ019+", true},
        {u"(?:^|(?<=[.!?] ))\\p{Lu}\\w*", 0, "aAtzZ+", false},
        {u"[a-c' ]+x", 0, "a' ", false},
        // Ignoring case: both cases, and the units above ASCII that fold to a letter.
        {u"(?i)[a-c]x", 0, "aA+", false},
        {u"[a-c]x", UREGEX_CASE_INSENSITIVE, "aA+", false},
        // \b by the rules of word breaking says nothing of ASCII word units.
        {u"(?w)\\b\\p{L}+", 0, "aAtzZ+", false},
        {u"\\b\\p{L}+", UREGEX_UWORD, "aAtzZ+", false},
        {u"\\B\\w+", 0, "aAtzZ019_+", false},
        // Nothing known: a part that may match nothing, or anything, comes first.
        {u"x*yz", 0, "-", false},
        {u"\\b.x", 0, "-", true},
        {u"(?:\\b\\p{L}|y?)x", 0, "-", false},
        {u"[^a]x", 0, "-", false},
        {u"[a-z&&[^x]]y", 0, "-", false},
        {u"\\Gfoo|\\w", 0, "-", false},
        // Literals begin every match: they say where, with or without the boundary.
        {u"\\b(is|was) ([a-z]+)", 0, "-", true},
        {u"(?<!-)\\b(a|(?<![\\w,;:] )A) ([aeiouAEIOU][a-z]*)\\b", 0, "-", true},
        {u"(?:\\b|^)foo", 0, "-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.pattern));
        const LiteralCondition got = lexivor::requiredLiterals(c.pattern, c.flags);
        EXPECT_EQ(describeUnits(got.firstUnits), c.units);
        EXPECT_EQ(got.atWordBoundary, c.atWordBoundary);
    }
}

// A list of plain words is read in one step; wrapping each word in a group
// sends the same list through the general reading, which must agree.
TEST(RequiredLiterals, WordListsReadInOneStepAsInTheGeneralReading) {
    std::vector<std::u16string> vocabulary;
    for (char16_t a = u'a'; a <= u'z'; ++a)
        for (char16_t b = u'a'; b <= u'z'; ++b) vocabulary.push_back(std::u16string{a, b, u'e', a});
    vocabulary.push_back(u"\u00DFe"); // folds to "sse"
    struct Case {
        std::size_t words;
        bool shortWord; // a word of one letter, too short for a clause
        bool repeated;  // the first word again at the end
    };
    const Case cases[] = {{2, false, false}, {16, false, true}, {17, false, false}, {17, true, false},
                          {512, false, true}, {513, false, false}, {600, false, true}, {600, true, false}};
    for (const Case& c : cases)
        for (const std::u16string prefix : {u"", u"(?i)"})
            for (const std::u16string outer : {u"\\b(?:", u"x(", u"("}) {
                std::vector<std::u16string> words(vocabulary.end() - std::ptrdiff_t(c.words), vocabulary.end());
                if (c.shortWord) words[c.words / 2] = u"q";
                if (c.repeated) words.push_back(words.front());
                std::u16string plain = prefix + outer, grouped = prefix + outer;
                for (std::size_t i = 0; i < words.size(); ++i) {
                    plain += (i ? u"|" : u"") + words[i];
                    grouped += (i ? u"|(?:" : u"(?:") + words[i] + u")";
                }
                plain += u") y";
                grouped += u") y";
                SCOPED_TRACE(utf8(plain.substr(0, 40)) + " words " + std::to_string(words.size()));
                EXPECT_EQ(lexivor::requiredLiterals(plain, 0), lexivor::requiredLiterals(grouped, 0));
            }
}

TEST(RequiredLiterals, TableOfWhatMatchesComeRightAfter) {
    struct Case {
        const char16_t* pattern;
        std::uint32_t flags;
        const char* preceding; // "" when unknown, or when literals begin every match
    };
    const Case cases[] = {
        {u"(?<=\\. )([a-z][a-z']*)\\b", 0, ". "},
        {u"(?<=[.!?] )[a-z]", 0, "! |. |? "},
        {u"\\b(?<=x |y )\\p{L}+", 0, "x |y "},
        {u"(?i)(?<=The )\\w+", 0, "~the "},
        {u"((?<=, )\\w+)", 0, ", "},
        {u"(?:^|(?<=, ))\\w+", 0, ""},
        {u"(?<=\\w)x+", 0, ""},
        {u"(?<!\\. )[a-z]", 0, ""},
        {u"(?<=\\. )?[a-z]", 0, ""},
        {u"(?<=\\. )the", 0, ""},
        {u"[a-z](?<=\\. )", 0, ""},
        {u"\\G(?<=\\. )[a-z]", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.pattern));
        const LiteralCondition got = lexivor::requiredLiterals(c.pattern, c.flags);
        std::string out;
        for (const auto& l : got.preceding)
            out += (out.empty() ? "" : "|") + std::string(l.folded ? "~" : "") + utf8(l.text);
        EXPECT_EQ(out, c.preceding);
    }
}

using Matches = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The matches of a search through the whole text, as the service collects them.
Matches searched(icu::RegexMatcher& m, const icu::UnicodeString& text) {
    Matches out;
    UErrorCode status = U_ZERO_ERROR;
    m.reset(text);
    while (m.find(status) && U_SUCCESS(status)) out.emplace_back(m.start(status), m.end(status));
    if (U_FAILURE(status)) out.emplace_back(-1, -1); // out of time
    return out;
}

// The matches tried only where the filter says that one may start, as the
// service does then; nothing when the filter gives no places.
std::optional<Matches> fromStarts(icu::RegexMatcher& m, const icu::UnicodeString& text,
                                  const LiteralPrefilter& filter, const LiteralPrefilter::Hits& hits) {
    std::vector<std::int32_t> starts;
    if (!filter.matchStarts(0, hits, std::u16string_view(text.getBuffer(), std::size_t(text.length())), starts))
        return std::nullopt;
    Matches out;
    UErrorCode status = U_ZERO_ERROR;
    m.reset(text);
    m.useTransparentBounds(true);
    m.useAnchoringBounds(false);
    std::int32_t from = 0;
    for (const std::int32_t s : starts) {
        if (s < from) continue;
        m.region(s, text.length(), status);
        if (m.lookingAt(status) && U_SUCCESS(status)) {
            out.emplace_back(m.start(status), m.end(status));
            from = m.end(status);
        }
        if (U_FAILURE(status)) return std::nullopt; // out of time
    }
    return out;
}

// The automaton finds every literal, overlapping ones and folded ones too.
TEST(LiteralPrefilter, FindsEveryLiteralThatOccurs) {
    using lexivor::Literal;
    auto clause = [](std::initializer_list<Literal> l) { return LiteralCondition{{std::vector<Literal>(l)}, {}}; };
    const std::vector<LiteralCondition> rules = {
        clause({{u"he", false}}),   clause({{u"she", false}}),  clause({{u"hers", false}}),
        clause({{u"his", false}}),  clause({{u"strasse", true}}), clause({{u"k\u00E4se", true}}),
        LiteralCondition{},         LiteralCondition{{{{u"ab", false}}, {{u"cd", false}, {u"ef", false}}}, {}},
    };
    const LiteralPrefilter filter(rules);
    EXPECT_EQ(filter.literalCount(), 9u);
    EXPECT_EQ(filter.filteredRuleCount(), 7u);
    EXPECT_GT(filter.memoryBytes(), 0u);
    struct Case {
        const char16_t* text;
        const char* mayMatch; // one digit per rule
    };
    const Case cases[] = {
        {u"ushers", "11100010"}, {u"this", "00010010"},         {u"STRASSE", "00001010"},
        {u"Stra\u00DFe", "00001010"}, {u"K\u00C4SE", "00000110"}, {u"abef", "00000011"},
        {u"abxcx", "00000010"},  {u"", "00000010"},             {u"\U0001F600he\u212Aase", "10000010"},
    };
    LiteralPrefilter::Hits hits;
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.text));
        filter.scan(c.text, hits);
        std::string got;
        for (std::size_t r = 0; r < rules.size(); ++r) got += filter.mayMatch(r, hits) ? '1' : '0';
        EXPECT_EQ(got, c.mayMatch);
    }
}

// One Hits serves prefilters of any size in turn, as the service's does for
// packages of different languages.
TEST(LiteralPrefilter, OneHitsServesPrefiltersOfDifferentSizes) {
    std::vector<LiteralCondition> many;
    for (const char16_t* w : {u"alpha", u"beta", u"gamma", u"delta", u"omega"})
        many.push_back(lexivor::requiredLiterals(std::u16string(u"\\b") + w + u" x", 0));
    const LiteralPrefilter large(many), small({lexivor::requiredLiterals(u"\\bbeta x", 0)});
    LiteralPrefilter::Hits hits;
    std::vector<std::int32_t> starts;
    large.scan(u"omega x and beta x", hits);
    ASSERT_TRUE(large.matchStarts(4, hits, u"omega x and beta x", starts));
    EXPECT_EQ(starts, std::vector<std::int32_t>{0});
    small.scan(u"a beta x", hits);
    ASSERT_TRUE(small.matchStarts(0, hits, u"a beta x", starts));
    EXPECT_EQ(starts, std::vector<std::int32_t>{2});
    large.scan(u"delta x", hits);
    ASSERT_TRUE(large.matchStarts(3, hits, u"delta x", starts));
    EXPECT_EQ(starts, std::vector<std::int32_t>{0});
    ASSERT_TRUE(large.matchStarts(4, hits, u"delta x", starts));
    EXPECT_TRUE(starts.empty());
}

// For every expression and text: a text with a match is never turned away.
TEST(LiteralPrefilter, NeverTurnsAwayATextThatMatches) {
    struct Pattern {
        const char16_t* text;
        std::uint32_t flags;
    };
    const Pattern patterns[] = {
        {u"\\b(\\w+)ly of\\b", 0}, {u"\\bcolou?r\\b", 0}, {u"(?:ab)+c", 0}, {u"(?<=x)yz+", 0},
        {u"a(?:bc|d)e", 0}, {u"\\bnot\\s+only\\b", 0}, {u"e\\.g\\. ", 0}, {u"[,;] but\\b", 0},
        {u"(\\w+) \\1", 0}, {u"\\d{2,}%", 0}, {u"\\bi\\.e\\b", 0}, {u"\\b(colou?r|hue)s?\\b", 0},
        {u"(?:ab|cd)+e", 0}, {u"(?i)\\bthe end\\b", 0}, {u"stra\u00DFe", UREGEX_CASE_INSENSITIVE},
        {u"(?i)strasse", 0}, {u"(?i)kase", 0}, {u"(?i:T)he (?=END)", 0}, {u"[Tt]he (big|small)", 0},
        {u"(?i)\\u017Fun", 0}, {u"(?i)\\u03C3\\u03BF\\u03C6", 0}, {u"^the\\b", 0}, {u"(?<=, )but\\b", 0},
        {u"\\b(?:the|a) \\w+$", 0}, {u"(?<!\\w)a(?: |b)", 0},
        {u"\\b(?<![-/])(\\p{L}++) ((?i:\\1))\\b", 0}, {u"\\b([A-Za-z]{2,}+)-([A-Za-z]{2,})\\b", 0},
        {u"\\d+%", 0}, {u"(?i)[k-l]ase", 0}, {u"\\b(?i:[s-t])he\\b", 0}, {u"\\b(is|the) \\w+", 0},
        {u"(?<=\\. )[a-z]+", 0}, {u"(?<=[.!?] )\\w+", 0}, {u"(?i)(?<=the )\\w+\\b", 0}, {u"\\b(?<=s )\\w", 0},
    };
    const char16_t* texts[] = {
        u"badly of course", u"color and colour", u"ababc", u"xyzzz", u"abce ade", u"not  only that",
        u"e.g. this", u"yes, but no", u"the the", u"42% off", u"i.e here", u"", u"nothing at all",
        u"THE END", u"The End.", u"STRASSE", u"Stra\u00DFe", u"\u212Aase", u"KASE", u"The END",
        u"the small", u"SUN", u"sun", u"\u03A3\u039F\u03A6", u"\u03C2\u03BF\u03C6", u"the theme the end",
        u"yes, but, but no", u"a the cat", u"aab a b", u"Stra\u00DFe the end",
        u"this is the is the end", u"Case case, and caf\u00E9 caf\u00E9", u"re-use and e-mail-ish", u"50% and 7%",
        u"\u212Aase", u"the_is is_the this", u"Done. and. then",
    };
    std::size_t anchored = 0;
    for (const Pattern& p : patterns) {
        const LiteralPrefilter filter({lexivor::requiredLiterals(p.text, p.flags)});
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> regex(
            icu::RegexPattern::compile(icu::UnicodeString(p.text), p.flags, parseError, status));
        ASSERT_TRUE(U_SUCCESS(status)) << utf8(p.text);
        LiteralPrefilter::Hits hits;
        for (const char16_t* t : texts) {
            SCOPED_TRACE(utf8(p.text) + " on " + utf8(t));
            const icu::UnicodeString text(t);
            std::unique_ptr<icu::RegexMatcher> m(regex->matcher(text, status));
            filter.scan(t, hits);
            if (m->find(status)) {
                EXPECT_TRUE(filter.mayMatch(0, hits));
            }
            if (const auto fromLiterals = fromStarts(*m, text, filter, hits)) {
                EXPECT_EQ(*fromLiterals, searched(*m, text));
                ++anchored;
            }
        }
    }
    EXPECT_GT(anchored, 200u);
}

// The same over expressions and texts made at random (with a fixed seed) from
// pieces that tend to break such an analysis: case variants that fold to
// several characters or to another script's letters, optional and repeated
// parts, lookaround, scoped and inline flags.
TEST(LiteralPrefilter, NeverTurnsAwayATextThatMatchesInGeneratedCases) {
    const std::u16string atoms[] = {u"the", u"The", u"he", u"ab", u"a", u"b", u"STRASSE", u"stra\u00DFe", u"k", u"s",
                                    u"\\w+", u".", u"[Tt]", u"[ab]", u"\\b", u"^", u"\\s", u" ", u"\\.", u"x",
                                    u"\u212A", u"\u017F", u"\\d", u"[^a]", u"\\Qa.\\E", u"\\x{41}", u"(?<=a)",
                                    u"(?<!t)", u"$", u"[a-z]", u"\\p{L}", u"[A-Z0-9]", u"\\d"};
    const std::u16string words[] = {u"the", u"The", u"THE", u"he", u"ab", u"a", u"b", u"strasse", u"Stra\u00DFe",
                                    u"STRASSE", u"k", u"K", u"\u212A", u"s", u"\u017F", u"S", u" ", u".", u"x",
                                    u"A", u"1", u"ss", u"\u00DF"};
    std::mt19937 rng(20261213);
    auto below = [&](std::size_t n) { return std::size_t(rng() % n); };
    std::function<std::u16string(int)> expression = [&](int depth) {
        std::u16string p;
        for (std::size_t i = 0, n = 1 + below(4); i < n; ++i) {
            const std::size_t kind = depth > 2 ? 0 : below(10);
            std::u16string a;
            bool quantifiable = true;
            if (kind < 6) {
                a = atoms[below(std::size(atoms))];
                quantifiable = a != u"\\b" && a != u"^" && a != u"$" && a.find(u"(?<") == std::u16string::npos;
            } else if (kind == 6) {
                a = u"(" + expression(depth + 1) + u"|" + expression(depth + 1) + u")";
            } else if (kind == 7) {
                a = u"(?i:" + expression(depth + 1) + u")";
            } else if (kind == 8) {
                a = u"(?=" + expression(depth + 1) + u")";
            } else {
                a = u"(?i)";
                quantifiable = false;
            }
            p += a;
            const char16_t* quantifiers[] = {u"?", u"*", u"+", u"{2}"};
            if (quantifiable && below(2) == 0) p += quantifiers[below(4)];
        }
        return p;
    };
    std::size_t matched = 0, turnedAway = 0, anchored = 0;
    for (int t = 0; t < 1500; ++t) {
        const std::u16string pattern = expression(0);
        const std::uint32_t flags = below(4) == 0 ? UREGEX_CASE_INSENSITIVE : 0;
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        std::unique_ptr<icu::RegexPattern> regex(icu::RegexPattern::compile(
            icu::UnicodeString(pattern.data(), int32_t(pattern.size())), flags, parseError, status));
        if (U_FAILURE(status)) continue;
        const LiteralPrefilter filter({lexivor::requiredLiterals(pattern, flags)});
        LiteralPrefilter::Hits hits;
        for (int k = 0; k < 20; ++k) {
            std::u16string text;
            for (std::size_t i = 0, n = below(8); i < n; ++i) text += words[below(std::size(words))];
            const icu::UnicodeString input(text.data(), int32_t(text.size()));
            std::unique_ptr<icu::RegexMatcher> m(regex->matcher(input, status));
            m->setTimeLimit(20, status);
            const bool found = m->find(status);
            if (U_FAILURE(status)) {
                status = U_ZERO_ERROR;
                continue;
            }
            filter.scan(text, hits);
            const bool may = filter.mayMatch(0, hits);
            matched += found;
            turnedAway += !may;
            if (found) {
                EXPECT_TRUE(may) << utf8(pattern) << " flags " << flags << " on '" << utf8(text) << "'";
            }
            if (const auto fromLiterals = fromStarts(*m, input, filter, hits)) {
                EXPECT_EQ(*fromLiterals, searched(*m, input))
                    << utf8(pattern) << " flags " << flags << " on '" << utf8(text) << "'";
                ++anchored;
            }
        }
    }
    // The cases are varied enough to say something both ways.
    EXPECT_GT(matched, 3000u);
    EXPECT_GT(turnedAway, 3000u);
    EXPECT_GT(anchored, 3000u);
}

} // namespace
