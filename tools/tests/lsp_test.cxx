// The editor server as an editor meets it: `proofread --lsp` started as a
// child process, spoken to over pipes with the protocol's framing.

#include "lsp/editor.hxx"
#include "lspclient.hxx"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The built program with the build tree's rules.
class LspClient : public proofread::testing::LspClient {
public:
    // Passes the program and build directory fixed at compile time to the shared client, so each
    // test chooses only the working directory and any extra command-line arguments, such as a job
    // count.
    explicit LspClient(const fs::path& directory, std::vector<std::string> moreArguments = {})
        : proofread::testing::LspClient(PROOFREAD_EXECUTABLE, QX_BUILD_DIR, directory, std::move(moreArguments)) {}
};

// Each test gets its own temporary directory, with the URI of a notes.md inside it; most tests
// never write that file and send its text with didOpen instead.
class LspTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a mutable
        // string passed through data(); on failure it returns null and the test stops before dir_
        // is set.
        std::string pattern = (fs::temp_directory_path() / "proofread-lsp-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The document's path lies inside dir_, next to any .proofread file or word list that a
        // test writes there.
        uri_ = "file://" + (dir_ / "notes.md").string();
    }
    // Removes the directory with everything the tests put in it: configuration, word list,
    // Neovim's script, report and output.
    void TearDown() override { fs::remove_all(dir_); }

    // Always sends version 1, so the first diagnostics a test waits for carry version 1;
    // languageId "plaintext" selects the plain-text format instead of Markdown.
    void open(LspClient& c, const std::string& text, const std::string& languageId = "markdown") {
        c.notify("textDocument/didOpen",
                 {{"textDocument", {{"uri", uri_}, {"languageId", languageId}, {"version", 1}, {"text", text}}}});
    }

    fs::path dir_;
    std::string uri_;
};

// Lines and characters are zero-based, and characters count UTF-16 units, as in the protocol.
json range(std::size_t l1, std::size_t c1, std::size_t l2, std::size_t c2) {
    return {{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}};
}

// (code, start line, start character, end character) of each diagnostic.
std::vector<std::tuple<std::string, int, int, int>> summary(const json& params) {
    std::vector<std::tuple<std::string, int, int, int>> out;
    // The order of the server's list is kept, so comparing against an expected vector also checks
    // the order of the findings.
    for (const json& d : params["diagnostics"])
        out.emplace_back(d["code"], d["range"]["start"]["line"], d["range"]["start"]["character"],
                         d["range"]["end"]["character"]);
    return out;
}

// Runs the whole life of a session: change kind 2 is the protocol's incremental sync, where
// changes carry ranges; after shutdown is answered with null, the exit notification ends the
// process with status 0.
TEST_F(LspTest, InitializeOffersIncrementalSyncAndCodeActions) {
    LspClient c(dir_);
    c.request(1, "initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    const json r = c.response(1);
    EXPECT_EQ(r["result"]["capabilities"]["textDocumentSync"]["change"], 2);
    EXPECT_EQ(r["result"]["capabilities"]["textDocumentSync"]["openClose"], true);
    EXPECT_EQ(r["result"]["capabilities"]["codeActionProvider"]["codeActionKinds"], json({"quickfix"}));
    c.request(2, "shutdown", nullptr);
    EXPECT_EQ(c.response(2)["result"], nullptr);
    c.notify("exit", nullptr);
    EXPECT_EQ(c.exitStatus(), 0);
}

TEST_F(LspTest, DiagnosticsCarryUtf16RangesRuleNamesAndMoveWithEdits) {
    LspClient c(dir_);
    c.initialize();
    // "😀" is two UTF-16 units: the "a" after it starts at character 3.
    open(c, "# Title\n\n\xF0\x9F\x98\x80 a apple and `the the` code.\n\n- We could of gone.\n");
    json d = c.diagnostics(uri_);
    EXPECT_EQ(d["version"], 1);
    using S = std::vector<std::tuple<std::string, int, int, int>>;
    // "the the" sits in a code span and gives nothing; "could of" starts at character 5 because "-
    // We " is five units, and it ends at 13, eight units later.
    EXPECT_EQ(summary(d), (S{{"a-before-vowel", 2, 3, 4}, {"could-of", 4, 5, 13}}));
    // Besides the message, each diagnostic's data member carries its kind and its list of
    // suggestions.
    const json& first = d["diagnostics"][0];
    EXPECT_EQ(first["message"], "Use \"an\" before a word that starts with a vowel sound.");
    EXPECT_EQ(first["source"], "proofread grammar");
    EXPECT_EQ(first["data"]["kind"], "grammar");
    EXPECT_EQ(first["data"]["suggestions"], json({"an"}));

    // One character typed at the start of line 3: the finding there moves,
    // the other stays.
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", uri_}, {"version", 2}}},
                                        {"contentChanges", {{{"range", range(2, 0, 2, 0)}, {"text", "X"}}}}});
    d = c.diagnostics(uri_);
    EXPECT_EQ(d["version"], 2);
    EXPECT_EQ(summary(d), (S{{"a-before-vowel", 2, 4, 5}, {"could-of", 4, 5, 13}}));
    // A line inserted above moves everything below it; fixing an error removes it.
    c.notify("textDocument/didChange",
             {{"textDocument", {{"uri", uri_}, {"version", 3}}},
              {"contentChanges", {{{"range", range(1, 0, 1, 0)}, {"text", "\n"}}, {{"range", range(3, 4, 3, 5)}, {"text", "an"}}}}});
    d = c.diagnostics(uri_);
    EXPECT_EQ(summary(d), (S{{"could-of", 5, 5, 13}}));
    // The whole text replaced.
    c.notify("textDocument/didChange",
             {{"textDocument", {{"uri", uri_}, {"version", 4}}}, {"contentChanges", {{{"text", "Clean text.\n"}}}}});
    // A change without a range replaces the whole text.
    EXPECT_TRUE(c.diagnostics(uri_)["diagnostics"].empty());
    c.notify("textDocument/didClose", {{"textDocument", {{"uri", uri_}}}});
    // Closing a document publishes an empty list for it.
    EXPECT_TRUE(c.diagnostics(uri_)["diagnostics"].empty());
}

TEST_F(LspTest, CodeActionsOfferEachSuggestionAndTurningTheRuleOffForMarkdown) {
    LspClient c(dir_);
    c.initialize();
    open(c, "Text here.\n\n- We could of gone.\n");
    c.diagnostics(uri_);
    // An empty range at character 9 lies inside the finding's 5..13 and is enough to get its
    // actions; the context lists no diagnostics, so the server finds them from its own state.
    c.request(7, "textDocument/codeAction",
              {{"textDocument", {{"uri", uri_}}}, {"range", range(2, 9, 2, 9)}, {"context", {{"diagnostics", json::array()}}}});
    const json actions = c.response(7)["result"];
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]["title"], "Replace with \"could have\"");
    EXPECT_EQ(actions[0]["kind"], "quickfix");
    EXPECT_EQ(actions[0]["edit"]["changes"][uri_], json::array({{{"range", range(2, 5, 2, 13)}, {"newText", "could have"}}}));
    EXPECT_EQ(actions[1]["title"], "Turn off could-of for this line");
    // The switch goes in at column 0 of the finding's line, so the finding moves to the next line,
    // which the switch covers.
    EXPECT_EQ(actions[1]["edit"]["changes"][uri_],
              json::array({{{"range", range(2, 0, 2, 0)}, {"newText", "<!-- proofread off-next-line could-of -->\n"}}}));
    // Applying the second, as an editor would: the finding goes away.
    c.notify("textDocument/didChange",
             {{"textDocument", {{"uri", uri_}, {"version", 2}}},
              {"contentChanges", {{{"range", range(2, 0, 2, 0)}, {"text", "<!-- proofread off-next-line could-of -->\n"}}}}});
    EXPECT_TRUE(c.diagnostics(uri_)["diagnostics"].empty()) << c.log();
    // Nothing there: no actions.  Plain text: no switch to offer.
    c.request(8, "textDocument/codeAction", {{"textDocument", {{"uri", uri_}}}, {"range", range(0, 0, 0, 1)}});
    EXPECT_TRUE(c.response(8)["result"].empty());
}

// A misspelled word is a diagnostic of its own kind, with an action that adds
// it to the personal word list of the project configuration; the documents are
// checked again without it.
TEST_F(LspTest, SpellingHasItsOwnKindAndAnActionThatAddsTheWordToTheWordList) {
    // The configuration names the word list by a path relative to dir_; the file does not exist
    // until the command writes it.
    std::ofstream(dir_ / ".proofread") << "words = project-words\n";
    LspClient c(dir_);
    c.initialize();
    open(c, "I recieved the plan.\n");
    const json d = c.diagnostics(uri_);
    ASSERT_EQ(d["diagnostics"].size(), 1u) << c.log();
    EXPECT_EQ(d["diagnostics"][0]["code"], "spelling");
    EXPECT_EQ(d["diagnostics"][0]["source"], "proofread spelling");
    // "I " is two units and "recieved" eight, hence characters 2 to 10.
    EXPECT_EQ(d["diagnostics"][0]["range"], range(0, 2, 0, 10));
    c.request(7, "textDocument/codeAction", {{"textDocument", {{"uri", uri_}}}, {"range", range(0, 4, 0, 4)}});
    const json actions = c.response(7)["result"];
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions[0]["title"], "Replace with \"received\"");
    // The add-word action comes last, after the replacements; it carries a command instead of an
    // edit.
    const json& add = actions[actions.size() - 1];
    EXPECT_EQ(add["title"], "Add \"recieved\" to the word list");
    EXPECT_EQ(add["command"]["command"], "proofread.addWord");
    EXPECT_EQ(add["command"]["arguments"], json::array({uri_, "recieved"}));
    EXPECT_FALSE(add.contains("edit"));
    // The command and its arguments are sent back exactly as the action gave them; the answer is
    // null, then the document is published again without the finding, and the word list holds that
    // one word.
    c.request(8, "workspace/executeCommand", {{"command", add["command"]["command"]}, {"arguments", add["command"]["arguments"]}});
    EXPECT_TRUE(c.response(8)["result"].is_null()) << c.log();
    EXPECT_TRUE(c.diagnostics(uri_)["diagnostics"].empty()) << c.log();
    std::ostringstream words;
    words << std::ifstream(dir_ / "project-words").rdbuf();
    EXPECT_EQ(words.str(), "recieved\n");
    // A command that is not ours, or without its arguments, is an error.
    c.request(9, "workspace/executeCommand", {{"command", "other"}, {"arguments", json::array()}});
    // -32602 is JSON-RPC's invalid-params code.
    EXPECT_EQ(c.response(9)["error"]["code"], -32602);
}

TEST_F(LspTest, ConfigurationFromTheEditorSwitchesRulesAndRechecks) {
    LspClient c(dir_);
    c.initialize();
    open(c, "This is a example of the the plan.\n", "plaintext");
    EXPECT_EQ(c.diagnostics(uri_)["diagnostics"].size(), 2u);
    // Only a notification is sent, with no new text, yet the server publishes again with
    // doubled-word left out.
    c.notify("workspace/didChangeConfiguration", {{"settings", {{"proofread", {{"disable", {"doubled-word"}}}}}}});
    const json d = c.diagnostics(uri_);
    ASSERT_EQ(d["diagnostics"].size(), 1u);
    EXPECT_EQ(d["diagnostics"][0]["code"], "a-before-vowel");
}

TEST_F(LspTest, TheProjectConfigurationApplies) {
    // The project file is written before the server starts.
    std::ofstream(dir_ / ".proofread") << "disable = a-before-vowel\n";
    LspClient c(dir_);
    c.initialize();
    open(c, "This is a example of the the plan.\n");
    const json d = c.diagnostics(uri_);
    ASSERT_EQ(d["diagnostics"].size(), 1u);
    EXPECT_EQ(d["diagnostics"][0]["code"], "doubled-word");
}

// The codes checked are JSON-RPC's parse error (-32700), method not found (-32601) and invalid
// params (-32602), and the protocol's request-failed (-32803).
TEST_F(LspTest, MalformedInputGetsErrorsOrLogLinesAndNeverEndsTheServer) {
    LspClient c(dir_);
    c.initialize();
    auto errorCode = [](const json& m) { return m["error"]["code"].get<int>(); };
    // Not JSON.
    c.sendRaw("Content-Length: 5\r\n\r\n{oops");
    EXPECT_EQ(errorCode(c.waitFor([](const json& m) { return m.contains("error"); })), -32700);
    // An unknown request, and one with parameters of the wrong shape.
    c.request(10, "textDocument/hover", json::object());
    EXPECT_EQ(errorCode(c.response(10)), -32601);
    c.request(11, "textDocument/codeAction", {{"textDocument", {{"uri", 5}}}});
    EXPECT_EQ(errorCode(c.response(11)), -32602);
    // A code action for a document that was never opened.
    c.request(12, "textDocument/codeAction", {{"textDocument", {{"uri", "file:///nowhere.md"}}}, {"range", range(0, 0, 0, 0)}});
    EXPECT_EQ(errorCode(c.response(12)), -32803);
    // Bad framing, an unknown notification, a change to a document never
    // opened and one outside the document: logged, no answer.
    c.sendRaw("Content-Type: nothing\r\n\r\n");
    c.sendRaw("Content-Length: x\r\n\r\n");
    c.notify("custom/thing", json::object());
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///never.md"}, {"version", 2}}},
                                        {"contentChanges", {{{"text", "x"}}}}});
    open(c, "We could of.\n");
    EXPECT_EQ(c.diagnostics(uri_)["diagnostics"].size(), 1u);
    c.notify("textDocument/didChange", {{"textDocument", {{"uri", uri_}, {"version", 2}}},
                                        {"contentChanges", {{{"range", range(40, 0, 40, 1)}, {"text", "x"}}}}});
    // Still serving, with the document as it was.
    c.request(13, "textDocument/codeAction", {{"textDocument", {{"uri", uri_}}}, {"range", range(0, 4, 0, 4)}});
    EXPECT_EQ(c.response(13)["result"][0]["title"], "Replace with \"could have\"");
    // Code actions for a range outside the document.
    c.request(14, "textDocument/codeAction", {{"textDocument", {{"uri", uri_}}}, {"range", range(0, 4, 7, 0)}});
    const json outside = c.response(14);
    EXPECT_EQ(errorCode(outside), -32803);
    EXPECT_EQ(outside["error"]["message"], "a range outside the document " + uri_);
    // A request that also carries a "result" member is the request its method names.
    const std::string stray = R"({"jsonrpc":"2.0","id":15,"method":"textDocument/hover","result":{}})";
    c.sendRaw("Content-Length: " + std::to_string(stray.size()) + "\r\n\r\n" + stray);
    EXPECT_EQ(errorCode(c.response(15)), -32601);
    const std::string log = c.log();
    // Notifications that get no answer can be checked only through the server's log.
    for (const char* expected : {"a message without Content-Length", "bad Content-Length 'x'", "ignored notification custom/thing",
                                 "no open document file:///never.md", "a change outside the document"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << " in:\n" << log;
}

TEST_F(LspTest, AClientThatGoesAwayEndsTheServer) {
    LspClient c(dir_);
    c.initialize();
    open(c, "We could of.\n");
    c.diagnostics(uri_);
    // Closing the server's input without shutdown and exit gives exit status 1, against 0 after a
    // proper shutdown.
    c.closeInput();
    EXPECT_EQ(c.exitStatus(), 1); // no shutdown came first
}

// A document with many new paragraphs is checked in worker processes; what
// they find is what one process finds.
TEST_F(LspTest, ALargeDocumentCheckedByWorkersGetsWhatOneProcessFinds) {
    // Each of the 260 repeats holds three findings, "a error", "could of" and "a apple", hence at
    // least 780.
    std::string text = "# Notes\n\n";
    for (int i = 0; i < 260; ++i)
        text += "Paragraph " + std::to_string(i) + " has a error, and we could of known.\n\n- Item " + std::to_string(i) +
                " with a apple\n\n";
    json found[2];
    const char* jobs[2] = {"1", "2"};
    for (int k = 0; k < 2; ++k) {
        // The first server runs with one job, the second with two; their diagnostic arrays are
        // compared whole, ranges and order included.
        LspClient c(dir_, {"-j", jobs[k]});
        c.initialize();
        open(c, text);
        found[k] = c.diagnostics(uri_)["diagnostics"];
    }
    EXPECT_GE(found[0].size(), 3u * 260u);
    EXPECT_EQ(found[1], found[0]);
}

TEST(LspPlaces, ProtocolPlacesBecomeByteOffsets) {
    const std::string text = "ab\n\xF0\x9F\x98\x80x\xC3\xA9y\nlast";
    const struct {
        std::size_t line, character;
        std::optional<std::size_t> offset;
    } cases[] = {
        {0, 0, 0}, {0, 2, 2}, {0, 9, 2}, {1, 0, 3}, {1, 2, 7}, {1, 3, 8}, {1, 4, 10}, {1, 5, 11},
        {2, 4, 16}, {3, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(proofread::lsp::offsetOf(text, {c.line, c.character}), c.offset) << c.line << ":" << c.character;
    // Percent escapes in a file URI are decoded; a URI of another scheme gives an empty path.
    EXPECT_EQ(proofread::lsp::EditorSession::pathOf("file:///tmp/a%20b.md"), "/tmp/a b.md");
    EXPECT_EQ(proofread::lsp::EditorSession::pathOf("untitled:1"), "");
}

} // namespace

namespace {

// Neovim from Debian, headless, as a writer's editor: it opens a Markdown file
// with errors, starts the server for it, waits for the diagnostics, asks for
// the code actions at the first one, applies the first (a suggestion) and
// writes the file.  What it saw goes to a report file.
const char* neovimScript = R"lua(
local report = io.open(vim.env.PROOFREAD_REPORT, "w")
local buf = vim.api.nvim_get_current_buf()
local id = vim.lsp.start_client({
  name = "proofread",
  cmd = { vim.env.PROOFREAD_PROGRAM, "--lsp" },
  root_dir = vim.fn.getcwd(),
})
vim.lsp.buf_attach_client(buf, id)
local seen = vim.wait(60000, function() return #vim.diagnostic.get(buf) > 0 end, 50)
if not seen then
  report:write("no diagnostics\n")
  report:close()
  vim.cmd("qall!")
end
local d = vim.diagnostic.get(buf)[1]
report:write("diagnostic " .. d.lnum .. ":" .. d.col .. " " .. tostring(d.code) .. "\n")
local client = vim.lsp.get_client_by_id(id)
local params = {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  range = { start = { line = d.lnum, character = d.col }, ["end"] = { line = d.end_lnum, character = d.end_col } },
  context = { diagnostics = {} },
}
local answer = client.request_sync("textDocument/codeAction", params, 30000, buf)
local actions = answer and answer.result or {}
for _, a in ipairs(actions) do report:write("action " .. a.title .. "\n") end
if #actions > 0 then
  vim.lsp.util.apply_workspace_edit(actions[1].edit, client.offset_encoding)
  vim.cmd("write")
end
report:close()
vim.lsp.stop_client(id)
vim.cmd("qall!")
)lua";

TEST_F(LspTest, NeovimShowsTheDiagnosticsAndAppliesAQuickFix) {
    const std::string nvim = "/usr/bin/nvim";
    ASSERT_TRUE(fs::exists(nvim)) << "Neovim is missing; scripts/setup installs it";
    const fs::path file = dir_ / "notes.md";
    // Neovim numbers lines and columns from 0, so "could of" on the fifth line is reported at 4:5;
    // "the the" in backticks gives nothing.
    std::ofstream(file) << "# Notes\n\nIt is fine.\n\n- We could of gone `the the` home.\n";
    std::ofstream(dir_ / "check.lua") << neovimScript;
    const fs::path report = dir_ / "report.txt";

    std::vector<std::string> env;
    // The test's own environment is copied, then the variables the script and server need are
    // appended.
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string("BRAND_BASE_DIR=") + QX_BUILD_DIR);
    env.push_back("PROOFREAD_PROGRAM=" + std::string(PROOFREAD_EXECUTABLE));
    env.push_back("PROOFREAD_REPORT=" + report.string());
    env.push_back("HOME=" + dir_.string()); // nothing of the user's own setup
    env.push_back("XDG_STATE_HOME=" + (dir_ / "state").string());
    env.push_back("XDG_CACHE_HOME=" + (dir_ / "cache").string());
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    // --clean leaves out user configuration and plugins and -n writes no swap file; both names are
    // relative, resolved in dir_.
    std::vector<std::string> args = {nvim, "--headless", "--clean", "-n", "notes.md", "-c", "luafile check.lua"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes to dir_ before it starts; its input is /dev/null and its standard output
    // and error both go to nvim.out.
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ / "nvim.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, nvim.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    // Polls every 10 ms at most 12000 times, the two minutes of the message below; if the child
    // never finished, status stays -1, which WIFEXITED treats as not exited, so the child is
    // killed and reaped.
    for (int i = 0; i < 12000 && ::waitpid(pid, &status, WNOHANG) != pid; ++i) ::usleep(10000);
    if (!WIFEXITED(status)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "Neovim did not finish within two minutes";
    }
    std::ifstream in(report);
    const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The report lists the first diagnostic, then each action title in the order the server gave
    // them.
    EXPECT_EQ(seen, "diagnostic 4:5 could-of\n"
                    "action Replace with \"could have\"\n"
                    "action Turn off could-of for this line\n");
    std::ifstream written(file);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // Applying the first action replaced "could of" with "could have" and left the code span as it
    // was.
    EXPECT_EQ(text, "# Notes\n\nIt is fine.\n\n- We could have gone `the the` home.\n");
}

} // namespace
