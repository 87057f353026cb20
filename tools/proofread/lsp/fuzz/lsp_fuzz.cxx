// Reads each input as what an editor sends the editor server: framed
// JSON-RPC messages, a session of them.  The transport takes the frames apart,
// the server decodes and dispatches them to an editor session whose checking
// sessions use a proofreader of the target's own (it flags "teh" and a
// doubled "a a"), so that diagnostics and code actions have findings to
// place.  What must hold besides no crash, leak or hang:
//  - every message that the server sends is a JSON-RPC 2.0 object, and frames
//    through the transport and back unchanged;
//  - every published diagnostic and every code action's edit has a range
//    inside the open document's current text (a line of it, a character of
//    that line or its end, never between the two units of a surrogate pair),
//    with its start not after its end;
//  - every request with an id gets exactly one answer.
#include "lsp/editor.hxx"
#include "lsp/server.hxx"
#include "lsp/transport.hxx"
#include "session.hxx"

#include <com/qam/vexo/linguistic2/proofreading.hxx>
#include <cppu/implbase.hxx>

#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace vx = ::com::qam::vexo;
using nlohmann::json;
using zel::uno::Reference;
using zel::uno::Sequence;

class FakeProofreader : public cppu::WeakImplHelper<vx::linguistic2::XProofreader> {
public:
    Sequence<vx::lang::Locale> getLocales() override { return {vx::lang::Locale{u"en", u"US", u""}}; }
    bool hasLocale(const vx::lang::Locale&) override { return true; }
    bool isSpellChecker() override { return false; }
    vx::linguistic2::ProofreadingResult doProofreading(const OUString&, const OUString& text, const vx::lang::Locale&,
                                                       std::int32_t, std::int32_t,
                                                       const Sequence<vx::beans::PropertyValue>&) override {
        std::vector<vx::linguistic2::SingleProofreadingError> errors;
        const std::u16string_view t = text.view();
        auto flag = [&](std::u16string_view what, std::u16string_view rule, std::u16string_view suggestion) {
            for (std::size_t at = t.find(what); at != std::u16string_view::npos; at = t.find(what, at + 1)) {
                vx::linguistic2::SingleProofreadingError e;
                e.nErrorStart = static_cast<std::int32_t>(at);
                e.nErrorLength = static_cast<std::int32_t>(what.size());
                e.nErrorType = 2;
                e.aRuleIdentifier = OUString(rule);
                e.aShortComment = u"Fake.";
                e.aFullComment = u"Fake finding.";
                e.aSuggestions = Sequence<OUString>{OUString(suggestion)};
                errors.push_back(std::move(e));
            }
        };
        flag(u"teh", u"fake-teh", u"the");
        flag(u"a a", u"fake-doubled", u"a");
        vx::linguistic2::ProofreadingResult r;
        r.aText = text;
        r.nBehindEndOfSentencePosition = text.getLength();
        r.nStartOfNextSentencePosition = text.getLength();
        r.aErrors = Sequence<vx::linguistic2::SingleProofreadingError>(std::move(errors));
        return r;
    }
    void ignoreRule(const OUString&, const vx::lang::Locale&) override {}
    void resetIgnoreRules() override {}
};

class Sessions : public proofread::lsp::SessionSource {
public:
    proofread::CheckSession* sessionFor(const std::string&, const proofread::lsp::WorkspaceSettings& settings,
                                        std::string& error) override {
        if (settings.language && *settings.language == "xx") {
            error = "no rules for language xx";
            return nullptr;
        }
        if (!session_)
            session_ = std::make_unique<proofread::CheckSession>(Reference<vx::linguistic2::XProofreader>(new FakeProofreader),
                                                                 vx::lang::Locale{u"en", u"US", u""}, nullptr);
        return session_.get();
    }
    bool skips(const std::string& path) override { return path.find("skip") != std::string::npos; }
    bool addWord(const std::string&, const std::string& word, std::string& error) override {
        if (word.empty()) {
            error = "no word";
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<proofread::CheckSession> session_;
};

[[noreturn]] void fail(const std::string& what, const std::string& body) {
    std::fprintf(stderr, "%s\n  message: %.2000s\n", what.c_str(), body.c_str());
    std::abort();
}

// A descriptor over memory that holds the bytes, read from the start.
int memoryFile(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("lsp-fuzz", 0);
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// The UTF-16 length of a line of UTF-8 text, and whether a unit offset falls
// between the two units of a surrogate pair.
bool placeInside(const std::string& text, const json& place) {
    if (!place.is_object() || !place["line"].is_number_unsigned() || !place["character"].is_number_unsigned()) return false;
    const std::size_t line = place["line"].get<std::size_t>();
    const std::size_t character = place["character"].get<std::size_t>();
    std::size_t start = 0;
    for (std::size_t l = 0; l < line; ++l) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string::npos) return false;
        start = feed + 1;
    }
    std::size_t units = 0;
    for (std::size_t i = start; i < text.size() && text[i] != '\n' && units < character;) {
        const std::size_t n = std::min(proofread::utf8SequenceLength(text[i]), text.size() - i);
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units == character;
}

bool rangeInside(const std::string& text, const json& range) {
    if (!range.is_object() || !placeInside(text, range["start"]) || !placeInside(text, range["end"])) return false;
    const auto key = [](const json& p) { return std::make_pair(p["line"].get<std::size_t>(), p["character"].get<std::size_t>()); };
    return key(range["start"]) <= key(range["end"]);
}

void checkMessage(const std::string& body, proofread::lsp::EditorSession& session, std::vector<json>& answeredIds) {
    const json m = json::parse(body, nullptr, false);
    if (m.is_discarded() || !m.is_object() || m.value("jsonrpc", "") != "2.0") fail("not a JSON-RPC message", body);
    if (m.contains("id") && !m.contains("method") && (m["id"].is_number_integer() || m["id"].is_string()))
        answeredIds.push_back(m["id"]);
    if (m.value("method", "") == "textDocument/publishDiagnostics") {
        const std::string uri = m["params"]["uri"];
        const std::string* text = session.text(uri);
        for (const json& d : m["params"]["diagnostics"]) {
            if (!text) fail("diagnostics for a document that is not open", body);
            if (!rangeInside(*text, d["range"])) fail("a diagnostic outside its document", body);
        }
    }
    if (m.contains("result") && m["result"].is_array())
        for (const json& action : m["result"]) {
            if (!action.is_object() || !action.contains("edit")) continue;
            for (const auto& [uri, edits] : action["edit"]["changes"].items()) {
                const std::string* text = session.text(uri);
                if (!text) fail("an edit for a document that is not open", body);
                for (const json& e : edits)
                    if (!rangeInside(*text, e["range"])) fail("an edit outside its document", body);
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    Sessions sessions;
    proofread::lsp::EditorSession session(sessions);
    std::vector<std::string> sent;
    proofread::lsp::Server server(session, [&](const std::string& body) { sent.push_back(body); },
                                  [](const std::string&) {});
    const int in = memoryFile(data, size);
    proofread::lsp::Transport transport(in, -1);
    std::string body, problem;
    std::vector<json> requestIds, answeredIds;
    while (!server.exited()) {
        const auto status = transport.read(body, problem);
        if (status == proofread::lsp::Transport::Status::end) break;
        if (status == proofread::lsp::Transport::Status::badFrame) {
            if (problem.empty()) fail("a bad frame without a reason", body);
            continue;
        }
        const json request = json::parse(body, nullptr, false);
        // A message with an id is a request, answered even when it is not
        // one that the server knows or can read; a message with an id and a
        // result or error but no method is an answer, which needs none.
        const bool hasMethod = !request.is_discarded() && request.is_object() && request.contains("method") &&
                               request["method"].is_string();
        if (!request.is_discarded() && request.is_object() && request.contains("id") &&
            (hasMethod || (!request.contains("result") && !request.contains("error"))) &&
            (request["id"].is_number_integer() || request["id"].is_string()) &&
            // The server ends at exit without a word, whatever the message carries.
            request.value("method", json()) != "exit")
            requestIds.push_back(request["id"]);
        sent.clear();
        server.handle(body);
        for (const std::string& out : sent) checkMessage(out, session, answeredIds);
        // The messages sent frame through the transport and back unchanged.
        if (!sent.empty()) {
            const int pipe = ::memfd_create("lsp-fuzz-out", 0);
            proofread::lsp::Transport writer(-1, pipe);
            for (const std::string& out : sent)
                if (!writer.write(out)) fail("a message cannot be written", out);
            ::lseek(pipe, 0, SEEK_SET);
            proofread::lsp::Transport reader(pipe, -1);
            std::string back, why;
            for (const std::string& out : sent)
                if (reader.read(back, why) != proofread::lsp::Transport::Status::message || back != out)
                    fail("a message does not frame back unchanged", out);
            ::close(pipe);
        }
    }
    ::close(in);
    if (answeredIds.size() != requestIds.size() || answeredIds != requestIds)
        fail("requests and answers differ: " + json(requestIds).dump() + " and " + json(answeredIds).dump(), "");
    return 0;
}
