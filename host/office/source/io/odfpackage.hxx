#pragma once
// The files of documents: OpenDocument packages (zip archives read and
// written with libzip) and flat XML files, and writing a file through a
// temporary file renamed over the target.  Not visible outside libmergedqx.

#include "io/odfxml.hxx"

#include <sal/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace officehost::io {

// What a package may expand to: in all, and as a ratio of an entry's
// uncompressed to its compressed size (for entries past kRatioFloor, below which
// a ratio says nothing).
struct PackageLimits {
    std::uint64_t maxTotal = std::uint64_t(1) << 30;
    double maxRatio = 100.0;
    std::uint64_t ratioFloor = 1 << 20;
    std::uint64_t maxFile = std::uint64_t(1) << 30;
};

// A document file opened for reading: a package or a flat XML file.  Exported
// (as writePackage is) for the tests, which build and read packages with it.
class QX_DLLPUBLIC_EXPORT SourceFile {
public:
    // Reads the file at the system path.  FileProblem for a file that cannot be
    // read, is neither a zip archive nor XML, is a damaged archive, or whose
    // entries would expand past the limits.
    static std::unique_ptr<SourceFile> open(const std::string& path, const PackageLimits& limits = {});
    ~SourceFile();

    bool isPackage() const { return zip_ != nullptr; }
    // A package's entry, read whole and checked (FileProblem when it is
    // missing, damaged or longer than it says).
    std::string entry(const std::string& name);
    bool hasEntry(const std::string& name) const;
    // The whole content of a flat file.
    const std::string& bytes() const { return bytes_; }

private:
    SourceFile() = default;
    std::string bytes_;
    ::zip* zip_ = nullptr;
    std::map<std::string, std::uint64_t> sizes_;
    PackageLimits limits_;
    std::uint64_t readSoFar_ = 0;
};

// One entry of a package to write.
struct PackageEntry {
    std::string name;  // ending in '/': the folder of an embedded document, listed in the manifest only
    std::string mediaType;  // for the manifest
    std::string data;
};

// Writes a package: "mimetype" first and stored, then the entries, then
// META-INF/manifest.xml.  The archive goes to the temporary path given.
QX_DLLPUBLIC_EXPORT void writePackage(const std::string& path, const std::string& mimetype, const std::vector<PackageEntry>& entries);

// Replaces the file at target by what write puts into a new file beside it
// (same directory, so the rename is atomic).  The new file is removed again
// when write throws or the rename fails; FileProblem for system failures.
template <class Write>
void replaceFile(const std::string& target, Write&& write);

// A fresh name beside the target for the new file.
std::string temporaryNameBeside(const std::string& target);
// Makes the file at path durable and renames it over target (FileProblem with
// the system's reason), removing it when that fails.
void commitFile(const std::string& path, const std::string& target);
// Writes bytes to a new file at path (FileProblem with the system's reason).
void writeWholeFile(const std::string& path, const std::string& bytes);

template <class Write>
void replaceFile(const std::string& target, Write&& write) {
    const std::string temp = temporaryNameBeside(target);
    try {
        write(temp);
    } catch (...) {
        std::remove(temp.c_str());
        throw;
    }
    commitFile(temp, target);
}

} // namespace officehost::io
