#pragma once
// The project configuration: a file named ".proofread" that applies to the
// files in its directory and below.  For each checked file the nearest one is
// used, looked for from the file's directory up to the file system's root (as
// editors look for their settings files); standard input uses the one of the
// working directory.  Settings given on the command line win over it.
//
// The format: one setting per line, "KEY = VALUE"; "#" starts a comment line;
// blank lines are ignored.
//   language = en-GB                   the language (BCP 47)
//   spelling = on | off                the spelling pass
//   words = FILE                       the personal word list, relative to the file
//   disable = NAME, NAME...            rules or tables to leave out
//   enable = NAME, NAME...             rules to check even when their option is off
//   option = NAME=on|off               a package option (one per line)
//   skip = PATTERN, PATTERN...         files not to check
// A skip pattern without "/" matches any file or directory name on the way
// from the configuration's directory to the file ("*.min.md", "vendor"); one
// with "/" matches the path from there ("docs/drafts/*").  Keys may repeat:
// lists add up, and for language, spelling and words the last one counts.

#include "rulenames.hxx"

#include <optional>
#include <string>
#include <vector>

namespace proofread {

struct ProjectConfig {
    std::string path; // the file itself
    std::string directory;
    std::optional<std::string> language;
    std::optional<bool> spelling;
    std::optional<std::string> words; // absolute, or relative to the working directory as `directory` is
    RuleSwitches switches;
    std::vector<std::string> skip;

    // Whether a file (a path as given, below `directory`) is to be skipped.
    bool skips(const std::string& file) const;
};

// Reads a configuration; nothing with "FILE:LINE: reason" in `error` for a
// malformed one or "cannot read FILE: reason" when it cannot be read.
std::optional<ProjectConfig> readConfig(const std::string& path, std::string& error);
std::optional<ProjectConfig> parseConfig(std::string_view text, const std::string& path, std::string& error);

// The nearest ".proofread" for a file (its directory and up), or for the
// working directory when `file` is empty or "-"; empty when there is none.
std::string findConfig(const std::string& file);

constexpr const char* configFileName = ".proofread";

} // namespace proofread
