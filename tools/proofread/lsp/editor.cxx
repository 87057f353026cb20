/*
 * Keeps the documents an editor has open, keyed by URI, and turns their text into diagnostics and
 * code actions. Edits go into each document's LiveDocument and only mark it stale; diagnostics()
 * then refreshes the mapping, reuses findings cached per paragraph text (byText), checks the new
 * texts, in worker processes when there are many, and shifts the lines of entries that only moved.
 * Findings travel from workers as a length-prefixed byte encoding. configure() and addWord() call
 * every document's forget(), so the next diagnostics() call rebuilds from the new settings or word
 * list.
 */
#include "editor.hxx"

#include "session.hxx"
#include "workers.hxx"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace proofread::lsp {

namespace {

// Both ends count as inside. A diagnostic ending at {2,5} overlaps an empty cursor range at {2,5}.
bool overlaps(const Range& a, const Range& b) {
    auto before = [](const Place& x, const Place& y) {
        return x.line < y.line || (x.line == y.line && x.character < y.character);
    };
    return !before(a.end, b.start) && !before(b.end, a.start);
}

// Returns -1 for anything that is not a hex digit, so callers test for >= 0 before decoding.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Findings as a worker process sends them back: each field with its length.
void putSize(std::string& out, std::size_t n) { out.append(reinterpret_cast<const char*>(&n), sizeof n); }
// The length counts UTF-16 units, not bytes. Lengths and units are copied as raw host-order bytes,
// so only a reader using the same size_t layout can decode them.
void putText(std::string& out, std::u16string_view text) {
    putSize(out, text.size());
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}
// Here the length counts bytes.
void putText(std::string& out, std::string_view text) {
    putSize(out, text.size());
    out.append(text);
}

// The layout is the count, then per finding: kind, start, length, rule, message, comment, a 0/1
// url flag with the url after it, and the suggestion count with each suggestion. Line, column and
// name are not sent, so decoded findings have them at their defaults.
std::string encodeFindings(const std::vector<Finding>& findings) {
    std::string out;
    putSize(out, findings.size());
    for (const Finding& f : findings) {
        putText(out, std::string_view(f.kind));
        putSize(out, f.start);
        putSize(out, f.length);
        putText(out, std::u16string_view(f.rule));
        putText(out, std::u16string_view(f.message));
        putText(out, std::u16string_view(f.comment));
        putSize(out, f.url ? 1 : 0);
        if (f.url) putText(out, std::u16string_view(*f.url));
        putSize(out, f.suggestions.size());
        for (const std::u16string& s : f.suggestions) putText(out, std::u16string_view(s));
    }
    return out;
}

class FindingReader {
public:
    explicit FindingReader(std::string_view in) : in_(in) {}
    // Fails without consuming anything when fewer than sizeof n bytes remain.
    bool size(std::size_t& n) {
        if (in_.size() < sizeof n) return false;
        std::memcpy(&n, in_.data(), sizeof n);
        in_.remove_prefix(sizeof n);
        return true;
    }
    bool text(std::u16string& s) {
        std::size_t n = 0;
        // The length is compared with the units left before resizing, so a damaged length can
        // neither allocate a huge string nor read past the end.
        if (!size(n) || n > in_.size() / sizeof(char16_t)) return false;
        s.resize(n);
        std::memcpy(s.data(), in_.data(), n * sizeof(char16_t));
        in_.remove_prefix(n * sizeof(char16_t));
        return true;
    }
    bool text(std::string& s) {
        std::size_t n = 0;
        if (!size(n) || n > in_.size()) return false;
        s.assign(in_.substr(0, n));
        in_.remove_prefix(n);
        return true;
    }
    bool done() const { return in_.empty(); }

private:
    std::string_view in_;
};

std::optional<std::vector<Finding>> decodeFindings(std::string_view in) {
    FindingReader r(in);
    std::size_t count = 0;
    // Each finding takes more than one byte, so a count larger than the input's size must be
    // damaged; the check also bounds the vector's allocation.
    if (!r.size(count) || count > in.size()) return std::nullopt;
    std::vector<Finding> findings(count);
    for (Finding& f : findings) {
        std::size_t hasUrl = 0, suggestions = 0;
        if (!r.text(f.kind) || !r.size(f.start) || !r.size(f.length) || !r.text(f.rule) || !r.text(f.message) ||
            !r.text(f.comment) || !r.size(hasUrl))
            return std::nullopt;
        // Any non-zero flag means a url follows.
        if (hasUrl != 0 && !r.text(f.url.emplace())) return std::nullopt;
        // The suggestion count is bounded by the input size for the same reason as the finding
        // count.
        if (!r.size(suggestions) || suggestions > in.size()) return std::nullopt;
        f.suggestions.resize(suggestions);
        for (std::u16string& s : f.suggestions)
            if (!r.text(s)) return std::nullopt;
    }
    // Bytes left over mean the message does not match this layout, and the whole message is
    // rejected.
    if (!r.done()) return std::nullopt;
    return findings;
}

// New texts below this many are checked here: starting workers costs more.
constexpr std::size_t parallelFrom = 200;

} // namespace

// `place` is 0-based in lines and UTF-16 units. A 4-byte UTF-8 sequence is a surrogate pair (2
// units); every other sequence is 1. In "aé😀b", character 4 gives byte 7. A character past the
// line's end stops before its line feed, while a line past the last gives nullopt.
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
        // The clamp keeps a sequence cut short at the text's end from stepping past it.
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

// On a miss, `error` gets the message and the result is null.
EditorSession::Document* EditorSession::find(const std::string& uri, std::string& error) {
    const auto found = documents_.find(uri);
    if (found == documents_.end()) {
        error = "no open document " + uri;
        return nullptr;
    }
    return &found->second;
}

// A "markdown" language id decides the format; otherwise it comes from the path, or from the URI
// when the URI is not a file one. Text that is not valid UTF-8 is refused and nothing is stored.
// Opening a known URI again replaces that document.
std::string EditorSession::open(const std::string& uri, const std::string& languageId, int version, std::string text) {
    const InputFormat format =
        languageId == "markdown" ? InputFormat::markdown : formatForName(pathOf(uri).empty() ? uri : pathOf(uri));
    if (!decodeUtf8(text)) return "the text of " + uri + " is not valid UTF-8";
    Document d(format, std::move(text));
    d.version = version;
    documents_.insert_or_assign(uri, std::move(d));
    return {};
}

std::string EditorSession::change(const std::string& uri, int version, const std::vector<TextChange>& changes) {
    std::string error;
    Document* d = find(uri, error);
    if (!d) return error;
    // All or nothing: a change that does not fit leaves the text as it was.
    // Each change is tried on the text as the ones before it leave it; with
    // more than one, on a copy first.
    auto fits = [&](const std::string& text, const TextChange& c, std::size_t& from, std::size_t& to) -> std::string {
        if (!decodeUtf8(c.text)) return "a change that leaves " + uri + " not valid UTF-8";
        if (!c.range) return {};
        const std::optional<std::size_t> f = offsetOf(text, c.range->start);
        const std::optional<std::size_t> t = offsetOf(text, c.range->end);
        if (!f || !t || *t < *f) return "a change outside the document " + uri;
        from = *f;
        to = *t;
        return {};
    };
    if (changes.size() > 1) {
        std::string text = d->live.text();
        for (const TextChange& c : changes) {
            std::size_t from = 0, to = 0;
            if (std::string why = fits(text, c, from, to); !why.empty()) return why;
            if (c.range)
                text.replace(from, to - from, c.text);
            else
                text = c.text;
        }
    }
    // After the dry run, these checks only repeat it; with a single change, they are what keeps a
    // bad change from being applied.
    for (const TextChange& c : changes) {
        std::size_t from = 0, to = 0;
        if (std::string why = fits(d->live.text(), c, from, to); !why.empty()) return why;
        if (c.range)
            d->live.replace(from, to, c.text);
        else
            d->live.assign(c.text);
    }
    d->version = version;
    // Mapping and checking wait until diagnostics() is next called.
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
    // A save with the same text keeps the document and its cached diagnostics untouched.
    if (text && *text != d->live.text()) {
        if (!decodeUtf8(*text)) return "the text of " + uri + " is not valid UTF-8";
        d->live.assign(*text);
        d->stale = true;
    }
    return {};
}

void EditorSession::configure(WorkspaceSettings settings) {
    settings_ = std::move(settings);
    for (auto& [uri, d] : documents_) d.forget();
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

void EditorSession::checkInParallel(Document& d, CheckSession& session, const std::string& path,
                                    const std::vector<Paragraph>& paragraphs, std::size_t first, std::size_t count) {
    // Texts already in byText, and texts repeated within this range, are not checked again. `seen`
    // views the paragraphs' own text.
    if (parallelism_ < 2 || count < parallelFrom) return;
    std::vector<const Paragraph*> unknown;
    std::unordered_set<std::u16string_view> seen;
    for (std::size_t i = first; i < first + count; ++i)
        if (d.byText.count(paragraphs[i].text) == 0 && seen.insert(paragraphs[i].text).second)
            unknown.push_back(&paragraphs[i]);
    if (unknown.size() < parallelFrom) return;
    // The map key views checked->text, which the shared Checked owns, so the key lives as long as
    // the entry.
    auto keep = [&](const Paragraph& p, std::vector<Finding> findings) {
        auto checked = std::make_shared<Checked>();
        checked->text = p.text;
        checked->findings = std::move(findings);
        d.byText.emplace(std::u16string_view(checked->text), std::move(checked));
    };
    // The first here, so that the workers start with what it loaded (the
    // language's rules), not each loading it again.
    keep(*unknown.front(), session.find(path, *unknown.front()));
    // The result callback pairs each reply with unknown[next], so it relies on replies arriving in
    // submission order. It starts at 1 because the first text was checked here.
    std::size_t next = 1;
    try {
        WorkerPool pool(
            parallelism_,
            [&](const std::string& name, const Paragraph& p) {
                CheckOutput out;
                // Findings go back as bytes (encodeFindings), which the result callback decodes.
                out.text = encodeFindings(session.find(name, p));
                return out;
            },
            [&](const CheckOutput& out) {
                std::optional<std::vector<Finding>> findings = decodeFindings(out.text);
                // The throw is caught below. Texts kept so far stay cached, and the rest are
                // checked one by one by entryFor.
                if (!findings) throw WorkerFailure("a worker sent back damaged findings");
                keep(*unknown[next++], std::move(*findings));
            });
        for (std::size_t k = 1; k < unknown.size(); ++k) pool.submit(path, *unknown[k]);
        pool.drain();
    } catch (const WorkerFailure&) {
        // What the workers did not answer is checked here (entryFor).
    }
}

// Paragraphs with equal text share one cached Checked, so `placed` is a per-paragraph copy that
// session.place fits to this paragraph. `encoded` gets one slot per placed finding, to which
// diagnostics point.
EditorSession::Entry EditorSession::entryFor(Document& d, CheckSession& session, const std::string& path,
                                             const Paragraph& p) {
    auto known = d.byText.find(p.text);
    if (known == d.byText.end()) {
        auto checked = std::make_shared<Checked>();
        checked->text = p.text;
        checked->findings = session.find(path, p);
        known = d.byText.emplace(std::u16string_view(checked->text), std::move(checked)).first;
    }
    Entry e;
    e.checked = known->second;
    e.placed = e.checked->findings;
    // The document's inline switches apply when the paragraphs are merged:
    // a switch elsewhere may change without this paragraph changing.
    session.place(p, {}, e.placed);
    e.encoded.resize(e.placed.size());
    return e;
}

const std::string* EditorSession::text(const std::string& uri) const {
    const auto found = documents_.find(uri);
    return found == documents_.end() ? nullptr : &found->second.live.text();
}

const std::vector<Diagnostic>& EditorSession::diagnostics(const std::string& uri, std::string& error) {
    // A static empty vector lets the error paths return a reference.
    static const std::vector<Diagnostic> none;
    Document* d = find(uri, error);
    if (!d) return none;
    if (!d->stale) return d->diagnostics;
    const std::string path = pathOf(uri);
    // For a skipped file, the cleared list is stored as current, so later calls return it without
    // refreshing.
    if (sessions_.skips(path)) {
        d->stale = false;
        d->diagnostics.clear();
        return d->diagnostics;
    }
    CheckSession* session = sessions_.sessionFor(path, settings_, error);
    // sessionFor has set `error`; the document stays stale, so the next call tries again.
    if (!session) return none;
    LiveDocument::Change change = d->live.refresh();
    // Findings from another session do not carry over, so every entry is dropped and all
    // paragraphs count as new.
    if (session != d->checkedWith) {
        d->forget();
        d->checkedWith = session;
        change = {};
        change.whole = true;
    }
    const std::vector<Paragraph>& paragraphs = d->live.paragraphs();
    // With 3 old entries and 5 paragraphs, entries [0, 3) are replaced by 5 new ones.
    if (change.whole) {
        change.first = 0;
        change.removed = d->entries.size();
        change.added = paragraphs.size();
        change.lineShift = 0;
    }
    // This fills byText beforehand, so the loop below mostly finds cached texts.
    checkInParallel(*d, *session, path, paragraphs, change.first, change.added);
    std::vector<Entry> fresh;
    fresh.reserve(change.added);
    for (std::size_t i = change.first; i < change.first + change.added; ++i)
        fresh.push_back(entryFor(*d, *session, path, paragraphs[i]));
    auto& entries = d->entries;
    for (std::size_t k = change.first + change.removed; k < entries.size(); ++k) entries[k].moved += change.lineShift;
    const auto from = entries.begin() + static_cast<std::ptrdiff_t>(change.first);
    const auto to = from + static_cast<std::ptrdiff_t>(change.removed);
    // The replaced entries' pointers are kept past the erase so that their texts can be checked
    // for other users.
    std::vector<std::shared_ptr<const Checked>> dropped;
    for (auto e = from; e != to; ++e) dropped.push_back(std::move(e->checked));
    entries.insert(entries.erase(from, to), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    // A text that no paragraph has any more is forgotten.
    for (std::shared_ptr<const Checked>& c : dropped) {
        const auto known = d->byText.find(c->text);
        c.reset();
        // After c.reset(), a use count of 1 means only byText holds the text, so no entry of this
        // document uses it any more.
        if (known != d->byText.end() && known->second.use_count() == 1) d->byText.erase(known);
    }

    const std::vector<InlineSwitch>& switches = d->live.switches();
    d->diagnostics.clear();
    for (Entry& e : entries) {
        for (std::size_t k = 0; k < e.placed.size(); ++k) {
            const Finding& f = e.placed[k];
            const std::size_t line = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(f.line) + e.moved);
            const std::size_t endLine = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(f.endLine) + e.moved);
            // A switch is matched by the finding's name, or by its kind (such as "spelling") when
            // it has none, on the shifted line.
            if (!switches.empty() &&
                switchedOff(switches, line, f.name.empty() ? std::string_view(f.kind) : std::string_view(f.name)))
                continue;
            // Findings count from 1, and the protocol counts from 0. The pointers refer into the
            // entry's placed and encoded vectors, and the list is rebuilt here each time entries
            // change.
            d->diagnostics.push_back({{{line - 1, f.unit - 1}, {endLine - 1, f.endUnit - 1}}, &f, &e.encoded[k]});
        }
    }
    d->stale = false;
    return d->diagnostics;
}

std::vector<CodeAction> EditorSession::codeActions(const std::string& uri, const Range& range, std::string& error) {
    // This refreshes stale diagnostics first, so actions match what the editor was last sent.
    const std::vector<Diagnostic>& current = diagnostics(uri, error);
    if (!error.empty()) return {};
    const Document& doc = documents_.at(uri);
    const std::string& text = doc.live.text();
    // Only a line past the last makes offsetOf fail, so this check refuses ranges below the text.
    if (!offsetOf(text, range.start) || !offsetOf(text, range.end)) {
        error = "a range outside the document " + uri;
        return {};
    }
    std::vector<CodeAction> actions;
    for (const Diagnostic& diagnostic : current) {
        if (!overlaps(diagnostic.range, range)) continue;
        for (const std::u16string& s : diagnostic.finding->suggestions) {
            const std::string text = encodeUtf8(s);
            // The fourth field is true only for the first action built.
            actions.push_back({"Replace with \"" + text + "\"", uri, {{diagnostic.range, text}}, actions.empty(), {}, {}});
        }
        if (diagnostic.finding->kind == "spelling") {
            // The word is taken from the document's bytes between the finding's ends, converted
            // from UTF-16 places by offsetOf.
            const std::size_t from = *offsetOf(text, diagnostic.range.start);
            const std::size_t to = *offsetOf(text, diagnostic.range.end);
            const std::string word = text.substr(from, to - from);
            CodeAction add{"Add \"" + word + "\" to the word list", uri, {}, false, addWordCommand, {uri, word}};
            actions.push_back(std::move(add));
        }
        const std::string& name = diagnostic.finding->name;
        if (doc.live.format() == InputFormat::markdown && !name.empty()) {
            // The comment goes on a line of its own above, indented as that
            // line is, so that it stays inside a list item.
            const std::size_t line = diagnostic.range.start.line;
            // For "  - teh", the inserted line is "  <!-- proofread off-next-line NAME -->"
            // followed by a line feed, placed at column 0 of the finding's first line.
            const std::size_t lineStart = *offsetOf(text, {line, 0});
            std::size_t indent = lineStart;
            while (indent < text.size() && (text[indent] == ' ' || text[indent] == '\t')) ++indent;
            const std::string prefix = text.substr(lineStart, indent - lineStart);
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

// Empty words, words containing whitespace and words that are not valid UTF-8 are refused before
// the word list is touched. On success, every document calls forget(), so spelling findings are
// checked again.
std::string EditorSession::addWord(const std::string& uri, const std::string& word) {
    if (word.empty() || word.find_first_of(" \t\r\n") != std::string::npos || !decodeUtf8(word))
        return "not a word: '" + word + "'";
    std::string error;
    if (!sessions_.addWord(pathOf(uri), word, error)) return error;
    for (auto& [u, d] : documents_) d.forget();
    return {};
}

} // namespace proofread::lsp
