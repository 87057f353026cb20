// proofread as a user runs it: the built executable in its program directory,
// with the sample English package of the build tree, the host's Hunspell
// dictionary and number texts.

#include <lxformat/PackageBuilder.hxx>

#include <gtest/gtest.h>
#include <testsupport/ScratchDir.hxx>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <optional>
#include <spawn.h>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs the built proofread executable end to end and checks its exact standard output, standard
// error and exit status. The areas covered are plain, JSON and Markdown output, spelling, rule
// switches, configuration files, rule packages and many failure cases. ProofreadTest::run starts
// from the test's environment and forces the build tree and English. It spawns the program in a
// scratch directory with its three standard streams redirected to files, and waits for it under a
// deadline. Start values vary that launch: a different output target, a closed output, a
// data-segment limit, or a callback while the program runs. PackageTreeTest adds a private rule
// directory filled with packages built by PackageBuilder.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Rule identifiers of the English package (their expressions), as reported.
const std::string aBeforeVowel = R"((?<!-)\b(a|(?<![\w,;:] )A) ([aeiouAEIOU][a-z]*)\b)";
const std::string doubledWord = R"(\b(?<![-/])(\p{L}++) ((?i:\1))\b(?!['\u2019]\p{L}))";
const std::string couldOf = R"(\b([Cc]ould|[Ww]ould|[Ss]hould|[Mm]ight|[Mm]ust) of\b)";
const std::string numberInWords = R"((?<![\d.,-])\b([1-9]) ([a-z]+s)\b)";
const std::string metric =
    R"((?<![\d,.])(\d{1,3}(?:,\d{3})+(?:\.\d+)?|\d+(?:\.\d+)?) (miles?|mi|feet|foot|ft|pounds?|lbs?)\b)";
const std::string hyphenated = R"(\b([A-Za-z]+)-([A-Za-z]+)\b)";

// The error cases expect this text inside parentheses after the complaint, and --help output must
// begin with it.
const std::string usage =
    "usage: proofread [--lang TAG] [--json] [--format text|markdown] [--disable NAMES] [--enable NAMES]\n"
    "                 [--option NAME=on|off] [--no-spelling] [--words FILE] [-j N] [--list-rules] [--lsp] [FILE...]";

// Standard output and standard error are kept apart here. A run killed at its deadline reports 128
// plus SIGKILL's number, and status stays -1 only when the spawn itself failed.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    bool timedOut = false;
};

// How the program is started, beyond its arguments, input and environment.
struct Start {
    std::string stdoutPath;    // where standard output goes; empty: a file that `run` reads back
    bool closeStdout = false;  // start with standard output closed
    std::string stdinPath;     // where standard input comes from; empty: the `input` argument
    std::optional<rlim_t> dataLimit; // a limit on the data segment, in bytes
    int seconds = 120;         // killed after this long, and reported as timed out
    std::function<void(pid_t)> whileRunning; // runs once the program has started
};

// Each helper returns a default Start with one field changed. A test needing two changes, like the
// FIFO test, starts from one helper and sets the other field by hand.
Start writingTo(std::string path) {
    Start s;
    s.stdoutPath = std::move(path);
    return s;
}
Start withStdoutClosed() {
    Start s;
    s.closeStdout = true;
    return s;
}
Start within(int seconds) {
    Start s;
    s.seconds = seconds;
    return s;
}
Start withDataLimit(rlim_t bytes) {
    Start s;
    s.dataLimit = bytes;
    return s;
}

// Whether this build runs under AddressSanitizer, which reserves far more
// address space than a memory limit would leave.
constexpr bool underAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Reached when __has_feature reports address_sanitizer. GCC announces the sanitizer with
    // __SANITIZE_ADDRESS__ instead, and other compilers count as not sanitized.
    true;
#else
    false;
#endif
#else
    false;
#endif

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is opened with trunc, so a shorter rewrite leaves no old bytes behind. In a void
// helper, ASSERT_TRUE only returns from this function, so the caller's test continues after a
// failed write.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.flush()) << path;
}

class ProofreadTest : public ::testing::Test {
protected:

    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = dir_ / name;
        writeFile(path, bytes);
        return path;
    }

    // Runs proofread in the test's directory with standard input from `input`.
    // The environment is the test's own with the build tree as the host's tree
    // and English as the user's language, changed by `env` (nothing removes a
    // variable).
    Outcome run(const std::vector<std::string>& args, const std::string& input = {},
                const std::map<std::string, std::optional<std::string>>& env = {}, const Start& start = {}) {
        // Variables are keyed by name, so each later assignment replaces the inherited value. A
        // nullopt value is skipped when the strings are built, which keeps LC_ALL and LC_MESSAGES
        // from overriding LANG.
        std::map<std::string, std::optional<std::string>> variables;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::size_t eq = entry.find('=');
            if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        variables["BRAND_BASE_DIR"] = QX_BUILD_DIR;
        variables["LC_ALL"] = std::nullopt;
        variables["LC_MESSAGES"] = std::nullopt;
        variables["LANG"] = "en_US.UTF-8";
        // The caller's env is applied last, so it can replace the forced LANG or BRAND_BASE_DIR,
        // as the language and tree tests do.
        for (const auto& [name, value] : env) variables[name] = value;
        std::vector<std::string> envStrings;
        for (const auto& [name, value] : variables)
            if (value) envStrings.push_back(name + "=" + *value);
        std::vector<char*> envp;
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);

        std::vector<std::string> argStrings{PROOFREAD_EXECUTABLE};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);

        // With stdinPath set, input is ignored and that path is opened instead. If the path is a
        // FIFO, the child's open blocks until a writer exists.
        const fs::path in = start.stdinPath.empty() ? dir_ / ".stdin" : fs::path(start.stdinPath);
        const fs::path out = start.stdoutPath.empty() ? dir_ / ".stdout" : fs::path(start.stdoutPath);
        const fs::path err = dir_ / ".stderr";
        if (start.stdinPath.empty()) writeFile(in, input);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        // With descriptor 1 closed in the child, every write to standard output fails with EBADF.
        // The cases expect the message "Bad file descriptor".
        if (start.closeStdout)
            posix_spawn_file_actions_addclose(&actions, 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        // The child inherits the limit; the test's own is back at once.
        rlimit previous{};
        // posix_spawn has no action for resource limits, so the test process lowers its own soft
        // limit just for the spawn. The hard limit is untouched, so raising the soft limit back
        // afterwards is allowed.
        if (start.dataLimit) {
            getrlimit(RLIMIT_DATA, &previous);
            rlimit limited = previous;
            limited.rlim_cur = *start.dataLimit;
            setrlimit(RLIMIT_DATA, &limited);
        }
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        if (start.dataLimit) setrlimit(RLIMIT_DATA, &previous);
        posix_spawn_file_actions_destroy(&actions);
        Outcome outcome;
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << argv[0];
            return outcome;
        }
        // The callback runs before waiting begins, so the deadline below counts from the moment it
        // returns.
        if (start.whileRunning) start.whileRunning(pid);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(start.seconds);
        // Polls every 5 ms with WNOHANG so that the deadline can be enforced. On timeout, the
        // blocking waitpid after SIGKILL reaps the child and fills status.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                outcome.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Output is read back only when it went to the default file. For /dev/full or a closed
        // descriptor, out stays empty.
        if (start.stdoutPath.empty() && !start.closeStdout) outcome.out = readFile(out);
        outcome.err = readFile(err);
        return outcome;
    }

    testsupport::ScratchDir scratch_{"proofread-test"};

    // Members are initialised in declaration order, so scratch_ already exists when its root is
    // taken here.
    fs::path dir_ = scratch_.root();
};

// Two paragraphs; the first runs over two lines, with a word doubled across
// the line break and an exception ("that that") that the rules accept.
const std::string sampleText = "This is a example of the\n"
                               "the rule, and I know that that is 3 days work.\n"
                               "\n"
                               "  You could of told me.\n";

TEST_F(ProofreadTest, PlainOutputReportsEachErrorAtItsLineAndColumn) {
    file("notes.txt", sampleText);
    const Outcome r = run({"notes.txt"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "notes.txt:1:9: Use \"an\" before a word that starts with a vowel sound. [a-before-vowel] -> an\n"
                         "notes.txt:1:22: The word \"the\" is repeated. [doubled-word] -> the\n"
                         "notes.txt:2:35: Write small numbers in words. [number-in-words] -> three\n"
                         "notes.txt:4:7: Did you mean \"could have\"? [could-of] -> could have\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(ProofreadTest, JsonOutputHasOneObjectPerErrorWithParagraphOffsets) {
    file("notes.txt", sampleText);
    const Outcome r = run({"--json", "notes.txt"});
    EXPECT_EQ(r.err, "");
    // Escapes only backslash and double quote, which is all the rule patterns contain that JSON
    // needs escaped.
    auto escaped = [](std::string s) {
        std::string out;
        for (char c : s) {
            if (c == '\\' || c == '"') out += '\\';
            out += c;
        }
        return out;
    };
    EXPECT_EQ(r.out,
              "{\"file\":\"notes.txt\",\"line\":1,\"column\":9,\"start\":8,\"length\":1,\"kind\":\"grammar\",\"rule\":\"" +
                  escaped(aBeforeVowel) +
                  "\",\"name\":\"a-before-vowel\",\"message\":\"Use \\\"an\\\" before a word that starts with a vowel sound.\","
                  "\"comment\":\"Use \\\"an\\\" before a word that starts with a vowel sound.\",\"suggestions\":[\"an\"]}\n"
                  "{\"file\":\"notes.txt\",\"line\":1,\"column\":22,\"start\":21,\"length\":7,\"kind\":\"grammar\",\"rule\":\"" +
                  escaped(doubledWord) +
                  "\",\"name\":\"doubled-word\",\"message\":\"The word \\\"the\\\" is repeated.\",\"comment\":\"The word \\\"the\\\" is "
                  "repeated.\",\"suggestions\":[\"the\"]}\n"
                  "{\"file\":\"notes.txt\",\"line\":2,\"column\":35,\"start\":59,\"length\":1,\"kind\":\"grammar\",\"rule\":\"" +
                  escaped(numberInWords) +
                  "\",\"name\":\"number-in-words\",\"message\":\"Write small numbers in words.\",\"comment\":\"Write small numbers in words.\","
                  "\"suggestions\":[\"three\"]}\n"
                  "{\"file\":\"notes.txt\",\"line\":4,\"column\":7,\"start\":4,\"length\":8,\"kind\":\"grammar\",\"rule\":\"" +
                  escaped(couldOf) +
                  "\",\"name\":\"could-of\",\"message\":\"Did you mean \\\"could have\\\"?\",\"comment\":\"Did you mean \\\"could "
                  "have\\\"?\",\"url\":\"https://en.wiktionary.org/wiki/could_of\",\"suggestions\":[\"could "
                  "have\"]}\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(ProofreadTest, ColumnsCountCharactersAcrossJoinedLinesAndOutsideTheBasicPlane) {
    // U+00E8 and U+00FB are one UTF-16 unit each, U+1F600 two; every one of
    // them is one column.  The error on line 2 lies behind the joining space.
    file("unicode.txt", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xF0\x9F\x98\x80 is\n"
                        "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 a apple.\n");
    const Outcome r = run({"--json", "--no-spelling", "unicode.txt"});
    EXPECT_EQ(r.err, "");
    // Paragraph: "Crème brûlée 😀 is 😀😀 a apple."; line 1 takes 18 units
    // (the emoji two of them), the joining space one, so the "a" is at UTF-16
    // offset 24, and on line 2 at column 4.
    EXPECT_NE(r.out.find("\"line\":2,\"column\":4,\"start\":24,\"length\":1,"), std::string::npos) << r.out;
    // Exactly one line is printed, because spelling is off and the accented words and emoji are
    // not flagged by any rule.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.status, 1);
}

TEST_F(ProofreadTest, StandardInputIsCheckedWhenNoFileIsGivenOrForDash) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
        SCOPED_TRACE(args.empty() ? "no file" : "-");
        const Outcome r = run(args, "One line.\n\nWe could of.\n");
        EXPECT_EQ(r.err, "");
        // In either form, <stdin> stands for the input's name.
        EXPECT_EQ(r.out, "<stdin>:3:4: Did you mean \"could have\"? [could-of] -> could have\n");
        EXPECT_EQ(r.status, 1);
    }
}

TEST_F(ProofreadTest, CleanTextGivesNoOutputAndStatusZero) {
    file("clean.txt", "An apple a day keeps the doctor away.\n\nThree days passed.\n");
    const Outcome r = run({"clean.txt"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ProofreadTest, SampleRulesCoverMeasurementsAndSpelling) {
    // "e-mail" is a spelling of its own; "home-work" is not.
    file("more.txt", "It is 5 miles away; I will e-mail you my home-work.\n");
    // metric-equivalent reports only with its option on. Its suggestions, joined by " | ", give
    // the same distance at several precisions.
    const Outcome r = run({"--option", "metric=on", "more.txt"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "more.txt:1:7: Consider adding the metric equivalent. [metric-equivalent] -> 8 km | 8.0 km | 8.05 km | 8.04672 km\n"
                         "more.txt:1:42: Usually written as one word: \"homework\". [hyphenated-word] -> homework\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(ProofreadTest, TroubleEndsWithStatusTwoAndOneLineOnStandardError) {
    file("notes.txt", sampleText);
    fs::create_directory(dir_ / "folder");
    file("latin1.txt", "fine\ncaf\xE9\n");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // For a well-formed tag with no package, the message names the directory searched and the
    // installed tags. A tag that cannot be parsed, like 'english!', lists only the installed tags.
    const std::string ruleDir = std::string(QX_BUILD_DIR) + "/share/lexivor";
    const Case cases[] = {
        {{"--frobnicate", "notes.txt"}, "proofread: unknown option --frobnicate (" + usage + ")\n"},
        {{"--lang"}, "proofread: --lang needs a language tag (" + usage + ")\n"},
        {{"--lang=", "notes.txt"}, "proofread: --lang needs a language tag (" + usage + ")\n"},
        {{"--lang", "english!", "notes.txt"}, "proofread: unknown language 'english!' (available: en-US, en-GB)\n"},
        {{"--lang", "de-DE", "notes.txt"},
         "proofread: no rules for language de-DE in " + ruleDir + " (available: en-US, en-GB)\n"},
        {{"--lang", "fr", "notes.txt"}, "proofread: no rules for language fr in " + ruleDir + " (available: en-US, en-GB)\n"},
        {{"missing.txt"}, "proofread: cannot read missing.txt: No such file or directory\n"},
        {{"folder"}, "proofread: cannot read folder: Is a directory\n"},
        {{"latin1.txt"}, "proofread: latin1.txt:2: not valid UTF-8\n"},
        // Rules and options by name: an unknown one is an error that names the close ones.
        {{"--disable", "dubled-word", "notes.txt"}, "proofread: unknown rule 'dubled-word' (did you mean doubled-word?)\n"},
        {{"--enable", "could-off", "notes.txt"}, "proofread: unknown rule 'could-off' (did you mean could-of?)\n"},
        {{"--option", "metrik=on", "notes.txt"}, "proofread: unknown option 'metrik' (did you mean metric?)\n"},
        {{"--option", "metric=maybe", "notes.txt"}, "proofread: --option takes NAME=on or NAME=off (" + usage + ")\n"},
        {{"--disable", "a,,b", "notes.txt"}, "proofread: --disable needs rule names (" + usage + ")\n"},
        {{"--format", "rtf", "notes.txt"}, "proofread: --format takes text or markdown (" + usage + ")\n"},
    };
    // Each case writes nothing to standard output and exactly one line to standard error, then
    // exits with status 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Outcome r = run(c.args);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 2);
    }
}

TEST_F(ProofreadTest, HelpPrintsUsageAndChecksNothing) {
    const Outcome r = run({"--help", "missing.txt"});
    // Only the start is compared, so more help may follow the usage line. missing.txt is never
    // opened, as the empty error output and status 0 show.
    EXPECT_EQ(r.out.substr(0, usage.size() + 1), usage + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(ProofreadTest, UnreadableFileAmongGoodOnesStillChecksTheOthers) {
    file("notes.txt", "We could of.\n");
    // The file that cannot be read sets the status to 2, but notes.txt after it is still checked
    // and reported.
    const Outcome r = run({"missing.txt", "notes.txt"});
    EXPECT_EQ(r.err, "proofread: cannot read missing.txt: No such file or directory\n");
    EXPECT_EQ(r.out, "notes.txt:1:4: Did you mean \"could have\"? [could-of] -> could have\n");
    EXPECT_EQ(r.status, 2);
}

TEST_F(ProofreadTest, LanguageDefaultsToTheUsersLanguage) {
    file("notes.txt", "We could of.\n");
    // LANG's en_GB becomes the tag en-GB. With de_DE there is no package, and because the language
    // came from the environment the message suggests --lang. An explicit --lang takes priority
    // over LANG.
    Outcome r = run({"notes.txt"}, {}, {{"LANG", "en_GB.UTF-8"}});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
    r = run({"notes.txt"}, {}, {{"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ(r.err, "proofread: no rules for language de-DE in " + std::string(QX_BUILD_DIR) +
                         "/share/lexivor (available: en-US, en-GB; choose one with --lang)\n");
    EXPECT_EQ(r.status, 2);
    r = run({"--lang", "en-GB", "notes.txt"}, {}, {{"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

TEST_F(ProofreadTest, BrandBaseDirPointsAtAnotherTreesRules) {
    // A tree of its own with one package that knows one rule.
    fs::create_directories(dir_ / "tree/share/lexivor");
    lexivor::PackageBuilder b;
    b.name("Other").languageTag("en-US");
    // This rule has no name, so output shows its pattern in brackets where named rules show their
    // name.
    b.rule({.pattern = "\\bfoo\\b", .suggestion = "bar", .message = "Not foo."});
    const std::vector<unsigned char> bytes = b.build();
    writeFile(dir_ / "tree/share/lexivor/other.lxr", std::string(bytes.begin(), bytes.end()));
    fs::create_directories(dir_ / "empty/share/lexivor");
    file("notes.txt", "We could of foo.\n");

    // Only the new tree's package is used, so "could of" goes unreported and just "foo" at column
    // 13 is found.
    Outcome r = run({"notes.txt"}, {}, {{"BRAND_BASE_DIR", (dir_ / "tree").string()}});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "notes.txt:1:13: Not foo. [\\bfoo\\b] -> bar\n");
    EXPECT_EQ(r.status, 1);

    // An empty rule directory lists no languages. An existing directory produces no read error.
    r = run({"notes.txt"}, {}, {{"BRAND_BASE_DIR", (dir_ / "empty").string()}});
    EXPECT_EQ(r.err, "proofread: no rules for language en-US in " + (dir_ / "empty/share/lexivor").string() +
                         " (available: none; choose one with --lang)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);

    // A tree without a rule directory says so.
    fs::create_directories(dir_ / "bare/share");
    r = run({"--lang", "en-US", "notes.txt"}, {}, {{"BRAND_BASE_DIR", (dir_ / "bare").string()}});
    const std::string missing = (dir_ / "bare/share/lexivor").string();
    EXPECT_EQ(r.err, "proofread: no rules for language en-US in " + missing + " (available: none; cannot read " +
                         missing + ": No such file or directory)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
}

TEST_F(ProofreadTest, OutputThatCannotBeWrittenEndsWithStatusTwoAndOneLine) {
    file("notes.txt", sampleText);
    struct Case {
        const char* what;
        Start start;
        std::vector<std::string> args;
        std::string err;
    };
    // /dev/full opens fine but fails every write with ENOSPC. Both checking and --help must notice
    // the failed write and exit with status 2.
    const Case cases[] = {
        {"full disk", writingTo("/dev/full"), {"notes.txt"},
         "proofread: cannot write to standard output: No space left on device\n"},
        {"full disk, JSON", writingTo("/dev/full"), {"--json", "notes.txt"},
         "proofread: cannot write to standard output: No space left on device\n"},
        {"closed", withStdoutClosed(), {"notes.txt"},
         "proofread: cannot write to standard output: Bad file descriptor\n"},
        {"help, full disk", writingTo("/dev/full"), {"--help"},
         "proofread: cannot write to standard output: No space left on device\n"},
        {"help, closed", withStdoutClosed(), {"--help"},
         "proofread: cannot write to standard output: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(c.args, {}, {}, c.start);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 2);
    }
    // Nothing to write is no failure.
    file("clean.txt", "An apple a day.\n");
    // A clean file prints nothing, so neither broken output target is ever written to or reported.
    for (const Start& start : {writingTo("/dev/full"), withStdoutClosed()}) {
        const Outcome r = run({"clean.txt"}, {}, {}, start);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(ProofreadTest, AParagraphOverSixteenMebibytesStopsTheCheck) {
    // 16 << 20 is 16777216 bytes. Each case goes one byte or one line beyond it.
    const std::size_t limit = std::size_t(16) << 20;
    const std::string firstParagraph = "big.txt:1:4: Did you mean \"could have\"? [could-of] -> could have\n";
    struct Case {
        const char* what;
        std::string text;
        std::string out; // the paragraphs before the long one are checked
        std::string err;
    };
    // Lines of 1 MiB each, so that the paragraph passes the limit only with its 17th line.
    std::string megabyteLines;
    // Each line is 2^20-1 letters, a 'b' and a newline: exactly 1 MiB.
    for (int i = 0; i < 17; ++i) megabyteLines += std::string((std::size_t(1) << 20) - 1, 'a') + "b\n";
    // The error names the line where the oversized paragraph starts, and the paragraphs before it
    // are still reported. In the last case, the long blank line would end paragraph 1, so
    // paragraph 1 itself is too long and its finding is never printed.
    const Case cases[] = {
        {"one long line", "We could of.\n\n" + std::string(limit + 1, 'a') + "\n", firstParagraph,
         "proofread: big.txt:3: paragraph longer than 16 MiB\n"},
        {"one long last line", "We could of.\n\n\n" + std::string(limit + 1, 'a'), firstParagraph,
         "proofread: big.txt:4: paragraph longer than 16 MiB\n"},
        {"many lines", "We could of.\n\nfirst\n" + megabyteLines, firstParagraph,
         "proofread: big.txt:3: paragraph longer than 16 MiB\n"},
        // A line counts towards the paragraph it would end, blank or not.
        {"long blank line", "We could of.\n" + std::string(limit + 1, ' ') + "\n", "",
         "proofread: big.txt:1: paragraph longer than 16 MiB\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file("big.txt", c.text);
        const Outcome r = run({"big.txt"});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 2);
    }
}

TEST_F(ProofreadTest, EndlessInputStopsAtTheParagraphLimit) {
    // /dev/zero never ends and has no line breaks. The program must stop at the 16 MiB limit
    // within the 60-second deadline instead of reading forever.
    const Outcome r = run({"/dev/zero"}, {}, {}, within(60));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "proofread: /dev/zero:1: paragraph longer than 16 MiB\n");
    EXPECT_EQ(r.status, 2);
}

TEST_F(ProofreadTest, ExhaustedMemoryEndsWithStatusTwoAndOneLine) {
    if (underAddressSanitizer) GTEST_SKIP() << "a memory limit leaves AddressSanitizer no room to start";
    // A paragraph under the size limit, in a process that may not hold it.
    file("large.txt", std::string(std::size_t(15) << 20, 'a') + "\n");
    // The 15 MiB paragraph passes the size check, but a 48 MiB data segment cannot hold what
    // checking it needs. The program must report the failed allocation itself, with one line and
    // status 2.
    const Outcome r = run({"large.txt"}, {}, {}, withDataLimit(rlim_t(48) << 20));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "proofread: out of memory\n");
    EXPECT_EQ(r.status, 2);
}

TEST_F(ProofreadTest, ALanguageWithoutRulesOfItsOwnTakesAnInstalledOneAndSaysWhich) {
    file("notes.txt", "We could of.\n");
    const std::string finding = "notes.txt:1:4: Did you mean \"could have\"? [could-of] -> could have\n";
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::optional<std::string>> env;
        std::string err;
    };
    // Tags are matched without regard to case, as EN-gb shows. A tag with no package falls back,
    // with a warning: en-GB-oxendict goes to en-GB, and the other tags shown go to en-US. The run
    // still checks and exits with 1.
    const Case cases[] = {
        {{"--lang", "en-GB"}, {}, ""},
        {{"--lang", "EN-gb"}, {}, ""},
        {{"--lang", "en"}, {}, "proofread: no rules for language en, using en-US\n"},
        {{"--lang", "en-AU"}, {}, "proofread: no rules for language en-AU, using en-US\n"},
        {{"--lang", "en-GB-oxendict"}, {}, "proofread: no rules for language en-GB-oxendict, using en-GB\n"},
        {{"--lang", "en-Latn-GB"}, {}, "proofread: no rules for language en-Latn-GB, using en-US\n"},
        {{}, {{"LANG", "en_NZ.UTF-8"}}, "proofread: no rules for language en-NZ, using en-US\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "LANG" : c.args.back());
        std::vector<std::string> args = c.args;
        args.push_back("notes.txt");
        const Outcome r = run(args, {}, c.env);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, finding);
        EXPECT_EQ(r.status, 1);
    }
}

// Runs proofread on a tree of its own whose rule directory holds `files`.
class PackageTreeTest : public ProofreadTest {
protected:
    fs::path rules() const { return dir_ / "tree/share/lexivor"; }
    // The rule directory starts empty, so each test decides which packages exist. notes.txt holds
    // one "foo" for the package's rule and one "could of" that only the build tree's rules know.
    void SetUp() override {
        ProofreadTest::SetUp();
        fs::create_directories(rules());
        file("notes.txt", "We could of foo.\n");
    }
    // Builds a one-rule package for the given tag and returns its bytes, ready to be written under
    // rules().
    static std::string package(const std::string& tag) {
        lexivor::PackageBuilder b;
        b.name("Other").languageTag(tag);
        b.rule({.pattern = "\\bfoo\\b", .suggestion = "bar", .message = "Not foo."});
        const std::vector<unsigned char> bytes = b.build();
        return std::string(bytes.begin(), bytes.end());
    }
    // Points BRAND_BASE_DIR at the private tree and kills a run that hangs after 60 seconds.
    Outcome check(const std::vector<std::string>& args) {
        return run(args, {}, {{"BRAND_BASE_DIR", (dir_ / "tree").string()}}, within(60));
    }
};

TEST_F(PackageTreeTest, APackageThatCannotBeUsedIsNamedWithTheReason) {
    const std::string good = package("en-US");
    struct Case {
        const char* what;
        std::string bytes;
        std::string reason;
    };
    // A package cut to 87 bytes is rejected by its size. A block of spaces, or a good package with
    // byte 8 changed, is rejected as damaged or of another version.
    const Case cases[] = {
        {"too short", good.substr(0, 87), "87 bytes is too small for a rule package"},
        {"damaged", std::string(100, ' '), "not a usable rule package (damaged, or of another format version)"},
        {"wrong version", good.substr(0, 8) + '\x07' + good.substr(9),
         "not a usable rule package (damaged, or of another format version)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(rules() / "en.lxr", c.bytes);
        const Outcome r = check({"--lang", "en-US", "notes.txt"});
        EXPECT_EQ(r.err, "proofread: no rules for language en-US in " + rules().string() +
                             " (available: none; cannot use " + (rules() / "en.lxr").string() + ": " + c.reason +
                             ")\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 2);
    }

    // Beside a good package for another language, the broken one is still named.
    writeFile(rules() / "de.lxr", package("de-DE"));
    const Outcome r = check({"--lang", "en-US", "notes.txt"});
    EXPECT_EQ(r.err, "proofread: no rules for language en-US in " + rules().string() +
                         " (available: de-DE; cannot use " + (rules() / "en.lxr").string() + ": " +
                         cases[2].reason + ")\n");
    EXPECT_EQ(r.status, 2);
}

// Whether the process waits in a read of its standard input.
bool readingStandardInput(pid_t pid) {
    // The file's first field is read as the system call number and the second as its first
    // argument. If the file cannot be read, both strings stay empty and the answer is false.
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string number, fd;
    in >> number >> fd;
    return number == "0" && fd == "0x0"; // read(0, ...)
}

TEST_F(PackageTreeTest, APackageThatBreaksAfterItWasFoundFailsTheRun) {
    writeFile(rules() / "en.lxr", package("en-US"));
    // Standard input is a FIFO, so that the package can be replaced between
    // discovery and the first check: the program has found its packages once
    // it waits for input.
    const fs::path input = dir_ / "input";
    ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
    // Opening with O_RDWR does not block, and the test then holds a writer. The child sees end of
    // input only when the test closes this descriptor.
    const int writer = ::open(input.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    bool replaced = false;
    Start start = within(60);
    start.stdinPath = input.string();
    start.whileRunning = [&](pid_t pid) {
        // Polls up to 3000 times at 10 ms, about 30 seconds, then replaces the package whether or
        // not the read was seen.
        for (int i = 0; i < 3000 && !readingStandardInput(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Replaced as packages should be, by rename, with a damaged file.
        writeFile(rules() / ".en.lxr.new", std::string(100, ' '));
        // rename swaps the file in one step, so the program opens either the whole old package or
        // the whole damaged one.
        fs::rename(rules() / ".en.lxr.new", rules() / "en.lxr");
        replaced = true;
        const std::string text = "We could of foo.\n";
        EXPECT_EQ(::write(writer, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(writer);
    };
    const Outcome r = run({"--lang", "en-US"}, {}, {{"BRAND_BASE_DIR", (dir_ / "tree").string()}}, start);
    EXPECT_TRUE(replaced);
    EXPECT_FALSE(r.timedOut);
    // The package is opened again at the first check. There the damaged file ends the run with one
    // line, no findings and status 2.
    EXPECT_EQ(r.err, "proofread: cannot use " + (rules() / "en.lxr").string() +
                         ": not a usable rule package (damaged, or of another format version)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 2);
}

TEST_F(PackageTreeTest, AFifoNamedLikeAPackageIsPassedOverWithoutWaiting) {
    writeFile(rules() / "en.lxr", package("en-US"));
    // Opening a FIFO for reading would wait for a writer that never comes. The deadline and the
    // timedOut check catch a program that tries.
    ASSERT_EQ(::mkfifo((rules() / "pipe.lxr").c_str(), 0600), 0);
    Outcome r = check({"--lang", "en-US", "notes.txt"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "notes.txt:1:13: Not foo. [\\bfoo\\b] -> bar\n");
    EXPECT_EQ(r.status, 1);

    // Alone, it is named as what it is.
    fs::remove(rules() / "en.lxr");
    r = check({"--lang", "en-US", "notes.txt"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.err, "proofread: no rules for language en-US in " + rules().string() + " (available: none; cannot use " +
                         (rules() / "pipe.lxr").string() + ": not a regular file)\n");
    EXPECT_EQ(r.status, 2);
}

// Spelling as the user meets it: on by default with the host's en-US
// dictionary, reported with the rule and kind "spelling", off with
// --no-spelling, and quiet about the words of the personal lists.
TEST_F(ProofreadTest, MisspelledWordsAreReportedAsSpellingUnlessTurnedOffOrListed) {
    // "stdout" and "chroot" are computing terms that the program ships.
    file("letter.txt", "I recieved the frobnitz from Zorblax today.\nIts stdout went to a chroot.\n");
    // XDG_CONFIG_HOME points at a directory that does not exist yet, so no personal word list is
    // read at first.
    const std::string home = (dir_ / "home").string();
    const std::map<std::string, std::optional<std::string>> noPersonalList{{"XDG_CONFIG_HOME", home}};
    const Outcome plain = run({"letter.txt"}, {}, noPersonalList);
    EXPECT_EQ(plain.err, "");
    ASSERT_EQ(std::count(plain.out.begin(), plain.out.end(), '\n'), 2) << plain.out;
    // Names inside a sentence ("Zorblax") are left alone.
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')).substr(0, 76),
              "letter.txt:1:3: Possible spelling mistake: \"recieved\" [spelling] -> received");
    EXPECT_NE(plain.out.find("letter.txt:1:16: Possible spelling mistake: \"frobnitz\" [spelling]"), std::string::npos)
        << plain.out;
    EXPECT_EQ(plain.status, 1);

    const Outcome json = run({"--json", "letter.txt"}, {}, noPersonalList);
    EXPECT_NE(json.out.find("{\"file\":\"letter.txt\",\"line\":1,\"column\":3,\"start\":2,\"length\":8,"
                            "\"kind\":\"spelling\",\"rule\":\"spelling\",\"message\":\"Possible spelling mistake: "
                            "\\\"recieved\\\"\""),
              std::string::npos)
        << json.out;

    const Outcome off = run({"--no-spelling", "letter.txt"}, {}, noPersonalList);
    EXPECT_EQ(off.out, "");
    EXPECT_EQ(off.status, 0);

    // The personal list under $XDG_CONFIG_HOME, and one more with --words.
    fs::create_directories(dir_ / "home" / "proofread");
    writeFile(dir_ / "home" / "proofread" / "words", "# my words\nfrobnitz\n");
    const Outcome personal = run({"letter.txt"}, {}, noPersonalList);
    EXPECT_EQ(std::count(personal.out.begin(), personal.out.end(), '\n'), 1) << personal.out;
    file("more-words", "recieved\n");
    const Outcome both = run({"--words", "more-words", "letter.txt"}, {}, noPersonalList);
    EXPECT_EQ(both.out, "");
    EXPECT_EQ(both.err, "");
    EXPECT_EQ(both.status, 0);
}

// The project configuration's spelling and words keys, and the command line
// over them.
TEST_F(ProofreadTest, TheProjectConfigurationSwitchesSpellingAndNamesTheWordList) {
    file("letter.txt", "I recieved the frobnitz today.\n");
    file("project-words", "frobnitz\n");
    const std::map<std::string, std::optional<std::string>> env{{"XDG_CONFIG_HOME", (dir_ / "home").string()}};
    const struct {
        std::string config;
        std::vector<std::string> args;
        std::vector<std::string> flagged;
    } cases[] = {
        {"", {}, {"recieved", "frobnitz"}},
        {"spelling = off\n", {}, {}},
        {"spelling = on\n", {"--no-spelling"}, {}},
        {"words = project-words\n", {}, {"recieved"}},
        {"words = missing-words\n", {}, {"recieved", "frobnitz"}},
        {"words = project-words\n", {"--words", "more-words"}, {}},
    };
    file("more-words", "recieved\n");
    // Each case rewrites .proofread in the test directory. A words key naming a missing file is
    // not an error here, unlike --words in the next test.
    for (const auto& c : cases) {
        file(".proofread", c.config);
        std::vector<std::string> args = c.args;
        args.push_back("letter.txt");
        const Outcome r = run(args, {}, env);
        std::vector<std::string> flagged;
        const std::regex word("spelling mistake: \"([^\"]+)\"");
        // Collects each flagged word in output order, so the order of findings is checked too.
        for (std::sregex_iterator i(r.out.begin(), r.out.end(), word), end; i != end; ++i) flagged.push_back((*i)[1]);
        EXPECT_EQ(flagged, c.flagged) << c.config << r.out << r.err;
        EXPECT_EQ(r.err, "") << c.config;
        EXPECT_EQ(r.status, c.flagged.empty() ? 0 : 1) << c.config;
    }
}

TEST_F(ProofreadTest, AWordListThatCannotBeReadEndsWithStatusTwo) {
    file("letter.txt", "Fine words.\n");
    file("bad-words", "ok\n\xff\n");
    const std::map<std::string, std::optional<std::string>> env{{"XDG_CONFIG_HOME", (dir_ / "home").string()}};
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--words", "missing", "letter.txt"}, "proofread: cannot read missing: No such file or directory\n"},
        {{"--words=bad-words", "letter.txt"}, "proofread: bad-words:2: not valid UTF-8\n"},
        {{"letter.txt", "--words"}, "proofread: --words needs a file (" + usage + ")\n"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args, {}, env);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 2);
    }
    // Without spelling the lists are not read.
    EXPECT_EQ(run({"--no-spelling", "--words", "missing", "letter.txt"}, {}, env).status, 0);
}

} // namespace

namespace {

// The rule names of plain output ("[name]"), in order.
std::vector<std::string> ruleNamesIn(const std::string& out) {
    // Returns the text inside each pair of square brackets, in order. For "x [could-of] -> y" it
    // yields could-of.
    std::vector<std::string> names;
    const std::regex name(R"(\[([^\]]+)\])");
    for (std::sregex_iterator i(out.begin(), out.end(), name), end; i != end; ++i) names.push_back((*i)[1]);
    return names;
}

// A Markdown document with errors in prose (a list, a quote, a table cell,
// behind emphasis and an entity) and the same errors in code, HTML and a link
// destination, where they must not be reported.
const std::string sampleMarkdown = "# Notes on a example\n"
                                   "\n"
                                   "- a item in **bold** and &amp; a apple\n"
                                   "> You could of said.\n"
                                   "\n"
                                   "| col | the the col |\n"
                                   "|-----|-------------|\n"
                                   "\n"
                                   "Run `you could of` or [the link](http://x/could-of/the%20the) now.\n"
                                   "\n"
                                   "```\n"
                                   "a apple, the the\n"
                                   "```\n"
                                   "<div>a apple</div>\n";

TEST_F(ProofreadTest, MarkdownIsCheckedAsProseAtExactPlacesAndCodeIsNot) {
    file("notes.md", sampleMarkdown);
    file("notes.txt", sampleMarkdown);
    const std::string expected =
        "notes.md:1:12: Use \"an\" before a word that starts with a vowel sound. [a-before-vowel] -> an\n"
        "notes.md:3:3: Use \"an\" before a word that starts with a vowel sound. [a-before-vowel] -> an\n"
        "notes.md:3:32: Use \"an\" before a word that starts with a vowel sound. [a-before-vowel] -> an\n"
        "notes.md:4:7: Did you mean \"could have\"? [could-of] -> could have\n"
        "notes.md:6:9: The word \"the\" is repeated. [doubled-word] -> the\n"
        // A table cell is a paragraph of its own, and this one starts in lower case.
        "notes.md:6:9: A sentence starts with a capital letter. [paragraph-start-lower-case] -> The\n";
    const Outcome md = run({"notes.md"});
    EXPECT_EQ(md.err, "");
    EXPECT_EQ(md.out, expected);
    EXPECT_EQ(md.status, 1);
    // The same text forced to Markdown under another name, and as plain text
    // where the code counts as prose.
    const Outcome forced = run({"--format", "markdown", "notes.txt"});
    EXPECT_EQ(forced.out, std::regex_replace(expected, std::regex("notes\\.md"), "notes.txt"));
    const Outcome plain = run({"--format=text", "notes.md"});
    EXPECT_NE(plain.out.find("notes.md:12:1: "), std::string::npos) << plain.out;
    const Outcome stdinMarkdown = run({"--format", "markdown"}, sampleMarkdown);
    EXPECT_EQ(stdinMarkdown.out, std::regex_replace(expected, std::regex("notes\\.md"), "<stdin>"));
}

TEST_F(ProofreadTest, InlineSwitchesTurnNamedRulesOffAndOn) {
    file("s.md", "A apple.\n"
                 "\n"
                 "<!-- proofread off a-before-vowel -->\n"
                 "A apple. We could of.\n"
                 "<!-- proofread on a-before-vowel -->\n"
                 "\n"
                 "A apple.\n"
                 "<!-- proofread off-next-line -->\n"
                 "A apple, could of.\n"
                 "A apple.\n");
    const Outcome r = run({"s.md"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "s.md:1:1: Use \"an\" before a word that starts with a vowel sound. [a-before-vowel] -> An\n"
                     "s.md:4:13: Did you mean \"could have\"? [could-of] -> could have\n"
                     "s.md:7:1: Use \"an\" before a word that starts with a vowel sound. [a-before-vowel] -> An\n"
                     "s.md:10:1: Use \"an\" before a word that starts with a vowel sound. [a-before-vowel] -> An\n");
}

TEST_F(ProofreadTest, RulesAndOptionsAreSwitchedByName) {
    file("n.txt", "This is a example of the the plan. It is 5 miles away.\n");
    // The cases check several switches. A rule disabled and then enabled is reported, so the later
    // switch wins. metric-equivalent reports when its option is turned on or when the rule is
    // enabled by name.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> names; // the rules reported, in order
    } cases[] = {
        {{}, {"a-before-vowel", "doubled-word"}},
        {{"--disable", "doubled-word"}, {"a-before-vowel"}},
        {{"--disable=doubled-word,a-before-vowel", "--option", "metric=on"}, {"metric-equivalent"}},
        {{"--disable", "doubled-word", "--enable", "doubled-word"}, {"a-before-vowel", "doubled-word"}},
        {{"--option", "metric=on"}, {"a-before-vowel", "doubled-word", "metric-equivalent"}},
        {{"--enable", "metric-equivalent"}, {"a-before-vowel", "doubled-word", "metric-equivalent"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("n.txt");
        SCOPED_TRACE(::testing::PrintToString(args));
        const Outcome r = run(args);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ruleNamesIn(r.out), c.names);
    }
    // An option that is off by default, turned on: a table's entry reports.
    file("w.txt", "We left in order to eat.\n");
    EXPECT_EQ(run({"w.txt"}).out, "");
    EXPECT_NE(run({"--option", "wordiness=on", "w.txt"}).out, "");
}

// "She have" breaks two rules at the same words, and "november" is both a
// month without its capital and a word that the dictionary lacks in lower
// case: each mistake is reported once, by the first rule that finds it.
TEST_F(ProofreadTest, OneMistakeIsReportedOnce) {
    file("once.txt", "She have a cat. We met in november.\n");
    const Outcome r = run({"once.txt"});
    EXPECT_EQ(r.err, "");
    // Disabling the first rule lets the second rule claim "She have", so the overlap is settled in
    // rule order.
    EXPECT_EQ(ruleNamesIn(r.out), (std::vector<std::string>{"he-she-base-verb", "month-lower-case"})) << r.out;
    EXPECT_EQ(ruleNamesIn(run({"--disable", "he-she-base-verb", "once.txt"}).out),
              (std::vector<std::string>{"singular-subject-plural-verb", "month-lower-case"}));
}

TEST_F(ProofreadTest, ListRulesShowsNameStateOptionAndDescription) {
    const Outcome r = run({"--list-rules", "--disable", "could-of"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // Finds the line that starts with the name and squeezes runs of spaces to one, so the column
    // widths do not matter. The fields are name, state (showing --disable), option or "-", and
    // description.
    auto lineOf = [&](const std::string& name) {
        const std::regex line("(^|\n)(" + name + " +[^\n]*)");
        std::smatch m;
        return std::regex_search(r.out, m, line) ? std::regex_replace(m[2].str(), std::regex(" +"), " ") : "";
    };
    EXPECT_EQ(lineOf("doubled-word"), "doubled-word on - The word \"…\" is repeated.");
    EXPECT_EQ(lineOf("could-of"), "could-of off - Did you mean \"… have\"?");
    EXPECT_EQ(lineOf("metric-equivalent"), "metric-equivalent off metric Consider adding the metric equivalent.");
    EXPECT_EQ(lineOf("run-together/alot"), "run-together/alot on - \"alot\" is written as separate words: \"a lot\".");
}

// The project's README is Markdown full of code and file names; checked as
// Markdown, no finding may lie in a code block or an inline code span.
TEST_F(ProofreadTest, TheProjectsReadmeIsCheckedWithoutItsCode) {
    const std::string readme = std::string(QX_SOURCE_DIR) + "/README.md";
    const Outcome r = run({"--json", readme});
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines;
    {
        std::istringstream in(readFile(readme));
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    // Lines inside fenced or indented code blocks, found without the parser.
    // An indented line that goes on from a line of text (a list item's or a
    // paragraph's continuation) starts no code block.
    std::vector<bool> inCode(lines.size() + 2, false);
    bool fenced = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool fence = lines[i].rfind("```", 0) == 0;
        const bool afterText = i > 0 && !lines[i - 1].empty() && !inCode[i];
        // The fence lines themselves count as code, the opening one and the closing one.
        inCode[i + 1] = fenced || fence || (lines[i].rfind("    ", 0) == 0 && !afterText);
        if (fence) fenced = !fenced;
    }
    const std::regex finding(R"("line":(\d+),"column":(\d+))");
    std::size_t count = 0;
    for (std::sregex_iterator i(r.out.begin(), r.out.end(), finding), end; i != end; ++i, ++count) {
        const std::size_t line = std::stoul((*i)[1]);
        const std::size_t column = std::stoul((*i)[2]);
        ASSERT_LE(line, lines.size());
        EXPECT_FALSE(inCode[line]) << "a finding in code at line " << line;
        // An odd number of backticks before the column: inside inline code.
        const std::string& text = lines[line - 1];
        std::size_t characters = 0, ticks = 0;
        // Counts UTF-8 lead bytes as characters and stops before the character at column. For
        // column 3 it passes two characters and counts any backticks among them.
        for (std::size_t b = 0; b < text.size() && characters + 1 < column; ++b) {
            if ((static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) ++characters;
            if (text[b] == '`') ++ticks;
        }
        EXPECT_EQ(ticks % 2, 0u) << "a finding in inline code at " << line << ":" << column << ": " << text;
    }
    // The status must agree with whether any finding was printed.
    EXPECT_EQ(r.status, count == 0 ? 0 : 1);
}

} // namespace

namespace {

TEST_F(ProofreadTest, TheProjectConfigurationAppliesAndTheCommandLineWins) {
    const std::string text = "This is a example of the the plan, whilst we have gotten older.\n";
    const struct {
        const char* name;
        std::string config; // the root's .proofread; empty: none
        std::vector<std::string> args;
        std::vector<std::string> names; // reported for sub/notes.txt
    } cases[] = {
        {"no configuration", "", {}, {"a-before-vowel", "doubled-word"}},
        {"rules disabled", "# ours\ndisable = doubled-word, us-whilst\n", {}, {"a-before-vowel"}},
        {"the command line enables again", "disable = doubled-word\n", {"--enable", "doubled-word"},
         {"a-before-vowel", "doubled-word"}},
        {"a language", "language = en-GB\n", {}, {"a-before-vowel", "doubled-word", "gb-gotten/have-gotten"}},
        {"--lang wins over it", "language = en-GB\n", {"--lang", "en-US"}, {"a-before-vowel", "doubled-word"}},
        {"an option", "option = us-whilst=on\n", {}, {"a-before-vowel", "doubled-word", "us-whilst/whilst"}},
        {"skipped by name", "skip = notes.txt\n", {}, {}},
        {"skipped by directory", "skip = sub\n", {}, {}},
    };
    fs::create_directory(dir_ / "sub");
    file("sub/notes.txt", text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The root .proofread is removed first, so a file from an earlier case does not carry
        // over.
        fs::remove(dir_ / ".proofread");
        if (!c.config.empty()) file(".proofread", c.config);
        std::vector<std::string> args = c.args;
        args.push_back("sub/notes.txt");
        const Outcome r = run(args);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ruleNamesIn(r.out), c.names);
        EXPECT_EQ(r.status, c.names.empty() ? 0 : 1);
    }
    // The nearest configuration counts: one in sub/ hides the root's.
    file(".proofread", "disable = a-before-vowel\n");
    file("sub/.proofread", "disable = doubled-word\n");
    const Outcome nearest = run({"sub/notes.txt"});
    EXPECT_NE(nearest.out.find("[a-before-vowel]"), std::string::npos) << nearest.out;
    EXPECT_EQ(nearest.out.find("[doubled-word]"), std::string::npos) << nearest.out;
}

TEST_F(ProofreadTest, AMalformedConfigurationStopsTheRunNamingFileAndLine) {
    file("notes.txt", "We could of.\n");
    // The expected messages use the canonical path, with symlinks in the scratch directory
    // resolved.
    const std::string config = fs::canonical(dir_).string() + "/.proofread";
    const struct {
        std::string text;
        std::string err;
    } cases[] = {
        {"language = en-GB\nspelling maybe\n", "proofread: " + config + ":2: expected KEY = VALUE\n"},
        {"colour = blue\n",
         "proofread: " + config + ":1: unknown setting 'colour' (language, spelling, words, disable, enable, option, skip)\n"},
        {"disable = dubled-word\n", "proofread: " + config + ": unknown rule 'dubled-word' (did you mean doubled-word?)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        file(".proofread", c.text);
        const Outcome r = run({"notes.txt"});
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 2);
    }
}

} // namespace
