#pragma once
// What a check finds, and the printers of the command line's output formats
// (plain text and JSON lines).  The editor server prints the same findings as
// the protocol's diagnostics (lsp/server.cxx).
//
// A finding has a kind: the grammar checker's rules give "grammar"; another
// pass of the checking session (a spelling pass) adds findings of its own kind
// with its own suggestions, and every printer shows the kind without knowing
// where the finding came from.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proofread {

struct Finding {
    std::string kind = "grammar"; // "grammar", or the kind of the pass that found it ("spelling")
    std::size_t line = 0;         // 1-based, of the first character
    std::size_t column = 0;       // 1-based, in characters (code points)
    std::size_t unit = 0;         // the same column in UTF-16 units
    std::size_t endLine = 0;      // the place behind the last character
    std::size_t endUnit = 0;      // its 1-based column in UTF-16 units
    std::size_t start = 0;        // UTF-16 offset in the checked paragraph
    std::size_t length = 0;       // UTF-16 units
    std::u16string rule;          // the identifier the checker reports (a rule's expression)
    std::string name;             // the rule's readable name; empty when the package has no names table
    std::u16string message;       // the short comment
    std::u16string comment;       // the full comment
    std::optional<std::u16string> url;
    std::vector<std::u16string> suggestions;
};

// "FILE:LINE:COLUMN: message [name]" (the rule's identifier when it has no
// name) with " -> s1 | s2" when there are suggestions; no line feed.
std::string formatPlain(std::string_view file, const Finding& finding);
// One JSON object with the members file, line, column, start, length, kind,
// rule, name (only when there is one), message, comment, url (only when there
// is one) and suggestions; no line feed.
std::string formatJson(std::string_view file, const Finding& finding);

enum class OutputFormat { plain, json };

// The printer of one output format.
std::string formatFinding(OutputFormat format, std::string_view file, const Finding& finding);

} // namespace proofread
