#pragma once
// The input formats' paragraph mappers: a file's text becomes the paragraphs
// that the checker sees, each with the pieces that map its offsets back to
// the file's lines and columns (textmap.hxx).
//
// Plain text: a paragraph is a run of non-blank lines (ParagraphSplitter).
//
// Markdown (CommonMark with GitHub's tables, strikethrough, task lists and
// autolinks, parsed by cmark-gfm): paragraphs, headings and table cells are
// checked, each as its own paragraph, wherever they stand (lists, block
// quotes).  Code blocks, HTML, link destinations, autolinks and a leading
// front-matter block ("---" lines at the very start) are not prose and are
// left out; link and image texts are kept.  Inline code, inline HTML and
// autolinks stand in the text as one U+FFFC (the object replacement
// character), which no rule takes for a word, so that "the `x` the" is not a
// doubled word and "the <b> is" has no double space.  Soft and hard line
// breaks read as one space.  Every kept character maps to its own place in the
// file, after emphasis, links, entities and backslash escapes.
//
// Markdown also carries the inline switches, HTML comments in the project's
// own words:
//   <!-- proofread off [NAME...] -->           rules off from here on
//   <!-- proofread on [NAME...] -->            and back on
//   <!-- proofread off-next-line [NAME...] --> off on the line after the comment
// Names are rule names or table names, separated by spaces or commas; no name
// means every rule.

#include "textmap.hxx"

#include <string>
#include <string_view>
#include <vector>

namespace proofread {

struct InlineSwitch {
    enum class Action { off, on, offNextLine };
    std::size_t line = 0; // 1-based line of the comment's start
    Action action = Action::off;
    std::vector<std::string> names; // empty: every rule
};

struct MappedDocument {
    std::vector<Paragraph> paragraphs; // in document order
    std::vector<InlineSwitch> switches; // in document order
    // The first line of each top-level block (Markdown) or paragraph (plain
    // text), in order: where an edited document may be mapped again in part
    // (livedoc.hxx).
    std::vector<std::size_t> blocks;
};

enum class InputFormat { text, markdown };

// Markdown for names ending in ".md" or ".markdown" (any case), text otherwise.
InputFormat formatForName(std::string_view fileName);

// The whole document, valid UTF-8 without a byte-order mark.
MappedDocument mapMarkdown(std::string_view utf8);
MappedDocument mapPlainText(std::string_view utf8);
MappedDocument mapDocument(InputFormat format, std::string_view utf8);
// A run of whole lines of a document that starts at its line `firstLine`
// (1-based), numbered as in the document.  Markdown's front matter is only
// recognised at the document's start, never here.
MappedDocument mapLines(InputFormat format, std::string_view utf8, std::size_t firstLine);
// The bytes that a leading front-matter block takes, up to and with the line
// feed of its closing line (the whole text when that line is the last); 0
// when the text has none.
std::size_t frontMatterBytes(std::string_view utf8);

// Whether the switches turn the rule (its name, or a table entry by its
// table's name) off at the line.
bool switchedOff(const std::vector<InlineSwitch>& switches, std::size_t line, std::string_view rule);

} // namespace proofread
