// The temporary file service: a real file in $TMPDIR, created exclusively with
// mode 0600, readable and writable through its streams, named by its URL, and
// removed with its last reference.

#include <com/qam/vexo/io/io.hxx>
#include <comphelper/processfactory.hxx>
#include <osl/file.hxx>
#include <testsupport/HostTest.hxx>
#include <testsupport/ScratchDir.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY_THROW;

// Points $TMPDIR at a scratch directory for the test, and back afterwards.
class TempFileTest : public testsupport::HostTest {
protected:
    // SetUp records whether TMPDIR was set at all, not just its value, so that TearDown can put
    // back an unset variable as unset rather than as an empty string.
    void SetUp() override {
        testsupport::HostTest::SetUp();
        const char* old = std::getenv("TMPDIR");
        hadTmpdir_ = old != nullptr;
        if (old) oldTmpdir_ = old;
        // The last argument 1 replaces any existing value. Every test below expects new files to
        // land directly in dir_.root(), so this must happen before any newTempFile call.
        setenv("TMPDIR", dir_.root().c_str(), 1);
    }
    // TMPDIR is restored before the base class tears down, which undoes SetUp's steps in reverse
    // order.
    void TearDown() override {
        if (hadTmpdir_)
            setenv("TMPDIR", oldTmpdir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
        testsupport::HostTest::TearDown();
    }

    // Each call asks the process service manager for a fresh instance. REF_QUERY_THROW throws if
    // the created object does not offer XTempFile, so a null reference never reaches a test.
    static Reference<vx::io::XTempFile> newTempFile() {
        auto context = comphelper::getProcessComponentContext();
        return Reference<vx::io::XTempFile>(
            context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.io.TempFile", context),
            REF_QUERY_THROW);
    }
    // A failed URL conversion is recorded as a test failure by EXPECT_EQ, but the function still
    // returns whatever path it holds rather than aborting the test.
    static std::string pathOf(const Reference<vx::io::XTempFile>& file) {
        OUString path;
        EXPECT_EQ(osl::FileBase::getSystemPathFromFileURL(file->getUri(), path), osl_File_E_None);
        return path.toUtf8().getStr();
    }

    testsupport::ScratchDir dir_{"qx-tempfile"};

private:
    bool hadTmpdir_ = false;
    std::string oldTmpdir_;
};

TEST_F(TempFileTest, IsAPrivateFileInTheTemporaryDirectoryUntilTheLastReferenceGoes) {
    Reference<vx::io::XTempFile> file = newTempFile();
    const std::string path = pathOf(file);
    EXPECT_TRUE(file->getUri().startsWith(u"file:///"));
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir_.root());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Masking with 0777 keeps only the permission bits, so 0600 means read and write for the owner
    // and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Two files never share a name.
    Reference<vx::io::XTempFile> other = newTempFile();
    EXPECT_NE(pathOf(other), path);

    // A stream handed out keeps the file.
    Reference<vx::io::XInputStream> input = file->getInputStream();
    // The input stream is now the only reference left, and it alone must keep the file on disk.
    file.clear();
    EXPECT_TRUE(std::filesystem::exists(path));
    input.clear();
    EXPECT_FALSE(std::filesystem::exists(path));
    other.clear();
    // With both files released, an empty scratch directory shows that the second file was removed
    // too.
    EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(TempFileTest, BytesWrittenAreTheFileAndCanBeReadBack) {
    Reference<vx::io::XTempFile> file = newTempFile();
    // The negative values sit at the edges of the signed byte range: -1 is stored as 0xff and -128
    // as 0x80, matching the expected file contents below.
    const Sequence<std::int8_t> bytes{0, 1, -1, 127, -128, 'x'};
    file->getOutputStream()->writeBytes(bytes);
    file->getOutputStream()->writeBytes({'y'});
    file->getOutputStream()->flush();
    file->getOutputStream()->closeOutput();
    // The expected string is given an explicit length of 7, six bytes from the first write plus
    // 'y', because the leading \0 would otherwise end the literal at length zero.
    EXPECT_EQ(testsupport::readFile(pathOf(file)), std::string("\0\1\xff\x7f\x80xy", 7));

    Reference<vx::io::XInputStream> input = file->getInputStream();
    EXPECT_EQ(input->available(), 7);
    Sequence<std::int8_t> read;
    EXPECT_EQ(input->readBytes(read, 3), 3);
    EXPECT_TRUE(read == (Sequence<std::int8_t>{0, 1, -1}));
    // skipBytes(1) passes over 127, so the next read starts at -128.
    input->skipBytes(1);
    // Ten bytes are requested but only three remain, so the call returns the count actually read.
    EXPECT_EQ(input->readBytes(read, 10), 3);
    EXPECT_TRUE(read == (Sequence<std::int8_t>{-128, 'x', 'y'}));
    // At the end of the data, readBytes returns 0 rather than throwing.
    EXPECT_EQ(input->readBytes(read, 10), 0);
}

TEST_F(TempFileTest, AClosedStreamRefusesWork) {
    Reference<vx::io::XTempFile> file = newTempFile();
    file->getOutputStream()->closeOutput();
    testsupport::expectThrows<vx::io::NotConnectedException>(
        [&] { file->getOutputStream()->writeBytes({1}); },
        u"writeBytes: the output stream is closed");
    // Once closed, the input stream fails in the same way as the output stream, with
    // NotConnectedException and its own message.
    file->getInputStream()->closeInput();
    testsupport::expectThrows<vx::io::NotConnectedException>(
        [&] {
            Sequence<std::int8_t> data;
            file->getInputStream()->readBytes(data, 1);
        },
        u"readBytes: the input stream is closed");
}

TEST_F(TempFileTest, AnUnusableTemporaryDirectoryIsAnIOException) {
    // The path names a directory inside the scratch root that does not exist. The expected message
    // carries the system's error text after the service name.
    setenv("TMPDIR", (dir_.root() / "missing").c_str(), 1);
    testsupport::expectThrows<vx::io::IOException>(
        [&] { newTempFile(); },
        u"TempFile: No such file or directory");
}

} // namespace
