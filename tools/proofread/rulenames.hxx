#pragma once
// The rule names of a package, read from the table that the rule compiler
// writes beside it ("en.names" next to "en.lxr"; the format is described in
// tools/lxrc/nametable.hxx), and the switching of rules and options by name.
//
// A name selects one rule, or, as a table's name ("run-together"), every
// entry of that table ("run-together/alot").  Options are the package's own.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace proofread {

struct RuleInfo {
    std::string name;
    std::vector<std::string> options; // all must be on for the rule to run
    std::string country;
    std::string description;
    std::u16string identifier; // the expression that the checker reports
};

struct OptionInfo {
    std::string name;
    bool on = false; // the package's default
    std::string description;
};

class RuleTable {
public:
    // Reads a names table; nothing with the reason in `error` when it cannot
    // be read or a line is malformed ("FILE:LINE: reason").
    static std::optional<RuleTable> read(const std::string& path, std::string& error);
    static std::optional<RuleTable> parse(std::string_view text, const std::string& path, std::string& error);

    const std::string& package() const { return package_; }
    const std::vector<std::string>& tags() const { return tags_; }
    const std::vector<RuleInfo>& rules() const { return rules_; }
    const std::vector<OptionInfo>& options() const { return options_; }

    const RuleInfo* byIdentifier(std::u16string_view identifier) const;
    // The rules a name selects: the rule itself, or a table's entries.
    std::vector<const RuleInfo*> select(std::string_view name) const;
    const OptionInfo* option(std::string_view name) const;
    // Rule, table and option names close to an unknown one, best first.
    std::vector<std::string> closeNames(std::string_view unknown) const;

private:
    std::string package_;
    std::vector<std::string> tags_;
    std::vector<RuleInfo> rules_;
    std::vector<OptionInfo> options_;
    std::unordered_map<std::u16string, std::size_t> byIdentifier_;
};

// What the user asked for, in the order given (later wins): rules switched by
// name, options set by name.
struct RuleSwitches {
    std::vector<std::pair<std::string, bool>> rules;
    std::vector<std::pair<std::string, bool>> options;
};

// The switches resolved against a package.
struct ResolvedSwitches {
    std::vector<std::u16string> off;                    // identifiers of rules to leave out
    std::vector<std::pair<std::string, bool>> options;  // option values to set for the run
};

// Resolves the switches; an unknown rule or option name is an error that
// lists the close ones ("unknown rule 'dubled-word' (did you mean
// doubled-word?)").  Enabling a rule whose option is off turns the option on
// and leaves the option's other rules off unless they are enabled too.
std::optional<ResolvedSwitches> resolveSwitches(const RuleTable& table, const RuleSwitches& switches,
                                                std::string& error);

// Comma-separated items ("a, b,c"), trimmed of spaces and tabs, appended to
// `out`; false when one of them is empty.
bool splitNames(std::string_view list, std::vector<std::string>& out);

// "did you mean a, b?" for the close names, or empty.
std::string closeNamesText(const std::vector<std::string>& names);

} // namespace proofread
