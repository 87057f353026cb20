// Reading rule files: the line structure of declarations, rules and tables.
// The expressions inside conditions, suggestions and messages go to the
// expression parser (ruleexpr.cxx).

#include "rulelang.hxx"

#include <lxcase.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace lxrc {

namespace {

namespace fs = std::filesystem;

// A line as readLines keeps it: its 1-based number in the file, the count of leading spaces and
// tabs (a tab counts as one), and the text between them and any trailing blanks.
struct Line {
    int number = 0;
    int indent = 0;
    std::string text; // without indentation and trailing blanks
};

// Keeps blank lines too, so that a line's index and its number stay in step for gather. An
// unreadable file is reported at `from`, the place that named it, and a zero byte at its own
// 1-based column.
std::vector<Line> readLines(const std::string& path, const Location& from) {
    std::ifstream in(path);
    if (!in) throw RuleError(from, "cannot read " + path);
    std::vector<Line> lines;
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // A package's strings end at a zero byte, so none may hold one.
        const std::size_t zero = raw.find('\0');
        if (zero != std::string::npos)
            throw RuleError({path, number, static_cast<int>(zero) + 1}, "a zero byte in the rule file");
        // Indentation is counted in characters: "\t  " gives 3. Blocks only compare indents, so
        // the mix of tabs and spaces does not matter.
        std::size_t indent = 0;
        while (indent < raw.size() && (raw[indent] == ' ' || raw[indent] == '\t')) ++indent;
        // Carriage returns are trimmed with the blanks, so CRLF files read like LF ones. A line of
        // blanks ends up with empty text.
        std::size_t end = raw.size();
        while (end > indent && (raw[end - 1] == ' ' || raw[end - 1] == '\t' || raw[end - 1] == '\r')) --end;
        lines.push_back({number, static_cast<int>(indent), raw.substr(indent, end - indent)});
    }
    return lines;
}

// "key rest": the key and the rest after one run of blanks, with the column
// where the rest starts (1-based).
struct KeyValue {
    std::string key;
    std::string value;
    int valueColumn = 0;
};

// The key ends at the first blank. With no blank, the whole text is the key, the value is empty
// and valueColumn points one past the text. Example: indent 4 and text "match  foo" give blank 5,
// v 7 and valueColumn 4 + 7 + 1 = 12, the column of 'f'.
KeyValue splitKey(const Line& line) {
    KeyValue kv;
    const std::size_t blank = line.text.find_first_of(" \t");
    kv.key = line.text.substr(0, blank);
    std::size_t v = blank == std::string::npos ? line.text.size() : blank;
    while (v < line.text.size() && (line.text[v] == ' ' || line.text[v] == '\t')) ++v;
    kv.value = line.text.substr(v);
    kv.valueColumn = line.indent + static_cast<int>(v) + 1;
    return kv;
}

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// ICU expression text for a phrase: blanks match one blank, an apostrophe
// either apostrophe, and the first letter either case.
// Not inside an address, a file name or a longer word ("hello@bnb.im").
std::string phrasePattern(const std::string& phrase) {
    // The lookbehind rejects a match right after a word character, a dot, '@', '/', either
    // apostrophe or a hyphen, so "teh" is not found in "a.teh" or "x-teh".
    std::string out = "(?<![\\w.@/'\\u2019-])";
    bool first = true;
    for (char c : phrase) {
        // Only the first character gets a case class, and only when it is a letter. "its" gives
        // "[Ii]ts", while "'til" keeps its letters as written, because `first` is cleared at the
        // apostrophe.
        if (first && std::isalpha(static_cast<unsigned char>(c))) {
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            out += std::string("[") + upper + lower + "]";
            first = false;
            continue;
        }
        first = false;
        if (c == '\'') {
            out += "['\\u2019]";
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ') {
            out += c;
        } else {
            out += '\\';
            out += c;
        }
    }
    // The tail guard is added only after an alphanumeric last character. \b stops a match inside a
    // longer word, and the lookahead rejects a following '@', '/', '-' or a dot before a word
    // character. A sentence-ending dot still allows the match, so "teh" is found in "teh end." but
    // not in "tehran" or "teh.txt".
    if (!phrase.empty() && std::isalnum(static_cast<unsigned char>(phrase.back()))) out += "\\b(?![@/-]|\\.\\w)";
    return out;
}

// Lower-cases letters and digits and turns each run of other characters into one hyphen, dropping
// any hyphen at either end. "PIN number!" gives "pin-number", and a phrase of punctuation only
// gives an empty slug.
std::string slug(const std::string& phrase) {
    std::string out;
    for (char c : phrase) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

// Searching resumes after the inserted text, so a replacement containing `from` is not replaced
// again. replaceAll("a_b_c", "_", " ") gives "a b c".
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// Reads rule files into the PackageDef it refers to, following includes. Each top-level line is
// either a one-line declaration or the head of a rule or table block.
class FileReader {
public:
    FileReader(PackageDef& package, std::vector<std::string> includeDirs)
        : package_(package), includeDirs_(std::move(includeDirs)) {}

    // Lines are consumed by index: readRule and readTable return the index after their block, and
    // every other line is one declaration. The canonical path stays in reading_ only while its
    // file is being read, so including an open file again in a nested way is an error, but
    // including the same file twice in sequence is not.
    void readFile(const std::string& path, const Location& from) {
        const std::string canonical = fs::weakly_canonical(path).string();
        if (!reading_.insert(canonical).second) throw RuleError(from, "file includes itself: " + path);
        const std::vector<Line> lines = readLines(path, from);
        std::size_t i = 0;
        while (i < lines.size()) {
            const Line& line = lines[i];
            // Blank lines and comments are skipped before the indent check, so an indented comment
            // outside a block is allowed.
            if (line.text.empty() || line.text[0] == '#') {
                ++i;
                continue;
            }
            const Location at{path, line.number, line.indent + 1};
            // readRule and readTable consume their blocks whole, so an indented line that reaches
            // this point follows no rule or table head.
            if (line.indent != 0) throw RuleError(at, "indented line outside a rule");
            const KeyValue kv = splitKey(line);
            if (kv.key == "rule") {
                i = readRule(path, lines, i);
            } else if (kv.key == "table") {
                i = readTable(path, lines, i);
            } else {
                declaration(path, line, kv);
                ++i;
            }
        }
        reading_.erase(canonical);
    }

private:
    Location locate(const std::string& path, const Line& line, int column) const { return {path, line.number, column}; }

    // Tries the including file's directory first, then each include directory in the order given.
    // The first candidate that exists wins.
    std::string findFile(const std::string& name, const std::string& relativeTo, const Location& at) const {
        std::vector<fs::path> candidates{fs::path(relativeTo).parent_path() / name};
        for (const auto& d : includeDirs_) candidates.push_back(fs::path(d) / name);
        for (const auto& c : candidates)
            if (fs::exists(c)) return c.string();
        throw RuleError(at, "cannot find " + name);
    }

    // Only strips the surrounding quotes; there are no escapes, and "" gives an empty name.
    std::string quoted(const std::string& value, const Location& at) const {
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            throw RuleError(at, "expected a file name in double quotes");
        return value.substr(1, value.size() - 2);
    }

    // package, display and description overwrite, so the last one wins. Tags accumulate in order,
    // and the first tag chooses the language in capitalized().
    void declaration(const std::string& path, const Line& line, const KeyValue& kv) {
        const Location at = locate(path, line, 1);
        const Location valueAt = locate(path, line, kv.valueColumn);
        if (kv.value.empty()) throw RuleError(at, "'" + kv.key + "' needs a value");
        if (kv.key == "package") {
            package_.name = kv.value;
        } else if (kv.key == "display") {
            package_.displayName = kv.value;
        } else if (kv.key == "description") {
            package_.description = kv.value;
        } else if (kv.key == "tag") {
            package_.tags.push_back(kv.value);
        } else if (kv.key == "include") {
            // The included file is read at once, so its declarations and rules come before those
            // written after this line.
            readFile(findFile(quoted(kv.value, valueAt), path, valueAt), valueAt);
        } else if (kv.key == "option") {
            const std::vector<std::string> w = splitWords(kv.value);
            if (w.size() < 2 || (w[1] != "on" && w[1] != "off"))
                throw RuleError(valueAt, "expected: option NAME on|off DESCRIPTION");
            for (const auto& o : package_.options)
                if (o.name == w[0]) throw RuleError(valueAt, "option defined twice: " + w[0]);
            // The description is whatever follows the on/off word, searched for from the end of
            // the name. For "oxford on Use the serial comma", "on" is found at 7, d is 9, and the
            // description is "Use the serial comma". With only two words the description is empty.
            const std::size_t d = kv.value.find(w[1], w[0].size()) + w[1].size();
            package_.options.push_back({w[0], w[1] == "on", trim(kv.value.substr(d))});
        } else if (kv.key == "list" || kv.key == "map" || kv.key == "pattern") {
            constant(path, line, kv);
        } else {
            throw RuleError(at, "unknown declaration '" + kv.key + "'");
        }
    }

    // Reads "list|map|pattern NAME: ITEMS". The trimmed name must pass isNamePart character by
    // character and must not already be a constant.
    void constant(const std::string& path, const Line& line, const KeyValue& kv) {
        const Location valueAt = locate(path, line, kv.valueColumn);
        const std::size_t colon = kv.value.find(':');
        if (colon == std::string::npos || colon == 0) throw RuleError(valueAt, "expected NAME: ...");
        ConstantDef c;
        c.name = trim(kv.value.substr(0, colon));
        c.at = valueAt;
        for (char ch : c.name)
            if (!isNamePart(ch)) throw RuleError(valueAt, "a constant's name is letters, digits, '-' and '_': " + c.name);
        for (const auto& other : package_.constants)
            if (other.name == c.name) throw RuleError(valueAt, "constant defined twice: " + c.name);
        std::string rest = trim(kv.value.substr(colon + 1));
        // The rest's column is the value's column plus the rest's offset after the colon. For
        // value "days: mon tue" at column 6, the colon is at 4 and "mon tue" is at offset 6,
        // giving column 12.
        const int restColumn = kv.valueColumn + static_cast<int>(kv.value.find(rest, colon + 1));
        const Location restAt = locate(path, line, restColumn);
        std::vector<std::string> items;
        // A list or map may take its items from file "NAME", found like an include. A pattern's
        // rest is always the expression itself, even when it starts with "file ".
        if (kv.key != "pattern" && rest.rfind("file ", 0) == 0) {
            const std::string file = findFile(quoted(trim(rest.substr(5)), restAt), path, restAt);
            std::ifstream in(file);
            for (std::string l; std::getline(in, l);) {
                if (l.find('\0') != std::string::npos) throw RuleError(restAt, "a zero byte in " + file);
                l = trim(l);
                if (l.empty() || l[0] == '#') continue;
                // In a list file, each trimmed line is one item, blanks included. A map file line
                // must hold exactly two words; they become KEY=VALUE so that they go through the
                // same split as inline items.
                if (kv.key == "list") {
                    items.push_back(l);
                } else {
                    const std::vector<std::string> w = splitWords(l);
                    if (w.size() != 2) throw RuleError(restAt, "a map file has lines 'KEY VALUE': " + l);
                    items.push_back(w[0] + "=" + w[1]);
                }
            }
        } else {
            // Inline items are blank-separated words, so a blank inside an item is written as '_'
            // and restored below. "list greet: good_morning hi" gives "good morning" and "hi".
            // Items from files get the same replacement.
            items = splitWords(rest);
        }
        if (kv.key == "list") {
            c.kind = ConstantDef::Kind::WordList;
            for (auto& w : items) c.words.push_back(replaceAll(w, "_", " "));
        } else if (kv.key == "map") {
            c.kind = ConstantDef::Kind::WordMap;
            for (const auto& w : items) {
                const std::size_t eq = w.find('=');
                // The split is at the first '=', so a value may contain more of them. An empty key
                // is rejected, but an empty value is allowed: "a=" maps "a" to "".
                if (eq == std::string::npos || eq == 0) throw RuleError(restAt, "expected KEY=VALUE: " + w);
                c.pairs.emplace_back(replaceAll(w.substr(0, eq), "_", " "), replaceAll(w.substr(eq + 1), "_", " "));
            }
        } else {
            // The pattern keeps the rest verbatim, underscores included. Its location moves to the
            // rest, so checkRegex errors point into the expression.
            c.kind = ConstantDef::Kind::Pattern;
            c.pattern = rest;
            c.at = restAt;
        }
        package_.constants.push_back(std::move(c));
    }

    // The text of a field and its continuation lines (indented deeper), joined
    // with line breaks so that the expression lexer keeps line numbers.
    std::string gather(const std::vector<Line>& lines, std::size_t& i, const std::string& first) const {
        std::string text = first;
        const int indent = lines[i].indent;
        // A continuation line is non-blank, indented deeper than the field's own line, and
        // directly follows the previous one, so a blank line ends the field. `i` is left on the
        // last line taken, and the caller's loop resumes after it.
        while (i + 1 < lines.size() && !lines[i + 1].text.empty() && lines[i + 1].indent > indent &&
               lines[i + 1].number == lines[i].number + 1) {
            ++i;
            text += '\n';
            text += lines[i].text;
        }
        return text;
    }

    // A string in double quotes at `pos` of `text` (escapes \" and \\);
    // `pos` ends after the closing quote.
    static std::string quotedAt(const std::string& text, std::size_t& pos, const Location& at) {
        if (pos >= text.size() || text[pos] != '"') throw RuleError(at, "expected text in double quotes");
        std::string out;
        for (++pos; pos < text.size(); ++pos) {
            if (text[pos] == '"') {
                ++pos;
                return out;
            }
            // A backslash escapes only a quote or another backslash; any other backslash is kept
            // as written. The text "a \"b\"" yields a "b".
            if (text[pos] == '\\' && pos + 1 < text.size() && (text[pos + 1] == '"' || text[pos + 1] == '\\')) ++pos;
            out += text[pos];
        }
        throw RuleError(at, "unterminated string");
    }

    // pass takes one quoted sentence. flag takes a sentence, "->", and then either "_" for no
    // suggestions or quoted suggestions separated by '|', as in flag "Its red" -> "It's red" | "It
    // is red". Between these parts, skip passes over spaces but not tabs.
    Example example(const std::string& path, const Line& line, const KeyValue& kv, bool flagged) const {
        Example ex;
        ex.at = locate(path, line, kv.valueColumn);
        ex.flagged = flagged;
        std::size_t pos = 0;
        ex.sentence = quotedAt(kv.value, pos, ex.at);
        auto skip = [&] {
            while (pos < kv.value.size() && kv.value[pos] == ' ') ++pos;
        };
        auto here = [&] { return locate(path, line, kv.valueColumn + static_cast<int>(pos)); };
        skip();
        if (!flagged) {
            if (pos != kv.value.size()) throw RuleError(here(), "unexpected text after the sentence");
            return ex;
        }
        if (kv.value.compare(pos, 2, "->") != 0)
            throw RuleError(here(), "a flagged example names its suggestions: flag \"...\" -> \"...\" (or -> _)");
        pos += 2;
        skip();
        // "_" must be the whole remaining text. For "_ x", this test fails and quotedAt then
        // rejects the '_'.
        if (kv.value.compare(pos, std::string::npos, "_") == 0) {
            ex.noSuggestions = true;
            return ex;
        }
        for (;;) {
            ex.suggestions.push_back(quotedAt(kv.value, pos, here()));
            skip();
            if (pos == kv.value.size()) return ex;
            if (kv.value[pos] != '|') throw RuleError(here(), "expected '|' between suggestions");
            ++pos;
            skip();
        }
    }

    // Calls field(index, line, key and value, key's place, value's place) for
    // each line of the block of a rule or table: the indented lines after its
    // head, blank lines and comments left out.  `field` may move the index past
    // continuation lines.  Returns the index of the first line after the block.
    template <typename Field>
    std::size_t forEachField(const std::string& path, const std::vector<Line>& lines, std::size_t first, Field field) const {
        // The block is the run of blank or indented lines after the head; the first non-blank line
        // at indent zero ends it, and blank lines inside do not. The increment runs after `field`,
        // which may have moved `i` onto a continuation line.
        std::size_t i = first + 1;
        for (; i < lines.size() && (lines[i].text.empty() || lines[i].indent > 0); ++i) {
            const Line& line = lines[i];
            if (line.text.empty() || line.text[0] == '#') continue;
            const KeyValue kv = splitKey(line);
            field(i, line, kv, locate(path, line, line.indent + 1), locate(path, line, kv.valueColumn));
        }
        return i;
    }

    static void needValue(const KeyValue& kv, const Location& keyAt) {
        if (kv.value.empty()) throw RuleError(keyAt, "'" + kv.key + "' needs a value");
    }

    // The fields that rules and tables share, checked alike: "option NAME"
    // (the rule runs only when the option is on) and "country US|GB".  False
    // for any other key.
    static bool sharedField(const KeyValue& kv, const Location& keyAt, const Location& valueAt,
                            std::vector<std::string>& options, std::string& country) {
        // Options accumulate, repeats included, while a later country line replaces an earlier
        // one.
        if (kv.key != "option" && kv.key != "country") return false;
        needValue(kv, keyAt);
        if (kv.key == "option") {
            options.push_back(kv.value);
            return true;
        }
        if (kv.value != "US" && kv.value != "GB") throw RuleError(valueAt, "expected US or GB");
        country = kv.value;
        return true;
    }

    // Checks each field as it comes and returns the index after the block. The checks that need
    // the whole block, a match and a pass example, run at the end.
    std::size_t readRule(const std::string& path, const std::vector<Line>& lines, std::size_t first) {
        const Line& head = lines[first];
        RuleDef r;
        // The name is everything after "rule" and its blanks, inner blanks included.
        r.name = splitKey(head).value;
        r.at = locate(path, head, 1);
        if (r.name.empty()) throw RuleError(r.at, "a rule needs a name");
        const std::size_t end = forEachField(path, lines, first, [&](std::size_t& i, const Line& line, const KeyValue& kv,
                                                                     const Location& keyAt, const Location& valueAt) {
            const auto needValue = [&] { FileReader::needValue(kv, keyAt); };
            if (kv.key == "match") {
                needValue();
                r.pattern = kv.value;
                r.patternAt = valueAt;
            } else if (kv.key == "capitalize") {
                r.capitalize = true;
            } else if (kv.key == "report") {
                needValue();
                // Allowing at most three digits keeps stoul far from overflow, and needValue has
                // already rejected an empty value. "report 2" gives group 2.
                if (kv.value.find_first_not_of("0123456789") != std::string::npos || kv.value.size() > 3)
                    throw RuleError(valueAt, "expected a group number");
                r.group = static_cast<std::uint32_t>(std::stoul(kv.value));
            } else if (kv.key == "when") {
                needValue();
                // Each when line, with its continuation lines, becomes one condition.
                // compilePackage joins them with the rule's country and options.
                r.conditions.push_back(parseExpression(gather(lines, i, kv.value), valueAt));
            } else if (kv.key == "suggest" || kv.key == "message") {
                needValue();
                const bool isSuggest = kv.key == "suggest";
                if ((isSuggest && (r.suggestTemplate || r.suggestExpr)) ||
                    (!isSuggest && (r.messageTemplate || r.messageExpr)))
                    throw RuleError(keyAt, "'" + kv.key + "' given twice");
                // '=' alone, or '=' followed by a blank, starts an expression, which is parsed
                // from the next column, as in "= lower(matched)". Anything else, "=x" included, is
                // a template. value[0] exists because needValue ran first.
                if (kv.value[0] == '=' && (kv.value.size() == 1 || kv.value[1] == ' ')) {
                    const std::string source = gather(lines, i, kv.value.substr(1));
                    ExprPtr e = parseExpression(source, locate(path, line, kv.valueColumn + 1));
                    (isSuggest ? r.suggestExpr : r.messageExpr) = std::move(e);
                } else {
                    (isSuggest ? r.suggestTemplate : r.messageTemplate) = kv.value;
                }
            } else if (sharedField(kv, keyAt, valueAt, r.options, r.country)) {
            } else if (kv.key == "flag" || kv.key == "pass") {
                needValue();
                r.examples.push_back(example(path, line, kv, kv.key == "flag"));
            } else {
                throw RuleError(keyAt, "unknown rule field '" + kv.key + "'");
            }
        });
        if (r.pattern.empty()) throw RuleError(r.at, "rule " + r.name + " has no 'match'");
        // Only a near miss is required here; compilePackage requires a flagged example from every
        // rule, table entries included.
        if (std::none_of(r.examples.begin(), r.examples.end(), [](const Example& e) { return !e.flagged; }))
            throw RuleError(r.at, "rule " + r.name + " needs a near miss that it leaves alone ('pass \"...\"')");
        package_.rules.push_back(std::move(r));
        return end;
    }

    // A suggestion as the checker capitalises it, in the language of the
    // package's first tag (declared before the table).
    std::string capitalized(const std::string& suggestion) const {
        // The language is the first tag up to its first hyphen, so "en-GB" gives "en". With no tag
        // it is empty, and tags declared after the table do not count.
        const std::string tag = package_.tags.empty() ? std::string() : package_.tags.front();
        const OUString language = OUString::fromUtf8(tag.substr(0, tag.find('-')));
        return std::string(lexivor::capitalizeSuggestion(OUString::fromUtf8(suggestion), language.view()).toUtf8().view());
    }

    // A table of phrases and their corrections, one rule per entry:
    //   table NAME
    //       message TEMPLATE      ({bad} and {good} stand for the entry's texts)
    //       option NAME / country XX
    //       BAD => GOOD|GOOD2 :: flagged sentence [:: sentence left alone]
    // The corrected sentence is checked as well: the rule must leave it alone.
    std::size_t readTable(const std::string& path, const std::vector<Line>& lines, std::size_t first) {
        const Line& head = lines[first];
        const std::string name = splitKey(head).value;
        const Location headAt = locate(path, head, 1);
        if (name.empty()) throw RuleError(headAt, "a table needs a name");
        std::string message;
        std::vector<std::string> options;
        std::string country;
        std::size_t count = 0;
        const std::size_t end = forEachField(path, lines, first, [&](std::size_t&, const Line& line, const KeyValue& kv,
                                                                     const Location& keyAt, const Location& valueAt) {
            // A line is an entry when "=>" appears anywhere in it, so a message line containing
            // "=>" is read as an entry.
            if (line.text.find("=>") == std::string::npos) {
                if (kv.key == "message") {
                    needValue(kv, keyAt);
                    if (!message.empty()) throw RuleError(keyAt, "'message' given twice");
                    message = kv.value;
                } else if (!sharedField(kv, keyAt, valueAt, options, country)) {
                    throw RuleError(keyAt, "expected 'message', 'option', 'country' or an entry BAD => GOOD :: example");
                }
                return;
            }
            // Each entry copies the message, options and country read so far, so option or country
            // lines after an entry do not apply to it.
            if (message.empty()) throw RuleError(keyAt, "a table's 'message' comes before its entries");
            const std::size_t arrow = line.text.find("=>");
            const std::string bad = trim(line.text.substr(0, arrow));
            std::string rest = line.text.substr(arrow + 2);
            std::vector<std::string> parts;
            // The text after "=>" is split at each "::". "teh => the :: Teh cat sat. :: Tehran is
            // far." gives bad "teh" and the parts "the", "Teh cat sat." and "Tehran is far.".
            for (std::size_t sep; (sep = rest.find("::")) != std::string::npos; rest = rest.substr(sep + 2))
                parts.push_back(trim(rest.substr(0, sep)));
            parts.push_back(trim(rest));
            if (bad.empty() || parts.size() < 2 || parts[0].empty() || parts[1].empty())
                throw RuleError(keyAt, "expected BAD => GOOD :: flagged sentence [:: sentence left alone]");
            RuleDef r;
            // Bad "teh" in table "typos" becomes rule "typos/teh". Two entries with the same slug
            // get the same name, which compilePackage's name check rejects.
            r.name = name + "/" + slug(bad);
            r.at = keyAt;
            r.pattern = phrasePattern(bad);
            r.patternAt = keyAt;
            // Capitalising the suggestions of a capitalised match would spoil
            // phrases with capitals of their own ("PIN number").
            r.capitalize = std::none_of(bad.begin(), bad.end(), [](char ch) { return std::isupper(static_cast<unsigned char>(ch)); });
            r.suggestTemplate = parts[0];
            const std::string good = replaceAll(parts[0], "|", "\" or \"");
            // {bad} is replaced first, then {good}, with the alternatives joined by `" or "`. With
            // good "the|thee", the message `Write "{good}", not "{bad}".` becomes `Write "the" or
            // "thee", not "teh".`
            r.messageTemplate = replaceAll(replaceAll(message, "{bad}", bad), "{good}", good);
            r.options = options;
            r.country = country;
            Example flagged;
            flagged.at = keyAt;
            flagged.flagged = true;
            flagged.sentence = parts[1];
            // The checker capitalises the suggestions of a match that starts
            // with a capital, as lexivor::capitalizeSuggestion does.
            std::string lowered = flagged.sentence;
            for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            // The first occurrence of bad in the lower-cased sentence decides, even if it is not a
            // whole word. In "Teh cat sat." it is at 0 and 'T' is upper-case, so each suggestion
            // goes through capitalized().
            const std::size_t found = lowered.find(bad);
            const bool capital = r.capitalize && found != std::string::npos &&
                                 std::isupper(static_cast<unsigned char>(flagged.sentence[found]));
            // The appended '|' lets the loop yield the last alternative too: "the|thee" gives
            // "the" and then "thee".
            std::string alternatives = parts[0] + "|";
            for (std::size_t a = 0, b; (b = alternatives.find('|', a)) != std::string::npos; a = b + 1) {
                const std::string alternative = alternatives.substr(a, b - a);
                flagged.suggestions.push_back(capital ? capitalized(alternative) : alternative);
            }
            r.examples.push_back(flagged);
            // Each part after the flagged sentence becomes a pass example at the entry's line.
            for (std::size_t p = 2; p < parts.size(); ++p) r.examples.push_back({keyAt, false, parts[p], {}, false});
            package_.rules.push_back(std::move(r));
            ++count;
        });
        if (count == 0) throw RuleError(headAt, "table " + name + " has no entries");
        return end;
    }

    // package_ is a reference, so the PackageDef must outlive the reader.
    PackageDef& package_;
    std::vector<std::string> includeDirs_;
    std::set<std::string> reading_;
};

} // namespace

// Reads the paths in order into one package. package.file is the first path, which compilePackage
// uses as the place for package-wide errors. An empty list gives an empty package.
PackageDef parseRuleFiles(const std::vector<std::string>& paths, const std::vector<std::string>& includeDirs) {
    PackageDef package;
    if (!paths.empty()) package.file = paths.front();
    FileReader reader(package, includeDirs);
    for (const auto& p : paths) reader.readFile(p, Location{p, 0, 0});
    return package;
}

} // namespace lxrc
