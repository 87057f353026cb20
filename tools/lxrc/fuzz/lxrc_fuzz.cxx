// Compiles each input as a rule file, as lxrc does, and runs the examples of
// its rules through the machine with the compiled package.  What must hold
// besides no crash, leak or hang:
//  - a rule file is either compiled or refused with a RuleError that names
//    the file, a line of it and a column ("FILE:LINE:COLUMN: ..."), never with
//    another exception;
//  - compiling gives the same bytes twice, and they load as a package with
//    the rules of the file, each of which disassembles;
//  - the rule code of each match runs within the machine's limits.
#include "rulelang.hxx"

#include "FakeHost.hxx"

#include <lxrfile.hxx>
#include <lxvm.hxx>

#include <lxformat/lxrecords.hxx>

#include <testsupport/lexivor/TempPackage.hxx>

#include <unicode/regex.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path directory;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// "FILE:LINE:COLUMN: message" with the file given and a line of it.
void checkError(const std::string& message, const std::string& file, std::size_t lines) {
    if (message.compare(0, file.size() + 1, file + ":") != 0) fail("a rule error names no file: " + message);
    char* end = nullptr;
    const unsigned long line = std::strtoul(message.c_str() + file.size() + 1, &end, 10);
    if (line < 1 || line > lines || *end != ':') fail("a rule error names no line of the file: " + message);
    const unsigned long column = std::strtoul(end + 1, &end, 10);
    if (column < 1 || *end != ':') fail("a rule error names no column: " + message);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = (fs::path(tmp ? tmp : "/tmp") / "lxrc-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    directory = pattern;
    std::atexit([] { fs::remove_all(directory); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string path = (directory / "t.rules").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::size_t lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';

    lxrc::PackageDef def;
    lxrc::CompiledPackage compiled;
    try {
        def = lxrc::parseRuleFiles({path}, {});
        compiled = lxrc::compilePackage(def);
    } catch (const lxrc::RuleError& e) {
        checkError(e.what(), path, lines);
        return 0;
    } catch (const std::exception& e) {
        fail(std::string("a rule file is refused with another exception: ") + e.what());
    }
    if (lxrc::compilePackage(def).bytes != compiled.bytes) fail("compiling twice gives different bytes");

    const testsupport::lexivor::TempPackage temp(compiled.bytes);
    const auto file = lexivor::RuleFile::load(temp.url());
    if (!file) fail("a compiled package does not load");
    if (file->ruleCount() < def.rules.size()) fail("the package lost rules");
    for (std::uint32_t i = 0; i < file->ruleCount(); ++i)
        if (lxrc::disassembleRule(compiled.bytes, i).empty()) fail("a rule does not disassemble");

    lexivor::test::FakeHost host(file.get());
    host.correctWords = {"a", "the"};
    host.answer = u"x";
    host.listAnswer = {u"one"};
    const com::qam::vexo::lang::Locale locale{u"en", u"US", u""};
    std::vector<bool> options;
    for (std::uint32_t i = 0; i < file->optionCount(); ++i) options.push_back(true);

    std::size_t sentences = 0;
    for (const lxrc::RuleDef& r : def.rules)
        for (const lxrc::Example& example : r.examples) {
            if (++sentences > 16) break;
            const OUString text = OUString::fromUtf8(example.sentence);
            const icu::UnicodeString input(text.getStr(), text.getLength());
            for (std::uint32_t i = 0; i < file->ruleCount() && i < 16; ++i) {
                const lexivor::Rule rule = file->getRule(i);
                const OUString expression = file->getString(rule.pattern);
                UErrorCode status = U_ZERO_ERROR;
                icu::RegexMatcher matcher(icu::UnicodeString(expression.getStr(), expression.getLength()),
                                          rule.flags & ~lexivor::capitalizeRuleFlag, status);
                if (U_FAILURE(status)) fail("a compiled rule's expression does not compile");
                matcher.setTimeLimit(20, status);
                matcher.reset(input);
                const lexivor::Context ctx{*file, locale, text, options, &matcher, host};
                for (int found = 0; found < 8; ++found) {
                    status = U_ZERO_ERROR;
                    if (!matcher.find(status) || U_FAILURE(status)) break;
                    for (std::uint32_t code : {rule.condition, rule.suggestionCode, rule.messageCode}) {
                        if (code == 0) continue;
                        const unsigned char* p = file->getCode(code);
                        if (!p) fail("a rule's code is outside the package");
                        (void)lexivor::run(ctx, p, lexivor::RunLimits{100000, 1u << 20});
                    }
                    host.calls.clear();
                }
            }
        }
    return 0;
}
