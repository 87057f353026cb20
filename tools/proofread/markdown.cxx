#include "markdown.hxx"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <mutex>

namespace proofread {

namespace {

constexpr char16_t objectReplacement = u'\uFFFC';

bool endsWithIgnoringCase(std::string_view s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), s.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of an entity or numeric character reference at s[i], 0 when
// there is none ("&amp;", "&#38;", "&#x26;").
std::size_t entityAt(std::string_view s, std::size_t i) {
    if (i >= s.size() || s[i] != '&') return 0;
    std::size_t j = i + 1;
    const std::size_t limit = std::min(s.size(), i + 40);
    if (j < limit && s[j] == '#') ++j;
    const std::size_t first = j;
    while (j < limit && std::isalnum(static_cast<unsigned char>(s[j]))) ++j;
    if (j == first || j >= limit || s[j] != ';') return 0;
    return j + 1 - i;
}

struct ParserDeleter {
    void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct IterDeleter {
    void operator()(cmark_iter* i) const { cmark_iter_free(i); }
};

// Lines of the source by their byte offsets, and the conversion of a byte
// column to the character and UTF-16 columns that findings carry.
class SourceLines {
public:
    explicit SourceLines(std::string_view text) : text_(text) {
        starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') starts_.push_back(i + 1);
    }
    std::size_t count() const { return starts_.size(); }
    // The line's bytes without its line feed; empty for a line beyond the text.
    std::string_view line(std::size_t number) const {
        if (number == 0 || number > starts_.size()) return {};
        const std::size_t start = starts_[number - 1];
        const std::size_t end = number < starts_.size() ? starts_[number] - 1 : text_.size();
        return text_.substr(start, end - start);
    }
    // Character and UTF-16 columns (1-based) of a byte offset in a line.  Calls
    // for the same line with growing offsets continue where the last stopped.
    std::pair<std::size_t, std::size_t> columns(std::size_t number, std::size_t byte) {
        if (number != cursorLine_ || byte < cursorByte_) {
            cursorLine_ = number;
            cursorByte_ = 0;
            cursorColumn_ = 1;
            cursorUnit_ = 1;
        }
        const std::string_view l = line(number);
        byte = std::min(byte, l.size());
        while (cursorByte_ < byte) {
            const std::size_t n = std::min(utf8SequenceLength(l[cursorByte_]), l.size() - cursorByte_);
            cursorByte_ += n;
            cursorColumn_ += 1;
            cursorUnit_ += n == 4 ? 2 : 1;
        }
        return {cursorColumn_, cursorUnit_};
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
    std::size_t cursorLine_ = 0;
    std::size_t cursorByte_ = 0;
    std::size_t cursorColumn_ = 1;
    std::size_t cursorUnit_ = 1;
};

class MarkdownMapper {
public:
    explicit MarkdownMapper(std::string_view source) : source_(source), lines_(source) {}

    MappedDocument run() {
        static std::once_flag registered;
        std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
        std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_SOURCEPOS));
        for (const char* name : {"table", "strikethrough", "tasklist", "autolink"})
            if (cmark_syntax_extension* e = cmark_find_syntax_extension(name))
                cmark_parser_attach_syntax_extension(parser.get(), e);
        cmark_parser_feed(parser.get(), source_.data(), source_.size());
        std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
        for (cmark_node* block = cmark_node_first_child(document.get()); block != nullptr; block = cmark_node_next(block)) {
            // A block without a place of its own (see splitFromTable) is no
            // block start to rely on.
            const int line = cmark_node_get_start_line(block);
            if (line > 0 && (result_.blocks.empty() || std::size_t(line) > result_.blocks.back()))
                result_.blocks.push_back(std::size_t(line));
        }
        std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document.get()));
        for (cmark_event_type ev; (ev = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
            if (ev != CMARK_EVENT_ENTER) continue;
            cmark_node* node = cmark_iter_get_node(iter.get());
            const cmark_node_type type = cmark_node_get_type(node);
            const char* typeName = cmark_node_get_type_string(node);
            if (type == CMARK_NODE_HTML_BLOCK || type == CMARK_NODE_HTML_INLINE) {
                readSwitches(node);
                continue;
            }
            if (type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING || std::strcmp(typeName, "table_cell") == 0) {
                // A text's place is looked up behind the text placed before
                // it, but never before its own block's line: what a block
                // maps to does not depend on the blocks before it.
                unplacedLine_ = misplacedLine(node);
                unplacedHeader_ = type != CMARK_NODE_PARAGRAPH;
                const std::size_t line = unplacedLine_ != 0 ? unplacedLine_
                                                            : static_cast<std::size_t>(std::max(cmark_node_get_start_line(node), 1));
                if (line > lastLine_) {
                    lastLine_ = line;
                    lastByte_ = unplacedLine_ != 0 ? 0 : static_cast<std::size_t>(std::max(cmark_node_get_start_column(node), 1)) - 1;
                }
                Paragraph p;
                addInlines(node, p);
                unplacedLine_ = 0;
                if (!p.pieces.empty()) result_.paragraphs.push_back(std::move(p));
                cmark_iter_reset(iter.get(), node, CMARK_EVENT_EXIT);
            }
        }
        return std::move(result_);
    }

private:
    // The table extension takes a table's header row from the paragraph
    // before it; when that paragraph had more lines, it is split, and the
    // parser gives the part before the table no place (line 0, its texts'
    // lines counted from 0) and the header row the paragraph's first line
    // with its columns counted on from the split text.  For such a paragraph
    // this gives its first line, for such a header cell the header's line
    // (behind the rows' lines, or the delimiter row's end), 0 otherwise.
    static std::size_t misplacedLine(cmark_node* node) {
        cmark_node* parent = cmark_node_parent(node);
        if (cmark_node_get_type(node) == CMARK_NODE_PARAGRAPH) {
            cmark_node* next = cmark_node_next(node);
            if (cmark_node_get_start_line(node) != 0 || next == nullptr ||
                std::strcmp(cmark_node_get_type_string(next), "table") != 0)
                return 0;
            return static_cast<std::size_t>(std::max(cmark_node_get_start_line(next), 1));
        }
        if (parent == nullptr || std::strcmp(cmark_node_get_type_string(parent), "table_header") != 0) return 0;
        cmark_node* table = cmark_node_parent(parent);
        cmark_node* before = table ? cmark_node_previous(table) : nullptr;
        if (before == nullptr || cmark_node_get_type(before) != CMARK_NODE_PARAGRAPH || cmark_node_get_start_line(before) != 0)
            return 0;
        if (cmark_node* row = cmark_node_next(parent)) return static_cast<std::size_t>(std::max(cmark_node_get_start_line(row) - 2, 1));
        return static_cast<std::size_t>(std::max(cmark_node_get_end_line(table) - 1, 1));
    }

    void addPiece(Paragraph& p, std::size_t line, std::size_t byte, std::size_t units) {
        const auto [column, unit] = lines_.columns(line, byte);
        Paragraph::Piece piece;
        piece.offset = p.text.size() - units;
        piece.length = units;
        piece.line = line;
        piece.column = column;
        piece.unit = unit;
        p.pieces.push_back(piece);
    }

    // Appends the literal of a text node, mapping each run of it that stands
    // unchanged in the source to its place there.  Entities and escaped
    // punctuation read differently in the source; each gets a piece of its own.
    void addText(Paragraph& p, cmark_node* node) {
        const char* raw = cmark_node_get_literal(node);
        const std::string_view literal = raw ? raw : "";
        if (literal.empty()) return;
        std::size_t lineNumber = static_cast<std::size_t>(std::max(cmark_node_get_start_line(node), 1));
        std::size_t j = static_cast<std::size_t>(std::max(cmark_node_get_start_column(node), 1)) - 1;
        if (cmark_node_get_start_line(node) <= 0 && unplacedLine_ == 0 && lastLine_ != 0) {
            // A text that the parser gives no place (what an extension split
            // off behind an autolink): it goes on where the text before it ended.
            lineNumber = lastLine_;
            j = lastByte_;
        } else if (unplacedLine_ != 0) {
            // Only the line is known (see misplacedLine): the text is looked
            // up on it behind what was placed before.
            lineNumber = unplacedHeader_ || cmark_node_get_start_line(node) < 0 ? unplacedLine_
                                                                       : unplacedLine_ + static_cast<std::size_t>(cmark_node_get_start_line(node));
            if (lineNumber != lastLine_) {
                lastLine_ = lineNumber;
                lastByte_ = 0;
            }
            j = lastByte_;
        }
        locate(literal, lineNumber, j);
        const std::string_view line = lines_.line(lineNumber);
        std::size_t i = 0;
        // The piece being built: where it started in the literal and the source.
        std::size_t runLiteral = 0;
        std::size_t runSource = j;
        auto closeRun = [&](std::size_t literalEnd) {
            if (literalEnd == runLiteral) return;
            const std::optional<std::u16string> decoded = decodeUtf8(literal.substr(runLiteral, literalEnd - runLiteral));
            const std::u16string text = decoded ? *decoded : decodeUtf8Lossy(literal.substr(runLiteral, literalEnd - runLiteral));
            p.text += text;
            addPiece(p, lineNumber, runSource, text.size());
        };
        while (i < literal.size()) {
            if (j >= line.size()) break;
            const std::size_t entity = entityAt(line, j);
            const bool literalHasEntityText = entity != 0 && literal.substr(i, entity) == line.substr(j, entity);
            if (entity != 0 && !literalHasEntityText) {
                closeRun(i);
                const std::size_t n = std::min(utf8SequenceLength(literal[i]), literal.size() - i);
                runLiteral = i;
                runSource = j;
                i += n;
                j += entity;
                closeRun(i);
                // An entity is ASCII in the file: as many units as characters.
                p.pieces.back().fileColumns = entity;
                p.pieces.back().fileUnits = entity;
                runLiteral = i;
                runSource = j;
                continue;
            }
            if (line[j] == literal[i]) {
                ++i;
                ++j;
                continue;
            }
            if (line[j] == '\\' && j + 1 < line.size() && line[j + 1] == literal[i]) {
                closeRun(i);
                ++j;
                runLiteral = i;
                runSource = j;
                continue;
            }
            break; // the source says something else: the rest goes where the run stands
        }
        if (i < literal.size() && isUtf8Continuation(literal[i])) {
            // The source differs inside a character (U+FFFD for a NUL against
            // U+FFFC): the character is where it starts.
            while (i > runLiteral && isUtf8Continuation(literal[i]) && j > runSource) {
                --i;
                --j;
            }
        }
        if (i < literal.size() && (!isUtf8Continuation(literal[i]) || j >= line.size())) {
            // Not found where expected (the parser rewrote it, or the line
            // ends first); keep the text and map it to where the mismatch is,
            // which is its best known place.
            closeRun(i);
            runLiteral = i;
            runSource = std::min(j, line.size());
            closeRun(literal.size());
            // Its characters are not the file's: it takes no room there.
            p.pieces.back().fileColumns = 0;
            p.pieces.back().fileUnits = 0;
        } else {
            while (i < literal.size() && isUtf8Continuation(literal[i])) ++i;
            closeRun(literal.size());
        }
        lastLine_ = lineNumber;
        lastByte_ = std::min(j, line.size());
    }

    // The parser's place for a text is right nearly always; after some line
    // breaks it is not.  Where the text does not start there, it is looked
    // up behind the text placed before it, on that line or the next ones.
    void locate(std::string_view literal, std::size_t& lineNumber, std::size_t& byte) const {
        auto startsAt = [&](std::string_view line, std::size_t at) {
            if (at >= line.size()) return false;
            return line[at] == literal[0] || line[at] == '\\' || line[at] == '&';
        };
        if (startsAt(lines_.line(lineNumber), byte)) return;
        const std::size_t plain = std::min(literal.find_first_of("&\\"), literal.size());
        const std::string_view head = literal.substr(0, std::max<std::size_t>(plain, 1));
        const std::size_t from = std::max<std::size_t>(lastLine_, 1);
        for (std::size_t l = from; l <= lineNumber + 1 && l <= lines_.count(); ++l) {
            const std::string_view line = lines_.line(l);
            const std::size_t found = line.find(head, l == lastLine_ ? lastByte_ : 0);
            if (found != std::string_view::npos) {
                lineNumber = l;
                byte = found;
                return;
            }
        }
    }

    // An autolink's place: the parser gives links found in plain text no
    // place of their own, so its text is looked up behind the text before it.
    void addAutolink(Paragraph& p, cmark_node* link) {
        const char* raw = cmark_node_get_literal(cmark_node_first_child(link));
        const std::string_view url = raw ? raw : "";
        const std::string_view line = lines_.line(lastLine_);
        const std::size_t found = lastLine_ == 0 || url.empty() ? std::string_view::npos : line.find(url, lastByte_);
        if (found == std::string_view::npos) {
            addPlaceholder(p, link);
            return;
        }
        const std::size_t start = found > 0 && line[found - 1] == '<' ? found - 1 : found;
        p.text += objectReplacement;
        addPiece(p, lastLine_, start, 1);
        lastByte_ = found + url.size();
    }

    void addPlaceholder(Paragraph& p, cmark_node* node) {
        // A node that the parser gives no place (a link that the autolink
        // extension found) stands where the text before it ended. The
        // parser's place is not always its first character (in table cells)
        // and can lie behind its line's end (a code span that runs over
        // lines): it stands there and takes no room, so that nothing reported
        // ends inside a character.
        const bool placed = (cmark_node_get_start_line(node) > 0 && unplacedLine_ == 0) || lastLine_ == 0;
        const std::size_t line = std::min(
            placed ? static_cast<std::size_t>(std::max(cmark_node_get_start_line(node), 1)) : lastLine_, lines_.count());
        const std::size_t byte = std::min(
            placed ? static_cast<std::size_t>(std::max(cmark_node_get_start_column(node), 1)) - 1 : lastByte_,
            lines_.line(line).size());
        p.text += objectReplacement;
        addPiece(p, line, byte, 1);
        p.pieces.back().fileColumns = 0;
        p.pieces.back().fileUnits = 0;
        lastLine_ = line;
        lastByte_ = byte + 1;
    }

    static bool isAutolink(cmark_node* link) {
        const char* url = cmark_node_get_url(link);
        cmark_node* child = cmark_node_first_child(link);
        if (url == nullptr || child == nullptr || cmark_node_next(child) != nullptr ||
            cmark_node_get_type(child) != CMARK_NODE_TEXT)
            return false;
        const char* text = cmark_node_get_literal(child);
        if (text == nullptr) return false;
        const std::string_view u(url), t(text);
        return u == t || u == "mailto:" + std::string(t) || u == "http://" + std::string(t);
    }

    void addInlines(cmark_node* parent, Paragraph& p) {
        for (cmark_node* n = cmark_node_first_child(parent); n != nullptr; n = cmark_node_next(n)) {
            switch (cmark_node_get_type(n)) {
            case CMARK_NODE_TEXT:
                addText(p, n);
                break;
            case CMARK_NODE_CODE:
                addPlaceholder(p, n);
                break;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                if (!p.text.empty() && p.text.back() != u' ') p.text += u' ';
                break;
            case CMARK_NODE_HTML_INLINE:
                // Not prose, but it stands between words: "the <name> is".
                readSwitches(n);
                addPlaceholder(p, n);
                break;
            case CMARK_NODE_LINK:
                if (isAutolink(n))
                    addAutolink(p, n);
                else
                    addInlines(n, p);
                break;
            default:
                addInlines(n, p); // emphasis, strong, strikethrough, images: their text counts
                break;
            }
        }
    }

    void readSwitches(cmark_node* node) {
        const char* raw = cmark_node_get_literal(node);
        if (raw == nullptr) return;
        const std::string_view html(raw);
        const std::size_t firstLine = unplacedLine_ == 0 ? static_cast<std::size_t>(std::max(cmark_node_get_start_line(node), 1))
                                      : unplacedHeader_ ? unplacedLine_
                                                        : unplacedLine_ + static_cast<std::size_t>(std::max(cmark_node_get_start_line(node), 0));
        for (std::size_t open = html.find("<!--"); open != std::string_view::npos; open = html.find("<!--", open + 4)) {
            const std::size_t close = html.find("-->", open + 4);
            if (close == std::string_view::npos) return;
            std::string body(html.substr(open + 4, close - open - 4));
            for (char& c : body)
                if (c == ',' || c == '\n' || c == '\t' || c == '\r') c = ' ';
            std::vector<std::string> words;
            for (std::size_t a = 0; a < body.size();) {
                const std::size_t b = body.find(' ', a);
                const std::size_t end = b == std::string::npos ? body.size() : b;
                if (end > a) words.push_back(body.substr(a, end - a));
                a = end + 1;
            }
            if (words.size() < 2 || words[0] != "proofread") continue;
            InlineSwitch s;
            s.line = firstLine + static_cast<std::size_t>(std::count(html.begin(), html.begin() + static_cast<std::ptrdiff_t>(open), '\n'));
            if (words[1] == "off")
                s.action = InlineSwitch::Action::off;
            else if (words[1] == "on")
                s.action = InlineSwitch::Action::on;
            else if (words[1] == "off-next-line")
                s.action = InlineSwitch::Action::offNextLine;
            else
                continue;
            s.names.assign(words.begin() + 2, words.end());
            result_.switches.push_back(std::move(s));
        }
    }

    std::string_view source_;
    SourceLines lines_;
    MappedDocument result_;
    // Behind the last text placed: its line and byte.
    std::size_t lastLine_ = 0;
    // The line of the paragraph being mapped when the parser misplaced it (misplacedLine).
    std::size_t unplacedLine_ = 0;
    bool unplacedHeader_ = false; // and it is a header cell
    std::size_t lastByte_ = 0;
};

// The end of a leading front-matter block ("---" up to the next "---" or
// "..." line): the byte behind its closing line's line feed, or the text's
// end; 0 when there is none.
std::size_t frontMatterEnd(std::string_view text) {
    auto lineAt = [&](std::size_t start) {
        const std::size_t end = text.find('\n', start);
        std::string_view l = text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        return std::pair{l, end};
    };
    const auto [first, firstEnd] = lineAt(0);
    if (first != "---" || firstEnd == std::string_view::npos) return 0;
    for (std::size_t start = firstEnd + 1; start < text.size();) {
        const auto [l, end] = lineAt(start);
        if (l == "---" || l == "...") return end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return 0; // never closed: not front matter
}

// A copy of the text with a leading front-matter block blanked, so that lines
// keep their numbers.
std::string withoutFrontMatter(std::string_view text) {
    std::string out(text);
    const std::size_t end = frontMatterEnd(text);
    for (std::size_t k = 0; k < end; ++k)
        if (out[k] != '\n') out[k] = ' ';
    return out;
}

} // namespace

InputFormat formatForName(std::string_view fileName) {
    return endsWithIgnoringCase(fileName, ".md") || endsWithIgnoringCase(fileName, ".markdown") ? InputFormat::markdown
                                                                                                 : InputFormat::text;
}

MappedDocument mapMarkdown(std::string_view utf8) {
    const std::string stripped = withoutFrontMatter(utf8);
    // The parser gets the text with two characters replaced, each by one
    // character, so that its lines and columns are the file's:
    //  - lines end at line feeds only, as in plain text and the editor server,
    //    where the parser would also end one at a lone carriage return: it
    //    reads one as a space;
    //  - the parser replaces NUL by U+FFFD in its own copy and counts the
    //    columns of that copy: it gets U+FFFD in the first place.
    std::string source;
    source.reserve(stripped.size());
    for (std::size_t i = 0; i < stripped.size(); ++i) {
        const char c = stripped[i];
        if (c == '\r' && (i + 1 == stripped.size() || stripped[i + 1] != '\n')) source += ' ';
        else if (c == '\0') source += "\xEF\xBF\xBD";
        else source += c;
    }
    return MarkdownMapper(source).run();
}

MappedDocument mapPlainText(std::string_view utf8) {
    MappedDocument document;
    const std::optional<std::u16string> text = decodeUtf8(utf8);
    document.paragraphs = splitParagraphs(text ? *text : decodeUtf8Lossy(utf8));
    for (const Paragraph& p : document.paragraphs) document.blocks.push_back(p.pieces.front().line);
    return document;
}

std::size_t frontMatterBytes(std::string_view utf8) { return frontMatterEnd(utf8); }

MappedDocument mapLines(InputFormat format, std::string_view utf8, std::size_t firstLine) {
    MappedDocument document = format == InputFormat::markdown ? MarkdownMapper(utf8).run() : mapPlainText(utf8);
    const std::size_t shift = firstLine - 1;
    if (shift == 0) return document;
    for (Paragraph& p : document.paragraphs)
        for (Paragraph::Piece& piece : p.pieces) piece.line += shift;
    for (InlineSwitch& s : document.switches) s.line += shift;
    for (std::size_t& b : document.blocks) b += shift;
    return document;
}

MappedDocument mapDocument(InputFormat format, std::string_view utf8) {
    switch (format) {
    case InputFormat::text:
        return mapPlainText(utf8);
    case InputFormat::markdown:
        return mapMarkdown(utf8);
    }
    assert(false && "every input format has a mapper");
    return {};
}

bool switchedOff(const std::vector<InlineSwitch>& switches, std::size_t line, std::string_view rule) {
    auto names = [&](const InlineSwitch& s) {
        if (s.names.empty()) return true;
        return std::any_of(s.names.begin(), s.names.end(), [&](const std::string& n) {
            return rule == n || (rule.size() > n.size() && rule.substr(0, n.size()) == n && rule[n.size()] == '/');
        });
    };
    bool off = false;
    for (const InlineSwitch& s : switches) {
        if (s.line > line) break;
        if (!names(s)) continue;
        switch (s.action) {
        case InlineSwitch::Action::off:
            off = true;
            break;
        case InlineSwitch::Action::on:
            off = false;
            break;
        case InlineSwitch::Action::offNextLine:
            if (s.line + 1 == line) return true;
            break;
        }
    }
    return off;
}

} // namespace proofread
