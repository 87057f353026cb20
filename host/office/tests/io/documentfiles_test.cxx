// Tests of opening and saving document files: the desktop's XDocumentOpener,
// the models' XDocumentFile, the choice of kind and format, saving through a
// file renamed over the target, and files that must be refused.

#include "filetestsupport.hxx"

#include <com/qam/vexo/io/io.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <officehost/desktop.hxx>

#include <testsupport/HostTest.hxx>
#include <testsupport/ScratchDir.hxx>
#include <testsupport/text/TextDocumentBuilder.hxx>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace iotest;
using testsupport::ScratchDir;

using DocumentFilesTest = testsupport::HostTest;

// Counts the desktop's frames; tests compare the count before and after an open to see that a
// success adds one frame and a refusal adds none.
std::int32_t frameCount() { return Reference<vx::frame::XFramesSupplier>(officehost::getDesktop(), REF_QUERY_THROW)->getFrames()->getCount(); }

// Saving gives the document its location, and opening that location yields a new frame holding the
// same text.
TEST_F(DocumentFilesTest, ASavedTextDocumentOpensInANewCurrentFrameWithItsLocation) {
    ScratchDir dir("qx-odf");
    testsupport::text::TextDocumentBuilder doc;
    doc.paragraph(u"Hello file");
    Reference<vx::document::XDocumentFile> file(doc.model(), REF_QUERY_THROW);
    // A new document has no location until saveDocumentAs gives it one.
    EXPECT_FALSE(file->hasLocation());
    const std::string path = dir.path("hello.odt");
    file->saveDocumentAs(OUString::fromUtf8(path), {});
    EXPECT_TRUE(file->hasLocation());
    EXPECT_EQ(file->getLocation(), u"file://" + OUString::fromUtf8(path));
    EXPECT_EQ(doc.model()->getURL(), file->getLocation());
    // The saved package starts with its stored mimetype.
    EXPECT_EQ(testsupport::readFile(path).substr(30, 8 + 39), "mimetypeapplication/vnd.oasis.opendocument.text");

    const std::int32_t before = frameCount();
    // The reopened document gets a frame of its own and becomes the desktop's current component.
    Reference<vx::frame::XModel> opened = openFile(file->getLocation().toUtf8().getStr());
    EXPECT_EQ(frameCount(), before + 1);
    EXPECT_TRUE(Reference<vx::frame::XModel>(officehost::getDesktop()->getCurrentComponent(), REF_QUERY_THROW) == opened);
    EXPECT_EQ(opened->getURL(), u"file://" + OUString::fromUtf8(path));
    Reference<vx::text::XTextDocument> text(opened, REF_QUERY_THROW);
    EXPECT_EQ(text->getText()->getString(), u"Hello file");
}

TEST_F(DocumentFilesTest, TheKindComesFromTheContentNotTheFileName) {
    ScratchDir dir("qx-odf");
    testsupport::text::TextDocumentBuilder doc;
    doc.paragraph(u"Named like a spreadsheet");
    const std::string flat = dir.path("looks-like.ods");
    // The copy is written as flat XML with a .fodt name and then renamed to .ods, so only the
    // content can say that it is text.
    Reference<vx::document::XDocumentFile>(doc.model(), REF_QUERY_THROW)
        ->saveCopyAs(OUString::fromUtf8(dir.path("a.fodt")), {});
    std::filesystem::rename(dir.path("a.fodt"), flat);
    Reference<vx::lang::XServiceInfo> info(openFile(flat), REF_QUERY_THROW);
    EXPECT_TRUE(info->supportsService(u"com.qam.vexo.text.TextDocument"));
    EXPECT_EQ(Reference<vx::text::XTextDocument>(info, REF_QUERY_THROW)->getText()->getString(), u"Named like a spreadsheet");
}

TEST_F(DocumentFilesTest, TheFormatComesFromTheExtensionOrTheOption) {
    ScratchDir dir("qx-odf");
    testsupport::text::TextDocumentBuilder doc;
    doc.paragraph(u"x");
    Reference<vx::document::XDocumentFile> file(doc.model(), REF_QUERY_THROW);
    file->saveCopyAs(OUString::fromUtf8(dir.path("a.fodt")), {});
    // The .fodt extension picks flat XML, which starts with the XML declaration.
    EXPECT_EQ(testsupport::readFile(dir.path("a.fodt")).substr(0, 5), "<?xml");
    // A FileFormat option of odt overrides the extension: the bytes start with PK\x03\x04, the ZIP
    // local file header signature.
    file->saveCopyAs(OUString::fromUtf8(dir.path("b.fodt")),
                     {vx::beans::PropertyValue{u"FileFormat", 0, ::zel::uno::Any(OUString(u"odt")), {}}});
    EXPECT_EQ(testsupport::readFile(dir.path("b.fodt")).substr(0, 4), "PK\x03\x04");
    // An extension that names no format also gives a package.
    file->saveCopyAs(OUString::fromUtf8(dir.path("c.data")), {});
    EXPECT_EQ(testsupport::readFile(dir.path("c.data")).substr(0, 4), "PK\x03\x04");
    // Copies leave the document's location alone.
    EXPECT_FALSE(file->hasLocation());

    // The target of the refused copies, checked afterwards to be absent.
    const std::string target = dir.path("d.odt");
    struct Case {
        const char* name;
        const char* target;
        std::vector<vx::beans::PropertyValue> options;
        OUString message;
    };
    // Each refusal is an IllegalArgumentException naming the format or the option; a format of
    // another kind is refused whether it comes from the option or from the extension.
    const std::vector<Case> cases = {
        {"format of another kind", "d.odt", {{u"FileFormat", 0, ::zel::uno::Any(OUString(u"ods")), {}}},
         u"saveCopyAs: the format ods cannot hold this document (use odt or fodt)"},
        {"extension of another kind", "d.odp", {}, u"saveCopyAs: the format odp cannot hold this document (use odt or fodt)"},
        {"unknown option", "d.odt", {{u"Password", 0, ::zel::uno::Any(OUString(u"x")), {}}}, u"saveCopyAs: unknown option Password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::expectThrows<vx::lang::IllegalArgumentException>(
            [&] {
                file->saveCopyAs(OUString::fromUtf8(dir.path(c.target)),
                                 ::zel::uno::Sequence<vx::beans::PropertyValue>(c.options));
            },
            c.message);
    }
    // The refused copies to d.odt left no file there.
    EXPECT_FALSE(std::filesystem::exists(target));
    // saveDocument needs a location, and copies never set one, so it still fails here.
    testsupport::expectThrows<vx::io::IOException>([&] { file->saveDocument(); },
                                                   u"saveDocument: the document has no location; use saveDocumentAs");
}

TEST_F(DocumentFilesTest, AFailedSaveLeavesTheTargetAndNoNewFileBehind) {
    ScratchDir dir("qx-odf");
    testsupport::text::TextDocumentBuilder doc;
    doc.paragraph(u"new content");
    // A directory cannot be replaced by a file: the rename fails after the new
    // file was written beside it.
    std::filesystem::create_directory(dir.path("report.odt"));
    // A file inside the directory lets the test check that the failed save did not touch what was
    // there.
    testsupport::writeFile(dir.path("report.odt/inside"), "kept");
    Reference<vx::document::XDocumentFile> file(doc.model(), REF_QUERY_THROW);
    // The message quotes the target path and the system's reason why the replace failed.
    testsupport::expectThrows<vx::io::IOException>(
        [&] { file->saveDocumentAs(OUString::fromUtf8(dir.path("report.odt")), {}); },
        u"saveDocumentAs: " + OUString::fromUtf8(dir.path("report.odt")) + u": cannot replace the file (Is a directory)");
    // Only report.odt is left: the new file written beside it before the failed rename is gone.
    EXPECT_EQ(dir.entries(), std::set<std::string>{"report.odt"});
    EXPECT_EQ(testsupport::readFile(dir.path("report.odt/inside")), "kept");
    // A failed saveDocumentAs does not give the document a location.
    EXPECT_FALSE(file->hasLocation());

    // A save over an existing file replaces it as a whole.
    testsupport::writeFile(dir.path("old.odt"), "old bytes");
    // This save replaces the old bytes and sets the location that saveDocument then writes to
    // again.
    file->saveDocumentAs(OUString::fromUtf8(dir.path("old.odt")), {});
    doc.paragraph(u"more");
    file->saveDocument();
    // Neither successful save leaves another file behind.
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"old.odt", "report.odt"}));
    Reference<vx::text::XTextDocument> back(openFile(dir.path("old.odt")), REF_QUERY_THROW);
    // Paragraphs read back joined by a newline.
    EXPECT_EQ(back->getText()->getString(), u"new content\nmore");
}

// Files that must be refused: each open raises io::IOException naming the
// file and the problem, and leaves no frame behind.
TEST_F(DocumentFilesTest, BadFilesAreRefusedWithTheFileAndTheProblem) {
    ScratchDir dir("qx-odf");
    std::string nested;
    // 5000 nested spans, far past the 200-level nesting limit named in the expected problem.
    for (int i = 0; i < 5000; ++i) nested += "<text:span>";
    // A real PNG signature followed by text, so the type looks right but decoding fails.
    const std::string png = "\x89PNG\r\n\x1a\n not really a picture";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        std::string problem;
    };
    // A spreadsheet with one sheet "Data" whose shapes are given, and its settings.
    const std::string sheetMime = "application/vnd.oasis.opendocument.spreadsheet";
    // Namespace declarations shared by the sheet content, the chart content and the settings built
    // below.
    const std::string namespaces =
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
        " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
        " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
        " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
        " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"";
    // Builds content with one sheet named Data holding a single float cell, A1 = 1, with the given
    // shapes placed before its row.
    auto sheetContent = [&](const std::string& shapes) {
        return "<office:document-content" + namespaces + "><office:body><office:spreadsheet><table:table table:name=\"Data\">" +
               shapes + "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/></table:table-row>"
               "</table:table></office:spreadsheet></office:body></office:document-content>";
    };
    // Builds a bar chart whose plot area takes its data from the given range text.
    auto chartContent = [&](const std::string& ranges) {
        return "<office:document-content" + namespaces + "><office:body><office:chart><chart:chart chart:class=\"chart:bar\">"
               "<chart:plot-area table:cell-range-address=\"" + ranges + "\"/></chart:chart></office:chart></office:body>"
               "</office:document-content>";
    };
    // A frame on the sheet pointing at the embedded object ./Object 1, which the chart cases
    // either supply or leave out.
    const std::string chartFrame =
        "<table:shapes><draw:frame draw:name=\"c\"><draw:object xlink:href=\"./Object 1\"/></draw:frame></table:shapes>";
    const std::vector<Case> cases = {
        {"plain text", [](const std::string& p) { testsupport::writeFile(p, "Dear Ann,\nthe report.\n"); },
         "not an OpenDocument package or flat XML file"},
        {"empty file", [](const std::string& p) { testsupport::writeFile(p, ""); },
         "not an OpenDocument package or flat XML file"},
        {"truncated zip",
         [](const std::string& p) {
             writeTestPackage(p, kTextMime, {{"content.xml", "text/xml", contentXml("<text:p>x</text:p>")}});
             const std::string bytes = testsupport::readFile(p);
             // Keeping half the bytes cuts off the end of the archive, which a ZIP reader needs in
             // order to find its entries.
             testsupport::writeFile(p, bytes.substr(0, bytes.size() / 2));
         },
         "damaged package (Not a zip archive)"},
        {"damaged entry",
         [](const std::string& p) {
             writeTestPackage(p, kTextMime, {{"content.xml", "text/xml", contentXml(std::string(3000, 'x'))}});
             std::string bytes = testsupport::readFile(p);
             // Flips 20 bytes with XOR 0x5A, starting 40 bytes after the first appearance of the
             // name content.xml; the expected problem ends in a space, so only that prefix of the
             // message is compared and the reader's detail is left open.
             const std::size_t at = bytes.find("content.xml") + 40;
             for (std::size_t i = at; i < at + 20; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
             testsupport::writeFile(p, bytes);
         },
         "damaged package (content.xml: "},
        {"no content.xml", [](const std::string& p) { writeTestPackage(p, kTextMime, {}); }, "the package has no content.xml"},
        {"no mimetype",
         [](const std::string& p) {
             // An empty mimetype with no entries is reported as a bad mimetype, not as a missing
             // content.xml, so the mimetype is checked first.
             writeTestPackage(p, "", {});
         },
         "the mimetype \"\" is not that of an OpenDocument text, spreadsheet, presentation or drawing"},
        {"wrong mimetype",
         [](const std::string& p) {
             writeTestPackage(p, "application/epub+zip", {{"content.xml", "text/xml", contentXml("")}});
         },
         "the mimetype \"application/epub+zip\" is not that of an OpenDocument text, spreadsheet, presentation or drawing"},
        {"malformed content",
         [](const std::string& p) {
             // An unclosed text:p; the message carries the line number and the parser's own text.
             writeTestPackage(p, kTextMime, {{"content.xml", "text/xml", contentXml("<text:p>open")}});
         },
         "content.xml:1: malformed XML (Opening and ending tag mismatch: p line 1 and text)"},
        {"endless nesting",
         [&](const std::string& p) { writeTestPackage(p, kTextMime, {{"content.xml", "text/xml", contentXml(nested)}}); },
         "content.xml: elements nest deeper than 200 levels"},
        {"entity declarations",
         [](const std::string& p) {
             // A flat file whose DOCTYPE declares ten entities and refers to the last; it is
             // refused for declaring them at all.
             std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">";
             for (int i = 1; i < 10; ++i)
                 xml += "<!ENTITY " + std::string(1, char('a' + i)) + " \"" + std::string(10, '&') + "\">";
             xml += "]><office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">&j;</office:document>";
             testsupport::writeFile(p, xml);
         },
         "the flat file: document type and entity declarations are not accepted"},
        {"entity declarations in a package",
         [](const std::string& p) {
             // The DOCTYPE comes after a comment and is still found.
             writeTestPackage(p, kTextMime,
                              {{"content.xml", "text/xml",
                                "<!-- c --><!DOCTYPE x SYSTEM \"http://example.org/x.dtd\">" + contentXml("")}});
         },
         "content.xml: document type and entity declarations are not accepted"},
        {"zip bomb",
         [](const std::string& p) {
             // 8 << 20 is 8388608 spaces, which pack into far less than a hundredth of that size,
             // so the expansion ratio check refuses the entry.
             writeTestPackage(p, kTextMime, {{"content.xml", "text/xml", contentXml(std::string(8 << 20, ' '))}});
         },
         "the entry content.xml expands more than 100 times its packed size"},
        {"flat file of another kind of XML",
         [](const std::string& p) { testsupport::writeFile(p, "<html><body>hi</body></html>"); },
         "not an OpenDocument package or flat XML file"},
        {"picture that does not decode",
         [&](const std::string& p) {
             // The frame names a picture that is in the package but holds the bytes that do not
             // decode.
             writeTestPackage(p, kTextMime,
                              {{"content.xml", "text/xml",
                                contentXml("<text:p><draw:frame svg:width=\"2cm\" svg:height=\"1cm\"><draw:image "
                                           "xlink:href=\"Pictures/1.png\"/></draw:frame></text:p>")},
                               {"Pictures/1.png", "image/png", png}});
         },
         "the picture Pictures/1.png does not decode"},
        {"missing picture",
         [&](const std::string& p) {
             writeTestPackage(p, kTextMime,
                              {{"content.xml", "text/xml",
                                contentXml("<text:p><draw:frame><draw:image xlink:href=\"Pictures/9.png\"/></draw:frame></text:p>")}});
         },
         "the picture Pictures/9.png is not in the package"},
        {"picture without a file",
         [](const std::string& p) {
             // Both frames carry the negative width -2cm, yet the problem reported is the
             // draw:image without an href; the width check is tested with an image present further
             // down.
             writeTestPackage(p, kTextMime,
                              {{"content.xml", "text/xml",
                                contentXml("<table:table><table:table-row><table:table-cell><text:p><draw:frame svg:width=\"-2cm\">"
                                           "</draw:frame></text:p></table:table-cell></table:table-row></table:table>"
                                           "<text:p><draw:frame svg:width=\"-2cm\"><draw:image/></draw:frame></text:p>")}});
         },
         "a picture names no file"},
        {"spreadsheet cells repeated past the limit",
         [](const std::string& p) {
             // 1000 repeated rows of 16384 repeated cells each make 16384000 cells with content,
             // over the limit of 2000000.
             writeTestPackage(
                 p, "application/vnd.oasis.opendocument.spreadsheet",
                 {{"content.xml", "text/xml",
                   "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
                   "<table:table table:name=\"A\"><table:table-row table:number-rows-repeated=\"1000\"><table:table-cell "
                   "table:number-columns-repeated=\"16384\" office:value-type=\"float\" office:value=\"1\"/>"
                   "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"}});
         },
         "the spreadsheet has more than 2000000 cells with content"},
        {"chart over a sheet that does not exist",
         [&](const std::string& p) {
             // The range list holds two blocks separated by a space; the second names a quoted
             // sheet with a doubled quote that the document lacks, and the message repeats that
             // block as written.
             writeTestPackage(p, sheetMime,
                              {{"content.xml", "text/xml", sheetContent(chartFrame)},
                               {"Object 1/content.xml", "text/xml", chartContent("Data.A1:Data.A2 'No''where'.A1:.B2")}});
         },
         "the block 'No''where'.A1:.B2 lies on a sheet that does not exist"},
        {"chart over text that is no block",
         [&](const std::string& p) {
             // The column ZZZZZ keeps the text from being a cell address, so the whole range is
             // quoted back.
             writeTestPackage(p, sheetMime,
                              {{"content.xml", "text/xml", sheetContent(chartFrame)},
                               {"Object 1/content.xml", "text/xml", chartContent("Data.A1:Data.ZZZZZ2")}});
         },
         "\"Data.A1:Data.ZZZZZ2\" is not the address of a block of cells"},
        {"chart whose document is missing",
         [&](const std::string& p) { writeTestPackage(p, sheetMime, {{"content.xml", "text/xml", sheetContent(chartFrame)}}); },
         "the embedded object Object 1 is not in the package"},
        {"frozen rows past a sheet",
         [&](const std::string& p) {
             // The sheet itself is valid; the refusal comes from the FrozenRows item in
             // settings.xml, so settings are checked on open too.
             writeTestPackage(p, sheetMime,
                              {{"content.xml", "text/xml", sheetContent("")},
                               {"settings.xml", "text/xml",
                                "<office:document-settings" + namespaces + "><office:settings><config:config-item-set "
                                "config:name=\"view\"><config:config-item config:name=\"FrozenRows\" config:type=\"int\">"
                                "1048576</config:config-item></config:config-item-set></office:settings></office:document-settings>"}});
         },
         "the view's frozen rows \"1048576\" do not lie within a sheet"},
        {"bytes that are not UTF-8",
         [](const std::string& p) {
             // The bytes E9 and FF FE are not valid UTF-8; the parser's message lists the bytes
             // where it stopped.
             writeTestPackage(p, kTextMime, {{"content.xml", "text/xml", contentXml("<text:p>caf\xe9 \xff\xfe</text:p>")}});
         },
         "content.xml:1: malformed XML (Input is not proper UTF-8, indicate encoding ! Bytes: 0xE9 0x20 0xFF 0xFE)"},
        {"a declared encoding that the bytes do not follow",
         [](const std::string& p) {
             // Declares UTF-32 but is written in single bytes, so parsing fails.
             testsupport::writeFile(p, "<?xml version=\"1.0\" encoding=\"UTF-32\"?><office:document "
                                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>");
         },
         "the flat file: malformed XML"},
        {"no body", [](const std::string& p) {
             // A flat document with a text mimetype but no office:body.
             testsupport::writeFile(p, "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                       "office:mimetype=\"application/vnd.oasis.opendocument.text\"/>");
         },
         "the content has no office:text body"},
    };
    // The problems are in the exceptions; nothing is printed.
    testing::internal::CaptureStderr();
    // Cases run in order in the same directory, each on a file of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is written under an .odt name, so each refusal depends on the content, not on
        // the extension.
        const std::string path = dir.path(std::string(c.name) + ".odt");
        c.make(path);
        const std::int32_t before = frameCount();
        try {
            openFile(path);
            // Reached only if the open succeeds; an exception of another type is not caught here
            // and reaches the test framework as a failure.
            ADD_FAILURE() << "opened";
        } catch (const vx::io::IOException& e) {
            const std::string message = e.Message.toUtf8().getStr();
            // The desktop puts openDocument and the path in front of each problem.
            const std::string expected = "openDocument: " + path + ": " + c.problem;
            // A problem ending in a space is a prefix: the rest of the message is left unchecked.
            if (c.problem.back() == ' ')
                EXPECT_EQ(message.substr(0, expected.size()), expected);
            else
                EXPECT_EQ(message, expected);
        }
        // A refused open must leave the frame count as it was and no current component.
        EXPECT_EQ(frameCount(), before);
        EXPECT_FALSE(officehost::getDesktop()->getCurrentComponent().is());
    }
    // The refusals print nothing to standard error; all detail is in the exceptions.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Sizes are checked where a picture has its image too.
TEST_F(DocumentFilesTest, NegativeAndNonFiniteSizesAreRefused) {
    ScratchDir dir("qx-odf");
    struct Case {
        const char* width;
        const char* problem;
    };
    const Case cases[] = {
        {"-2cm", "the picture width \"-2cm\" is negative"},
        {"1e999cm", "the picture width \"1e999cm\" is not a finite length"},
        {"nancm", "the picture width \"nancm\" is not a finite length"},
        {"2furlongs", "the picture width \"2furlongs\" has no known unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string path = dir.path("size.odt");
        // Each case uses the same path, so the previous case's file is removed first.
        std::filesystem::remove(path);
        // The picture carries its image inline as office:binary-data, so it has an image and its
        // width gets checked.
        writeTestPackage(path, kTextMime,
                         {{"content.xml", "text/xml",
                           contentXml(std::string("<text:p><draw:frame svg:width=\"") + c.width +
                                      "\"><draw:image><office:binary-data xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">"
                                      "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7</office:binary-data></draw:image>"
                                      "</draw:frame></text:p>")}});
        // Each width is refused with its own reason: the sign, a value that is not finite, or the
        // unit.
        testsupport::expectThrows<vx::io::IOException>([&] { openFile(path); },
                                                       u"openDocument: " + OUString::fromUtf8(path) + u": " +
                                                           OUString::fromUtf8(c.problem));
        // Zero, since no open in this test succeeds.
        EXPECT_EQ(frameCount(), 0);
    }
}

TEST_F(DocumentFilesTest, APackageThatExpandsPastTheLimitIsRefused) {
    ScratchDir dir("qx-odf");
    const std::string path = dir.path("big.odt");
    // 5000 x's make content.xml alone larger than the 4000-byte limit set below.
    writeTestPackage(path, kTextMime, {{"content.xml", "text/xml", contentXml(std::string(5000, 'x'))}});
    officehost::io::PackageLimits limits;
    limits.maxTotal = 4000;
    try {
        // SourceFile::open reports through FileProblem, whose text has no openDocument prefix or
        // path.
        officehost::io::SourceFile::open(path, limits);
        ADD_FAILURE() << "opened";
    } catch (const officehost::io::FileProblem& e) {
        EXPECT_STREQ(e.what(), "the package expands past the limit of 4000 bytes");
    }
    // 1 << 20 is 1048576 bytes, enough for this package, which then opens and returns its mimetype
    // entry.
    limits.maxTotal = 1 << 20;
    EXPECT_EQ(officehost::io::SourceFile::open(path, limits)->entry("mimetype"), kTextMime);
}

TEST_F(DocumentFilesTest, LocationsAreLocalPathsOrFileUrls) {
    struct Case {
        const char* location;
        const char* message;
    };
    // An empty location, a non-file URL and a path that cannot be read are each refused with an
    // IOException; the last carries the system's error text.
    const Case cases[] = {
        {"", "openDocument: the location is empty"},
        {"https://example.org/a.odt", "openDocument: https://example.org/a.odt: only local files can be used"},
        {"/nonexistent-dir/a.odt", "openDocument: /nonexistent-dir/a.odt: cannot read the file (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        testsupport::expectThrows<vx::io::IOException>([&] { openFile(c.location); }, OUString::fromUtf8(c.message));
    }
    Reference<vx::document::XDocumentOpener> opener(officehost::getDesktop(), REF_QUERY_THROW);
    // An unknown option passed straight to the desktop's XDocumentOpener is an
    // IllegalArgumentException, not an IOException.
    testsupport::expectThrows<vx::lang::IllegalArgumentException>(
        [&] {
            opener->openDocument(u"/tmp/a.odt", {vx::beans::PropertyValue{u"ReadOnly", 0, ::zel::uno::Any(true), {}}});
        },
        u"openDocument: unknown option ReadOnly");
}

} // namespace
