/*
 * Decodes JSON-RPC message bodies into calls on an EditorSession and encodes what it returns.
 * Server::handle builds a short-lived Impl over the Server for each body; dispatch parses it,
 * tells requests, notifications and client responses apart, and turns BadParams or nlohmann
 * exceptions into an invalidParams answer for a request or a log line for a notification. Until
 * initialize arrives, requests other than initialize are refused and most notifications are
 * ignored. After a document is opened, changed or saved, after new settings and after an added
 * word, diagnostics are published, written by hand with each diagnostic's non-range part cached
 * through Diagnostic::encoded.
 */
#include "server.hxx"

#include "textmap.hxx"
#include "transport.hxx"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>

namespace proofread::lsp {

using nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int serverNotInitialized = -32002;
constexpr int requestFailed = -32803;

// Thrown by the readers below and by configure; dispatch catches it, so a handler never has to
// check a member itself.
struct BadParams {
    std::string message;
};

// Throws instead of returning null, so calls chain safely, as in member(member(params,
// "textDocument"), "uri").
const json& member(const json& object, const char* name) {
    if (!object.is_object() || !object.contains(name)) throw BadParams{std::string("missing '") + name + "'"};
    return object.at(name);
}

std::string stringMember(const json& object, const char* name) {
    const json& v = member(object, name);
    if (!v.is_string()) throw BadParams{std::string("'") + name + "' is not a string"};
    return v.get<std::string>();
}

std::size_t count(const json& object, const char* name) {
    const json& v = member(object, name);
    // The value is read as long long first because a negative number read straight into size_t
    // would wrap to a huge count; non-integers such as 1.5 fail is_number_integer.
    if (!v.is_number_integer() || v.get<long long>() < 0) throw BadParams{std::string("'") + name + "' is not a count"};
    return v.get<std::size_t>();
}

// {"line":2,"character":5} gives Place{2, 5}; a missing or negative member throws BadParams.
Place placeOf(const json& j) { return {count(j, "line"), count(j, "character")}; }
Range rangeOf(const json& j) { return {placeOf(member(j, "start")), placeOf(member(j, "end"))}; }

// nlohmann's objects keep their keys sorted, so this comes out as character before line.
json encode(const Place& p) { return {{"line", p.line}, {"character", p.character}}; }
json encode(const Range& r) { return {{"start", encode(r.start)}, {"end", encode(r.end)}}; }

void appendNumber(std::string& out, std::size_t n) { out += std::to_string(n); }

// Writes the keys in the same sorted order as encode(Place), so Place{3, 7} becomes
// {"character":7,"line":3}.
void appendPlace(std::string& out, const Place& p) {
    out += "{\"character\":";
    appendNumber(out, p.character);
    out += ",\"line\":";
    appendNumber(out, p.line);
    out += '}';
}

// What a diagnostic says besides its range, in two parts: the members
// before the range and those after it, split by a byte that no JSON text
// holds unescaped (\x01).
std::string encodeWithoutRange(const Finding& f) {
    // The code is the finding's name when it has one, otherwise its rule identifier.
    std::string out = "{\"code\":";
    if (f.name.empty())
        appendJsonString(out, f.rule);
    else
        appendJsonString(out, decodeUtf8Lossy(f.name));
    if (f.url) {
        out += ",\"codeDescription\":{\"href\":";
        appendJsonString(out, *f.url);
        out += '}';
    }
    // Members are written in alphabetical order so that these hand-built messages match the key
    // order of the ones nlohmann builds.
    out += ",\"data\":{\"kind\":";
    appendJsonString(out, decodeUtf8Lossy(f.kind));
    out += ",\"rule\":";
    appendJsonString(out, f.rule);
    out += ",\"suggestions\":[";
    for (std::size_t i = 0; i < f.suggestions.size(); ++i) {
        if (i != 0) out += ',';
        appendJsonString(out, f.suggestions[i]);
    }
    out += "]},\"message\":";
    appendJsonString(out, f.message);
    // The range object is left open: appendDiagnostic puts the end place where the \x01 stands,
    // then ,"start": and the start place, and the "}" after the marker closes the range.
    out += ",\"range\":{\"end\":";
    out += '\x01';
    // Grammar as a warning; other kinds (spelling) as information, so that
    // editors show them apart.
    out += "},\"severity\":";
    out += f.kind == "grammar" ? '2' : '3';
    out += ",\"source\":";
    appendJsonString(out, decodeUtf8Lossy("proofread " + f.kind));
    out += '}';
    return out;
}

// A diagnostic written straight into the message: a document's list is sent
// whole after every edit, and building it as a JSON tree first would cost
// more than checking the edited paragraph.  What it says besides its range
// is encoded once and kept with the diagnostic.
void appendDiagnostic(std::string& out, const Diagnostic& d) {
    // Without a cache slot the encoding is rebuilt in this local string on every call.
    std::string local;
    std::string& encoded = d.encoded != nullptr ? *d.encoded : local;
    if (encoded.empty()) encoded = encodeWithoutRange(*d.finding);
    // Example: an encoding ending in "range":{"end":\x01},"severity":2,... gets the end place,
    // ,"start": and the start place spliced in at the marker, which is dropped.
    const std::size_t split = encoded.find('\x01');
    out.append(encoded, 0, split);
    appendPlace(out, d.range.end);
    out += ",\"start\":";
    appendPlace(out, d.range.start);
    out.append(encoded, split + 1);
}

// Edits go under "changes", keyed by the action's URI; an action with a command gets a command
// object carrying the same title and no edit.
json encode(const CodeAction& a) {
    json edits = json::array();
    for (const auto& e : a.edits) edits.push_back({{"range", encode(e.range)}, {"newText", e.newText}});
    json out = {{"title", a.title}, {"kind", "quickfix"}};
    if (a.command.empty())
        out["edit"] = {{"changes", {{a.uri, edits}}}};
    else
        out["command"] = {{"title", a.title}, {"command", a.command}, {"arguments", a.arguments}};
    if (a.preferred) out["isPreferred"] = true;
    return out;
}

} // namespace

// Built afresh for each message, so every state that outlasts a message (initialized_, shutdown_,
// exited_) lives in the Server.
struct Server::Impl {
    Server& s;

    // error_handler_t::replace makes invalid UTF-8 in a string come out as replacement characters
    // instead of throwing from dump.
    void respond(const json& id, json result) {
        s.send_(json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    // The id is null when the message had none that could be read, as for a parse error.
    void fail(const json& id, int code, const std::string& message) {
        s.send_(json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}.dump(
            -1, ' ', false, json::error_handler_t::replace));
    }
    void notify(const std::string& method, json params) {
        s.send_(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump(
            -1, ' ', false, json::error_handler_t::replace));
    }

    // Keys in sorted order, as the other messages have them.
    void publish(const std::string& uri) {
        // An error from the session is logged, but the list it returned is still published.
        std::string error;
        const std::vector<Diagnostic>& diagnostics = s.session_.diagnostics(uri, error);
        if (!error.empty()) s.log_(error);
        std::string body = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"diagnostics\":[";
        // A rough size per diagnostic, so that a long list is not built by repeated reallocation.
        body.reserve(diagnostics.size() * 400);
        for (std::size_t i = 0; i < diagnostics.size(); ++i) {
            if (i != 0) body += ',';
            appendDiagnostic(body, diagnostics[i]);
        }
        body += "],\"uri\":";
        appendJsonString(body, decodeUtf8Lossy(uri));
        // The version is written only while the session still knows the document.
        if (const std::optional<int> v = s.session_.version(uri)) body += ",\"version\":" + std::to_string(*v);
        body += "}}";
        s.send_(body);
    }

    json initializeResult() {
        // Change kind 2 is incremental sync, matching the ranged TextChange; includeText asks the
        // editor to send the text with didSave.
        return {{"capabilities",
                 {{"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", true}}}}},
                  {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
                  {"executeCommandProvider", {{"commands", {addWordCommand}}}}}},
                {"serverInfo", {{"name", "proofread"}}}};
    }

    // Settings under "proofread": language, options {NAME: bool}, disable [NAMES], enable [NAMES].
    void configure(const json& params) {
        // Settings may come nested under "proofread" or bare; nothing reaches the session until
        // every member has been read, so a malformed one throws and leaves the earlier settings in
        // effect.
        const json& all = member(params, "settings");
        const json& settings = all.is_object() && all.contains("proofread") ? all.at("proofread") : all;
        WorkspaceSettings w;
        if (!settings.is_object()) throw BadParams{"'settings' is not an object"};
        if (settings.contains("language")) {
            if (!settings.at("language").is_string()) throw BadParams{"'language' is not a string"};
            w.language = settings.at("language").get<std::string>();
        }
        for (const char* key : {"disable", "enable"}) {
            if (!settings.contains(key)) continue;
            const json& names = settings.at(key);
            if (!names.is_array()) throw BadParams{std::string("'") + key + "' is not a list"};
            for (const json& n : names) {
                if (!n.is_string()) throw BadParams{std::string("'") + key + "' holds a name that is not a string"};
                // Every name becomes a (name, enabled) pair, disable entries before enable ones;
                // {"disable":["x"],"enable":["x"]} gives (x,false) then (x,true).
                w.switches.rules.emplace_back(n.get<std::string>(), std::string_view(key) == "enable");
            }
        }
        if (settings.contains("options")) {
            const json& options = settings.at("options");
            if (!options.is_object()) throw BadParams{"'options' is not an object"};
            for (const auto& [name, value] : options.items()) {
                if (!value.is_boolean()) throw BadParams{"option '" + name + "' is not true or false"};
                w.switches.options.emplace_back(name, value.get<bool>());
            }
        }
        s.session_.configure(std::move(w));
        // New settings can change any open document's findings, so each one is published again.
        for (const std::string& uri : s.session_.openDocuments()) publish(uri);
    }

    void notification(const std::string& method, const json& params) {
        // These notifications return silently even before initialize, and exit is honoured at any
        // time.
        if (method == "initialized" || method == "$/cancelRequest" || method == "$/setTrace") return;
        if (method == "exit") {
            s.exited_ = true;
            return;
        }
        if (!s.initialized_) {
            s.log_("ignored " + method + " before initialize");
            return;
        }
        std::string error;
        std::string uri;
        if (method == "textDocument/didOpen") {
            const json& doc = member(params, "textDocument");
            uri = stringMember(doc, "uri");
            // A missing languageId or version defaults to "" or 0; one of the wrong type throws a
            // json exception, which dispatch logs.
            error = s.session_.open(uri, doc.value("languageId", ""), doc.value("version", 0), stringMember(doc, "text"));
        } else if (method == "textDocument/didChange") {
            const json& doc = member(params, "textDocument");
            uri = stringMember(doc, "uri");
            std::vector<TextChange> changes;
            const json& list = member(params, "contentChanges");
            if (!list.is_array()) throw BadParams{"'contentChanges' is not a list"};
            for (const json& c : list) {
                TextChange change;
                // A change without a range replaces the whole text.
                if (c.is_object() && c.contains("range")) change.range = rangeOf(c.at("range"));
                change.text = stringMember(c, "text");
                changes.push_back(std::move(change));
            }
            error = s.session_.change(uri, doc.value("version", 0), changes);
        } else if (method == "textDocument/didSave") {
            uri = stringMember(member(params, "textDocument"), "uri");
            std::optional<std::string> text;
            // A text that is absent or not a string counts as not sent.
            if (params.contains("text") && params.at("text").is_string()) text = params.at("text").get<std::string>();
            error = s.session_.save(uri, text);
        } else if (method == "textDocument/didClose") {
            uri = stringMember(member(params, "textDocument"), "uri");
            error = s.session_.close(uri);
            // The editor's list is cleared with an empty one, and the URI is cleared so that no
            // diagnostics are published for a closed document.
            if (error.empty()) notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
            uri.clear();
        } else if (method == "workspace/didChangeConfiguration") {
            // configure publishes the open documents itself, so the common publish below is
            // skipped.
            configure(params);
            return;
        } else {
            s.log_("ignored notification " + method);
            return;
        }
        // On a session error only the log hears of it; no diagnostics are published.
        if (!error.empty()) {
            s.log_(method + ": " + error);
            return;
        }
        if (!uri.empty()) publish(uri);
    }

    void request(const json& id, const std::string& method, const json& params) {
        // initialize is accepted again on a later call and answered each time.
        if (method == "initialize") {
            s.initialized_ = true;
            respond(id, initializeResult());
            return;
        }
        if (!s.initialized_) {
            fail(id, serverNotInitialized, "the server is not initialized");
            return;
        }
        if (method == "shutdown") {
            // Only recorded here; requests that come after it are still served.
            s.shutdown_ = true;
            respond(id, nullptr);
            return;
        }
        if (method == "textDocument/codeAction") {
            const std::string uri = stringMember(member(params, "textDocument"), "uri");
            const Range range = rangeOf(member(params, "range"));
            std::string error;
            const std::vector<CodeAction> actions = s.session_.codeActions(uri, range, error);
            if (!error.empty()) {
                fail(id, requestFailed, error);
                return;
            }
            json list = json::array();
            for (const CodeAction& a : actions) list.push_back(encode(a));
            respond(id, std::move(list));
            return;
        }
        if (method == "workspace/executeCommand") {
            const json& arguments = member(params, "arguments");
            // A missing command throws BadParams; otherwise the arguments must be exactly [URI,
            // WORD] as codeActions makes them.
            if (stringMember(params, "command") != addWordCommand || !arguments.is_array() || arguments.size() != 2 ||
                !arguments[0].is_string() || !arguments[1].is_string()) {
                fail(id, invalidParams, std::string("the only command is ") + addWordCommand + " URI WORD");
                return;
            }
            const std::string error =
                s.session_.addWord(arguments[0].get<std::string>(), arguments[1].get<std::string>());
            if (!error.empty()) {
                fail(id, requestFailed, error);
                return;
            }
            // The answer goes out first; then every open document is republished, since addWord
            // made them all stale.
            respond(id, nullptr);
            for (const std::string& uri : s.session_.openDocuments()) publish(uri);
            return;
        }
        fail(id, methodNotFound, "unknown method " + method);
    }

    void dispatch(std::string_view body) {
        // Parsed without exceptions; a body that is not JSON gets a parse error with a null id.
        json message = json::parse(body, nullptr, false);
        if (message.is_discarded()) {
            fail(nullptr, parseError, "the message is not JSON");
            return;
        }
        // Only integer and string ids count; a message carrying any other id is handled as a
        // notification and gets no answer.
        const bool hasId = message.is_object() && message.contains("id") &&
                           (message.at("id").is_number_integer() || message.at("id").is_string());
        const json id = hasId ? message.at("id") : json(nullptr);
        if (!message.is_object() || !message.contains("method") || !message.at("method").is_string()) {
            // A response from the client (to nothing we asked) needs no answer.
            if (message.is_object() && (message.contains("result") || message.contains("error"))) return;
            fail(id, invalidRequest, "not a request or notification");
            return;
        }
        const std::string method = message.at("method").get<std::string>();
        // A missing params becomes an empty object, so a required member shows up as a BadParams
        // from member().
        const json params = message.contains("params") ? message.at("params") : json::object();
        try {
            if (hasId)
                request(id, method, params);
            else
                notification(method, params);
        } catch (const BadParams& e) {
            if (hasId)
                fail(id, invalidParams, method + ": " + e.message);
            else
                s.log_(method + ": " + e.message);
        } catch (const json::exception& e) {
            // Covers the nlohmann exceptions that at, get and value throw on a member of the wrong
            // type.
            if (hasId)
                fail(id, invalidParams, method + ": " + e.what());
            else
                s.log_(method + ": " + e.what());
        }
    }
};

void Server::handle(std::string_view body) { Impl{*this}.dispatch(body); }

// Returns the server's exit status when input ends, exit arrives or a write fails.
int serve(EditorSession& session, int in, int out) {
    // A client that went away shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    Transport transport(in, out);
    // Stays false after the first failed write, so later sends are skipped and the loop ends after
    // the current message.
    bool writable = true;
    Server server(
        session, [&](const std::string& body) { writable = writable && transport.write(body); },
        [](const std::string& line) { std::fprintf(stderr, "proofread: %s\n", line.c_str()); });
    std::string body, problem;
    while (!server.exited() && writable) {
        const Transport::Status status = transport.read(body, problem);
        if (status == Transport::Status::end) return server.exitStatus();
        // A malformed frame is reported and skipped; reading goes on with the next frame.
        if (status == Transport::Status::badFrame) {
            std::fprintf(stderr, "proofread: %s\n", problem.c_str());
            continue;
        }
        server.handle(body);
    }
    return server.exitStatus();
}

} // namespace proofread::lsp
