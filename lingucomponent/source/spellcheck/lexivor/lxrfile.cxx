/*
 * Maps a compiled rule package read-only and gives checked access to its parts. load() opens and
 * maps the file; parse() then reads the little-endian header and checks that every table lies
 * inside the file, that the string pool ends with a zero byte and that each constant's entries
 * fit. It also builds a map from option names to indices. After that, accessors read fixed-size
 * records straight from the mapping, strings are zero-terminated UTF-8 at offsets into the pool,
 * and constants are searched by binary search. The mapping and handle live as long as the RuleFile
 * and are released by its destructor.
 */
#include "lxrfile.hxx"

#include <osl/file.h>
#include <sal/logging.hxx>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace lexivor {

namespace {

constexpr char logArea[] = "lingucomponent.lexivor";
// Header offsets and sizes are 32 bits, so a larger file could not be addressed.
constexpr std::uint64_t maxFileSize = 0xFFFFFFFFu;

std::uint32_t readU32(const unsigned char* p) {
    // Little-endian: the bytes 01 02 00 00 give 513.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}


// Whether [offset, offset + size) lies inside a file of fileSize bytes; all in
// 64 bits, and never computing offset + size, so nothing wraps.
bool fits(std::uint64_t fileSize, std::uint64_t offset, std::uint64_t size) {
    // For a 100-byte file, offset 90 and size 20: 100 - 90 = 10 is below 20, so it does not fit.
    return offset <= fileSize && fileSize - offset >= size;
}

// Compares a zero-terminated entry key with the searched bytes as unsigned bytes,
// a proper prefix being smaller.  The key cannot run past the pool: the pool's
// last byte is 0.
int compareKey(const char* entryKey, std::string_view key) {
    const auto* e = reinterpret_cast<const unsigned char*>(entryKey);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const std::size_t n = key.size();
    for (std::size_t i = 0;; ++i) {
        // For the entry "ab" and the key "abc" the entry ends at 2 with a key unit left, giving
        // -1.
        if (e[i] == 0) return i == n ? 0 : -1;
        if (i == n) return 1;
        if (e[i] != k[i]) return e[i] < k[i] ? -1 : 1;
    }
}

OUString decode(std::string_view utf8) {
    // Most pool strings (option names, words, patterns) are ASCII: widen them
    // directly into the new string instead of going through the converter.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        const auto length = static_cast<std::int32_t>(utf8.size());
        // The new string has room for length units plus the terminator written below; a byte below
        // 0x80 is the same code in UTF-16.
        OUString s(rtl_uString_alloc(length), nullptr);
        std::copy(utf8.begin(), utf8.end(), s.pData->buffer);
        s.pData->buffer[length] = 0;
        return s;
    }
    return OUString(utf8.data(), static_cast<std::int32_t>(utf8.size()), RTL_TEXTENCODING_UTF8);
}

} // namespace

bool isRegularFileUrl(const OUString& url) {
    oslDirectoryItem item = nullptr;
    if (osl_getDirectoryItem(url.pData, &item) != osl_File_E_None) return false;
    oslFileStatus status{};
    status.uStructSize = sizeof status;
    // Only a regular file or a link passes; any failure to read the type counts as no.
    const bool ok = osl_getFileStatus(item, &status, osl_FileStatus_Mask_Type) == osl_File_E_None
                    && (status.uValidFields & osl_FileStatus_Mask_Type) != 0
                    && (status.eType == osl_File_Type_Regular || status.eType == osl_File_Type_Link);
    osl_releaseDirectoryItem(item);
    return ok;
}

RuleFile::~RuleFile() {
    // Unmaps before closing the handle the mapping came from; each step is skipped if it was never
    // acquired.
    if (data_ != nullptr) osl_unmapMappedFile(handle_, const_cast<unsigned char*>(data_), size_);
    if (handle_ != nullptr) osl_closeFile(handle_);
}

std::shared_ptr<const RuleFile> RuleFile::load(const OUString& url) {
    // Constructed first so that everything acquired below is released on every
    // failure path by the destructor.
    auto file = std::make_shared<RuleFile>(Private{});
    // Only a regular file or a link, whose target the size check below vets (a
    // FIFO or a device has no size).
    if (!isRegularFileUrl(url) || osl_openFile(url.pData, &file->handle_, osl_File_OpenFlag_Read) != osl_File_E_None) {
        // Cleared so the destructor closes no handle when opening failed.
        file->handle_ = nullptr;
        QX_LOG_WARN(logArea, "cannot open <" << url << ">");
        return {};
    }
    std::uint64_t size = 0;
    // At least headerSize bytes, so parse() reads every header field without further checks.
    if (osl_getFileSize(file->handle_, &size) != osl_File_E_None || size < headerSize || size > maxFileSize) {
        QX_LOG_WARN(logArea, "bad size for <" << url << ">");
        return {};
    }
    void* addr = nullptr;
    if (osl_mapFile(file->handle_, &addr, size, 0, osl_File_MapFlag_RandomAccess) != osl_File_E_None
        || addr == nullptr) {
        QX_LOG_WARN(logArea, "cannot map <" << url << ">");
        return {};
    }
    // Set only after mapping succeeded, so the destructor unmaps exactly what was mapped.
    file->data_ = static_cast<const unsigned char*>(addr);
    file->size_ = size;
    if (!file->parse()) {
        QX_LOG_WARN(logArea, "not a usable rule package: <" << url << ">");
        return {};
    }
    QX_LOG_INFO(logArea, "loaded " << file->ruleCount_ << " rules for " << file->packageName_ << " from <" << url
                                << ">: " << file->description_);
    // Every failure above returns an empty pointer after a warning.
    return file;
}

// Every count and offset comes from the file, so each table is checked here before any reader uses
// it; the accessors below rely on these checks and do not repeat them.
bool RuleFile::parse() {
    const unsigned char* h = data_;
    if (std::memcmp(h + header::magic, packageMagic, sizeof packageMagic) != 0 || readU32(h + header::version) != formatVersion) return false;

    languageTagCount_ = readU32(h + header::languageTagCount);
    optionCount_ = readU32(h + header::optionCount);
    ruleCount_ = readU32(h + header::ruleCount);
    namedGroupCount_ = readU32(h + header::namedGroupCount);
    codeSize_ = readU32(h + header::codeSize);
    constantCount_ = readU32(h + header::constantCount);
    stringPoolSize_ = readU32(h + header::stringPoolSize);
    const std::uint32_t stringPoolOffset = readU32(h + header::stringPoolOffset);
    const std::uint32_t entryPoolOffset = readU32(h + header::entryPoolOffset);
    // The entry pool has no size field: it runs up to the string pool, and is empty when the
    // string pool comes first.
    entryPoolSize_ = stringPoolOffset > entryPoolOffset ? stringPoolOffset - entryPoolOffset : 0;

    struct Region {
        std::size_t offsetField;
        std::uint64_t size;
        const unsigned char** start;
    };
    // Sizes are products in 64 bits, so a large count cannot wrap.
    const Region regions[] = {
        {header::languageTagOffset, std::uint64_t(languageTagCount_) * 4, &languageTagTable_},
        {header::optionOffset, std::uint64_t(optionCount_) * optionRecordSize, &optionTable_},
        {header::ruleOffset, std::uint64_t(ruleCount_) * ruleRecordSize, &ruleTable_},
        {header::namedGroupOffset, std::uint64_t(namedGroupCount_) * namedGroupRecordSize, &namedGroupTable_},
        {header::codeOffset, codeSize_, &code_},
        {header::constantOffset, std::uint64_t(constantCount_) * constantRecordSize, &constantTable_},
        {header::entryPoolOffset, entryPoolSize_, &entryPool_},
        {header::stringPoolOffset, stringPoolSize_, &stringPool_},
    };
    for (const Region& r : regions) {
        const std::uint32_t offset = readU32(h + r.offsetField);
        if (!fits(size_, offset, r.size)) return false;
        // An empty region keeps a null start, so nothing can ever be read from it.
        *r.start = r.size == 0 ? nullptr : data_ + offset;
    }

    // This zero is what lets getStringView and compareKey stop inside the pool, and strings are
    // read only after it is checked.
    if (stringPoolSize_ == 0 || stringPool_[stringPoolSize_ - 1] != 0) return false;

    packageName_ = getString(readU32(h + header::packageName));
    displayName_ = getString(readU32(h + header::displayName));
    description_ = getString(readU32(h + header::description));
    languageTags_.reserve(languageTagCount_);
    for (std::uint32_t i = 0; i < languageTagCount_; ++i) languageTags_.push_back(getString(readU32(languageTagTable_ + 4 * i)));

    for (std::uint32_t i = 0; i < constantCount_; ++i) {
        const Constant c = getConstant(i);
        // A pattern is an offset into the string pool; word lists have 4-byte entries and word
        // maps 8-byte ones, which entry() later indexes without checks.
        if (c.kind == std::uint32_t(ConstantKind::Pattern)) {
            if (c.offset >= stringPoolSize_) return false;
            continue;
        }
        const std::uint64_t bytes = std::uint64_t(c.count) * (c.kind == std::uint32_t(ConstantKind::WordMap) ? 8 : 4);
        if (!fits(entryPoolSize_, c.offset, bytes)) return false;
    }

    for (std::uint32_t i = 0; i < ruleCount_; ++i)
        if (getRule(i).trigram > maxTrigram) return false;

    for (std::uint32_t i = 0; i < optionCount_; ++i)
        optionsByName_.try_emplace(getString(getOption(i).name), static_cast<std::int32_t>(i));

    // A package needs a name and at least one rule.
    return !packageName_.isEmpty() && ruleCount_ != 0;
}

std::string_view RuleFile::getStringView(std::uint32_t ref) const {
    // Out-of-range references give an empty view, including references stored inside entries,
    // which parse() does not check.
    if (ref >= stringPoolSize_) return {};
    const char* s = reinterpret_cast<const char*>(stringPool_ + ref);
    // The pool ends with a zero byte, so this stops inside it.
    return {s, std::strlen(s)};
}

const char* RuleFile::getCString(std::uint32_t ref) const {
    if (ref >= stringPoolSize_) return "";
    return reinterpret_cast<const char*>(stringPool_ + ref);
}

OUString RuleFile::getString(std::uint32_t ref) const {
    const std::string_view s = getStringView(ref);
    if (s.empty()) return OUString();
    return decode(s);
}

Rule RuleFile::getRule(std::uint32_t index) const {
    // An index out of range gives a default Rule; the eleven words are read in record order.
    if (index >= ruleCount_) return Rule{};
    const unsigned char* p = ruleTable_ + std::size_t(index) * ruleRecordSize;
    return Rule{readU32(p),      readU32(p + 4),  readU32(p + 8),  readU32(p + 12),
                readU32(p + 16), readU32(p + 20), readU32(p + 24), readU32(p + 28),
                readU32(p + 32), readU32(p + 36), readU32(p + 40)};
}

Option RuleFile::getOption(std::uint32_t index) const {
    if (index >= optionCount_) return Option{};
    const unsigned char* p = optionTable_ + std::size_t(index) * optionRecordSize;
    return Option{readU32(p), readU32(p + 4)};
}

NamedGroup RuleFile::getGroupName(std::uint32_t index) const {
    if (index >= namedGroupCount_) return NamedGroup{};
    const unsigned char* p = namedGroupTable_ + std::size_t(index) * namedGroupRecordSize;
    return NamedGroup{readU32(p), readU32(p + 4)};
}

Constant RuleFile::getConstant(std::uint32_t index) const {
    if (index >= constantCount_) return Constant{};
    const unsigned char* p = constantTable_ + std::size_t(index) * constantRecordSize;
    return Constant{readU32(p), readU32(p + 4), readU32(p + 8), readU32(p + 12)};
}

std::int32_t RuleFile::findOption(std::u16string_view name) const {
    auto it = optionsByName_.find(name);
    // -1 when no option has that name.
    return it == optionsByName_.end() ? -1 : it->second;
}

const unsigned char* RuleFile::entry(const Constant& c, std::uint32_t i, std::size_t elementSize) const {
    // parse() checked offset + count * elementSize against the entry pool.
    assert(i < c.count && "entry index checked by the caller");
    return entryPool_ + c.offset + std::size_t(i) * elementSize;
}

// Binary search over the constant's entries, each starting with a string reference; the entries
// must be ordered as compareKey orders them. The index is returned in 64 bits so that -1 for
// absent differs from every 32-bit index.
std::int64_t RuleFile::search(const Constant& c, std::size_t elementSize, std::string_view key) const {
    std::uint32_t lo = 0;
    std::uint32_t hi = c.count;
    while (lo < hi) {
        // lo + (hi - lo) / 2 stays within 32 bits for any count.
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const int cmp = compareKey(getCString(readU32(entry(c, mid, elementSize))), key);
        if (cmp == 0) return mid;
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

bool RuleFile::constantContains(std::uint32_t index, std::string_view utf8Key) const {
    if (index >= constantCount_) return false;
    const Constant c = getConstant(index);
    // A pattern has no entries to search.
    if (c.kind == std::uint32_t(ConstantKind::Pattern)) return false;
    return search(c, c.kind == std::uint32_t(ConstantKind::WordMap) ? 8 : 4, utf8Key) >= 0;
}

std::optional<OUString> RuleFile::constantLookup(std::uint32_t index, std::string_view utf8Key) const {
    if (index >= constantCount_) return std::nullopt;
    const Constant c = getConstant(index);
    if (c.kind != std::uint32_t(ConstantKind::WordMap)) return std::nullopt;
    const std::int64_t i = search(c, 8, utf8Key);
    if (i < 0) return std::nullopt;
    // A word map entry's second word is the value's string reference.
    return getString(readU32(entry(c, static_cast<std::uint32_t>(i), 8) + 4));
}

std::uint32_t RuleFile::constantEntryCount(std::uint32_t index) const {
    if (index >= constantCount_) return 0;
    const Constant c = getConstant(index);
    // Only word lists report entries, so constantEntryView gives empty for maps and patterns.
    return c.kind == std::uint32_t(ConstantKind::WordList) ? c.count : 0;
}

std::string_view RuleFile::constantEntryView(std::uint32_t index, std::uint32_t entryIndex) const {
    if (entryIndex >= constantEntryCount(index)) return {};
    return getStringView(readU32(entry(getConstant(index), entryIndex, 4)));
}

OUString RuleFile::constantEntry(std::uint32_t index, std::uint32_t entryIndex) const {
    const std::string_view s = constantEntryView(index, entryIndex);
    // Empty views, including invalid references, become empty strings without decoding.
    if (s.empty()) return OUString();
    return decode(s);
}

const unsigned char* RuleFile::getCode(std::uint32_t ref) const {
    // References are one-based, so 0 means no code, and testing it first keeps ref - 1 from
    // wrapping; ref 1 is the code's first byte.
    if (ref == 0 || ref - 1 >= codeSize_) return nullptr;
    return code_ + (ref - 1);
}

} // namespace lexivor
