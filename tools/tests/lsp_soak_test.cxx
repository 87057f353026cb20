// The editor server under load: 10,000 random edits across 20 open documents
// (Markdown and plain text), sent as an editor sends them, one or two changes
// per message.  After each burst of edits, every document that the burst
// touched has the diagnostics that a fresh check of the same text gives (the
// text opened again under another name), and at the end the server's resident
// memory is where it was after the first bursts.

#include "lspclient.hxx"

#include <gtest/gtest.h>
#include <testsupport/ScratchDir.hxx>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using proofread::testing::LspClient;

constexpr int documentCount = 20;
constexpr int editCount = 10000;
constexpr int burst = 100;

// Pieces that edits insert: prose with and without errors, and what opens
// and closes Markdown's constructs.
const std::vector<std::string> pieces = {
    "She ate a orange. ", "We could of gone. ", "the the ", "It was a error. ", "Teh cat sat. ", "word ", "fine ",
    " ", "\n", "\n\n", "\n\n", "- ", "1. ", "> ", "# ", "**", "_", "`", "```\n", "| a | b |\n|---|---|\n", "| x | y |\n",
    "<!-- proofread off -->\n", "<!-- proofread on -->\n", "<!-- proofread off-next-line -->\n", "[a link](x) ",
    "<https://example.org> ", "&amp; ", "caf\xC3\xA9 ", "\xF0\x9F\x98\x80 ", "    code\n", "---\n", "===\n",
};

const std::string seed =
    "# Notes on a error\n\nThis is a example of a paragraph, and we could of written it better.\n"
    "It goes on over a second line.\n\n- First item with a apple\n- Second item, plain\n\n"
    "> A quote that says the the same thing.\n\n| Name | Value |\n|---|---|\n| one | a error |\n\n"
    "```\ncode a apple\n```\n\nLast paragraph with teh end.\n";

// The protocol's place of a byte offset: line and UTF-16 unit.
json placeOf(const std::string& text, std::size_t offset) {
    std::size_t line = 0, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    std::size_t units = 0;
    for (std::size_t i = lineStart; i < offset; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) units += b >= 0xF0 ? 2 : 1;
    }
    return {{"line", line}, {"character", units}};
}

std::size_t residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
}

class Soak {
public:
    explicit Soak(const testsupport::ScratchDir& dir) : dir_(dir), client_(PROOFREAD_EXECUTABLE, QX_BUILD_DIR, dir.root()) {
        client_.initialize();
    }

    std::string uri(int d) const {
        return "file://" + dir_.path("doc-" + std::to_string(d) + (d % 2 == 0 ? ".md" : ".txt"));
    }

    // The diagnostics published for the version of the document, as the
    // server wrote them (its keys sorted, so that equal lists are equal
    // text): the test's own parsing of every message would cost more than
    // the server's work.
    std::string published(const std::string& uri, int version) {
        const std::string head = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"diagnostics\":";
        const std::string tail = ",\"uri\":" + json(uri).dump() + (version < 0 ? "" : ",\"version\":" + std::to_string(version)) + "}}";
        for (;;) {
            const std::optional<std::string> body = client_.nextBody();
            if (!body) throw std::runtime_error("no diagnostics for " + uri + "; log: " + client_.log());
            if (body->size() >= head.size() + tail.size() && body->compare(0, head.size(), head) == 0 &&
                body->compare(body->size() - tail.size(), tail.size(), tail) == 0)
                return body->substr(head.size(), body->size() - head.size() - tail.size());
        }
    }

    void open(int d) {
        texts_[d] = seed;
        versions_[d] = 1;
        client_.notify("textDocument/didOpen", {{"textDocument", {{"uri", uri(d)}, {"languageId", d % 2 == 0 ? "markdown" : "plaintext"}, {"version", 1}, {"text", texts_[d]}}}});
        last_[d] = published(uri(d), 1);
    }

    // One random change of the document's text, applied to the model too.
    json change(int d, std::mt19937& random) {
        std::string& text = texts_[d];
        auto boundary = [&](std::size_t i) {
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
            return i;
        };
        std::size_t from = boundary(random() % (text.size() + 1));
        std::size_t removed = random() % 3 == 0 ? random() % 24 : 0;
        std::string with = random() % 5 == 0 ? "" : pieces[random() % pieces.size()];
        // Keep each document between about 1 and 4 KB.
        if (text.size() > 4000) removed = 200;
        if (text.size() < 1000) with = seed;
        const std::size_t to = boundary(std::min(text.size(), from + removed));
        json c = {{"range", {{"start", placeOf(text, from)}, {"end", placeOf(text, to)}}}, {"text", with}};
        text.replace(from, to - from, with);
        return c;
    }

    void edit(int d, std::mt19937& random) {
        json changes = json::array();
        changes.push_back(change(d, random));
        if (random() % 4 == 0) changes.push_back(change(d, random));
        const int version = ++versions_[d];
        client_.notify("textDocument/didChange",
                       {{"textDocument", {{"uri", uri(d)}, {"version", version}}}, {"contentChanges", changes}});
        last_[d] = published(uri(d), version);
    }

    // The diagnostics of the document's text opened afresh.
    std::string fresh(int d) {
        const std::string other = "file://" + dir_.path("fresh-" + std::to_string(d) + (d % 2 == 0 ? ".md" : ".txt"));
        client_.notify("textDocument/didOpen", {{"textDocument", {{"uri", other}, {"languageId", d % 2 == 0 ? "markdown" : "plaintext"}, {"version", 1}, {"text", texts_[d]}}}});
        std::string diagnostics = published(other, 1);
        client_.notify("textDocument/didClose", {{"textDocument", {{"uri", other}}}});
        published(other, -1); // the empty list of a closed document
        return diagnostics;
    }

    const std::string& last(int d) const { return last_[d]; }
    const std::string& text(int d) const { return texts_[d]; }
    pid_t pid() const { return client_.pid(); }
    std::string log() { return client_.log(); }

private:
    const testsupport::ScratchDir& dir_;
    LspClient client_;
    std::string texts_[documentCount];
    int versions_[documentCount] = {};
    std::string last_[documentCount];
};

TEST(LspSoak, TenThousandRandomEditsKeepTheDiagnosticsOfAFreshCheckAndTheMemoryFlat) {
    // Under AddressSanitizer freed memory waits in a quarantine of up to
    // 256 MB before it is used again, which would hide the server's own
    // growth; the server is started with a small one.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + (asan != nullptr && *asan != '\0' ? ":" : "") +
                                "quarantine_size_mb=1";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    testsupport::ScratchDir dir("proofread-soak");
    Soak soak(dir);
    for (int d = 0; d < documentCount; ++d) soak.open(d);
    std::mt19937 random(26);
    std::size_t startKilobytes = 0;
    std::size_t diagnosticsSeen = 0;
    for (int done = 0; done < editCount; done += burst) {
        std::set<int> touched;
        for (int e = 0; e < burst; ++e) {
            const int d = int(random() % documentCount);
            soak.edit(d, random);
            touched.insert(d);
        }
        for (int d : touched) {
            for (std::size_t at = soak.last(d).find("\"range\":{"); at != std::string::npos;
                 at = soak.last(d).find("\"range\":{", at + 1))
                ++diagnosticsSeen;
            ASSERT_EQ(soak.last(d), soak.fresh(d)) << "document " << d << " after " << done + burst << " edits:\n"
                                                   << soak.text(d) << "\nlog: " << soak.log();
        }
        // Memory is measured once the documents and the checker's caches
        // have settled, after a tenth of the edits.
        if (done + burst == editCount / 10) startKilobytes = residentKilobytes(soak.pid());
    }
    const std::size_t endKilobytes = residentKilobytes(soak.pid());
    std::cout << "resident memory after " << editCount / 10 << " edits: " << startKilobytes << " KB, after " << editCount
              << ": " << endKilobytes << " KB; " << diagnosticsSeen << " diagnostics compared\n";
    // Findings are checked as they come, so the comparison is not empty.
    EXPECT_GT(diagnosticsSeen, std::size_t(editCount));
    EXPECT_GT(startKilobytes, 0u);
    // Flat: at most an eighth more, and never more than 16 MB more.
    EXPECT_LE(endKilobytes, startKilobytes + std::min<std::size_t>(startKilobytes / 8, 16 * 1024));
}

} // namespace
