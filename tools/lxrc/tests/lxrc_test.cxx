// The rule compiler: its error messages, the trigram keys it derives from
// expressions, and the disassembly of what it generates.

#include "rulelang.hxx"

#include <lxrfile.hxx>
#include <lxvm.hxx>
#include <osl/file.h>

#include <gtest/gtest.h>
#include <testsupport/ScratchDir.hxx>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own scratch directory. write puts rule files in it, and errorOf
// compiles a rule file written there and reports the first error.
class RuleFiles : public ::testing::Test {
protected:
    // Writes the text to name inside the scratch directory and returns the full path. A second
    // write with the same name replaces the first. The stream is a temporary, so it is flushed and
    // closed at the end of the statement, before the path is handed on.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    // The message of the error that compiling the file raises, or "" when it compiles.
    std::string errorOf(const std::string& text) {
        // Every call writes the same t.rules, so a test can call errorOf many times in a row.
        const std::string path = write("t.rules", text);
        try {
            // Parsing and compiling both run inside the try, so an error from either stage is
            // reported. Only RuleError is caught; any other exception escapes and fails the test.
            lxrc::compilePackage(lxrc::parseRuleFiles({path}, {dir_.string()}));
        } catch (const lxrc::RuleError& e) {
            std::string m = e.what();
            // Messages start with the full scratch path. A prefix test (rfind at 0) swaps it for
            // the bare name, so "/tmp/…/t.rules:5:15: …" becomes "t.rules:5:15: …" and the
            // expected strings stay independent of the directory.
            if (m.rfind(path, 0) == 0) m = "t.rules" + m.substr(path.size());
            return m;
        }
        return "";
    }
    // scratch_ is declared before dir_ and so is built first. dir_'s initialiser reads
    // scratch_.root(), so swapping the two declarations would read an unconstructed member.
    testsupport::ScratchDir scratch_{"lxrc-test"};
    fs::path dir_ = scratch_.root();
};

const std::string header = "package P\ntag en-US\n";
// Smallest rule that compiles: a pattern, a message, one flagged example with no suggestion (-> _)
// and one near miss. It is the control case that must give no error.
const std::string okRule = "rule r\n    match \\bfoo\\b\n    message Foo.\n    flag \"a foo\" -> _\n    pass \"a bar\"\n";

// A package's strings end at a zero byte: a rule file that holds one is
// refused at its place, not when the package is written.
TEST_F(RuleFiles, AZeroByteIsAMistakeAtItsPlace) {
    std::string body = "rule r\n    match \\bfoo\\b\n    message Fo";
    // Appended as a char because a literal holding \0 would be cut short at it when turned into a
    // std::string.
    body += '\0';
    body += "o.\n    flag \"a foo\" -> _\n    pass \"a bar\"\n";
    EXPECT_EQ(errorOf(header + body), "t.rules:5:15: a zero byte in the rule file");
}

TEST_F(RuleFiles, MistakesAreReportedAtTheirFileLineAndColumn) {
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"rule r\n    match (foo\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:4:15: the expression does not compile: U_REGEX_MISMATCHED_PAREN"},
        {"rule r\n    match foo\n    when $1 ==\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:5:15: expected an expression, found end of expression"},
        {"rule r\n    match foo\n    when lower($1) in nowhere\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:5:23: unknown name 'nowhere'"},
        {"rule r\n    match foo\n    when frob($1)\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:5:10: unknown function 'frob'"},
        {"rule r\n    match foo\n    when lower($1, $2)\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:5:10: lower() takes 1 argument, not 2"},
        {"rule r\n    match foo\n    when $1 == \"a\" == \"b\"\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:5:20: comparisons do not chain; use 'and'"},
        {"rule r\n    match foo\n    when $1 ~ \"x\"\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:5:15: expected the name of a list, map or pattern"},
        {"rule r\n    match foo\n    message m\n    pass \"foo\"\n", "t.rules:3:1: rule r needs an example that it flags ('flag \"...\" -> ...')"},
        {"rule r\n    match foo\n    message m\n    flag \"foo\" -> _\n", "t.rules:3:1: rule r needs a near miss that it leaves alone ('pass \"...\"')"},
        {"rule r\n    match foo\n    message m\n    flag \"foo\"\n",
         "t.rules:6:15: a flagged example names its suggestions: flag \"...\" -> \"...\" (or -> _)"},
        {"rule r\n    match foo\n    mesage m\n", "t.rules:5:5: unknown rule field 'mesage'"},
        {"rule r\n    match foo\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\nrule s\n    match foo\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:9:11: rule s has the same expression as rule r (the expression is a rule's identifier)"},
        {"list l: a b\nlist l: c\n" , "t.rules:4:6: constant defined twice: l"},
        {"pattern p: [a-\n", "t.rules:3:15: the expression does not compile: U_REGEX_INVALID_RANGE"},
        {"list l: a\n", "t.rules:1:1: the package has no rules"},
        {"frobnicate x\n", "t.rules:3:1: unknown declaration 'frobnicate'"},
        {"rule r\n    match foo\n    option nonesuch\n    message m\n    flag \"foo\" -> _\n    pass \"x\"\n",
         "t.rules:3:1: rule r names an unknown option: nonesuch"},
    };
    // SCOPED_TRACE adds the body to any failure message, so the failing case can be told apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(errorOf(header + c.body), c.message);
    }
    // The control: the same header with a well-formed rule gives no error at all.
    EXPECT_EQ(errorOf(header + okRule), "");
}

// A table entry reads "bad => good :: sentence [:: sentence]". The first sentence becomes a
// flagged example and the second a near miss. Each entry becomes a rule named "table/bad", in
// entry order. The message's {good} and {bad} are filled in per entry, and the pattern accepts
// either case of the first letter only.
TEST_F(RuleFiles, TablesMakeOneRulePerEntryWithItsExamples) {
    const std::string path = write("t.rules", header +
                                                  "table phrases\n"
                                                  "    message Write \"{good}\" rather than \"{bad}\".\n"
                                                  "    alot => a lot :: We have alot of time.\n"
                                                  "    could care less => couldn't care less :: I could care less. :: I care less.\n");
    const lxrc::PackageDef p = lxrc::parseRuleFiles({path}, {});
    // ASSERT ends the test on a wrong count, so the indexing below never goes out of range.
    ASSERT_EQ(p.rules.size(), 2u);
    EXPECT_EQ(p.rules[0].name, "phrases/alot");
    EXPECT_EQ(p.rules[0].pattern, "(?<![\\w.@/'\\u2019-])[Aa]lot\\b(?![@/-]|\\.\\w)");
    EXPECT_EQ(*p.rules[0].messageTemplate, "Write \"a lot\" rather than \"alot\".");
    EXPECT_EQ(p.rules[1].pattern, "(?<![\\w.@/'\\u2019-])[Cc]ould care less\\b(?![@/-]|\\.\\w)");
    ASSERT_EQ(p.rules[1].examples.size(), 2u);
    EXPECT_TRUE(p.rules[1].examples[0].flagged);
    EXPECT_EQ(p.rules[1].examples[0].suggestions, std::vector<std::string>{"couldn't care less"});
    EXPECT_FALSE(p.rules[1].examples[1].flagged);
    EXPECT_EQ(p.rules[1].examples[1].sentence, "I care less.");
}

// The fields that tables share with rules are checked as in rules: the same
// mistake in a rule and in a table gives the same message at the same place.
TEST_F(RuleFiles, TableFieldsAreCheckedLikeRuleFields) {
    // The field under test is line 4 of the file, the message line 5.
    const auto inRule = [](const char* field) {
        // The message comes before match here, so the test also shows that rule fields may appear
        // in any order.
        return header + "rule r\n" + field + "    message Foo.\n    match \\bfoo\\b\n    flag \"a foo\" -> _\n" +
               "    pass \"a bar\"\n";
    };
    // The entry carries its own near miss as a second sentence, so the table compiles with no
    // other fields. Only the field under test can then cause an error.
    const auto inTable = [](const char* field) {
        return header + "table t\n" + field + "    message Not {bad}.\n" +
               "    alot => a lot :: We have alot of time. :: We have a lot of time.\n";
    };
    struct Case {
        const char* field;
        const char* message;
    } cases[] = {
        {"    country DE\n", "t.rules:4:13: expected US or GB"},
        {"    country us\n", "t.rules:4:13: expected US or GB"},
        {"    country\n", "t.rules:4:5: 'country' needs a value"},
        {"    option\n", "t.rules:4:5: 'option' needs a value"},
        {"    message\n", "t.rules:4:5: 'message' needs a value"},
        {"    message Again.\n", "t.rules:5:5: 'message' given twice"},
        // What both accept.
        {"    country GB\n", ""},
        {"    country US\n", ""},
    };
    // Each field is tried in both a rule and a table, and both must give the same message. An
    // empty expected message means both compile. "country us" fails, so the value is
    // case-sensitive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(errorOf(inRule(c.field)), c.message);
        EXPECT_EQ(errorOf(inTable(c.field)), c.message);
    }
}

// A table predicts the checker's suggestions for its flagged sentences: after a
// capital, capitalised as the checker does it (capitals inside a suggestion
// stay, a leading "i" becomes "I" in English).
TEST_F(RuleFiles, TableSuggestionsAfterACapitalAreTheCheckersCapitalisation) {
    // "In uk" and "Teh" start their sentences with a capital, so their suggestions are
    // capitalised. "|" separates alternatives ("the|thee" gives two). "alot" appears mid-sentence
    // in lower case, so "a lot" stays as written.
    const std::string path = write("t.rules", header +
                                                  "table phrases\n"
                                                  "    message Write \"{good}\".\n"
                                                  "    in uk => in the UK :: In uk we drive on the left.\n"
                                                  "    teh => the|thee :: Teh end.\n"
                                                  "    alot => a lot :: We have alot of time.\n");
    const lxrc::PackageDef p = lxrc::parseRuleFiles({path}, {});
    ASSERT_EQ(p.rules.size(), 3u);
    EXPECT_EQ(p.rules[0].examples.at(0).suggestions, std::vector<std::string>{"In the UK"});
    EXPECT_EQ(p.rules[1].examples.at(0).suggestions, (std::vector<std::string>{"The", "Thee"}));
    EXPECT_EQ(p.rules[2].examples.at(0).suggestions, std::vector<std::string>{"a lot"});
}

// Computes the key expected for a three-byte trigram: (c0·17161 + c1·131 + c2) mod 8191 + 1. The
// bytes are read as unsigned, so values above 127 stay positive, and the largest sum (255·17293)
// fits in 32 bits. The result lies in 1–8191, which leaves 0 free to mean "no key". For "foo"
// (102, 111, 111) the sum is 1765074, giving 4009 + 1 = 4010. The argument must have at least
// three bytes.
std::uint32_t key(const char* t) {
    return (std::uint32_t(static_cast<unsigned char>(t[0])) * 17161u + std::uint32_t(static_cast<unsigned char>(t[1])) * 131u +
            std::uint32_t(static_cast<unsigned char>(t[2]))) %
               8191u +
           1u;
}

TEST(Trigrams, TheKeyIsATrigramThatEveryMatchContains) {
    struct Case {
        const char* pattern;
        const char* trigram; // nullptr: no key
    } cases[] = {
        {"\\bfoo\\b", "foo"},
        {"\\b[Ii]ts a\\b", "its"},             // a class of one letter in both cases
        {"\\b(?:could|would) of\\b", "uld"},  // shared by both alternatives, rarest letters
        {"\\b(?:should|might) of\\b", " of"},
        {"ab(?:c)?de", nullptr},              // the optional part breaks "ab" from "de"
        {"x(?=yz)", nullptr},                 // a lookahead consumes nothing
        {"(?<!q)zzz", "zzz"},
        {"\\bqu+ick\\b", "ick"},
        {"(?i:jazz)", nullptr},               // case-insensitive letters say nothing
        {"\\d+ jazz", "azz"},
        {"\\b(\\w+) \\1\\b", nullptr},
        {"a\\.b\\.c", ".b."},
        {"[abc]xyz", "xyz"},
        {"(?<name>zoo)k", "zoo"}         // the rarer letters win,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // A null trigram in the table stands for requiredTrigram returning 0.
        EXPECT_EQ(lxrc::requiredTrigram(c.pattern), c.trigram ? key(c.trigram) : 0u);
    }
}

// Each offset is the byte where an instruction starts. So PushGroup, PushConstant, PushString and
// the jumps take 5 bytes, Call takes 3, and the others take 1. Jump targets are absolute offsets.
// "or" keeps its left value with JumpIfTrue and drops it with Pop before evaluating the right
// side. The if/else jumps to the else branch at 25 and skips it with Jump 31. The trigram is "zed"
// because (\w+) fixes no letters.
TEST_F(RuleFiles, DisassemblyShowsTheRecordTheTemplatesAndTheCode) {
    const std::string path = write("t.rules", header +
                                                  "list names: bob\n"
                                                  "rule r\n"
                                                  "    match \\b(\\w+) zed\\b\n"
                                                  "    when lower($1) in names or $1 == \"X\"\n"
                                                  "    suggest = if spell($1) then $1 else \"?\"\n"
                                                  "    message Zed.\n"
                                                  "    flag \"Bob zed\" -> \"Bob\"\n"
                                                  "    pass \"Bob\"\n");
    const lxrc::PackageDef p = lxrc::parseRuleFiles({path}, {});
    const lxrc::CompiledPackage c = lxrc::compilePackage(p);
    EXPECT_EQ(lxrc::disassembleRule(c.bytes, 0), "rule 0\n"
                                                  "  pattern    \\b(\\w+) zed\\b\n"
                                                  "  flags      0\n"
                                                  "  trigram    " + std::to_string(key("zed")) + "\n"
                                                  "  group      0\n"
                                                  "  condition  code:\n"
                                                  "    0: PushGroup 1\n"
                                                  "    5: Lower\n"
                                                  "    6: PushConstant 0\n"
                                                  "    11: In\n"
                                                  "    12: JumpIfTrue 29\n"
                                                  "    17: Pop\n"
                                                  "    18: PushGroup 1\n"
                                                  "    23: PushString 20    ; \"X\"\n"
                                                  "    28: Equal\n"
                                                  "    29: Return\n"
                                                  "  suggestion code:\n"
                                                  "    0: PushNone\n"
                                                  "    1: PushGroup 1\n"
                                                  "    6: Call spell 2\n"
                                                  "    9: JumpIfFalse 25\n"
                                                  "    14: Pop\n"
                                                  "    15: PushGroup 1\n"
                                                  "    20: Jump 31\n"
                                                  "    25: Pop\n"
                                                  "    26: PushString 18    ; \"?\"\n"
                                                  "    31: Return\n"
                                                  "  message    Zed.\n");
}

// ---------------------------------------------------------------------------
// What generated code computes, run on the rule machine: each case is a
// suggestion expression of its own rule, evaluated with the text "Hello world"
// and a host that knows one word.

namespace evaluation {

// Host for the evaluation test. Only spell does anything, accepting exactly "hello" in lower case,
// which is why the spell case lowercases text[0:5]. Every other method returns an empty value or
// nullptr.
class OneWordHost final : public lexivor::Host {
public:
    bool spell(const com::qam::vexo::lang::Locale&, const OUString& word) override { return word == u"hello"; }
    OUString morph(const com::qam::vexo::lang::Locale&, const OUString&, const OUString&, bool, bool) override { return {}; }
    OUString measurement(const OUString&, const OUString&, const OUString&, const OUString&, const OUString&,
                         const OUString&, bool) override {
        return {};
    }
    std::vector<OUString> stem(const com::qam::vexo::lang::Locale&, const OUString&) override { return {}; }
    std::vector<OUString> generate(const com::qam::vexo::lang::Locale&, const OUString&, const OUString&) override {
        return {};
    }
    OUString suggest(const com::qam::vexo::lang::Locale&, const OUString&) override { return {}; }
    OUString numberText(const OUString&, const OUString&) override { return {}; }
    icu::RegexMatcher* getConstantMatcher(unsigned int) override { return nullptr; }
};

// Each case becomes its own rule r<n> with its own pattern q<n>. Two rules with the same
// expression are refused, as an earlier test shows, so the patterns must differ. Rule index n then
// holds case n's suggestion code, which the loop below relies on.
TEST_F(RuleFiles, GeneratedCodeComputesWhatTheExpressionsSay) {
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"\"ab\" + \"cd\"", "abcd"},
        {"text[6:]", "world"},
        {"text[-5:-2]", "wor"},
        {"text[0]", "H"},
        {"lower(text)", "hello world"},
        {"upper(\"abc\")", "ABC"},
        {"capitalize(\"hELLO\")", "Hello"},
        {"replace(\"aaa\", \"a\", \"b\", 2)", "bba"},
        {"replace(\"aaa\", \"a\", \"b\")", "bbb"},
        {"if \"ab\" == \"ab\" then \"same\" else \"different\"", "same"},
        {"if \"ab\" != \"ab\" then \"different\" else \"same\"", "same"},
        {"none or \"fallback\"", "fallback"},
        {"\"first\" or \"second\"", "first"},
        {"\"\" and \"never\"", ""},
        {"\"a\" and \"b\"", "b"},
        {"if \"ell\" in text then \"in\" else \"out\"", "in"},
        {"if \"xyz\" not in text then \"out\" else \"in\"", "out"},
        {"if \"bob\" in names then \"listed\" else \"not\"", "listed"},
        {"if \"eve\" in names then \"listed\" else \"not\"", "not"},
        {"units[\"mile\"]", "mi"},
        {"if spell(lower(text[0:5])) then \"known\" else \"unknown\"", "known"},
        {"if not spell(\"xyzzy\") and not false then \"both\" else \"no\"", "both"},
        {"word_before(\"one two \") + word_after(\" three four\", 2)", "twofour"},
        {"translate(\"abc\", \"ab\", \"x\")", "xbc"},
    };
    std::string source = header + "list names: bob alice\nmap units: mile=mi foot=ft\n";
    // On "Hello world" (11 chars), a negative index counts from the end: text[-5:-2] spans 6 to 9,
    // giving "wor". "and" and "or" return one of their operands, so "" and "never" gives "".
    for (std::size_t n = 0; n < std::size(cases); ++n)
        source += "rule r" + std::to_string(n) + "\n    match q" + std::to_string(n) + "\n    suggest = " +
                  cases[n].expression + "\n    message m\n    flag \"q\" -> _\n    pass \"p\"\n";
    const lxrc::CompiledPackage compiled = lxrc::compilePackage(lxrc::parseRuleFiles({write("t.rules", source)}, {}));
    // The compiled bytes go to disk and are loaded back through RuleFile::load, so the test covers
    // the file format as well as the compiler.
    const std::string path = write("t.lxr", std::string(compiled.bytes.begin(), compiled.bytes.end()));
    OUString url;
    const OUString system = OUString::fromUtf8(path);
    // RuleFile::load takes a file URL, so the system path is converted first, and the test stops
    // if that fails.
    ASSERT_EQ(osl_getFileURLFromSystemPath(system.pData, &url.pData), osl_File_E_None);
    const auto file = lexivor::RuleFile::load(url);
    ASSERT_TRUE(file);
    OneWordHost host;
    com::qam::vexo::lang::Locale locale;
    locale.Language = u"en";
    const OUString text(u"Hello world");
    const std::vector<bool> options;
    // The context refers to the locals above, so they must outlive every run in the loop. The
    // options vector is empty.
    const lexivor::Context context{*file, locale, text, options, nullptr, host};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].expression);
        // Runs only the suggestion code of rule i and compares its string result, converted to
        // UTF-8, with the expected text.
        const lexivor::Value v = lexivor::run(context, file->getCode(file->getRule(static_cast<unsigned>(i)).suggestionCode));
        EXPECT_EQ(v.str.toUtf8().getStr(), std::string(cases[i].result));
    }
}

} // namespace evaluation

} // namespace
