#pragma once
// The editor server: decodes each JSON-RPC message, dispatches it to the
// editor session and encodes the answer.  It keeps no documents of its own.
//
// Requests: initialize, shutdown, textDocument/codeAction.  Notifications:
// initialized, textDocument/didOpen, didChange, didSave, didClose,
// workspace/didChangeConfiguration, exit.  After each notification that
// changes a document's text or the settings, the diagnostics of the affected
// documents are published.  Malformed messages get the protocol's error
// responses when they carry an id and a line on the log otherwise; none ends
// the server.

#include "editor.hxx"

#include <functional>
#include <string>
#include <string_view>

namespace proofread::lsp {

class Server {
public:
    using Send = std::function<void(const std::string& body)>;
    using Log = std::function<void(const std::string& line)>;

    Server(EditorSession& session, Send send, Log log)
        : session_(session), send_(std::move(send)), log_(std::move(log)) {}

    void handle(std::string_view body);

    bool exited() const { return exited_; }
    // 0 when shutdown came before exit, 1 otherwise.
    int exitStatus() const { return shutdown_ ? 0 : 1; }

private:
    struct Impl;
    EditorSession& session_;
    Send send_;
    Log log_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
};

// Runs the server over the two descriptors until exit or the end of input;
// returns the exit status.
int serve(EditorSession& session, int in, int out);

} // namespace proofread::lsp
