/*
 * Reads a proofreading project's settings from a text file of "KEY = VALUE" lines into a
 * ProjectConfig. findConfig searches the directory tree upward for the settings file. readConfig
 * loads it, and parseConfig checks each line, stopping at the first bad one with a "path:line:
 * reason" error. parseConfig also records the file's directory, which resolves a relative
 * word-list path and anchors the skip patterns that skips tests files against.
 */
#include "config.hxx"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <sstream>

namespace proofread {

namespace fs = std::filesystem;

namespace {

// Strips spaces, tabs and carriage returns at both ends, so files with CRLF line endings parse the
// same as LF ones.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

} // namespace

// A bare file name has no parent path, so its directory becomes ".". The language, spelling and
// words settings keep the last value given, while enable, disable and option add entries in file
// order.
std::optional<ProjectConfig> parseConfig(std::string_view text, const std::string& path, std::string& error) {
    ProjectConfig config;
    config.path = path;
    config.directory = fs::path(path).parent_path().string();
    if (config.directory.empty()) config.directory = ".";
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        const std::string_view raw = text.substr(0, feed);
        // A last line with no trailing newline has feed == npos and takes the rest of the text, so
        // the loop still ends.
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        ++number;
        const std::string_view line = trim(raw);
        // A line is a comment only when '#' is its first non-blank character. A '#' later on stays
        // part of the value.
        if (line.empty() || line[0] == '#') continue;
        auto bad = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        // The split is at the first '=', so a value may hold more. "option = smart=on" gives the
        // key "option" and the value "smart=on".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return bad("expected KEY = VALUE");
        const std::string key(trim(line.substr(0, equals)));
        const std::string_view value = trim(line.substr(equals + 1));
        if (value.empty()) return bad("'" + key + "' needs a value");
        if (key == "language") {
            config.language = std::string(value);
        } else if (key == "spelling") {
            if (value != "on" && value != "off") return bad("spelling is on or off");
            config.spelling = value == "on";
        } else if (key == "words") {
            const fs::path words(value);
            // A relative word-list path is resolved against the config file's directory, not the
            // working directory.
            config.words = (words.is_absolute() ? words : fs::path(config.directory) / words).string();
        } else if (key == "disable" || key == "enable") {
            std::vector<std::string> names;
            if (!splitNames(value, names)) return bad("'" + key + "' takes rule names separated by commas");
            for (auto& n : names) config.switches.rules.emplace_back(std::move(n), key == "enable");
        } else if (key == "option") {
            const std::size_t eq = value.find('=');
            const std::string_view name = trim(value.substr(0, eq));
            // With no '=' the state is empty, which fails the on/off check below.
            const std::string_view state = eq == std::string_view::npos ? "" : trim(value.substr(eq + 1));
            if (name.empty() || (state != "on" && state != "off")) return bad("option takes NAME=on or NAME=off");
            config.switches.options.emplace_back(std::string(name), state == "on");
        } else if (key == "skip") {
            if (!splitNames(value, config.skip)) return bad("'skip' takes patterns separated by commas");
        } else {
            return bad("unknown setting '" + key + "' (language, spelling, words, disable, enable, option, skip)");
        }
    }
    return config;
}

std::optional<ProjectConfig> readConfig(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return parseConfig(text.str(), path, error);
}

std::string findConfig(const std::string& file) {
    std::error_code ec;
    // An empty name or "-" means there is no file, so the search starts in the current directory.
    // It stops at the root, where a path is its own parent, and gives "" when nothing is found or
    // the start can't be resolved.
    fs::path dir = file.empty() || file == "-" ? fs::current_path(ec) : fs::absolute(file, ec).parent_path();
    if (ec) return {};
    for (;;) {
        const fs::path candidate = dir / configFileName;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
        if (!dir.has_parent_path() || dir.parent_path() == dir) return {};
        dir = dir.parent_path();
    }
}

// Files outside the config directory, whose relative path starts with "..", are never skipped. A
// pattern without '/' is matched against each path component, so "build" skips anything under any
// build directory. A pattern with '/' is matched against growing prefixes, with FNM_PATHNAME
// keeping '*' from crossing '/'. For "docs/old/a.txt", the pattern "docs/old/" is cut to
// "docs/old" and matches the second prefix. FNM_PERIOD makes a leading dot match only an explicit
// dot.
bool ProjectConfig::skips(const std::string& file) const {
    if (skip.empty()) return false;
    std::error_code ec;
    const fs::path relative = fs::absolute(file, ec).lexically_relative(fs::absolute(directory, ec));
    if (ec || relative.empty() || *relative.begin() == "..") return false;
    const std::string rel = relative.generic_string();
    for (const std::string& pattern : skip) {
        if (pattern.find('/') == std::string::npos) {
            for (const fs::path& part : relative)
                if (::fnmatch(pattern.c_str(), part.c_str(), FNM_PERIOD) == 0) return true;
            continue;
        }
        std::string p = pattern;
        if (p.back() == '/') p.pop_back();
        // The pattern may name the file or a directory above it.
        std::string prefix;
        for (const fs::path& part : relative) {
            prefix += (prefix.empty() ? "" : "/") + part.string();
            if (::fnmatch(p.c_str(), prefix.c_str(), FNM_PATHNAME | FNM_PERIOD) == 0) return true;
        }
    }
    return false;
}

} // namespace proofread
