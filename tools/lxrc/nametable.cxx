#include "nametable.hxx"

#include <string_view>

namespace lxrc {

namespace {

// Tabs and line breaks would end a field or a record; a description is text
// for people, so they become spaces there.
std::string oneLine(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// The string constants of a computed message, in order: the fixed words
// around what the expression fills in.
void collectStrings(const Expr& e, std::string& out) {
    if (e.kind == Expr::Kind::String) {
        if (!out.empty() && !e.text.empty()) out += "…";
        out += e.text;
        return;
    }
    for (const auto& a : e.args)
        if (a) collectStrings(*a, out);
}

// A rule's message as a description: its first line (the short comment), the
// match's groups shown as an ellipsis.
std::string describe(const RuleDef& r) {
    std::string text;
    if (r.messageTemplate) {
        const std::string& m = *r.messageTemplate;
        for (std::size_t i = 0; i < m.size(); ++i) {
            if (m[i] == '\\' && i + 1 < m.size()) {
                if (m[i + 1] == 'n') break; // the full comment or a link follows
                if (m[i + 1] >= '0' && m[i + 1] <= '9') {
                    text += "…";
                    ++i;
                    continue;
                }
            }
            text += m[i];
        }
    } else if (r.messageExpr) {
        collectStrings(*r.messageExpr, text);
        const std::size_t cut = text.find("\\n");
        if (cut != std::string::npos) text.resize(cut);
    }
    return oneLine(text);
}

void requireOneLine(const RuleDef& r, std::string_view what, std::string_view text, const Location& at) {
    if (text.find_first_of("\t\n\r") != std::string_view::npos)
        throw RuleError(at, "rule " + r.name + ": the " + std::string(what) + " cannot hold a tab or a line break");
}

} // namespace

std::string nameTable(const PackageDef& package) {
    std::string out = "# Rule names of the package " + oneLine(package.name) + ", written by lxrc\n";
    out += "package\t" + oneLine(package.name) + "\n";
    for (const auto& tag : package.tags) out += "tag\t" + oneLine(tag) + "\n";
    for (const auto& o : package.options)
        out += "option\t" + oneLine(o.name) + "\t" + (o.on ? "on" : "off") + "\t" + oneLine(o.description) + "\n";
    for (const auto& r : package.rules) {
        requireOneLine(r, "name", r.name, r.at);
        requireOneLine(r, "expression", r.pattern, r.patternAt);
        std::string options;
        for (const auto& o : r.options) options += (options.empty() ? "" : ",") + oneLine(o);
        out += "rule\t" + r.name + "\t" + options + "\t" + oneLine(r.country) + "\t" + describe(r) + "\t" + r.pattern + "\n";
    }
    return out;
}

} // namespace lxrc
