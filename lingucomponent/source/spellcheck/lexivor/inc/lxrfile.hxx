#pragma once
// lexivor::RuleFile: the read-only view of one compiled rule package (".lxr").
//
// The file is mapped as a whole and read in place.  All integers are unsigned
// 32-bit little-endian values at any byte offset.  Every table and section is
// located by an offset and a count or size in the 88-byte header; `load` checks
// that each of them lies inside the file, so the accessors only have to check
// indices against counts and references against pool and section sizes.  No
// accessor reads outside the mapping, whatever the file holds: out-of-range
// requests give empty strings, all-zero records or null code.
//
// Ownership and threads: `load` returns a shared pointer; the mapping and the
// file handle are released when the last holder lets go.  A RuleFile is never
// changed after `load`, so any number of threads may read it at once.  Pointers
// that accessors return (getCString, getCode) point into the mapping and stay
// valid as long as the RuleFile lives.
//
// Replacing a package: write the new file beside the old one and rename it over
// the old (as the build and `cmake --install` do).  A process that has the old
// package mapped keeps reading the old file, and the next service sees the new
// one.  Never truncate or rewrite an installed package in place: a process that
// has it mapped is killed (SIGBUS) when it reads a page that is gone.
//
// Only regular files (and symbolic links, whose targets must then pass the size
// check) are opened, and opening does not wait, so a FIFO or a device named
// like a package never blocks discovery.

#include <lxformat/lxrecords.hxx>

#include <rtl/ustring.hxx>
#include <sal/types.h>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct oslFileHandleImpl;

namespace lexivor {

// Whether a file URL names a regular file or a link (whose target must still
// pass a size check): opening anything else could wait for a writer or a
// device, or have effects of its own.
bool isRegularFileUrl(const OUString& url);

class RuleFile {
    struct Private {};

public:
    // Maps and parses the package at a file URL.  Empty when the file cannot be
    // used; the reason is logged as a warning in "lingucomponent.lexivor".  Success
    // logs one information line.  Never throws except for memory exhaustion.
    static std::shared_ptr<const RuleFile> load(const OUString& url);

    explicit RuleFile(Private) {}
    ~RuleFile();
    RuleFile(const RuleFile&) = delete;
    RuleFile& operator=(const RuleFile&) = delete;

    // The string at a reference, decoded from UTF-8 (undecodable bytes become
    // U+FFFD); empty for a reference at or beyond the pool size.
    OUString getString(std::uint32_t ref) const;
    // The raw zero-terminated UTF-8 bytes, or "" for an out-of-range reference.
    const char* getCString(std::uint32_t ref) const;
    // The same bytes without the terminator.
    std::string_view getStringView(std::uint32_t ref) const;

    // Records; a static all-zero record for an index at or beyond the count.
    Rule getRule(std::uint32_t index) const;
    Option getOption(std::uint32_t index) const;
    NamedGroup getGroupName(std::uint32_t index) const;
    Constant getConstant(std::uint32_t index) const;

    // The index of the first option with that name, or -1.
    std::int32_t findOption(std::u16string_view name) const;

    // Word lists and word maps, binary-searched on their UTF-8 bytes in place.
    // True when the constant is a word list or word map (or of an unknown kind)
    // with an entry whose key has exactly these bytes.
    bool constantContains(std::uint32_t index, std::string_view utf8Key) const;
    // The value of the entry with that key of a word map; nothing otherwise.
    std::optional<OUString> constantLookup(std::uint32_t index, std::string_view utf8Key) const;
    // Entries of a word list (0 and "" for every other kind or index).
    std::uint32_t constantEntryCount(std::uint32_t index) const;
    OUString constantEntry(std::uint32_t index, std::uint32_t entry) const;
    std::string_view constantEntryView(std::uint32_t index, std::uint32_t entry) const;

    // The first byte of the code at a code reference, or null for 0 and for a
    // reference whose offset is at or beyond the code size.
    const unsigned char* getCode(std::uint32_t ref) const;
    // The code section: [codeBegin, codeEnd); both null when it is empty.
    const unsigned char* codeBegin() const { return code_; }
    const unsigned char* codeEnd() const { return code_ + codeSize_; }
    std::uint32_t codeSize() const { return codeSize_; }

    const OUString& packageName() const { return packageName_; }
    const OUString& displayName() const { return displayName_; }
    const OUString& description() const { return description_; }
    const std::vector<OUString>& languageTags() const { return languageTags_; }
    std::uint32_t ruleCount() const { return ruleCount_; }
    std::uint32_t optionCount() const { return optionCount_; }
    std::uint32_t namedGroupCount() const { return namedGroupCount_; }
    std::uint32_t constantCount() const { return constantCount_; }
    std::uint32_t stringPoolSize() const { return stringPoolSize_; }
    std::uint64_t fileSize() const { return size_; }

private:
    bool parse();
    const unsigned char* entry(const Constant& c, std::uint32_t i, std::size_t elementSize) const;
    // Index of the entry with that key, or -1; elementSize 4 (list) or 8 (map).
    std::int64_t search(const Constant& c, std::size_t elementSize, std::string_view key) const;

    oslFileHandleImpl* handle_ = nullptr;
    const unsigned char* data_ = nullptr;
    std::uint64_t size_ = 0;

    const unsigned char* languageTagTable_ = nullptr;
    const unsigned char* optionTable_ = nullptr;
    const unsigned char* ruleTable_ = nullptr;
    const unsigned char* namedGroupTable_ = nullptr;
    const unsigned char* code_ = nullptr;
    const unsigned char* constantTable_ = nullptr;
    const unsigned char* entryPool_ = nullptr;
    const unsigned char* stringPool_ = nullptr;
    std::uint32_t languageTagCount_ = 0;
    std::uint32_t optionCount_ = 0;
    std::uint32_t ruleCount_ = 0;
    std::uint32_t namedGroupCount_ = 0;
    std::uint32_t codeSize_ = 0;
    std::uint32_t constantCount_ = 0;
    std::uint32_t entryPoolSize_ = 0;
    std::uint32_t stringPoolSize_ = 0;

    OUString packageName_;
    OUString displayName_;
    OUString description_;
    std::vector<OUString> languageTags_;
    std::map<OUString, std::int32_t, std::less<>> optionsByName_;
};

} // namespace lexivor
