// Heap allocations counted for the benchmarks' "allocs" counter.
//
// Linking bench_support replaces malloc, calloc and realloc in the program with
// wrappers that count each call and pass it on to the C library.  The counter
// is a plain integer: the benchmarks that read it run on one thread.

#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

namespace benchsupport {

// Calls of malloc, calloc and realloc since the program started.
std::size_t allocationCount();

// Counts the allocations from its construction on and reports them, per
// iteration, as the counter "allocs" of a benchmark:
//     AllocationCounter allocs;
//     for (auto _ : state) { ... }
//     allocs.report(state);
class AllocationCounter {
public:
    AllocationCounter() : before_(allocationCount()) {}
    void report(benchmark::State& state) const {
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - before_),
                                                      benchmark::Counter::kAvgIterations);
    }

private:
    std::size_t before_;
};

} // namespace benchsupport
