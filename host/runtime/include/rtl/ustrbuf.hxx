/*
 * Keeps its UTF-16 text in a std::u16string and forwards each edit to it. Negative capacities and
 * lengths are clamped to zero before reserve and setLength's resize. toString copies the text into
 * a new OUString and leaves the buffer as it is. makeStringAndClear copies the text the same way
 * and then empties the buffer for reuse.
 */
#pragma once
// rtl::OUStringBuffer: a growable UTF-16 buffer that makes OUStrings.

#include <rtl/ustring.hxx>

#include <string>

namespace rtl {

class SALQX_DLLPUBLIC OUStringBuffer {
public:
    OUStringBuffer() = default;
    explicit OUStringBuffer(std::int32_t capacity) { buf_.reserve(capacity > 0 ? capacity : 0); }
    explicit OUStringBuffer(std::u16string_view s) : buf_(s) {}
    OUStringBuffer(const OUString& s) : buf_(s.view()) {}

    std::int32_t getLength() const noexcept { return static_cast<std::int32_t>(buf_.size()); }
    bool isEmpty() const noexcept { return buf_.empty(); }
    const char16_t* getStr() const noexcept { return buf_.c_str(); }
    char16_t& operator[](std::int32_t i) { return buf_[i]; }
    char16_t operator[](std::int32_t i) const { return buf_[i]; }
    // Growing pads the new part with u'\0', and a negative len empties the buffer.
    void setLength(std::int32_t len) { buf_.resize(len > 0 ? len : 0, u'\0'); }
    void ensureCapacity(std::int32_t cap) { buf_.reserve(cap > 0 ? cap : 0); }

    OUStringBuffer& append(std::u16string_view s) { buf_.append(s); return *this; }
    OUStringBuffer& append(const OUString& s) { buf_.append(s.view()); return *this; }
    OUStringBuffer& append(const char16_t* s, std::int32_t len) { buf_.append(s, len); return *this; }
    OUStringBuffer& append(char16_t c) { buf_.push_back(c); return *this; }
    OUStringBuffer& append(std::int32_t i) { return append(OUString::number(i)); }
    OUStringBuffer& append(std::int64_t i) { return append(OUString::number(static_cast<long long>(i))); }
    OUStringBuffer& append(double d) { return append(OUString::number(d)); }
    // Each byte is widened through unsigned char to one UTF-16 unit, so bytes above 0x7F become
    // U+0080 to U+00FF rather than negative values.
    OUStringBuffer& appendAscii(std::string_view ascii) {
        for (char c : ascii) buf_.push_back(static_cast<unsigned char>(c));
        return *this;
    }
    OUStringBuffer& appendUtf32(std::uint32_t c);
    OUStringBuffer& insert(std::int32_t pos, std::u16string_view s) { buf_.insert(pos, s); return *this; }
    OUStringBuffer& remove(std::int32_t start, std::int32_t len) { buf_.erase(start, len); return *this; }
    // The default of 0 empties the buffer. len goes to resize without clamping, so it must not be
    // negative; a len larger than the length pads with u'\0'.
    OUStringBuffer& truncate(std::int32_t len = 0) { buf_.resize(len); return *this; }
    OUStringBuffer& replace(std::int32_t start, std::int32_t len, std::u16string_view s) { buf_.replace(start, len, s); return *this; }
    // Returns -1 when s does not occur at or after from.
    std::int32_t indexOf(std::u16string_view s, std::int32_t from = 0) const noexcept {
        auto p = buf_.find(s, from);
        return p == std::u16string::npos ? -1 : static_cast<std::int32_t>(p);
    }
    std::u16string_view view() const noexcept { return buf_; }
    operator std::u16string_view() const noexcept { return buf_; }

    OUString toString() const { return OUString(buf_.data(), getLength()); }
    // The text is copied out before the clear, so the returned string does not change with later
    // edits to the buffer.
    OUString makeStringAndClear() {
        OUString s(buf_.data(), getLength());
        buf_.clear();
        return s;
    }

private:
    std::u16string buf_;
};

} // namespace rtl

using rtl::OUStringBuffer;
