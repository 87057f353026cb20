// seed_corpora PACKAGE RFILE_DIR VM_DIR LITINDEX_DIR
//
// Seeds the fuzzers' corpora from a real rule package: the package itself for
// lxrfile_fuzz, each piece of its rule code (from one code reference of a
// rule to the next, at most 4096 bytes, the most lxvm_fuzz takes) for
// lxvm_fuzz, and literal indexes of its rules, a few at a time, for
// lxlitindex_fuzz.  Real inputs reach far deeper into the readers and the
// machine than the fuzzers find from nothing in the same time.
#include <lxlitindex.hxx>
#include <lxrfile.hxx>

#include <osl/file.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

bool writeBytes(const std::filesystem::path& path, const unsigned char* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: seed_corpora PACKAGE RFILE_DIR VM_DIR LITINDEX_DIR\n");
        return 2;
    }
    const std::filesystem::path package = std::filesystem::absolute(argv[1]);
    const std::filesystem::path rfileDir = argv[2], vmDir = argv[3], indexDir = argv[4];
    std::error_code error;
    for (const auto& dir : {rfileDir, vmDir, indexDir}) std::filesystem::create_directories(dir, error);

    std::ifstream in(package, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string stem = package.stem().string();
    if (bytes.empty() || !writeBytes(rfileDir / (stem + ".lxr"), bytes.data(), bytes.size())) {
        std::fprintf(stderr, "seed_corpora: cannot copy %s\n", package.c_str());
        return 1;
    }

    OUString url;
    const OUString path = OUString::fromUtf8(package.string());
    if (osl_getFileURLFromSystemPath(path.pData, &url.pData) != osl_File_E_None) return 1;
    const auto file = lexivor::RuleFile::load(url);
    if (!file) {
        std::fprintf(stderr, "seed_corpora: %s is not a usable rule package\n", package.c_str());
        return 1;
    }
    // Code references are 1 + an offset into the code section.
    std::set<std::uint32_t> starts;
    for (std::uint32_t i = 0; i < file->ruleCount(); ++i) {
        const lexivor::Rule rule = file->getRule(i);
        for (std::uint32_t ref : {rule.condition, rule.suggestionCode, rule.messageCode})
            if (ref != 0 && ref - 1 < file->codeSize()) starts.insert(ref - 1);
    }
    constexpr std::uint32_t maxInput = 4096;
    for (auto it = starts.begin(); it != starts.end(); ++it) {
        const std::uint32_t end = std::next(it) == starts.end() ? file->codeSize() : *std::next(it);
        const std::uint32_t size = std::min(end - *it, maxInput);
        const auto name = stem + "-code-" + std::to_string(*it);
        if (!writeBytes(vmDir / name, file->codeBegin() + *it, size)) {
            std::fprintf(stderr, "seed_corpora: cannot write %s\n", (vmDir / name).c_str());
            return 1;
        }
    }
    const std::vector<lexivor::LiteralCondition> conditions = lexivor::analysePackage(*file);
    constexpr std::size_t rulesPerIndex = 8;
    std::size_t indexes = 0;
    for (std::size_t first = 0; first < conditions.size(); first += rulesPerIndex, ++indexes) {
        const std::vector<lexivor::LiteralCondition> some(
            conditions.begin() + std::ptrdiff_t(first),
            conditions.begin() + std::ptrdiff_t(std::min(first + rulesPerIndex, conditions.size())));
        const std::string index = lexivor::writeLiteralIndex(some, first);
        const auto name = stem + "-literals-" + std::to_string(first);
        if (!writeBytes(indexDir / name, reinterpret_cast<const unsigned char*>(index.data()), index.size())) {
            std::fprintf(stderr, "seed_corpora: cannot write %s\n", (indexDir / name).c_str());
            return 1;
        }
    }
    std::printf("seeded %s with 1 package, %s with %zu pieces of code and %s with %zu literal indexes\n",
                rfileDir.c_str(), vmDir.c_str(), starts.size(), indexDir.c_str(), indexes);
    return 0;
}
