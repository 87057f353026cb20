// Reading and writing OpenDocument packages with libzip, and replacing files
// through a temporary file.

#include "io/odfpackage.hxx"

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace officehost::io {
namespace {

// Copies the libzip message into a string, so the caller can still use it after zip_error_fini has
// released the error.
std::string zipError(zip_error_t* error) {
    std::string s = zip_error_strerror(error);
    return s;
}

std::string systemReason(int error) { return std::strerror(error); }

} // namespace

// Reads the whole file into bytes_ first, so the size checked against maxFile and the bytes that
// get parsed are the same. The bytes are then either opened in memory as a zip archive or accepted
// as flat XML. Each failure throws a FileProblem with a reason the user can read.
std::unique_ptr<SourceFile> SourceFile::open(const std::string& path, const PackageLimits& limits) {
    std::unique_ptr<SourceFile> file(new SourceFile);
    file->limits_ = limits;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw FileProblem("cannot read the file (" + systemReason(errno) + ")");
    if (!S_ISREG(st.st_mode)) throw FileProblem("not a regular file");
    // The size is checked before any byte is read, so a file larger than maxFile is never loaded
    // into memory.
    if (static_cast<std::uint64_t>(st.st_size) > limits.maxFile) throw FileProblem("the file is larger than the limit");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileProblem("cannot read the file (" + systemReason(errno) + ")");
    file->bytes_.resize(static_cast<std::size_t>(st.st_size));
    in.read(file->bytes_.data(), static_cast<std::streamsize>(file->bytes_.size()));
    // The byte count decides, not the stream state: a short read means the file got shorter after
    // stat.
    if (in.gcount() != static_cast<std::streamsize>(file->bytes_.size()))
        throw FileProblem("cannot read the file (it changed while being read)");

    const std::string& b = file->bytes_;
    // Only the zip local header signature makes a package; anything else goes to the flat XML
    // check below.
    if (b.size() >= 4 && b.compare(0, 4, "PK\x03\x04", 4) == 0) {
        zip_error_t error;
        zip_error_init(&error);
        // With 0 for freep, the source borrows bytes_ instead of owning it, so bytes_ must live as
        // long as zip_ does; both belong to the same object.
        zip_source_t* source = zip_source_buffer_create(b.data(), b.size(), 0, &error);
        if (!source) {
            std::string reason = zipError(&error);
            zip_error_fini(&error);
            throw FileProblem("damaged package (" + reason + ")");
        }
        // ZIP_CHECKCONS asks libzip to check the archive's consistency on opening, so a damaged
        // archive fails here and not while an entry is read.
        file->zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!file->zip_) {
            // A failed open leaves the source with the caller, so it is freed here; a successful
            // open hands it to the archive.
            zip_source_free(source);
            std::string reason = zipError(&error);
            zip_error_fini(&error);
            throw FileProblem("damaged package (" + reason + ")");
        }
        zip_error_fini(&error);
        // The sizes come from the archive's directory and are checked here without decompressing
        // anything; entry() later checks that the data matches them.
        const zip_int64_t count = zip_get_num_entries(file->zip_, 0);
        std::uint64_t total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t s;
            zip_stat_init(&s);
            if (zip_stat_index(file->zip_, static_cast<zip_uint64_t>(i), 0, &s) != 0 || !(s.valid & ZIP_STAT_NAME) ||
                !(s.valid & ZIP_STAT_SIZE) || !(s.valid & ZIP_STAT_COMP_SIZE))
                throw FileProblem("damaged package (an entry cannot be read)");
            // The running total is tested after each entry, so the archive is refused as soon as
            // the stated sizes pass maxTotal.
            total += s.size;
            if (total > limits.maxTotal)
                throw FileProblem("the package expands past the limit of " + std::to_string(limits.maxTotal) + " bytes");
            // Small entries skip the ratio test. With the default limits, an entry must state more
            // than 1 << 20 bytes before its size is compared with 100 times its packed size. An
            // entry of 2097152 bytes packed into 10240 bytes is refused, because 2097152 >
            // 1024000.
            if (s.size > limits.ratioFloor &&
                static_cast<double>(s.size) > limits.maxRatio * static_cast<double>(s.comp_size))
                throw FileProblem(std::string("the entry ") + s.name + " expands more than " +
                                  std::to_string(static_cast<int>(limits.maxRatio)) + " times its packed size");
            // When an archive lists a name twice, the later entry's size replaces the earlier one
            // in the map.
            file->sizes_[s.name] = s.size;
        }
        return file;
    }
    // A flat file is XML: it may start with a byte order mark, white space, an
    // XML declaration or the root element.
    std::size_t i = 0;
    // A UTF-8 byte order mark is skipped before the white space.
    if (b.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n')) ++i;
    // An empty file, or one whose first non-blank byte is not '<', ends here; the rest of the XML
    // is not parsed in open.
    if (i >= b.size() || b[i] != '<') throw FileProblem("not an OpenDocument package or flat XML file");
    return file;
}

SourceFile::~SourceFile() {
    if (zip_) zip_discard(zip_);
}

bool SourceFile::hasEntry(const std::string& name) const { return sizes_.count(name) != 0; }

// Reads exactly the size recorded by open, then tries one more byte. A stream that ends early, or
// that has data past the stated size, is refused. Every byte returned counts toward maxTotal,
// including repeated reads of the same entry.
std::string SourceFile::entry(const std::string& name) {
    auto it = sizes_.find(name);
    if (!zip_ || it == sizes_.end()) throw FileProblem("the package has no " + name);
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) throw FileProblem("damaged package (" + name + ": " + zip_strerror(zip_) + ")");
    std::string data;
    data.resize(static_cast<std::size_t>(it->second));
    std::uint64_t got = 0;
    while (got < it->second) {
        zip_int64_t n = zip_fread(f, data.data() + got, it->second - got);
        if (n < 0) {
            std::string reason = zip_file_strerror(f);
            zip_fclose(f);
            throw FileProblem("damaged package (" + name + ": " + reason + ")");
        }
        // A zero from zip_fread before the stated size means the entry is shorter than stated; the
        // loop stops and the check below reports it.
        if (n == 0) break;
        got += static_cast<std::uint64_t>(n);
    }
    char extra;
    // The extra one-byte read happens only after a full read; any byte it returns means the entry
    // is longer than stated.
    const zip_int64_t more = got == it->second ? zip_fread(f, &extra, 1) : 0;
    const int closed = zip_fclose(f);
    if (got != it->second || more != 0 || closed != 0)
        throw FileProblem("damaged package (" + name + " does not have the size it states)");
    readSoFar_ += got;
    if (readSoFar_ > limits_.maxTotal)
        throw FileProblem("the package expands past the limit of " + std::to_string(limits_.maxTotal) + " bytes");
    return data;
}

// Builds the manifest first, then adds mimetype, the entries and the manifest in that order. The
// buffers are only borrowed, so mimetype, the entries and manifestXml must stay alive until
// zip_close; here they are parameters and locals, and zip_close is called before this function
// returns.
void writePackage(const std::string& path, const std::string& mimetype, const std::vector<PackageEntry>& entries) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        std::string reason = zipError(&e);
        zip_error_fini(&e);
        throw FileProblem("cannot write the package (" + reason + ")");
    }
    // Takes libzip's message before discarding the archive, so every failure below leaves no
    // archive open; the caller throws what it returns.
    auto fail = [&](const std::string& what) {
        std::string reason = zip_strerror(z);
        zip_discard(z);
        return FileProblem("cannot write the package (" + what + ": " + reason + ")");
    };
    // The manifest lists every entry.
    XmlWriter manifest;
    manifest.start("manifest:manifest");
    manifest.attribute("xmlns:manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    manifest.attribute("manifest:version", "1.2");
    // The root entry "/" carries the package's own media type.
    manifest.start("manifest:file-entry");
    manifest.attribute("manifest:full-path", "/");
    manifest.attribute("manifest:media-type", mimetype);
    manifest.end();
    for (const auto& e : entries) {
        manifest.start("manifest:file-entry");
        manifest.attribute("manifest:full-path", e.name);
        manifest.attribute("manifest:media-type", e.mediaType);
        manifest.end();
    }
    manifest.end();
    const std::string manifestXml = manifest.take();

    auto add = [&](const std::string& name, const std::string& data, bool store) {
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        if (!s) throw fail(name);
        zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // When zip_file_add fails, the archive does not own the source, so it is freed here.
        if (index < 0) {
            zip_source_free(s);
            throw fail(name);
        }
        if (zip_set_file_compression(z, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
            throw fail(name);
        // Fixed times keep saved files identical for identical documents.
        zip_file_set_dostime(z, static_cast<zip_uint64_t>(index), 0, (46 << 9) | (1 << 5) | 1, 0);
    };
    // store = true keeps mimetype uncompressed, and it is added before every other entry.
    add("mimetype", mimetype, true);
    for (const auto& e : entries)
        if (!e.name.empty() && e.name.back() != '/') add(e.name, e.data, false);
    add("META-INF/manifest.xml", manifestXml, false);
    if (zip_close(z) != 0) throw fail("closing");
}

// The process id and a process-wide atomic counter keep names apart between processes and between
// calls, including calls from several threads. For example, the second call in process 4242 for
// "a.ods" gives "a.ods.qx-save-4242-2".
std::string temporaryNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".qx-save-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
    // O_EXCL makes the call fail when a file with this name already exists, instead of writing
    // into it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw FileProblem("cannot write the file (" + systemReason(errno) + ")");
    std::size_t done = 0;
    // write may store fewer bytes than asked, so the loop continues from where it stopped; EINTR
    // repeats the same call.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved before close, which may change it.
            const int e = errno;
            ::close(fd);
            throw FileProblem("cannot write the file (" + systemReason(e) + ")");
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a delayed write error, so its result is checked too.
    if (::close(fd) != 0) throw FileProblem("cannot write the file (" + systemReason(errno) + ")");
}

// fsync puts the new content on storage before rename makes it the target.
void commitFile(const std::string& path, const std::string& target) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int e = errno;
        if (fd >= 0) ::close(fd);
        std::remove(path.c_str());
        throw FileProblem("cannot write the file (" + systemReason(e) + ")");
    }
    ::close(fd);
    // When the rename fails, the target keeps its old content and only the temporary file is
    // removed.
    if (::rename(path.c_str(), target.c_str()) != 0) {
        const int e = errno;
        std::remove(path.c_str());
        throw FileProblem("cannot replace the file (" + systemReason(e) + ")");
    }
}

} // namespace officehost::io
