// Speed of the English dictionaries with morphology: loading one (the first
// check in a process waits for it), and analysing a word once it is loaded.
// The Debian dictionary without morphology is loaded for comparison.

#include <benchmark/benchmark.h>
#include <hunspell.hxx>

#include <memory>
#include <string>
#include <vector>

namespace {

const std::string builtAff = QX_EN_DICTIONARY_DIR "/en_US.aff";
const std::string builtDic = QX_EN_DICTIONARY_DIR "/en_US.dic";
const std::string debianAff = QX_EN_HUNSPELL_DIR "/en_US.aff";
const std::string debianDic = QX_EN_HUNSPELL_DIR "/en_US.dic";

void BM_LoadBuiltDictionary(benchmark::State& state) {
    for (auto _ : state) {
        Hunspell h(builtAff.c_str(), builtDic.c_str());
        benchmark::DoNotOptimize(h.spell(std::string("walked")));
    }
    state.SetLabel("en_US with morphology");
}
BENCHMARK(BM_LoadBuiltDictionary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LoadDebianDictionary(benchmark::State& state) {
    for (auto _ : state) {
        Hunspell h(debianAff.c_str(), debianDic.c_str());
        benchmark::DoNotOptimize(h.spell(std::string("walked")));
    }
    state.SetLabel("Debian's en_US, for comparison");
}
BENCHMARK(BM_LoadDebianDictionary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

Hunspell& loaded() {
    static Hunspell h(builtAff.c_str(), builtDic.c_str());
    return h;
}

// One analysis of a word of the loaded dictionary; the words cycle through
// plain, inflected, irregular and unknown ones.
void BM_AnalyzeWord(benchmark::State& state) {
    const std::vector<std::string> words = {"saw", "walked", "children", "left", "better", "xyzzyq", "houses", "that"};
    Hunspell& h = loaded();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.analyze(words[i]));
        if (++i == words.size()) i = 0;
    }
}
BENCHMARK(BM_AnalyzeWord);

void BM_GenerateForm(benchmark::State& state) {
    Hunspell& h = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(h.generate(std::string("see"), std::string("walked")));
}
BENCHMARK(BM_GenerateForm);

} // namespace

BENCHMARK_MAIN();
