// The editor server's latency, as an editor sees it: `proofread --lsp` (the
// built program, with the build tree's English package) is started once and
// spoken to over pipes.
//
// The document is about 200 KB of Markdown: headings, paragraphs with a few
// errors each, lists, quotes, tables and code blocks, each section different.
//
// BM_FirstCheck: the time from opening the document (under a new name each
// time, so nothing of it is known) to its published diagnostics.
// BM_OneCharacterEdit: the time from a one-character edit in the middle of the
// open document (typing a letter, then taking it away again) to the
// diagnostics published for that version.
//
// Besides the wall time, each reports the server's CPU time per iteration
// (server_cpu_ms, from /proc), which a machine shared with other work does
// not inflate, and BM_FirstCheck that of the worker processes that checked
// the document's paragraphs beside it (workers_cpu_ms).

#include "lspclient.hxx"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using proofread::testing::json;
using proofread::testing::LspClient;

std::string document(std::size_t bytes) {
    std::string text = "---\ntitle: Benchmark\n---\n";
    for (std::size_t section = 0; text.size() < bytes; ++section) {
        const std::string n = std::to_string(section);
        text += "## Section " + n + "\n\n";
        text += "This is paragraph " + n + " of the document, and it has a example of a error in it. "
                "We could of written it better, but the the point is to have findings. Section " + n +
                " talks about **bold claims**, [links](https://example.org/" + n + ") and `inline code` too.\n"
                "It goes on over a second line with more words, so that the paragraph has some length.\n\n";
        text += "- First item " + n + " with a apple\n- Second item, plain and clean\n- Third item\n\n";
        text += "> A quote in section " + n + ", which says nothing wrong at all.\n\n";
        text += "| Name | Value " + n + " |\n|---|---|\n| one | the the |\n| two | fine |\n\n";
        text += "```\ncode " + n + " that is not checked, a apple\n```\n\n";
    }
    return text;
}

// The server's CPU time so far (user and system), in milliseconds: on a
// shared machine the wall time also holds the time it waited for a core.
// With `children`, that of its worker processes that have ended instead.
double serverCpuMilliseconds(pid_t pid, bool children = false) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 17 && fields >> field; ++i)
        if (children ? (i == 16 || i == 17) : (i == 14 || i == 15)) ticks += std::stod(field);
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Server {
    Server() : client(PROOFREAD_EXECUTABLE, QX_BUILD_DIR, std::filesystem::temp_directory_path()) {
        client.initialize();
    }
    LspClient client;
    std::string text = document(200 * 1024);
};

Server& server() {
    static Server s;
    return s;
}

// The diagnostics for the version, told by the end of the message, which the
// server writes with sorted keys ("...,"uri":"U","version":N}}"): the
// client's own parsing of the message is not the server's latency.  Gives the
// number of diagnostics.
std::size_t waitForDiagnostics(LspClient& c, const std::string& uri, int version) {
    const std::string tail = "\"uri\":\"" + uri + "\",\"version\":" + std::to_string(version) + "}}";
    for (;;) {
        const std::optional<std::string> body = c.nextBody();
        if (!body) throw std::runtime_error("no diagnostics came; log: " + c.log());
        if (body->size() < tail.size() || body->compare(body->size() - tail.size(), tail.size(), tail) != 0) continue;
        std::size_t n = 0; // one range per diagnostic
        for (std::size_t at = body->find("\"range\":{"); at != std::string::npos; at = body->find("\"range\":{", at + 1))
            ++n;
        return n;
    }
}

void BM_FirstCheck(benchmark::State& state) {
    Server& s = server();
    int n = 0;
    std::size_t found = 0;
    const double cpuBefore = serverCpuMilliseconds(s.client.pid());
    const double workersBefore = serverCpuMilliseconds(s.client.pid(), true);
    for (auto _ : state) {
        const std::string uri = "file:///bench/first-" + std::to_string(n++) + ".md";
        s.client.notify("textDocument/didOpen",
                        {{"textDocument", {{"uri", uri}, {"languageId", "markdown"}, {"version", 1}, {"text", s.text}}}});
        found = waitForDiagnostics(s.client, uri, 1);
        state.PauseTiming();
        s.client.notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
        s.client.waitFor([&](const json& m) { return m.value("method", "") == "textDocument/publishDiagnostics"; });
        state.ResumeTiming();
    }
    // Closing is in the CPU time too; it only sends an empty list.
    state.counters["server_cpu_ms"] =
        (serverCpuMilliseconds(s.client.pid()) - cpuBefore) / static_cast<double>(state.iterations());
    // The worker processes that check a new document's paragraphs.
    state.counters["workers_cpu_ms"] =
        (serverCpuMilliseconds(s.client.pid(), true) - workersBefore) / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(s.text.size());
    state.counters["diagnostics"] = static_cast<double>(found);
}

void BM_OneCharacterEdit(benchmark::State& state) {
    Server& s = server();
    const std::string uri = "file:///bench/edited.md";
    s.client.notify("textDocument/didOpen",
                    {{"textDocument", {{"uri", uri}, {"languageId", "markdown"}, {"version", 1}, {"text", s.text}}}});
    waitForDiagnostics(s.client, uri, 1);
    // A place in the middle: the start of a paragraph line near half the text.
    std::size_t line = 0;
    const std::size_t middle = s.text.find("\nThis is paragraph", s.text.size() / 2);
    for (std::size_t i = 0; i <= middle; ++i)
        if (s.text[i] == '\n') ++line;
    const json at = {{"line", line}, {"character", 8}};
    const json behind = {{"line", line}, {"character", 9}};
    int version = 1;
    std::size_t found = 0;
    const double cpuBefore = serverCpuMilliseconds(s.client.pid());
    for (auto _ : state) {
        ++version;
        const bool typing = version % 2 == 0;
        const json change = typing ? json{{"range", {{"start", at}, {"end", at}}}, {"text", "x"}}
                                   : json{{"range", {{"start", at}, {"end", behind}}}, {"text", ""}};
        s.client.notify("textDocument/didChange",
                        {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", {change}}});
        found = waitForDiagnostics(s.client, uri, version);
    }
    state.counters["diagnostics"] = static_cast<double>(found);
    state.counters["server_cpu_ms"] =
        (serverCpuMilliseconds(s.client.pid()) - cpuBefore) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_FirstCheck)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(BM_OneCharacterEdit)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
