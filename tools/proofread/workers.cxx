/*
 * Runs paragraph checks in forked child processes, each joined to the parent by a Unix socket
 * pair, and hands their outputs back in the order the paragraphs were submitted. A request is a
 * length-prefixed, little-endian record of the file name, the UTF-16 text and the seven fields of
 * each piece. An answer is a kind byte, an 8-byte length and a text. submit numbers each paragraph
 * and queues its request on the least loaded worker. pump then moves bytes with poll, takeAnswers
 * matches each answer to the front of that worker's FIFO of numbers, and deliverReady passes on
 * outputs while the next expected number is in `ready`. activePool points at the pool constructed
 * last and lets drainActive reach it.
 */
#include "workers.hxx"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace proofread {
namespace {

// Limits on the work on its way, so that the reader never runs far ahead of
// the workers: paragraphs per worker, and bytes of paragraph text in all.
constexpr std::size_t paragraphsPerWorker = 16;
// 8 << 20 is 8 MiB of UTF-16 text; submit waits once the total on its way exceeds this, even when
// fewer than 16 paragraphs per worker are outstanding.
constexpr std::size_t maxBytesOnTheWay = std::size_t(8) << 20;

// Answers: kinds of the first byte.
constexpr unsigned char answerClean = 0;
constexpr unsigned char answerFound = 1;
constexpr unsigned char answerFailed = 2; // the text is the reason
// Sent with an empty text; takeAnswers turns it into std::bad_alloc thrown in the parent.
constexpr unsigned char answerOutOfMemory = 3;

// Writes the low 32 bits of v, least significant byte first; get reads the same order back.
void put32(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
void put64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}
// Reads `bytes` bytes at p as a little-endian unsigned value, so the caller must have checked they
// exist; for example, bytes 0x34 0x12 with bytes = 2 give 0x1234.
std::uint64_t get(const char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

// A request: its length, the file name, the text and the pieces.
std::string encodeRequest(const std::string& name, const Paragraph& p) {
    // The body holds a 4-byte name length, the name, an 8-byte unit count, the raw UTF-16 units,
    // an 8-byte piece count and seven 8-byte fields per piece, and an 8-byte body length goes in
    // front. For "a.md" with 3 units and one piece, the body is 4+4+8+6+8+56 = 86 bytes, or 94
    // with the prefix.
    std::string body;
    put32(body, name.size());
    body += name;
    put64(body, p.text.size());
    // The units are copied in host byte order, which both ends share because the worker is a fork
    // of this process.
    body.append(reinterpret_cast<const char*>(p.text.data()), p.text.size() * sizeof(char16_t));
    put64(body, p.pieces.size());
    for (const auto& piece : p.pieces) {
        put64(body, piece.offset);
        put64(body, piece.length);
        put64(body, piece.line);
        put64(body, piece.column);
        put64(body, piece.unit);
        put64(body, piece.fileColumns);
        put64(body, piece.fileUnits);
    }
    std::string out;
    put64(out, body.size());
    return out + body;
}

bool decodeRequest(const std::string& body, std::string& name, Paragraph& p) {
    std::size_t at = 0;
    // need compares n with the bytes still left rather than computing at + n, so a huge length
    // read from the body cannot wrap around.
    auto need = [&](std::size_t n) { return body.size() - at >= n; };
    if (!need(4)) return false;
    const std::size_t nameSize = get(body.data() + at, 4);
    at += 4;
    if (!need(nameSize)) return false;
    name.assign(body, at, nameSize);
    at += nameSize;
    if (!need(8)) return false;
    const std::size_t units = get(body.data() + at, 8);
    at += 8;
    // Dividing the body size first keeps units * 2 from overflowing before need checks it, because
    // a count above half the body can never fit.
    if (units > body.size() / 2 || !need(units * 2)) return false;
    p.text.resize(units);
    std::memcpy(p.text.data(), body.data() + at, units * 2);
    at += units * 2;
    if (!need(8)) return false;
    const std::size_t pieces = get(body.data() + at, 8);
    at += 8;
    constexpr std::size_t pieceSize = 7 * 8;
    // The same guard as for the text, here with 56 bytes per piece.
    if (pieces > body.size() / pieceSize || !need(pieces * pieceSize)) return false;
    p.pieces.resize(pieces);
    for (auto& piece : p.pieces) {
        piece.offset = get(body.data() + at, 8);
        piece.length = get(body.data() + at + 8, 8);
        piece.line = get(body.data() + at + 16, 8);
        piece.column = get(body.data() + at + 24, 8);
        piece.unit = get(body.data() + at + 32, 8);
        piece.fileColumns = get(body.data() + at + 40, 8);
        piece.fileUnits = get(body.data() + at + 48, 8);
        at += pieceSize;
    }
    // Trailing bytes make the request invalid, so a body must hold exactly one request.
    return at == body.size();
}

// read may return fewer bytes than asked, so it loops; EINTR restarts, while end of file (0) or
// any other error returns false, even in the middle of a message.
bool readFully(int fd, char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, data, n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        n -= std::size_t(got);
    }
    return true;
}

// Like readFully, but for writing; a write that returns 0 counts as failure, so the loop cannot
// spin.
bool writeFully(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        n -= std::size_t(put);
    }
    return true;
}

// The worker's life: answer requests until the other end closes.
[[noreturn]] void serve(int fd, const WorkerPool::Check& check) {
    for (;;) {
        char header[8];
        // End of file before a header is how the parent ends an idle worker (stop closes the
        // socket), hence status 0; _exit skips the exit handlers that the fork inherited.
        if (!readFully(fd, header, sizeof header)) ::_exit(0);
        std::string body(get(header, 8), '\0');
        // An end in the middle of a body is abnormal and gives status 1, which failed() reports in
        // the parent.
        if (!readFully(fd, body.data(), body.size())) ::_exit(1);
        std::string name;
        Paragraph paragraph;
        // Every path that does not set kind, such as a damaged request or a thrown exception,
        // therefore answers answerFailed with its reason as text.
        unsigned char kind = answerFailed;
        std::string text;
        if (!decodeRequest(body, name, paragraph)) {
            text = "a worker received a damaged request";
        } else {
            try {
                CheckOutput out = check(name, paragraph);
                kind = out.found ? answerFound : answerClean;
                text = std::move(out.text);
            } catch (const std::bad_alloc&) {
                kind = answerOutOfMemory;
            } catch (const std::exception& e) {
                text = e.what();
            } catch (...) {
                text = "a worker's check failed";
            }
        }
        // One kind byte, an 8-byte little-endian text length, then the text: the 9-byte header
        // that takeAnswers parses.
        std::string answer(1, char(kind));
        put64(answer, text.size());
        answer += text;
        if (!writeFully(fd, answer.data(), answer.size())) ::_exit(1);
    }
}

// The constructor sets it and only that pool's destructor clears it.
WorkerPool* activePool = nullptr;

} // namespace

struct WorkerPool::Impl {
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::string out;                  // request bytes not yet written
        std::string in;                   // answer bytes not yet complete
        // A worker takes requests one by one over a single stream and answers in the same order,
        // so front() is the number that the next answer belongs to.
        std::deque<std::uint64_t> waiting; // numbers of the paragraphs given, in order
        // Text bytes of the paragraphs in `waiting`; submit adds it to waiting.size() to pick the
        // least loaded worker.
        std::size_t bytesWaiting = 0;
    };

    Check check;
    Deliver deliver;
    std::vector<Worker> workers;
    // Answers held by paragraph number until every earlier number has been delivered.
    std::map<std::uint64_t, CheckOutput> ready;
    std::map<std::uint64_t, std::size_t> sizes; // text bytes of each paragraph on its way
    std::uint64_t next = 0;                      // number of the next paragraph submitted
    std::uint64_t nextDelivered = 0;
    std::size_t bytesOnTheWay = 0;

    // Stops at the first socketpair or fork failure and keeps the workers started so far;
    // SOCK_CLOEXEC keeps the sockets out of any program that is executed later.
    void start(unsigned count) {
        for (unsigned i = 0; i < count; ++i) {
            int fds[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
            const pid_t pid = ::fork();
            if (pid < 0) {
                ::close(fds[0]);
                ::close(fds[1]);
                return;
            }
            // The child never returns from serve, so it never reaches the parent's bookkeeping
            // below.
            if (pid == 0) {
                // The other workers' ends would keep them from seeing the end of their work.
                for (const Worker& w : workers) ::close(w.fd);
                ::close(fds[0]);
                serve(fds[1], check);
            }
            ::close(fds[1]);
            // The child's end is closed above, so a worker that dies shows up on fds[0] as end of
            // file or an error.
            Worker w;
            w.pid = pid;
            w.fd = fds[0];
            workers.push_back(std::move(w));
        }
    }

    // Closing every socket first lets idle workers read end of file and exit before any waitpid.
    // Workers still owing answers get SIGTERM before they are reaped, so stop does not wait for
    // their checks to finish.
    void stop() {
        for (Worker& w : workers) {
            if (w.fd >= 0) ::close(w.fd);
            w.fd = -1;
        }
        for (Worker& w : workers) {
            // A pid of -1 marks a worker that failed() has already reaped.
            if (w.pid <= 0) continue;
            // A worker still in a long check is not waited for.
            if (!w.waiting.empty()) ::kill(w.pid, SIGTERM);
            int status = 0;
            while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
            w.pid = -1;
        }
    }

    // An empty `why` means the connection broke: it closes the socket, reaps the child and reports
    // its signal or exit status. A non-empty `why` is thrown as given. It always ends by throwing
    // WorkerFailure.
    [[noreturn]] void failed(Worker& w, const std::string& why) {
        std::string reason = why;
        int status = 0;
        if (w.pid > 0 && why.empty()) {
            ::close(w.fd);
            w.fd = -1;
            pid_t r;
            while ((r = ::waitpid(w.pid, &status, 0)) < 0 && errno == EINTR) {
            }
            // If waitpid fails, the reason stays empty and the generic message below is used.
            if (r == w.pid) {
                w.pid = -1;
                if (WIFSIGNALED(status))
                    reason = "a worker process was ended by signal " + std::to_string(WTERMSIG(status));
                else
                    reason = "a worker process ended unexpectedly (status " + std::to_string(WEXITSTATUS(status)) + ")";
            }
        }
        if (reason.empty()) reason = "a worker process ended unexpectedly";
        throw WorkerFailure(reason);
    }

    // Moves bytes both ways; with `wait`, until at least something happened.
    void pump(bool wait) {
        // Only workers with bytes to send or answers owed are polled, and owners maps each pollfd
        // back to its worker. With wait false, poll returns at once, so submit never blocks here.
        std::vector<pollfd> polls;
        std::vector<std::size_t> owners;
        for (std::size_t i = 0; i < workers.size(); ++i) {
            Worker& w = workers[i];
            short events = 0;
            if (!w.out.empty()) events |= POLLOUT;
            if (!w.waiting.empty()) events |= POLLIN;
            if (events == 0) continue;
            polls.push_back(pollfd{w.fd, events, 0});
            owners.push_back(i);
        }
        // Returning here also avoids a poll(-1) on no descriptors, which would never return.
        if (polls.empty()) return;
        int n;
        while ((n = ::poll(polls.data(), polls.size(), wait ? -1 : 0)) < 0 && errno == EINTR) {
        }
        if (n < 0) throw WorkerFailure(std::string("cannot wait for the workers: ") + std::strerror(errno));
        for (std::size_t k = 0; k < polls.size(); ++k) {
            Worker& w = workers[owners[k]];
            const short got = polls[k].revents;
            if ((got & POLLOUT) && !w.out.empty()) {
                // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE; whatever a
                // partial send leaves in `out` waits for the next pump.
                const ssize_t put = ::send(w.fd, w.out.data(), w.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (put > 0)
                    w.out.erase(0, std::size_t(put));
                else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    failed(w, {});
            }
            // POLLHUP and POLLERR also go through recv, so a dead worker appears as r == 0 or an
            // error and is reported by failed().
            if (got & (POLLIN | POLLHUP | POLLERR)) {
                // One recv of up to 64 KiB per worker per pump; a longer answer builds up in `in`
                // over several calls.
                char buffer[1 << 16];
                const ssize_t r = ::recv(w.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (r > 0)
                    w.in.append(buffer, std::size_t(r));
                else if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    failed(w, {});
                takeAnswers(w);
            }
        }
        // Delivering after every pump lets outputs go out as soon as the next number in order has
        // arrived.
        deliverReady();
    }

    // Takes as many complete answers as `in` holds and leaves a partial one for later. With a
    // length field of 5, for example, 14 bytes give one answer and an empty `in`, while 12 bytes
    // wait.
    void takeAnswers(Worker& w) {
        for (;;) {
            if (w.in.size() < 9) return;
            const std::size_t length = get(w.in.data() + 1, 8);
            // in.size() is at least 9 here, so the subtraction cannot wrap.
            if (w.in.size() - 9 < length) return;
            const unsigned char kind = static_cast<unsigned char>(w.in[0]);
            std::string text = w.in.substr(9, length);
            w.in.erase(0, 9 + length);
            if (w.waiting.empty()) failed(w, "a worker answered what it was not asked");
            // The paragraph's number stays in `waiting`; the bad_alloc reaches the caller of
            // submit or drain.
            if (kind == answerOutOfMemory) throw std::bad_alloc();
            if (kind == answerFailed) failed(w, text);
            const std::uint64_t number = w.waiting.front();
            w.waiting.pop_front();
            const std::size_t size = sizes[number];
            sizes.erase(number);
            w.bytesWaiting -= size;
            bytesOnTheWay -= size;
            // The paragraph no longer counts against the byte limit; it is delivered once all
            // earlier numbers have been.
            ready[number] = CheckOutput{std::move(text), kind == answerFound};
        }
    }

    // Stops at the first gap: with ready holding 3 and 5 and nextDelivered at 3, it delivers 3 and
    // then waits for 4. The entry is erased and the counter advanced before deliver runs, so a
    // throwing deliver leaves the two consistent.
    void deliverReady() {
        for (auto it = ready.find(nextDelivered); it != ready.end(); it = ready.find(nextDelivered)) {
            const CheckOutput out = std::move(it->second);
            ready.erase(it);
            ++nextDelivered;
            deliver(out);
        }
    }

    // Paragraphs submitted and not yet delivered, including answered ones that are held behind a
    // gap.
    std::size_t onTheWay() const { return std::size_t(next - nextDelivered); }
};

// The workers are forked here, so each inherits the checker as it stands at this call; start may
// leave fewer than `count`.
WorkerPool::WorkerPool(unsigned count, Check check, Deliver deliver) : impl_(std::make_unique<Impl>()) {
    impl_->check = std::move(check);
    impl_->deliver = std::move(deliver);
    impl_->start(count);
    activePool = this;
}

// stop kills workers that still owe answers, and their outputs are never delivered.
WorkerPool::~WorkerPool() {
    if (activePool == this) activePool = nullptr;
    impl_->stop();
}

unsigned WorkerPool::size() const { return unsigned(impl_->workers.size()); }

void WorkerPool::submit(const std::string& name, const Paragraph& paragraph) {
    Impl& d = *impl_;
    // Draining first keeps output order if the pool has no workers; the check then runs right
    // here.
    if (d.workers.empty()) {
        // Nothing to hand it to: checked here, after everything before it.
        drain();
        const CheckOutput out = d.check(name, paragraph);
        d.deliver(out);
        return;
    }
    const std::size_t size = paragraph.text.size() * sizeof(char16_t);
    // The load is text bytes plus paragraph count; on a tie, min_element picks the first such
    // worker.
    auto least = std::min_element(d.workers.begin(), d.workers.end(), [](const auto& a, const auto& b) {
        return a.bytesWaiting + a.waiting.size() < b.bytesWaiting + b.waiting.size();
    });
    const std::uint64_t number = d.next++;
    least->out += encodeRequest(name, paragraph);
    least->waiting.push_back(number);
    least->bytesWaiting += size;
    d.sizes[number] = size;
    d.bytesOnTheWay += size;
    d.pump(false);
    // Back pressure: with 4 workers, submit waits while 64 or more paragraphs are undelivered or
    // more than 8 MiB of text is on its way; pump(true) blocks in poll until a worker takes bytes
    // or answers.
    while (d.onTheWay() > 0 &&
           (d.onTheWay() >= paragraphsPerWorker * d.workers.size() || d.bytesOnTheWay > maxBytesOnTheWay))
        d.pump(true);
}

// Pumps with waiting until every submitted number has been delivered, and throws whatever pump or
// deliver throws.
void WorkerPool::drain() {
    Impl& d = *impl_;
    d.deliverReady();
    while (d.onTheWay() > 0) d.pump(true);
}

void WorkerPool::drainActive() {
    if (activePool != nullptr) activePool->drain();
}

// The affinity mask may allow fewer processors than are online; its count comes first, then the
// online count, and 1 if both fail.
unsigned availableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return unsigned(n);
    }
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? unsigned(n) : 1;
}

} // namespace proofread
