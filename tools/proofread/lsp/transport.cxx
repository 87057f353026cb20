/*
 * Splits the bytes read from one descriptor into JSON-RPC message bodies and writes answers to
 * another, each framed by a Content-Length header. read takes header lines through readLine, which
 * scans a 64 KiB buffer that fill refills from the input. The unread bytes are always
 * buffer_[pos_, end_). Body bytes come from that same buffer, so bytes of a following message stay
 * there for the next call. write sends the header and the body together as one string.
 */
#include "transport.hxx"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace proofread::lsp {

// When every byte has been consumed, both indices restart at 0. When no room is left behind end_,
// the unread tail moves to the front. A read interrupted by a signal is retried; end of input or
// any other error gives false.
bool Transport::fill() {
    if (pos_ == end_) pos_ = end_ = 0;
    if (end_ == buffer_.size()) {
        std::move(buffer_.begin() + static_cast<std::ptrdiff_t>(pos_), buffer_.begin() + static_cast<std::ptrdiff_t>(end_),
                  buffer_.begin());
        end_ -= pos_;
        pos_ = 0;
    }
    for (;;) {
        const ssize_t n = ::read(in_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
}

bool Transport::readLine(std::string& line) {
    line.clear();
    for (;;) {
        const char* from = buffer_.data() + pos_;
        const auto* feed = static_cast<const char*>(std::memchr(from, '\n', end_ - pos_));
        if (feed != nullptr) {
            line.append(from, static_cast<std::size_t>(feed - from));
            pos_ += static_cast<std::size_t>(feed - from) + 1;
            // A line may end with CR LF or with a bare LF; both give the same line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        // A header line is short; a runaway one is cut, and the frame fails.
        if (line.size() < 4096) line.append(from, end_ - pos_);
        // The scanned bytes are consumed so that fill can reuse the buffer. If the input ends
        // inside a line, that partial line is dropped.
        pos_ = end_;
        if (!fill()) return false;
    }
}

Transport::Status Transport::read(std::string& body, std::string& problem) {
    std::string line;
    long long length = -1;
    bool any = false;
    for (;;) {
        if (!readLine(line)) return Status::end;
        if (line.empty()) {
            if (!any) continue; // blank lines between messages
            break;
        }
        // Garbage left by a broken message before a header: start at the header.
        std::string lowered = line;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
        // Example: "x}Content-Length: 5" becomes "Content-Length: 5". The match is found on the
        // lowered copy, and the erase applies at the same offset of the original line.
        if (const std::size_t at = lowered.find("content-length:"); at != std::string::npos && at > 0) line.erase(0, at);
        any = true;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            problem = "malformed header line '" + line.substr(0, 80) + "'";
            // The rest of this message's headers and its body stay unread, so the next call starts
            // on them.
            return Status::badFrame;
        }
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // Other headers are accepted and ignored. A repeated Content-Length replaces the one
        // before it.
        if (name != "content-length") continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        char* endp = nullptr;
        errno = 0;
        const long long n = std::strtoll(value.c_str(), &endp, 10);
        // strtoll must consume the whole value, so "12 " and "12a" fail. An empty value, an
        // overflow (errno set) or a negative count fail as well.
        if (value.empty() || *endp != '\0' || errno != 0 || n < 0) {
            problem = "bad Content-Length '" + value.substr(0, 40) + "'";
            return Status::badFrame;
        }
        length = n;
    }
    if (length < 0) {
        problem = "a message without Content-Length";
        return Status::badFrame;
    }
    const auto wanted = static_cast<std::size_t>(length);
    // An oversized body is still read off the input, only not stored, so the next message starts
    // in the right place.
    const bool keep = wanted <= maxBody;
    body.clear();
    std::size_t remaining = wanted;
    while (remaining > 0) {
        // Input that ends inside a body counts as the end, not as a bad frame.
        if (pos_ == end_ && !fill()) return Status::end;
        const std::size_t n = std::min(remaining, end_ - pos_);
        if (keep) body.append(buffer_.data() + pos_, n);
        pos_ += n;
        remaining -= n;
    }
    if (!keep) {
        problem = "a message of " + std::to_string(wanted) + " bytes, more than accepted";
        return Status::badFrame;
    }
    return Status::message;
}

bool Transport::write(std::string_view body) {
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    frame += body;
    std::string_view rest(frame);
    while (!rest.empty()) {
        const ssize_t n = ::write(out_, rest.data(), rest.size());
        // A partial write leaves the rest for the next round. A zero-byte write or an error other
        // than EINTR gives false.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace proofread::lsp
