// Rule machine and package lookups on typical rule code.  Every benchmark also
// reports heap allocations per iteration ("allocs"), counted by bench_support.
//
//   build/<dir>/benchmarks/lexivor_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include "FakeHost.hxx"

#include <lxrfile.hxx>
#include <lxvm.hxx>

#include <lxformat/PackageBuilder.hxx>
#include <testsupport/lexivor/TempPackage.hxx>

#include <benchsupport/allocations.hxx>

#include <benchmark/benchmark.h>

#include <unicode/regex.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using lexivor::PackageBuilder;
using testsupport::lexivor::TempPackage;

// Gives "word" followed by three times i, so word(0) is "word0" and word(999) is "word2997", the
// last entry of the list and the map.
std::string word(int i) { return "word" + std::to_string(i * 3); }

// A package with a word list and a word map of 1000 entries each, two options,
// and the expressions the benchmarks run; a text with a matcher on "quick".
struct Setup {
    // The word list is added before the word map, and the code below relies on that order: lookup
    // reads the list as constant 0 and the map as constant 1, and groupInList and condition test
    // against constant 0.
    Setup() {
        std::vector<std::string> words;
        std::vector<std::pair<std::string, std::string>> map;
        for (int i = 0; i < 1000; ++i) {
            words.push_back(word(i));
            map.emplace_back(word(i), "value" + std::to_string(i));
        }
        // "quick" is the group that the matcher captures, so adding it makes the In test in
        // groupInList and condition succeed.
        words.push_back("quick");
        b.wordList(words);
        b.wordMap(map);
        // optionCall and condition ask for "typo" and are expected to be true; the options field
        // below repeats these two values in the same order, false then true.
        b.option("style", false);
        b.option("typo", true);
        b.rule({.pattern = "\\b(\\w+)\\b"});
        minimal = b.code("PushBoolean 1\nReturn");
        groupOnly = b.code("PushGroup 1\nReturn");
        groupInList = b.code("PushGroup 1\nPushConstant 0\nIn\nReturn");
        optionCall = b.code("PushNone\nPushString \"typo\"\nCall 0 2\nReturn");
        stringOp = b.code("PushGroup 1\nUpper\nPushString \"QUICK\"\nEqual\nReturn");
        // If group 1 is in the word list, the In result is popped and the typo option decides the
        // result; otherwise the jump keeps the false In result on the stack for Return.
        condition = b.code(R"(
            PushGroup 1
            PushConstant 0
            In
            JumpIfFalse done
            Pop
            PushNone
            PushString "typo"
            Call 0 2
        done:
            Return)");
        // Every benchmark runs code from this file, so a failed load ends the process rather than
        // letting each benchmark fail on its own.
        temp = std::make_unique<TempPackage>(b.build());
        file = lexivor::RuleFile::load(temp->url());
        if (!file) std::abort();
        host.setFile(file.get());
        UErrorCode status = U_ZERO_ERROR;
        // Over "the quick brown fox" this pattern has a single match, "quick", as group 1; find()
        // must succeed before any code runs so that PushGroup 1 has a group to read.
        matcher = std::make_unique<icu::RegexMatcher>(u"\\b(q\\w+)\\b", 0, status);
        input = icu::UnicodeString(text.getStr(), text.getLength());
        matcher->reset(input);
        if (U_FAILURE(status) || !matcher->find()) std::abort();
    }

    // A fresh Context is built from the Setup fields on every call, so its construction is part of
    // each timed run.
    lexivor::Value run(std::uint32_t ref) {
        const lexivor::Context ctx{*file, locale, text, options, matcher.get(), host};
        return lexivor::run(ctx, file->getCode(ref));
    }

    PackageBuilder b;
    std::uint32_t minimal = 0, groupOnly = 0, groupInList = 0, optionCall = 0, stringOp = 0, condition = 0;
    std::unique_ptr<TempPackage> temp;
    std::shared_ptr<const lexivor::RuleFile> file;
    lexivor::test::FakeHost host;
    com::qam::vexo::lang::Locale locale{u"en", u"US", u""};
    OUString text = u"the quick brown fox";
    std::vector<bool> options{false, true};
    icu::UnicodeString input;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

// Built on the first call and then shared by every benchmark, so only the first benchmark pays for
// the package build and load.
Setup& setup() {
    static Setup s;
    return s;
}

// The result is checked once before timing, and the allocation counter starts only after that
// check, so the check's own allocations are not counted.
void runCode(benchmark::State& state, std::uint32_t Setup::*code, bool expected) {
    Setup& s = setup();
    const std::uint32_t ref = s.*code;
    if (s.run(ref).isTrue() != expected) state.SkipWithError("unexpected result");
    const benchsupport::AllocationCounter allocs;
    for (auto _ : state) {
        lexivor::Value v = s.run(ref);
        benchmark::DoNotOptimize(v);
    }
    allocs.report(state);
}

void BM_RunMinimal(benchmark::State& state) { runCode(state, &Setup::minimal, true); }
void BM_RunGroupOnly(benchmark::State& state) { runCode(state, &Setup::groupOnly, true); }
void BM_RunGroupInWordList(benchmark::State& state) { runCode(state, &Setup::groupInList, true); }
void BM_RunOptionCall(benchmark::State& state) { runCode(state, &Setup::optionCall, true); }
void BM_RunShortStringOperation(benchmark::State& state) { runCode(state, &Setup::stringOp, true); }
void BM_RunTypicalCondition(benchmark::State& state) { runCode(state, &Setup::condition, true); }

void lookup(benchmark::State& state, bool map) {
    Setup& s = setup();
    std::vector<std::string> keys;
    // Even i hit and odd i miss: for example i=0 gives word(0), "word0", which is in the list,
    // while i=1 gives word(1037), "word3111", which is past "word2997".
    for (int i = 0; i < 64; ++i) keys.push_back(word(i * 37 % 1000 + (i % 2 == 0 ? 0 : 1000))); // half miss
    std::size_t found = 0, i = 0;
    const benchsupport::AllocationCounter allocs;
    for (auto _ : state) {
        // The mask keeps the index in 0..63, so the 64 keys repeat in the same order.
        const std::string& k = keys[i++ & 63];
        if (map)
            found += s.file->constantLookup(1, k).has_value();
        else
            found += s.file->constantContains(0, k);
    }
    // Summing the hits and passing the sum to DoNotOptimize keeps every lookup's result in use.
    benchmark::DoNotOptimize(found);
    allocs.report(state);
}

void BM_WordListLookup(benchmark::State& state) { lookup(state, false); }
void BM_WordMapLookup(benchmark::State& state) { lookup(state, true); }

BENCHMARK(BM_RunMinimal);
BENCHMARK(BM_RunGroupOnly);
BENCHMARK(BM_RunGroupInWordList);
BENCHMARK(BM_RunOptionCall);
BENCHMARK(BM_RunShortStringOperation);
BENCHMARK(BM_RunTypicalCondition);
BENCHMARK(BM_WordListLookup);
BENCHMARK(BM_WordMapLookup);

} // namespace

BENCHMARK_MAIN();
