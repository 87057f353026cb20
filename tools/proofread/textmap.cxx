/*
 * Splits text into paragraphs of trimmed lines joined by single spaces, maps UTF-16 offsets in a
 * paragraph back to file lines and columns, and converts between UTF-8, UTF-16 and JSON string
 * text. ParagraphSplitter takes lines one at a time and hands back a finished Paragraph at a blank
 * line or at finish(). Each non-blank line becomes a Piece that records its offset in the joined
 * text, its line number and its first column. PositionMap is built once per paragraph and keeps
 * character counts at every stride-th unit, so repeated at() calls do not rescan the text from its
 * start. at() counts columns in code points, so a surrogate pair is one column, while unitColumn()
 * counts UTF-16 units.
 */
#include "textmap.hxx"

#include <algorithm>
#include <cassert>

namespace proofread {

namespace {

// Newline is absent on purpose: callers split on it first, so only the other space characters are
// trimmed from the ends of a line.
bool isLineSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f'; }

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether text[i] ends a character: anything but the high half of a pair.
bool endsCharacter(std::u16string_view text, std::size_t i) {
    // A lone high surrogate, or one at the very end of the text, counts as a character of its own,
    // so malformed text still advances the count.
    return !(isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]));
}

// Example: U+00E9 takes the two-byte branch, where 0xC0|(0xE9>>6) gives 0xC3 and 0x80|(0xE9&0x3F)
// gives 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    // Example: U+1F600 less 0x10000 is 0xF600; its top ten bits, 0x3D, give 0xD83D and its low ten
    // bits, 0x200, give 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

// Decodes one UTF-8 sequence at bytes[i]; advances i.  Nothing when malformed.
std::optional<char32_t> nextUtf8(std::string_view bytes, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    // The smallest code point each length may carry; anything below it is an overlong form, for
    // example C0 80 decoding to 0, and is rejected below.
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // The lead byte needs `extra` more bytes after it. For example, with three bytes, i = 1 and
    // extra = 2 leave only two bytes, so the sequence is cut short and rejected.
    if (bytes.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogate code points and values beyond Unicode are rejected too. On every failure i is left
    // unchanged, which decodeUtf8Lossy relies on to skip a single byte.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += extra + 1;
    return cp;
}

void appendHex4(std::string& out, unsigned value) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
}

} // namespace

PositionMap::PositionMap(const Paragraph& paragraph) : paragraph_(paragraph) {
    assert(!paragraph.pieces.empty() && "a paragraph has at least one line");
    const std::u16string_view text(paragraph.text);
    checkpoints_.reserve(text.size() / stride + 1);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each checkpoint holds the number of characters that end before unit i, taken at every
        // stride-th unit.
        if (i % stride == 0) checkpoints_.push_back(characters);
        if (endsCharacter(text, i)) ++characters;
    }
    // When the length is a multiple of stride, including an empty text, an offset equal to the
    // length falls in a block that the loop gave no checkpoint; this entry covers it.
    if (text.size() % stride == 0) checkpoints_.push_back(characters);
}

std::size_t PositionMap::charactersBefore(std::size_t offset) const {
    const std::u16string_view text(paragraph_.text);
    const std::size_t block = offset / stride;
    // Needs offset at most the text size so that the block has a checkpoint; at() clamps its
    // offsets before calling.
    std::size_t characters = checkpoints_[block];
    for (std::size_t i = block * stride; i < offset; ++i)
        if (endsCharacter(text, i)) ++characters;
    return characters;
}

Position PositionMap::at(std::size_t offset) const {
    const auto& pieces = paragraph_.pieces;
    offset = std::min(offset, paragraph_.text.size());
    // The last piece that starts at or before the offset; the joining space
    // after a piece belongs to it, as the position behind its last character.
    auto next = std::upper_bound(pieces.begin(), pieces.end(), offset,
                                 [](std::size_t o, const Paragraph::Piece& p) { return o < p.offset; });
    // An offset before the first piece is counted against the first piece.
    const Paragraph::Piece& piece = next == pieces.begin() ? pieces.front() : *(next - 1);
    const std::size_t within = std::min(offset - std::min(offset, piece.offset), piece.length);
    // A piece that records its width in the file is not mapped character by character: every
    // offset inside it gives its first column, and its end gives the column plus fileColumns.
    if (piece.fileColumns != Paragraph::Piece::asWritten)
        return {piece.line, piece.column + (within == piece.length ? piece.fileColumns : 0)};
    // Lines never split a surrogate pair (a joining space lies between them),
    // so characters counted over the whole text difference to the line's own.
    return {piece.line, piece.column + charactersBefore(piece.offset + within) - charactersBefore(piece.offset)};
}

// Same piece lookup as at(), but the column counts UTF-16 units, so a surrogate pair advances it
// by two.
std::size_t PositionMap::unitColumn(std::size_t offset) const {
    const auto& pieces = paragraph_.pieces;
    offset = std::min(offset, paragraph_.text.size());
    auto next = std::upper_bound(pieces.begin(), pieces.end(), offset,
                                 [](std::size_t o, const Paragraph::Piece& p) { return o < p.offset; });
    const Paragraph::Piece& piece = next == pieces.begin() ? pieces.front() : *(next - 1);
    const std::size_t within = std::min(offset - std::min(offset, piece.offset), piece.length);
    if (piece.fileUnits != Paragraph::Piece::asWritten) return piece.unit + (within == piece.length ? piece.fileUnits : 0);
    return piece.unit + within;
}

// Builds a new map, a scan of the whole paragraph, on each call; for many offsets in one
// paragraph, keeping one PositionMap is cheaper.
Position positionOf(const Paragraph& paragraph, std::size_t offset) { return PositionMap(paragraph).at(offset); }

std::optional<Paragraph> ParagraphSplitter::addLine(std::u16string_view line) {
    // Counted before the blank test, so blank lines still advance the numbering.
    ++lineNumber_;
    std::size_t first = 0;
    while (first < line.size() && isLineSpace(line[first])) ++first;
    std::size_t last = line.size();
    while (last > first && isLineSpace(line[last - 1])) --last;
    // A blank or all-space line ends the paragraph; a run of blank lines yields nothing more,
    // because finish() gives nothing while no piece is collected.
    if (first == last) return finish();

    // The joining space lies between pieces and belongs to no piece's length; at() maps it to the
    // position behind the previous piece.
    if (!current_.pieces.empty()) current_.text += u' ';
    Paragraph::Piece piece;
    piece.offset = current_.text.size();
    piece.length = last - first;
    piece.line = lineNumber_;
    // Stripped leading white space is all ASCII, one column per unit.
    piece.column = 1 + first;
    piece.unit = 1 + first;
    current_.text.append(line.substr(first, last - first));
    current_.pieces.push_back(piece);
    return std::nullopt;
}

std::optional<Paragraph> ParagraphSplitter::finish() {
    if (current_.pieces.empty()) return std::nullopt;
    Paragraph done = std::move(current_);
    // Reset after the move so that the splitter can collect the next paragraph.
    current_ = Paragraph();
    return done;
}

std::vector<Paragraph> splitParagraphs(std::u16string_view text) {
    std::vector<Paragraph> paragraphs;
    ParagraphSplitter splitter;
    while (!text.empty()) {
        const std::size_t end = text.find(u'\n');
        const std::u16string_view line = text.substr(0, end);
        if (auto p = splitter.addLine(line)) paragraphs.push_back(std::move(*p));
        // A text that ends in a newline stops here without adding an empty last line, while a last
        // line without a newline was still added above.
        if (end == std::u16string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (auto p = splitter.finish()) paragraphs.push_back(std::move(*p));
    return paragraphs;
}

// Strict: gives nothing at the first malformed sequence, so a caller can reject a file that is not
// UTF-8.
std::optional<std::u16string> decodeUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        // Plain ASCII runs are the common case; copy them without decoding.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            out += static_cast<char16_t>(bytes[i++]);
            continue;
        }
        auto cp = nextUtf8(bytes, i);
        if (!cp) return std::nullopt;
        appendUtf16(out, *cp);
    }
    return out;
}

std::u16string decodeUtf8Lossy(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (auto cp = nextUtf8(bytes, i)) {
            appendUtf16(out, *cp);
            continue;
        }
        // A bad byte becomes one U+FFFD and decoding resumes at the next byte, so E2 82 followed
        // by 'A' gives two replacement characters and then 'A'.
        out += u'\uFFFD';
        ++i;
    }
    return out;
}

// Judges by the lead byte alone; continuation bytes give 1, and bytes from 0xF8 up, which nextUtf8
// rejects, give 4.
std::size_t utf8SequenceLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

std::string encodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
            continue;
        }
        // A lone surrogate cannot be written in UTF-8, so it becomes U+FFFD.
        appendUtf8(out, isHighSurrogate(c) || isLowSurrogate(c) ? char32_t(0xFFFD) : char32_t(c));
    }
    return out;
}

void appendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\b':
            out += "\\b";
            continue;
        case u'\f':
            out += "\\f";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        }
        if (c < 0x20) {
            appendHex4(out, c);
            continue;
        }
        // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four UTF-8
        // bytes.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
            continue;
        }
        if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendHex4(out, c);
            continue;
        }
        appendUtf8(out, c);
    }
    out += '"';
}

} // namespace proofread
