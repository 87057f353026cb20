// Tests of text documents in files: a rich document survives save and open in
// both formats, and files of pandoc open with their elements while files of
// the host read back in pandoc.

#include "filetestsupport.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/graphic/graphic.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/style/style.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <comphelper/processfactory.hxx>

#include <testsupport/HostTest.hxx>
#include <testsupport/ScratchDir.hxx>
#include <testsupport/images/Images.hxx>
#include <testsupport/text/TextDocumentBuilder.hxx>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

using namespace iotest;
using testsupport::ScratchDir;
using ::zel::uno::Any;
using ::zel::uno::REF_QUERY;
using ::zel::uno::XInterface;

using TextFilesTest = testsupport::HostTest;

// u8 converts a UTF-8 OUString into a std::string, so that model text can be streamed into the
// dump and compared with plain literals.
std::string u8(const OUString& s) { return s.toUtf8().getStr(); }

// A canonical dump of what the model holds of a text: paragraphs with their
// style, adjustment, list and direct character attributes of each portion,
// footnotes, pictures and tables.  Lists are numbered by first appearance, so
// that two documents with the same grouping dump alike.
class Dumper {
public:
    // dump walks the top-level elements of a text. Tables print their size and then each cell's
    // text, dumped recursively two spaces deeper. Every other element is read as a paragraph and
    // printed on one line. Footnote bodies and cells reuse the same Dumper, so list numbers stay
    // shared across nested texts.
    std::string dump(const Reference<vx::text::XText>& text, int indent = 0) {
        std::ostringstream out;
        for (const auto& element : testsupport::text::elements(text)) {
            const std::string pad(static_cast<std::size_t>(indent), ' ');
            Reference<vx::text::XTextTable> table(element, REF_QUERY);
            if (table.is()) {
                const std::int32_t rows = table->getRows()->getCount();
                const std::int32_t columns = table->getColumns()->getCount();
                out << pad << "table " << rows << "x" << columns << "\n";
                // getCellByPosition takes the column first and then the row, which is why the loop
                // passes (c, r).
                Reference<vx::table::XCellRange> range(table, REF_QUERY_THROW);
                for (std::int32_t r = 0; r < rows; ++r)
                    for (std::int32_t c = 0; c < columns; ++c)
                        out << pad << " cell " << r << "," << c << "\n"
                            << dump(Reference<vx::text::XText>(range->getCellByPosition(c, r), REF_QUERY_THROW), indent + 2);
                // A table has no paragraph properties, so the paragraph handling below is skipped
                // for it.
                continue;
            }
            Reference<vx::beans::XPropertySet> props(element, REF_QUERY_THROW);
            Reference<vx::beans::XPropertyState> state(element, REF_QUERY_THROW);
            OUString style, listId;
            props->getPropertyValue(u"ParaStyleName") >>= style;
            props->getPropertyValue(u"ListId") >>= listId;
            out << pad << "p[" << u8(style);
            // Only directly set values are printed, so values that come from the paragraph style
            // do not show. For example, a centred paragraph prints adjust=, while a style's
            // default alignment prints nothing.
            if (state->getPropertyState(u"ParaAdjust") == vx::beans::PropertyState_DIRECT_VALUE) {
                std::int16_t adjust = 0;
                props->getPropertyValue(u"ParaAdjust") >>= adjust;
                out << " adjust=" << adjust;
            }
            if (state->getPropertyState(u"BreakType") == vx::beans::PropertyState_DIRECT_VALUE) {
                vx::style::BreakType breakType = vx::style::BreakType_NONE;
                props->getPropertyValue(u"BreakType") >>= breakType;
                out << " break=" << static_cast<int>(breakType);
            }
            // Each new ListId gets the next number in the order it is met. The first list seen
            // becomes list1 and the second list2, so two documents that group their paragraphs
            // alike dump alike, whatever their internal ids are.
            if (!listId.isEmpty()) {
                // The right-hand side is evaluated before the map entry is inserted. With one list
                // already known, size() is 1, so the new id gets 2.
                if (!lists_.count(u8(listId))) lists_[u8(listId)] = static_cast<int>(lists_.size()) + 1;
                std::int16_t level = 0;
                // NumberingIsNumber defaults to true, so " unnumbered" appears only when the model
                // explicitly reports false.
                bool number = true;
                props->getPropertyValue(u"NumberingLevel") >>= level;
                props->getPropertyValue(u"NumberingIsNumber") >>= number;
                out << " list" << lists_[u8(listId)] << " level=" << level << (number ? "" : " unnumbered");
            }
            out << "]";
            for (const auto& portion : testsupport::text::portions(element)) {
                Reference<vx::beans::XPropertySet> pp(portion, REF_QUERY_THROW);
                OUString type;
                pp->getPropertyValue(u"TextPortionType") >>= type;
                // A footnote prints its label, then its body on the following lines two spaces
                // deeper, and closes with a brace at the paragraph's indent. The rich sample
                // expects an empty label, "footnote()".
                if (type == u"Footnote") {
                    Reference<vx::text::XFootnote> note;
                    pp->getPropertyValue(u"Footnote") >>= note;
                    out << " footnote(" << u8(note->getLabel()) << "){\n"
                        << dump(Reference<vx::text::XText>(note, REF_QUERY_THROW), indent + 2) << pad << "}";
                    continue;
                }
                // A Frame portion holds objects anchored as characters. Each one is printed inline
                // at its place among the text runs.
                if (type == u"Frame") {
                    Reference<vx::container::XContentEnumerationAccess> contents(portion, REF_QUERY_THROW);
                    auto e = contents->createContentEnumeration(u"com.qam.vexo.text.TextContent");
                    while (e->hasMoreElements()) {
                        Reference<vx::beans::XPropertySet> object;
                        e->nextElement() >>= object;
                        out << " " << frame(object);
                    }
                    continue;
                }
                // Plain text is quoted exactly as stored, so doubled spaces and tabs stay visible,
                // followed by the portion's direct attributes.
                out << " \"" << u8(portion->getString()) << "\"" << characterAttributes(pp);
            }
            // Objects anchored to the paragraph itself, rather than as characters, come after all
            // the portions and are marked "anchored".
            Reference<vx::container::XContentEnumerationAccess> contents(element, REF_QUERY_THROW);
            auto e = contents->createContentEnumeration(u"com.qam.vexo.text.TextContent");
            while (e->hasMoreElements()) {
                Reference<vx::beans::XPropertySet> object;
                e->nextElement() >>= object;
                out << " anchored " << frame(object);
            }
            out << "\n";
        }
        return out.str();
    }

private:
    // frame prints the size, the title, and either the graphic's MIME type with its pixel width,
    // or "none" when no graphic is set. For example, an 8x4 PNG sized 2000 by 1000 and titled
    // "Chart" prints as picture(2000x1000 "Chart" image/png 8).
    static std::string frame(const Reference<vx::beans::XPropertySet>& object) {
        std::int32_t w = 0, h = 0;
        OUString title;
        Reference<vx::graphic::XGraphic> graphic;
        object->getPropertyValue(u"Width") >>= w;
        object->getPropertyValue(u"Height") >>= h;
        object->getPropertyValue(u"Title") >>= title;
        object->getPropertyValue(u"Graphic") >>= graphic;
        std::ostringstream out;
        out << "picture(" << w << "x" << h << " \"" << u8(title) << "\" "
            << (graphic.is() ? u8(graphic->getMimeType()) + " " + std::to_string(graphic->getSizePixel().Width) : "none") << ")";
        return out.str();
    }

    // characterAttributes checks a fixed list of properties in a fixed order and prints only those
    // set directly on the portion. This keeps the output stable whatever order they were set in.
    static std::string characterAttributes(const Reference<vx::beans::XPropertySet>& props) {
        Reference<vx::beans::XPropertyState> state(props, REF_QUERY_THROW);
        std::string s;
        for (const char16_t* name : {u"CharWeight", u"CharPosture", u"CharUnderline", u"CharStrikeout", u"CharFontName",
                                     u"CharHeight", u"CharColor", u"HyperLinkURL"}) {
            const OUString n(name);
            if (state->getPropertyState(n) != vx::beans::PropertyState_DIRECT_VALUE) continue;
            const Any v = props->getPropertyValue(n);
            const std::string shown = u8(n);
            s += ' ';
            // rfind("Char") == 0 tests for the prefix, so "CharWeight" prints as "Weight" while
            // "HyperLinkURL" keeps its full name.
            s += shown.substr(shown.rfind("Char") == 0 ? 4 : 0);
            s += '=';
            float f;
            std::int16_t sh;
            std::int32_t l;
            OUString str;
            vx::awt::FontSlant slant;
            // The first extraction that succeeds decides how the value prints. Floats are
            // truncated to int, so bold weight shows as 150, and FontSlant prints as its enum
            // number, so italic shows as 2, as the pandoc test expects.
            if (v >>= f) s += std::to_string(static_cast<int>(f));
            else if (v >>= sh) s += std::to_string(sh);
            else if (v >>= l) s += std::to_string(l);
            else if (v >>= slant) s += std::to_string(static_cast<int>(slant));
            else if (v >>= str) s += u8(str);
        }
        // The loop puts a space before every entry, so the first space is dropped inside the
        // braces. A portion with no direct attributes adds nothing at all.
        return s.empty() ? s : " {" + s.substr(1) + "}";
    }

    // lists_ maps each ListId to its order of first appearance, starting at 1.
    std::map<std::string, int> lists_;
};

// A fresh Dumper for each document restarts list numbering at list1, so dumps of a document before
// and after a round trip can be compared as strings.
std::string dumpOf(const Reference<vx::frame::XModel>& model) {
    return Dumper().dump(Reference<vx::text::XTextDocument>(model, REF_QUERY_THROW)->getText());
}

Reference<vx::graphic::XGraphic> pictureFile(const ScratchDir& dir, const std::string& name, const std::string& bytes) {
    testsupport::writeFile(dir.path(name), bytes);
    auto context = comphelper::getProcessComponentContext();
    Reference<vx::graphic::XGraphicProvider> provider(
        context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.graphic.GraphicProvider", context),
        REF_QUERY_THROW);
    return provider->queryGraphic(
        {vx::beans::PropertyValue{u"URL", 0, Any(u"file://" + OUString::fromUtf8(dir.path(name))), {}}});
}

// The rich sample: every element that text files keep.
void buildRichDocument(testsupport::text::TextDocumentBuilder& doc, const ScratchDir& dir) {
    doc.heading(1, u"Quarterly  report")
        .paragraph(u"Plain ")
        .run(u"bold", {{u"CharWeight", Any(vx::awt::FontWeight::BOLD)}})
        .run(u" italic", {{u"CharPosture", Any(vx::awt::FontSlant_ITALIC)}})
        .run(u" under", {{u"CharUnderline", Any(vx::awt::FontUnderline::SINGLE)}})
        .run(u" struck", {{u"CharStrikeout", Any(vx::awt::FontStrikeout::SINGLE)}})
        .run(u" font", {{u"CharFontName", Any(OUString(u"DejaVu Serif"))}, {u"CharHeight", Any(14.0f)}})
        .run(u" red", {{u"CharColor", Any(std::int32_t(0xCC0000))}})
        .run(u" link", {{u"HyperLinkURL", Any(OUString(u"https://example.org/q3?a=1&b=2"))}})
        .run(u"  two\tspaces <&>")
        .footnote(u"A note with detail.")
        .heading(2, u"Details")
        .paragraph(u"Centred")
        .paraProperty(u"ParaAdjust", Any(vx::style::ParagraphAdjust::CENTER))
        .listItem(u"first")
        .listItem(u"nested", 1)
        .listItem(u"second")
        .paragraph(u"Between the items, on a new page")
        .paraProperty(u"BreakType", Any(vx::style::BreakType_PAGE_BEFORE))
        .listItem(u"third, numbered on")
        .table({{u"Name", u"Value"}, {u"a", u"1"}})
        .paragraph(u"Picture: ");
    // The document model also serves as the factory for objects that can be placed in its text.
    Reference<vx::lang::XMultiServiceFactory> factory(doc.model(), REF_QUERY_THROW);
    Reference<vx::beans::XPropertySet> picture(factory->createInstance(u"com.qam.vexo.text.TextGraphicObject"),
                                               REF_QUERY_THROW);
    // Anchoring as a character makes the picture a Frame portion inside "Picture: ", so the dump
    // shows it inline, not as "anchored".
    picture->setPropertyValue(u"AnchorType", Any(vx::text::TextContentAnchorType_AS_CHARACTER));
    picture->setPropertyValue(u"Graphic", Any(pictureFile(dir, "pic.png", testsupport::images::png(8, 4))));
    picture->setPropertyValue(u"Width", Any(std::int32_t(2000)));
    picture->setPropertyValue(u"Height", Any(std::int32_t(1000)));
    picture->setPropertyValue(u"Title", Any(OUString(u"Chart")));
    // The picture is inserted at the end of the body, after the text "Picture: ", and " end." then
    // follows it in the same paragraph.
    doc.body()->insertTextContent(doc.body()->getEnd(), Reference<vx::text::XTextContent>(picture, REF_QUERY_THROW), false);
    // PAGE_AFTER here and COLUMN_BOTH below print as break=5 and break=3 in the expected dump.
    doc.run(u" end.").paragraph(u"Then a page").paraProperty(u"BreakType", Any(vx::style::BreakType_PAGE_AFTER));
    doc.paragraph(u"Columns").paraProperty(u"BreakType", Any(vx::style::BreakType_COLUMN_BOTH));
    // A list of its own after the builder's list.
    Reference<vx::container::XIndexReplace> own(factory->createInstance(u"com.qam.vexo.text.NumberingRules"), REF_QUERY_THROW);
    doc.paragraph(u"Own list").paraProperty(u"NumberingRules", Any(own));
    doc.listItem(u"fourth of the first list");
    // The closing characters are outside ASCII and check that text survives the UTF-8 round trip.
    doc.paragraph(u"Last \u00e9\u4e2d");
}

TEST_F(TextFilesTest, ARichDocumentSurvivesSaveAndOpenInBothFormats) {
    ScratchDir dir("qx-odf");
    testsupport::text::TextDocumentBuilder doc;
    buildRichDocument(doc, dir);
    // The expected dump is taken from the model before any save, so every loss in saving or
    // opening shows up as a difference.
    const std::string expected = dumpOf(doc.model());
    // The dump shows what the sample holds, so that a lost element shows here.
    EXPECT_NE(expected.find("p[Heading 1] \"Quarterly  report\""), std::string::npos) << expected;
    EXPECT_NE(expected.find("footnote()"), std::string::npos) << expected;
    EXPECT_NE(expected.find("picture(2000x1000 \"Chart\" image/png 8)"), std::string::npos) << expected;
    EXPECT_NE(expected.find("table 2x2"), std::string::npos) << expected;
    // Page breaks, and a list that goes on after other paragraphs: the same list, not a new one.
    EXPECT_NE(expected.find("p[Standard break=4] \"Between the items, on a new page\"\np[Standard list1 level=0] \"third, numbered on\""),
              std::string::npos) << expected;
    EXPECT_NE(expected.find("p[Standard break=5] \"Then a page\"\np[Standard break=3] \"Columns\"\n"
                            "p[Standard list2 level=0] \"Own list\"\np[Standard list1 level=0] \"fourth of the first list\""),
              std::string::npos) << expected;
    // The same model is saved as a zipped package (.odt) and as a flat XML file (.fodt), and each
    // is opened back and compared with the original dump.
    for (const char* name : {"rich.odt", "rich.fodt"}) {
        SCOPED_TRACE(name);
        saveAs(doc.model(), dir.path(name));
        Reference<vx::frame::XModel> back = openFile(dir.path(name));
        EXPECT_EQ(dumpOf(back), expected);
        // Saved again, the file is the same.
        saveAs(back, dir.path(std::string("again-") + name));
        // Saving what was opened must give byte-identical output, which requires the writer to be
        // deterministic for the same content.
        EXPECT_EQ(testsupport::readFile(dir.path(std::string("again-") + name)), testsupport::readFile(dir.path(name)));
    }
}

// Lists that go on and breaks as other writers put them: continue-numbering
// on a list of the same style, continue-list by id, breaks in automatic styles.
TEST_F(TextFilesTest, ListsThatGoOnAndBreaksOfOtherWritersAreRead) {
    ScratchDir dir("qx-odf");
    const std::string content =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
        "xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"><office:automatic-styles>"
        "<style:style style:name=\"Break\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>"
        "<style:style style:name=\"Both\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\" "
        "fo:break-after=\"column\"/></style:style>"
        "<style:style style:name=\"ColumnAfter\" style:family=\"paragraph\"><style:paragraph-properties fo:break-after=\"column\" "
        "fo:break-before=\"auto\"/></style:style>"
        "<text:list-style style:name=\"Numbers\"><text:list-level-style-number text:level=\"1\" style:num-format=\"1\"/></text:list-style>"
        "<text:list-style style:name=\"Other\"><text:list-level-style-number text:level=\"1\" style:num-format=\"a\"/></text:list-style>"
        "</office:automatic-styles><office:body><office:text>"
        "<text:list xml:id=\"first\" text:style-name=\"Numbers\"><text:list-item><text:p>one</text:p></text:list-item></text:list>"
        "<text:p text:style-name=\"Break\">page</text:p>"
        "<text:list text:style-name=\"Numbers\" text:continue-numbering=\"true\"><text:list-item><text:p>two</text:p></text:list-item></text:list>"
        "<text:p text:style-name=\"Both\">both</text:p>"
        "<text:list text:style-name=\"Other\" text:continue-numbering=\"true\"><text:list-item><text:p>a</text:p></text:list-item></text:list>"
        "<text:p text:style-name=\"ColumnAfter\">column</text:p>"
        "<text:list text:style-name=\"Numbers\" text:continue-list=\"first\"><text:list-item><text:p>three</text:p></text:list-item></text:list>"
        "<text:list text:style-name=\"Numbers\"><text:list-item><text:p>new</text:p></text:list-item></text:list>"
        "</office:text></office:body></office:document-content>";
    // The package holds only content.xml, so list and paragraph styles exist only as the automatic
    // styles declared inline above.
    writeTestPackage(dir.path("lists.odt"), kTextMime, {{"content.xml", "text/xml", content}});
    // The expected dump shows how each list and break is read. A list continuing numbering in the
    // same style joins list1. "Both" shows only its page-before break. A list in a different style
    // starts list2 despite continue-numbering. A column break after with "auto" before gives
    // break=2. continue-list="first" rejoins list1. A plain list in the same style starts list3.
    EXPECT_EQ(dumpOf(openFile(dir.path("lists.odt"))),
              "p[Standard list1 level=0] \"one\"\n"
              "p[Standard break=4] \"page\"\n"
              "p[Standard list1 level=0] \"two\"\n"
              "p[Standard break=4] \"both\"\n"
              "p[Standard list2 level=0] \"a\"\n"
              "p[Standard break=2] \"column\"\n"
              "p[Standard list1 level=0] \"three\"\n"
              "p[Standard list3 level=0] \"new\"\n");
}

// A paragraph style named like a list style (found by odf_fuzz): style names
// are unique only within a family, so the paragraph keeps its style "L1"
// beside the list style "L1", and saving what was read gives the same file.
TEST_F(TextFilesTest, AParagraphStyleAndAListStyleMayShareAName) {
    ScratchDir dir("qx-odf");
    const std::string content =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:automatic-styles>"
        "<text:list-style style:name=\"L1\"><text:list-level-style-bullet text:level=\"1\"/></text:list-style>"
        "</office:automatic-styles><office:body><office:text>"
        "<text:p text:style-name=\"L1\">styled</text:p>"
        "<text:list text:style-name=\"L1\"><text:list-item><text:p>item</text:p></text:list-item></text:list>"
        "</office:text></office:body></office:document-content>";
    writeTestPackage(dir.path("names.odt"), kTextMime, {{"content.xml", "text/xml", content}});
    auto model = openFile(dir.path("names.odt"));
    const std::string dumped = dumpOf(model);
    // The paragraph keeps the paragraph style L1, while the list item's paragraph stays Standard
    // with its list taken from the list style L1.
    EXPECT_EQ(dumped, "p[L1] \"styled\"\np[Standard list1 level=0] \"item\"\n");
    saveAs(model, dir.path("first.fodt"));
    auto again = openFile(dir.path("first.fodt"));
    EXPECT_EQ(dumpOf(again), dumped);
    saveAs(again, dir.path("second.fodt"));
    EXPECT_EQ(testsupport::readFile(dir.path("second.fodt")), testsupport::readFile(dir.path("first.fodt")));
}

// A link without a target beside text of the same look (found by odf_fuzz):
// the characters are written as one run, so saving what was read back gives
// the same file.
TEST_F(TextFilesTest, RunsThatLookTheSameAreWrittenOnce) {
    ScratchDir dir("qx-odf");
    // contentXml builds the body. The automatic styles are spliced in before office:body because
    // the styled span needs style I.
    const std::string content = contentXml(
        "<text:p>a <text:span text:style-name=\"I\">b <text:a>c</text:a></text:span></text:p>");
    const std::string styled = content.substr(0, content.find("<office:body>")) +
        "<office:automatic-styles><style:style style:name=\"I\" style:family=\"text\">"
        "<style:text-properties fo:font-style=\"italic\"/></style:style></office:automatic-styles>" +
        content.substr(content.find("<office:body>"));
    std::string withNamespaces = styled;
    // The style and fo namespaces the splice uses are declared by inserting them just before the
    // root element's office:version attribute.
    withNamespaces.insert(withNamespaces.find(" office:version"),
                          " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
                          " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"");
    writeTestPackage(dir.path("in.odt"), kTextMime, {{"content.xml", "text/xml", withNamespaces}});
    // The first save may normalise the input; the comparison is between the first and second
    // saves.
    saveAs(openFile(dir.path("in.odt")), dir.path("first.fodt"));
    saveAs(openFile(dir.path("first.fodt")), dir.path("second.fodt"));
    EXPECT_EQ(testsupport::readFile(dir.path("second.fodt")), testsupport::readFile(dir.path("first.fodt")));
}

TEST_F(TextFilesTest, AMarkdownFileConvertedByPandocOpensWithItsElements) {
    // The test depends on an external program and skips rather than fails when it is absent.
    if (!haveProgram("pandoc")) GTEST_SKIP() << "pandoc is not installed (scripts/setup installs it)";
    ScratchDir dir("qx-odf");
    testsupport::writeFile(dir.path("pic.png"), testsupport::images::png(6, 3));
    testsupport::writeFile(dir.path("source.md"), R"(# Budget review

Some *emphasis*, **strong** text and a [link](https://example.org/budget).[^1]

- first item
- second item
    - nested item

| Name | Value |
|------|-------|
| rent | 1200  |

![A picture](pic.png)

[^1]: The footnote text.
)");
    // The command runs from inside the scratch directory, so the relative pic.png in the Markdown
    // resolves.
    ASSERT_EQ(run("cd " + dir.root().string() + " && pandoc -o from-pandoc.odt source.md"), 0);
    Reference<vx::frame::XModel> model = openFile(dir.path("from-pandoc.odt"));
    const std::string dump = dumpOf(model);
    // These are substrings, not whole lines, so the check holds whatever extra elements or
    // attributes pandoc adds around them.
    for (const char* part : {"p[Heading 1] \"Budget review\"", "\"emphasis\" {Posture=2}", "\"strong\" {Weight=150}",
                             "HyperLinkURL=https://example.org/budget", "list1 level=0] \"first item\"",
                             "list1 level=1] \"nested item\"", "table 2x2", "\"rent\"", "picture(", "image/png 6)",
                             "footnote(){", "\"The footnote text.\""}) {
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
    }

    // A script's edit, saved by the host, reads back in pandoc.
    Reference<vx::text::XText> body = Reference<vx::text::XTextDocument>(model, REF_QUERY_THROW)->getText();
    // A builder built on an existing model appends to its text, as a script's edit would.
    testsupport::text::TextDocumentBuilder(model).paragraph(u"Added by a script.");
    saveAs(model, dir.path("edited.odt"));
    // Converting the host's saved file back to Markdown checks that another reader understands
    // what the host writes, not only the host itself.
    ASSERT_EQ(run("cd " + dir.root().string() + " && pandoc -f odt -t markdown -o edited.md edited.odt"), 0);
    const std::string markdown = testsupport::readFile(dir.path("edited.md"));
    for (const char* part : {"Budget review", "*emphasis*", "**strong**", "https://example.org/budget", "Added by a script.",
                             "first item", "nested item", "rent", "The footnote text."}) {
        EXPECT_NE(markdown.find(part), std::string::npos) << part << "\n" << markdown;
    }
}

} // namespace
