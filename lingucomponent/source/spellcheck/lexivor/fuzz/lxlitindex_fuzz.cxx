// Feeds arbitrary bytes to the literal index reader as the index of a package
// whose fingerprint and rule count are those that the bytes claim, so that the
// reader goes past the header; then builds the prefilter from what it accepts
// and asks it about a paragraph, as the checker would.
#include <lxlitindex.hxx>
#include <lxprefilter.hxx>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::uint64_t inputs = 0;
    std::uint32_t rules = 0;
    // The header: magic (8), format (4), analysis version (4), fingerprint (8), rule count (4).
    if (size >= 28) {
        for (int i = 7; i >= 0; --i) inputs = (inputs << 8) | data[16 + i];
        for (int i = 3; i >= 0; --i) rules = (rules << 8) | data[24 + i];
    }
    const auto conditions = lexivor::readLiteralIndex(bytes, inputs, rules);
    if (!conditions) return 0;

    const lexivor::LiteralPrefilter filter(*conditions);
    lexivor::LiteralPrefilter::Hits hits;
    std::vector<std::int32_t> starts;
    std::size_t sink = 0;
    for (std::u16string_view text : {std::u16string_view(u"The colour charts, 45% of them. Then a\u00e9 zzz"),
                                     std::u16string_view(u"")}) {
        filter.scan(text, hits);
        for (std::size_t rule = 0; rule < conditions->size(); ++rule) {
            sink += filter.mayMatch(rule, hits);
            if (filter.matchStarts(rule, hits, text, starts)) sink += starts.size();
        }
    }
    return sink == 0xFFFFFFFF ? 1 : 0;
}
