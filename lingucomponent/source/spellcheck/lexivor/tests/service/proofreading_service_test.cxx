// doProofreading and the other operations of the proofreader interface, on
// packages made by the package builder.

#include "ServiceFixture.hxx"

#include <officehost/configuration.hxx>
#include <testsupport/LogCapture.hxx>

#include <filesystem>
#include <atomic>
#include <ostream>
#include <thread>

namespace lexivortest {
namespace {

namespace linguistic2 = com::qam::vexo::linguistic2;
using testsupport::LogCapture;
using testsupport::LogLine;
using lexivor::PackageBuilder;
using lexivor::RuleSpec;

// An error as the tests compare it.
struct Found {
    // Offset and length of the error in the checked paragraph, taken from nErrorStart and
    // nErrorLength; the error type and properties are not kept here.
    std::int32_t start = 0;
    std::int32_t length = 0;
    // Holds aRuleIdentifier, which in every expected record below is the pattern text of the rule,
    // such as "\\bteh\\b".
    std::string rule;
    std::string shortComment;
    std::string fullComment;
    // Kept in the order the service gives them; an empty vector (template "_") and a vector
    // holding one empty string (template "") are different results here.
    std::vector<std::string> suggestions;
    // The defaulted equality compares every member, so comparing vectors of Found also checks how
    // many errors there are and in what order.
    friend bool operator==(const Found&, const Found&) = default;
};

// Lets gtest print a readable record when an EXPECT_EQ on Found vectors fails.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    os << "{" << f.start << "+" << f.length << " [" << f.rule << "] '" << f.shortComment << "' / '" << f.fullComment
       << "' ->";
    for (const auto& s : f.suggestions) os << " '" << s << "'";
    return os << "}";
}

// Converts to UTF-8 so results can be compared with the narrow literals of the cases, including
// the escaped non-ASCII ones.
std::string u8(const OUString& s) { return std::string(s.toUtf8().getStr()); }

// Every error must have type 2; the type is checked here because Found does not store it, so a
// wrong type shows up as a separate failure.
std::vector<Found> found(const linguistic2::ProofreadingResult& result) {
    std::vector<Found> out;
    for (const auto& e : result.aErrors) {
        EXPECT_EQ(e.nErrorType, 2);
        // Suggestions start empty and are converted one by one from the UNO sequence just below.
        Found f{e.nErrorStart, e.nErrorLength, u8(e.aRuleIdentifier), u8(e.aShortComment), u8(e.aFullComment), {}};
        for (const auto& s : e.aSuggestions) f.suggestions.push_back(u8(s));
        out.push_back(std::move(f));
    }
    return out;
}

std::vector<std::string> suggestionsOf(const linguistic2::ProofreadingResult& result) {
    // Callers expect exactly one error; any other count gives a sentinel value, so their
    // comparison fails readably instead of indexing into aErrors[0].
    EXPECT_EQ(result.aErrors.getLength(), 1);
    if (result.aErrors.getLength() != 1) return {"<no single error>"};
    std::vector<std::string> out;
    for (const auto& s : result.aErrors[0].aSuggestions) out.push_back(u8(s));
    return out;
}

class ProofreadingTest : public ServiceTest {
protected:
    // Makes the package the only one installed and starts a new service on it.
    void install(const PackageBuilder& b) {
        // Every package goes in under the same name, so the directory is emptied first; otherwise
        // a package from an earlier loop case would stay installed.
        for (const auto& entry : std::filesystem::directory_iterator(tree->ruleDirectory()))
            std::filesystem::remove(entry.path());
        tree->add("case.lxr", b.build());
        // Starts a new service so the package just written is the one it reads.
        start();
    }
};

TEST_F(ProofreadingTest, ResultRecordsDescribeTheParagraphAndEachError) {
    PackageBuilder b = packageFor("en-US");
    // The "\\n" in the message splits it into the short comment and the full comment.
    b.rule({.pattern = "\\bteh\\b", .suggestion = "the", .message = "Possible typo\\nDid you mean \"the\"?"});
    install(b);

    // The suggested end of 3 is ignored: the result covers the whole 13 characters as one
    // sentence.
    const linguistic2::ProofreadingResult r = check(u"I saw teh cat", locale(u"en", u"US"), 0, 3);
    // The result echoes the document identifier, text and locale of the call and sets no flat
    // paragraph.
    EXPECT_EQ(r.aDocumentIdentifier, u"doc");
    EXPECT_FALSE(r.xFlatParagraph.is());
    EXPECT_EQ(r.aText, u"I saw teh cat");
    EXPECT_EQ(r.aLocale, locale(u"en", u"US"));
    EXPECT_EQ(r.nStartOfSentencePosition, 0);
    EXPECT_EQ(r.nBehindEndOfSentencePosition, 13);
    EXPECT_EQ(r.nStartOfNextSentencePosition, 13);
    EXPECT_FALSE(r.aProperties.hasElements());
    EXPECT_TRUE(r.xProofreader == service);
    EXPECT_EQ(found(r), (std::vector<Found>{{6, 3, "\\bteh\\b", "Possible typo", "Did you mean \"the\"?", {"the"}}}));
    ASSERT_EQ(r.aErrors.getLength(), 1);
    EXPECT_FALSE(r.aErrors[0].aProperties.hasElements());
}

TEST_F(ProofreadingTest, OnlyTheStartOfAParagraphIsChecked) {
    PackageBuilder b = packageFor("en-US");
    b.rule({.pattern = "a", .message = "m"});
    install(b);
    struct Case {
        std::u16string_view text;
        Locale where;
        std::int32_t start;
        std::int32_t suggestedEnd;
        std::int32_t expectedEnd;
        std::int32_t expectedErrors;
    };
    // A call at 0 covers the whole paragraph whatever end was suggested, and the pattern "a" finds
    // the four a's of "a banana". A call at 5 keeps the suggested end 7 and reports nothing.
    // Locales without an exact package, including "en" alone and en-GB, report nothing but still
    // cover the paragraph.
    const Case cases[] = {
        {u"a banana", locale(u"en", u"US"), 5, 7, 7, 0},
        {u"a banana", locale(u"en", u"US"), 0, 3, 8, 4},
        {u"", locale(u"en", u"US"), 0, 0, 0, 0},
        {u"a banana", locale(u"de", u"DE"), 0, 2, 8, 0}, // no package
        {u"a banana", locale(u"en"), 0, 2, 8, 0},        // no fallback to a region
        {u"a banana", locale(u"en", u"GB"), 0, 2, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << OUString(c.text) << " at " << c.start << " in " << c.where.Language << "-"
                                        << c.where.Country);
        // Arguments: text, locale, start position, suggested end.
        const auto r = check(OUString(c.text), c.where, c.start, c.suggestedEnd);
        EXPECT_EQ(r.nStartOfSentencePosition, c.start);
        EXPECT_EQ(r.nBehindEndOfSentencePosition, c.expectedEnd);
        // The next sentence starts where this one ends in every case.
        EXPECT_EQ(r.nStartOfNextSentencePosition, c.expectedEnd);
        EXPECT_EQ(r.aErrors.getLength(), c.expectedErrors);
        EXPECT_TRUE(r.xProofreader == service);
    }
}

TEST_F(ProofreadingTest, SuggestionTemplatesExpandGroupsNamesAndEscapes) {
    struct Case {
        const char* templ;
        std::vector<std::string> expected;
    };
    // Traced on "hello world": group 1 is "hello", group 2 is "world", and group 3 ( x) does not
    // take part. "_" gives no suggestion at all while "" gives one empty suggestion. "|" and the
    // "\\n" escape both separate suggestions, and "\\12" reads two digits, so it becomes an empty
    // string.
    const Case cases[] = {
        {"_", {}},
        {"_x", {"_x"}},
        {"", {""}},
        {"\\2 \\1", {"world hello"}},
        {"\\0!", {"hello world!"}},
        {"[\\3]", {"[]"}},          // the optional group did not take part
        {"<\\12>", {"<>"}},         // two digits are read; there is no group 12
        {"\\1\\0", {"hellohello world"}},
        {"\\g<second>", {"world"}}, // the first record of that name wins
        {"\\g<2>", {"world"}},
        {"\\g<0>", {"hello world"}},
        {"(\\g<-1>)", {"()"}},
        {"(\\g<nope>)", {"()"}},
        {"\\gx", {"gx"}},
        {"\\g<open", {"g<open"}},
        {"a\\\\b", {"a\\b"}},
        {"a\\nb", {"a", "b"}},
        {"a\\tb\\rc", {"a\tb\rc"}},
        {"\\q", {"q"}},
        {"end\\", {"end\\"}},
        {"one|two||", {"one", "two", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templ);
        PackageBuilder b = packageFor("en-US");
        // "second" is named twice; the case "\\g<second>" giving "world" shows that the first
        // entry, which maps it to group 2, wins.
        b.rule({.pattern = "(\\w+) (\\w+)( x)?",
                .suggestion = c.templ,
                .message = "m",
                .groupNames = {{"second", 2}, {"first", 1}, {"second", 1}}});
        install(b);
        const auto r = check(u"hello world", locale(u"en", u"US"));
        EXPECT_EQ(suggestionsOf(r), c.expected);
    }
}

TEST_F(ProofreadingTest, CapitalisedMatchesCapitaliseTheirSuggestions) {
    struct Case {
        const char* tag;
        Locale where;
        std::u16string_view text;
        const char* templ;
        std::uint32_t flags;
        std::vector<std::string> expected;
    };
    // Flag 2 changes a suggestion only when the match itself is capitalised ("In", not "in").
    // Turkish and Azerbaijani give dotted capital I, and Dutch capitalises "ij" as "IJ". The en-US
    // case turns "hELLO" into "Hello" but "iPhone" into "IPhone", and an empty suggestion stays
    // empty.
    const Case cases[] = {
        {"tr", locale(u"tr"), u"In the beginning", "in|into", 2, {"\u0130n", "\u0130nto"}},
        {"az", locale(u"az"), u"In the beginning", "in|into", 2, {"\u0130n", "\u0130nto"}},
        {"nl", locale(u"nl"), u"In the beginning", "ijs|in|i", 2, {"IJs", "In", "I"}},
        {"en-US", locale(u"en", u"US"), u"In the beginning", "iPhone|hELLO|\u00e9lan||x", 2,
         {"IPhone", "Hello", "\u00c9lan", "", "X"}},
        {"en-US", locale(u"en", u"US"), u"in the beginning", "iPhone|hELLO", 2, {"iPhone", "hELLO"}},
        {"en-US", locale(u"en", u"US"), u"In the beginning", "iPhone|hELLO", 0, {"iPhone", "hELLO"}},
        {"tr", locale(u"tr"), u"in the beginning", "in", 2, {"in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << OUString(c.text) << " " << c.templ << " flags " << c.flags);
        // The package is built for the same tag as the checked locale; with any other tag the
        // checker would find no package and report no error.
        PackageBuilder b = packageFor(c.tag);
        b.rule({.pattern = "^[Ii]n\\b", .flags = c.flags, .suggestion = c.templ, .message = "m"});
        install(b);
        EXPECT_EQ(suggestionsOf(check(OUString(c.text), c.where)), c.expected);
    }
}

TEST_F(ProofreadingTest, MessagesGiveShortAndFullCommentsAndLinks) {
    struct Case {
        const char* message;     // template, or
        const char* messageCode; // assembly when not null
        std::string shortComment;
        std::string fullComment;
        std::string url; // empty: no property
    };
    // In the first case the part after the break is a link: it becomes the FullCommentURL
    // property, and the full comment repeats the short one. "|" also splits, and the pieces are
    // trimmed. With three lines the full comment is the last one. Code that yields None, or that
    // stops without Return, gives empty comments.
    const Case cases[] = {
        {"Short\\n https://example.org/rule ", nullptr, "Short", "Short", "https://example.org/rule"},
        {nullptr, "PushString \"first\\\\nsecond\"\nReturn", "first", "second", ""},
        {"  one | two  ", nullptr, "one", "two", ""},
        {"a\\nb\\nc", nullptr, "a", "c", ""},
        {"only", nullptr, "only", "only", ""},
        {"", nullptr, "", "", ""},
        {nullptr, "PushNone\nReturn", "", "", ""},
        {nullptr, "PushString \"x\"", "", "", ""}, // no Return: the run yields None
        {"See \\1: file://\\1", nullptr, "See ab: file://ab", "See ab: file://ab", "See ab: file://ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : c.messageCode);
        PackageBuilder b = packageFor("en-US");
        RuleSpec rule{.pattern = "(ab)", .suggestion = "s"};
        if (c.message) rule.message = c.message;
        // When message code is given, its result is split in the same way as a template.
        if (c.messageCode) rule.messageCode = b.code(c.messageCode);
        b.rule(rule);
        install(b);
        const auto r = check(u"x ab x", locale(u"en", u"US"));
        ASSERT_EQ(r.aErrors.getLength(), 1);
        const auto& e = r.aErrors[0];
        EXPECT_EQ(u8(e.aShortComment), c.shortComment);
        EXPECT_EQ(u8(e.aFullComment), c.fullComment);
        // A case without a URL must give no properties at all.
        if (c.url.empty()) {
            EXPECT_FALSE(e.aProperties.hasElements());
            continue;
        }
        ASSERT_EQ(e.aProperties.getLength(), 1);
        const auto& p = e.aProperties[0];
        EXPECT_EQ(p.Name, u"FullCommentURL");
        EXPECT_EQ(p.Handle, 0);
        EXPECT_EQ(p.State, com::qam::vexo::beans::PropertyState_DIRECT_VALUE);
        EXPECT_EQ(u8(p.Value.get<OUString>()), c.url);
    }
}

TEST_F(ProofreadingTest, ComputedSuggestionsComeFromRuleCode) {
    struct Case {
        const char* code;
        std::vector<std::string> expected;
    };
    // The code result replaces the "_" template. In the first case group 1 "ab" becomes "AB", then
    // "|", then "Ab", which is split into two suggestions. None and a non-string result each give
    // one empty suggestion.
    const Case cases[] = {
        {"PushGroup 1\nUpper\nPushString \"|\"\nConcat\nPushGroup 1\nCapitalize\nConcat\nReturn", {"AB", "Ab"}},
        {"PushNone\nReturn", {""}},
        {"PushInteger 7\nReturn", {""}}, // only the str field counts
        {"PushString \"_\"\nReturn", {"_"}}, // "_" means nothing special for code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PackageBuilder b = packageFor("en-US");
        b.rule({.pattern = "(ab)", .suggestion = "_", .suggestionCode = b.code(c.code), .message = "m"});
        install(b);
        EXPECT_EQ(suggestionsOf(check(u"x ab x", locale(u"en", u"US"))), c.expected);
    }
}

TEST_F(ProofreadingTest, ConditionsAndErrorGroupsSelectMatches) {
    PackageBuilder b = packageFor("en-US");
    b.option("on", true);
    b.option("off", false);
    // The code pushes None and the option name and then runs Call 0 2; the expected results show
    // it holds for "on" and fails for "off".
    const auto optionCheck = [&b](const char* name) {
        return b.code(std::string("PushNone\nPushString \"") + name + "\"\nCall 0 2\nReturn");
    };
    b.rule({.pattern = "aa", .message = "every match, in text order, not overlapping"});
    b.rule({.pattern = "b(c)(d)?", .message = "group 1", .errorGroup = 1});
    b.rule({.pattern = "b(c)(d)?", .message = "group 2 only where it took part", .errorGroup = 2});
    b.rule({.pattern = "b(c)", .message = "no group 5", .errorGroup = 5});
    b.rule({.pattern = "\\bz\\b", .message = "option on", .condition = optionCheck("on")});
    b.rule({.pattern = "\\bz\\b", .message = "option off", .condition = optionCheck("off")});
    b.rule({.pattern = "\\bz\\b", .message = "broken condition", .condition = b.rawCode({0xff})});
    b.rule({.pattern = "(?=q)", .message = "an empty match is an error of length 0"});
    install(b);

    // Trace on "aaaaa bc bcd z q": "aa" matches at 0 and 2, and the single a left at 4 does not
    // match. Error group 1 marks the c at 7 and at 10, group 2 marks only the d at 11, and group 5
    // gives nothing. Only the "on" condition passes, since the undecodable condition drops its
    // rule. The empty lookahead before q gives length 0 at 15. Rules without a suggestion report
    // one empty suggestion.
    EXPECT_EQ(found(check(u"aaaaa bc bcd z q", locale(u"en", u"US"))),
              (std::vector<Found>{
                  {0, 2, "aa", "every match, in text order, not overlapping", "every match, in text order, not overlapping", {""}},
                  {2, 2, "aa", "every match, in text order, not overlapping", "every match, in text order, not overlapping", {""}},
                  {7, 1, "b(c)(d)?", "group 1", "group 1", {""}},
                  {10, 1, "b(c)(d)?", "group 1", "group 1", {""}},
                  {11, 1, "b(c)(d)?", "group 2 only where it took part", "group 2 only where it took part", {""}},
                  {13, 1, "\\bz\\b", "option on", "option on", {""}},
                  {15, 0, "(?=q)", "an empty match is an error of length 0", "an empty match is an error of length 0", {""}},
              }));
}

TEST_F(ProofreadingTest, ErrorsComeInRuleOrderAndAreNeverMerged) {
    PackageBuilder b = packageFor("en-US");
    b.rule({.pattern = "world", .suggestion = "A", .message = "first rule"});
    b.rule({.pattern = "hello", .suggestion = "B", .message = "second rule"});
    b.rule({.pattern = "world", .suggestion = "C", .message = "third rule"});
    install(b);
    // Errors follow rule order, not text order, and two rules flagging the same span give two
    // separate errors.
    EXPECT_EQ(found(check(u"hello world", locale(u"en", u"US"))),
              (std::vector<Found>{{6, 5, "world", "first rule", "first rule", {"A"}},
                                  {0, 5, "hello", "second rule", "second rule", {"B"}},
                                  {6, 5, "world", "third rule", "third rule", {"C"}}}));
}

// A rule with a trigram is tried only when the lowered text contains that trigram, and it is
// compiled only then, which the log checks below show.
TEST_F(ProofreadingTest, TheTrigramPreCheckSkipsRulesBeforeTheyAreCompiled) {
    PackageBuilder b = packageFor("en-US");
    const std::uint32_t abc = lexivor::trigramKey(u'a', u'b', u'c');
    // The expression would match anywhere; the pre-check alone keeps it from texts without "abc".
    b.rule({.pattern = "x", .trigram = abc, .message = "pre-checked"});
    // Does not compile: the warning shows when the rule is compiled.
    b.rule({.pattern = "abc(", .trigram = abc, .message = "broken"});
    b.rule({.pattern = "y", .message = "no pre-check"});
    install(b);
    // Collects the warnings of the named log area from this point on.
    LogCapture log("lingucomponent.lexivor");

    EXPECT_EQ(found(check(u"x y", locale(u"en", u"US"))),
              (std::vector<Found>{{2, 1, "y", "no pre-check", "no pre-check", {""}}}));
    // Without "abc" in the text, neither trigram rule is tried, so the broken one gives no
    // warning.
    EXPECT_TRUE(log.texts(SALQX_LOG_WARN).empty());

    // The pre-check looks at the lowered text.
    EXPECT_EQ(found(check(u"x ABC y", locale(u"en", u"US"))),
              (std::vector<Found>{{0, 1, "x", "pre-checked", "pre-checked", {""}},
                                  {6, 1, "y", "no pre-check", "no pre-check", {""}}}));
    EXPECT_EQ(log.texts(SALQX_LOG_WARN), (std::vector<std::string>{"rule 1 of test does not compile"}));

    // A rule that does not compile is tried only once per package.
    check(u"abc abc", locale(u"en", u"US"));
    // The second text passes the pre-check again but adds no second warning.
    EXPECT_EQ(log.texts(SALQX_LOG_WARN).size(), 1u);
}

TEST_F(ProofreadingTest, AnIgnoredRuleIsNotCompiled) {
    PackageBuilder b = packageFor("en-US");
    b.rule({.pattern = "abc(", .message = "broken"}); // the warning shows when the rule is compiled
    b.rule({.pattern = "y", .message = "kept"});
    install(b);
    LogCapture log("lingucomponent.lexivor");
    // A rule is ignored by its identifier, here its pattern text, and its compile warning does not
    // appear while it is ignored.
    service->ignoreRule(u"abc(", locale(u"en", u"US"));
    EXPECT_EQ(found(check(u"abc y", locale(u"en", u"US"))), (std::vector<Found>{{4, 1, "y", "kept", "kept", {""}}}));
    EXPECT_TRUE(log.texts(SALQX_LOG_WARN).empty());
    service->resetIgnoreRules();
    check(u"abc y", locale(u"en", u"US"));
    // After the reset the rule is tried again and the warning names it as rule 0.
    EXPECT_EQ(log.texts(SALQX_LOG_WARN), (std::vector<std::string>{"rule 0 of test does not compile"}));
}

TEST_F(ProofreadingTest, ARunawaySearchOnlyCostsItsOwnRule) {
    PackageBuilder b = packageFor("en-US");
    b.rule({.pattern = "(a+)+$", .message = "backtracks without end"});
    b.rule({.pattern = "\\bb\\b", .message = "still checked"});
    install(b);
    // Forty a's followed by " b !" can never satisfy "(a+)+$". The b sits at offset 41 (forty a's,
    // then a space), and the test expects only the second rule's error.
    const OUString text = OUString(std::u16string(40, u'a')) + u" b !";
    EXPECT_EQ(found(check(text, locale(u"en", u"US"))),
              (std::vector<Found>{{41, 1, "\\bb\\b", "still checked", "still checked", {""}}}));
}

TEST_F(ProofreadingTest, ConcurrentCallersAndOptionChangesShareOnePackage) {
    PackageBuilder b = packageFor("en-US");
    b.option("on", true);
    b.rule({.pattern = "\\b(a) ([aeiou]\\w*)",
            .suggestion = "an \\2",
            .message = "vowel",
            .condition = b.code("PushNone\nPushString \"on\"\nCall 0 2\nReturn")});
    b.rule({.pattern = "\\bteh\\b", .suggestion = "the", .message = "typo"});
    install(b);
    const OUString text = u"a apple and teh egg, a orange and teh end";
    // A single-threaded check gives the reference: two "a"+vowel errors and two "teh" errors.
    const std::vector<Found> expected = found(check(text, locale(u"en", u"US")));
    ASSERT_EQ(expected.size(), 4u);

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each of the four threads runs 40 checks and compares each result with the reference;
        // mismatches is atomic because all threads increment it. The captured locals live until
        // the joins below.
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i)
                if (found(service->doProofreading(u"doc", text, locale(u"en", u"US"), 0, text.getLength(), {})) != expected)
                    ++mismatches;
        });
    }
    // Every change reloads the options while the others are checking.
    threads.emplace_back([] {
        // The value alternates between true and false, so each write is a change.
        for (int i = 0; i < 40; ++i)
            officehost::configuration::setValue(
                u"/org.ambrel.Office.Linguistic/GrammarChecking/SentenceChecking/other/x", zel::uno::Any(i % 2 == 0));
    });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(ProofreadingTest, IgnoredRulesAreOffForEveryLocaleUntilReset) {
    PackageBuilder en = packageFor("en-US", "english");
    en.rule({.pattern = "\\bfoo\\b", .message = "foo"});
    en.rule({.pattern = "\\bbar\\b", .message = "bar"});
    tree->add("en.lxr", en.build());
    PackageBuilder de = packageFor("de-DE", "german");
    de.rule({.pattern = "\\bfoo\\b", .message = "foo auf Deutsch"});
    tree->add("de.lxr", de.build());
    start();

    // Returns the rule identifiers found in "foo bar" for the given locale, in the order the
    // errors come.
    const auto rulesFound = [this](const Locale& where) {
        std::vector<std::string> ids;
        for (const auto& f : found(check(u"foo bar", where))) ids.push_back(f.rule);
        return ids;
    };
    using Ids = std::vector<std::string>;
    EXPECT_EQ(rulesFound(locale(u"en", u"US")), (Ids{"\\bfoo\\b", "\\bbar\\b"}));
    // The identifier is the pattern text, and both packages use "\\bfoo\\b", so the ignore reaches
    // en-US and de-DE alike.
    service->ignoreRule(u"\\bfoo\\b", locale(u"fr", u"FR")); // the locale does not matter
    EXPECT_EQ(rulesFound(locale(u"en", u"US")), (Ids{"\\bbar\\b"}));
    EXPECT_EQ(rulesFound(locale(u"de", u"DE")), (Ids{}));
    service->resetIgnoreRules();
    EXPECT_EQ(rulesFound(locale(u"en", u"US")), (Ids{"\\bfoo\\b", "\\bbar\\b"}));
    EXPECT_EQ(rulesFound(locale(u"de", u"DE")), (Ids{"\\bfoo\\b"}));
}

class CountingListener final : public cppu::WeakImplHelper<linguistic2::XLinguServiceEventListener> {
public:
    void disposing(const com::qam::vexo::lang::EventObject&) override {}
    // Records every event it receives; this file uses it only as a listener object.
    void processLinguServiceEvent(const linguistic2::LinguServiceEvent& event) override { events.push_back(event); }
    std::vector<linguistic2::LinguServiceEvent> events;
};

TEST_F(ProofreadingTest, ListenersAreRegisteredOnce) {
    start();
    Reference<linguistic2::XLinguServiceEventBroadcaster> broadcaster(service, zel::uno::REF_QUERY);
    ASSERT_TRUE(broadcaster.is());
    Reference<linguistic2::XLinguServiceEventListener> listener(new CountingListener);
    // An empty reference is rejected.
    EXPECT_FALSE(broadcaster->addLinguServiceEventListener({}));
    EXPECT_TRUE(broadcaster->addLinguServiceEventListener(listener));
    EXPECT_FALSE(broadcaster->addLinguServiceEventListener(listener));
    // The same object through another of its interfaces is the same listener.
    Reference<com::qam::vexo::lang::XEventListener> base(listener, zel::uno::REF_QUERY);
    Reference<linguistic2::XLinguServiceEventListener> again(base, zel::uno::REF_QUERY);
    // A reference got through another interface of the same object counts as the same listener, so
    // adding it again fails.
    EXPECT_FALSE(broadcaster->addLinguServiceEventListener(again));
    EXPECT_TRUE(broadcaster->removeLinguServiceEventListener(listener));
    // Removal succeeds only once, for a listener that is registered.
    EXPECT_FALSE(broadcaster->removeLinguServiceEventListener(listener));
    EXPECT_FALSE(broadcaster->removeLinguServiceEventListener({}));
}

TEST_F(ProofreadingTest, ServiceNamesAndDisplayNames) {
    PackageBuilder b = packageFor("en-US", "english");
    b.displayName("English grammar");
    b.rule({.pattern = "a", .message = "m"});
    install(b);
    Reference<com::qam::vexo::lang::XServiceInfo> info(service, zel::uno::REF_QUERY);
    Reference<com::qam::vexo::lang::XServiceDisplayName> display(service, zel::uno::REF_QUERY);
    ASSERT_TRUE(info.is());
    ASSERT_TRUE(display.is());
    EXPECT_EQ(info->getImplementationName(), u"zel.lingu.Lexivor");
    EXPECT_EQ(strings(info->getSupportedServiceNames()), (std::vector<OUString>{u"com.qam.vexo.linguistic2.Proofreader"}));
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.linguistic2.Proofreader"));
    EXPECT_FALSE(info->supportsService(u"com.qam.vexo.linguistic2.SpellChecker"));
    EXPECT_FALSE(service->isSpellChecker());
    // The display name comes from the package for its own locale; for a locale without a package
    // the name "Lexivor" is expected.
    EXPECT_EQ(display->getServiceDisplayName(locale(u"en", u"US")), u"English grammar");
    EXPECT_EQ(display->getServiceDisplayName(locale(u"de", u"DE")), u"Lexivor");
}

} // namespace
} // namespace lexivortest
