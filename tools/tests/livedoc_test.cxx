// An edited document maps to exactly the paragraphs that mapping its whole
// text afresh gives, however it was edited: a table of edits that change how
// distant lines read, then many random ones.

#include "livedoc.hxx"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using proofread::InputFormat;
using proofread::LiveDocument;

std::string describe(const proofread::MappedDocument& d) {
    std::ostringstream out;
    for (const auto& p : d.paragraphs) {
        out << "[";
        for (const auto& piece : p.pieces)
            out << piece.offset << "+" << piece.length << "@" << piece.line << ":" << piece.column << "/" << piece.unit << " ";
        out << "] " << proofread::encodeUtf8(p.text) << "\n";
    }
    for (const auto& s : d.switches) {
        out << "switch " << s.line << " " << int(s.action);
        for (const auto& n : s.names) out << " " << n;
        out << "\n";
    }
    return out.str();
}

std::string describe(const LiveDocument& d) {
    proofread::MappedDocument m;
    m.paragraphs = d.paragraphs();
    m.switches = d.switches();
    return describe(m);
}

// The byte offset of the n-th occurrence of `what` in the text.
std::size_t at(const std::string& text, const std::string& what, int n = 1) {
    std::size_t found = std::string::npos;
    for (int i = 0; i < n; ++i) found = text.find(what, found == std::string::npos ? 0 : found + 1);
    EXPECT_NE(found, std::string::npos) << what;
    return found;
}

const std::string sample =
    "---\ntitle: x\n---\n"
    "# A heading with a error\n\n"
    "First paragraph, over\ntwo lines with a apple.\n\n"
    "- item one has a error\n- item two\n\n  more of item two\n\n"
    "> quoted text with a owl\n\n"
    "| a | b |\n|---|---|\n| the the | fine |\n\n"
    "```\ncode a apple\n```\n\n"
    "<!-- proofread off -->\n\nSwitched off a error.\n\n<!-- proofread on -->\n\n"
    "Last paragraph with a error.\n";

struct Edit {
    const char* what;    // the text whose first byte the edit starts at
    int occurrence;      // which occurrence of it
    std::size_t removed; // bytes replaced there
    const char* with;
};

TEST(LiveDocument, EditsThatChangeHowOtherLinesReadGiveWhatAFreshMapGives) {
    const Edit edits[] = {
        {"First paragraph", 1, 0, "```\n"},              // opens a fence that runs to the next one
        {"code a apple", 1, 0, "```\n\n"},                // closes the fence early
        {"\n\n> quoted", 1, 2, "\n"},                     // joins the list and the quote
        {"two lines", 1, 0, "\n"},                        // splits a paragraph
        {"\n\nFirst paragraph", 1, 2, "\n"},              // joins the heading and a paragraph
        {"Last paragraph", 1, 0, "[x]: /somewhere\n\n"}, // a link reference definition
        {"two lines", 1, 0, "\r"},                       // a line break that only the parser counts
        {"Last paragraph", 1, 0, "<!--\n\n"},             // an HTML block that never closes
        {"| the the", 1, 0, "and a row\n"},               // a line that a table takes for a row
        {"two lines", 1, 0, "===\n"},                     // a heading underline
        {"title: x", 1, 0, "\n"},                         // inside the front matter
        {"---\ntitle", 1, 4, ""},                         // no front matter any more
        {"<!-- proofread on -->", 1, 21, ""},             // a switch goes
        {"Switched off", 1, 0, "<!-- proofread off-next-line -->\n"},
        {"- item two", 1, 0, "  "},                        // a nested list
        {"  more of item two", 1, 2, ""},                 // no longer part of the item
        {"Last paragraph with a error.\n", 1, 29, ""},    // the end goes
        {"# A heading", 1, 0, "\xC3\xA9\xF0\x9F\x98\x80 "}, // characters of two and four bytes
    };
    for (const InputFormat format : {InputFormat::markdown, InputFormat::text}) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(format == InputFormat::markdown ? "markdown: " : "text: ") + e.what + " -> " + e.with);
            LiveDocument live(format, sample);
            live.refresh();
            std::string text = sample;
            const std::size_t from = at(text, e.what, e.occurrence);
            text.replace(from, e.removed, e.with);
            live.replace(from, from + e.removed, e.with);
            ASSERT_EQ(live.text(), text);
            live.refresh();
            EXPECT_EQ(describe(live), describe(proofread::mapDocument(format, text)));
        }
    }
}

TEST(LiveDocument, ARefreshSaysWhichParagraphsAreNew) {
    std::string text = "One a error.\n\nTwo.\n\nThree.\n\nFour.\n\nFive.\n";
    LiveDocument live(InputFormat::markdown, text);
    const LiveDocument::Change first = live.refresh();
    EXPECT_TRUE(first.whole);
    EXPECT_EQ(first.added, 5u);
    EXPECT_FALSE(live.refresh().any());
    // A line added inside the fourth paragraph: it is mapped again with a
    // neighbour or two; the fifth only moves.
    const std::size_t four = text.find("Four");
    live.replace(four, four, "A new line\n");
    const LiveDocument::Change c = live.refresh();
    EXPECT_FALSE(c.whole);
    EXPECT_EQ(c.lineShift, 1);
    EXPECT_LE(c.removed, 2u);
    EXPECT_EQ(c.removed, c.added);
    EXPECT_GE(c.first, 2u);
    EXPECT_EQ(c.first + c.removed, 4u);
    EXPECT_EQ(live.paragraphs()[4].pieces.front().line, 10u);
}

// Random edits of fragments that open and close Markdown's constructs, a
// few at a time between refreshes.
TEST(LiveDocument, RandomEditsGiveWhatAFreshMapGives) {
    const std::vector<std::string> fragments = {
        "\n", "\n\n", "\n\n", " ", "  ", "\t", "word ", "a error ", "the the ", "```", "```\n", "~~~\n", "- ", "1. ",
        "> ", "| a | b |\n|---|---|\n", "| x |", "---\n", "===\n", "# ", "<!--", "-->", "<!-- proofread off -->\n",
        "<!-- proofread on -->\n", "<!-- proofread off-next-line -->\n", "<div>\n", "</div>\n", "**", "`", "[link](x)",
        "<https://example.org>", "&amp;", "\\*", "    indented\n", "\xC3\xA9", "\xF0\x9F\x98\x80", "[ref]", "\r\n",
    };
    std::mt19937 random(20261213);
    for (const InputFormat format : {InputFormat::markdown, InputFormat::text}) {
        std::string text;
        for (int i = 0; i < 60; ++i) text += "Paragraph " + std::to_string(i) + " has a error.\n\n- item\n\n";
        LiveDocument live(format, text);
        live.refresh();
        for (int round = 0; round < 500; ++round) {
            const int edits = 1 + int(random() % 3);
            for (int e = 0; e < edits; ++e) {
                auto boundary = [&](std::size_t i) {
                    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
                    return i;
                };
                const std::size_t from = boundary(text.empty() ? 0 : random() % (text.size() + 1));
                const std::size_t to = boundary(std::min(text.size(), from + (random() % 3 == 0 ? random() % 24 : 0)));
                const std::string with = random() % 4 == 0 ? "" : fragments[random() % fragments.size()];
                text.replace(from, to - from, with);
                live.replace(from, to, with);
            }
            // Keep the document from growing or shrinking without end.
            if (text.size() > 6000) {
                const std::size_t cut = text.size() / 2;
                const std::size_t end = text.find('\n', cut);
                if (end != std::string::npos) {
                    text.erase(cut, end - cut);
                    live.replace(cut, end, "");
                }
            }
            if (text.size() < 500) {
                const std::string more = "More text with a error.\n\n";
                live.replace(text.size(), text.size(), more);
                text += more;
            }
            live.refresh();
            ASSERT_EQ(describe(live), describe(proofread::mapDocument(format, text)))
                << "round " << round << ", text:\n" << text;
        }
    }
}

} // namespace
