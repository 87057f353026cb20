// Opens each input as a document file through the desktop, as a user's
// "open" does: a package (zip) or a flat XML file of any kind, told apart by
// its content.  What must hold besides no crash, leak or hang:
//  - a file that cannot be read is refused with the IOException
//    "openDocument: FILE: PROBLEM", never with another exception;
//  - a document that opens is stored as a flat file and as a package of its
//    kind, and the flat file opens again and is stored to the same bytes (so
//    a document survives save and load unchanged);
//  - closing it leaves no frame behind.
#include <com/qam/vexo/document/documentfiles.hxx>
#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/io/io.hxx>
#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace vx = ::com::qam::vexo;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY_THROW;

fs::path directory;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Reference<vx::frame::XModel> open(const fs::path& p) {
    Reference<vx::document::XDocumentOpener> opener(officehost::getDesktop(), REF_QUERY_THROW);
    return opener->openDocument(OUString::fromUtf8(p.string()), {});
}

// Stores the model as a flat file of its kind (the first extension that it
// takes); the extension, empty when none does.
std::string storeFlat(const Reference<vx::frame::XModel>& model, const std::string& name) {
    Reference<vx::document::XDocumentFile> file(model, REF_QUERY_THROW);
    for (const char* extension : {"fodt", "fods", "fodp", "fodg"}) {
        try {
            file->saveCopyAs(OUString::fromUtf8((directory / (name + "." + extension)).string()), {});
            return extension;
        } catch (const ::zel::uno::Exception& e) {
            if (e.Message.indexOf(u"cannot hold this document") < 0)
                fail("storing failed: " + e.Message.toUtf8().toStdString());
        }
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp ? tmp : "/tmp") / "odf-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    directory = pattern;
    officehost::initProcessContext();
    std::atexit([] { fs::remove_all(directory); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 65536) return 0;
    const fs::path input = directory / "input";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Reference<vx::frame::XModel> model;
    try {
        model = open(input);
    } catch (const vx::io::IOException& e) {
        const std::string expected = "openDocument: " + input.string() + ": ";
        const std::string message = e.Message.toUtf8().toStdString();
        if (message.compare(0, expected.size(), expected) != 0 || message.size() == expected.size())
            fail("a file is refused without the file and the problem: " + message);
        return 0;
    } catch (const ::zel::uno::Exception& e) {
        fail("a file is refused with another exception: " + e.Message.toUtf8().toStdString());
    }
    if (!model.is()) fail("a file opened to no document");

    const std::string extension = storeFlat(model, "first");
    if (extension.empty()) fail("an opened document cannot be stored as a flat file");
    Reference<vx::document::XDocumentFile>(model, REF_QUERY_THROW)
        ->saveCopyAs(OUString::fromUtf8((directory / ("first." + extension.substr(1))).string()), {});
    officehost::closeDocument(model);
    model.clear();

    const fs::path first = directory / ("first." + extension);
    Reference<vx::frame::XModel> again;
    try {
        again = open(first);
    } catch (const ::zel::uno::Exception& e) {
        fail("a stored document does not open again: " + e.Message.toUtf8().toStdString());
    }
    if (storeFlat(again, "second") != extension) fail("a stored document opens as another kind");
    officehost::closeDocument(again);
    again.clear();
    if (readAll(first) != readAll(directory / ("second." + extension)))
        fail("a document changes when it is stored and opened again");

    Reference<vx::frame::XFramesSupplier> desktop(officehost::getDesktop(), REF_QUERY_THROW);
    if (desktop->getFrames()->getCount() != 0) fail("frames are left open");
    return 0;
}
