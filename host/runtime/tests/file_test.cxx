// File URLs, files, mapping and directories, on a temporary directory.

#include <osl/file.hxx>
#include <osl/module.h>
#include <osl/mutex.hxx>
#include <osl/process.h>

#include <gtest/gtest.h>
#include <testsupport/ScratchDir.hxx>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <dlfcn.h>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// A conversion failure is recorded against the test without stopping it. The function then returns
// whatever url holds, so the caller's own comparison also reports the case.
OUString urlFromPath(const OUString& path) {
    OUString url;
    EXPECT_EQ(osl::FileBase::getFileURLFromSystemPath(path, url), osl_File_E_None) << path;
    return url;
}

TEST(FileUrl, SystemPathToUrl) {
    struct Case {
        const char16_t* path;
        const char16_t* url;
    };
    // Spaces, non-ASCII characters and characters reserved in URLs become percent escapes of their
    // UTF-8 bytes, for example ä (U+00E4) becomes %C3%A4. Unreserved characters and sub-delimiters
    // stay literal. Relative paths stay relative, and a colon in the first segment is escaped so
    // it cannot be read as a scheme.
    const Case cases[] = {
        {u"/a/b c", u"file:///a/b%20c"},
        {u"/", u"file:///"},
        {u"/tmp/\u00E4\u20AC", u"file:///tmp/%C3%A4%E2%82%AC"},
        {u"/tmp/\U0001F600", u"file:///tmp/%F0%9F%98%80"},
        {u"/x/#?%\"<>\\^`{|}[]", u"file:///x/%23%3F%25%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
        {u"/x-._~!$&'()*+,;=:@", u"file:///x-._~!$&'()*+,;=:@"},
        {u"dir/a b", u"dir/a%20b"},
        {u"a:b/c:d", u"a%3Ab/c:d"},
        {u"../up", u"../up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OUString(c.path));
        EXPECT_EQ(urlFromPath(OUString(c.path)), c.url);
    }
    OUString url(u"untouched");
    // An empty path and an unpaired high surrogate are both rejected, and on failure the output
    // argument keeps its previous value.
    EXPECT_EQ(osl::FileBase::getFileURLFromSystemPath(OUString(), url), osl_File_E_INVAL);
    EXPECT_EQ(osl::FileBase::getFileURLFromSystemPath(OUString(u"/a\xD800"), url), osl_File_E_INVAL);
    EXPECT_EQ(url, u"untouched");
}

TEST(FileUrl, UrlToSystemPath) {
    struct Case {
        const char16_t* url;
        oslFileError error;
        const char16_t* path;
    };
    const auto ok = osl_File_E_None;
    const auto inval = osl_File_E_INVAL;
    // The scheme and the host localhost match case-insensitively, escapes in either case decode as
    // UTF-8, and a trailing slash is dropped except at the root. Rejected inputs are: other hosts
    // and schemes, a missing authority, an encoded slash or NUL, malformed escapes or escapes that
    // are not UTF-8, queries, fragments, and the empty string.
    const Case cases[] = {
        {u"file:///a/b%20c", ok, u"/a/b c"},
        {u"file://localhost/a", ok, u"/a"},
        {u"file://LocalHost/a", ok, u"/a"},
        {u"FILE:///A", ok, u"/A"},
        {u"file:///tmp/%C3%A4%e2%82%ac", ok, u"/tmp/\u00E4\u20AC"},
        {u"file:///tmp/\u00E4", ok, u"/tmp/\u00E4"},
        {u"file:///a/b/", ok, u"/a/b"},
        {u"file:///", ok, u"/"},
        {u"dir/a%20b", ok, u"dir/a b"},
        {u"file://host/a", inval, nullptr},
        {u"http://localhost/a", inval, nullptr},
        {u"file:/a", inval, nullptr},
        {u"file://", inval, nullptr},
        {u"file:///a%2Fb", inval, nullptr},
        {u"file:///a%00", inval, nullptr},
        {u"file:///a%zz", inval, nullptr},
        {u"file:///a%4", inval, nullptr},
        {u"file:///a?b", inval, nullptr},
        {u"file:///a#b", inval, nullptr},
        {u"file:///%FF", inval, nullptr},
        {u"//host/a", inval, nullptr},
        {u"", inval, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OUString(c.url));
        OUString path(u"untouched");
        EXPECT_EQ(osl::FileBase::getSystemPathFromFileURL(OUString(c.url), path), c.error);
        // For a rejected URL the path must still read untouched, so the output is written only on
        // success.
        EXPECT_EQ(path, c.path != nullptr ? c.path : u"untouched");
    }
}

TEST(FileUrl, PathsRoundTrip) {
    // Each path goes to a URL and back unchanged, including a literal percent sign, which must be
    // escaped on the way out and decoded on the way back.
    const char16_t* paths[] = {u"/a b/c%d", u"/\u00E4/\u00DF\u4E2D", u"/semi;colon/at@sign", u"rel/ative path"};
    for (const char16_t* p : paths) {
        SCOPED_TRACE(OUString(p));
        OUString back;
        EXPECT_EQ(osl::FileBase::getSystemPathFromFileURL(urlFromPath(OUString(p)), back), osl_File_E_None);
        EXPECT_EQ(back, p);
    }
}

TEST(FileUrl, AbsoluteUrlResolvesAndNormalises) {
    struct Case {
        const char16_t* base;
        const char16_t* rel;
        oslFileError error;
        const char16_t* result;
    };
    const auto ok = osl_File_E_None;
    const auto inval = osl_File_E_INVAL;
    // The base counts as a directory even without a trailing slash, so /a/b plus c gives /a/b/c.
    // Dot segments resolve even when percent-encoded, and '..' stops at the root, so /a/b plus
    // ../../../../c gives /c. An absolute file URL replaces any base, whatever its scheme. A
    // relative reference needs a file base with no foreign host.
    const Case cases[] = {
        {u"file:///a/b", u"c", ok, u"file:///a/b/c"},
        {u"file:///a/b/", u"c", ok, u"file:///a/b/c"},
        {u"file:///a/b", u"../c", ok, u"file:///a/c"},
        {u"file:///a/b", u"..", ok, u"file:///a"},
        {u"file:///a/b", u"../../../../c", ok, u"file:///c"},
        {u"file:///a/b", u"./c/./d/..", ok, u"file:///a/b/c"},
        {u"file:///a/b", u"c//d/", ok, u"file:///a/b/c/d"},
        {u"file:///a/b", u"%2E%2E/c", ok, u"file:///a/c"},
        {u"file:///a/b", u"c%20d", ok, u"file:///a/b/c%20d"},
        {u"file:///a/b", u"/x/y", ok, u"file:///x/y"},
        {u"file:///a/b/", u"", ok, u"file:///a/b"},
        {u"file:///", u"..", ok, u"file:///"},
        {u"file://localhost/a", u"b", ok, u"file:///a/b"},
        {u"file:///a/b", u"file:///p/./q/../r", ok, u"file:///p/r"},
        {u"http://x/y", u"file:///p/../q", ok, u"file:///q"},
        {u"http://x/y", u"c", inval, nullptr},
        {u"file:///a", u"http://x/y", inval, nullptr},
        {u"file:///a", u"//host/y", inval, nullptr},
        {u"file://host/a", u"b", inval, nullptr},
        {u"file:///a", u"b%zz", inval, nullptr},
        {u"relative/base", u"b", inval, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << OUString(c.base) << " + " << OUString(c.rel));
        OUString abs(u"untouched");
        EXPECT_EQ(osl::FileBase::getAbsoluteFileURL(OUString(c.base), OUString(c.rel), abs), c.error);
        EXPECT_EQ(abs, c.result != nullptr ? c.result : u"untouched");
    }
}

// A fresh scratch directory holding one with a name that needs escaping.
class TempDir : public testing::Test {
protected:
    void SetUp() override {
        // The system path holds ä as raw UTF-8 bytes and the URL holds the same bytes
        // percent-encoded, so every test in this fixture goes through escaping on both sides.
        dirPath_ = root_ + "/d\xC3\xA4 x";
        dirUrl_ = OUString::fromUtf8("file://" + root_ + "/d%C3%A4%20x");
        // The directory is created through osl and then checked through std::filesystem at the
        // plain path, which confirms that the URL decodes to that path.
        ASSERT_EQ(osl_createDirectory(dirUrl_.pData), osl_File_E_None);
        ASSERT_TRUE(std::filesystem::is_directory(dirPath_));
    }

    OUString url(const char16_t* name) const { return dirUrl_ + u"/" + name; }

    // An ASSERT inside a void helper returns only from the helper, so a failed open does not end
    // the test and the caller's later checks fail instead. Because of the Create flag, writing to
    // a name that already exists fails with EXIST.
    void writeFile(const OUString& fileUrl, const std::string& bytes) {
        oslFileHandle h = nullptr;
        ASSERT_EQ(osl_openFile(fileUrl.pData, &h, osl_File_OpenFlag_Write | osl_File_OpenFlag_Create), osl_File_E_None);
        std::uint64_t written = 0;
        EXPECT_EQ(osl_writeFile(h, bytes.data(), bytes.size(), &written), osl_File_E_None);
        EXPECT_EQ(written, bytes.size());
        EXPECT_EQ(osl_closeFile(h), osl_File_E_None);
    }

    testsupport::ScratchDir scratch_{"salqx_file_test"};
    // Declared after scratch_, and members are initialised in declaration order, so scratch_
    // exists when this initialiser runs.
    std::string root_ = scratch_.root().string();
    std::string dirPath_;
    OUString dirUrl_;
};

TEST_F(TempDir, WriteReadAndMapRoundTrip) {
    const std::string bytes = "0123456789 rule package bytes \x01\x02\xFF";
    const OUString fileUrl = url(u"p\u00E4ck.lxr");
    writeFile(fileUrl, bytes);
    EXPECT_TRUE(std::filesystem::exists(dirPath_ + "/p\xC3\xA4" "ck.lxr"));

    oslFileHandle h = nullptr;
    // Create on an existing file fails with EXIST and leaves the handle null.
    EXPECT_EQ(osl_openFile(fileUrl.pData, &h, osl_File_OpenFlag_Write | osl_File_OpenFlag_Create), osl_File_E_EXIST);
    EXPECT_EQ(h, nullptr);
    ASSERT_EQ(osl_openFile(fileUrl.pData, &h, osl_File_OpenFlag_Read), osl_File_E_None);
    std::uint64_t size = 0;
    EXPECT_EQ(osl_getFileSize(h, &size), osl_File_E_None);
    EXPECT_EQ(size, bytes.size());

    // The buffer is 10 bytes larger than the file, so the read must stop at end of file and report
    // only the bytes that are present.
    std::string read(bytes.size() + 10, '\0');
    std::uint64_t got = 0;
    EXPECT_EQ(osl_readFile(h, read.data(), read.size(), &got), osl_File_E_None);
    EXPECT_EQ(got, bytes.size());
    EXPECT_EQ(read.substr(0, got), bytes);

    void* addr = nullptr;
    ASSERT_EQ(osl_mapFile(h, &addr, size, 0, osl_File_MapFlag_RandomAccess), osl_File_E_None);
    EXPECT_EQ(std::string(static_cast<const char*>(addr), size), bytes);
    void* part = nullptr;
    // A 3-byte window at offset 5 starts at the sixth byte, so it holds 567.
    ASSERT_EQ(osl_mapFile(h, &part, 3, 5, osl_File_MapFlag_WillNeed), osl_File_E_None);
    EXPECT_EQ(std::string(static_cast<const char*>(part), 3), "567");
    // The mappings outlive the handle.
    EXPECT_EQ(osl_closeFile(h), osl_File_E_None);
    EXPECT_EQ(std::string(static_cast<const char*>(addr), size), bytes);
    // No handle is passed here because the handle is already closed; the address and length alone
    // identify each mapping.
    EXPECT_EQ(osl_unmapMappedFile(nullptr, addr, size), osl_File_E_None);
    EXPECT_EQ(osl_unmapMappedFile(nullptr, part, 3), osl_File_E_None);
}

TEST_F(TempDir, MappingMustLieInsideTheFile) {
    const OUString fileUrl = url(u"small");
    writeFile(fileUrl, "abcdef");
    oslFileHandle h = nullptr;
    ASSERT_EQ(osl_openFile(fileUrl.pData, &h, osl_File_OpenFlag_Read), osl_File_E_None);
    struct Case {
        std::uint64_t length, offset;
        oslFileError error;
    };
    // For the 6-byte file, a mapping needs a non-zero length and offset plus length of at most 6.
    // The huge values catch a sum that wraps: for example, offset 2 with length ~0 wraps to 1.
    const Case cases[] = {
        {0, 0, osl_File_E_INVAL}, {7, 0, osl_File_E_INVAL},       {2, 5, osl_File_E_INVAL},
        {1, 6, osl_File_E_INVAL}, {~0ull, 2, osl_File_E_INVAL},   {1, ~0ull, osl_File_E_INVAL},
        {6, 0, osl_File_E_None},  {1, 5, osl_File_E_None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " at " << c.offset);
        // Starts non-null so the test can see that a failed call writes nullptr back.
        void* addr = reinterpret_cast<void*>(1);
        EXPECT_EQ(osl_mapFile(h, &addr, c.length, c.offset, 0), c.error);
        if (c.error != osl_File_E_None) {
            EXPECT_EQ(addr, nullptr);
            continue;
        }
        // Both accepted windows end at the file's last byte, which is f.
        EXPECT_EQ(static_cast<const char*>(addr)[c.length - 1], 'f');
        EXPECT_EQ(osl_unmapMappedFile(h, addr, c.length), osl_File_E_None);
    }
    EXPECT_EQ(osl_closeFile(h), osl_File_E_None);
}

TEST_F(TempDir, OpenReportsErrorCodes) {
    struct Case {
        OUString fileUrl;
        std::uint32_t flags;
        oslFileError error;
    };
    // A missing file, a directory, a non-file scheme, a remote host, and a create under a missing
    // parent each give their own error, and each leaves the handle null.
    const Case cases[] = {
        {url(u"missing"), osl_File_OpenFlag_Read, osl_File_E_NOENT},
        {dirUrl_, osl_File_OpenFlag_Read, osl_File_E_ISDIR},
        {OUString(u"http://localhost/x"), osl_File_OpenFlag_Read, osl_File_E_INVAL},
        {OUString(u"file://elsewhere/tmp"), osl_File_OpenFlag_Read, osl_File_E_INVAL},
        {url(u"missing/sub"), osl_File_OpenFlag_Write | osl_File_OpenFlag_Create, osl_File_E_NOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileUrl);
        oslFileHandle h = nullptr;
        EXPECT_EQ(osl_openFile(c.fileUrl.pData, &h, c.flags), c.error);
        EXPECT_EQ(h, nullptr);
    }
    // Closing a null handle is reported as INVAL.
    EXPECT_EQ(osl_closeFile(nullptr), osl_File_E_INVAL);
}

TEST_F(TempDir, OpeningAFifoDoesNotWaitForAWriterButReadingWaitsForData) {
    const std::string path = dirPath_ + "/pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const OUString fileUrl = url(u"pipe");
    oslFileHandle h = nullptr;
    // The open runs on another thread so that an open which waited for a writer would hang only
    // that thread, not the test.
    auto opening = std::async(std::launch::async, [&] { return osl_openFile(fileUrl.pData, &h, osl_File_OpenFlag_Read); });
    if (opening.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // A writer lets the waiting open return, so that the test can end.
        const int unblock = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        // h is read only after the opening thread has finished, because that thread writes it.
        opening.wait();
        if (unblock >= 0) ::close(unblock);
        if (h != nullptr) osl_closeFile(h);
        FAIL() << "osl_openFile waited for a writer";
    }
    ASSERT_EQ(opening.get(), osl_File_E_None);
    ASSERT_NE(h, nullptr);

    // Once open, the handle blocks as usual: a read waits for what a writer sends.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::string read(3, '\0');
    std::uint64_t got = 0;
    auto reading = std::async(std::launch::async, [&] { return osl_readFile(h, read.data(), read.size(), &got); });
    // The pause lets the read start waiting before any data exists, so the test covers a read that
    // blocks until the write arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(writer, "abc", 3), 3);
    EXPECT_EQ(reading.get(), osl_File_E_None);
    EXPECT_EQ(read.substr(0, got), "abc");
    ::close(writer);
    EXPECT_EQ(osl_closeFile(h), osl_File_E_None);
}

TEST_F(TempDir, DirectoryIterationGivesEveryItemWithStatus) {
    writeFile(url(u"a.lxr"), "12345");
    writeFile(url(u"b c.txt"), "");
    writeFile(url(u"\u00E9.lxr"), "xy");
    ASSERT_EQ(osl_createDirectory(url(u"sub").pData), osl_File_E_None);
    EXPECT_EQ(osl_createDirectory(url(u"sub").pData), osl_File_E_EXIST);

    oslDirectory dir = nullptr;
    ASSERT_EQ(osl_openDirectory(dirUrl_.pData, &dir), osl_File_E_None);
    using Entry = std::tuple<OUString, oslFileType, std::uint64_t, OUString>;
    std::vector<Entry> entries;
    // Items are read until NOENT, which marks the end of the directory; any other error stops the
    // test.
    for (;;) {
        oslDirectoryItem item = nullptr;
        oslFileError e = osl_getNextDirectoryItem(dir, &item, 0);
        if (e == osl_File_E_NOENT) break;
        ASSERT_EQ(e, osl_File_E_None);
        oslFileStatus st{};
        st.uStructSize = sizeof st;
        const std::uint32_t mask = osl_FileStatus_Mask_Type | osl_FileStatus_Mask_FileSize | osl_FileStatus_Mask_FileName
                                | osl_FileStatus_Mask_FileURL;
        ASSERT_EQ(osl_getFileStatus(item, &st, mask), osl_File_E_None);
        EXPECT_EQ(st.uValidFields, mask);
        OUString name(st.ustrFileName, nullptr);
        OUString fileUrl(st.ustrFileURL, nullptr);
        // A directory's size is recorded as 0, so only the sizes of regular files are compared.
        entries.emplace_back(name, st.eType, st.eType == osl_File_Type_Directory ? 0 : st.uFileSize, fileUrl);
        EXPECT_EQ(osl_releaseDirectoryItem(item), osl_File_E_None);
    }
    EXPECT_EQ(osl_closeDirectory(dir), osl_File_E_None);
    // Sorting removes any dependence on the order in which the directory returns items; expected
    // is written in that sorted order.
    std::sort(entries.begin(), entries.end());
    const std::vector<Entry> expected{
        {u"a.lxr", osl_File_Type_Regular, 5, dirUrl_ + u"/a.lxr"},
        {u"b c.txt", osl_File_Type_Regular, 0, dirUrl_ + u"/b%20c.txt"},
        {u"sub", osl_File_Type_Directory, 0, dirUrl_ + u"/sub"},
        {u"\u00E9.lxr", osl_File_Type_Regular, 2, dirUrl_ + u"/%C3%A9.lxr"},
    };
    EXPECT_EQ(entries, expected);
}

TEST_F(TempDir, DirectoryItemOfAUrl) {
    writeFile(url(u"f"), "abc");
    oslDirectoryItem item = nullptr;
    ASSERT_EQ(osl_getDirectoryItem(url(u"f").pData, &item), osl_File_E_None);
    oslFileStatus st{};
    ASSERT_EQ(osl_getFileStatus(item, &st, osl_FileStatus_Mask_FileSize | osl_FileStatus_Mask_FileName), osl_File_E_None);
    EXPECT_EQ(st.uValidFields, osl_FileStatus_Mask_FileSize | osl_FileStatus_Mask_FileName);
    EXPECT_EQ(st.uFileSize, 3u);
    EXPECT_EQ(OUString(st.ustrFileName, nullptr), u"f");
    // Only the requested fields are filled, so the URL stays null when FileURL is not in the mask.
    EXPECT_EQ(st.ustrFileURL, nullptr);
    osl_releaseDirectoryItem(item);
    // A failed lookup also sets item back to null.
    EXPECT_EQ(osl_getDirectoryItem(url(u"none").pData, &item), osl_File_E_NOENT);
    EXPECT_EQ(item, nullptr);
    oslDirectory dir = nullptr;
    EXPECT_EQ(osl_openDirectory(url(u"none").pData, &dir), osl_File_E_NOENT);
    EXPECT_EQ(osl_openDirectory(url(u"f").pData, &dir), osl_File_E_NOTDIR);
    EXPECT_EQ(osl_openDirectory(OUString(u"http://x/").pData, &dir), osl_File_E_INVAL);
    // dir is still null after the failed opens, so none of them left a handle behind.
    EXPECT_EQ(dir, nullptr);
}

TEST_F(TempDir, MoveAndRemove) {
    writeFile(url(u"from"), "data");
    EXPECT_EQ(osl_moveFile(url(u"from").pData, url(u"to").pData), osl_File_E_None);
    EXPECT_FALSE(std::filesystem::exists(dirPath_ + "/from"));
    EXPECT_TRUE(std::filesystem::exists(dirPath_ + "/to"));
    // The second move finds no source, because the first one removed it.
    EXPECT_EQ(osl_moveFile(url(u"from").pData, url(u"to").pData), osl_File_E_NOENT);
    EXPECT_EQ(osl_removeFile(url(u"to").pData), osl_File_E_None);
    EXPECT_EQ(osl_removeFile(url(u"to").pData), osl_File_E_NOENT);
    EXPECT_FALSE(std::filesystem::exists(dirPath_ + "/to"));
}

TEST_F(TempDir, WorkingDirectoryIsAFileUrl) {
    std::vector<char> old(4096);
    ASSERT_NE(::getcwd(old.data(), old.size()), nullptr);
    // chdir changes the working directory of the whole process. The old one is restored right
    // after the query, before any assertion that could end the test early.
    ASSERT_EQ(::chdir(dirPath_.c_str()), 0);
    OUString cwd;
    oslProcessError e = osl_getProcessWorkingDir(&cwd.pData);
    ASSERT_EQ(::chdir(old.data()), 0);
    EXPECT_EQ(e, osl_Process_E_None);
    // The working directory comes back as a file URL with the same escaping as dirUrl_.
    EXPECT_EQ(cwd, dirUrl_);
    // What a command-line tool does with a relative argument.
    OUString rel = urlFromPath(OUString(u"doc 1.odt"));
    OUString abs;
    // Resolving a relative URL against that directory gives an absolute URL with the space still
    // encoded.
    EXPECT_EQ(osl::FileBase::getAbsoluteFileURL(cwd, rel, abs), osl_File_E_None);
    EXPECT_EQ(abs, dirUrl_ + u"/doc%201.odt");
}

TEST(OslMutex, IsRecursiveAndExcludesOtherThreads) {
    osl::Mutex m;
    ASSERT_NE(m.handle(), nullptr);
    ASSERT_TRUE(m.acquire());
    // Taking the mutex a second time on the owner's thread means it must be released twice before
    // any other thread can take it.
    ASSERT_TRUE(m.tryToAcquire());  // the owner may take it again
    bool otherGotIt = true;
    // The try runs on a new thread, so it sees the mutex as a competing thread would.
    std::thread([&] { otherGotIt = osl_tryToAcquireMutex(m.handle()); }).join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_TRUE(m.release());
    std::thread([&] { otherGotIt = osl_tryToAcquireMutex(m.handle()); }).join();
    EXPECT_FALSE(otherGotIt);  // still held once
    EXPECT_TRUE(m.release());
    std::atomic<bool> acquired{false};
    // The guard holds the mutex for its scope; the thread finishing shows that the two releases
    // left the mutex free.
    std::thread([&] {
        osl::MutexGuard g(m);
        acquired = true;
    }).join();
    EXPECT_TRUE(acquired);
    // Acquiring a null mutex reports failure.
    EXPECT_FALSE(osl_acquireMutex(nullptr));
}

TEST(OslModule, PlainNamesAreFoundInTheProgramDirectory) {
    OUString programDir;
    ASSERT_TRUE(osl_getProgramDirectory(&programDir.pData));
    EXPECT_TRUE(std::filesystem::exists(programDir.toUtf8().toStdString() + "/libsalqx.so")) << programDir;

    // A plain file name with no directory; the dladdr check below confirms it was loaded from the
    // program's directory.
    oslModule m = osl_loadModuleAscii("libsalqx.so");
    ASSERT_NE(m, nullptr) << dlerror();
    void* f = osl_getAsciiFunctionSymbol(m, "rtl_uString_newEmpty");
    // The symbol from the loaded module must resolve to the same address as the function this test
    // links against.
    EXPECT_EQ(f, reinterpret_cast<void*>(&rtl_uString_newEmpty));
    Dl_info info{};
    ASSERT_NE(dladdr(f, &info), 0);
    EXPECT_EQ(std::filesystem::path(info.dli_fname).parent_path(), std::filesystem::path(programDir.toUtf8().toStdString()));
    EXPECT_EQ(osl_getAsciiFunctionSymbol(m, "no_such_symbol_anywhere"), nullptr);
    osl_unloadModule(m);

    EXPECT_EQ(osl_loadModuleAscii("libsalqx_no_such_library.so"), nullptr);
    // An empty name loads nothing, and a symbol lookup on a null module finds nothing.
    EXPECT_EQ(osl_loadModuleAscii(""), nullptr);
    EXPECT_EQ(osl_getAsciiFunctionSymbol(nullptr, "rtl_uString_newEmpty"), nullptr);
}

} // namespace
