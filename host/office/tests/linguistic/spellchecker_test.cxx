/*
 * Tests the spell-checking service end to end. The fixture writes small Hunspell dictionaries into
 * a directory placed first on DICPATH, starts the host, and creates the checker by service name.
 * The tests cover locale listing, isValid and spell, and the underscore prefix that asks for
 * suggestions. They also pass XML query strings as the word to spell() to get analysis, stems and
 * generated forms. Further tests compare the checker that uses the build's form index with
 * checkers over the bare dictionary pair or a blanked one, and check refused queries, concurrent
 * calls and the process-wide linguistic mutex.
 */
#include "configuration/profilefixture.hxx"

#include <com/qam/vexo/lang/servicedisplayname.hxx>
#include <com/qam/vexo/linguistic2/spelling.hxx>
#include <comphelper/processfactory.hxx>
#include <languagetag/languagetag.hxx>
#include <linguistic/misc.hxx>

#include <testsupport/HostTest.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace {

using ::com::qam::vexo::lang::IllegalArgumentException;
using ::com::qam::vexo::lang::Locale;
using ::com::qam::vexo::linguistic2::XSpellAlternatives;
using ::com::qam::vexo::linguistic2::XSpellChecker;
using officehost::test::ScopedEnvironment;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
namespace SpellFailure = ::com::qam::vexo::linguistic2::SpellFailure;

const Locale kEnUS{u"en", u"US", u""};
const Locale kEnGB{u"en", u"GB", u""};
// kTest is the locale of the xx_QQ dictionary that the fixture writes; no installed dictionary
// serves it.
const Locale kTest{u"xx", u"QQ", u""};

std::vector<OUString> toVector(const Sequence<OUString>& s) { return std::vector<OUString>(s.begin(), s.end()); }

// Builds the string that spell() takes in place of a word. The word is inserted as given, without
// escaping, and getWord() later returns this whole string.
OUString analyzeQuery(const OUString& word) {
    return u"<?xml?><query type='analyze'><word>" + word + u"</word></query>";
}
OUString stemQuery(const OUString& word) { return u"<?xml?><query type='stem'><word>" + word + u"</word></query>"; }
// A generate query holds two words: a lemma and an example whose inflection is copied. For
// example, ("walk", "houses") asks for walk inflected like a plural, which gives "walks".
OUString generateQuery(const OUString& word, const OUString& example) {
    return u"<?xml?><query type='generate'><word>" + word + u"</word><word>" + example + u"</word></query>";
}

// A host with the installed dictionaries and, first on DICPATH, small
// dictionaries with morphology (en_US has none worth the name).
class SpellCheckerTest : public officehost::test::ProfileTest {
protected:
    // The dictionaries are written and DICPATH is set before startHost, so the checker created
    // afterwards finds them. dicPath_ keeps the variable set for the whole test.
    SpellCheckerTest() {
        dictionaries_ = profileFile().parent_path() / "dictionaries";
        std::filesystem::create_directories(dictionaries_);
        // Suffix S adds "s" with is:plural and suffix D adds "ed" with is:past. Because walk is
        // listed twice, as noun and as verb, its analysis shows two readings.
        write("xx_QQ.aff", "SET UTF-8\nSFX S Y 1\nSFX S 0 s . is:plural\nSFX D Y 1\nSFX D 0 ed . is:past\n");
        // The leading 5 is the entry count. go has no flags, so "goes" is not a word here. amp's
        // po: field holds &, < and >, which exercises escaping in analysis markup.
        write("xx_QQ.dic", "5\nwalk/S po:noun\nwalk/D po:verb\nhouse/S po:noun\ngo po:verb\namp po:a&b<c>\n");
        // Latin-1, and named with a variant that the locale drops.
        write("yy_QQ_latin.aff", "SET ISO8859-1\nTRY e\xe9\n");
        // The bytes of both files are in the encoding named by the SET line, so the checker must
        // convert words and suggestions to and from it.
        write("yy_QQ_latin.dic", "2\ncaf\xe9\nna\xefve\n");
        dicPath_.emplace("DICPATH", dictionaries_.c_str());
        startHost();
        auto context = comphelper::getProcessComponentContext();
        checker_.set(
            context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.linguistic2.SpellChecker", context),
            REF_QUERY);
    }
    // Binary mode writes the bytes unchanged, which the single-byte-encoded files need.
    void write(const char* name, const std::string& text) {
        std::ofstream out(dictionaries_ / name, std::ios::binary);
        out << text;
    }
    // Passes an empty property list, so only the word and locale affect the result.
    Reference<XSpellAlternatives> spell(const OUString& word, const Locale& locale = kEnUS) {
        return checker_->spell(word, locale, {});
    }
    // Meant for query strings. A null result counts as a test failure but still returns an empty
    // vector, so the calling test can go on comparing.
    std::vector<OUString> answer(const OUString& query, const Locale& locale = kEnUS) {
        auto alternatives = spell(query, locale);
        if (!alternatives.is()) ADD_FAILURE() << "no answer for " << query;
        return alternatives.is() ? toVector(alternatives->getAlternatives()) : std::vector<OUString>();
    }

    // Lives under the profile directory; TheFormIndexAnswersAsHunspellDoes also creates sibling
    // directories beside it.
    std::filesystem::path dictionaries_;
    std::optional<ScopedEnvironment> dicPath_;
    Reference<XSpellChecker> checker_;
};

TEST_F(SpellCheckerTest, ServesTheLocalesOfItsDictionaries) {
    ASSERT_TRUE(checker_.is());
    Reference<::com::qam::vexo::lang::XServiceInfo> info(checker_, REF_QUERY);
    ASSERT_TRUE(info.is());
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.linguistic2.SpellChecker"));
    Reference<::com::qam::vexo::lang::XServiceDisplayName> name(checker_, REF_QUERY);
    ASSERT_TRUE(name.is());
    EXPECT_EQ(name->getServiceDisplayName(kEnUS), u"Hunspell SpellChecker");

    auto offered = checker_->getLocales();
    std::vector<Locale> locales(offered.begin(), offered.end());
    // At least the two written locales plus the installed English ones must be offered.
    ASSERT_GE(locales.size(), 3u);
    // DICPATH's dictionaries come first, in file-name order.
    EXPECT_EQ(locales[0], kTest);
    EXPECT_EQ(locales[1], (Locale{u"yy", u"QQ", u""}));
    EXPECT_NE(std::find(locales.begin(), locales.end(), kEnUS), locales.end());
    EXPECT_NE(std::find(locales.begin(), locales.end(), kEnGB), locales.end());
    EXPECT_TRUE(checker_->hasLocale(kEnUS));
    EXPECT_TRUE(checker_->hasLocale(Locale{u"yy", u"QQ", u""}));
    // hasLocale matches exactly: a bare "en", the qlt form of the latin-variant dictionary, an
    // empty locale and an unknown one are all refused, although en-US and yy-QQ are served.
    for (const Locale& l :
         {Locale{u"en", u"", u""}, Locale{u"qlt", u"QQ", u"yy-QQ-latin"}, Locale{}, Locale{u"zz", u"ZZ", u""}})
        EXPECT_FALSE(checker_->hasLocale(l)) << LanguageTag::convertToBcp47(l);
}

TEST_F(SpellCheckerTest, ChecksWordsWithHunspell) {
    struct Case {
        const char16_t* word;
        Locale locale;
        bool valid;
    };
    const Case cases[] = {
        {u"walked", kEnUS, true},
        {u"Walked", kEnUS, true},
        {u"houses", kEnUS, true},
        {u"colour", kEnUS, false},
        {u"teh", kEnUS, false},
        {u"xyzzyq", kEnUS, false},
        {u"colour", kEnGB, true},
        {u"color", kEnGB, false},
        {u"teh", kEnGB, false},
        {u"walks", kTest, true},
        {u"walked", kTest, true},
        {u"goes", kTest, false},
        {u"caf\u00e9", {u"yy", u"QQ", u""}, true},
        {u"na\u00efve", {u"yy", u"QQ", u""}, true},
        // Not in Latin-1, so not in that dictionary, and no failure either.
        {u"caf\u0115", {u"yy", u"QQ", u""}, false},
        {u"lone \xD800", kEnUS, false},
        // Nothing to mark: empty words, and locales without a dictionary.
        {u"", kEnUS, true},
        {u"xyzzyq", {u"zz", u"ZZ", u""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.word).toUtf8().toStdString());
        // A valid expectation of true also covers empty words and locales without a dictionary, so
        // isValid and spell() must agree on those too.
        EXPECT_EQ(checker_->isValid(OUString(c.word), c.locale, {}), c.valid);
        // spell() agrees: null exactly for the words that are correct.
        EXPECT_EQ(!spell(OUString(c.word), c.locale).is(), c.valid);
    }
}

TEST_F(SpellCheckerTest, WrongWordsComeWithSuggestions) {
    auto teh = spell(u"teh");
    ASSERT_TRUE(teh.is());
    EXPECT_EQ(teh->getWord(), u"teh");
    EXPECT_EQ(teh->getLocale(), kEnUS);
    EXPECT_EQ(teh->getFailureType(), SpellFailure::SPELLING_ERROR);
    std::vector<OUString> suggestions = toVector(teh->getAlternatives());
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions[0], u"the");
    // The count is an int16, so the vector size is narrowed before the comparison.
    EXPECT_EQ(teh->getAlternativesCount(), static_cast<std::int16_t>(suggestions.size()));

    auto nothing = spell(u"xyzzyq");
    ASSERT_TRUE(nothing.is());
    // A wrong word with no suggestions still gets an object, with count 0, so null stays reserved
    // for correct words.
    EXPECT_EQ(nothing->getAlternativesCount(), 0);

    // Suggestions are decoded from the dictionary's own encoding.
    EXPECT_EQ(toVector(spell(u"cafe", {u"yy", u"QQ", u""})->getAlternatives()), (std::vector<OUString>{u"caf\u00e9"}));
}

TEST_F(SpellCheckerTest, UnderscoreAsksForSuggestionsOfAnyWord) {
    // The leading underscore makes spell() return suggestions for the rest of the word, so "_teh"
    // gets the same list as "teh".
    EXPECT_EQ(answer(u"_teh"), toVector(spell(u"teh")->getAlternatives()));
    // Also for a correct word, which a plain spell() would not answer.
    std::vector<OUString> walked = answer(u"_walked");
    EXPECT_NE(std::find(walked.begin(), walked.end(), u"walked"), walked.end());
    // Even with no suggestions an object comes back, because answer() would report a failure on
    // null.
    EXPECT_EQ(answer(u"_xyzzyq"), std::vector<OUString>());
    // getWord keeps the underscore: the object describes the query as given.
    EXPECT_EQ(spell(u"_teh")->getWord(), u"_teh");
}

TEST_F(SpellCheckerTest, AnalysisAnswersAreOneAlternativeInHunspellMarkup) {
    struct Case {
        const char16_t* word;
        Locale locale;
        std::vector<OUString> answer;
    };
    const Case cases[] = {
        {u"walked", kEnUS, {u"<code><a> st:walk po:verb is:past</a><a> st:walk po:verb is:ppart</a></code>"}},
        {u"walk", kTest, {u"<code><a> st:walk po:noun</a><a> st:walk po:verb</a></code>"}},
        {u"houses", kTest, {u"<code><a> st:house po:noun is:plural</a></code>"}},
        {u"amp", kTest, {u"<code><a> st:amp po:a&amp;b&lt;c></a></code>"}},
        {u"goes", kTest, {}},
        {u"xyzzyq", kEnUS, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.word).toUtf8().toStdString());
        // The whole analysis is a single alternative: <code> wraps one <a> per reading, and each
        // reading's fields follow a leading blank. & and < are escaped but > is not, as the amp
        // case expects.
        EXPECT_EQ(answer(analyzeQuery(OUString(c.word)), c.locale), c.answer);
        // getWord returns the full query string, not the word inside it.
        EXPECT_EQ(spell(analyzeQuery(OUString(c.word)), c.locale)->getWord(), analyzeQuery(OUString(c.word)));
    }
}

TEST_F(SpellCheckerTest, StemAndGenerationAnswersHaveOneFormPerAlternative) {
    EXPECT_EQ(answer(stemQuery(u"houses")), (std::vector<OUString>{u"house"}));
    EXPECT_EQ(answer(stemQuery(u"walked")), (std::vector<OUString>{u"walk"}));
    EXPECT_EQ(answer(stemQuery(u"xyzzyq")), std::vector<OUString>());
    EXPECT_EQ(answer(stemQuery(u"walks"), kTest), (std::vector<OUString>{u"walk"}));
    EXPECT_EQ(answer(generateQuery(u"walk", u"houses"), kTest), (std::vector<OUString>{u"walks"}));
    EXPECT_EQ(answer(generateQuery(u"walk", u"walked"), kTest), (std::vector<OUString>{u"walked"}));
    // house carries only flag S, so it has no form like "walked" and the answer is empty.
    EXPECT_EQ(answer(generateQuery(u"house", u"walked"), kTest), std::vector<OUString>());
    // Blanks between the tags and the other quote are read as well.
    EXPECT_EQ(answer(u"<?xml?> <query type=\"stem\">\n <word>houses</word> </query>"),
              (std::vector<OUString>{u"house"}));
}

// The analyses of an answer, each as its set of fields ("st:see", "po:verb", "is:past").
std::vector<std::set<OUString>> analysesOf(const std::vector<OUString>& answer) {
    // Scans only the first alternative, one <a>...</a> pair at a time, and stops at the first
    // incomplete pair. Each body is split on blanks and empty tokens such as the leading one are
    // dropped, so "<code><a> st:walk po:verb</a></code>" yields the one set {st:walk, po:verb}.
    std::vector<std::set<OUString>> out;
    if (answer.empty()) return out;
    const OUString& markup = answer.front();
    for (std::int32_t pos = 0;;) {
        std::int32_t open = markup.indexOf(u"<a>", pos);
        if (open < 0) break;
        std::int32_t close = markup.indexOf(u"</a>", open);
        if (close < 0) break;
        std::set<OUString> fields;
        // open + 3 skips "<a>", and close + 4 below moves past "</a>" for the next search.
        OUString body = markup.copy(open + 3, close - open - 3);
        // The loop ends once getToken leaves i negative after the last token.
        for (std::int32_t i = 0; i >= 0;) {
            OUString field = body.getToken(0, u' ', i);
            if (!field.isEmpty()) fields.insert(field);
        }
        out.push_back(std::move(fields));
        pos = close + 4;
    }
    return out;
}

// Renders analyses for failure messages, e.g. "[po:verb st:walk ] "; the fields appear in the
// set's sorted order.
std::string describe(const std::vector<std::set<OUString>>& analyses) {
    std::string s;
    for (const auto& a : analyses) {
        s += "[";
        for (const OUString& f : a) s += f.toUtf8().toStdString() + " ";
        s += "] ";
    }
    return s;
}

// The build's English dictionaries know stem, part of speech and inflection of
// every form; these words have several readings that the grammar rules must tell apart.
TEST_F(SpellCheckerTest, EnglishAnalysesKnowEveryReadingOfHardWords) {
    struct Case {
        const char16_t* word;
        // A reading needs only a subset of one analysis's fields, so analyses may carry more
        // fields than are listed.
        std::vector<std::vector<const char16_t*>> readings; // each must be one analysis's fields
    };
    const Case cases[] = {
        {u"saw", {{u"st:saw", u"po:noun"}, {u"st:saw", u"po:verb"}, {u"st:see", u"po:verb", u"is:past"}}},
        {u"left", {{u"st:leave", u"po:verb", u"is:past"}, {u"st:leave", u"po:verb", u"is:ppart"}, {u"st:left", u"po:adj"}}},
        {u"found", {{u"st:find", u"po:verb", u"is:past"}, {u"st:found", u"po:verb"}}},
        {u"lead", {{u"st:lead", u"po:noun"}, {u"st:lead", u"po:verb"}}},
        {u"led", {{u"st:lead", u"po:verb", u"is:past"}}},
        {u"read", {{u"st:read", u"po:verb"}, {u"st:read", u"po:verb", u"is:past"}, {u"st:read", u"po:verb", u"is:ppart"}}},
        {u"bore", {{u"st:bear", u"po:verb", u"is:past"}, {u"st:bore", u"po:verb"}, {u"st:bore", u"po:noun"}}},
        {u"fell", {{u"st:fall", u"po:verb", u"is:past"}, {u"st:fell", u"po:verb"}}},
        {u"wound", {{u"st:wind", u"po:verb", u"is:past"}, {u"st:wound", u"po:noun"}, {u"st:wound", u"po:verb"}}},
        {u"lives", {{u"st:life", u"po:noun", u"is:plural"}, {u"st:live", u"po:verb", u"is:3sg"}}},
        {u"does", {{u"st:do", u"po:verb", u"is:3sg"}}},
        {u"uses", {{u"st:use", u"po:noun", u"is:plural"}, {u"st:use", u"po:verb", u"is:3sg"}}},
        {u"close", {{u"st:close", u"po:adj"}, {u"st:close", u"po:verb"}, {u"st:close", u"po:noun"}}},
        {u"present", {{u"st:present", u"po:adj"}, {u"st:present", u"po:noun"}, {u"st:present", u"po:verb"}}},
        {u"record", {{u"st:record", u"po:noun"}, {u"st:record", u"po:verb"}}},
        {u"that", {{u"st:that", u"po:det"}, {u"st:that", u"po:prep"}}},
        {u"like", {{u"st:like", u"po:prep"}, {u"st:like", u"po:verb"}}},
        {u"well", {{u"st:well", u"po:adv"}, {u"st:well", u"po:noun"}}},
        {u"may", {{u"st:may", u"po:modal"}}},
        {u"must", {{u"st:must", u"po:modal"}, {u"st:must", u"po:noun"}}},
        {u"is", {{u"st:be", u"po:verb", u"is:3sg"}}},
        {u"are", {{u"st:be", u"po:verb", u"is:pres"}}},
        {u"children", {{u"st:child", u"po:noun", u"is:plural"}}},
        {u"better", {{u"st:good", u"po:adj", u"is:comp"}, {u"st:better", u"po:verb"}}},
        {u"stopped", {{u"st:stop", u"po:verb", u"is:past"}, {u"st:stop", u"po:verb", u"is:ppart"}}},
        {u"Saw", {{u"st:see", u"po:verb", u"is:past"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.word).toUtf8().toStdString());
        std::vector<std::set<OUString>> analyses = analysesOf(answer(analyzeQuery(OUString(c.word))));
        for (const auto& reading : c.readings) {
            // A reading passes if any single analysis holds all of its fields. Fields spread over
            // two analyses do not count, so "see, verb, past" must come from one reading.
            bool found = std::any_of(analyses.begin(), analyses.end(), [&](const std::set<OUString>& a) {
                return std::all_of(reading.begin(), reading.end(), [&](const char16_t* f) { return a.count(OUString(f)); });
            });
            EXPECT_TRUE(found) << "missing " << OUString(reading.front()).toUtf8().toStdString() << " ... in "
                               << describe(analyses);
        }
        // Every analysis names its part of speech.
        for (const auto& a : analyses)
            EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](const OUString& f) { return f.startsWith(u"po:"); }))
                << describe(analyses);
    }
    // Words that are no English leave the answer empty, in both regions.
    EXPECT_EQ(answer(analyzeQuery(u"xyzzyq")), std::vector<OUString>());
    // Misspellings that the tagged lexicon met once in its corpus are no words;
    // rare plurals of known words stay.
    for (const char16_t* w : {u"goverment", u"begining", u"succesful", u"existance", u"seige"}) {
        EXPECT_FALSE(checker_->isValid(OUString(w), kEnUS, {})) << OUString(w).toUtf8().toStdString();
        EXPECT_EQ(answer(analyzeQuery(OUString(w))), std::vector<OUString>()) << OUString(w).toUtf8().toStdString();
    }
    // colour is analysed only under en-GB, so the analysis follows the locale's own dictionary.
    EXPECT_EQ(answer(analyzeQuery(u"colour"), kEnUS), std::vector<OUString>());
    EXPECT_FALSE(answer(analyzeQuery(u"colour"), kEnGB).empty());
}

TEST_F(SpellCheckerTest, EnglishStemsAndGeneratedFormsFollowIrregularInflection) {
    struct StemCase {
        const char16_t* word;
        std::vector<OUString> stems; // in any order
    };
    const StemCase stems[] = {
        {u"saw", {u"saw", u"see"}},   {u"lives", {u"life", u"live"}}, {u"children", {u"child"}},
        {u"went", {u"go"}},           {u"better", {u"better", u"good", u"well"}},
        {u"tried", {u"tried", u"try"}}, {u"stopping", {u"stop", u"stopping"}},
    };
    // Both lists are sorted before the comparison, because the order of stems is not checked.
    for (const StemCase& c : stems) {
        SCOPED_TRACE(OUString(c.word).toUtf8().toStdString());
        std::vector<OUString> got = answer(stemQuery(OUString(c.word)));
        std::sort(got.begin(), got.end());
        std::vector<OUString> want = c.stems;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }

    struct GenerateCase {
        const char16_t* word;
        const char16_t* example;
        std::vector<OUString> forms; // in order
    };
    const GenerateCase cases[] = {
        // Like a past that is also a participle: the past first, then the participle.
        {u"see", u"walked", {u"saw", u"seen"}},
        {u"see", u"taken", {u"seen"}},
        {u"see", u"went", {u"saw"}},
        {u"go", u"walks", {u"goes"}},
        {u"go", u"walked", {u"went", u"gone"}},
        {u"be", u"walks", {u"is"}},
        {u"have", u"walked", {u"had"}},
        {u"bring", u"walked", {u"brought"}},
        {u"leave", u"walked", {u"left"}},
        {u"fall", u"walks", {u"falls"}},
        {u"write", u"taken", {u"written"}},
        {u"teach", u"walked", {u"taught"}},
        {u"child", u"dogs", {u"children"}},
        {u"mouse", u"children", {u"mice"}},
        {u"good", u"bigger", {u"better"}},
        {u"bad", u"biggest", {u"worst"}},
        {u"stop", u"walked", {u"stopped"}},
        {u"try", u"walks", {u"tries"}},
        {u"make", u"walking", {u"making"}},
        {u"walk", u"saw", {u"walked"}},
        // No form of a noun is like a verb's past ("dog" is also a verb: "dogged").
        {u"child", u"walked", {}},
    };
    // Unlike stems, forms are compared unsorted, so their order is part of what must match.
    for (const GenerateCase& c : cases) {
        SCOPED_TRACE(OUString(c.word).toUtf8().toStdString() + " like " + OUString(c.example).toUtf8().toStdString());
        EXPECT_EQ(answer(generateQuery(OUString(c.word), OUString(c.example))), c.forms);
    }
}

// The build puts a form index beside each English dictionary (Hunspell's own
// answers for the words it accepts), so that the checker answers without
// loading the dictionary.  A checker that reads the same pair without the
// index must give the same answers, and an index that is damaged or made
// from other files is left unused.
TEST_F(SpellCheckerTest, TheFormIndexAnswersAsHunspellDoes) {
    // The test stops if the build's en_US.forms index is missing, since every comparison below
    // depends on it.
    const std::filesystem::path built = QX_EN_DICTIONARY_DIR;
    ASSERT_TRUE(std::filesystem::is_regular_file(built / "en_US.forms"));
    // bare links to the same .aff and .dic but holds no .forms file, so a checker over it must
    // answer from Hunspell alone.
    const std::filesystem::path bare = dictionaries_.parent_path() / "bare";
    std::filesystem::create_directories(bare);
    std::filesystem::create_symlink(built / "en_US.aff", bare / "en_US.aff");
    std::filesystem::create_symlink(built / "en_US.dic", bare / "en_US.dic");
    // Index files that must be ignored: one of another dictionary, and a damaged one.
    std::filesystem::copy_file(built / "en_US.forms", dictionaries_ / "xx_QQ.forms");
    // A damaged index beside the single-byte dictionary, which must likewise be ignored.
    write("yy_QQ_latin.forms", "QXFORMS\x03 and then nothing that fits");
    // The fixture's checker was created with the build's index available.
    Reference<XSpellChecker> withIndex = checker_;
    Reference<XSpellChecker> withoutIndex;
    {
        // DICPATH is changed only while the second checker is created. bare is listed ahead of the
        // written dictionaries, which stay reachable for the kTest comparisons at the end.
        ScopedEnvironment onlyThePair("DICPATH", (bare.string() + ":" + dictionaries_.string()).c_str());
        auto context = comphelper::getProcessComponentContext();
        withoutIndex.set(context->getServiceManager()->createInstanceWithContext(
                             u"com.qam.vexo.linguistic2.SpellChecker", context),
                         REF_QUERY);
    }
    ASSERT_TRUE(withoutIndex.is());
    // Turns a null result into a "(null)" entry so that null and an empty list stay distinct when
    // two checkers are compared.
    auto answers = [](const Reference<XSpellChecker>& c, const OUString& query, const Locale& locale) {
        auto a = c->spell(query, locale, {});
        return a.is() ? toVector(a->getAlternatives()) : std::vector<OUString>{u"(null)"};
    };
    // The list mixes capitals, a possessive, a hyphen, an apostrophe, a fragment, wrong words and
    // the empty word to exercise the index beyond plain lower-case forms.
    const char16_t* words[] = {u"saw", u"left", u"found", u"lead", u"bore", u"fell", u"wound", u"lives", u"does",
                               u"uses", u"close", u"that", u"like", u"may", u"children", u"better", u"stopped",
                               u"Saw", u"The", u"May", u"SAW", u"Aaron's", u"unhappily", u"colour", u"teh",
                               u"xyzzyq", u"walked", u"e-mail", u"don't", u"ll", u""};
    for (const char16_t* word : words) {
        const OUString w(word);
        SCOPED_TRACE(w.toUtf8().toStdString());
        EXPECT_EQ(withIndex->isValid(w, kEnUS, {}), withoutIndex->isValid(w, kEnUS, {}));
        // The empty word is compared only through isValid; queries with an empty word are skipped.
        if (w.isEmpty()) continue;
        EXPECT_EQ(answers(withIndex, analyzeQuery(w), kEnUS), answers(withoutIndex, analyzeQuery(w), kEnUS));
        EXPECT_EQ(answers(withIndex, stemQuery(w), kEnUS), answers(withoutIndex, stemQuery(w), kEnUS));
        // Like examples that the index holds ("walked", ...) and one it does not ("taken").
        for (const char16_t* example : {u"walked", u"walks", u"is", u"children", u"biggest", u"taken"})
            EXPECT_EQ(answers(withIndex, generateQuery(w, OUString(example)), kEnUS),
                      answers(withoutIndex, generateQuery(w, OUString(example)), kEnUS));
    }
    // The index alone answers its words: beside a .dic of the same size that
    // holds one word ("teh") and zeros, the words are still known, with their
    // analyses.  A plain word that the index lacks is wrong without the pair
    // being read ("teh"); one in capitals needs the pair ("TEH").
    const std::filesystem::path blank = dictionaries_.parent_path() / "blank";
    std::filesystem::create_directories(blank);
    std::filesystem::create_symlink(built / "en_US.aff", blank / "en_US.aff");
    std::filesystem::create_symlink(built / "en_US.forms", blank / "en_US.forms");
    // The placeholder .dic holds a count of 1 and the single word teh.
    std::ofstream(blank / "en_US.dic") << "1\nteh\n";
    // The zero padding gives it exactly the size of the built .dic while keeping its only word
    // teh.
    std::filesystem::resize_file(blank / "en_US.dic", std::filesystem::file_size(built / "en_US.dic"));
    Reference<XSpellChecker> indexOnly;
    {
        // Only blank is on DICPATH, so this checker sees neither the written dictionaries nor the
        // bare pair.
        ScopedEnvironment onlyTheIndex("DICPATH", blank.c_str());
        auto context = comphelper::getProcessComponentContext();
        indexOnly.set(context->getServiceManager()->createInstanceWithContext(
                          u"com.qam.vexo.linguistic2.SpellChecker", context),
                      REF_QUERY);
    }
    ASSERT_TRUE(indexOnly.is());
    // These words must be accepted and analysed as the bare-pair checker does them, even though
    // the blank .dic lacks them.
    for (const char16_t* word : {u"saw", u"walked", u"The", u"children"}) {
        const OUString w(word);
        SCOPED_TRACE(w.toUtf8().toStdString());
        EXPECT_TRUE(indexOnly->isValid(w, kEnUS, {}));
        EXPECT_EQ(answers(indexOnly, analyzeQuery(w), kEnUS), answers(withoutIndex, analyzeQuery(w), kEnUS));
        EXPECT_EQ(answers(indexOnly, stemQuery(w), kEnUS), answers(withoutIndex, stemQuery(w), kEnUS));
    }
    // Generation like an example of the index needs no pair either.
    EXPECT_EQ(answers(indexOnly, generateQuery(u"see", u"walked"), kEnUS), (std::vector<OUString>{u"saw", u"seen"}));
    EXPECT_EQ(answers(indexOnly, generateQuery(u"go", u"walks"), kEnUS), std::vector<OUString>{u"goes"});
    EXPECT_EQ(answers(indexOnly, generateQuery(u"child", u"children"), kEnUS), std::vector<OUString>{u"children"});
    // Lower-case and capitalised "teh" and "xyzzyq" must all be rejected and get empty analyses.
    for (const char16_t* word : {u"teh", u"Teh", u"xyzzyq"}) {
        const OUString w(word);
        SCOPED_TRACE(w.toUtf8().toStdString());
        EXPECT_FALSE(indexOnly->isValid(w, kEnUS, {}));
        EXPECT_EQ(answers(indexOnly, analyzeQuery(w), kEnUS), std::vector<OUString>{});
    }
    EXPECT_TRUE(indexOnly->isValid(u"TEH", kEnUS, {}));
    // The small dictionaries answer from their pairs, as before.
    EXPECT_TRUE(withIndex->isValid(u"walks", kTest, {}));
    EXPECT_FALSE(withIndex->isValid(u"goes", kTest, {}));
    EXPECT_EQ(answers(withIndex, analyzeQuery(u"walked"), kTest), answers(withoutIndex, analyzeQuery(u"walked"), kTest));
    EXPECT_TRUE(withIndex->isValid(u"caf\u00e9", {u"yy", u"QQ", u""}, {}));
    EXPECT_FALSE(withIndex->isValid(u"cafe", {u"yy", u"QQ", u""}, {}));
}

TEST_F(SpellCheckerTest, MalformedQueriesAreRefused) {
    struct Case {
        const char16_t* query;
        const char16_t* message;
    };
    const Case cases[] = {
        {u"<?xml?><query type='analyze'><word>walk</query>",
         u"spell: malformed query <?xml?><query type='analyze'><word>walk</query>"},
        {u"<?xml?><query type='stem'><word>a</word><word>b</word></query>",
         u"spell: malformed query <?xml?><query type='stem'><word>a</word><word>b</word></query>"},
        {u"<?xml?><query type='generate'><word>a</word></query>",
         u"spell: malformed query <?xml?><query type='generate'><word>a</word></query>"},
        {u"<?xml?><query type='stem'><word>a</word></query>trailing",
         u"spell: malformed query <?xml?><query type='stem'><word>a</word></query>trailing"},
        {u"<?xml?>", u"spell: malformed query <?xml?>"},
        {u"<?xml?><query type='add'><word>a</word></query>", u"spell: unknown query type \"add\""},
    };
    // Each query must throw IllegalArgumentException with this exact message. An unknown type is
    // named alone, while other faults quote the whole query.
    for (const Case& c : cases) {
        SCOPED_TRACE(OUString(c.query).toUtf8().toStdString());
        testsupport::expectThrows<IllegalArgumentException>([&] { spell(OUString(c.query)); },
                                                            OUString(c.message));
    }
    // A locale without a dictionary answers nothing, well-formed or not.
    EXPECT_FALSE(spell(analyzeQuery(u"walk"), {u"zz", u"ZZ", u""}).is());
}

// Three threads share the one checker_ for 50 rounds each of isValid and a stem query. Any wrong
// result increments an atomic counter, which is checked once after all threads join.
TEST_F(SpellCheckerTest, CallsFromSeveralThreadsGetTheSameAnswers) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                if (!checker_->isValid(u"walked", kEnUS, {}) || checker_->isValid(u"teh", kEnUS, {})) ++wrong;
                auto stems = spell(stemQuery(u"houses"));
                if (!stems.is() || toVector(stems->getAlternatives()) != std::vector<OUString>{u"house"}) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

// Locking the mutex twice on one thread works only if it is recursive; another thread's
// tryToAcquire must then fail while it is held.
TEST(LinguisticMutexTest, IsOneRecursiveMutexForTheProcess) {
    osl::Mutex& mutex = ::linguistic::GetLinguMutex();
    // Two calls return the same address, so there is a single instance for the process.
    EXPECT_EQ(&mutex, &::linguistic::GetLinguMutex());
    osl::MutexGuard outer(mutex);
    osl::MutexGuard inner(mutex);
    // Starts as true, so the test fails if the thread never stores its result.
    std::atomic<bool> acquiredElsewhere{true};
    std::thread([&] {
        acquiredElsewhere = mutex.tryToAcquire();
        // Releases at once if acquired, so the thread does not exit still holding the mutex.
        if (acquiredElsewhere) mutex.release();
    }).join();
    EXPECT_FALSE(acquiredElsewhere);
}

} // namespace
