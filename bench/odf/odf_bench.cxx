// Opening and saving document files: a text document of 10,000 paragraphs
// and a spreadsheet of 100,000 cells (10,000 rows of nine numbers and a
// formula), each opened from and saved to an OpenDocument package.
//
// Counters: "content" is the size of the file's uncompressed content.xml,
// "memory" the growth of the resident set while one opened document is
// alive (both in bytes), so that the ratio of the two can be read off.

#include <com/qam/vexo/document/documentfiles.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY_THROW;

// The process id keeps runs that happen at the same time apart; with pid 4242 and "text.odt" the
// path is <temp>/qx-odf-bench-4242-text.odt. main removes these files by asking for the same names
// again.
std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("qx-odf-bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

// The second field of /proc/self/statm counts resident pages; for example, 25,000 pages of 4096
// bytes are 102,400,000 bytes. If the file cannot be read, both fields stay 0 and the result is 0.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// The shell pipes content.xml straight out of the zip and counts its bytes. The path goes inside
// single quotes. A result of 0 means that popen or the parse failed.
std::size_t contentSize(const std::string& path) {
    const std::string command = "unzip -p '" + path + "' content.xml | wc -c";
    FILE* p = ::popen(command.c_str(), "r");
    std::size_t n = 0;
    if (p) {
        if (std::fscanf(p, "%zu", &n) != 1) n = 0;
        ::pclose(p);
    }
    return n;
}

struct Host {
    Host() { officehost::initProcessContext(); }
    ~Host() { officehost::shutdownProcessContext(); }
};

// The context starts on the first call, from textFile or sheetFile, and shuts down when static
// objects are destroyed at program exit.
Host& host() {
    static Host h;
    return h;
}

// The desktop has to support XDocumentOpener; if it does not, the query throws.
Reference<vx::frame::XModel> openFile(const std::string& path) {
    Reference<vx::document::XDocumentOpener> opener(officehost::getDesktop(), REF_QUERY_THROW);
    return opener->openDocument(OUString::fromUtf8(path), {});
}

// The file is written once per process on first use. This happens before any benchmark loop
// starts, so writing it is never timed.
const std::string& textFile() {
    static const std::string path = [] {
        host();
        Reference<vx::frame::XModel> model = officehost::openTextDocument();
        Reference<vx::text::XText> body = Reference<vx::text::XTextDocument>(model, REF_QUERY_THROW)->getText();
        Reference<vx::text::XTextPortionAppend> portions(body, REF_QUERY_THROW);
        Reference<vx::text::XParagraphAppend> paragraphs(body, REF_QUERY_THROW);
        const vx::beans::PropertyValue bold{u"CharWeight", 0, ::zel::uno::Any(150.0f), {}};
        // Each paragraph gets three portions with the middle one bold (CharWeight 150). The last
        // paragraph is not finished, so the body ends with exactly 10,000 paragraphs and no
        // trailing empty one.
        for (int i = 0; i < 10000; ++i) {
            portions->appendTextPortion(u"Paragraph " + OUString::number(i) + u" of the report, with ", {});
            portions->appendTextPortion(u"some bold words", {bold});
            portions->appendTextPortion(u" and a plain ending.", {});
            if (i + 1 < 10000) paragraphs->finishParagraph({});
        }
        const std::string p = scratch("text.odt");
        Reference<vx::document::XDocumentFile>(model, REF_QUERY_THROW)->saveCopyAs(OUString::fromUtf8(p), {});
        officehost::closeDocument(model);
        return p;
    }();
    return path;
}

const std::string& sheetFile() {
    static const std::string path = [] {
        host();
        Reference<vx::frame::XModel> model = officehost::openSpreadsheetDocument();
        Reference<vx::sheet::XSpreadsheetDocument> doc(model, REF_QUERY_THROW);
        Reference<vx::sheet::XSpreadsheet> sheet(doc->getSheets()->getByName(u"Sheet1"), REF_QUERY_THROW);
        // There are 10,000 rows of nine values and one formula, which makes 100,000 cells. The
        // cell at row 2, column 3 holds 23.5, and column J of row 0 holds =SUM(A1:I1).
        for (std::int32_t r = 0; r < 10000; ++r) {
            for (std::int32_t c = 0; c < 9; ++c) sheet->getCellByPosition(c, r)->setValue(r * 10 + c + 0.5);
            sheet->getCellByPosition(9, r)->setFormula(u"=SUM(A" + OUString::number(r + 1) + u":I" +
                                                       OUString::number(r + 1) + u")");
        }
        const std::string p = scratch("sheet.ods");
        Reference<vx::document::XDocumentFile>(model, REF_QUERY_THROW)->saveCopyAs(OUString::fromUtf8(p), {});
        officehost::closeDocument(model);
        return p;
    }();
    return path;
}

// The baseline is taken once, before the loop. Timing pauses while the resident size is read and
// the model closed, so only the open is timed. For example, 200 MB before and 260 MB with the
// document open gives a memory counter of 60 MB.
void open(benchmark::State& state, const std::string& path) {
    const long before = residentBytes();
    long growth = 0;
    for (auto _ : state) {
        Reference<vx::frame::XModel> model = openFile(path);
        state.PauseTiming();
        growth = std::max(growth, residentBytes() - before);
        officehost::closeDocument(model);
        state.ResumeTiming();
    }
    state.counters["content"] = static_cast<double>(contentSize(path));
    state.counters["memory"] = static_cast<double>(growth);
}

// The document is opened once, outside the loop, and each iteration writes over the same target,
// which is removed after the loop.
void save(benchmark::State& state, const std::string& path, const std::string& target) {
    Reference<vx::frame::XModel> model = openFile(path);
    Reference<vx::document::XDocumentFile> file(model, REF_QUERY_THROW);
    const OUString to = OUString::fromUtf8(scratch(target));
    for (auto _ : state) file->saveCopyAs(to, {});
    officehost::closeDocument(model);
    std::filesystem::remove(scratch(target));
}

void BM_OpenText10000Paragraphs(benchmark::State& state) { open(state, textFile()); }
void BM_SaveText10000Paragraphs(benchmark::State& state) { save(state, textFile(), "text-copy.odt"); }
void BM_OpenSheet100000Cells(benchmark::State& state) { open(state, sheetFile()); }
void BM_SaveSheet100000Cells(benchmark::State& state) { save(state, sheetFile(), "sheet-copy.ods"); }

BENCHMARK(BM_OpenText10000Paragraphs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveText10000Paragraphs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenSheet100000Cells)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveSheet100000Cells)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// This replaces BENCHMARK_MAIN so that the two source files are removed once all benchmarks have
// run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(scratch("text.odt"));
    std::filesystem::remove(scratch("sheet.ods"));
    benchmark::Shutdown();
    return 0;
}
