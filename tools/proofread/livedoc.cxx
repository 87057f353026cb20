#include "livedoc.hxx"

#include <algorithm>
#include <cstring>

namespace proofread {

namespace {

// Where each line starts, by 1-based number.
class LineStarts {
public:
    explicit LineStarts(std::string_view text) : text_(text) {
        starts_.push_back(0);
        for (const char* at = text.data(); const void* feed = std::memchr(at, '\n', text.size() - std::size_t(at - text.data()));) {
            at = static_cast<const char*>(feed) + 1;
            starts_.push_back(std::size_t(at - text.data()));
        }
    }
    std::size_t count() const { return starts_.size(); }
    std::size_t start(std::size_t line) const { return starts_[line - 1]; }
    // Behind the line's line feed (the text's end for the last line).
    std::size_t end(std::size_t line) const { return line < starts_.size() ? starts_[line] : text_.size(); }
    std::string_view line(std::size_t line) const {
        if (line == 0 || line > starts_.size()) return {};
        const std::size_t e = line < starts_.size() ? starts_[line] - 1 : text_.size();
        return text_.substr(starts_[line - 1], e - starts_[line - 1]);
    }

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

// Blank as the format sees it: Markdown only spaces and tabs (a carriage
// return only as part of the line's end), plain text any line space.
bool isBlank(InputFormat format, std::string_view line) {
    if (format == InputFormat::markdown) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line.find_first_not_of(" \t") == std::string_view::npos;
    }
    return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

std::size_t firstLine(const Paragraph& p) { return p.pieces.front().line; }

std::size_t linesOf(std::string_view text, std::size_t bytes) {
    if (bytes == 0) return 0;
    const std::size_t feeds = std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(bytes), '\n'));
    return feeds + (text[bytes - 1] != '\n' ? 1 : 0);
}

// Shifts a line number; never below line 1.
std::size_t shifted(std::size_t line, std::ptrdiff_t by) { return std::size_t(std::max<std::ptrdiff_t>(std::ptrdiff_t(line) + by, 1)); }

} // namespace

LiveDocument::LiveDocument(InputFormat format, std::string text) : format_(format), text_(std::move(text)) {}

void LiveDocument::assign(std::string text) {
    text_ = std::move(text);
    whole_ = true;
}

void LiveDocument::replace(std::size_t from, std::size_t to, std::string_view with) {
    const auto begin = text_.begin();
    const std::size_t first = 1 + std::size_t(std::count(begin, begin + std::ptrdiff_t(from), '\n'));
    const std::size_t feeds = std::size_t(std::count(begin + std::ptrdiff_t(from), begin + std::ptrdiff_t(to), '\n'));
    const std::size_t last = first + feeds;
    const std::ptrdiff_t moved = std::ptrdiff_t(std::count(with.begin(), with.end(), '\n')) - std::ptrdiff_t(feeds);
    text_.replace(from, to - from, with);
    if (whole_) return;
    if (dirtyFirst_ == 0) {
        dirtyFirst_ = first;
        dirtyLast_ = last;
        shift_ = moved;
        return;
    }
    // Lines [first, last] of the text as it is now; those behind the edited
    // part are lines of the mapped text moved by shift_.
    const std::ptrdiff_t editedEnd = std::ptrdiff_t(dirtyLast_) + shift_;
    dirtyFirst_ = std::min(dirtyFirst_, first);
    if (std::ptrdiff_t(last) > editedEnd) dirtyLast_ = std::size_t(std::ptrdiff_t(last) - shift_);
    shift_ += moved;
}

bool LiveDocument::tiesDistantBlocks() const {
    if (format_ != InputFormat::markdown) return false;
    if (text_.find("]:") != std::string::npos) return true;
    for (std::size_t cr = text_.find('\r'); cr != std::string::npos; cr = text_.find('\r', cr + 1))
        if (cr + 1 == text_.size() || text_[cr + 1] != '\n') return true;
    return false;
}

LiveDocument::Change LiveDocument::mapWhole() {
    Change change;
    change.whole = true;
    change.removed = mapped_.paragraphs.size();
    mapped_ = mapDocument(format_, text_);
    change.added = mapped_.paragraphs.size();
    whole_ = false;
    dirtyFirst_ = dirtyLast_ = 0;
    shift_ = 0;
    tiedBefore_ = tiesDistantBlocks();
    frontMatterLines_ = format_ == InputFormat::markdown ? linesOf(text_, frontMatterBytes(text_)) : 0;
    return change;
}

LiveDocument::Change LiveDocument::refresh() {
    if (whole_) return mapWhole();
    if (dirtyFirst_ == 0) return {};
    const std::size_t editedFirst = dirtyFirst_;
    const std::size_t editedLast = dirtyLast_;
    const std::ptrdiff_t shift = shift_;
    if (format_ == InputFormat::markdown) {
        if (tiedBefore_ || tiesDistantBlocks()) return mapWhole();
        const std::size_t frontMatter = linesOf(text_, frontMatterBytes(text_));
        if (frontMatter != frontMatterLines_ || editedFirst <= frontMatter + 1) return mapWhole();
    }
    const LineStarts lines(text_);
    const std::vector<std::size_t>& blocks = mapped_.blocks;

    // The start: a block before the edited lines, after a blank line.  The
    // lines before the edited ones are as they were.
    std::size_t from = 0;
    for (auto b = std::lower_bound(blocks.begin(), blocks.end(), editedFirst); b != blocks.begin();) {
        --b;
        if (*b >= 2 && isBlank(format_, lines.line(*b - 1))) {
            from = *b;
            break;
        }
    }
    if (from == 0) return mapWhole();

    // The end: before a block behind the edited lines where mapping the part
    // again also starts a block; from that block on, nothing changed.  A few
    // are tried, then the part runs to the end.
    MappedDocument part;
    std::size_t keptFrom = 0; // the first line, as it was, of what is kept; 0: nothing
    std::size_t keptFromNow = 0;
    int tries = 0;
    for (auto b = std::upper_bound(blocks.begin(), blocks.end(), editedLast); b != blocks.end() && tries < 4; ++b) {
        const std::size_t now = shifted(*b, shift);
        if (now < 2 || now > lines.count() || !isBlank(format_, lines.line(now - 1))) continue;
        ++tries;
        const std::size_t start = lines.start(from);
        part = mapLines(format_, std::string_view(text_).substr(start, lines.end(now) - start), from);
        if (std::binary_search(part.blocks.begin(), part.blocks.end(), now)) {
            keptFrom = *b;
            keptFromNow = now;
            break;
        }
    }
    if (keptFrom == 0) part = mapLines(format_, std::string_view(text_).substr(lines.start(from)), from);
    else {
        // The block that starts the kept part was mapped only to see that it starts there.
        std::erase_if(part.paragraphs, [&](const Paragraph& p) { return firstLine(p) >= keptFromNow; });
        std::erase_if(part.switches, [&](const InlineSwitch& s) { return s.line >= keptFromNow; });
        std::erase_if(part.blocks, [&](std::size_t b) { return b >= keptFromNow; });
    }

    Change change;
    change.lineShift = shift;
    auto& paragraphs = mapped_.paragraphs;
    const auto p0 = std::partition_point(paragraphs.begin(), paragraphs.end(),
                                         [&](const Paragraph& p) { return firstLine(p) < from; });
    const auto p1 = keptFrom == 0 ? paragraphs.end()
                                  : std::partition_point(p0, paragraphs.end(),
                                                         [&](const Paragraph& p) { return firstLine(p) < keptFrom; });
    for (auto p = p1; p != paragraphs.end(); ++p)
        for (Paragraph::Piece& piece : p->pieces) piece.line = shifted(piece.line, shift);
    change.first = std::size_t(p0 - paragraphs.begin());
    change.removed = std::size_t(p1 - p0);
    change.added = part.paragraphs.size();
    const auto at = paragraphs.erase(p0, p1);
    paragraphs.insert(at, std::make_move_iterator(part.paragraphs.begin()), std::make_move_iterator(part.paragraphs.end()));

    auto& switches = mapped_.switches;
    const auto s0 = std::partition_point(switches.begin(), switches.end(), [&](const InlineSwitch& s) { return s.line < from; });
    const auto s1 = keptFrom == 0 ? switches.end()
                                  : std::partition_point(s0, switches.end(),
                                                         [&](const InlineSwitch& s) { return s.line < keptFrom; });
    for (auto s = s1; s != switches.end(); ++s) s->line = shifted(s->line, shift);
    switches.insert(switches.erase(s0, s1), part.switches.begin(), part.switches.end());

    auto& starts = mapped_.blocks;
    const auto b0 = std::lower_bound(starts.begin(), starts.end(), from);
    const auto b1 = keptFrom == 0 ? starts.end() : std::lower_bound(b0, starts.end(), keptFrom);
    for (auto b = b1; b != starts.end(); ++b) *b = shifted(*b, shift);
    starts.insert(starts.erase(b0, b1), part.blocks.begin(), part.blocks.end());

    dirtyFirst_ = dirtyLast_ = 0;
    shift_ = 0;
    return change;
}

} // namespace proofread
