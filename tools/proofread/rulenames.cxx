/*
 * Reads a package's tab-separated names table into rules, options, tags and a package name, and
 * resolves a user's rule and option switches against it. read loads the file, and parse builds the
 * rule list plus a map from each rule's decoded expression to its index. select, option and
 * byIdentifier look entries up, and closeNames ranks near names by edit distance for error
 * messages. resolveSwitches uses these to reject unknown names, turn on options that enabled rules
 * need, and list the rules to leave out.
 */
#include "rulenames.hxx"

#include "textmap.hxx"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace proofread {

namespace {

// Splits on tabs into at most `count` fields, the last keeping the rest of the line with its tabs.
// With too few tabs it returns fewer fields, which callers check: fields("option\tx\ton", 4) gives
// three.
std::vector<std::string_view> fields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        out.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    out.push_back(line);
    return out;
}

// Levenshtein distance kept in one row: `up` saves the previous row's row[j] before it is
// overwritten and becomes the next diagonal. "dubled-word" to "doubled-word" is 1.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

} // namespace

std::optional<RuleTable> RuleTable::read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, error);
}

std::optional<RuleTable> RuleTable::parse(std::string_view text, const std::string& path, std::string& error) {
    RuleTable table;
    std::size_t number = 0;
    // Every line counts, blank and '#' lines too, so errors name the file's own line number; a
    // last line without a line feed is still parsed.
    while (!text.empty()) {
        const std::size_t feed = text.find('\n');
        std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::string_view key = line.substr(0, line.find('\t'));
        // Yields std::nullopt, so the first malformed record ends the parse with "PATH:LINE:
        // reason" in `error`.
        auto bad = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        if (key == "package" || key == "tag") {
            const auto f = fields(line, 2);
            if (f.size() != 2) return bad("expected " + std::string(key) + " and a value");
            if (key == "package")
                table.package_ = f[1];
            else
                table.tags_.emplace_back(f[1]);
        } else if (key == "option") {
            const auto f = fields(line, 4);
            if (f.size() != 4 || (f[2] != "on" && f[2] != "off")) return bad("expected option NAME on|off DESCRIPTION");
            table.options_.push_back({std::string(f[1]), f[2] == "on", std::string(f[3])});
        } else if (key == "rule") {
            const auto f = fields(line, 6);
            if (f.size() != 6 || f[1].empty() || f[5].empty())
                return bad("expected rule NAME OPTIONS COUNTRY DESCRIPTION EXPRESSION");
            const std::optional<std::u16string> identifier = decodeUtf8(f[5]);
            if (!identifier) return bad("the expression is not valid UTF-8");
            RuleInfo r{std::string(f[1]), {}, std::string(f[3]), std::string(f[4]), *identifier};
            // An empty OPTIONS field means no options; an empty item such as "a,,b" is an error.
            if (!f[2].empty() && !splitNames(f[2], r.options)) return bad("an empty option name");
            // The index is taken before push_back, so it is the new rule's. emplace keeps an
            // existing key, so for a repeated expression byIdentifier finds the first rule.
            table.byIdentifier_.emplace(r.identifier, table.rules_.size());
            table.rules_.push_back(std::move(r));
        } else {
            return bad("unknown record '" + std::string(key) + "'");
        }
    }
    return table;
}

const RuleInfo* RuleTable::byIdentifier(std::u16string_view identifier) const {
    const auto found = byIdentifier_.find(std::u16string(identifier));
    return found == byIdentifier_.end() ? nullptr : &rules_[found->second];
}

std::vector<const RuleInfo*> RuleTable::select(std::string_view name) const {
    std::vector<const RuleInfo*> out;
    for (const RuleInfo& r : rules_) {
        const std::string_view n(r.name);
        // Exact name, or a prefix followed by '/': "run-together" selects "run-together/alot" but
        // not "run-togetherness".
        if (n == name || (n.size() > name.size() && n.substr(0, name.size()) == name && n[name.size()] == '/'))
            out.push_back(&r);
    }
    return out;
}

const OptionInfo* RuleTable::option(std::string_view name) const {
    for (const OptionInfo& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

std::vector<std::string> RuleTable::closeNames(std::string_view unknown) const {
    // The set removes repeats (a table name comes from each of its rules) and orders by name,
    // which decides score ties after sorting.
    std::set<std::string> candidates;
    for (const RuleInfo& r : rules_) {
        candidates.insert(r.name);
        if (const std::size_t slash = r.name.find('/'); slash != std::string::npos) candidates.insert(r.name.substr(0, slash));
    }
    for (const OptionInfo& o : options_) candidates.insert(o.name);
    std::vector<std::pair<std::size_t, std::string>> scored;
    const std::size_t limit = std::max<std::size_t>(2, unknown.size() / 3);
    for (const std::string& c : candidates) {
        const std::size_t d = editDistance(unknown, c);
        // An unknown of four or more characters found inside a candidate counts however far it is,
        // scored at most `limit`: "alot" scores min(13, 2) = 2 against "run-together/alot".
        const bool contains = unknown.size() >= 4 && c.find(unknown) != std::string::npos;
        if (d <= limit || contains) scored.emplace_back(contains ? std::min(d, limit) : d, c);
    }
    std::sort(scored.begin(), scored.end());
    std::vector<std::string> out;
    for (std::size_t i = 0; i < scored.size() && i < 5; ++i) out.push_back(scored[i].second);
    return out;
}

bool splitNames(std::string_view list, std::vector<std::string>& out) {
    for (;;) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t' || item.back() == '\r')) item.remove_suffix(1);
        // Items before the empty one stay appended to `out`.
        if (item.empty()) return false;
        out.emplace_back(item);
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

std::string closeNamesText(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string text = "did you mean ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
    return text + "?";
}

std::optional<ResolvedSwitches> resolveSwitches(const RuleTable& table, const RuleSwitches& switches,
                                                std::string& error) {
    auto unknown = [&](const std::string& what, const std::string& name) {
        error = "unknown " + what + " '" + name + "'";
        const std::string close = closeNamesText(table.closeNames(name));
        if (!close.empty()) error += " (" + close + ")";
        return std::nullopt;
    };
    std::unordered_map<std::string, bool> options;
    // Defaults first, then each user setting in order, so the last one wins in the map; optionsSet
    // keeps every setting as given, repeats included.
    for (const OptionInfo& o : table.options()) options[o.name] = o.on;
    std::vector<std::pair<std::string, bool>> optionsSet;
    for (const auto& [name, on] : switches.options) {
        if (!table.option(name)) return unknown("option", name);
        options[name] = on;
        optionsSet.emplace_back(name, on);
    }
    // Each rule's state as the switches leave it: explicitly on, off, or as its options say.
    std::unordered_map<const RuleInfo*, bool> explicitState;
    for (const auto& [name, on] : switches.rules) {
        const std::vector<const RuleInfo*> rules = table.select(name);
        if (rules.empty()) return unknown("rule", name);
        // A later switch of the same rule, by its own name or its table's, overwrites an earlier
        // one.
        for (const RuleInfo* r : rules) explicitState[r] = on;
    }
    // An enabled rule behind an option that is off needs the option on.
    for (const auto& [rule, on] : explicitState) {
        if (!on) continue;
        for (const std::string& o : rule->options)
            if (!options[o]) {
                options[o] = true;
                optionsSet.emplace_back(o, true);
            }
    }
    ResolvedSwitches resolved;
    for (const RuleInfo& r : table.rules()) {
        const auto found = explicitState.find(&r);
        if (found != explicitState.end()) {
            if (!found->second) resolved.off.push_back(r.identifier);
            continue;
        }
        // Not named: off when one of its options was off before the enabling above turned it on.
        for (const std::string& o : r.options) {
            const OptionInfo* info = table.option(o);
            // Default (on for an option the table lacks), then the last user setting. Example: an
            // option is off by default and the user enables only one of its rules. The option is
            // now on but was off before, so its other unnamed rules are listed off. Had the user
            // switched the option on too, they would stay on.
            bool before = info ? info->on : true;
            for (const auto& [name, on] : switches.options)
                if (name == o) before = on;
            if (!before && options[o]) {
                resolved.off.push_back(r.identifier);
                break;
            }
        }
    }
    resolved.options = std::move(optionsSet);
    return resolved;
}

} // namespace proofread
