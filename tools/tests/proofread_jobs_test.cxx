// proofread -j N: worker processes print exactly what one process prints, in
// the same order and with the same exit status, over many files, one large
// file, standard input, and inputs that fail part of the way.

#include <gtest/gtest.h>
#include <testsupport/ScratchDir.hxx>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;  // standard output and standard error, as they were written
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    return os << "status " << o.status << ", " << o.out.size() << " bytes:\n" << o.out.substr(0, 2000);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class JobsTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir_ / "locked.txt", fs::perms::owner_all, ignored);
    }

    fs::path file(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        return dir_ / name;
    }

    // Runs proofread with both output streams into one file, so that the
    // order of findings and complaints shows.
    Outcome run(const std::vector<std::string>& args, const std::string& input = {}) {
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

        const fs::path in = file(".stdin", input), out = dir_ / ".output";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        pid_t pid = 0;
        Outcome o;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0) return o;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
        }
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.out = readFile(out);
        return o;
    }

    // Files of paragraphs from the English corpus (sentences with errors and
    // their corrections) and from licence texts: `count` small ones and one
    // large one; their names, in order.
    std::vector<std::string> makeFiles(int count) {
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
            for (std::size_t i = std::size_t(f); i < sentences.size(); i += std::size_t(count)) {
                // Paragraphs of one to three lines, some with blank lines in between.
                text += sentences[i] + (i % 3 == 0 ? "\n" : i % 3 == 1 ? "\n\n" : "\n\n\n");
            }
            names.push_back("part" + std::to_string(f) + ".txt");
            file(names.back(), text);
            large += text + "\n" + licence.substr(std::size_t(f) * 300, 3000) + "\n\n";
        }
        names.push_back("large.txt");
        file(names.back(), large + licence);
        return names;
    }

    testsupport::ScratchDir scratch_{"proofread-jobs"};

    fs::path dir_ = scratch_.root();
};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(JobsTest, WorkersPrintWhatOneProcessPrintsInTheSameOrder) {
    const std::vector<std::string> files = makeFiles(24);
    for (const std::vector<std::string>& format : {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
        const Outcome one = run(with(with({"-j", "1"}, format), files));
        ASSERT_EQ(one.status, 1) << one;
        ASSERT_GT(std::count(one.out.begin(), one.out.end(), '\n'), 300) << one;
        for (const char* jobs : {"2", "3", "8"}) {
            SCOPED_TRACE(std::string("-j ") + jobs + (format.empty() ? "" : " --json"));
            EXPECT_EQ(run(with(with({"-j", jobs}, format), files)), one);
        }
        // The default is one worker per processor.
        EXPECT_EQ(run(with(format, files)), one);
    }
}

TEST_F(JobsTest, StandardInputAndOneLargeFileAreSharedOutToo) {
    const std::vector<std::string> files = makeFiles(6);
    const std::string large = readFile(dir_ / "large.txt");
    const Outcome one = run({"-j1"}, large);
    ASSERT_EQ(one.status, 1) << one;
    EXPECT_EQ(run({"-j4"}, large), one);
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
    files.insert(files.begin() + 2, "missing.txt");
    files.insert(files.begin() + 4, "folder");
    files.insert(files.begin() + 6, "locked.txt");
    files.insert(files.begin() + 7, "broken.txt");
    const Outcome one = run(with({"-j", "1"}, files));
    EXPECT_EQ(one.status, 2) << one;
    EXPECT_NE(one.out.find("proofread: cannot read missing.txt: No such file or directory\n"), std::string::npos) << one;
    EXPECT_NE(one.out.find("proofread: broken.txt:5: not valid UTF-8\n"), std::string::npos) << one;
    EXPECT_NE(one.out.find("broken.txt:3:"), std::string::npos) << one; // findings before the bad line count
    EXPECT_EQ(one.out.find("broken.txt:7:"), std::string::npos) << one; // and nothing after it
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
    const std::string usage =
        "(usage: proofread [--lang TAG] [--json] [--format text|markdown] [--disable NAMES] [--enable NAMES]\n"
        "                 [--option NAME=on|off] [--no-spelling] [--words FILE] [-j N] [--list-rules] [--lsp] [FILE...])\n";
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"-j", "0", "clean1.txt"}, "proofread: bad number of processes '0': 1 to 1024 " + usage},
        {{"-jx", "clean1.txt"}, "proofread: bad number of processes 'x': 1 to 1024 " + usage},
        {{"--jobs=", "clean1.txt"}, "proofread: bad number of processes '': 1 to 1024 " + usage},
        {{"-j", "2000", "clean1.txt"}, "proofread: bad number of processes '2000': 1 to 1024 " + usage},
        {{"clean1.txt", "-j"}, "proofread: -j needs a number of processes " + usage},
    };
    for (const auto& [args, message] : bad) {
        EXPECT_EQ(run(args), (Outcome{2, message}));
    }
}

// 100 files checked at once, some unreadable from the start and some deleted
// while the run goes on: each file's findings (or the complaint that it
// cannot be read) come exactly once, in the files' order, and the exit status
// says that not everything could be read.
TEST_F(JobsTest, AHundredFilesSomeUnreadableSomeDeletedWhileRunning) {
    // Large files first, so that the run is still on them when the others go.
    const std::string licence = readFile("/usr/share/common-licenses/GPL-3").substr(0, 12000);
    std::vector<std::string> names;
    for (int f = 0; f < 100; ++f) {
        const std::string n = "f" + std::to_string(100 + f) + ".txt";
        std::string text = "File " + std::to_string(f) + " has a error.\n\nShe ate a orange in file " + std::to_string(f) + ".\n";
        if (f < 4) text += "\n" + licence + "\nWe could of gone.\n";
        file(n, text);
        names.push_back(n);
    }
    // What each file gives on its own, from a run over all of them intact.
    const Outcome intact = run(with({"-j", "1"}, names));
    ASSERT_EQ(intact.status, 1) << intact;
    auto fileOf = [](const std::string& line) {
        static const std::regex named("^(?:proofread: cannot read )?(f[0-9]{3}\\.txt)[:].*");
        std::smatch m;
        return std::regex_match(line, m, named) ? m[1].str() : std::string();
    };
    std::map<std::string, std::string> alone;
    {
        std::istringstream lines(intact.out);
        for (std::string line; std::getline(lines, line);) {
            const std::string f = fileOf(line);
            ASSERT_FALSE(f.empty()) << line;
            alone[f] += line + "\n";
        }
    }
    ASSERT_EQ(alone.size(), names.size());

    // Unreadable: without permissions, or (for root, who reads those too) a
    // directory in the file's place.
    std::set<std::string> locked, deleted;
    const bool root = ::geteuid() == 0;
    for (int f = 20; f < 100; f += 10) {
        const std::string& n = names[std::size_t(f)];
        locked.insert(n);
        if (root) {
            fs::remove(dir_ / n);
            fs::create_directory(dir_ / n);
        } else {
            fs::permissions(dir_ / n, fs::perms::none);
        }
    }
    const std::string unreadable = root ? "Is a directory" : "Permission denied";
    for (int f = 55; f < 100; f += 10) deleted.insert(names[std::size_t(f)]);

    // The run, with its output read as it comes; the files go once the
    // first finding is out.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::vector<std::string> argStrings{PROOFREAD_EXECUTABLE, "-j", "4"};
    argStrings.insert(argStrings.end(), names.begin(), names.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings{"BRAND_BASE_DIR=" QX_BUILD_DIR, "LANG=en_US.UTF-8"};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("BRAND_BASE_DIR=", 0) != 0 && entry.rfind("LANG=", 0) != 0 && entry.rfind("LC_ALL=", 0) != 0)
            envStrings.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ASSERT_EQ(spawned, 0);
    std::string out;
    bool gone = false;
    char chunk[65536];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        out.append(chunk, std::size_t(n));
        if (!gone && out.find('\n') != std::string::npos) {
            for (const std::string& n : deleted) fs::remove(dir_ / n);
            gone = true;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (!root)
        for (const std::string& n : locked) fs::permissions(dir_ / n, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));

    // Each file's lines, in the order they came; the files in order, each once.
    std::vector<std::string> order;
    std::map<std::string, std::string> got;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::string f = fileOf(line);
        ASSERT_FALSE(f.empty()) << "a line of no file: " << line;
        if (order.empty() || order.back() != f) {
            EXPECT_EQ(got.count(f), 0u) << f << " reported twice, apart";
            order.push_back(f);
        }
        got[f] += line + "\n";
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(order.size(), names.size());
    int deletedUnread = 0;
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        if (locked.count(n) != 0) {
            EXPECT_EQ(got[n], "proofread: cannot read " + n + ": " + unreadable + "\n");
        } else if (deleted.count(n) != 0 && got[n] != alone[n]) {
            // Unless it was read before it went.
            EXPECT_EQ(got[n], "proofread: cannot read " + n + ": No such file or directory\n");
            ++deletedUnread;
        } else {
            EXPECT_EQ(got[n], alone[n]);
        }
    }
    // The large files keep the run busy long enough for most to go unread.
    EXPECT_GT(deletedUnread, 0);
    // Files that could not be read.
    EXPECT_EQ(WEXITSTATUS(status), 2) << out.substr(0, 2000);
}

} // namespace
