#pragma once
// A document that an editor changes piece by piece: its text and the
// paragraphs it maps to, mapped again after edits only around the lines that
// the edits touched, so that an edit costs what it changed, not what the
// document holds.  The paragraphs are always those that mapping the whole
// text afresh (mapDocument) gives.
//
// The part mapped again starts at a top-level block (a paragraph in plain
// text) before the first edited line that follows a blank line: nothing before
// such a block reaches into it.  It ends before the first such block behind
// the last edited line at which mapping the part again also finds a block
// starting; when none does, the part runs to the end of the text.  Markdown
// that can tie distant blocks together is mapped whole after every edit: a
// text with link reference definitions (or anything looking like one, "]:"),
// with a lone carriage return (a line break that only the parser counts), or
// whose front matter the edit touched or changed.

#include "markdown.hxx"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace proofread {

class LiveDocument {
public:
    LiveDocument(InputFormat format, std::string text);

    InputFormat format() const { return format_; }
    const std::string& text() const { return text_; }

    // Replaces the bytes [from, to) of the text (character boundaries,
    // from <= to <= its size).
    void replace(std::size_t from, std::size_t to, std::string_view with);
    // Replaces the whole text.
    void assign(std::string text);

    // What a refresh changed: the paragraphs [first, first + added) are new,
    // in place of `removed` old ones; those behind them are the old ones,
    // moved by `lineShift` lines.  `whole`: every paragraph is new.
    struct Change {
        std::size_t first = 0;
        std::size_t removed = 0;
        std::size_t added = 0;
        std::ptrdiff_t lineShift = 0;
        bool whole = false;
        bool any() const { return whole || removed != 0 || added != 0 || lineShift != 0; }
    };
    // Maps what the edits since the last refresh touched.
    Change refresh();

    // As of the last refresh.
    const std::vector<Paragraph>& paragraphs() const { return mapped_.paragraphs; }
    const std::vector<InlineSwitch>& switches() const { return mapped_.switches; }

private:
    // Whether edits to this text must map it whole.
    bool tiesDistantBlocks() const;
    Change mapWhole();

    InputFormat format_;
    std::string text_;
    MappedDocument mapped_;
    std::size_t frontMatterLines_ = 0; // as of the last refresh
    bool tiedBefore_ = false;          // tiesDistantBlocks() at the last refresh
    bool whole_ = true;                // map the whole text at the next refresh
    // The lines edited since the last refresh: [dirtyFirst_, dirtyLast_] of
    // the text as it was then; the lines behind them moved by shift_.
    std::size_t dirtyFirst_ = 0; // 0: none
    std::size_t dirtyLast_ = 0;
    std::ptrdiff_t shift_ = 0;
};

} // namespace proofread
