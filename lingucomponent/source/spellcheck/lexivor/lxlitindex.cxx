/*
 * Supplies the literal conditions of every rule in a package, taking them from a sidecar index
 * file next to the package when it matches and otherwise analysing each rule's pattern afresh. The
 * index is accepted only if its magic, both version numbers, a fingerprint of every rule's pattern
 * and analysed flags, and the rule count all match, and its bytes parse exactly to the end. Writer
 * and Reader encode the same little-endian layout field for field, so a change to one must be
 * mirrored in the other and in the format version.
 */
#include "lxlitindex.hxx"

#include "lxrfile.hxx"

#include <osl/file.h>
#include <sal/logging.hxx>

namespace lexivor {
namespace {

constexpr char logArea[] = "lingucomponent.lexivor";
constexpr std::string_view magic = "LXLITIDX";
constexpr std::uint32_t indexFormatVersion = 1;
// A literal of the prefilter is at most this long (its leading lengths are 16-bit).
constexpr std::uint32_t maxLiteralLength = 0xFFFF;

// FNV-1a, 64 bits.
struct Fingerprint {
    // FNV-1a offset basis; each byte is XORed in and then multiplied by the FNV 64-bit prime.
    std::uint64_t value = 0xcbf29ce484222325ull;
    void add(std::string_view bytes) {
        for (unsigned char c : bytes) {
            value ^= c;
            value *= 0x100000001b3ull;
        }
    }
    void add(std::uint32_t n) {
        // Bytes are added low first, so the fingerprint does not depend on the host's byte order.
        const char bytes[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
        add(std::string_view(bytes, 4));
    }
};

class Writer {
public:
    void bytes(std::string_view b) { out_ += b; }
    void u8(bool b) { out_ += char(b ? 1 : 0); }
    void u32(std::uint32_t n) {
        for (int i = 0; i < 4; ++i) out_ += char((n >> (8 * i)) & 0xFF);
    }
    void u64(std::uint64_t n) {
        u32(std::uint32_t(n));
        u32(std::uint32_t(n >> 32));
    }
    // Each literal is one flag byte, a 32-bit length in code units, then every UTF-16 unit low
    // byte first; an empty list writes only its count.
    void literals(const std::vector<Literal>& list) {
        u32(std::uint32_t(list.size()));
        for (const Literal& l : list) {
            u8(l.folded);
            u32(std::uint32_t(l.text.size()));
            for (char16_t c : l.text) {
                out_ += char(c & 0xFF);
                out_ += char(c >> 8);
            }
        }
    }
    // Moves the buffer out, so a second call returns an empty string.
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads in place; every read fails once one has run past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    // Is false after any failed read, so a broken file can never look fully consumed.
    bool atEnd() const { return ok_ && at_ == in_.size(); }
    std::size_t left() const { return in_.size() - at_; }

    bool bytes(std::string_view expected) {
        // take() has already advanced, so the compared bytes start at at_ minus the expected size.
        if (!take(expected.size()) || in_.substr(at_ - expected.size(), expected.size()) != expected) ok_ = false;
        return ok_;
    }
    bool flag(bool& b) {
        if (!take(1)) return false;
        const unsigned char c = static_cast<unsigned char>(in_[at_ - 1]);
        // Only 0 and 1 are valid; any other byte fails the whole reader, not just this read.
        if (c > 1) return ok_ = false;
        b = c == 1;
        return true;
    }
    bool u32(std::uint32_t& n) {
        if (!take(4)) return false;
        n = 0;
        // Rebuilds the little-endian value from the highest byte down, e.g. bytes 01 00 00 00 give
        // 1.
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(in_[at_ - 4 + std::size_t(i)]);
        return true;
    }
    bool u64(std::uint64_t& n) {
        std::uint32_t low = 0, high = 0;
        if (!u32(low) || !u32(high)) return false;
        n = (std::uint64_t(high) << 32) | low;
        return true;
    }
    // A count of items of at least `itemSize` bytes each, which must fit in what is left.
    bool count(std::uint32_t& n, std::size_t itemSize) {
        if (!u32(n)) return false;
        // Dividing instead of multiplying avoids overflow and stops a corrupt count from causing a
        // huge resize: with 10 bytes left and itemSize 5, at most 2 items are allowed.
        if (n > left() / itemSize) return ok_ = false;
        return true;
    }
    bool literals(std::vector<Literal>& list) {
        std::uint32_t n = 0;
        // Five bytes is the smallest literal: its flag byte and its 32-bit length.
        if (!count(n, 5)) return false;
        list.resize(n);
        for (Literal& l : list) {
            std::uint32_t length = 0;
            if (!flag(l.folded) || !u32(length)) return false;
            // Limiting length to half of what is left keeps the unchecked two-byte reads below in
            // range; zero-length literals are rejected.
            if (length == 0 || length > maxLiteralLength || length > left() / 2) return ok_ = false;
            l.text.resize(length);
            for (char16_t& c : l.text) {
                c = char16_t(static_cast<unsigned char>(in_[at_]) | (static_cast<unsigned char>(in_[at_ + 1]) << 8));
                at_ += 2;
            }
        }
        return true;
    }

private:
    bool take(std::size_t n) {
        // Failure is sticky: once ok_ is false, every later take fails too.
        if (!ok_ || n > left()) return ok_ = false;
        at_ += n;
        return true;
    }

    std::string_view in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// capitalizeRuleFlag is cleared before analysis and before fingerprinting, so rules that differ
// only in that flag share an index.
std::uint32_t analysedFlags(const Rule& rule) { return rule.flags & ~capitalizeRuleFlag; }

// The whole file, or nothing when it is missing, not a regular file, larger
// than an index of a package can be, or unreadable.
std::optional<std::string> readIndexFile(const OUString& url) {
    // 256 MiB.
    constexpr std::uint64_t maxIndexSize = 256u << 20;
    if (!isRegularFileUrl(url)) return std::nullopt;
    oslFileHandle handle = nullptr;
    if (osl_openFile(url.pData, &handle, osl_File_OpenFlag_Read) != osl_File_E_None) return std::nullopt;
    std::optional<std::string> bytes;
    std::uint64_t size = 0, read = 0;
    if (osl_getFileSize(handle, &size) == osl_File_E_None && size <= maxIndexSize) {
        std::string buffer(std::size_t(size), '\0');
        // The file is used only when one read returns all of its bytes.
        if (osl_readFile(handle, buffer.data(), size, &read) == osl_File_E_None && read == size)
            bytes = std::move(buffer);
    }
    osl_closeFile(handle);
    return bytes;
}

} // namespace

std::u16string literalIndexName(std::u16string_view packageName) {
    std::u16string name(packageName);
    // Drops a four-character extension such as ".pkg", so "grammar.pkg" gives "grammar.literals";
    // a name without a dot in that place keeps all of its text.
    if (name.size() >= 4 && name[name.size() - 4] == u'.') name.resize(name.size() - 4);
    return name + u".literals";
}

std::uint64_t literalInputs(const RuleFile& file) {
    Fingerprint f;
    // The rule count and each pattern's length are hashed as well as the pattern bytes, so
    // "ab","c" and "a","bc" give different fingerprints.
    f.add(file.ruleCount());
    for (std::uint32_t i = 0; i < file.ruleCount(); ++i) {
        const Rule rule = file.getRule(i);
        const std::string_view pattern = file.getStringView(rule.pattern);
        f.add(analysedFlags(rule));
        f.add(std::uint32_t(pattern.size()));
        f.add(pattern);
    }
    return f.value;
}

std::vector<LiteralCondition> analysePackage(const RuleFile& file) {
    std::vector<LiteralCondition> conditions;
    conditions.reserve(file.ruleCount());
    for (std::uint32_t i = 0; i < file.ruleCount(); ++i) {
        const Rule rule = file.getRule(i);
        // One condition per rule, in rule order, which is the order the index stores them in.
        conditions.push_back(requiredLiterals(file.getString(rule.pattern).view(), analysedFlags(rule)));
    }
    return conditions;
}

// The field order here must match readLiteralIndex exactly.
std::string writeLiteralIndex(const std::vector<LiteralCondition>& conditions, std::uint64_t inputs) {
    Writer w;
    w.bytes(magic);
    w.u32(indexFormatVersion);
    w.u32(literalAnalysisVersion);
    w.u64(inputs);
    w.u32(std::uint32_t(conditions.size()));
    for (const LiteralCondition& c : conditions) {
        w.u32(std::uint32_t(c.clauses.size()));
        for (const auto& clause : c.clauses) w.literals(clause);
        w.literals(c.leading);
        w.literals(c.preceding);
        // The presence flag comes first; the two 64-bit ASCII words and the others flag follow
        // only when it is set.
        w.u8(c.firstUnits.has_value());
        if (c.firstUnits) {
            w.u64(c.firstUnits->ascii[0]);
            w.u64(c.firstUnits->ascii[1]);
            w.u8(c.firstUnits->others);
        }
        w.u8(c.atWordBoundary);
    }
    return w.take();
}

std::optional<std::vector<LiteralCondition>> readLiteralIndex(std::string_view bytes, std::uint64_t inputs,
                                                              std::size_t ruleCount) {
    Reader r(bytes);
    std::uint32_t format = 0, analysis = 0, rules = 0;
    std::uint64_t fingerprint = 0;
    if (!r.bytes(magic) || !r.u32(format) || !r.u32(analysis) || !r.u64(fingerprint) || !r.u32(rules))
        return std::nullopt;
    // An index written for other rules or by another analysis is rejected rather than partly used.
    if (format != indexFormatVersion || analysis != literalAnalysisVersion || fingerprint != inputs || rules != ruleCount)
        return std::nullopt;
    // Every rule takes at least 14 bytes: three counts and two flags.
    if (rules > r.left() / 14) return std::nullopt;
    std::vector<LiteralCondition> conditions(rules);
    for (LiteralCondition& c : conditions) {
        std::uint32_t clauses = 0;
        // Each clause takes at least the 4 bytes of its literal count.
        if (!r.count(clauses, 4)) return std::nullopt;
        c.clauses.resize(clauses);
        for (auto& clause : c.clauses)
            if (!r.literals(clause) || clause.empty()) return std::nullopt;
        bool hasFirstUnits = false;
        if (!r.literals(c.leading) || !r.literals(c.preceding) || !r.flag(hasFirstUnits)) return std::nullopt;
        if (hasFirstUnits) {
            UnitSet units;
            if (!r.u64(units.ascii[0]) || !r.u64(units.ascii[1]) || !r.flag(units.others)) return std::nullopt;
            c.firstUnits = units;
        }
        if (!r.flag(c.atWordBoundary)) return std::nullopt;
    }
    // Trailing bytes after the last rule also reject the file.
    if (!r.atEnd()) return std::nullopt;
    return conditions;
}

std::vector<LiteralCondition> packageConditions(const RuleFile& file, const OUString& packageUrl) {
    const std::u16string indexName = literalIndexName(packageUrl.view());
    const OUString indexUrl(indexName);
    // A missing or unreadable index goes straight to analysis without a log entry; only a present
    // but mismatched one is logged.
    if (const std::optional<std::string> bytes = readIndexFile(indexUrl)) {
        if (auto conditions = readLiteralIndex(*bytes, literalInputs(file), file.ruleCount())) {
            QX_LOG_INFO(logArea, "literal conditions from <" << indexUrl << ">");
            return std::move(*conditions);
        }
        QX_LOG_INFO(logArea, "<" << indexUrl << "> is not this package's literal index");
    }
    // The conditions analysed here are returned but not written back as an index.
    return analysePackage(file);
}

} // namespace lexivor
