#pragma once
// A rule package written to a fresh temporary file for a test, removed again on
// destruction.  The bytes usually come from lexivor::PackageBuilder.

#include <rtl/ustring.hxx>

#include <string>
#include <vector>

namespace testsupport::lexivor {

class TempPackage {
public:
    explicit TempPackage(const std::vector<unsigned char>& bytes);
    ~TempPackage();
    TempPackage(const TempPackage&) = delete;
    TempPackage& operator=(const TempPackage&) = delete;
    const std::string& path() const { return path_; }
    // "file://" URL of the file.
    const OUString& url() const { return url_; }

private:
    std::string path_;
    OUString url_;
};

} // namespace testsupport::lexivor
