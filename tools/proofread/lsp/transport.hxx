#pragma once
// The editor protocol's transport: JSON-RPC messages framed by a
// "Content-Length: N" header and a blank line, over two file descriptors.
// It only frames; what the bodies say is the server's business.

#include <string>
#include <string_view>
#include <vector>

namespace proofread::lsp {

class Transport {
public:
    Transport(int in, int out) : in_(in), out_(out) {}

    enum class Status {
        message,  // `body` holds a message
        badFrame, // a header could not be read; the message is skipped (`problem` says why)
        end,      // the input ended (the client went away)
    };

    Status read(std::string& body, std::string& problem);
    // False when the client can no longer be written to.
    bool write(std::string_view body);

    // The largest body accepted; a longer one is skipped as a bad frame.
    static constexpr std::size_t maxBody = std::size_t(64) << 20;

private:
    bool fill(); // reads more input; false at its end
    // A header line without its CR LF; false at the end of the input.
    bool readLine(std::string& line);

    int in_;
    int out_;
    std::vector<char> buffer_ = std::vector<char>(std::size_t(1) << 16);
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

} // namespace proofread::lsp
