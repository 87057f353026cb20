// Markdown's paragraphs and their places in the file, the inline switches, and
// rule names with their switches: the host-free parts of proofread's front end.

#include "markdown.hxx"
#include "rulenames.hxx"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using proofread::InlineSwitch;

// A word of a checked paragraph and where the file has it.
struct Spot {
    // Index into the mapped document's paragraphs.
    std::size_t paragraph;
    std::string word; // its first occurrence in that paragraph's text
    // Line and column count from 1; column counts characters and unit counts UTF-16 units, so the
    // two differ only after a character that takes two units.
    std::size_t line, column, unit;
};

// A Markdown source, the paragraph texts it must yield, and words whose places in the source are
// checked.
struct MarkdownCase {
    const char* name;
    std::string markdown;
    std::vector<std::string> paragraphs; // the checked texts, U+FFFC for code and autolinks
    std::vector<Spot> spots;
};

// The UTF-8 bytes of U+FFFC, the character the mapper puts where code, autolinks and inline HTML
// were.
const std::string fffc = "\xEF\xBF\xBC";

// Places are in the source, not the text. In the links case "here" is at column 69 because the
// link's URL and title, 32 characters, still count. With entities, "&" maps to the start of &amp;
// (column 6) and "*not" to the star at 19, just after its backslash. In the UTF-16 case, units run
// one ahead of columns from the first word on, since the leading character takes one column but
// two units.
const std::vector<MarkdownCase> markdownCases = {
    {"paragraph lines join with a space",
     "One line\nand the next.\n\nSecond paragraph.\n",
     {"One line and the next.", "Second paragraph."},
     {{0, "and", 2, 1, 1}, {1, "paragraph", 4, 8, 8}}},
    {"headings are paragraphs of their own",
     "# Title here\nText below.\n\nSetext\n======\n",
     {"Title here", "Text below.", "Setext"},
     {{0, "here", 1, 9, 9}, {1, "below", 2, 6, 6}, {2, "Setext", 4, 1, 1}}},
    {"emphasis, strong and links keep the places of their text",
     "Some **bold** and _it_ and [a link](http://example.org \"the title\") here.\n",
     {"Some bold and it and a link here."},
     {{0, "bold", 1, 8, 8}, {0, "it", 1, 20, 20}, {0, "a link", 1, 29, 29}, {0, "here", 1, 69, 69}}},
    {"list items and nested block quotes",
     "- first item\n  goes on\n- second\n\n> quoted text\n> more\n>\n> > inner quote\n",
     {"first item goes on", "second", "quoted text more", "inner quote"},
     {{0, "goes", 2, 3, 3}, {1, "second", 3, 3, 3}, {2, "more", 6, 3, 3}, {3, "inner", 8, 5, 5}}},
    {"table cells are paragraphs each",
     "| Head one | Head two |\n|---|---|\n| the cell | other |\n",
     {"Head one", "Head two", "the cell", "other"},
     {{1, "two", 1, 19, 19}, {2, "cell", 3, 7, 7}, {3, "other", 3, 14, 14}}},
    {"code blocks, HTML and front matter are left out",
     "---\ntitle: the the\n---\nProse here.\n\n```\nthe the code\n```\n\n    indented the the\n\n<div>\nthe the html\n</div>\n",
     {"Prose here."},
     {{0, "here", 4, 7, 7}}},
    {"inline code and autolinks stand as one replacement character",
     "Run `make the` now, see <https://example.org/the> and https://www.example.org/x too.\n",
     {"Run " + fffc + " now, see " + fffc + " and " + fffc + " too."},
     {{0, "now", 1, 16, 16}, {0, fffc + " and", 1, 25, 25}, {0, "and", 1, 51, 51}, {0, "too", 1, 81, 81}}},
    {"inline HTML stands as one replacement character",
     "The chart <name> is <b>gone</b>.\n",
     {"The chart " + fffc + " is " + fffc + "gone" + fffc + "."},
     {{0, fffc + " is", 1, 11, 11}, {0, "is", 1, 18, 18}, {0, "gone", 1, 24, 24}}},
    {"entities and backslash escapes map to their source",
     "Fish &amp; chips \\*not\\* emphasis &copy; here.\n",
     {"Fish & chips *not* emphasis \xC2\xA9 here."},
     {{0, "&", 1, 6, 6}, {0, "chips", 1, 12, 12}, {0, "*not", 1, 19, 19}, {0, "not", 1, 20, 20},
      {0, "emphasis", 1, 26, 26}, {0, "\xC2\xA9", 1, 35, 35}, {0, "here", 1, 42, 42}}},
    {"columns count characters, units count UTF-16",
     "\xF0\x9F\x98\x80 caf\xC3\xA9 **ok** end\n",
     {"\xF0\x9F\x98\x80 caf\xC3\xA9 ok end"},
     {{0, "caf", 1, 3, 4}, {0, "ok", 1, 10, 11}, {0, "end", 1, 15, 16}}},
    {"a table right behind a paragraph's lines: the parser misplaces both, the mapper does not",
     "Intro.\n\nSome text\nmore of it\n| the cell | other |\n|---|---|\n| last | row |\n\n"
     "> Quoted\n> | head | <!-- proofread off --> x |\n> |---|---|\n",
     {"Intro.", "Some text more of it", "the cell", "other", "last", "row", "Quoted", "head", fffc + " x"},
     {{1, "text", 3, 6, 6}, {1, "more", 4, 1, 1}, {2, "cell", 5, 7, 7}, {3, "other", 5, 14, 14}, {4, "last", 7, 3, 3},
      {6, "Quoted", 9, 3, 3}, {7, "head", 10, 5, 5}, {8, "x", 10, 35, 35}}},
    {"hard line breaks read as a space",
     "first  \nsecond\\\nthird\n",
     {"first second third"},
     {{0, "second", 2, 1, 1}, {0, "third", 3, 1, 1}}},
};

// The texts are compared as UTF-8, then each spot is found at its word's first occurrence in the
// UTF-16 text and mapped through PositionMap to a line, a column and a unit column.
TEST(MarkdownMapping, ChecksProseOnlyAndMapsEveryWordToItsPlaceInTheFile) {
    for (const auto& c : markdownCases) {
        SCOPED_TRACE(c.name);
        const proofread::MappedDocument d = proofread::mapMarkdown(c.markdown);
        std::vector<std::string> texts;
        for (const auto& p : d.paragraphs) texts.push_back(proofread::encodeUtf8(p.text));
        ASSERT_EQ(texts, c.paragraphs);
        for (const Spot& s : c.spots) {
            SCOPED_TRACE(s.word);
            const proofread::Paragraph& p = d.paragraphs.at(s.paragraph);
            const std::u16string word = *proofread::decodeUtf8(s.word);
            const std::size_t offset = p.text.find(word);
            ASSERT_NE(offset, std::u16string::npos);
            const proofread::PositionMap map(p);
            EXPECT_EQ(map.at(offset), (proofread::Position{s.line, s.column}));
            EXPECT_EQ(map.unitColumn(offset), s.unit);
        }
    }
}

TEST(MarkdownMapping, ASwitchInAMisplacedTableHeaderIsOnItsOwnLine) {
    const proofread::MappedDocument d =
        proofread::mapMarkdown("Intro.\n\nSome text\nmore | <!-- proofread off -->\n|---|---|\n");
    ASSERT_EQ(d.switches.size(), 1u);
    EXPECT_EQ(d.switches[0].line, 4u);
    EXPECT_EQ(d.blocks, (std::vector<std::size_t>{1, 3}));
}

// The end of a finding (the offset behind its last character) maps behind
// what the file wrote for that character, never into an entity.
TEST(MarkdownMapping, FindingsEndBehindEntities) {
    // For Caf&eacute; the offset behind the accented character maps to column 12: Caf fills 1 to 3
    // and the entity 4 to 11. &#x1F600; fills columns 1 to 9, so its end is at 10, and in "a
    // &amp;" the entity fills 3 to 7, so its end is at 8.
    const struct {
        const char* markdown;
        const char* word; // the paragraph's text up to the finding's end
        std::size_t line, column, unit;
    } cases[] = {
        {"Caf&eacute; x\n", "Caf\xC3\xA9", 1, 12, 12},
        {"&#x1F600; x\n", "\xF0\x9F\x98\x80", 1, 10, 10},
        {"a &amp;\n", "a &", 1, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markdown);
        const proofread::MappedDocument d = proofread::mapMarkdown(c.markdown);
        ASSERT_EQ(d.paragraphs.size(), 1u);
        const proofread::Paragraph& p = d.paragraphs[0];
        // The word's length in UTF-16 units is the offset just behind the finding's last
        // character.
        const std::size_t end = proofread::decodeUtf8(c.word)->size();
        ASSERT_EQ(p.text.substr(0, end), *proofread::decodeUtf8(c.word));
        const proofread::PositionMap map(p);
        EXPECT_EQ(map.at(end), (proofread::Position{c.line, c.column}));
        EXPECT_EQ(map.unitColumn(end), c.unit);
    }
}

// Files that once mapped places outside themselves or into the middle of a
// character: every offset of every paragraph (but the second half of a
// surrogate pair) maps to a line of the file and a column of that line or
// just behind it, and its column in UTF-16 units is the same place.
TEST(MarkdownMapping, EveryPlaceIsAWholeCharacterOfTheFile) {
    const std::string cases[] = {
        "tab&#x1F600;s\n",                                   // an entity of two units
        std::string("a\0\0 `x` word\n", 13),                 // NUL before inline code
        std::string("# w\0<!-- c -->\0\xEF\xBF\xBC" "ten\n", 22), // NUL around inline HTML
        "one\rtwo three\n",                                  // a lone carriage return
        "x ```\ny``` z\n",                                   // code over two lines
        "| a | b |\n|:-|-:|\n| `\xF0\x9F\x98\x80" "c` | d |\n",   // code in a table cell
        // Found by markdown_fuzz: a NUL (U+FFFD to the parser) against a
        // U+FFFC of the file, and the text behind an e-mail autolink, which
        // the parser gives no place.
        std::string("\\\n\0\n\xEF\xBF\xBC\0", 8),
        std::string("\xEF\xBF\xBC\nl@.o\0!", 10),
    };
    for (const std::string& markdown : cases) {
        SCOPED_TRACE(markdown);
        std::vector<std::u16string> lines(1);
        const std::u16string text = *proofread::decodeUtf8(markdown);
        for (char16_t c : text) {
            if (c == u'\n') lines.emplace_back();
            else lines.back() += c;
        }
        const proofread::MappedDocument d = proofread::mapMarkdown(markdown);
        ASSERT_FALSE(d.paragraphs.empty());
        for (const proofread::Paragraph& p : d.paragraphs) {
            const proofread::PositionMap map(p);
            for (std::size_t offset = 0; offset <= p.text.size(); ++offset) {
                // An offset at a low surrogate would split a character, so it is skipped; offset 0
                // and the end offset, p.text.size(), are always checked.
                if (offset > 0 && offset < p.text.size() && p.text[offset] >= 0xDC00 && p.text[offset] <= 0xDFFF)
                    continue;
                SCOPED_TRACE(offset);
                const proofread::Position at = map.at(offset);
                ASSERT_GE(at.line, 1u);
                ASSERT_LE(at.line, lines.size());
                const std::u16string& line = lines[at.line - 1];
                // Walks the line one character per column, two units for a high surrogate and one
                // otherwise. Column 3 on a line that starts with a surrogate pair gives unit 3, so
                // unitColumn must be 4. The column may be at most one past the line's last
                // character.
                std::size_t unit = 0; // UTF-16 units before the column
                for (std::size_t column = 1; column < at.column; ++column) {
                    ASSERT_LT(unit, line.size()) << "beyond the line";
                    unit += line[unit] >= 0xD800 && line[unit] <= 0xDBFF ? 2 : 1;
                }
                EXPECT_EQ(map.unitColumn(offset), unit + 1);
            }
        }
    }
}

// The extension decides, in any letter case; a bare md, an .mdx name and - stay text.
TEST(MarkdownMapping, FormatFollowsTheFileName) {
    const struct {
        const char* name;
        proofread::InputFormat format;
    } cases[] = {{"README.md", proofread::InputFormat::markdown}, {"notes.MARKDOWN", proofread::InputFormat::markdown},
                 {"notes.txt", proofread::InputFormat::text},     {"md", proofread::InputFormat::text},
                 {"x.mdx", proofread::InputFormat::text},         {"-", proofread::InputFormat::text}};
    for (const auto& c : cases) EXPECT_EQ(proofread::formatForName(c.name), c.format) << c.name;
}

// Five comments give three switches: off takes comma-separated names, on may take none, and a
// comment not starting with proofread or with an unknown action yields nothing. The on switch sits
// inside a paragraph and still gets that paragraph's line, 5.
TEST(InlineSwitches, CommentsInTheProjectsWordsAreReadWithTheirLines) {
    const proofread::MappedDocument d = proofread::mapMarkdown(
        "Text.\n\n<!-- proofread off doubled-word, could-of -->\n\nMore <!-- proofread on --> text.\n\n"
        "<!-- proofread off-next-line -->\nLast.\n<!-- not ours -->\n<!-- proofread sideways x -->\n");
    ASSERT_EQ(d.switches.size(), 3u);
    EXPECT_EQ(d.switches[0].line, 3u);
    EXPECT_EQ(d.switches[0].action, InlineSwitch::Action::off);
    EXPECT_EQ(d.switches[0].names, (std::vector<std::string>{"doubled-word", "could-of"}));
    EXPECT_EQ(d.switches[1].line, 5u);
    EXPECT_EQ(d.switches[1].action, InlineSwitch::Action::on);
    EXPECT_TRUE(d.switches[1].names.empty());
    EXPECT_EQ(d.switches[2].line, 7u);
    EXPECT_EQ(d.switches[2].action, InlineSwitch::Action::offNextLine);
}

TEST(InlineSwitches, TurnRulesOffAndOnByNameTableOrAll) {
    const std::vector<InlineSwitch> switches = {
        {3, InlineSwitch::Action::off, {"doubled-word", "run-together"}},
        {10, InlineSwitch::Action::on, {"doubled-word"}},
        {20, InlineSwitch::Action::offNextLine, {}},
        {30, InlineSwitch::Action::off, {}},
        {40, InlineSwitch::Action::on, {}},
    };
    const struct {
        std::size_t line;
        const char* rule;
        bool off;
    } cases[] = {
        {2, "doubled-word", false},       {3, "doubled-word", true},          {9, "doubled-word", true},
        {10, "doubled-word", false},      {9, "run-together/alot", true},     {15, "run-together/alot", true},
        {15, "run-together-x", false},    {9, "could-of", false},             {21, "could-of", true},
        {22, "could-of", false},          {20, "could-of", false},            {35, "spelling", true},
        {35, "could-of", true},           {41, "run-together/alot", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proofread::switchedOff(switches, c.line, c.rule), c.off) << c.rule << " at line " << c.line;
}

// Tab-separated records: package, tags, options with their default and description, and rules with
// name, options, country, description and expression, where an empty field means none.
const char* sampleTable = "# written by lxrc\n"
                          "package\tEnglish\n"
                          "tag\ten-US\n"
                          "tag\ten-GB\n"
                          "option\tmetric\ton\tOffer the metric equivalent\n"
                          "option\twordiness\toff\tShorter forms\n"
                          "rule\tdoubled-word\t\t\tThe word \xE2\x80\xA6 is repeated.\t\\b(\\p{L}+) (?i:\\1)\\b\n"
                          "rule\tmetric-equivalent\tmetric\t\tConsider adding the metric equivalent.\t(\\d+) miles\n"
                          "rule\twordy/in-order-to\twordiness\t\tUse to.\tin order to\n"
                          "rule\twordy/at-this-time\twordiness\t\tUse now.\tat this time\n";

// EXPECT_TRUE is used because gtest's ASSERT macros work only in functions returning void; the
// parse error goes into the failure message.
proofread::RuleTable table() {
    std::string error;
    std::optional<proofread::RuleTable> t = proofread::RuleTable::parse(sampleTable, "en.names", error);
    EXPECT_TRUE(t) << error;
    return *t;
}

// byIdentifier looks a rule up by its expression text. select takes a whole name or a table name:
// wordy gives both wordy/ rules, but word gives none. closeNames offers names a small edit away.
TEST(RuleNames, TableGivesNamesOptionsAndIdentifiers) {
    const proofread::RuleTable t = table();
    EXPECT_EQ(t.package(), "English");
    EXPECT_EQ(t.tags(), (std::vector<std::string>{"en-US", "en-GB"}));
    ASSERT_EQ(t.rules().size(), 4u);
    const proofread::RuleInfo* r = t.byIdentifier(u"(\\d+) miles");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "metric-equivalent");
    EXPECT_EQ(r->options, std::vector<std::string>{"metric"});
    EXPECT_EQ(r->description, "Consider adding the metric equivalent.");
    EXPECT_EQ(t.byIdentifier(u"nothing"), nullptr);
    EXPECT_EQ(t.select("wordy").size(), 2u);
    EXPECT_EQ(t.select("wordy/in-order-to").size(), 1u);
    EXPECT_TRUE(t.select("word").empty());
    EXPECT_EQ(t.closeNames("dubled-word"), std::vector<std::string>{"doubled-word"});
}

TEST(RuleNames, MalformedTablesNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"package\tX\nrule\tonly-name\n", "t.names:2: expected rule NAME OPTIONS COUNTRY DESCRIPTION EXPRESSION"},
        {"option\tx\tmaybe\td\n", "t.names:1: expected option NAME on|off DESCRIPTION"},
        {"\nwhat\tx\n", "t.names:2: unknown record 'what'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(proofread::RuleTable::parse(c.text, "t.names", error));
        EXPECT_EQ(error, c.error);
    }
}

// off lists the expressions of the rules left out, and options the option settings that result.
// Enabling wordy/in-order-to while its option wordiness is off turns the option on but leaves the
// other entry, at this time, off; with wordiness asked on as well, nothing is left out.
TEST(RuleNames, SwitchesResolveToRulesLeftOutAndOptionsSet) {
    const proofread::RuleTable t = table();
    using Pairs = std::vector<std::pair<std::string, bool>>;
    const struct {
        const char* name;
        proofread::RuleSwitches switches;
        std::vector<std::u16string> off;
        Pairs options;
    } cases[] = {
        {"nothing asked", {}, {}, {}},
        {"a rule off", {{{"doubled-word", false}}, {}}, {u"\\b(\\p{L}+) (?i:\\1)\\b"}, {}},
        {"off then on again: the later wins", {{{"doubled-word", false}, {"doubled-word", true}}, {}}, {}, {}},
        {"a table off", {{{"wordy", false}}, {}}, {u"in order to", u"at this time"}, {}},
        {"an option set", {{}, {{"metric", false}}}, {}, {{"metric", false}}},
        {"enabling one entry behind an option that is off",
         {{{"wordy/in-order-to", true}}, {}},
         {u"at this time"},
         {{"wordiness", true}}},
        {"the option on: every entry runs", {{{"wordy/in-order-to", true}}, {{"wordiness", true}}}, {}, {{"wordiness", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<proofread::ResolvedSwitches> r = proofread::resolveSwitches(t, c.switches, error);
        ASSERT_TRUE(r) << error;
        EXPECT_EQ(r->off, c.off);
        EXPECT_EQ(r->options, c.options);
    }
}

// A name with no close match, zzz, gets no suggestion in parentheses; options are suggested like
// rules.
TEST(RuleNames, UnknownNamesAreErrorsThatListTheCloseOnes) {
    const proofread::RuleTable t = table();
    const struct {
        proofread::RuleSwitches switches;
        const char* error;
    } cases[] = {
        {{{{"dubled-word", false}}, {}}, "unknown rule 'dubled-word' (did you mean doubled-word?)"},
        {{{{"zzz", true}}, {}}, "unknown rule 'zzz'"},
        {{{}, {{"metrik", true}}}, "unknown option 'metrik' (did you mean metric?)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(proofread::resolveSwitches(t, c.switches, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
