// proofread -j N: worker processes print exactly what one process prints, in
// the same order and with the same exit status, over many files, one large
// file, standard input, and inputs that fail part of the way.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the proofread executable with several worker counts and checks that each run's combined
// output and exit status equal those of a run with -j 1. Each test gets a fresh temporary
// directory. Input files are written into it, and the program is spawned there with standard
// output and standard error going to one shared file. makeFiles builds many small files and one
// large file from a sentence corpus and a licence text. Each test first records a single-process
// baseline, then compares the parallel runs with it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Defaulted equality compares status and output together, so one EXPECT_EQ checks that a parallel
// run matches the baseline byte for byte.
struct Outcome {
    int status = -1;
    std::string out;  // standard output and standard error, as they were written
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// gtest prints an Outcome with this when a comparison fails. The output is cut to its first 2000
// bytes so that a mismatch over hundreds of findings stays readable.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "status " << o.status << ", " << o.out.size() << " bytes:\n" << o.out.substr(0, 2000);
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, not an
// error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer is passed and
        // then becomes the directory name.
        std::string pattern = (fs::temp_directory_path() / "proofread-jobs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Gives locked.txt its owner permissions back before the tree is removed. The error code
        // absorbs the failure in the tests that never create that file.
        fs::permissions(dir_ / "locked.txt", fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }

    fs::path file(const std::string& name, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }

    // Runs proofread with both output streams into one file, so that the
    // order of findings and complaints shows.
    Outcome run(const std::vector<std::string>& args, const std::string& input = {}) {
        // The build tree and English are forced, and any inherited BRAND_BASE_DIR, LANG, LC_ALL or
        // LC_MESSAGES is dropped. The host's locale therefore cannot change the messages or the
        // rule package chosen.
        std::vector<std::string> envStrings{"BRAND_BASE_DIR=" QX_BUILD_DIR, "LANG=en_US.UTF-8"};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("BRAND_BASE_DIR=", 0) != 0 && entry.rfind("LANG=", 0) != 0 &&
                entry.rfind("LC_ALL=", 0) != 0 && entry.rfind("LC_MESSAGES=", 0) != 0)
                envStrings.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> argStrings{PROOFREAD_EXECUTABLE};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);

        // Standard input is always a file, empty unless input is given, so the child never reads
        // from the test's own terminal.
        const fs::path in = file(".stdin", input), out = dir_ / ".output";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The dup2 comes after the open, so standard error shares standard output's open file and
        // offset. Writes from both streams land in the order they happen.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // Runs the child in the test directory, so relative file names in args resolve there.
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        pid_t pid = 0;
        Outcome o;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0) return o;
        int status = 0;
        // Retries until waitpid succeeds, for example after a call interrupted by a signal.
        while (::waitpid(pid, &status, 0) < 0) {
        }
        // A death by signal is reported as 128 plus the signal number, so it cannot be mistaken
        // for the program's own statuses 0 to 2.
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.out = readFile(out);
        return o;
    }

    // Files of paragraphs from the English corpus (sentences with errors and
    // their corrections) and from licence texts: `count` small ones and one
    // large one; their names, in order.
    std::vector<std::string> makeFiles(int count) {
        // Each non-empty line not starting with '#' gives the text before " || " and, if that
        // separator is present, the text after it. For "a || b" the sentences are "a" and "b".
        std::vector<std::string> sentences;
        std::ifstream corpus(QX_EN_CORPUS);
        for (std::string line; std::getline(corpus, line);) {
            if (line.empty() || line[0] == '#') continue;
            const auto bar = line.find(" || ");
            sentences.push_back(line.substr(0, bar));
            if (bar != std::string::npos) sentences.push_back(line.substr(bar + 4));
        }
        const std::string licence = readFile("/usr/share/common-licenses/Apache-2.0");
        std::vector<std::string> names;
        std::string large;
        for (int f = 0; f < count; ++f) {
            std::string text;
            // File f takes every count-th sentence, starting at index f. With count 24, file 0
            // gets sentences 0, 24, 48 and so on, and each sentence lands in exactly one file.
            for (std::size_t i = std::size_t(f); i < sentences.size(); i += std::size_t(count)) {
                // Paragraphs of one to three lines, some with blank lines in between.
                text += sentences[i] + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\n\n" : "\n\n\n");
            }
            names.push_back("part" + std::to_string(f) + ".txt");
            file(names.back(), text);
            // large.txt gathers each small file's text, each followed by a 3000-byte slice of the
            // licence starting at byte f*300, so its findings are spread through one big input.
            large += text + "\n" + licence.substr(std::size_t(f) * 300, 3000) + "\n\n";
        }
        names.push_back("large.txt");
        file(names.back(), large + licence);
        // Returns the count small names in order, with large.txt last, so a test that passes all
        // of them checks count+1 files.
        return names;
    }

    fs::path dir_;
};

// args is taken by value and returned extended, so calls nest, as in with(with({"-j", "1"},
// format), files).
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(JobsTest, WorkersPrintWhatOneProcessPrintsInTheSameOrder) {
    // The -j 1 baseline must report findings (status 1) and print over 300 lines. This makes sure
    // the comparisons below cover plenty of ordered output.
    const std::vector<std::string> files = makeFiles(24);
    for (const std::vector<std::string>& format : {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
        const Outcome one = run(with(with({"-j", "1"}, format), files));
        ASSERT_EQ(one.status, 1) << one;
        ASSERT_GT(std::count(one.out.begin(), one.out.end(), '\n'), 300) << one;
        // Every worker count must reproduce the baseline exactly, in both bytes and status.
        for (const char* jobs : {"2", "3", "8"}) {
            SCOPED_TRACE(std::string("-j ") + jobs + (format.empty() ? "" : " --json"));
            EXPECT_EQ(run(with(with({"-j", jobs}, format), files)), one);
        }
        // The default is one worker per processor.
        EXPECT_EQ(run(with(format, files)), one);
    }
}

TEST_F(JobsTest, StandardInputAndOneLargeFileAreSharedOutToo) {
    // Only large.txt is used here. It is written by makeFiles and then fed through standard input
    // as well as named on the command line.
    const std::vector<std::string> files = makeFiles(6);
    const std::string large = readFile(dir_ / "large.txt");
    const Outcome one = run({"-j1"}, large);
    ASSERT_EQ(one.status, 1) << one;
    EXPECT_EQ(run({"-j4"}, large), one);
    // "-" names standard input explicitly. --jobs=2 and --jobs 2 are the long spellings of -j.
    EXPECT_EQ(run({"--jobs=2", "-"}, large), one);
    const Outcome named = run({"-j1", "large.txt"});
    ASSERT_EQ(named.status, 1) << named;
    EXPECT_EQ(run({"--jobs", "2", "large.txt"}), named);
}

TEST_F(JobsTest, InputsThatFailPartOfTheWayAreReportedInTheirPlace) {
    std::vector<std::string> files = makeFiles(8);
    // Missing, a directory, unreadable, not UTF-8 half way through: each
    // complaint comes between the findings of the files around it.
    file("locked.txt", "She ate a orange.\n");
    fs::permissions(dir_ / "locked.txt", fs::perms::none);
    const bool lockedReadable = std::ifstream(dir_ / "locked.txt").good(); // as root it still is
    file("broken.txt", "He could of gone.\n\nWe spent a hour.\n\nThis line \xFF is broken.\n\nIt was an unique chance.\n");
    fs::create_directory(dir_ / "folder");
    // The inserts shift later entries, giving the order part0, part1, missing.txt, part2, folder,
    // part3, locked.txt, broken.txt, part4 to part7, large.txt.
    files.insert(files.begin() + 2, "missing.txt");
    files.insert(files.begin() + 4, "folder");
    files.insert(files.begin() + 6, "locked.txt");
    files.insert(files.begin() + 7, "broken.txt");
    const Outcome one = run(with({"-j", "1"}, files));
    // Any input that fails raises the status to 2, even though findings were printed.
    EXPECT_EQ(one.status, 2) << one;
    EXPECT_NE(one.out.find("proofread: cannot read missing.txt: No such file or directory\n"), std::string::npos) << one;
    EXPECT_NE(one.out.find("proofread: broken.txt:5: not valid UTF-8\n"), std::string::npos) << one;
    EXPECT_NE(one.out.find("broken.txt:3:"), std::string::npos) << one; // findings before the bad line count
    EXPECT_EQ(one.out.find("broken.txt:7:"), std::string::npos) << one; // and nothing after it
    // This is only checked when the permission change took effect, since a privileged user can
    // still open the file.
    if (!lockedReadable) {
        EXPECT_NE(one.out.find("proofread: cannot read locked.txt: Permission denied\n"), std::string::npos);
    }
    for (const char* jobs : {"2", "5"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        EXPECT_EQ(run(with({"-j", jobs}, files)), one);
    }
}

TEST_F(JobsTest, ExitStatusIsTheSameAsWithOneProcess) {
    file("clean1.txt", "The cat sat on the mat.\n\nIt rained all day.\n");
    file("clean2.txt", "We went home early.\n\nThey liked the film.\n");
    file("dirty.txt", "The cat sat on the mat.\n\nShe ate a orange.\n");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // The status is 0 for clean files and 1 when any file has a finding. It is 2 when any file
    // cannot be read, even next to a file with findings.
    const Case cases[] = {
        {{"clean1.txt", "clean2.txt"}, 0},
        {{"clean1.txt", "dirty.txt", "clean2.txt"}, 1},
        {{"clean1.txt", "missing.txt", "dirty.txt"}, 2},
    };
    for (const Case& c : cases) {
        const Outcome one = run(with({"-j", "1"}, c.args));
        EXPECT_EQ(one.status, c.status) << one;
        EXPECT_EQ(run(with({"-j", "2"}, c.args)), one);
    }
    // A number of processes that is no number is bad usage.
    const std::string usage = "(usage: proofread [--lang TAG] [--json] [--no-spelling] [--words FILE] [-j N] [FILE...])\n";
    // Counts outside 1 to 1024, non-numbers and an empty value all get the same message, with the
    // given text quoted. A trailing -j lacks its value.
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"-j", "0", "clean1.txt"}, "proofread: bad number of processes '0': 1 to 1024 " + usage},
        {{"-jx", "clean1.txt"}, "proofread: bad number of processes 'x': 1 to 1024 " + usage},
        {{"--jobs=", "clean1.txt"}, "proofread: bad number of processes '': 1 to 1024 " + usage},
        {{"-j", "2000", "clean1.txt"}, "proofread: bad number of processes '2000': 1 to 1024 " + usage},
        {{"clean1.txt", "-j"}, "proofread: -j needs a number of processes " + usage},
    };
    for (const auto& [args, message] : bad) {
        // Bad usage writes only the one message, and both streams share one file, so the whole
        // output must equal that line.
        EXPECT_EQ(run(args), (Outcome{2, message}));
    }
}

} // namespace
