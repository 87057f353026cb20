// Feeds arbitrary bytes to RuleFile::load as a package file, then reads every
// record, string and constant that the header announces, as the proofreading
// service would.
#include <lxrfile.hxx>

#include <lxformat/PackageBuilder.hxx>
#include <testsupport/lexivor/TempPackage.hxx>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Copied into a vector so that TempPackage can write the input out as a file that load reads
    // by URL.
    const std::vector<unsigned char> bytes(data, data + size);
    const testsupport::lexivor::TempPackage temp(bytes);
    const auto file = lexivor::RuleFile::load(temp.url());
    // Only input that load accepts is explored further.
    if (!file) return 0;

    std::size_t sink = 0;
    // Caps every loop at 4096 so that a huge announced count cannot stall a run; the "+ 1" in the
    // loops asks for one index past the last announced one.
    const auto bound = [](std::uint32_t n) { return n < 4096 ? n : 4096u; };
    for (std::uint32_t i = 0; i < bound(file->ruleCount()) + 1; ++i) {
        const lexivor::Rule r = file->getRule(i);
        sink += static_cast<std::size_t>(file->getString(r.pattern).getLength());
        sink += file->getStringView(r.message).size();
        // Only the first byte of each code reference is read, and only when getCode returns a
        // non-null pointer.
        for (std::uint32_t code : {r.condition, r.suggestionCode, r.messageCode})
            if (const unsigned char* p = file->getCode(code)) sink += *p;
        // A rule's group-name records are consecutive, starting at firstGroupName.
        for (std::uint32_t g = 0; g < bound(r.groupNameCount); ++g)
            sink += std::string_view(file->getCString(file->getGroupName(r.firstGroupName + g).name)).size();
    }
    for (std::uint32_t i = 0; i < bound(file->optionCount()) + 1; ++i)
        sink += static_cast<std::size_t>(file->findOption(file->getString(file->getOption(i).name).view()) + 1);
    for (std::uint32_t c = 0; c < bound(file->constantCount()) + 1; ++c) {
        const std::uint32_t n = bound(file->constantEntryCount(c));
        // e <= n goes one entry past the count, as the outer loops do.
        for (std::uint32_t e = 0; e <= n; ++e) {
            const std::string_view key = file->constantEntryView(c, e);
            sink += file->constantContains(c, key);
            sink += file->constantLookup(c, key).has_value();
        }
        // The fixed key "a" is also tried on every constant, whatever its entries are.
        sink += file->constantContains(c, "a");
        sink += file->constantLookup(c, "a").has_value();
    }
    // The comparison keeps every read result in use; for other sums the function returns 0.
    return sink == 0xFFFFFFFF ? 1 : 0;
}
