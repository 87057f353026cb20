// proofread's spelling: which words are looked up, the personal word list, and
// the check through the host's spell checker service with a small dictionary
// of the test's own, found through DICPATH.

#include "spelling.hxx"
#include "textmap.hxx"

#include <officehost/services.hxx>
#include <testsupport/ScratchDir.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::u16string u16(const std::string& s) { return *proofread::decodeUtf8(s); }
std::string u8(std::u16string_view s) { return proofread::encodeUtf8(s); }

// The words that are looked up, joined with "|".
std::string lookedUp(const std::string& text) {
    const std::u16string t = u16(text);
    std::string out;
    for (const auto& w : proofread::wordsToCheck(t)) out += (out.empty() ? "" : "|") + u8(t.substr(w.start, w.length));
    return out;
}

TEST(SpellingWords, OnlyWordsAWriterCouldHaveMisspeltAreLookedUp) {
    const struct {
        const char* text;
        const char* words;
    } cases[] = {
        {"I recieved it.", "recieved|it"},
        {"Recieved today, it said.", "Recieved|today|it|said"},
        // Names inside a sentence are not looked up; after a full stop, a
        // colon or a paragraph start they are.
        {"We met Stallman there. Debian is old: Linux too.", "We|met|there|Debian|is|old|Linux|too"},
        {"\"Tommorow,\" she said.", "Tommorow|she|said"},
        // Apostrophes: contractions and possessives stay whole, quotes go.
        {"It's the dogs' bone, isn\u2019t it?", "It's|the|dogs|bone|isn\u2019t|it"},
        {"'quoted' words", "words"},
        {"a 'quoted word' here", "quoted|word|here"},
        // Hyphenated words part by part.
        {"a well-knwon fact", "well|knwon|fact"},
        // Digits, abbreviations and single letters.
        {"the 3rd mp3 of x86-64 and 10-year loans", "the|of|and|loans"},
        {"the GPL and NATO say so", "the|and|say|so"},
        {"the SGI’s machines", "the|machines"},
        {"a b and c", "and"},
        // Mixed case inside a word: a product or an identifier.
        {"an iPhone with macOS on it", "an|with|on|it"},
        // Addresses, paths and identifiers.
        {"see https://example.org/x or www.example.com now", "see|or|now"},
        {"mail me at someone@example.org today", "mail|me|at|today"},
        {"edit /etc/fstab or C:\\boot.ini and read_only too", "edit|or|and|too"},
        // A dot inside a word: a file name or an abbreviation.
        {"open README.md, e.g. this one", "open|this|one"},
        // ... and so does a hyphenated word with one (a file name).
        {"see read-me.txt and foo-bar.conf now", "see|and|now"},
        // Patterns of names.
        {"groups comp.os.linux.* and *.txt files", "groups|and|files"},
        // The full stop of an initial ends no sentence: the name goes on.
        {"written by Susan G. Kleinmann and J. Random", "written|by|and"},
        // ... nor does a title's ("Mr. Rushworth"); a sentence's full stop still does.
        {"met Mr. Rushworth and Mrs. Ferrars. Zorp said (Dr. Zorp)", "met|and|Zorp|said"},
        // Letters of another script are not for an English dictionary.
        {"the word \u0441\u043b\u043e\u0432\u043e here", "the|word|here"},
        {"caf\u00e9 na\u00efve", "caf\u00e9|na\u00efve"},
        // Words without a vowel are commands and codes.
        {"the dpkg tool and gcc", "the|tool|and"},
        // ... and so are their possessives and the compounds they name.
        {"dpkg’s database and dpkg-buildpackage or well-formed", "database|and|or|well|formed"},
        // A manual page reference names a program.
        {"see uscan(1) and frobnicate(8).", "see|and"},
        // A single word cited in quotes or a code span is a name.
        {"use 'ptx', `make' or \"dpkg\" or \u2018frob\u2019 here", "use|or|or|here"},
        {"'Hello there,' she said.", "Hello|there|she|said"},
        // A word before a command-line option is the command.
        {"run frob --list or frob -l now - later", "run|or|now|later"},
        {"", ""},
        {" -- ' . ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(lookedUp(c.text), c.words) << c.text;
}

TEST(SpellingWords, OffsetsAreUtf16UnitsOfTheParagraph) {
    // The emoji is two UTF-16 units.
    const std::u16string t = u16("\U0001F600 teh end");
    const auto words = proofread::wordsToCheck(t);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], (proofread::WordSpan{3, 3}));
    EXPECT_EQ(words[1], (proofread::WordSpan{7, 3}));
}

class ScratchDirectory : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) {
        testsupport::writeFile(scratch_.path(name), bytes);
        return scratch_.root() / name;
    }
    testsupport::ScratchDir scratch_{"spelling-test"};
    const fs::path& dir_ = scratch_.root();
};

using WordListTest = ScratchDirectory;

TEST_F(WordListTest, ListedWordsMatchAsWrittenOrCapitalised) {
    proofread::WordList words;
    std::string why;
    ASSERT_TRUE(words.load(write("words", "# mine\n  frobnicate \n\nLexivor\ndon\u2019tcha\n").string(), why)) << why;
    EXPECT_TRUE(words.contains(u"frobnicate"));
    EXPECT_TRUE(words.contains(u"Frobnicate")); // at the start of a sentence
    EXPECT_TRUE(words.contains(u"Lexivor"));
    EXPECT_FALSE(words.contains(u"lexivor")); // a name keeps its capital
    EXPECT_TRUE(words.contains(u"don'tcha"));  // either apostrophe
    EXPECT_FALSE(words.contains(u"# mine"));
    EXPECT_FALSE(words.contains(u"frobnicated"));
}

TEST_F(WordListTest, AnUnreadableOrMalformedListIsRefusedWithTheReason) {
    proofread::WordList words;
    std::string why;
    EXPECT_FALSE(words.load((dir_ / "missing").string(), why));
    EXPECT_EQ(why, "cannot read " + (dir_ / "missing").string() + ": No such file or directory");
    EXPECT_FALSE(words.load(write("bad", "good\nbad\xff\n").string(), why));
    EXPECT_EQ(why, (dir_ / "bad").string() + ":2: not valid UTF-8");
}

TEST(WordListPath, FollowsTheConfigurationDirectory) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    ::setenv("HOME", "/home/me", 1);
    EXPECT_EQ(proofread::defaultWordListPath(), "/cfg/proofread/words");
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: ignored
    EXPECT_EQ(proofread::defaultWordListPath(), "/home/me/.config/proofread/words");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    EXPECT_EQ(proofread::defaultWordListPath(), std::nullopt);
    if (savedConfig) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

// A host whose only dictionary for xx-QQ is the test's own.
class SpellingCheckerTest : public ScratchDirectory {
protected:
    void SetUp() override {
        write("xx_QQ.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\nSFX S Y 1\nSFX S 0 s .\n");
        write("xx_QQ.dic", "19\nthe\ncat/S\nsat\non\nmat/S\nreceived\nit\ncat-flap\nMog\nZIB\n"
                           "sitting\tst:sit po:verb is:ing\npudding\tpo:noun\n"
                           "honest\ndishonest\npossible\nimpossible\nimportant\nest\nsatmat\n");
        // The same language in another region, with a spelling of its own.
        write("xx_RR.aff", "SET UTF-8\n");
        write("xx_RR.dic", "2\nthe\ncolour\n");
        const char* saved = std::getenv("DICPATH");
        savedDicPath_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        ::setenv("DICPATH", dir_.c_str(), 1);
        officehost::initProcessContext();
    }
    void TearDown() override {
        officehost::shutdownProcessContext();
        if (savedDicPath_)
            ::setenv("DICPATH", savedDicPath_->c_str(), 1);
        else
            ::unsetenv("DICPATH");
    }
    static com::qam::vexo::lang::Locale locale(const char16_t* language, const char16_t* country) {
        com::qam::vexo::lang::Locale l;
        l.Language = OUString(std::u16string_view(language));
        l.Country = OUString(std::u16string_view(country));
        return l;
    }
    // "start+length word -> suggestions" per error, one per line.
    static std::string describe(const std::vector<com::qam::vexo::linguistic2::SingleProofreadingError>& errors) {
        std::string out;
        for (const auto& e : errors) {
            EXPECT_EQ(e.nErrorType, proofread::spellingErrorType);
            EXPECT_EQ(e.aRuleIdentifier, OUString(proofread::spellingRule));
            out += std::to_string(e.nErrorStart) + "+" + std::to_string(e.nErrorLength) + " " +
                   u8(e.aShortComment.view()) + " ->";
            for (const auto& s : e.aSuggestions) out += " " + u8(s.view());
            out += "\n";
        }
        return out;
    }
    std::optional<std::string> savedDicPath_;
};

TEST_F(SpellingCheckerTest, MisspelledWordsAreReportedWithTheDictionarysSuggestions) {
    auto checker = proofread::SpellingChecker::create(locale(u"xx", u"QQ"), {});
    ASSERT_TRUE(checker);
    EXPECT_EQ(describe(checker->check(u"The cta sat on the mats. It recieved Tom.")),
              "4+3 Possible spelling mistake: \"cta\" -> cat\n"
              "28+8 Possible spelling mistake: \"recieved\" -> received\n");
    // Asked again, the cached answers give the same.
    EXPECT_EQ(describe(checker->check(u"the cta")), "4+3 Possible spelling mistake: \"cta\" -> cat\n");
    EXPECT_EQ(describe(checker->check(u"The cats sat on the mat.")), "");
}

TEST_F(SpellingCheckerTest, WordsOfThePersonalListAreLeftAlone) {
    proofread::WordList words;
    words.add(u"cta");
    auto checker = proofread::SpellingChecker::create(locale(u"xx", u"QQ"), std::move(words));
    ASSERT_TRUE(checker);
    EXPECT_EQ(describe(checker->check(u"Cta the cta zorp.")), "12+4 Possible spelling mistake: \"zorp\" ->\n");
}

TEST_F(SpellingCheckerTest, ASpellingOfAnotherRegionOfTheLanguageIsNoMistake) {
    auto checker = proofread::SpellingChecker::create(locale(u"xx", u"QQ"), {});
    ASSERT_TRUE(checker);
    EXPECT_EQ(describe(checker->check(u"the colour on the cta")), "18+3 Possible spelling mistake: \"cta\" -> cat\n");
    // The other region's checker knows only its own words.
    auto other = proofread::SpellingChecker::create(locale(u"xx", u"RR"), {});
    ASSERT_TRUE(other);
    EXPECT_EQ(describe(other->check(u"the colour mat")), "");
    EXPECT_EQ(describe(other->check(u"the colour zorp")), "11+4 Possible spelling mistake: \"zorp\" ->\n");
}

TEST_F(SpellingCheckerTest, AKnownWordBehindAWordFormingPrefixIsNoMistake) {
    auto checker = proofread::SpellingChecker::create(locale(u"xx", u"QQ"), {});
    ASSERT_TRUE(checker);
    // non + received, re + received; "nonmats" leaves too short a word
    // ("untill" is no un + till), "nonreceivd" no known one.
    const std::string found = describe(checker->check(u"Nonreceived the rereceived nonmats nonreceivd"));
    EXPECT_EQ(found.substr(0, found.find('\n')), "27+7 Possible spelling mistake: \"nonmats\" ->") << found;
    EXPECT_EQ(found.substr(found.find('\n') + 1, 48), "35+10 Possible spelling mistake: \"nonreceivd\" ->") << found;
    EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 2) << found;
    // Not where the word takes another negative prefix: "impossible", "dishonest".
    EXPECT_EQ(describe(checker->check(u"unpossible unhonest nonpossible")),
              "0+10 Possible spelling mistake: \"unpossible\" -> impossible possible\n"
              "11+8 Possible spelling mistake: \"unhonest\" -> dishonest honest\n"
              "20+11 Possible spelling mistake: \"nonpossible\" -> impossible possible\n");
    EXPECT_EQ(describe(checker->check(u"Unpossible")), "0+10 Possible spelling mistake: \"Unpossible\" -> Impossible Possible\n");
}

TEST_F(SpellingCheckerTest, AWordAndAnEndingMakeNoClosedCompound) {
    auto checker = proofread::SpellingChecker::create(locale(u"xx", u"QQ"), {});
    ASSERT_TRUE(checker);
    // "mathonest" joins two known words; "importantest" a word and an ending.
    EXPECT_EQ(describe(checker->check(u"the mathonest importantest")),
              "14+12 Possible spelling mistake: \"importantest\" -> important est important-est important\n");
}

TEST_F(SpellingCheckerTest, ThePluralOfAVerbsIngFormIsNoMistake) {
    auto checker = proofread::SpellingChecker::create(locale(u"xx", u"QQ"), {});
    ASSERT_TRUE(checker);
    // "sitting" is a form of "sit"; "pudding" is no verb's, and "zorping" no word.
    EXPECT_EQ(describe(checker->check(u"the sittings puddings zorpings")),
              "13+8 Possible spelling mistake: \"puddings\" -> pudding\n"
              "22+8 Possible spelling mistake: \"zorpings\" ->\n");
}

TEST_F(SpellingCheckerTest, HyphenatedWordsKnownWholeOrNamedInLowerCaseAreNoMistake) {
    auto checker = proofread::SpellingChecker::create(locale(u"xx", u"QQ"), {});
    ASSERT_TRUE(checker);
    // "flap" is known only in "cat-flap"; "mog-zorp" names something after
    // the name Mog, in the lower case of package and list names.
    EXPECT_EQ(describe(checker->check(u"the cat-flap on the mog-zorp mat")), "");
    // ... or after an abbreviation that it knows in capitals ("cgi-bin").
    EXPECT_EQ(describe(checker->check(u"the zib-zorp mat")), "");
    // The same across a line broken after the hyphen (joined with a space),
    // and with no word behind the hyphen.
    EXPECT_EQ(describe(checker->check(u"the cat- flap on the mog- zorp mat on the mog- mat")), "");
    EXPECT_EQ(describe(checker->check(u"the cat-flop on the zorp-mat")),
              "8+4 Possible spelling mistake: \"flop\" ->\n20+4 Possible spelling mistake: \"zorp\" ->\n");
}

TEST_F(SpellingCheckerTest, ALocaleWithoutADictionaryHasNoChecker) {
    EXPECT_FALSE(proofread::SpellingChecker::create(locale(u"zz", u"ZZ"), {}));
}

} // namespace
