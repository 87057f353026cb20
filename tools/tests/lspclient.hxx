/*
 * Drives a child server process over three pipes and the protocol's framing. The constructor
 * starts the program with standard input, output and error redirected, a filtered environment and
 * a working directory. send, request and notify put framed JSON on the server's input. nextBody
 * rebuilds framed bodies from its output in buffer_, and next, waitFor, response and diagnostics
 * build on it, dropping messages the caller does not want. Error output is drained into log_ only
 * when log() is called, and timeout errors carry it; the usual order is construct, initialize,
 * exchange, then closeInput and exitStatus.
 */
#pragma once
// A minimal editor for the editor server's tests and benchmark: starts
// `proofread --lsp` as a child process and speaks to it over pipes with the
// protocol's framing.  Failures throw std::runtime_error.

#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace proofread::testing {

using nlohmann::json;
namespace fs = std::filesystem;

class LspClient {
public:
    // Starts the program with the build tree (or installed tree) `base` as
    // its rule tree, in `directory`.
    LspClient(const std::string& program, const std::string& base, const fs::path& directory,
              std::vector<std::string> moreArguments = {}) {
        // Each pair is read end [0] and write end [1]; O_CLOEXEC keeps the parent's ends out of
        // the child, which gets only the dup2 copies as 0, 1 and 2, so the server sees end of
        // input once closeInput closes the parent's write end.
        int toServer[2], fromServer[2], errors[2];
        if (::pipe2(toServer, O_CLOEXEC) != 0 || ::pipe2(fromServer, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        // Copies the parent's environment without any BRAND_BASE_DIR or LANG entry, then appends
        // fixed ones, so each appears once and the server runs against base in an English UTF-8
        // locale whatever the caller has set.
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).rfind("BRAND_BASE_DIR=", 0) != 0 && std::string_view(*e).rfind("LANG=", 0) != 0)
                env.emplace_back(*e);
        env.push_back("BRAND_BASE_DIR=" + base);
        env.push_back("LANG=en_US.UTF-8");
        // envp and argv point into the strings of env and arguments, which stay alive until the
        // constructor returns, past the posix_spawn call.
        std::vector<char*> envp;
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::vector<std::string> arguments{program, "--lsp"};
        arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number rather than setting errno; the check waits until the
        // pipe ends are sorted out.
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(toServer[0]);
        ::close(fromServer[1]);
        ::close(errors[1]);
        // With the child's ends closed just before, the child is the only writer of out_ and err_,
        // so reads there reach end of file once it exits.
        in_ = toServer[1];
        out_ = fromServer[0];
        // err_ is made non-blocking next, so log() reads only what is already written and never
        // waits for the server.
        err_ = errors[0];
        ::fcntl(err_, F_SETFL, O_NONBLOCK);
        if (spawned != 0) throw std::runtime_error("cannot start " + program);
    }
    LspClient(const LspClient&) = delete;
    LspClient& operator=(const LspClient&) = delete;
    // Closing the input first lets a server that reads to end of file stop; SIGKILL and waitpid
    // then end and reap it anyway, unless exitStatus has already reaped it and set pid_ to -1.
    ~LspClient() {
        closeInput();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(out_);
        ::close(err_);
    }

    // A pipe write may take fewer bytes than offered, so the loop resends the rest; a write of
    // zero bytes or an error throws.
    void sendRaw(const std::string& bytes) {
        for (std::string_view rest(bytes); !rest.empty();) {
            const ssize_t n = ::write(in_, rest.data(), rest.size());
            if (n <= 0) throw std::runtime_error("the server does not take input");
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void send(const json& message) {
        const std::string body = message.dump();
        // The length counts bytes of the dumped UTF-8 text; for the body {} the frame is
        // Content-Length: 2, a blank line, then {}.
        sendRaw("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    }
    void request(int id, const std::string& method, json params) {
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    }
    void notify(const std::string& method, json params) {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }

    // The next message's body, or nothing when none comes within the time.
    std::optional<std::string> nextBody(int milliseconds = 30000) {
        for (;;) {
            const std::size_t headerEnd = buffer_.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                // The number is read from just after the first colon, so the header must be
                // Content-Length alone; stoul skips the space and stops at the CR. For
                // "Content-Length: 12" headerEnd is 18 and the body starts at 22.
                const std::size_t length = std::stoul(buffer_.substr(buffer_.find(':') + 1, headerEnd));
                if (buffer_.size() >= headerEnd + 4 + length) {
                    std::string body = buffer_.substr(headerEnd + 4, length);
                    buffer_.erase(0, headerEnd + 4 + length);
                    return body;
                }
            }
            pollfd p{out_, POLLIN, 0};
            // The wait restarts for each read, so a message arriving in several chunks may take
            // longer than milliseconds in total; a timeout or poll error gives nothing.
            if (::poll(&p, 1, milliseconds) <= 0) return std::nullopt;
            char chunk[65536];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            // Zero means the server closed its output, so no further message can come.
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The next message, or nothing when none comes within the time.
    std::optional<json> next(int milliseconds = 30000) {
        std::optional<std::string> body = nextBody(milliseconds);
        if (!body) return std::nullopt;
        // json::parse throws on a malformed body, and the exception reaches the caller.
        return json::parse(*body);
    }
    // The next message that answers the id, or the next notification of the method.
    json waitFor(const std::function<bool(const json&)>& wanted) {
        for (;;) {
            std::optional<json> m = next();
            if (!m) throw std::runtime_error("no message came; log: " + log());
            if (wanted(*m)) return *m;
        }
    }
    json response(int id) {
        // The id is compared as JSON with an int, so a string id "1" does not match 1.
        return waitFor([id](const json& m) { return m.contains("id") && m["id"] == id; });
    }
    json diagnostics(const std::string& uri) {
        return waitFor([&](const json& m) {
            // value() gives an empty method for responses, so only publishDiagnostics
            // notifications for this uri match.
            return m.value("method", "") == "textDocument/publishDiagnostics" && m["params"]["uri"] == uri;
        })["params"];
    }

    // Setting in_ to -1 makes a second call, and the destructor's call, do nothing.
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    // The exit status, waiting at most the time; -1 when it did not end.
    int exitStatus(int seconds = 30) {
        // Checks every 10 ms, so seconds * 100 tries: 3000 for the default 30 seconds.
        for (int i = 0; i < seconds * 100; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                // A child ended by a signal reports 128 plus its number, as a shell does: SIGKILL
                // (9) gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }
    pid_t pid() const { return pid_; }
    // Appends what err_ holds now to log_ and returns all of it; the non-blocking read ends with
    // -1 when nothing is waiting and with 0 once the server closed its error output.
    std::string log() {
        char chunk[4096];
        for (ssize_t n; (n = ::read(err_, chunk, sizeof chunk)) > 0;) log_.append(chunk, static_cast<std::size_t>(n));
        return log_;
    }

    void initialize() {
        // The request with id 1 is answered before initialized is sent, so the server sees the
        // handshake in order; call this before any other message.
        request(1, "initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}});
        response(1);
        notify("initialized", json::object());
    }

private:
    // Stays -1 until spawned and again after exitStatus reaps the child, which keeps the
    // destructor from signalling or waiting for a process it no longer owns.
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    // buffer_ holds bytes read from out_ but not yet returned as a body; log_ holds all error
    // output read so far.
    std::string buffer_, log_;
};


} // namespace proofread::testing
