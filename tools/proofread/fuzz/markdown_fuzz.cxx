// Maps each input, as Markdown and as plain text, to the paragraphs that the
// checker sees, and maps every offset of every paragraph back to the file, as
// a finding there would be reported.  What must hold besides no crash, leak
// or hang:
//  - every reported place is inside the file: a line of it, and a column of
//    that line or just behind its end;
//  - the place falls on a character boundary: the column counted in UTF-16
//    units (as editors count) is the same place as the column counted in
//    characters;
//  - each piece's line and columns say the same, and its text lies inside the
//    paragraph's;
//  - plain text maps each kept character to that same character in the file;
//  - inline switches stand on lines of the file.
#include "markdown.hxx"
#include "textmap.hxx"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace proofread;

const MappedDocument* current = nullptr;

[[noreturn]] void fail(const char* format, const char* what, std::size_t paragraph, std::size_t offset) {
    std::fprintf(stderr, "%s: %s (paragraph %zu, offset %zu)\n", format, what, paragraph, offset);
    if (current && paragraph < current->paragraphs.size()) {
        const Paragraph& p = current->paragraphs[paragraph];
        std::fprintf(stderr, "  text: %s\n", encodeUtf8(p.text).c_str());
        for (const Paragraph::Piece& piece : p.pieces)
            std::fprintf(stderr, "  piece: offset %zu length %zu line %zu column %zu unit %zu file %zu/%zu\n",
                         piece.offset, piece.length, piece.line, piece.column, piece.unit, piece.fileColumns,
                         piece.fileUnits);
    }
    std::abort();
}

// The file's lines as the mappers count them (split at line feeds only).
std::vector<std::u16string> linesOf(std::u16string_view text) {
    std::vector<std::u16string> lines(1);
    for (char16_t c : text) {
        if (c == u'\n') lines.emplace_back();
        else lines.back() += c;
    }
    return lines;
}

// The UTF-16 index of a 1-based character column of the line (the line's
// length for the column just behind its end); npos past that.
std::size_t unitOfColumn(const std::u16string& line, std::size_t column) {
    std::size_t unit = 0;
    for (std::size_t c = 1; c < column; ++c) {
        if (unit >= line.size()) return std::u16string::npos;
        const bool pair = line[unit] >= 0xD800 && line[unit] <= 0xDBFF && unit + 1 < line.size() &&
                          line[unit + 1] >= 0xDC00 && line[unit + 1] <= 0xDFFF;
        unit += pair ? 2 : 1;
    }
    return unit;
}

void check(const char* format, const MappedDocument& doc, const std::vector<std::u16string>& lines, bool exact) {
    current = &doc;
    for (const InlineSwitch& s : doc.switches)
        if (s.line < 1 || s.line > lines.size()) fail(format, "a switch on no line of the file", 0, s.line);
    for (std::size_t n = 0; n < doc.paragraphs.size(); ++n) {
        const Paragraph& p = doc.paragraphs[n];
        if (p.pieces.empty()) fail(format, "a paragraph without pieces", n, 0);
        for (const Paragraph::Piece& piece : p.pieces) {
            if (piece.offset + piece.length > p.text.size()) fail(format, "a piece beyond its paragraph", n, piece.offset);
            if (piece.line < 1 || piece.line > lines.size()) fail(format, "a piece on no line", n, piece.offset);
            const std::size_t unit = unitOfColumn(lines[piece.line - 1], piece.column);
            if (unit == std::u16string::npos || unit + 1 != piece.unit)
                fail(format, "a piece's columns disagree", n, piece.offset);
        }
        const PositionMap map(p);
        const std::size_t last = std::min<std::size_t>(p.text.size(), 4096);
        for (std::size_t offset = 0; offset <= last; ++offset) {
            // The checker reports characters, never half of a surrogate pair.
            if (offset > 0 && offset < p.text.size() && p.text[offset] >= 0xDC00 && p.text[offset] <= 0xDFFF &&
                p.text[offset - 1] >= 0xD800 && p.text[offset - 1] <= 0xDBFF)
                continue;
            const Position at = map.at(offset);
            if (at.line < 1 || at.line > lines.size()) fail(format, "a place on no line of the file", n, offset);
            const std::u16string& line = lines[at.line - 1];
            const std::size_t unit = unitOfColumn(line, at.column);
            if (at.column < 1 || unit == std::u16string::npos) fail(format, "a place beyond its line", n, offset);
            if (map.unitColumn(offset) != unit + 1) fail(format, "a place between the units of a character", n, offset);
            if (positionOf(p, offset) != at) fail(format, "one lookup and the map disagree", n, offset);
            if (!exact || offset == p.text.size()) continue;
            const char16_t c = p.text[offset];
            bool joining = true;
            for (const Paragraph::Piece& piece : p.pieces)
                if (offset >= piece.offset && offset < piece.offset + piece.length) joining = false;
            if (!joining && (unit >= line.size() || line[unit] != c))
                fail(format, "a character maps to another one", n, offset);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16384) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<std::u16string> text = decodeUtf8(bytes);
    if (!text || (!text->empty() && (*text)[0] == u'\uFEFF')) return 0;
    const std::vector<std::u16string> lines = linesOf(*text);
    check("markdown", mapMarkdown(bytes), lines, false);
    check("plain text", mapPlainText(bytes), lines, true);
    const MappedDocument doc = mapMarkdown(bytes);
    for (std::size_t line = 0; line <= lines.size() + 1; ++line)
        (void)switchedOff(doc.switches, line, "doubled-word");
    return 0;
}
