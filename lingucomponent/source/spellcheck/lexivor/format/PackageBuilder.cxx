/*
 * Gathers a rule package's parts in memory, then lays them out in build(). Strings are interned
 * into one NUL-terminated pool and referred to by byte offset, with 0 as the empty string.
 * Options, rules, named groups and constants go into record vectors and are known by index. Word
 * lists and maps store string references in a u32 entry pool, and their constant records its byte
 * offset. Code is appended to one byte section and referred to as 1 + offset. build() derives
 * every section offset from the counts and writes the header and then the sections, using
 * little-endian u32 throughout except for the code bytes and the string pool.
 */
#include <lxformat/PackageBuilder.hxx>

#include <lxformat/Assembler.hxx>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace lexivor {

namespace {

// Writes the value little-endian.
void put(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Every count, offset and the final size pass through here, so overflow throws instead of
// truncating.
std::uint32_t size32(std::size_t n) {
    if (n > 0xFFFFFFFFu) throw std::length_error("PackageBuilder: package larger than 4 GiB");
    return static_cast<std::uint32_t>(n);
}

} // namespace

// The leading NUL makes offset 0 the empty string. "test" then lands at offset 1, so packageName_
// starts as 1.
PackageBuilder::PackageBuilder() {
    stringPool_.push_back('\0');
    packageName_ = string("test");
}

std::uint32_t PackageBuilder::string(std::string_view utf8) {
    // An embedded zero would end the string early for anyone reading the pool.
    if (utf8.find('\0') != std::string_view::npos)
        throw std::invalid_argument("PackageBuilder: a pool string cannot hold a zero byte");
    if (utf8.empty()) return 0;
    // Reuse an earlier copy, including a shared tail of a longer string.
    std::string needle(utf8);
    // Appending the terminator means a match ends at a NUL with no NUL inside it, so it is always
    // a whole stored string or a tail of one. With the pool "\0hello\0", string("lo") returns 4.
    needle.push_back('\0');
    const std::size_t at = stringPool_.find(needle);
    if (at != std::string::npos) return size32(at);
    // New strings are appended. After the constructor the pool "\0test\0" has size 6, so the next
    // new string gets 6.
    const std::uint32_t ref = size32(stringPool_.size());
    stringPool_ += needle;
    return ref;
}

PackageBuilder& PackageBuilder::name(std::string_view utf8) {
    // Replacing the name leaves the earlier string in the pool.
    packageName_ = string(utf8);
    return *this;
}
PackageBuilder& PackageBuilder::displayName(std::string_view utf8) {
    displayName_ = string(utf8);
    return *this;
}
PackageBuilder& PackageBuilder::description(std::string_view utf8) {
    description_ = string(utf8);
    return *this;
}
PackageBuilder& PackageBuilder::languageTag(std::string_view bcp47) {
    // Tags keep their call order, and duplicates are not removed.
    languageTags_.push_back(string(bcp47));
    return *this;
}
PackageBuilder& PackageBuilder::version(std::uint32_t v) {
    version_ = v;
    return *this;
}

std::uint32_t PackageBuilder::option(std::string_view name, bool defaultOn) {
    // defaultOn is stored as 1 or 0.
    options_.push_back({string(name), defaultOn ? 1u : 0u});
    return size32(options_.size() - 1);
}

std::uint32_t PackageBuilder::rule(const RuleSpec& desc) {
    Rule r;
    r.pattern = string(desc.pattern);
    r.flags = desc.flags;
    r.trigram = desc.trigram;
    r.suggestion = string(desc.suggestion);
    r.suggestionCode = desc.suggestionCode;
    r.message = string(desc.message);
    r.messageCode = desc.messageCode;
    r.condition = desc.condition;
    r.errorGroup = desc.errorGroup;
    // Read before the loop below appends this rule's names. With 3 groups already stored and 2
    // names, the rule gets firstGroupName 3 and groupNameCount 2, which stay contiguous because
    // namedGroup only appends.
    r.firstGroupName = size32(namedGroups_.size());
    r.groupNameCount = size32(desc.groupNames.size());
    for (const auto& [name, group] : desc.groupNames) namedGroup(name, group);
    return rawRule(r);
}

// Stores the fields as given, with no checks.
std::uint32_t PackageBuilder::rawRule(const Rule& rule) {
    rules_.push_back(rule);
    return size32(rules_.size() - 1);
}

std::uint32_t PackageBuilder::namedGroup(std::string_view name, std::uint32_t group) {
    namedGroups_.push_back({string(name), group});
    return size32(namedGroups_.size() - 1);
}

std::uint32_t PackageBuilder::wordList(std::vector<std::string> words) {
    // std::string compares as unsigned bytes with a proper prefix first, which
    // is the order the reader's binary search expects.
    std::sort(words.begin(), words.end());
    std::vector<std::uint32_t> refs;
    for (const std::string& w : words) refs.push_back(string(w));
    // The count is the number of words, duplicates included, and the offset points into the entry
    // pool.
    return rawConstant({std::uint32_t(ConstantKind::WordList), size32(words.size()), entries(refs), 0});
}

std::uint32_t PackageBuilder::wordMap(std::vector<std::pair<std::string, std::string>> map) {
    // Pairs sort by key and then by value. Keys and values interleave in the entry pool, so
    // {("b","2"),("a","1")} becomes refs a, 1, b, 2 with count 2.
    std::sort(map.begin(), map.end());
    std::vector<std::uint32_t> refs;
    for (const auto& [key, value] : map) {
        refs.push_back(string(key));
        refs.push_back(string(value));
    }
    return rawConstant({std::uint32_t(ConstantKind::WordMap), size32(map.size()), entries(refs), 0});
}

std::uint32_t PackageBuilder::pattern(std::string_view regex, std::uint32_t flags) {
    // For a pattern, the offset field holds the regex's string reference rather than an entry-pool
    // offset, and count is 0.
    return rawConstant({std::uint32_t(ConstantKind::Pattern), 0, string(regex), flags});
}

std::uint32_t PackageBuilder::rawConstant(const Constant& constant) {
    constants_.push_back(constant);
    return size32(constants_.size() - 1);
}

std::uint32_t PackageBuilder::entries(const std::vector<std::uint32_t>& values) {
    // The offset is in bytes, since build writes each value as 4 bytes; after 3 values, the next
    // call returns 12.
    const std::uint32_t offset = size32(entryPool_.size() * 4);
    entryPool_.insert(entryPool_.end(), values.begin(), values.end());
    return offset;
}

std::uint32_t PackageBuilder::code(std::string_view assembly) {
    // Literals are interned into this builder's pool, so PushString operands become references
    // into it.
    return rawCode(assemble(assembly, [this](std::string_view s) { return string(s); }));
}

std::uint32_t PackageBuilder::rawCode(const std::vector<unsigned char>& bytes) {
    // Adding 1 keeps 0 free to mean no code, so the first block appended gets reference 1.
    const std::uint32_t ref = size32(code_.size() + 1);
    code_.insert(code_.end(), bytes.begin(), bytes.end());
    return ref;
}

std::vector<unsigned char> PackageBuilder::build() const {
    // All offsets are computed before any byte is written, so the header can name later sections.
    // With no tags and 2 options, rulesAt equals headerSize + 2 * optionRecordSize.
    const std::size_t tagsAt = headerSize;
    const std::size_t optionsAt = tagsAt + languageTags_.size() * 4;
    const std::size_t rulesAt = optionsAt + options_.size() * optionRecordSize;
    const std::size_t groupsAt = rulesAt + rules_.size() * ruleRecordSize;
    const std::size_t constantsAt = groupsAt + namedGroups_.size() * namedGroupRecordSize;
    const std::size_t codeAt = constantsAt + constants_.size() * constantRecordSize;
    const std::size_t entriesAt = codeAt + code_.size();
    const std::size_t stringsAt = entriesAt + entryPool_.size() * 4;

    std::vector<unsigned char> out(std::begin(packageMagic), std::end(packageMagic));
    put(out, version_);
    // The field after the version is always written as 0.
    put(out, 0);
    put(out, packageName_);
    put(out, displayName_);
    put(out, description_);
    put(out, size32(languageTags_.size()));
    put(out, size32(tagsAt));
    put(out, size32(options_.size()));
    put(out, size32(optionsAt));
    put(out, size32(rules_.size()));
    put(out, size32(rulesAt));
    put(out, size32(namedGroups_.size()));
    put(out, size32(groupsAt));
    put(out, size32(codeAt));
    put(out, size32(code_.size()));
    put(out, size32(constants_.size()));
    put(out, size32(constantsAt));
    put(out, size32(stringsAt));
    put(out, size32(stringPool_.size()));
    put(out, size32(entriesAt));

    for (std::uint32_t t : languageTags_) put(out, t);
    for (const auto& o : options_) {
        put(out, o.name);
        put(out, o.defaultOn);
    }
    // These 11 fields, in this order, must take ruleRecordSize bytes, or every later section
    // shifts away from its computed offset.
    for (const auto& r : rules_)
        for (std::uint32_t v : {r.pattern, r.flags, r.trigram, r.suggestion, r.suggestionCode, r.message,
                                r.messageCode, r.condition, r.errorGroup, r.firstGroupName, r.groupNameCount})
            put(out, v);
    for (const auto& g : namedGroups_) {
        put(out, g.name);
        put(out, g.group);
    }
    for (const auto& c : constants_)
        for (std::uint32_t v : {c.kind, c.count, c.offset, c.flags}) put(out, v);
    out.insert(out.end(), code_.begin(), code_.end());
    for (std::uint32_t v : entryPool_) put(out, v);
    out.insert(out.end(), stringPool_.begin(), stringPool_.end());
    // The result is discarded; the call exists only to throw when the whole package exceeds 32
    // bits.
    size32(out.size());
    return out;
}

void putU32(std::vector<unsigned char>& bytes, std::size_t offset, std::uint32_t value) {
    // Comparing the remaining size avoids overflow in offset + 4. With 10 bytes, offset 6 works
    // but offset 7 throws.
    if (offset > bytes.size() || bytes.size() - offset < 4) throw std::out_of_range("putU32: offset beyond the package");
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t getU32(const std::vector<unsigned char>& bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < 4) throw std::out_of_range("getU32: offset beyond the package");
    std::uint32_t v = 0;
    // Reassembles the little-endian value, the inverse of putU32.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(bytes[offset + i]) << (8 * i);
    return v;
}

} // namespace lexivor
