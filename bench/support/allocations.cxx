// The counting malloc, calloc and realloc.  They live in the same object file as
// allocationCount(), so a benchmark that reads the counter always links them.

#include <benchsupport/allocations.hxx>

namespace {
std::size_t g_allocations = 0;
} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
    ++g_allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t m) {
    ++g_allocations;
    return __libc_calloc(n, m);
}
void* realloc(void* p, std::size_t n) {
    ++g_allocations;
    return __libc_realloc(p, n);
}
}

namespace benchsupport {

std::size_t allocationCount() { return g_allocations; }

} // namespace benchsupport
