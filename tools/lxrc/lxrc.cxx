// lxrc: the rule compiler.
//
//   lxrc [-I DIR]... -o OUTPUT.lxr [--names OUTPUT.names] [--literals OUTPUT.literals] RULES...
//                                                compile rule files into a package, and write
//                                                the rule-names table and the literal index beside it
//   lxrc [-I DIR]... --disassemble NAME RULES... show one compiled rule as text
//   lxrc [-I DIR]... --list RULES...             list the rules with their trigram keys
//
// Runs at build time.  A mistake in a rule file is reported as
// FILE:LINE:COLUMN: message and ends with status 1, which stops the build.

#include "nametable.hxx"
#include "rulelang.hxx"

#include <lxlitindex.hxx>
#include <lxrfile.hxx>
#include <osl/file.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: lxrc [-I DIR]... (-o OUTPUT [--names TABLE] [--literals INDEX] | --disassemble RULE | --list) RULES...\n";
    return 2;
}

bool writeAtomically(const std::string& path, std::string_view bytes) {
    // Written beside the target and renamed, so that an interrupted build
    // never leaves a truncated package behind.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::cerr << "lxrc: cannot write " << temporary << "\n";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "lxrc: cannot rename " << temporary << " to " << path << "\n";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool writeLiteralIndex(const std::string& package, const std::string& index) {
    OUString url;
    const OUString path = OUString::fromUtf8(std::filesystem::absolute(package).string());
    std::shared_ptr<const lexivor::RuleFile> file;
    if (osl_getFileURLFromSystemPath(path.pData, &url.pData) == osl_File_E_None) file = lexivor::RuleFile::load(url);
    if (!file) {
        std::cerr << "lxrc: cannot read back " << package << "\n";
        return false;
    }
    return writeAtomically(index, lexivor::writeLiteralIndex(lexivor::analysePackage(*file), lexivor::literalInputs(*file)));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> includeDirs, inputs;
    std::string output, names, literals, disassemble;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "-I" || a == "-o" || a == "--names" || a == "--literals" || a == "--disassemble") && i + 1 < argc) {
            const std::string v = argv[++i];
            if (a == "-I") includeDirs.push_back(v);
            else if (a == "-o") output = v;
            else if (a == "--names") names = v;
            else if (a == "--literals") literals = v;
            else disassemble = v;
        } else if (a == "--list") {
            list = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            inputs.push_back(a);
        }
    }
    if (inputs.empty() || (output.empty() && disassemble.empty() && !list) || ((!names.empty() || !literals.empty()) && output.empty()))
        return usage();
    try {
        const lxrc::PackageDef package = lxrc::parseRuleFiles(inputs, includeDirs);
        const lxrc::CompiledPackage compiled = lxrc::compilePackage(package);
        if (list) {
            for (std::size_t i = 0; i < package.rules.size(); ++i)
                std::cout << i << '\t' << package.rules[i].name << '\t' << lxrc::requiredTrigram(package.rules[i].pattern)
                          << '\t' << package.rules[i].pattern << '\n';
        }
        if (!disassemble.empty()) {
            for (std::size_t i = 0; i < package.rules.size(); ++i)
                if (package.rules[i].name == disassemble) {
                    std::cout << package.rules[i].name << ": " << lxrc::disassembleRule(compiled.bytes, static_cast<std::uint32_t>(i));
                    return 0;
                }
            std::cerr << "lxrc: no rule named " << disassemble << "\n";
            return 1;
        }
        if (!names.empty() && !writeAtomically(names, lxrc::nameTable(package))) return 1;
        const std::string_view bytes(reinterpret_cast<const char*>(compiled.bytes.data()), compiled.bytes.size());
        if (!output.empty() && !writeAtomically(output, bytes)) return 1;
        // The index is made from the package as written, exactly as the checker reads it.
        if (!literals.empty() && !writeLiteralIndex(output, literals)) return 1;
    } catch (const lxrc::RuleError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
