#include "editor.hxx"

#include "session.hxx"

#include <algorithm>
#include <cstring>

namespace proofread::lsp {

namespace {

bool overlaps(const Range& a, const Range& b) {
    auto before = [](const Place& x, const Place& y) {
        return x.line < y.line || (x.line == y.line && x.character < y.character);
    };
    return !before(a.end, b.start) && !before(b.end, a.start);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::size_t> offsetOf(std::string_view text, const Place& place) {
    std::size_t start = 0;
    for (std::size_t line = 0; line < place.line; ++line) {
        const void* feed = std::memchr(text.data() + start, '\n', text.size() - start);
        if (feed == nullptr) return std::nullopt;
        start = static_cast<std::size_t>(static_cast<const char*>(feed) - text.data()) + 1;
    }
    std::size_t units = 0;
    std::size_t i = start;
    while (i < text.size() && text[i] != '\n' && units < place.character) {
        const std::size_t n = std::min(utf8SequenceLength(text[i]), text.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return i;
}

std::string EditorSession::pathOf(const std::string& uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return {};
    std::string path;
    for (std::size_t i = scheme.size(); i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 && hexValue(uri[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

EditorSession::Document* EditorSession::find(const std::string& uri, std::string& error) {
    const auto found = documents_.find(uri);
    if (found == documents_.end()) {
        error = "no open document " + uri;
        return nullptr;
    }
    return &found->second;
}

std::string EditorSession::open(const std::string& uri, const std::string& languageId, int version, std::string text) {
    Document d;
    d.text = std::move(text);
    d.version = version;
    d.format = languageId == "markdown" ? InputFormat::markdown : formatForName(pathOf(uri).empty() ? uri : pathOf(uri));
    if (!decodeUtf8(d.text)) return "the text of " + uri + " is not valid UTF-8";
    documents_[uri] = std::move(d);
    return {};
}

std::string EditorSession::change(const std::string& uri, int version, const std::vector<TextChange>& changes) {
    std::string error;
    Document* d = find(uri, error);
    if (!d) return error;
    // All or nothing: a change that does not fit leaves the text as it was.
    std::string text = d->text;
    for (const TextChange& c : changes) {
        if (!c.range) {
            text = c.text;
            continue;
        }
        const std::optional<std::size_t> from = offsetOf(text, c.range->start);
        const std::optional<std::size_t> to = offsetOf(text, c.range->end);
        if (!from || !to || *to < *from) return "a change outside the document " + uri;
        text.replace(*from, *to - *from, c.text);
    }
    if (!decodeUtf8(text)) return "a change that leaves " + uri + " not valid UTF-8";
    d->text = std::move(text);
    d->version = version;
    d->stale = true;
    return {};
}

std::string EditorSession::close(const std::string& uri) {
    if (documents_.erase(uri) == 0) return "no open document " + uri;
    return {};
}

std::string EditorSession::save(const std::string& uri, const std::optional<std::string>& text) {
    std::string error;
    Document* d = find(uri, error);
    if (!d) return error;
    if (text && *text != d->text) {
        if (!decodeUtf8(*text)) return "the text of " + uri + " is not valid UTF-8";
        d->text = *text;
        d->stale = true;
    }
    return {};
}

void EditorSession::configure(WorkspaceSettings settings) {
    settings_ = std::move(settings);
    for (auto& [uri, d] : documents_) {
        d.stale = true;
        d.byParagraph.clear();
    }
}

std::vector<std::string> EditorSession::openDocuments() const {
    std::vector<std::string> uris;
    for (const auto& [uri, d] : documents_) uris.push_back(uri);
    return uris;
}

std::optional<int> EditorSession::version(const std::string& uri) const {
    const auto found = documents_.find(uri);
    if (found == documents_.end()) return std::nullopt;
    return found->second.version;
}

const std::string* EditorSession::text(const std::string& uri) const {
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second.text;
}

const std::vector<Diagnostic>& EditorSession::diagnostics(const std::string& uri, std::string& error) {
    static const std::vector<Diagnostic> none;
    Document* d = find(uri, error);
    if (!d) return none;
    if (!d->stale) return d->diagnostics;
    const std::string path = pathOf(uri);
    if (sessions_.skips(path)) {
        d->stale = false;
        d->diagnostics.clear();
        return d->diagnostics;
    }
    CheckSession* session = sessions_.sessionFor(path, settings_, error);
    if (!session) return none;
    const MappedDocument mapped = mapDocument(d->format, d->text);
    std::unordered_map<std::u16string, std::vector<Finding>> kept;
    std::vector<Diagnostic> out;
    for (const Paragraph& p : mapped.paragraphs) {
        auto cached = kept.find(p.text);
        if (cached == kept.end()) {
            auto previous = d->byParagraph.find(p.text);
            std::vector<Finding> findings =
                previous != d->byParagraph.end() ? std::move(previous->second) : session->find(path, p);
            cached = kept.emplace(p.text, std::move(findings)).first;
        }
        std::vector<Finding> placed = cached->second;
        session->place(p, mapped.switches, placed);
        for (Finding& f : placed) {
            Range r{{f.line - 1, f.unit - 1}, {f.endLine - 1, f.endUnit - 1}};
            out.push_back({r, std::move(f)});
        }
    }
    d->byParagraph = std::move(kept);
    d->diagnostics = std::move(out);
    d->stale = false;
    return d->diagnostics;
}

std::vector<CodeAction> EditorSession::codeActions(const std::string& uri, const Range& range, std::string& error) {
    const std::vector<Diagnostic>& current = diagnostics(uri, error);
    if (!error.empty()) return {};
    const Document& d = documents_.at(uri);
    std::vector<CodeAction> actions;
    for (const Diagnostic& diagnostic : current) {
        if (!overlaps(diagnostic.range, range)) continue;
        for (const std::u16string& s : diagnostic.finding.suggestions) {
            const std::string text = encodeUtf8(s);
            actions.push_back({"Replace with \"" + text + "\"", uri, {{diagnostic.range, text}}, actions.empty(), {}, {}});
        }
        if (diagnostic.finding.kind == "spelling") {
            const std::size_t from = *offsetOf(d.text, diagnostic.range.start);
            const std::size_t to = *offsetOf(d.text, diagnostic.range.end);
            const std::string word = d.text.substr(from, to - from);
            CodeAction add{"Add \"" + word + "\" to the word list", uri, {}, false, addWordCommand, {uri, word}};
            actions.push_back(std::move(add));
        }
        const std::string& name = diagnostic.finding.name;
        if (d.format == InputFormat::markdown && !name.empty()) {
            // The comment goes on a line of its own above, indented as that
            // line is, so that it stays inside a list item.
            const std::size_t line = diagnostic.range.start.line;
            const std::size_t lineStart = *offsetOf(d.text, {line, 0});
            std::size_t indent = lineStart;
            while (indent < d.text.size() && (d.text[indent] == ' ' || d.text[indent] == '\t')) ++indent;
            const std::string prefix = d.text.substr(lineStart, indent - lineStart);
            actions.push_back({"Turn off " + name + " for this line",
                               uri,
                               {{{{line, 0}, {line, 0}}, prefix + "<!-- proofread off-next-line " + name + " -->\n"}},
                               false,
                               {},
                               {}});
        }
    }
    return actions;
}

std::string EditorSession::addWord(const std::string& uri, const std::string& word) {
    if (word.empty() || word.find_first_of(" \t\r\n") != std::string::npos || !decodeUtf8(word))
        return "not a word: '" + word + "'";
    std::string error;
    if (!sessions_.addWord(pathOf(uri), word, error)) return error;
    for (auto& [u, d] : documents_) {
        d.stale = true;
        d.byParagraph.clear();
    }
    return {};
}

} // namespace proofread::lsp
