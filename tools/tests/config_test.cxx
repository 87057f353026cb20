// The project configuration: its format, where it is found and what it skips.

#include "config.hxx"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<std::string, bool>>;

// Each case parses its text as the file proj/.proofread and compares every field. The directory is
// the file's own, and a relative word list is resolved against it (words.txt gives
// proj/words.txt).
TEST(ProjectConfig, SettingsAreReadLineByLine) {
    const struct {
        const char* name;
        const char* text;
        std::optional<std::string> language;
        std::optional<bool> spelling;
        std::optional<std::string> words;
        Pairs rules;
        Pairs options;
        std::vector<std::string> skip;
    } cases[] = {
        {"empty", "", {}, {}, {}, {}, {}, {}},
        {"comments and blank lines", "# a comment\n\n   \n# language = fr\n", {}, {}, {}, {}, {}, {}},
        {"everything",
         "language = en-GB\nspelling = off\nwords = words.txt\ndisable = doubled-word, could-of\n"
         "enable = wordiness/in-order-to\noption = metric=off\noption=wordiness = on\nskip = *.min.md, vendor\n",
         "en-GB", false, "proj/words.txt",
         {{"doubled-word", false}, {"could-of", false}, {"wordiness/in-order-to", true}},
         {{"metric", false}, {"wordiness", true}},
         {"*.min.md", "vendor"}},
        {"the last language wins, lists add up, CRLF lines",
         "language = en-US\r\nlanguage = en-GB\r\ndisable = a\r\ndisable = b\r\nskip = x\r\nskip = y\r\n",
         "en-GB", {}, {}, {{"a", false}, {"b", false}}, {}, {"x", "y"}},
        {"an absolute word list stays as it is", "words = /etc/words\n", {}, {}, "/etc/words", {}, {}, {}},
    };
    // SCOPED_TRACE labels any failure with the case's name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // error is read only when parsing fails, and ASSERT_TRUE prints it.
        const std::optional<proofread::ProjectConfig> config = proofread::parseConfig(c.text, "proj/.proofread", error);
        ASSERT_TRUE(config) << error;
        EXPECT_EQ(config->directory, "proj");
        EXPECT_EQ(config->language, c.language);
        EXPECT_EQ(config->spelling, c.spelling);
        EXPECT_EQ(config->words, c.words);
        EXPECT_EQ(config->switches.rules, c.rules);
        EXPECT_EQ(config->switches.options, c.options);
        EXPECT_EQ(config->skip, c.skip);
    }
}

TEST(ProjectConfig, MalformedLinesAreErrorsWithFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"language en-GB\n", "p/.proofread:1: expected KEY = VALUE"},
        {"# ok\nlanguage =\n", "p/.proofread:2: 'language' needs a value"},
        {"spelling = maybe\n", "p/.proofread:1: spelling is on or off"},
        {"disable = a,,b\n", "p/.proofread:1: 'disable' takes rule names separated by commas"},
        {"option = metric\n", "p/.proofread:1: option takes NAME=on or NAME=off"},
        {"option = =on\n", "p/.proofread:1: option takes NAME=on or NAME=off"},
        {"\n\ncolour = blue\n",
         "p/.proofread:3: unknown setting 'colour' (language, spelling, words, disable, enable, option, skip)"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The returned optional must be empty, and error must hold the expected message.
        EXPECT_FALSE(proofread::parseConfig(c.text, "p/.proofread", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Each test gets a fresh directory from mkdtemp, which fills in the XXXXXX in place (hence the
// mutable string), and TearDown removes the whole tree.
class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "proofread-config-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Creates any missing parent directories first, so a test can write nested paths in one call.
    void write(const fs::path& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    fs::path dir_;
};

// The nearest directory above the file that holds a regular file named .proofread wins;
// docs/new.md need not exist for the search to work.
TEST_F(ConfigFiles, TheNearestConfigurationAboveAFileIsFound) {
    write(".proofread", "language = en-US\n");
    write("docs/.proofread", "language = en-GB\n");
    write("docs/guide/intro.md", "x");
    write("src/notes.md", "x");
    write("docs/.proofread.d/x", ""); // a directory named like it does not count
    EXPECT_EQ(proofread::findConfig((dir_ / "docs/guide/intro.md").string()), (dir_ / "docs/.proofread").string());
    EXPECT_EQ(proofread::findConfig((dir_ / "src/notes.md").string()), (dir_ / ".proofread").string());
    EXPECT_EQ(proofread::findConfig((dir_ / "docs/new.md").string()), (dir_ / "docs/.proofread").string());
}

TEST_F(ConfigFiles, SkipPatternsMatchNamesOrPathsBelowTheConfiguration) {
    std::string error;
    std::optional<proofread::ProjectConfig> config =
        proofread::parseConfig("skip = *.min.md, vendor, docs/drafts/*, CHANGES.md\n", (dir_ / ".proofread").string(), error);
    ASSERT_TRUE(config) << error;
    const struct {
        const char* file;
        bool skipped;
    } cases[] = {
        {"README.md", false},          {"a.min.md", true},           {"sub/b.min.md", true},
        {"vendor/lib/README.md", true}, {"src/vendor/x.md", true},    {"vendors/x.md", false},
        {"docs/drafts/one.md", true},  {"docs/drafts/deep/two.md", true}, {"docs/final.md", false},
        {"CHANGES.md", true},          {"sub/CHANGES.md", true},
    };
    // Each path is absolute under the fixture's directory, so it is judged relative to where the
    // configuration lies.
    for (const auto& c : cases) EXPECT_EQ(config->skips((dir_ / c.file).string()), c.skipped) << c.file;
    // A file outside the configuration's tree is never skipped by it.
    EXPECT_FALSE(config->skips((dir_.parent_path() / "a.min.md").string()));
}

} // namespace
