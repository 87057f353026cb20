// Tests of presentation and drawing documents in files: a rich deck through
// save and open in both formats, and decks of odfpy in both directions.

#include "filetestsupport.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/awt/geometry.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/drawing/drawing.hxx>
#include <com/qam/vexo/graphic/graphic.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <comphelper/processfactory.hxx>

#include <testsupport/HostTest.hxx>
#include <testsupport/ScratchDir.hxx>
#include <testsupport/images/Images.hxx>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace iotest;
using testsupport::ScratchDir;
using ::zel::uno::Any;
using ::zel::uno::REF_QUERY;
using ::zel::uno::XInterface;

using DrawFilesTest = testsupport::HostTest;

// Converts to UTF-8 for the dumps and test messages; the std::string copies the bytes while the
// temporary byte string from toUtf8() still exists, at the end of the full expression.
std::string u8(const OUString& s) { return s.toUtf8().getStr(); }

// The script lays its frames out in centimetres, and the dump later expects them in hundredths of
// a millimetre. For example, the title frame at x=2cm, y=1cm, 20cm by 3cm comes back as "2000,1000
// 20000x3000". Only slide 2 gets the picture frame. Every slide gets a notes frame with its own
// "Notes for slide N" paragraph. It reads pic.png by a relative name, so it must run with the
// scratch directory as its working directory.
constexpr const char* kMakeDeck = R"PY(# Writes a presentation of two slides (text boxes, a picture, notes) with odfpy:
#   make_deck.py OUT.odp   (pic.png must be in the working directory)
import sys
from odf.opendocument import OpenDocumentPresentation
from odf.style import Style, MasterPage, PageLayout, PageLayoutProperties, TextProperties
from odf.text import P, Span
from odf.draw import Page, Frame, TextBox, Image
from odf.presentation import Notes
doc = OpenDocumentPresentation()
layout = PageLayout(name="PL1")
layout.addElement(PageLayoutProperties(pagewidth="28cm", pageheight="15.75cm"))
doc.automaticstyles.addElement(layout)
master = MasterPage(name="Plain", pagelayoutname=layout)
doc.masterstyles.addElement(master)
bold = Style(name="Bold", family="text")
bold.addElement(TextProperties(fontweight="bold"))
doc.automaticstyles.addElement(bold)
for n, (title, body) in enumerate([("Welcome", "First slide text"), ("Numbers", "Second slide")], 1):
    page = Page(name=title, masterpagename=master)
    doc.presentation.addElement(page)
    frame = Frame(x="2cm", y="1cm", width="20cm", height="3cm")
    box = TextBox()
    p = P(text=title + " ")
    p.addElement(Span(stylename=bold, text="bold"))
    box.addElement(p)
    frame.addElement(box)
    page.addElement(frame)
    frame2 = Frame(x="2cm", y="5cm", width="20cm", height="6cm")
    box2 = TextBox()
    box2.addElement(P(text=body))
    frame2.addElement(box2)
    page.addElement(frame2)
    if n == 2:
        href = doc.addPicture("pic.png")
        pf = Frame(x="22cm", y="10cm", width="4cm", height="3cm")
        pf.addElement(Image(href=href))
        page.addElement(pf)
    notes = Notes()
    nf = Frame(x="2cm", y="15cm", width="17cm", height="10cm")
    nf.setAttrNS("urn:oasis:names:tc:opendocument:xmlns:presentation:1.0", "class", "notes")
    nb = TextBox()
    nb.addElement(P(text="Notes for slide %d" % n))
    nf.addElement(nb)
    notes.addElement(nf)
    page.addElement(notes)
doc.save(sys.argv[1])
)PY";

// Prints one line per frame: its kind, its x, y, width and height attributes as written in the
// file, and its paragraphs joined by "|". A frame holding a draw:Image counts as "picture". The
// txt helper concatenates text nodes recursively, so a bold span's text joins its paragraph's
// text.
constexpr const char* kReadDeck = R"PY(# Lists the slides of a presentation with odfpy: frames with their geometry and
# text, and the notes text.
import sys
from odf.opendocument import load
from odf import draw, text, presentation
from odf.element import Element
def txt(e):
    out = []
    for n in e.childNodes:
        if n.nodeType == n.TEXT_NODE: out.append(n.data)
        else: out.append(txt(n))
    return "".join(out)
doc = load(sys.argv[1])
for page in doc.presentation.getElementsByType(draw.Page):
    print("slide", page.getAttribute("name"))
    for f in page.childNodes:
        if f.qname[1] == "frame":
            kind = "picture" if f.getElementsByType(draw.Image) else "text"
            print(" ", kind, f.getAttribute("x"), f.getAttribute("y"), f.getAttribute("width"), f.getAttribute("height"), "|".join(txt(p) for p in f.getElementsByType(text.P)))
        elif f.qname[1] == "notes":
            print("  notes", "|".join(txt(p) for p in f.getElementsByType(text.P)))
)PY";

// A canonical dump of a draw document: masters and slides with their names,
// layouts and shapes (type, geometry, rotation, picture, custom geometry,
// paragraphs with outline levels and bold runs), and notes.
class Dumper {
public:
    // Dumps masters before slides, each in index order. Two documents dump equal only if their
    // pages match in order, name, size, layout, master and shapes.
    std::string dump(const Reference<vx::frame::XModel>& model) {
        std::ostringstream out;
        // Every REF_QUERY_THROW here makes a model or page without the expected interface throw,
        // which fails the test, instead of being skipped silently.
        auto masters = Reference<vx::drawing::XMasterPagesSupplier>(model, REF_QUERY_THROW)->getMasterPages();
        for (std::int32_t i = 0; i < masters->getCount(); ++i)
            page(out, Reference<vx::drawing::XDrawPage>(masters->getByIndex(i), REF_QUERY_THROW), "master");
        // Slides go through the same page() as masters, tagged "slide" instead of "master".
        auto slides = Reference<vx::drawing::XDrawPagesSupplier>(model, REF_QUERY_THROW)->getDrawPages();
        for (std::int32_t i = 0; i < slides->getCount(); ++i)
            page(out, Reference<vx::drawing::XDrawPage>(slides->getByIndex(i), REF_QUERY_THROW), "slide");
        return out.str();
    }

private:
    // Writes one header line per page, then its shapes at indent 1, then, for presentation pages
    // only, its notes page's shapes at indent 2.
    void page(std::ostringstream& out, const Reference<vx::drawing::XDrawPage>& p, const char* what) {
        Reference<vx::beans::XPropertySet> props(p, REF_QUERY_THROW);
        out << what << " " << u8(Reference<vx::container::XNamed>(p, REF_QUERY_THROW)->getName());
        std::int32_t w = 0, h = 0;
        // Width and Height stay 0 if the property does not extract as a 32-bit integer.
        props->getPropertyValue(u"Width") >>= w;
        props->getPropertyValue(u"Height") >>= h;
        out << " " << w << "x" << h;
        // Layout is printed only when the page reports the property. A page without it therefore
        // prints no "layout=" at all, rather than a misleading 0.
        if (props->getPropertySetInfo()->hasPropertyByName(u"Layout")) {
            std::int16_t layout = 0;
            props->getPropertyValue(u"Layout") >>= layout;
            out << " layout=" << layout;
        }
        // Only pages that take a master print "master=" with that master's name. The rich deck
        // test expects "layout=1 master=Master 2" for the second slide.
        if (Reference<vx::drawing::XMasterPageTarget> t(p, REF_QUERY); t.is())
            out << " master=" << u8(Reference<vx::container::XNamed>(t->getMasterPage(), REF_QUERY_THROW)->getName());
        out << "\n";
        shapes(out, p, 1);
        // Notes are listed right after their slide, so a note that moves to another slide changes
        // the dump.
        if (Reference<vx::presentation::XPresentationPage> pp(p, REF_QUERY); pp.is()) {
            out << " notes\n";
            shapes(out, pp->getNotesPage(), 2);
        }
    }

    // Recurses into group shapes with one more space of indent. Nesting therefore shows in the
    // dump, e.g. the ellipse inside the group prints one level deeper than the group.
    void shapes(std::ostringstream& out, const Reference<vx::drawing::XShapes>& container, int indent) {
        for (std::int32_t i = 0; i < container->getCount(); ++i) {
            Reference<vx::drawing::XShape> s(container->getByIndex(i), REF_QUERY_THROW);
            const auto pos = s->getPosition();
            const auto size = s->getSize();
            // Prints the service name of the shape type, then the position and size, e.g. "
            // com.qam.vexo.drawing.TextShape 2000,1000 20000x3000".
            out << std::string(static_cast<std::size_t>(indent), ' ') << u8(s->getShapeType()) << " " << pos.X << ","
                << pos.Y << " " << size.Width << "x" << size.Height;
            Reference<vx::beans::XPropertySet> props(s, REF_QUERY_THROW);
            auto info = props->getPropertySetInfo();
            // A zero angle is left out, so unrotated shapes print no "rotate=". The rich deck's
            // rectangle set to 4500 prints "rotate=4500".
            if (info->hasPropertyByName(u"RotateAngle")) {
                std::int32_t a = 0;
                props->getPropertyValue(u"RotateAngle") >>= a;
                if (a) out << " rotate=" << a;
            }
            // Prints the graphic's MIME type and its pixel width, or "none" for an empty
            // reference. The 5-pixel-wide PNG of picture() gives "graphic=image/png 5".
            if (info->hasPropertyByName(u"Graphic")) {
                Reference<vx::graphic::XGraphic> g;
                props->getPropertyValue(u"Graphic") >>= g;
                out << " graphic=" << (g.is() ? u8(g->getMimeType()) + " " + std::to_string(g->getSizePixel().Width) : "none");
            }
            // Only string-valued entries print a value; for any other type the extraction fails
            // and t stays empty, so such entries show as "Name=".
            if (info->hasPropertyByName(u"CustomShapeGeometry")) {
                ::zel::uno::Sequence<vx::beans::PropertyValue> geometry;
                props->getPropertyValue(u"CustomShapeGeometry") >>= geometry;
                for (const auto& v : geometry) {
                    OUString t;
                    v.Value >>= t;
                    out << " " << u8(v.Name) << "=" << u8(t);
                }
            }
            out << "\n";
            // Text is read paragraph by paragraph, then portion by portion. Each portion prints
            // quoted, so "Welcome " followed by a bold "bold" dumps as "\"Welcome \"
            // \"bold\"{bold}".
            if (Reference<vx::container::XEnumerationAccess> text(s, REF_QUERY); text.is()) {
                auto e = text->createEnumeration();
                while (e->hasMoreElements()) {
                    Reference<vx::beans::XPropertySet> para;
                    e->nextElement() >>= para;
                    std::int16_t level = 0;
                    // The level is printed as read. The expected dumps show -1 for plain text
                    // boxes and 0 or more for outline paragraphs.
                    para->getPropertyValue(u"NumberingLevel") >>= level;
                    out << std::string(static_cast<std::size_t>(indent + 1), ' ') << "p level=" << level;
                    auto pe = Reference<vx::container::XEnumerationAccess>(para, REF_QUERY_THROW)->createEnumeration();
                    while (pe->hasMoreElements()) {
                        Reference<vx::beans::XPropertySet> portion;
                        pe->nextElement() >>= portion;
                        // Weight starts at 100, so a portion whose weight does not extract counts
                        // as not bold. Only weights above 100 get "{bold}".
                        float weight = 100;
                        portion->getPropertyValue(u"CharWeight") >>= weight;
                        out << " \"" << u8(Reference<vx::text::XTextRange>(portion, REF_QUERY_THROW)->getString()) << "\""
                            << (weight > 100 ? "{bold}" : "");
                    }
                    out << "\n";
                }
            }
            // Groups are found by querying XShapes on the shape itself. Their children are dumped
            // after the group's own line and text.
            if (Reference<vx::drawing::XShapes> group(s, REF_QUERY); group.is()) shapes(out, group, indent + 1);
        }
    }
};

// Creates the shape through the document's own service factory, adds it to the container, then
// sets geometry and, optionally, text.
Reference<vx::drawing::XShape> addShape(const Reference<vx::frame::XModel>& model, const Reference<vx::drawing::XShapes>& to,
                                        const char16_t* service, vx::awt::Point pos, vx::awt::Size size, const OUString& text = {}) {
    Reference<vx::drawing::XShape> s(Reference<vx::lang::XMultiServiceFactory>(model, REF_QUERY_THROW)->createInstance(OUString(service)),
                                     REF_QUERY_THROW);
    to->add(s);
    s->setPosition(pos);
    s->setSize(size);
    // Text is set only when given, so shapes that have no text interface, such as the group, line
    // and picture, can be added without REF_QUERY_THROW throwing.
    if (!text.isEmpty()) Reference<vx::text::XText>(s, REF_QUERY_THROW)->setString(text);
    return s;
}

// Writes a 5 by 4 PNG into the scratch directory and loads it through the graphic provider by a
// file URL built from its path. The same pic.png name is what kMakeDeck expects in the other test.
Reference<vx::graphic::XGraphic> picture(const ScratchDir& dir) {
    testsupport::writeFile(dir.path("pic.png"), testsupport::images::png(5, 4));
    auto context = comphelper::getProcessComponentContext();
    Reference<vx::graphic::XGraphicProvider> provider(
        context->getServiceManager()->createInstanceWithContext(u"com.qam.vexo.graphic.GraphicProvider", context), REF_QUERY_THROW);
    return provider->queryGraphic({vx::beans::PropertyValue{u"URL", 0, Any(u"file://" + OUString::fromUtf8(dir.path("pic.png"))), {}}});
}

// Builds a deck by hand, records its dump, then requires the dump to survive saving and reopening
// as .odp and as .fodp. It also requires that saving the reopened document yields the same bytes
// again. A plain drawing then goes through .odg and .fodg.
TEST_F(DrawFilesTest, ARichPresentationAndADrawingSurviveSaveAndOpenInBothFormats) {
    ScratchDir dir("qx-odf");
    Reference<vx::frame::XModel> model = officehost::openPresentationDocument({OUString(), 2});
    auto masters = Reference<vx::drawing::XMasterPagesSupplier>(model, REF_QUERY_THROW)->getMasterPages();
    auto slides = Reference<vx::drawing::XDrawPagesSupplier>(model, REF_QUERY_THROW)->getDrawPages();
    Reference<vx::drawing::XDrawPage> master(masters->getByIndex(0), REF_QUERY_THROW);
    Reference<vx::container::XNamed>(master, REF_QUERY_THROW)->setName(u"Corporate");
    addShape(model, master, u"com.qam.vexo.drawing.TextShape", {1000, 14000}, {5000, 800}, u"Footer text");
    // The new master is inserted at index 0 and left unnamed. The expected dump shows it reading
    // back as "Master 2".
    Reference<vx::drawing::XDrawPage> second = masters->insertNewByIndex(0);
    Reference<vx::drawing::XDrawPage> s1(slides->getByIndex(0), REF_QUERY_THROW);
    Reference<vx::drawing::XDrawPage> s2(slides->getByIndex(1), REF_QUERY_THROW);
    Reference<vx::container::XNamed>(s1, REF_QUERY_THROW)->setName(u"Opening");
    // Layout 1 and the new master go to the second slide only, so the dump tells the two slides
    // apart by their layout and master.
    Reference<vx::beans::XPropertySet>(s2, REF_QUERY_THROW)->setPropertyValue(u"Layout", Any(std::int16_t(1)));
    Reference<vx::drawing::XMasterPageTarget>(s2, REF_QUERY_THROW)->setMasterPage(second);
    // The double space in the title must survive the round trip; the dump quotes the text, so a
    // collapsed space shows up.
    addShape(model, s1, u"com.qam.vexo.presentation.TitleTextShape", {2000, 1000}, {24000, 3000}, u"Quarter  three");
    auto outline = addShape(model, s2, u"com.qam.vexo.presentation.OutlinerShape", {2000, 5000}, {20000, 8000});
    Reference<vx::text::XText> text(outline, REF_QUERY_THROW);
    Reference<vx::text::XTextPortionAppend> portions(outline, REF_QUERY_THROW);
    Reference<vx::text::XParagraphAppend> paragraphs(outline, REF_QUERY_THROW);
    // Builds two paragraphs by appending: "Revenue " plain plus "up" bold, closed by
    // finishParagraph at level 0. "Costs down" is then appended as an open last paragraph.
    portions->appendTextPortion(u"Revenue ", {});
    portions->appendTextPortion(u"up", {vx::beans::PropertyValue{u"CharWeight", 0, Any(vx::awt::FontWeight::BOLD), {}}});
    paragraphs->finishParagraph({vx::beans::PropertyValue{u"NumberingLevel", 0, Any(std::int16_t(0)), {}}});
    portions->appendTextPortion(u"Costs down", {});
    // The open last paragraph gets its level through a cursor at the text's end, because it was
    // never finished with properties; the dump expects "p level=1 \"Costs down\"".
    Reference<vx::beans::XPropertySet>(text->createTextCursorByRange(text->getEnd()), REF_QUERY_THROW)
        ->setPropertyValue(u"NumberingLevel", Any(std::int16_t(1)));
    auto custom = addShape(model, s2, u"com.qam.vexo.drawing.CustomShape", {100, 200}, {3000, 3000}, u"Star");
    Reference<vx::beans::XPropertySet>(custom, REF_QUERY_THROW)
        ->setPropertyValue(u"CustomShapeGeometry", Any(::zel::uno::Sequence<vx::beans::PropertyValue>{
                                                        vx::beans::PropertyValue{u"Type", 0, Any(OUString(u"star5")), {}}}));
    addShape(model, s2, u"com.qam.vexo.drawing.LineShape", {500, 600}, {7000, 0});
    auto rotated = addShape(model, s2, u"com.qam.vexo.drawing.RectangleShape", {8000, 9000}, {2000, 1000});
    Reference<vx::beans::XPropertySet>(rotated, REF_QUERY_THROW)->setPropertyValue(u"RotateAngle", Any(std::int32_t(4500)));
    // The group is created empty at zero size; the ellipse is added through the group's XShapes,
    // so it is nested one level deeper in the dump.
    auto group = addShape(model, s2, u"com.qam.vexo.drawing.GroupShape", {0, 0}, {0, 0});
    addShape(model, Reference<vx::drawing::XShapes>(group, REF_QUERY_THROW), u"com.qam.vexo.drawing.EllipseShape", {300, 400},
             {1000, 1000}, u"In a group");
    auto pic = addShape(model, s2, u"com.qam.vexo.drawing.GraphicObjectShape", {20000, 10000}, {4000, 3000});
    Reference<vx::beans::XPropertySet>(pic, REF_QUERY_THROW)->setPropertyValue(u"Graphic", Any(picture(dir)));
    // Only the notes page's NotesShape gets text; its other shapes on that page are left as they
    // are.
    Reference<vx::drawing::XDrawPage> notes = Reference<vx::presentation::XPresentationPage>(s1, REF_QUERY_THROW)->getNotesPage();
    for (std::int32_t i = 0; i < notes->getCount(); ++i) {
        Reference<vx::drawing::XShape> s(notes->getByIndex(i), REF_QUERY_THROW);
        if (s->getShapeType() == u"com.qam.vexo.presentation.NotesShape")
            Reference<vx::text::XText>(s, REF_QUERY_THROW)->setString(u"Say hello first.");
    }

    // The dump is taken before any save, so later comparisons check the files against what the
    // model held in memory.
    const std::string expected = Dumper().dump(model);
    // Checks that the dump itself contains each feature set above. Otherwise a dump that omitted
    // them would compare equal after the round trip and prove nothing.
    for (const char* part : {"master Corporate", "slide Opening", "layout=1 master=Master 2", "\"Quarter  three\"",
                             "p level=1 \"Costs down\"", "\"up\"{bold}", "Type=star5", "rotate=4500", "graphic=image/png 5",
                             "\"In a group\"", "\"Say hello first.\""}) {
        EXPECT_NE(expected.find(part), std::string::npos) << part << "\n" << expected;
    }
    // The same model is saved in both formats in turn; SCOPED_TRACE labels any failure with the
    // file name.
    for (const char* name : {"deck.odp", "deck.fodp"}) {
        SCOPED_TRACE(name);
        saveAs(model, dir.path(name));
        Reference<vx::frame::XModel> back = openFile(dir.path(name));
        EXPECT_EQ(Dumper().dump(back), expected);
        saveAs(back, dir.path(std::string("again-") + name));
        // A second save of the reopened document must match the first file byte for byte, so the
        // writer's output is stable across a read.
        EXPECT_EQ(testsupport::readFile(dir.path(std::string("again-") + name)), testsupport::readFile(dir.path(name)));
    }

    // A drawing document with a single text rectangle, checked the same way minus the byte
    // comparison.
    Reference<vx::frame::XModel> drawing = officehost::openDrawingDocument();
    auto page = Reference<vx::drawing::XDrawPage>(
        Reference<vx::drawing::XDrawPagesSupplier>(drawing, REF_QUERY_THROW)->getDrawPages()->getByIndex(0), REF_QUERY_THROW);
    addShape(drawing, page, u"com.qam.vexo.drawing.RectangleShape", {100, 100}, {2000, 3000}, u"Box");
    const std::string drawn = Dumper().dump(drawing);
    for (const char* name : {"plan.odg", "plan.fodg"}) {
        SCOPED_TRACE(name);
        saveAs(drawing, dir.path(name));
        Reference<vx::frame::XModel> back = openFile(dir.path(name));
        // Reopening a drawing file must not turn it into a presentation document.
        EXPECT_FALSE(Reference<vx::lang::XServiceInfo>(back, REF_QUERY_THROW)
                         ->supportsService(u"com.qam.vexo.presentation.PresentationDocument"));
        EXPECT_EQ(Dumper().dump(back), drawn);
    }
}

// Runs in both directions with odfpy: a deck written by kMakeDeck must open to an exact dump, and
// a deck edited and saved here must list as expected in kReadDeck.
TEST_F(DrawFilesTest, ADeckOfOdfpyOpensAndOneSavedHereReadsBackInOdfpy) {
    // The test is skipped, not failed, when python3 cannot import odf.
    if (run("/usr/bin/python3 -c 'import odf' 2>/dev/null") != 0)
        GTEST_SKIP() << "odfpy is not installed (scripts/setup installs python3-odf)";
    ScratchDir dir("qx-odf");
    testsupport::writeFile(dir.path("make_deck.py"), kMakeDeck);
    testsupport::writeFile(dir.path("read_deck.py"), kReadDeck);
    testsupport::writeFile(dir.path("pic.png"), testsupport::images::png(7, 5));
    // The script runs inside the scratch directory, so its relative pic.png and output name
    // resolve there.
    ASSERT_EQ(run("cd " + dir.root().string() + " && /usr/bin/python3 make_deck.py from-odfpy.odp"), 0);
    Reference<vx::frame::XModel> model = openFile(dir.path("from-odfpy.odp"));
    const std::string dump = Dumper().dump(model);
    // The whole dump is compared exactly. Positions follow from the script's centimetres, e.g. the
    // notes frame at 2cm,15cm becomes "2000,15000 17000x10000". The 7-pixel PNG shows as
    // "graphic=image/png 7".
    EXPECT_EQ(dump,
              "master Plain 28000x15750\n"
              " notes\n"
              "  com.qam.vexo.presentation.PageShape 2000,2500 17000x9560\n"
              "  com.qam.vexo.presentation.NotesShape 2000,13000 17000x13000\n"
              "   p level=0 \"\"\n"
              "slide Welcome 28000x15750 layout=20 master=Plain\n"
              " com.qam.vexo.drawing.TextShape 2000,1000 20000x3000\n"
              "  p level=-1 \"Welcome \" \"bold\"{bold}\n"
              " com.qam.vexo.drawing.TextShape 2000,5000 20000x6000\n"
              "  p level=-1 \"First slide text\"\n"
              " notes\n"
              "  com.qam.vexo.presentation.PageShape 2000,2500 17000x9560\n"
              "  com.qam.vexo.presentation.NotesShape 2000,15000 17000x10000\n"
              "   p level=-1 \"Notes for slide 1\"\n"
              "slide Numbers 28000x15750 layout=20 master=Plain\n"
              " com.qam.vexo.drawing.TextShape 2000,1000 20000x3000\n"
              "  p level=-1 \"Numbers \" \"bold\"{bold}\n"
              " com.qam.vexo.drawing.TextShape 2000,5000 20000x6000\n"
              "  p level=-1 \"Second slide\"\n"
              " com.qam.vexo.drawing.GraphicObjectShape 22000,10000 4000x3000 graphic=image/png 7\n"
              "  p level=0 \"\"\n"
              " notes\n"
              "  com.qam.vexo.presentation.PageShape 2000,2500 17000x9560\n"
              "  com.qam.vexo.presentation.NotesShape 2000,15000 17000x10000\n"
              "   p level=-1 \"Notes for slide 2\"\n");

    // A script's edit, saved here, reads back in odfpy.
    auto slides = Reference<vx::drawing::XDrawPagesSupplier>(model, REF_QUERY_THROW)->getDrawPages();
    // Index 1 of the first slide is its second text frame, the one holding "First slide text".
    Reference<vx::drawing::XShapes> first(slides->getByIndex(0), REF_QUERY_THROW);
    // setString replaces the whole text of that frame with a single paragraph.
    Reference<vx::text::XText>(first->getByIndex(1), REF_QUERY_THROW)->setString(u"Edited by a script");
    saveAs(model, dir.path("edited.odp"));
    // The listing goes to a file so it can be compared as a whole; the script's exit status must
    // be 0.
    ASSERT_EQ(run("cd " + dir.root().string() + " && /usr/bin/python3 read_deck.py edited.odp > listing.txt"), 0);
    // The picture line ends in a space because the frame has no paragraphs, so the joined text is
    // empty. Only the edited frame's text differs from what the script wrote.
    EXPECT_EQ(testsupport::readFile(dir.path("listing.txt")),
              "slide Welcome\n"
              "  text 2cm 1cm 20cm 3cm Welcome bold\n"
              "  text 2cm 5cm 20cm 6cm Edited by a script\n"
              "  notes Notes for slide 1\n"
              "slide Numbers\n"
              "  text 2cm 1cm 20cm 3cm Numbers bold\n"
              "  text 2cm 5cm 20cm 6cm Second slide\n"
              "  picture 22cm 10cm 4cm 3cm \n"
              "  notes Notes for slide 2\n");
}

} // namespace
