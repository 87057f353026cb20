#pragma once
// Helpers of the document file tests: opening and saving through the
// published interfaces, packages made by the writer the host uses, and
// running the independent programs (pandoc, ssconvert, odfpy) that check the
// files.

#include "io/odfpackage.hxx"

#include <com/qam/vexo/document/documentfiles.hxx>
#include <com/qam/vexo/frame/frame.hxx>
#include <officehost/desktop.hxx>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace iotest {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY_THROW;

inline Reference<vx::frame::XModel> openFile(const std::string& path) {
    Reference<vx::document::XDocumentOpener> opener(officehost::getDesktop(), REF_QUERY_THROW);
    return opener->openDocument(OUString::fromUtf8(path), {});
}

inline void saveAs(const Reference<vx::frame::XModel>& model, const std::string& path) {
    Reference<vx::document::XDocumentFile>(model, REF_QUERY_THROW)->saveDocumentAs(OUString::fromUtf8(path), {});
}

// A package with exactly these entries besides "mimetype" and the manifest.
inline void writeTestPackage(const std::string& path, const std::string& mimetype,
                             const std::vector<officehost::io::PackageEntry>& entries) {
    officehost::io::writePackage(path, mimetype, entries);
}

// Whether a program of the system is there; the tests that need one say so
// when it is missing instead of passing.
inline bool haveProgram(const char* name) {
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command, returning its exit status.
inline int run(const std::string& command) { return std::system(command.c_str()); }

constexpr const char* kTextMime = "application/vnd.oasis.opendocument.text";

inline std::string contentXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
           "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.2\">"
           "<office:body><office:text>" +
           body + "</office:text></office:body></office:document-content>";
}

} // namespace iotest
