// Speed of the English dictionaries with morphology.
//
// As a user sees it: the first answer of the host's spell checker for en-US in
// a fresh process (a forked child per iteration starts the host, creates the
// service and times its first analysis query; the dictionary is loaded on
// that first use), with the form index that the build makes beside the
// dictionary, and with the .aff/.dic pair alone (Hunspell loads it).  Then
// analyses through the service once the dictionary is loaded, and Hunspell's
// own load, analysis and generation for comparison (Debian's en_US too).
// Last, what a rule pays for a word that the grammar checker has met before:
// its analyses from the checker's cache, and a morph() condition on them.

#include "lexivorimp.hxx"

#include <com/qam/vexo/linguistic2/spelling.hxx>
#include <comphelper/processfactory.hxx>
#include <officehost/services.hxx>

#include <benchmark/benchmark.h>
#include <hunspell.hxx>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::com::qam::vexo::lang::Locale;
using ::com::qam::vexo::linguistic2::XSpellChecker;
using ::zel::uno::Reference;

const std::string builtAff = QX_EN_DICTIONARY_DIR "/en_US.aff";
const std::string builtDic = QX_EN_DICTIONARY_DIR "/en_US.dic";
const std::string debianAff = QX_EN_HUNSPELL_DIR "/en_US.aff";
const std::string debianDic = QX_EN_HUNSPELL_DIR "/en_US.dic";
const Locale kEnUS{u"en", u"US", u""};

OUString analyzeQuery(const OUString& word) {
    return u"<?xml?><query type='analyze'><word>" + word + u"</word></query>";
}

Reference<XSpellChecker> createChecker() {
    auto context = comphelper::getProcessComponentContext();
    Reference<XSpellChecker> checker;
    checker.set(context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.linguistic2.SpellChecker",
                                                                         context),
                ::zel::uno::REF_QUERY);
    return checker;
}

// The time in ns from the service's first question to its answer, measured in a
// forked child (the service keeps a loaded dictionary for its process); -1 when
// the child failed.
double firstAnswerNs(const char* dicPath) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (dicPath) setenv("DICPATH", dicPath, 1);
        officehost::initProcessContext();
        Reference<XSpellChecker> checker = createChecker();
        double ns = -1;
        if (checker.is()) {
            auto start = std::chrono::steady_clock::now();
            auto answer = checker->spell(analyzeQuery(u"walked"), kEnUS, {});
            auto end = std::chrono::steady_clock::now();
            if (answer.is() && answer->getAlternativesCount() == 1)
                ns = std::chrono::duration<double, std::nano>(end - start).count();
        }
        [[maybe_unused]] auto written = write(fds[1], &ns, sizeof ns);
        _exit(0);
    }
    close(fds[1]);
    double ns = -1;
    if (child < 0 || read(fds[0], &ns, sizeof ns) != sizeof ns) ns = -1;
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return ns;
}

void firstAnswer(benchmark::State& state, const char* dicPath) {
    for (auto _ : state) {
        double ns = firstAnswerNs(dicPath);
        if (ns < 0) {
            state.SkipWithError("the spell checker gave no analysis in the child");
            return;
        }
        state.SetIterationTime(ns / 1e9);
    }
}

// With the build's form index (the installation's share/hunspell).
void BM_ReadyWithIndex(benchmark::State& state) {
    firstAnswer(state, nullptr);
    state.SetLabel("first analysis in a process, en_US with its form index");
}
BENCHMARK(BM_ReadyWithIndex)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// The same pair without its index, through a folder of links that comes first on DICPATH.
void BM_ReadyWithoutIndex(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dictionary_bench." + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::create_symlink(builtAff, dir / "en_US.aff", ec);
    std::filesystem::create_symlink(builtDic, dir / "en_US.dic", ec);
    firstAnswer(state, dir.c_str());
    std::filesystem::remove_all(dir, ec);
    state.SetLabel("first analysis in a process, en_US without its index (Hunspell loads it)");
}
BENCHMARK(BM_ReadyWithoutIndex)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Analyses of words of the loaded dictionary through the service (the query
// text, its parsing and the answer object included); the words cycle through
// plain, inflected, irregular and unknown ones.
void BM_AnalyzeThroughService(benchmark::State& state) {
    static const bool started = (officehost::initProcessContext(), true);
    (void)started;
    static Reference<XSpellChecker> checker = createChecker();
    std::vector<OUString> queries;
    for (const char16_t* w : {u"saw", u"walked", u"children", u"left", u"better", u"houses", u"that", u"The"})
        queries.push_back(analyzeQuery(OUString(w)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker->spell(queries[i], kEnUS, {}));
        if (++i == queries.size()) i = 0;
    }
}
BENCHMARK(BM_AnalyzeThroughService);

void BM_IsValidThroughService(benchmark::State& state) {
    static const bool started = (officehost::initProcessContext(), true);
    (void)started;
    static Reference<XSpellChecker> checker = createChecker();
    const std::vector<OUString> words = {u"saw", u"walked", u"children", u"left", u"better", u"houses", u"that", u"The"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker->isValid(words[i], kEnUS, {}));
        if (++i == words.size()) i = 0;
    }
}
BENCHMARK(BM_IsValidThroughService);

// The grammar checker's host functions over the real spell checker service,
// every word asked once before the timing, as a paragraph's earlier words are.
lexivor::Lexivor& grammarChecker() {
    static const bool started = (officehost::initProcessContext(), true);
    (void)started;
    static const zel::uno::Reference<lexivor::Lexivor> checker(new lexivor::Lexivor);
    return *checker;
}
const std::vector<OUString> metWords = {u"saw", u"walked", u"children", u"left", u"better", u"houses", u"that", u"The"};

void BM_CachedAnalysis(benchmark::State& state) {
    lexivor::Lexivor& checker = grammarChecker();
    for (const OUString& w : metWords) checker.getAnalyses(kEnUS, w);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker.getAnalyses(kEnUS, metWords[i]).size());
        if (++i == metWords.size()) i = 0;
    }
    state.SetLabel("analyses of a word met before, from the grammar checker's cache");
}
BENCHMARK(BM_CachedAnalysis);

void BM_CachedMorphCondition(benchmark::State& state) {
    lexivor::Lexivor& checker = grammarChecker();
    const OUString pattern(u"po:verb.* is:past");
    for (const OUString& w : metWords) checker.morph(kEnUS, w, pattern, false, false);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(checker.morph(kEnUS, metWords[i], pattern, false, false));
        if (++i == metWords.size()) i = 0;
    }
    state.SetLabel("morph(word, \"po:verb.* is:past\") on a word met before");
}
BENCHMARK(BM_CachedMorphCondition);

void BM_HunspellLoadBuilt(benchmark::State& state) {
    for (auto _ : state) {
        Hunspell h(builtAff.c_str(), builtDic.c_str());
        benchmark::DoNotOptimize(h.spell(std::string("walked")));
    }
    state.SetLabel("Hunspell loading en_US with morphology");
}
BENCHMARK(BM_HunspellLoadBuilt)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HunspellLoadDebian(benchmark::State& state) {
    for (auto _ : state) {
        Hunspell h(debianAff.c_str(), debianDic.c_str());
        benchmark::DoNotOptimize(h.spell(std::string("walked")));
    }
    state.SetLabel("Hunspell loading Debian's en_US, for comparison");
}
BENCHMARK(BM_HunspellLoadDebian)->Unit(benchmark::kMillisecond)->Iterations(5);

Hunspell& loaded() {
    static Hunspell h(builtAff.c_str(), builtDic.c_str());
    return h;
}

void BM_HunspellAnalyze(benchmark::State& state) {
    const std::vector<std::string> words = {"saw", "walked", "children", "left", "better", "xyzzyq", "houses", "that"};
    Hunspell& h = loaded();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.analyze(words[i]));
        if (++i == words.size()) i = 0;
    }
}
BENCHMARK(BM_HunspellAnalyze);

void BM_HunspellGenerate(benchmark::State& state) {
    Hunspell& h = loaded();
    for (auto _ : state) benchmark::DoNotOptimize(h.generate(std::string("see"), std::string("walked")));
}
BENCHMARK(BM_HunspellGenerate);

} // namespace

BENCHMARK_MAIN();
