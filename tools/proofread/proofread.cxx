// proofread: the grammar checker from the command line.
//
//   proofread [--lang TAG] [--json] [--format text|markdown] [--disable NAMES]
//             [--enable NAMES] [--option NAME=on|off] [--no-spelling]
//             [--words FILE] [-j N] [FILE...]
//   proofread [--lang TAG] --list-rules
//   proofread --lsp                      an editor server (lsp/server.hxx)
//
// Starts the host stand-in, loads the grammar checker component from the
// program's own directory as the host does, and checks each paragraph of the
// input (standard input when no file is given, or for "-") through a checking
// session (session.hxx): the input format's mapper makes the paragraphs
// (markdown.hxx), the output format's printer writes the findings
// (findings.hxx).  Spelling is a pass of the session (spelling.hxx), on by
// default, with the personal word list and those of --words.  Rule packages
// come from the host's rule
// directory, $BRAND_BASE_DIR/share/lexivor.  Errors are reported at the file's
// own line and column, in text order within each paragraph; standard input is
// called "<stdin>" in the output.
//
// The language is the one asked for when the checker lists it; otherwise the
// first tag that the checker lists among the asked one shortened subtag by
// subtag (en-GB-oxendict gives en-GB), and failing that the first listed
// locale of the same language (en gives en-US with the sample package).  A
// note on standard error says which one was taken.
//
// With -j N (default: the processors the program may run on), paragraphs are
// checked in N worker processes (workers.hxx) and the output is the same as
// with -j 1, in the same order.
//
// A paragraph may hold at most maxParagraphBytes bytes of the file; the input
// is read in bounded pieces, so no input makes the program read without end.
//
// Exit status: 0 no error found, 1 errors found, 2 bad usage, an unknown or
// unsupported language, unreadable input, a paragraph over the limit, a
// checker that cannot be started or cannot use its packages, output that
// cannot be written, or memory exhausted (with a one-line message on standard
// error).

#include "config.hxx"
#include "findings.hxx"
#include "lsp/editor.hxx"
#include "lsp/server.hxx"
#include "markdown.hxx"
#include "rulenames.hxx"
#include "session.hxx"
#include "spelling.hxx"
#include "textmap.hxx"
#include "workers.hxx"

#include <com/qam/vexo/linguistic2/proofreading.hxx>
#include <comphelper/vantor.hxx>
#include <cppu/servicemanager.hxx>
#include <languagetag/languagetag.hxx>
#include <officehost/configuration.hxx>
#include <officehost/services.hxx>
#include <osl/file.h>
#include <rtl/bootstrap.hxx>
#include <sal/logging.hxx>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace linguistic2 = com::qam::vexo::linguistic2;
using com::qam::vexo::lang::Locale;
using zel::uno::Reference;
using zel::uno::Sequence;

constexpr int exitClean = 0;
constexpr int exitFound = 1;
constexpr int exitFailure = 2;

constexpr const char* usageText =
    "usage: proofread [--lang TAG] [--json] [--format text|markdown] [--disable NAMES] [--enable NAMES]\n"
    "                 [--option NAME=on|off] [--no-spelling] [--words FILE] [-j N] [--list-rules] [--lsp] [FILE...]";
constexpr const char* stdinName = "<stdin>";

// The most bytes of the file that one paragraph may hold (line feeds not
// counted).  Far beyond any real paragraph, and small enough that the text and
// the checker's copies of it stay within a modest amount of memory.
constexpr std::size_t maxParagraphBytes = std::size_t(16) << 20;
constexpr const char* maxParagraphText = "16 MiB";

std::string utf8(const OUString& s) { return proofread::encodeUtf8(s.view()); }

// Standard output could not take what was written; the first error ends the run.
struct OutputFailure {
    int error;
};

// The first error met while flushing standard output where it could not be
// thrown; the next write or the final flush reports it.
int pendingOutputError = 0;

// The message goes after whatever has already been printed, so that a reader
// of the combined output sees events in order.
void complain(const std::string& message) {
    proofread::WorkerPool::drainActive(); // what the workers found comes first
    errno = 0;
    if (std::fflush(stdout) != 0 && pendingOutputError == 0) pendingOutputError = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "proofread: %s\n", message.c_str());
}

// Everything that goes to standard output goes through here, so that no
// failed write passes unnoticed: a full disk, a closed descriptor, a reader
// that went away.
void writeOut(std::string_view text) {
    if (pendingOutputError != 0) throw OutputFailure{pendingOutputError};
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) throw OutputFailure{errno != 0 ? errno : EIO};
}

void finishOutput() {
    if (pendingOutputError != 0) throw OutputFailure{pendingOutputError};
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw OutputFailure{errno != 0 ? errno : EIO};
}

// A standard descriptor that was closed when the program started would be
// taken by the next file opened, and output meant for the user would land in
// it.  Each closed one gets /dev/null opened the wrong way round instead, so
// that using it fails with an error that is reported like any other.
void reserveStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

struct Options {
    std::optional<std::string> language;
    bool json = false;
    bool help = false;
    bool listRules = false;
    bool lsp = false; // serve an editor over standard input and output
    std::optional<proofread::InputFormat> format; // forced for every input
    proofread::RuleSwitches switches;
    std::optional<bool> spelling;       // --no-spelling; else the configuration's, else on
    std::vector<std::string> wordLists; // --words, in order
    unsigned jobs = 0;                  // 0: one per processor
    std::vector<std::string> files;
};

// The number of -j: 1 to 1024.
std::optional<unsigned> parseJobs(const std::string& text) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned n = unsigned(std::stoul(text));
    if (n < 1 || n > 1024) return std::nullopt;
    return n;
}

// "a,b , c" as names switched on or off; false for an empty name.
bool addNames(std::vector<std::pair<std::string, bool>>& to, std::string_view list, bool on) {
    std::vector<std::string> names;
    if (!proofread::splitNames(list, names)) return false;
    for (auto& n : names) to.emplace_back(std::move(n), on);
    return true;
}

// "NAME=on" or "NAME=off"; false for anything else.
bool addOption(std::vector<std::pair<std::string, bool>>& to, std::string_view setting) {
    const std::size_t equals = setting.find('=');
    if (equals == 0 || equals == std::string_view::npos) return false;
    const std::string_view value = setting.substr(equals + 1);
    if (value != "on" && value != "off") return false;
    to.emplace_back(std::string(setting.substr(0, equals)), value == "on");
    return true;
}

// Nothing when the command line is wrong (the reason is already printed).
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            options.files.push_back(arg);
            continue;
        }
        // "--flag VALUE" or "--flag=VALUE"; nothing when arg is another flag.
        auto valueOf = [&](const std::string& flag) -> std::optional<std::string> {
            if (arg == flag) {
                if (i + 1 == argc) return std::string();
                return std::string(argv[++i]);
            }
            if (arg.rfind(flag + "=", 0) == 0) return arg.substr(flag.size() + 1);
            return std::nullopt;
        };
        auto wrong = [&](const std::string& what) {
            complain(what + " (" + std::string(usageText) + ")");
            return std::nullopt;
        };
        if (arg == "--") {
            onlyFiles = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--lsp") {
            options.lsp = true;
        } else if (arg == "--list-rules") {
            options.listRules = true;
        } else if (arg == "--no-spelling") {
            options.spelling = false;
        } else if (arg == "--words" || arg.rfind("--words=", 0) == 0) {
            if (arg == "--words" && i + 1 == argc) return wrong("--words needs a file");
            options.wordLists.push_back(arg == "--words" ? argv[++i] : arg.substr(8));
        } else if (arg == "-j" || arg == "--jobs" || arg.rfind("-j", 0) == 0 || arg.rfind("--jobs=", 0) == 0) {
            const bool separate = arg == "-j" || arg == "--jobs";
            if (separate && i + 1 == argc) return wrong(arg + " needs a number of processes");
            const std::string value = separate ? argv[++i] : arg.substr(arg[1] == 'j' ? 2 : 7);
            const std::optional<unsigned> jobs = parseJobs(value);
            if (!jobs) return wrong("bad number of processes '" + value + "': 1 to 1024");
            options.jobs = *jobs;
        } else if (auto lang = valueOf("--lang")) {
            if (lang->empty()) return wrong("--lang needs a language tag");
            options.language = *lang;
        } else if (auto format = valueOf("--format")) {
            if (*format == "text")
                options.format = proofread::InputFormat::text;
            else if (*format == "markdown")
                options.format = proofread::InputFormat::markdown;
            else
                return wrong("--format takes text or markdown");
        } else if (auto disable = valueOf("--disable")) {
            if (!addNames(options.switches.rules, *disable, false)) return wrong("--disable needs rule names");
        } else if (auto enable = valueOf("--enable")) {
            if (!addNames(options.switches.rules, *enable, true)) return wrong("--enable needs rule names");
        } else if (auto option = valueOf("--option")) {
            if (!addOption(options.switches.options, *option)) return wrong("--option takes NAME=on or NAME=off");
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else {
            complain("unknown option " + arg + " (" + std::string(usageText) + ")");
            return std::nullopt;
        }
    }
    return options;
}

void printHelp() {
    writeOut(std::string(usageText) + "\n");
    writeOut("Checks the grammar of each paragraph of the files, or of standard input (\"-\",\n"
             "reported as <stdin>), with the rule packages in $BRAND_BASE_DIR/share/lexivor.\n"
             "Errors: FILE:LINE:COLUMN: message [rule] -> suggestions\n"
             "  --lang TAG          the language (BCP 47, e.g. en-GB); default: the user's language;\n"
             "                      a language without rules of its own takes the first installed\n"
             "                      one that it narrows to, or else of its language (en: en-US)\n"
             "  --json              one JSON object per error\n"
             "  --format FORMAT     text or markdown; default: markdown for .md and .markdown files\n"
             "  --list-rules        the rules with their options, state and description\n"
             "  --disable NAMES     rules (or tables of rules) to leave out, separated by commas\n"
             "  --enable NAMES      rules to check, even when their option is off\n"
             "  --option NAME=on|off  a package option for this run\n"
             "  --no-spelling       check grammar only; by default misspelled words are reported\n"
             "                      too, of the kind and rule \"spelling\"\n"
             "  --words FILE        words to accept, one per line (besides the personal word list,\n"
             "                      $XDG_CONFIG_HOME/proofread/words or ~/.config/proofread/words)\n"
             "  -j N                check in N processes (default: one per processor); same output\n"
             "  --lsp               serve an editor (Language Server Protocol on standard input and output)\n"
             "A paragraph may hold at most 16 MiB.\n"
             "Exit status: 0 no errors, 1 errors found, 2 trouble.\n");
    finishOutput();
}

// The directory of the running executable, where the host keeps its libraries.
std::optional<std::string> programDirectory() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return std::nullopt;
    path.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return path.substr(0, slash);
}

// A file URL as a system path for messages; the URL itself when it is none.
std::string systemPath(const OUString& url) {
    OUString path;
    if (osl_getSystemPathFromFileURL(url.pData, &path.pData) != osl_File_E_None) return utf8(url);
    return utf8(path);
}

// The host's rule directory as a system path, for messages.
std::string ruleDirectory() {
    OUString url(u"$BRAND_BASE_DIR/share/lexivor");
    rtl::Bootstrap::expandMacros(url);
    return systemPath(url);
}

// Why packages could not be used.  The checker reports a package it cannot
// load only in the host's log, and answers a locale whose package failed as it
// answers one without any; the front end listens to that log so that it can
// tell the user which file failed and why.
class PackageTrouble {
public:
    PackageTrouble() { previous_ = salqx_setLogHook(&PackageTrouble::hook, this, &previousData_); }
    ~PackageTrouble() { salqx_setLogHook(previous_, previousData_, nullptr); }
    PackageTrouble(const PackageTrouble&) = delete;
    PackageTrouble& operator=(const PackageTrouble&) = delete;

    // "cannot read DIR: reason" when the rule directory could not be opened
    // (only with `from` 0), then one "cannot use FILE: reason" per failed
    // package, in the order met, from the one numbered `from` on, joined with
    // "; "; empty when there is none.
    std::string describe(std::size_t from = 0) const {
        std::string text;
        if (directory_ && from == 0) {
            const std::string path = systemPath(*directory_);
            DIR* d = ::opendir(path.c_str());
            text = "cannot read " + path + ": " + (d == nullptr ? std::strerror(errno) : "cannot open it");
            if (d != nullptr) ::closedir(d);
        }
        for (std::size_t i = from; i < failures_.size(); ++i) {
            const auto& [url, kind] = failures_[i];
            if (!text.empty()) text += "; ";
            text += "cannot use " + systemPath(url) + ": " + reason(url, kind);
        }
        return text;
    }
    std::size_t count() const { return failures_.size(); }
    bool any() const { return directory_.has_value() || !failures_.empty(); }

private:
    enum class Kind { open, size, map, parse };

    static void hook(void* data, const char* area, salqx_LogLevel level, const char* text) {
        auto* self = static_cast<PackageTrouble*>(data);
        if (self->previous_ != nullptr) self->previous_(self->previousData_, area, level, text);
        if (level != SALQX_LOG_WARN || std::strcmp(area, "lingucomponent.lexivor") != 0) return;
        // The package reader's own words for the four ways a package fails.
        static const std::pair<std::string_view, Kind> prefixes[] = {
            {"cannot open <", Kind::open},
            {"bad size for <", Kind::size},
            {"cannot map <", Kind::map},
            {"not a usable rule package: <", Kind::parse},
        };
        const std::string_view line(text);
        constexpr std::string_view noDirectory = "no rule directory <";
        if (line.starts_with(noDirectory) && line.ends_with('>')) {
            self->directory_ =
                OUString::fromUtf8(line.substr(noDirectory.size(), line.size() - noDirectory.size() - 1));
            return;
        }
        for (const auto& [prefix, kind] : prefixes) {
            if (!line.starts_with(prefix) || !line.ends_with('>')) continue;
            const std::string_view url = line.substr(prefix.size(), line.size() - prefix.size() - 1);
            const OUString key = OUString::fromUtf8(url);
            auto known = std::find_if(self->failures_.begin(), self->failures_.end(),
                                      [&](const auto& f) { return f.first == key; });
            if (known == self->failures_.end())
                self->failures_.emplace_back(key, kind);
            else
                known->second = kind;
            return;
        }
    }

    // The reason in the user's words, looked up again now that it matters:
    // the log line says what failed, the file system says why.
    static std::string reason(const OUString& url, Kind kind) {
        const std::string path = systemPath(url);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
        if (!S_ISREG(st.st_mode)) return "not a regular file";
        switch (kind) {
        case Kind::open: {
            const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return std::strerror(errno);
            ::close(fd);
            return "cannot open it";
        }
        case Kind::size:
            return std::to_string(st.st_size) + " bytes is " +
                   (st.st_size < 88 ? "too small" : "too large") + " for a rule package";
        case Kind::map:
            return "cannot map it into memory";
        case Kind::parse:
            return "not a usable rule package (damaged, or of another format version)";
        }
        return "cannot read it";
    }

    salqx_LogHook previous_ = nullptr;
    void* previousData_ = nullptr;
    std::vector<std::pair<OUString, Kind>> failures_;
    std::optional<OUString> directory_; // the rule directory, when it could not be opened
};

std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The BCP 47 tags of the checker's locales, in the order it lists them.
std::vector<std::string> listedTags(const Reference<linguistic2::XProofreader>& proofreader) {
    std::vector<std::string> tags;
    for (const Locale& l : proofreader->getLocales()) tags.push_back(utf8(LanguageTag::convertToBcp47(l, false)));
    return tags;
}

// The tag to check with for an asked tag that the checker does not list
// itself: the first listed tag among the asked one shortened subtag by subtag
// (a single-character subtag left at the end goes with the one after it), else
// the first listed tag whose language subtag is the asked one's.  Tags compare
// without regard to ASCII case.
std::optional<std::string> resolveLanguage(const std::string& asked, const std::vector<std::string>& listed) {
    auto find = [&](const std::string& tag) -> std::optional<std::string> {
        for (const auto& l : listed)
            if (lowerAscii(l) == lowerAscii(tag)) return l;
        return std::nullopt;
    };
    std::vector<std::string> subtags;
    for (std::size_t start = 0;;) {
        const std::size_t dash = asked.find('-', start);
        subtags.push_back(asked.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    while (subtags.size() > 1) {
        subtags.pop_back();
        if (subtags.size() > 1 && subtags.back().size() == 1) subtags.pop_back();
        std::string tag;
        for (const auto& s : subtags) tag += (tag.empty() ? "" : "-") + s;
        if (auto found = find(tag)) return found;
    }
    const std::string language = lowerAscii(subtags.front());
    for (const auto& l : listed)
        if (lowerAscii(l.substr(0, l.find('-'))) == language) return l;
    return std::nullopt;
}

std::string availableText(const std::vector<std::string>& tags) {
    if (tags.empty()) return "available: none";
    std::string text = "available:";
    for (std::size_t i = 0; i < tags.size(); ++i) text += (i == 0 ? " " : ", ") + tags[i];
    return text;
}

// Writes each finding of a session's checks in the chosen output format.
//
// With jobs > 1, the paragraphs after the first go to that many worker
// processes, started when the second one comes if mayStartWorkers agrees.  The
// workers are forked with the session and the document's inline switches of
// that moment; when either changes, the paragraphs on their way are printed
// and new workers take over.
class Checker {
public:
    Checker(proofread::OutputFormat format, unsigned jobs, std::function<bool()> mayStartWorkers)
        : format_(format), jobs_(jobs), mayStartWorkers_(std::move(mayStartWorkers)) {}

    bool foundErrors() const { return found_; }
    void use(proofread::CheckSession& session) {
        if (session_ != &session) retireWorkers();
        session_ = &session;
    }
    // The inline switches of the document whose paragraphs come next.
    void useSwitches(const std::vector<proofread::InlineSwitch>& switches) {
        if (!switches.empty() || !switches_.empty()) retireWorkers();
        switches_ = switches;
    }

    void check(const std::string& name, const proofread::Paragraph& paragraph) {
        if (!workers_ && jobs_ > 1 && checked_ > 0 && mayStartWorkers_()) {
            std::fflush(stdout);
            workers_ = std::make_unique<proofread::WorkerPool>(
                jobs_, [this](const std::string& n, const proofread::Paragraph& p) { return checkHere(n, p); },
                [this](const proofread::CheckOutput& out) { print(out); });
        }
        ++checked_;
        if (workers_)
            workers_->submit(name, paragraph);
        else
            print(checkHere(name, paragraph));
    }

    // Prints what the paragraphs still with the workers found.
    void finish() {
        if (workers_) workers_->drain();
    }

private:
    void retireWorkers() {
        if (!workers_) return;
        workers_->drain();
        workers_.reset();
    }

    void print(const proofread::CheckOutput& out) {
        found_ = found_ || out.found;
        if (!out.text.empty()) writeOut(out.text);
    }

    proofread::CheckOutput checkHere(const std::string& name, const proofread::Paragraph& paragraph) {
        proofread::CheckOutput out;
        for (const proofread::Finding& f : session_->check(name, paragraph, switches_)) {
            out.found = true;
            out.text += proofread::formatFinding(format_, name, f);
            out.text += '\n';
        }
        return out;
    }

    proofread::CheckSession* session_ = nullptr;
    std::vector<proofread::InlineSwitch> switches_;
    proofread::OutputFormat format_;
    bool found_ = false;
    unsigned jobs_;
    std::function<bool()> mayStartWorkers_;
    std::size_t checked_ = 0;
    std::unique_ptr<proofread::WorkerPool> workers_;
};

// Reads lines in pieces of a fixed buffer, so that a line is never longer
// than the caller allows and a read error is never taken for the end of input.
class LineReader {
public:
    enum class Result { line, end, tooLong, failed };

    explicit LineReader(std::FILE* in) : in_(in), buffer_(std::size_t(1) << 16) {}

    // The next line, without its line feed, into `line`; at most `limit` bytes.
    Result next(std::string& line, std::size_t limit) {
        line.clear();
        bool any = false;
        for (;;) {
            if (pos_ == end_) {
                if (eof_) return any ? Result::line : Result::end;
                errno = 0;
                end_ = std::fread(buffer_.data(), 1, buffer_.size(), in_);
                pos_ = 0;
                if (end_ == 0) {
                    if (std::ferror(in_)) {
                        error_ = errno != 0 ? errno : EIO;
                        return Result::failed;
                    }
                    eof_ = true;
                }
                continue;
            }
            const char* from = buffer_.data() + pos_;
            const auto* feed = static_cast<const char*>(std::memchr(from, '\n', end_ - pos_));
            const std::size_t n = feed != nullptr ? static_cast<std::size_t>(feed - from) : end_ - pos_;
            if (n > limit - line.size()) return Result::tooLong;
            line.append(from, n);
            any = true;
            pos_ += n;
            if (feed != nullptr) {
                ++pos_;
                return Result::line;
            }
        }
    }
    int error() const { return error_; }

private:
    std::FILE* in_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    int error_ = 0;
};

// Checks one input stream paragraph by paragraph as it is read.  False when
// the input could not be read, is not UTF-8 or holds a paragraph over the
// limit (after reporting why).
bool checkStream(Checker& checker, const std::string& name, std::FILE* in) {
    checker.useSwitches({});
    proofread::ParagraphSplitter splitter;
    LineReader reader(in);
    std::string bytes;
    std::size_t lineNumber = 0;
    std::size_t paragraphBytes = 0; // of the open paragraph
    std::size_t paragraphLine = 0;  // its first line
    for (;;) {
        const LineReader::Result r = reader.next(bytes, maxParagraphBytes - paragraphBytes);
        if (r == LineReader::Result::end) break;
        if (r == LineReader::Result::failed) {
            complain("cannot read " + name + ": " + std::strerror(reader.error()));
            return false;
        }
        if (r == LineReader::Result::tooLong) {
            complain(name + ":" + std::to_string(paragraphBytes != 0 ? paragraphLine : lineNumber + 1) +
                     ": paragraph longer than " + maxParagraphText);
            return false;
        }
        ++lineNumber;
        std::string_view line(bytes);
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        const std::optional<std::u16string> decoded = proofread::decodeUtf8(line);
        if (!decoded) {
            complain(name + ":" + std::to_string(lineNumber) + ": not valid UTF-8");
            return false;
        }
        if (auto paragraph = splitter.addLine(*decoded)) checker.check(name, *paragraph);
        if (!splitter.isOpen()) {
            paragraphBytes = 0;
            continue;
        }
        if (paragraphBytes == 0) paragraphLine = lineNumber;
        paragraphBytes += bytes.size();
    }
    if (auto paragraph = splitter.finish()) checker.check(name, *paragraph);
    return true;
}

// A Markdown document is mapped as a whole: its blocks are known only once
// the parser has seen them all.  The limit keeps a runaway input from taking
// all memory.
constexpr std::size_t maxMarkdownBytes = std::size_t(64) << 20;

bool checkMarkdown(Checker& checker, const std::string& name, std::FILE* in) {
    std::string bytes;
    std::vector<char> buffer(std::size_t(1) << 16);
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        if (n == 0) {
            if (std::ferror(in)) {
                complain("cannot read " + name + ": " + std::strerror(errno != 0 ? errno : EIO));
                return false;
            }
            break;
        }
        if (n > maxMarkdownBytes - bytes.size()) {
            complain(name + ": Markdown document longer than 64 MiB");
            return false;
        }
        bytes.append(buffer.data(), n);
    }
    std::string_view text(bytes);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!proofread::decodeUtf8(text)) {
        // The line of the first bad byte, as plain text reports it.
        std::size_t line = 1;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            if (!proofread::decodeUtf8(text.substr(start, end - start))) break;
            ++line;
            start = end + 1;
        }
        complain(name + ":" + std::to_string(line) + ": not valid UTF-8");
        return false;
    }
    const proofread::MappedDocument document = proofread::mapMarkdown(text);
    checker.useSwitches(document.switches);
    for (const proofread::Paragraph& p : document.paragraphs) {
        if (p.text.size() > maxParagraphBytes) {
            complain(name + ":" + std::to_string(p.pieces.front().line) + ": paragraph longer than " + maxParagraphText);
            return false;
        }
        checker.check(name, p);
    }
    return true;
}

bool checkInput(Checker& checker, const std::string& name, std::FILE* in, proofread::InputFormat format) {
    return format == proofread::InputFormat::markdown ? checkMarkdown(checker, name, in) : checkStream(checker, name, in);
}

bool checkFile(Checker& checker, const std::string& file, std::optional<proofread::InputFormat> forced) {
    if (file == "-") return checkInput(checker, stdinName, stdin, forced.value_or(proofread::InputFormat::text));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        complain("cannot read " + file + ": " + std::strerror(errno));
        return false;
    }
    return checkInput(checker, file, in.get(), forced.value_or(proofread::formatForName(file)));
}

// The names table of the package that serves the tag: the first "*.names"
// file of the rule directory that lists it.  Nothing when there is none; a
// table that cannot be read is reported and passed over.
std::optional<proofread::RuleTable> namesFor(const std::string& tag) {
    const std::string directory = ruleDirectory();
    std::vector<std::string> files;
    if (DIR* d = ::opendir(directory.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string_view n(e->d_name);
            if (n.size() > 6 && n.substr(n.size() - 6) == ".names") files.push_back(directory + "/" + std::string(n));
        }
        ::closedir(d);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        std::string error;
        std::optional<proofread::RuleTable> table = proofread::RuleTable::read(f, error);
        if (!table) {
            complain(error);
            continue;
        }
        for (const std::string& t : table->tags())
            if (lowerAscii(t) == lowerAscii(tag)) return table;
    }
    return std::nullopt;
}

// NAME  on|off  OPTION  DESCRIPTION, in the package's order, with the state
// the switches and the language's country give.
void listRules(const proofread::RuleTable& table, const proofread::ResolvedSwitches& resolved,
               const std::string& country) {
    std::unordered_map<std::string, bool> options;
    for (const auto& o : table.options()) options[o.name] = o.on;
    for (const auto& [name, on] : resolved.options) options[name] = on;
    const std::unordered_set<std::u16string> off(resolved.off.begin(), resolved.off.end());
    std::size_t nameWidth = 0, optionWidth = 1;
    for (const auto& r : table.rules()) {
        nameWidth = std::max(nameWidth, r.name.size());
        std::string o;
        for (const auto& x : r.options) o += (o.empty() ? "" : ",") + x;
        optionWidth = std::max(optionWidth, o.size());
    }
    for (const auto& r : table.rules()) {
        bool on = off.count(r.identifier) == 0 && (r.country.empty() || r.country == country);
        std::string o;
        for (const auto& x : r.options) {
            o += (o.empty() ? "" : ",") + x;
            on = on && options[x];
        }
        std::string line = r.name + std::string(nameWidth - r.name.size() + 2, ' ');
        line += on ? "on   " : "off  ";
        if (o.empty()) o = "-";
        line += o + std::string(optionWidth - o.size() + 2, ' ');
        line += r.description;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        writeOut(line + "\n");
    }
}

// Runs the check with a started host; the caller shuts the host down after it.
int run(const Options& options) {
    const std::optional<std::string> directory = programDirectory();
    if (!directory) {
        complain("cannot find the program directory");
        return exitFailure;
    }
    OString loadError;
    const std::string library = *directory + "/liblexivor.so";
    const cppu::ComponentConstructorFunction create = cppu::loadComponentConstructor(
        OString(library.c_str()), OString("lingucomponent_Lexivor_get_implementation"), &loadError);
    if (create == nullptr) {
        complain("cannot load the grammar checker " + library + ": " + std::string(loadError.getStr()));
        return exitFailure;
    }
    const Reference<zel::uno::XInterface> component(create(nullptr, {}), zel::uno::REF_TAKE_OVER);
    const Reference<linguistic2::XProofreader> proofreader(component, zel::uno::REF_QUERY);
    if (!proofreader) {
        complain("the grammar checker in " + library + " is not a proofreader");
        return exitFailure;
    }

    PackageTrouble trouble;
    const std::vector<std::string> listed = listedTags(proofreader);
    const std::size_t troubleBefore = trouble.count();

    // One session per language and set of switches that the files ask for
    // (through their project configuration); the first file's is the usual
    // and only one.
    struct SessionState {
        std::optional<proofread::RuleTable> names;
        proofread::ResolvedSwitches resolved;
        std::unique_ptr<proofread::CheckSession> session;
        std::string country; // of the language checked
        std::shared_ptr<proofread::SpellingChecker> spelling; // none when spelling is off or has no dictionary
        std::optional<std::string> personal;                  // the personal word list it reads
    };
    std::map<std::string, std::unique_ptr<SessionState>> sessions;
    const SessionState* applied = nullptr; // whose options the checker has now
    std::map<std::string, proofread::ProjectConfig> configs;

    // The project configuration that applies to a file, read once.  False
    // after reporting why the run must stop; `config` stays empty when there is none.
    auto configFor = [&](const std::string& file, const proofread::ProjectConfig*& config) {
        config = nullptr;
        const std::string path = proofread::findConfig(file);
        if (path.empty()) return true;
        auto known = configs.find(path);
        if (known == configs.end()) {
            std::string error;
            std::optional<proofread::ProjectConfig> read = proofread::readConfig(path, error);
            if (!read) {
                complain(error);
                return false;
            }
            known = configs.emplace(path, std::move(*read)).first;
        }
        config = &known->second;
        return true;
    };

    // The settings for an input: its configuration, then the command line.
    // Nothing after reporting why the run must stop.
    auto sessionFor = [&](const std::string& file, const proofread::lsp::WorkspaceSettings* workspace) -> SessionState* {
        const proofread::ProjectConfig* config = nullptr;
        if (!configFor(file, config)) return nullptr;
        const std::optional<std::string> asked = options.language                 ? options.language
                                                 : workspace && workspace->language ? workspace->language
                                                 : config                           ? config->language
                                                                                    : std::nullopt;
        proofread::RuleSwitches switches;
        if (config) switches = config->switches;
        if (workspace) {
            switches.rules.insert(switches.rules.end(), workspace->switches.rules.begin(), workspace->switches.rules.end());
            switches.options.insert(switches.options.end(), workspace->switches.options.begin(),
                                    workspace->switches.options.end());
        }
        switches.rules.insert(switches.rules.end(), options.switches.rules.begin(), options.switches.rules.end());
        switches.options.insert(switches.options.end(), options.switches.options.begin(), options.switches.options.end());
        // Spelling: the command line, else the configuration, else on.  The
        // personal word list is the configuration's, else the default one;
        // the lists of --words come on top.
        const bool spelling = options.spelling ? *options.spelling : config && config->spelling ? *config->spelling : true;
        std::optional<std::string> personal;
        if (spelling) personal = config && config->words ? config->words : proofread::defaultWordListPath();
        std::string key = asked.value_or("") + (spelling ? "\nspelling\n" : "\n") + personal.value_or("") + "\n";
        for (const std::string& w : options.wordLists) key += w + "\n";
        for (const auto& [n, on] : switches.rules) key += n + (on ? "+" : "-") + ",";
        key += "\n";
        for (const auto& [n, on] : switches.options) key += n + (on ? "+" : "-") + ",";
        if (auto found = sessions.find(key); found != sessions.end()) return found->second.get();

        const OUString tag = asked ? OUString::fromUtf8(*asked) : comphelper::Vantor::getLanguageTag().getBcp47();
        const LanguageTag languageTag(tag);
        if (!languageTag.isValidBcp47()) {
            complain("unknown language '" + utf8(tag) + "' (" + availableText(listed) + ")");
            return nullptr;
        }
        Locale locale = languageTag.getLocale();
        if (!proofreader->hasLocale(locale)) {
            const std::string bcp47 = utf8(languageTag.getBcp47());
            const std::optional<std::string> resolved = resolveLanguage(bcp47, listed);
            if (!resolved) {
                std::string why = availableText(listed);
                if (trouble.any()) why += "; " + trouble.describe();
                complain("no rules for language " + bcp47 + " in " + ruleDirectory() + " (" + why +
                         (asked ? "" : "; choose one with --lang") + ")");
                return nullptr;
            }
            complain("no rules for language " + bcp47 + ", using " + *resolved);
            locale = LanguageTag::convertToLocale(OUString::fromUtf8(*resolved), false);
        }
        auto state = std::make_unique<SessionState>();
        state->country = utf8(locale.Country);
        const std::string tagText = utf8(LanguageTag::convertToBcp47(locale, false));
        state->names = namesFor(tagText);
        if (state->names) {
            std::string error;
            std::optional<proofread::ResolvedSwitches> r = proofread::resolveSwitches(*state->names, switches, error);
            if (!r) {
                // A name that the configuration gives is its mistake, and named with it.
                std::string configError;
                if (config && !proofread::resolveSwitches(*state->names, config->switches, configError))
                    error = config->path + ": " + configError;
                complain(error);
                return nullptr;
            }
            state->resolved = std::move(*r);
        } else if (!switches.rules.empty() || !switches.options.empty() || options.listRules) {
            complain("the rules for " + tagText + " have no names (no names table in " + ruleDirectory() + ")");
            return nullptr;
        }
        state->session = std::make_unique<proofread::CheckSession>(proofreader, locale,
                                                                   state->names ? &*state->names : nullptr);
        state->session->setSwitchedOff(state->resolved.off);
        if (spelling) {
            // The personal list may not exist yet (words are added to it); the others must.
            proofread::WordList words;
            std::string why;
            const bool personalExists = personal && (::access(personal->c_str(), F_OK) == 0 || errno != ENOENT);
            if (personalExists && !words.load(*personal, why)) {
                complain(why);
                return nullptr;
            }
            for (const std::string& file : options.wordLists)
                if (!words.load(file, why)) {
                    complain(why);
                    return nullptr;
                }
            state->personal = personal;
            state->spelling = proofread::SpellingChecker::create(locale, std::move(words));
            if (state->spelling)
                state->session->addPass(proofread::spellingPass(state->spelling));
            else
                complain("no spelling dictionary for " + tagText + ", spelling not checked");
        }
        return sessions.emplace(key, std::move(state)).first->second.get();
    };
    // Package options are the checker's own, for the whole process: each
    // session sets all of them (its values, else the package's defaults) when
    // it takes over.  The values are never stored.
    auto apply = [&](const SessionState& state) {
        if (applied == &state || !state.names) return;
        std::map<std::string, bool> values;
        for (const auto& o : state.names->options()) values[o.name] = o.on;
        for (const auto& [o, on] : state.resolved.options) values[o] = on;
        std::vector<std::pair<OUString, zel::uno::Any>> settings;
        for (const auto& [o, on] : values)
            settings.emplace_back(OUString::fromUtf8("/org.ambrel.Office.Linguistic/GrammarChecking/SentenceChecking/" +
                                                     state.names->package() + "/" + o),
                                  zel::uno::Any(on));
        officehost::configuration::setValues(settings);
        applied = &state;
    };

    if (options.lsp) {
        // The editor's documents are checked through the same sessions.
        class Source final : public proofread::lsp::SessionSource {
        public:
            using AddWord = std::function<bool(const std::string&, const std::string&, std::string&)>;
            Source(std::function<proofread::CheckSession*(const std::string&, const proofread::lsp::WorkspaceSettings&)> f,
                   std::function<bool(const std::string&)> skips, AddWord addWord)
                : f_(std::move(f)), skips_(std::move(skips)), addWord_(std::move(addWord)) {}
            bool skips(const std::string& path) override { return skips_(path); }
            bool addWord(const std::string& path, const std::string& word, std::string& error) override {
                return addWord_(path, word, error);
            }
            proofread::CheckSession* sessionFor(const std::string& path, const proofread::lsp::WorkspaceSettings& w,
                                                std::string& error) override {
                proofread::CheckSession* session = f_(path, w);
                if (!session) error = "no checking session for " + path + " (see the messages before)";
                return session;
            }

        private:
            std::function<proofread::CheckSession*(const std::string&, const proofread::lsp::WorkspaceSettings&)> f_;
            std::function<bool(const std::string&)> skips_;
            AddWord addWord_;
        };
        Source source([&](const std::string& path, const proofread::lsp::WorkspaceSettings& w) -> proofread::CheckSession* {
            SessionState* state = sessionFor(path.empty() ? "-" : path, &w);
            if (!state) return nullptr;
            apply(*state);
            return state->session.get();
        }, [&](const std::string& path) {
            const proofread::ProjectConfig* config = nullptr;
            return !path.empty() && configFor(path, config) && config && config->skips(path);
        }, [&](const std::string& path, const std::string& word, std::string& error) {
            // The personal word list that applies to the file: its
            // configuration's, else the default one.  The word goes at its
            // end, and every session that reads that list accepts it now.
            const proofread::ProjectConfig* config = nullptr;
            if (!configFor(path.empty() ? "-" : path, config)) {
                error = "the project configuration of " + path + " cannot be read";
                return false;
            }
            const std::optional<std::string> list =
                config && config->words ? config->words : proofread::defaultWordListPath();
            if (!list) {
                error = "no personal word list (neither XDG_CONFIG_HOME nor HOME is set)";
                return false;
            }
            if (!proofread::appendToWordList(*list, word, error)) return false;
            const std::u16string w = *proofread::decodeUtf8(word);
            for (auto& [key, state] : sessions)
                if (state->spelling && state->personal == list) state->spelling->accept(w);
            return true;
        });
        proofread::lsp::EditorSession editor(source);
        editor.setParallelism(options.jobs != 0 ? options.jobs : proofread::availableProcessors());
        return proofread::lsp::serve(editor, STDIN_FILENO, STDOUT_FILENO);
    }

    if (options.listRules) {
        const SessionState* state = sessionFor("", nullptr);
        if (!state) return exitFailure;
        listRules(*state->names, state->resolved, state->country);
        finishOutput();
        return exitClean;
    }

    // Workers start with the package that the first paragraph loaded, never
    // without it, and with the spelling dictionaries loaded, which the first
    // paragraph may not have needed.
    Checker checker(options.json ? proofread::OutputFormat::json : proofread::OutputFormat::plain,
                    options.jobs != 0 ? options.jobs : proofread::availableProcessors(), [&] {
                        if (trouble.count() != troubleBefore) return false;
                        for (auto& [key, state] : sessions)
                            if (state->spelling) state->spelling->loadDictionaries();
                        return true;
                    });
    auto packageFailed = [&] {
        // The package that serves the language could be read when it was
        // found, and not when it was needed.
        if (trouble.count() == troubleBefore) return false;
        complain(trouble.describe(troubleBefore));
        return true;
    };
    bool allRead = true;
    const std::vector<std::string> inputs = options.files.empty() ? std::vector<std::string>{"-"} : options.files;
    for (const auto& file : inputs) {
        const proofread::ProjectConfig* config = nullptr;
        if (!configFor(file, config)) return exitFailure;
        if (config && file != "-" && config->skips(file)) continue;
        SessionState* state = sessionFor(file, nullptr);
        if (!state) return exitFailure;
        apply(*state);
        checker.use(*state->session);
        allRead = checkFile(checker, file, options.format) && allRead;
        if (packageFailed()) return exitFailure;
    }
    checker.finish();
    if (packageFailed()) return exitFailure;
    finishOutput();
    if (!allRead) return exitFailure;
    return checker.foundErrors() ? exitFound : exitClean;
}

// Writes without allocating: for when memory is what ran out.
void complainRaw(const char* message) {
    std::fflush(stdout);
    const std::string_view text(message);
    for (std::string_view rest = text; !rest.empty();) {
        const ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (n <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

int main(int argc, char** argv) {
    reserveStandardDescriptors();
    int status = exitFailure;
    bool started = false;
    try {
        const std::optional<Options> options = parseArguments(argc, argv);
        if (!options) return exitFailure;
        if (options->help) {
            printHelp();
            return exitClean;
        }
        officehost::initProcessContext();
        started = true;
        status = run(*options);
    } catch (const OutputFailure& failure) {
        std::clearerr(stdout);
        std::fprintf(stderr, "proofread: cannot write to standard output: %s\n", std::strerror(failure.error));
        status = exitFailure;
    } catch (const zel::uno::Exception& e) {
        complain("the grammar checker failed: " + utf8(e.Message));
        status = exitFailure;
    } catch (const std::bad_alloc&) {
        complainRaw("proofread: out of memory\n");
        status = exitFailure;
    } catch (const std::exception& e) {
        complain(std::string("internal error: ") + e.what());
        status = exitFailure;
    }
    if (started) officehost::shutdownProcessContext();
#if !defined(__SANITIZE_ADDRESS__)
    // What is left are the process's own caches: the spelling dictionaries
    // alone are a few million small blocks, and handing them back one by one
    // took a tenth of a whole run over a quarter of a megabyte of text.  The
    // system takes them back at once.  (Builds with the sanitizers end the
    // ordinary way, so that the leak check still sees everything.)
    std::fflush(nullptr);
    std::_Exit(status);
#else
    return status;
#endif
}
