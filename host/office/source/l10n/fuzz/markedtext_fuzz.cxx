// Writes each input as a marked-text document and resolves it, through the
// host's translation routine, for every language of a small set.  What must
// hold besides no crash, leak or hang:
//  - a well-formed language is never refused as one;
//  - the document is malformed for every language or for none, and a
//    malformed one leaves no output behind (the reason names a line of it);
//  - a language that the document lacks copies it byte for byte, and so does
//    every language for a document without markers;
//  - what is written is UTF-8 and never longer than the document.
#include <desktop/l10n.hxx>

#include <osl/file.hxx>
#include <sal/logging.hxx>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
namespace l10n = desktop::l10n;

fs::path directory;
OUString inputURL, outputURL;
std::string lastWarning;

OUString urlOf(const fs::path& p) {
    OUString url;
    osl::FileBase::getFileURLFromSystemPath(OUString::fromUtf8(p.string()), url);
    return url;
}

void capture(void*, const char*, salqx_LogLevel, const char* text) { lastWarning = text; }

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isUtf8(std::string_view s) {
    return OUString::fromUtf8(s).toUtf8().view() == s;
}

[[noreturn]] void fail(const char* what, const char* language, int result) {
    std::fprintf(stderr, "%s (language \"%s\", result %d)\n", what, language, result);
    std::abort();
}

// The languages: one the seeds use, its region and a variant below it, one
// that documents seldom have, one with a script, and none (strip).
constexpr const char* kLanguages[] = {"", "en", "de", "de-CH", "de-CH-1996", "fr", "sr-Latn-RS"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp ? tmp : "/tmp") / "markedtext-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    directory = pattern;
    inputURL = urlOf(directory / "in.txt");
    outputURL = urlOf(directory / "out.txt");
    salqx_setLogHook(capture, nullptr, nullptr);
    std::atexit([] { fs::remove_all(directory); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string document(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(directory / "in.txt", std::ios::binary | std::ios::trunc);
        out << document;
    }
    const bool markers = document.find("[[") != std::string::npos;
    std::size_t lines = 1;
    for (char c : document) lines += c == '\n';

    int malformed = -1; // unknown until the first language
    for (const char* language : kLanguages) {
        std::error_code ignored;
        fs::remove(directory / "out.txt", ignored);
        lastWarning.clear();
        const int result = l10n::translateDocument(inputURL, outputURL, OUString::fromUtf8(language));
        const bool isMalformed = result == l10n::result::MalformedDocument;
        if (result != l10n::result::Translated && result != l10n::result::CopiedUntranslated && !isMalformed)
            fail("an unexpected result", language, result);
        if (malformed != -1 && malformed != int(isMalformed)) fail("malformed for some languages only", language, result);
        malformed = isMalformed;
        if (isMalformed) {
            if (fs::exists(directory / "out.txt")) fail("a malformed document left an output", language, result);
            // "translateDocument: PATH line N: ..." (the path has no " line ").
            const std::size_t at = lastWarning.find(" line ");
            if (at != std::string::npos && lastWarning.find(" is not UTF-8") == std::string::npos) {
                const std::size_t line = std::strtoul(lastWarning.c_str() + at + 6, nullptr, 10);
                if (line < 1 || line > lines) fail(("the reason names no line of the document: " + lastWarning).c_str(), language, result);
            }
            continue;
        }
        const std::string written = readAll(directory / "out.txt");
        if (!isUtf8(written)) fail("the output is not UTF-8", language, result);
        if (written.size() > document.size()) fail("the output is longer than the document", language, result);
        if (*language == 0 && result != l10n::result::CopiedUntranslated) fail("stripping translated", language, result);
        if (*language != 0 && result == l10n::result::CopiedUntranslated && written != document)
            fail("a copy differs from the document", language, result);
        if (!markers && (written != document || result != l10n::result::CopiedUntranslated))
            fail("a document without markers changed", language, result);
    }
    return 0;
}
