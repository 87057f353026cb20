#pragma once
// The editor server's session: the open documents, each with its text, its
// input format and the findings of its paragraphs, checked through the same
// mappers and checking sessions as the command line.  Free of the protocol's
// JSON: the server (server.hxx) decodes requests into these calls and encodes
// what they return.
//
// After an edit only the part of the document around the edited lines is
// mapped again (livedoc.hxx), and of its paragraphs only those whose text is
// new are checked; the findings of the others are kept by their text and
// placed again.  The paragraphs behind the edit keep their placed findings,
// moved by the lines that the edit added or took away, and the document's
// diagnostics are those of all its paragraphs merged, with its inline
// switches applied: the same as checking the whole text afresh.

#include "rulenames.hxx"
#include "findings.hxx"
#include "livedoc.hxx"
#include "markdown.hxx"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace proofread {
class CheckSession;
}

namespace proofread::lsp {

// A place as the protocol counts it: 0-based line, 0-based UTF-16 unit.
struct Place {
    std::size_t line = 0;
    std::size_t character = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
struct Range {
    Place start, end;
};

struct TextChange {
    std::optional<Range> range; // none: the whole text
    std::string text;
};

struct Diagnostic {
    Range range;
    const Finding* finding = nullptr; // the session's; valid as long as the list it is in
    // Where the server keeps the diagnostic's encoding without its range, so
    // that a diagnostic that only moved is not encoded again; empty until
    // then.
    std::string* encoded = nullptr;
};

struct TextEdit {
    Range range;
    std::string newText;
};

struct CodeAction {
    std::string title;
    std::string uri;
    std::vector<TextEdit> edits;
    bool preferred = false;
    // A command for the server to run instead of edits (addWordCommand with the document's URI and the word).
    std::string command;
    std::vector<std::string> arguments;
};

// The command of the "add to the word list" action.
inline constexpr const char* addWordCommand = "proofread.addWord";

// What the editor sets for the workspace; the project configuration of each
// document's file comes before it, the command line's settings after.
struct WorkspaceSettings {
    std::optional<std::string> language;
    RuleSwitches switches;
};

// Gives the checking session for a file under the workspace settings.
class SessionSource {
public:
    virtual ~SessionSource() = default;
    // Nothing, with the reason in `error`, when no session can serve it
    // (an unknown language, a malformed configuration).
    virtual CheckSession* sessionFor(const std::string& path, const WorkspaceSettings& settings, std::string& error) = 0;
    // Whether the project configuration says to leave the file alone.
    virtual bool skips(const std::string& path) = 0;
    // Adds a word to the personal word list that applies to the file (and to
    // the sessions that check with it); false with the reason in `error`.
    virtual bool addWord(const std::string& path, const std::string& word, std::string& error) = 0;
};

class EditorSession {
public:
    explicit EditorSession(SessionSource& sessions) : sessions_(sessions) {}

    // Each returns an error message, empty on success.
    std::string open(const std::string& uri, const std::string& languageId, int version, std::string text);
    std::string change(const std::string& uri, int version, const std::vector<TextChange>& changes);
    std::string close(const std::string& uri);
    std::string save(const std::string& uri, const std::optional<std::string>& text);
    void configure(WorkspaceSettings settings);

    // Worker processes (workers.hxx) that check a document's new paragraphs
    // when there are many (a document just opened): 1 checks here only.
    void setParallelism(unsigned processes) { parallelism_ = processes; }

    bool isOpen(const std::string& uri) const { return documents_.count(uri) != 0; }
    std::vector<std::string> openDocuments() const;
    std::optional<int> version(const std::string& uri) const;
    // The document's text as the edits left it; null when it is not open.
    const std::string* text(const std::string& uri) const;

    // The document's diagnostics, checking what changed since the last call;
    // valid until the next call that changes the session.
    const std::vector<Diagnostic>& diagnostics(const std::string& uri, std::string& error);
    // Quick fixes for the diagnostics that touch the range: one per
    // suggestion, and for Markdown one that turns the rule off on that line.
    std::vector<CodeAction> codeActions(const std::string& uri, const Range& range, std::string& error);
    // Adds the word to the word list that applies to the document, and makes
    // every open document stale so that the next diagnostics check it again.
    std::string addWord(const std::string& uri, const std::string& word);

    // A file URI's path ("file:///a%20b" gives "/a b"); empty for another scheme.
    static std::string pathOf(const std::string& uri);

private:
    // A paragraph text's findings, unplaced.
    struct Checked {
        std::u16string text;
        std::vector<Finding> findings;
    };
    // One paragraph of a document: its findings placed where the paragraph
    // stood when they were placed, and the lines it moved since.
    struct Entry {
        std::shared_ptr<const Checked> checked;
        std::vector<Finding> placed;
        std::vector<std::string> encoded; // one per placed finding (Diagnostic::encoded)
        std::ptrdiff_t moved = 0;
    };
    struct Document {
        Document(InputFormat format, std::string text) : live(format, std::move(text)) {}
        LiveDocument live;
        int version = 0;
        bool stale = true; // changed since its diagnostics were made
        // The session that checked the entries; another one checks them all again.
        CheckSession* checkedWith = nullptr;
        std::vector<Entry> entries; // one per paragraph of `live`
        // The findings of the paragraphs by text, each while a paragraph has it.
        std::unordered_map<std::u16string_view, std::shared_ptr<const Checked>> byText;
        std::vector<Diagnostic> diagnostics;
        void forget() {
            checkedWith = nullptr;
            entries.clear();
            byText.clear();
            stale = true;
        }
    };

    static Entry entryFor(Document& d, CheckSession& session, const std::string& path, const Paragraph& p);
    Document* find(const std::string& uri, std::string& error);

    // Checks the paragraphs' texts that the document does not know yet in
    // worker processes, when there are enough of them to be worth it.
    void checkInParallel(Document& d, CheckSession& session, const std::string& path,
                         const std::vector<Paragraph>& paragraphs, std::size_t first, std::size_t count);

    SessionSource& sessions_;
    WorkspaceSettings settings_;
    unsigned parallelism_ = 1;
    std::map<std::string, Document> documents_;
};

// The byte offset of a protocol place in UTF-8 text; nothing for a line
// beyond the text.  A character beyond its line's end stands for the end.
std::optional<std::size_t> offsetOf(std::string_view text, const Place& place);

} // namespace proofread::lsp
