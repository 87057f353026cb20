// The C++ side of the Python module's call-overhead benchmark: the calls that
// bench/python/python_bench.py makes from Python, made here straight on the
// scripting model.  The difference of the two is what a call from Python costs.
//
//   build/check-release/benchmarks/corvane_call_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <document/document.hxx>
#include <spreadsheet/spreadsheet.hxx>

#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

#include <benchmark/benchmark.h>

namespace {

using namespace corvane;
using ::zel::uno::Any;
using ::zel::uno::Reference;

// A fresh host with one text document holding a paragraph "Hello world".
struct TextHost {
    TextHost() {
        officehost::initProcessContext();
        model = officehost::openTextDocument();
        document = detail::createDocument(model);
        paragraph = document->getBody()->appendParagraph(u"Hello world");
        text = paragraph->editAsText();
    }
    ~TextHost() {
        text.clear();
        paragraph.clear();
        document.clear();
        model.clear();
        officehost::shutdownProcessContext();
    }
    Reference<::com::qam::vexo::frame::XModel> model;
    Reference<XDocument> document;
    Reference<XParagraph> paragraph;
    Reference<XText> text;
};

void BM_ParagraphGetText(benchmark::State& state) {
    TextHost host;
    for (auto _ : state) benchmark::DoNotOptimize(host.paragraph->getText());
}
BENCHMARK(BM_ParagraphGetText);

void BM_TextIsBold(benchmark::State& state) {
    TextHost host;
    for (auto _ : state) benchmark::DoNotOptimize(host.text->isBold(3));
}
BENCHMARK(BM_TextIsBold);

void BM_TextSetBold(benchmark::State& state) {
    TextHost host;
    for (auto _ : state) benchmark::DoNotOptimize(host.text->setBold(true));
}
BENCHMARK(BM_TextSetBold);

void BM_BodyGetChild(benchmark::State& state) {
    TextHost host;
    Reference<XBody> body = host.document->getBody();
    for (auto _ : state) benchmark::DoNotOptimize(body->getChild(1));
}
BENCHMARK(BM_BodyGetChild);

void BM_RangeGetValue(benchmark::State& state) {
    officehost::initProcessContext();
    {
        Reference<XRange> cell =
            detail::createSpreadsheet(officehost::openSpreadsheetDocument())->getActiveSheet()->getRange(u"B2");
        cell->setValue(Any(2.5));
        for (auto _ : state) benchmark::DoNotOptimize(cell->getValue());
    }
    officehost::shutdownProcessContext();
}
BENCHMARK(BM_RangeGetValue);

} // namespace

BENCHMARK_MAIN();
