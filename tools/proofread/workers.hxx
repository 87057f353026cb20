#pragma once
// Checking paragraphs in worker processes.
//
// The checker service serialises every call within one process, so processes
// are the unit of parallelism.  A WorkerPool forks its workers from the
// calling process, so that each starts with its own copy of the checker in the
// state it had at that moment (host started, package loaded, rules compiled so
// far).  The caller keeps reading and splitting its input and submits the
// paragraphs; each worker runs the check function on the paragraphs it is
// given and sends back the text to print, and the pool hands these texts to
// the deliver function strictly in the order in which the paragraphs were
// submitted.  The output is therefore the same as checking the paragraphs one
// after the other in the calling process.
//
// Anything that the caller prints itself (a complaint about its input, the
// end of the output) must come after the outputs of the paragraphs submitted
// before it: drain() delivers all of them, and WorkerPool::drainActive() does
// so for the pool that exists at the time, if any.
//
// A worker that cannot be started leaves the pool with fewer workers; with
// none, submit() checks in the calling process.  A worker that ends before it
// has answered, or whose check throws, makes submit() or drain() throw
// WorkerFailure (std::bad_alloc when the worker ran out of memory).  The deliver function may throw; the pool stays usable for
// destruction only.

#include "textmap.hxx"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace proofread {

// What checking one paragraph gave: the text to print, and whether it found an error.
struct CheckOutput {
    std::string text;
    bool found = false;
};

struct WorkerFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class WorkerPool {
public:
    using Check = std::function<CheckOutput(const std::string& name, const Paragraph& paragraph)>;
    using Deliver = std::function<void(const CheckOutput& output)>;

    WorkerPool(unsigned count, Check check, Deliver deliver);
    // Ends the workers; outputs not yet delivered are dropped.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Hands the paragraph to a worker; may deliver outputs of earlier ones, and
    // waits while too much is on its way.
    void submit(const std::string& name, const Paragraph& paragraph);
    // Delivers the outputs of every paragraph submitted.
    void drain();
    // The number of workers running.
    unsigned size() const;

    // drain() of the pool that exists now, if there is one.
    static void drainActive();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The processors that this process may run on, at least 1.
unsigned availableProcessors();

} // namespace proofread
