/*
 * Writes a byte buffer to a new temporary file ending in ".lxr" and keeps both its system path and
 * its file URL. The destructor unlinks the file, so the file lasts as long as the object.
 */
#include <testsupport/lexivor/TempPackage.hxx>

#include <osl/file.hxx>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace testsupport::lexivor {

TempPackage::TempPackage(const std::vector<unsigned char>& bytes) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/lexivor-XXXXXX.lxr";
    // mkstemps fills in the six X characters and keeps the last 4 characters, ".lxr", as the
    // suffix. The directory is TMPDIR when that is set and non-empty, otherwise /tmp.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) throw std::runtime_error("TempPackage: cannot create " + pattern);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A write count of zero or less ends with an error, and the partial file is unlinked
        // before throwing.
        if (n <= 0) {
            ::close(fd);
            ::unlink(pattern.c_str());
            throw std::runtime_error("TempPackage: cannot write " + pattern);
        }
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    path_ = pattern;
    if (osl::FileBase::getFileURLFromSystemPath(OUString::fromUtf8(path_), url_) != osl_File_E_None) {
        ::unlink(path_.c_str());
        throw std::runtime_error("TempPackage: no URL for " + path_);
    }
}

TempPackage::~TempPackage() { ::unlink(path_.c_str()); }

} // namespace testsupport::lexivor
