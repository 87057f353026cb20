// rtl_String storage and the members of rtl::OString; the same scheme as
// rtl_uString (one block per string, a static empty string that is never freed).

#include <rtl/character.hxx>
#include <rtl/string.hxx>

#include "strimpl.hxx"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

namespace {

// Shared empty string: length 0, a lone terminator, and a reference count that acquire and release
// never touch, so it is never freed.
constinit rtl_String g_emptyString{{1}, 0, {0}};

rtl_String* allocString(std::int32_t len) {
    salqx::checkedLength(static_cast<std::size_t>(len));
    // One block holds the header, len characters and a terminating zero; checkedLength above
    // throws std::bad_alloc for lengths beyond std::int32_t.
    void* block = std::malloc(offsetof(rtl_String, buffer) + static_cast<std::size_t>(len) + 1);
    if (block == nullptr) throw std::bad_alloc();
    auto* s = static_cast<rtl_String*>(block);
    // malloc returns raw memory, so the atomic counter is constructed in place; only the
    // terminator of buffer is set and the caller fills the rest.
    new (&s->refCount) std::atomic<std::int32_t>(1);
    s->length = len;
    s->buffer[len] = 0;
    return s;
}

} // namespace

extern "C" {

void rtl_string_acquire(rtl_String* str) noexcept {
    if (str == &g_emptyString) return;
    // Relaxed order suffices because the caller already holds a reference, so the string cannot be
    // freed meanwhile.
    str->refCount.fetch_add(1, std::memory_order_relaxed);
}

void rtl_string_release(rtl_String* str) noexcept {
    if (str == &g_emptyString) return;
    // acq_rel makes every owner's earlier writes visible to the thread that drops the last
    // reference; only that thread destroys the counter and frees the block.
    if (str->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    str->refCount.~atomic();
    std::free(str);
}

rtl_String* rtl_string_newEmpty() noexcept { return &g_emptyString; }

rtl_String* rtl_string_newFromStr(const char* str, std::int32_t len) {
    // Null text or a non-positive length gives the shared empty string.
    if (str == nullptr || len <= 0) return rtl_string_newEmpty();
    rtl_String* s = allocString(len);
    std::copy(str, str + len, s->buffer);
    return s;
}

} // extern "C"

namespace rtl {

OString OString::number(long long i) { return OString(std::to_string(i)); }

std::int32_t OString::indexOf(char c, std::int32_t from) const noexcept {
    if (from < 0) from = 0;
    // A start at or past the end gives -1.
    if (from >= getLength()) return -1;
    auto p = view().find(c, static_cast<std::size_t>(from));
    return p == std::string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::int32_t OString::indexOf(std::string_view s, std::int32_t from) const noexcept {
    if (from < 0) from = 0;
    // Unlike the char overload, a start equal to the length is allowed, so "abc".indexOf("", 3)
    // returns 3.
    if (from > getLength()) return -1;
    auto p = view().find(s, static_cast<std::size_t>(from));
    return p == std::string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

std::int32_t OString::lastIndexOf(char c) const noexcept {
    auto p = view().rfind(c);
    return p == std::string_view::npos ? -1 : static_cast<std::int32_t>(p);
}

// Indices outside the string are clamped to it.
OString OString::copy(std::int32_t begin, std::int32_t count) const {
    // For example, "hello".copy(3, 10) keeps begin at 3 and clamps count to 2, giving "lo"; asking
    // for the whole string returns *this.
    begin = std::clamp(begin, 0, getLength());
    count = std::clamp(count, 0, getLength() - begin);
    if (begin == 0 && count == getLength()) return *this;
    return OString(getStr() + begin, count);
}

OString OString::concat(std::string_view s) const {
    if (s.empty()) return *this;
    // The summed length is checked before allocation, so a sum too large for std::int32_t throws
    // instead of wrapping.
    std::int32_t len = salqx::checkedLength(static_cast<std::size_t>(getLength()) + s.size());
    rtl_String* r = allocString(len);
    std::copy(getStr(), getStr() + getLength(), r->buffer);
    std::copy(s.begin(), s.end(), r->buffer + getLength());
    return OString(r, nullptr);
}

OString OString::toAsciiLowerCase() const {
    // A string with no ASCII upper-case letter is returned as it is, without a new allocation.
    if (std::none_of(getStr(), getStr() + getLength(), [](char c) { return rtl::isAsciiUpperCase(static_cast<unsigned char>(c)); }))
        return *this;
    std::string s(view());
    for (auto& c : s) c = static_cast<char>(rtl::toAsciiLowerCase(static_cast<unsigned char>(c)));
    return OString(s);
}

// Writes all length characters through the view, embedded zero bytes included.
std::ostream& operator<<(std::ostream& os, const OString& s) { return os << s.view(); }

} // namespace rtl
