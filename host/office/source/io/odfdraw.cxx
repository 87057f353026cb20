// Presentation and drawing documents in files: office:presentation and
// office:drawing read into a draw document and written from one, through the
// published drawing interfaces (page containers, master page targets, notes
// pages, shapes and their text, property sets).
//
// Kept: slides (draw:page) in order with their names, master pages and
// layouts; master pages (style:master-page) with their shapes; notes pages
// with their notes text; shapes: text boxes and placeholders (title,
// subtitle, outline, notes) in draw:frame, rectangles, ellipses, custom
// shapes with their geometry type, lines and connectors, pictures, groups;
// their position, size and rotation; shape text with paragraphs, outline
// levels and character attributes; the page size.
// Skipped on reading: backgrounds, styles of shapes (fill, line, shadow),
// animations and transitions, glue points, tables, charts and other embedded
// objects, headers and footers, connections of connectors.

#include "io/odfcommon.hxx"

#include <com/qam/vexo/awt/geometry.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/drawing/drawing.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/presentation/presentation.hxx>
#include <com/qam/vexo/text/text.hxx>

#include <cmath>
#include <cstdio>

namespace officehost::io {
namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::Sequence;
using ::zel::uno::XInterface;
using vx::beans::PropertyValue;

// Converts between the model's rotation in 1/100 degree and the radians of draw:transform.
constexpr double kPi = 3.14159265358979323846;

// The layouts the model knows, by code, with the placeholders that make them.
struct Layout {
    // The model's value of a slide's Layout property.
    std::int16_t code;
    // Written as the style:display-name of the page layout style.
    const char* name;
    // The presentation:object of each placeholder, in the exact order layoutCode compares against
    // a file's layout.
    std::vector<const char*> placeholders;
};
// A slide's layout is read back only when its placeholder list equals one of these exactly. The
// writer declares each as the page layout style "AL<code>", for example "AL19".
const std::vector<Layout>& layouts() {
    static const std::vector<Layout> l = {{0, "Title, subtitle", {"title", "subtitle"}},
                                          {1, "Title, content", {"title", "outline"}},
                                          {3, "Title, two content", {"title", "outline", "outline"}},
                                          {19, "Title only", {"title"}},
                                          {20, "Blank", {}}};
    return l;
}

std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The shape service of an element, or nullptr for elements that are no shape.
const char16_t* shapeService(const XmlNode& node, bool presentation) {
    // A draw:frame gets its service from its presentation class only in a presentation. Otherwise,
    // or for an unknown class, a contained picture wins over a text box, and a frame with neither
    // is skipped.
    if (node.is("draw:frame")) {
        const std::string cls = node.attributeOr("presentation:class", "");
        if (presentation) {
            if (cls == "title") return u"com.qam.vexo.presentation.TitleTextShape";
            if (cls == "subtitle") return u"com.qam.vexo.presentation.SubtitleShape";
            if (cls == "outline") return u"com.qam.vexo.presentation.OutlinerShape";
            if (cls == "notes") return u"com.qam.vexo.presentation.NotesShape";
            if (cls == "graphic") return u"com.qam.vexo.presentation.GraphicObjectShape";
        }
        if (node.child("draw:image")) return u"com.qam.vexo.drawing.GraphicObjectShape";
        if (node.child("draw:text-box")) return u"com.qam.vexo.drawing.TextShape";
        return nullptr;
    }
    if (node.is("draw:rect")) return u"com.qam.vexo.drawing.RectangleShape";
    // A circle is read as an ellipse, and the writer writes every ellipse as draw:ellipse.
    if (node.is("draw:ellipse") || node.is("draw:circle")) return u"com.qam.vexo.drawing.EllipseShape";
    if (node.is("draw:custom-shape")) return u"com.qam.vexo.drawing.CustomShape";
    if (node.is("draw:line")) return u"com.qam.vexo.drawing.LineShape";
    if (node.is("draw:connector")) return u"com.qam.vexo.drawing.ConnectorShape";
    if (node.is("draw:g")) return u"com.qam.vexo.drawing.GroupShape";
    return nullptr;
}

class DrawReader {
public:
    // The model must offer a service factory, slides and master pages; if any is missing,
    // construction throws.
    DrawReader(const Reference<vx::frame::XModel>& model, const ReadContext& ctx, bool presentation)
        : ctx_(ctx), presentation_(presentation) {
        factory_.set(model, REF_QUERY_THROW);
        // slides_ and masters_ are the model's own page containers, and pages are inserted into
        // them as the file is read.
        slides_ = Reference<vx::drawing::XDrawPagesSupplier>(model, REF_QUERY_THROW)->getDrawPages();
        masters_ = Reference<vx::drawing::XMasterPagesSupplier>(model, REF_QUERY_THROW)->getMasterPages();
    }

    // Masters are read first so that masterByName_ is filled before slides name their master page.
    void read() {
        readMasters();
        std::int32_t index = 0;
        for (const auto& node : ctx_.body->children) {
            if (!node.is("draw:page")) continue;
            // Only draw:page children of the body become slides; other children are skipped.
            Reference<vx::drawing::XDrawPage> page = slides_->insertNewByIndex(index == 0 ? 0 : index - 1);
            readSlide(page, node);
            ++index;
        }
        if (index == 0) slides_->insertNewByIndex(0);  // a document has at least one slide
    }

private:
    // Master pages are read in file order. The first reuses the model's master page at index 0,
    // further ones are inserted, and only the first sets the page size.
    void readMasters() {
        std::int32_t index = 0;
        for (const XmlNode* m : ctx_.masterPageOrder) {
            // The page gets the decoded display name ("Default" when the file gives none).
            // masterByName_ keys it by the raw style:name, which is what draw:master-page-name
            // refers to.
            const std::string name = displayName(m->attributeOr("style:name", "Default"));
            Reference<vx::drawing::XDrawPage> page;
            if (index == 0) page = Reference<vx::drawing::XDrawPage>(masters_->getByIndex(0), REF_QUERY_THROW);
            else page = masters_->insertNewByIndex(index - 1);
            Reference<vx::container::XNamed>(page, REF_QUERY_THROW)->setName(ustr(name));
            masterByName_[m->attributeOr("style:name", "")] = page;
            if (index == 0) readPageSize(*m, page);
            readShapes(page, *m);
            if (const XmlNode* notes = m->child("presentation:notes")) readNotes(page, *notes);
            ++index;
        }
    }

    // The page layout is looked up by name, automatic styles first. A missing layout or missing
    // properties leaves the model's page size unchanged. Width and height must both be present for
    // either to be set.
    void readPageSize(const XmlNode& master, const Reference<vx::drawing::XDrawPage>& page) {
        const std::string layoutName = master.attributeOr("style:page-layout-name", "");
        const XmlNode* layout = ctx_.style(layoutName);
        const XmlNode* props = layout ? layout->child("style:page-layout-properties") : nullptr;
        if (!props) return;
        Reference<vx::beans::XPropertySet> pp(page, REF_QUERY_THROW);
        const std::string* w = props->attribute("fo:page-width");
        const std::string* h = props->attribute("fo:page-height");
        if (w && h) {
            const std::int32_t width = lengthIn100thMM(*w, "page width");
            const std::int32_t height = lengthIn100thMM(*h, "page height");
            // Negative sizes are already refused by lengthIn100thMM; a zero size, or one that
            // rounds to zero, is refused here.
            if (width <= 0 || height <= 0) throw FileProblem("the page size is empty");
            pp->setPropertyValue(u"Width", Any(width));
            pp->setPropertyValue(u"Height", Any(height));
        }
    }

    // Sets the name, master page and layout, then reads shapes and notes. A master name that
    // readMasters did not see leaves the slide's master page unchanged.
    void readSlide(const Reference<vx::drawing::XDrawPage>& page, const XmlNode& node) {
        if (const std::string* name = node.attribute("draw:name"))
            Reference<vx::container::XNamed>(page, REF_QUERY_THROW)->setName(ustr(*name));
        if (const std::string* master = node.attribute("draw:master-page-name")) {
            auto it = masterByName_.find(*master);
            if (it != masterByName_.end())
                Reference<vx::drawing::XMasterPageTarget>(page, REF_QUERY_THROW)->setMasterPage(it->second);
        }
        if (presentation_) {
            // A presentation slide without a layout name gets code 20, the blank layout.
            std::int16_t layout = 20;
            if (const std::string* name = node.attribute("presentation:presentation-page-layout-name"))
                layout = layoutCode(*name);
            Reference<vx::beans::XPropertySet>(page, REF_QUERY_THROW)->setPropertyValue(u"Layout", Any(layout));
        }
        readShapes(page, node);
        if (const XmlNode* notes = node.child("presentation:notes")) readNotes(page, *notes);
    }

    // Collects the file's placeholder objects in document order and returns the code of the first
    // layout with the same list. "title", "outline" gives 1, while "outline", "title" or an
    // unknown style gives 20.
    std::int16_t layoutCode(const std::string& name) {
        const XmlNode* style = ctx_.style(name);
        if (!style) return 20;
        std::vector<std::string> found;
        for (const auto& p : style->children)
            if (p.is("presentation:placeholder")) found.push_back(p.attributeOr("presentation:object", ""));
        for (const auto& l : layouts()) {
            std::vector<std::string> want(l.placeholders.begin(), l.placeholders.end());
            if (want == found) return l.code;
        }
        return 20;
    }

    void readNotes(const Reference<vx::drawing::XDrawPage>& page, const XmlNode& notes) {
        Reference<vx::presentation::XPresentationPage> pp(page, REF_QUERY);
        if (!pp.is()) return;
        Reference<vx::drawing::XDrawPage> notesPage = pp->getNotesPage();
        if (!notesPage.is()) return;
        // The notes page has its picture of the page and its notes shape; the
        // file's notes frame gives that shape its place and text.
        Reference<vx::drawing::XShape> notesShape;
        // If the notes page holds several notes shapes, the last one is used.
        for (std::int32_t i = 0; i < notesPage->getCount(); ++i) {
            Reference<vx::drawing::XShape> s(notesPage->getByIndex(i), REF_QUERY);
            if (s.is() && s->getShapeType() == u"com.qam.vexo.presentation.NotesShape") notesShape = s;
        }
        // Only frames of class "notes" are read. Each one sets the geometry of the same shape and
        // reads its text into it, so the shape is created at most once.
        for (const auto& n : notes.children) {
            if (!n.is("draw:frame") || n.attributeOr("presentation:class", "") != "notes") continue;
            if (!notesShape.is()) {
                // A notes page without a notes shape gets a new one from the factory before the
                // first notes frame is read.
                notesShape.set(factory_->createInstance(u"com.qam.vexo.presentation.NotesShape"), REF_QUERY_THROW);
                notesPage->add(notesShape);
            }
            readGeometry(notesShape, n);
            if (const XmlNode* box = n.child("draw:text-box"))
                readShapeText(Reference<vx::text::XText>(notesShape, REF_QUERY_THROW), *box);
        }
    }

    void readShapes(const Reference<vx::drawing::XShapes>& shapes, const XmlNode& container) {
        for (const auto& node : container.children) {
            const char16_t* service = shapeService(node, presentation_);
            if (!service) continue;
            // A service the factory cannot create yields no shape, and the element is skipped
            // together with its children.
            Reference<vx::drawing::XShape> shape(factory_->createInstance(OUString(service)), REF_QUERY);
            if (!shape.is()) continue;
            shapes->add(shape);
            readGeometry(shape, node);
            Reference<vx::beans::XPropertySet> props(shape, REF_QUERY_THROW);
            if (node.is("draw:g")) {
                // depth_ bounds the recursion through nested draw:g elements; past 50 levels,
                // reading stops with FileProblem instead of going deeper.
                if (++depth_ > 50) throw FileProblem("groups nest deeper than 50 levels");
                readShapes(Reference<vx::drawing::XShapes>(shape, REF_QUERY_THROW), node);
                --depth_;
                continue;
            }
            if (node.is("draw:custom-shape")) {
                // A custom shape without draw:enhanced-geometry, or without a draw:type on it,
                // becomes a rectangle. Only the geometry's Type is kept.
                std::string type = "rectangle";
                if (const XmlNode* g = node.child("draw:enhanced-geometry")) type = g->attributeOr("draw:type", type);
                props->setPropertyValue(u"CustomShapeGeometry",
                                        Any(properties({{u"Type", Any(ustr(type))}})));
            }
            if (const XmlNode* image = node.child("draw:image")) {
                // Only shapes with a Graphic property take the picture, and ctx_.picture throws
                // FileProblem for a missing or undecodable image. Text inside draw:image is read
                // as the shape's text.
                if (props->getPropertySetInfo()->hasPropertyByName(u"Graphic"))
                    props->setPropertyValue(u"Graphic", Any(ctx_.picture(*image)));
                readShapeText(Reference<vx::text::XText>(shape, REF_QUERY), *image);
            }
            // Text comes from a frame's text box. Other shapes, such as draw:rect, carry their
            // text:p children directly, so the element itself is the source. A frame without a
            // text box gets no text.
            const XmlNode* textSource = node.child("draw:text-box");
            if (!textSource && !node.is("draw:frame")) textSource = &node;
            if (textSource) readShapeText(Reference<vx::text::XText>(shape, REF_QUERY), *textSource);
        }
    }

    // Lines and connectors are stored as the box spanned by their end points: (4cm,1cm) to
    // (1cm,3cm) gives position (1000,1000) and size (3000,2000), and which corner the line started
    // at is not kept. Missing coordinates count as 0cm, and a missing width or height leaves 0.
    void readGeometry(const Reference<vx::drawing::XShape>& shape, const XmlNode& node) {
        vx::awt::Point pos;
        vx::awt::Size size;
        if (node.is("draw:line") || node.is("draw:connector")) {
            const std::int32_t x1 = signedLength(node.attributeOr("svg:x1", "0cm"), "line start");
            const std::int32_t y1 = signedLength(node.attributeOr("svg:y1", "0cm"), "line start");
            const std::int32_t x2 = signedLength(node.attributeOr("svg:x2", "0cm"), "line end");
            const std::int32_t y2 = signedLength(node.attributeOr("svg:y2", "0cm"), "line end");
            pos = {std::min(x1, x2), std::min(y1, y2)};
            size = {std::abs(x2 - x1), std::abs(y2 - y1)};
        } else {
            // Positions may be negative; widths and heights may not.
            pos.X = signedLength(node.attributeOr("svg:x", "0cm"), "shape position");
            pos.Y = signedLength(node.attributeOr("svg:y", "0cm"), "shape position");
            if (const std::string* w = node.attribute("svg:width")) size.Width = lengthIn100thMM(*w, "shape width");
            if (const std::string* h = node.attribute("svg:height")) size.Height = lengthIn100thMM(*h, "shape height");
        }
        // A draw:transform replaces the position read above with its translation. It also sets the
        // rotation when the shape has RotateAngle.
        if (const std::string* t = node.attribute("draw:transform")) {
            double angle = 0, tx = 0, ty = 0;
            readTransform(*t, angle, tx, ty);
            pos = {static_cast<std::int32_t>(std::lround(tx)), static_cast<std::int32_t>(std::lround(ty))};
            // Converts radians to 1/100 degree, wrapped into 0 to 35999: 0.5 rad gives 2865, and
            // -0.5 rad gives -2865 + 36000 = 33135.
            std::int32_t degrees100 = static_cast<std::int32_t>(std::lround(angle * 18000.0 / kPi)) % 36000;
            if (degrees100 < 0) degrees100 += 36000;
            Reference<vx::beans::XPropertySet> props(shape, REF_QUERY_THROW);
            if (props->getPropertySetInfo()->hasPropertyByName(u"RotateAngle"))
                props->setPropertyValue(u"RotateAngle", Any(degrees100));
        }
        shape->setPosition(pos);
        // A group's size is not set here.
        if (!node.is("draw:g")) shape->setSize(size);
    }

    // lengthIn100thMM refuses negative lengths, so the sign is stripped and applied afterwards:
    // "-2cm" gives -2000.
    static std::int32_t signedLength(const std::string& text, const std::string& what) {
        if (!text.empty() && text[0] == '-') return -lengthIn100thMM(text.substr(1), what);
        return lengthIn100thMM(text, what);
    }

    // "rotate (0.5) translate (2cm 3cm)": the angle in radians and the
    // translation in 1/100 mm.
    static void readTransform(const std::string& text, double& angle, double& tx, double& ty) {
        // Operations are read in turn. Spaces and commas before a name are skipped, the name runs
        // up to '(' with trailing spaces trimmed, and the arguments are split on spaces and
        // commas.
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
            std::size_t open = text.find('(', i);
            // Once no further '(' follows, parsing ends and any trailing text is ignored; a '('
            // without a matching ')' is refused.
            if (open == std::string::npos) break;
            std::size_t close = text.find(')', open);
            if (close == std::string::npos) throw FileProblem("a shape's transformation is not readable");
            std::string op = text.substr(i, open - i);
            while (!op.empty() && op.back() == ' ') op.pop_back();
            std::vector<std::string> args;
            std::string arg;
            for (std::size_t k = open + 1; k < close; ++k) {
                if (text[k] == ' ' || text[k] == ',') {
                    if (!arg.empty()) args.push_back(arg);
                    arg.clear();
                } else {
                    arg += text[k];
                }
            }
            if (!arg.empty()) args.push_back(arg);
            // Rotations and translations are summed whatever their order, and any other operation
            // is ignored: "rotate (0.5) rotate (0.5)" gives 1 radian.
            if (op == "rotate" && args.size() == 1) {
                auto a = numberOf(args[0]);
                if (!a) throw FileProblem("the rotation \"" + args[0] + "\" is not a finite number");
                angle += *a;
            } else if (op == "translate" && !args.empty()) {
                tx += signedLength(args[0], "shape position");
                // A translate with a single argument moves only x.
                if (args.size() > 1) ty += signedLength(args[1], "shape position");
            }
            // Parsing resumes just after the ')' of each operation.
            i = close + 1;
        }
    }

    // Paragraphs of a text box or shape: text:p and text:h, and text:list with
    // its levels as outline levels.
    void readShapeText(const Reference<vx::text::XText>& text, const XmlNode& container) {
        // Text is read only into shapes that have XText.
        if (!text.is()) return;
        bool first = true;
        // Level -1 means outside any list. first is shared through the recursion, so a paragraph
        // break comes between paragraphs but never before the first one.
        readParagraphs(text, container, -1, first);
    }

    void readParagraphs(const Reference<vx::text::XText>& text, const XmlNode& container, int level, bool& first) {
        for (const auto& node : container.children) {
            // The items of a list are read one level deeper, capped at 9, so a text:p inside two
            // nested lists gets level 1.
            if (node.is("text:list")) {
                for (const auto& item : node.children)
                    if (item.is("text:list-item") || item.is("text:list-header"))
                        readParagraphs(text, item, std::min(level + 1, 9), first);
                continue;
            }
            if (!node.is("text:p") && !node.is("text:h")) continue;
            Reference<vx::text::XParagraphAppend> paragraphs(text, REF_QUERY_THROW);
            Reference<vx::text::XTextPortionAppend> portions(text, REF_QUERY_THROW);
            // Ending the previous paragraph first keeps the text from starting with an empty
            // paragraph.
            if (!first) paragraphs->finishParagraph({});
            first = false;
            std::vector<PropertyValue> base;
            // base holds the character attributes of the paragraph's style; each span adds its own
            // to a copy of it.
            characterAttributes(ctx_, node.attributeOr("text:style-name", ""), base);
            // lastSpace starts true, so whitespace at the start of a paragraph is dropped.
            bool lastSpace = true;
            readRuns(portions, node, base, lastSpace);
            // A cursor at the end of the text sets the level on the paragraph just appended.
            Reference<vx::beans::XPropertySet> cursor(text->createTextCursorByRange(text->getEnd()), REF_QUERY_THROW);
            cursor->setPropertyValue(u"NumberingLevel", Any(static_cast<std::int16_t>(level)));
        }
    }

    void readRuns(const Reference<vx::text::XTextPortionAppend>& portions, const XmlNode& node,
                  const std::vector<PropertyValue>& props, bool& lastSpace) {
        // Whitespace in text nodes collapses as in XML: a run of spaces, tabs and line breaks
        // becomes one space, and a space right after an earlier space or a text:s is dropped. "a
        // \n b" gives "a b".
        for (const auto& child : node.children) {
            if (child.isText()) {
                std::string collapsed;
                for (char c : child.text) {
                    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
                    if (space && lastSpace) continue;
                    collapsed += space ? ' ' : c;
                    lastSpace = space;
                }
                // Text that collapses to nothing adds no portion. Each portion carries the
                // attributes collected so far.
                if (!collapsed.empty()) portions->appendTextPortion(ustr(collapsed), Sequence<PropertyValue>(props));
            } else if (child.is("text:span")) {
                std::vector<PropertyValue> inner = props;
                characterAttributes(ctx_, child.attributeOr("text:style-name", ""), inner);
                readRuns(portions, child, inner, lastSpace);
            } else if (child.is("text:s")) {
                auto n = numberOf(child.attributeOr("text:c", "1"));
                // text:c gives the number of spaces. Anything unreadable, below 1, or 10000 and
                // above counts as 1, and a fraction is cut off: "3.7" gives 3.
                const std::size_t count = n && *n >= 1 && *n < 10000 ? static_cast<std::size_t>(*n) : 1;
                // These spaces are appended as they are, not collapsed, and whitespace right after
                // them is dropped.
                portions->appendTextPortion(ustr(std::string(count, ' ')), Sequence<PropertyValue>(props));
                lastSpace = true;
            } else if (child.is("text:tab")) {
                portions->appendTextPortion(u"\t", Sequence<PropertyValue>(props));
                lastSpace = false;
            } else if (child.is("text:line-break")) {
                // A line break becomes the character U+2028 inside the paragraph; writeText splits
                // the text on it again.
                portions->appendTextPortion(u"\u2028", Sequence<PropertyValue>(props));
                lastSpace = true;
            } else {
                // Any other element contributes the text of its descendants with the current
                // attributes.
                readRuns(portions, child, props, lastSpace);
            }
        }
    }

    // Only a reference is kept, so the context must outlive the reader.
    const ReadContext& ctx_;
    bool presentation_;
    Reference<vx::lang::XMultiServiceFactory> factory_;
    Reference<vx::drawing::XDrawPages> slides_;
    Reference<vx::drawing::XDrawPages> masters_;
    // Keyed by raw style:name; readMasters fills it and readSlide looks masters up in it.
    std::map<std::string, Reference<vx::drawing::XDrawPage>> masterByName_;
    // The current draw:g nesting depth, checked against 50.
    int depth_ = 0;
};

class DrawWriter {
public:
    // The writer collects the body, the content's automatic styles and the master pages in its own
    // XmlWriters, and hands their text to out_ at the end of write().
    DrawWriter(const Reference<vx::frame::XModel>& model, WrittenDocument& out, bool presentation)
        : out_(out), presentation_(presentation), body_(false), autos_(false), masters_(false) {
        slides_ = Reference<vx::drawing::XDrawPagesSupplier>(model, REF_QUERY_THROW)->getDrawPages();
        masterPages_ = Reference<vx::drawing::XMasterPagesSupplier>(model, REF_QUERY_THROW)->getMasterPages();
    }

    // Text styles are appended to autos_ and to out_.masterAutomaticStyles while shapes are
    // written. So masterAutomaticStyles is assigned before the masters are written, and
    // automaticStyles is taken last.
    void write() {
        XmlWriter styles(false);
        // Presentations declare every known layout as "AL<code>" so that slides can name it. The
        // placeholder positions are fixed 1cm squares, because only the list of objects is read
        // back.
        if (presentation_)
            for (const auto& l : layouts()) {
                styles.start("style:presentation-page-layout");
                styles.attribute("style:name", "AL" + std::to_string(l.code));
                styles.attribute("style:display-name", l.name);
                for (const char* p : l.placeholders) {
                    styles.start("presentation:placeholder");
                    styles.attribute("presentation:object", p);
                    styles.attribute("svg:x", "0cm");
                    styles.attribute("svg:y", "0cm");
                    styles.attribute("svg:width", "1cm");
                    styles.attribute("svg:height", "1cm");
                    styles.end();
                }
                styles.end();
            }
        out_.styles = styles.take();

        XmlWriter pageLayout(false);
        Reference<vx::beans::XPropertySet> first(masterPages_->getByIndex(0), REF_QUERY_THROW);
        // The page size comes from the first master and serves every master through the single
        // page layout "PM1". If a property is missing or of another type, 28000 by 15750 is
        // written.
        std::int32_t w = 28000, h = 15750;
        first->getPropertyValue(u"Width") >>= w;
        first->getPropertyValue(u"Height") >>= h;
        pageLayout.start("style:page-layout");
        pageLayout.attribute("style:name", "PM1");
        pageLayout.start("style:page-layout-properties");
        pageLayout.attribute("fo:page-width", lengthText(w));
        pageLayout.attribute("fo:page-height", lengthText(h));
        pageLayout.end();
        pageLayout.end();
        out_.masterAutomaticStyles = pageLayout.take();

        // Each master is named by the XML form of its name and remembered with its page in
        // masterNames_, so the slides written next can refer to it.
        for (std::int32_t i = 0; i < masterPages_->getCount(); ++i) {
            Reference<vx::drawing::XDrawPage> master(masterPages_->getByIndex(i), REF_QUERY_THROW);
            const std::string name = utf8(Reference<vx::container::XNamed>(master, REF_QUERY_THROW)->getName());
            masterNames_.emplace_back(master, xmlName(name));
            masters_.start("style:master-page");
            masters_.attribute("style:name", xmlName(name));
            masters_.attribute("style:display-name", name);
            masters_.attribute("style:page-layout-name", "PM1");
            writeShapes(masters_, master);
            writeNotes(masters_, master);
            masters_.end();
        }
        out_.masterStyles = masters_.take();

        body_.start(presentation_ ? "office:presentation" : "office:drawing");
        for (std::int32_t i = 0; i < slides_->getCount(); ++i) {
            Reference<vx::drawing::XDrawPage> slide(slides_->getByIndex(i), REF_QUERY_THROW);
            body_.start("draw:page");
            body_.attribute("draw:name", utf8(Reference<vx::container::XNamed>(slide, REF_QUERY_THROW)->getName()));
            Reference<vx::drawing::XDrawPage> master =
                Reference<vx::drawing::XMasterPageTarget>(slide, REF_QUERY_THROW)->getMasterPage();
            // The slide's master is matched by object identity through XInterface. A master not
            // among those written gives no draw:master-page-name.
            for (const auto& [m, n] : masterNames_)
                if (Reference<XInterface>(m, REF_QUERY) == Reference<XInterface>(master, REF_QUERY))
                    body_.attribute("draw:master-page-name", n);
            if (presentation_) {
                std::int16_t layout = 20;
                Reference<vx::beans::XPropertySet>(slide, REF_QUERY_THROW)->getPropertyValue(u"Layout") >>= layout;
                // Only codes listed in layouts() get a layout name, since only those are declared
                // as styles; a slide without one is read back as 20.
                bool known = false;
                for (const auto& l : layouts()) known = known || l.code == layout;
                if (known) body_.attribute("presentation:presentation-page-layout-name", "AL" + std::to_string(layout));
            }
            writeShapes(body_, slide);
            writeNotes(body_, slide);
            body_.end();
        }
        body_.end();
        out_.body = body_.take();
        out_.automaticStyles = autos_.take();
    }

private:
    // Notes are written only in presentations and only for pages that have a notes page. Of its
    // shapes, the picture of the page becomes draw:page-thumbnail, notes shapes go through
    // writeShape, and others are dropped.
    void writeNotes(XmlWriter& out, const Reference<vx::drawing::XDrawPage>& page) {
        Reference<vx::presentation::XPresentationPage> pp(page, REF_QUERY);
        if (!pp.is() || !presentation_) return;
        Reference<vx::drawing::XDrawPage> notes = pp->getNotesPage();
        if (!notes.is()) return;
        out.start("presentation:notes");
        for (std::int32_t i = 0; i < notes->getCount(); ++i) {
            Reference<vx::drawing::XShape> s(notes->getByIndex(i), REF_QUERY_THROW);
            if (s->getShapeType() == u"com.qam.vexo.presentation.PageShape") {
                out.start("draw:page-thumbnail");
                writeGeometry(out, s);
                out.attribute("presentation:class", "page");
                out.end();
            } else if (s->getShapeType() == u"com.qam.vexo.presentation.NotesShape") {
                writeShape(out, s);
            }
        }
        out.end();
    }

    void writeShapes(XmlWriter& out, const Reference<vx::drawing::XShapes>& shapes) {
        for (std::int32_t i = 0; i < shapes->getCount(); ++i) {
            Reference<vx::drawing::XShape> s(shapes->getByIndex(i), REF_QUERY_THROW);
            writeShape(out, s);
        }
    }

    // Without rotation, the position goes to svg:x and svg:y; with rotation, it goes into
    // draw:transform, which readGeometry reads back. For example, 9000 at (1000,2000) gives
    // "rotate (1.5708) translate (1cm 2cm)".
    void writeGeometry(XmlWriter& out, const Reference<vx::drawing::XShape>& shape) {
        const vx::awt::Point p = shape->getPosition();
        const vx::awt::Size s = shape->getSize();
        std::int32_t angle = 0;
        Reference<vx::beans::XPropertySet> props(shape, REF_QUERY);
        if (props.is() && props->getPropertySetInfo()->hasPropertyByName(u"RotateAngle"))
            props->getPropertyValue(u"RotateAngle") >>= angle;
        out.attribute("svg:width", lengthText(s.Width));
        out.attribute("svg:height", lengthText(s.Height));
        // A negative coordinate is written as a minus sign before the length of its absolute
        // value, the form signedLength reads.
        auto coordinate = [](std::int32_t v) { return v < 0 ? "-" + lengthText(-v) : lengthText(v); };
        if (angle != 0) {
            out.attribute("draw:transform", "rotate (" + numberText(angle * kPi / 18000.0) + ") translate (" +
                                                coordinate(p.X) + " " + coordinate(p.Y) + ")");
        } else {
            out.attribute("svg:x", coordinate(p.X));
            out.attribute("svg:y", coordinate(p.Y));
        }
    }

    void writeShape(XmlWriter& out, const Reference<vx::drawing::XShape>& shape) {
        const OUString type = shape->getShapeType();
        const std::string t = utf8(type);
        // kind is the last dotted part of the service name, so drawing and presentation services
        // of the same kind are treated alike.
        const std::string kind = t.substr(t.rfind('.') + 1);
        Reference<vx::beans::XPropertySet> props(shape, REF_QUERY);
        if (kind == "GroupShape") {
            out.start("draw:g");
            writeShapes(out, Reference<vx::drawing::XShapes>(shape, REF_QUERY_THROW));
            out.end();
            return;
        }
        // The end points are written as the top-left and bottom-right corners of the shape's box.
        if (kind == "LineShape" || kind == "ConnectorShape") {
            const vx::awt::Point p = shape->getPosition();
            const vx::awt::Size s = shape->getSize();
            out.start(kind == "LineShape" ? "draw:line" : "draw:connector");
            auto coordinate = [](std::int32_t v) { return v < 0 ? "-" + lengthText(-v) : lengthText(v); };
            out.attribute("svg:x1", coordinate(p.X));
            out.attribute("svg:y1", coordinate(p.Y));
            out.attribute("svg:x2", coordinate(p.X + s.Width));
            out.attribute("svg:y2", coordinate(p.Y + s.Height));
            writeText(out, shape);
            out.end();
            return;
        }
        // Presentation placeholders and plain text shapes both become a draw:frame with a
        // draw:text-box; the class tells them apart when the file is read.
        const char* cls = kind == "TitleTextShape"  ? "title"
                          : kind == "SubtitleShape" ? "subtitle"
                          : kind == "OutlinerShape" ? "outline"
                          : kind == "NotesShape"    ? "notes"
                                                    : nullptr;
        if (cls || kind == "TextShape") {
            out.start("draw:frame");
            if (cls) out.attribute("presentation:class", cls);
            writeGeometry(out, shape);
            out.start("draw:text-box");
            writeText(out, shape);
            out.end();
            out.end();
            return;
        }
        if (kind == "GraphicObjectShape") {
            out.start("draw:frame");
            // A graphic shape of the presentation service gets the class "graphic", so
            // shapeService reads it back as the presentation service.
            if (t.find(".presentation.") != std::string::npos) out.attribute("presentation:class", "graphic");
            writeGeometry(out, shape);
            Reference<vx::graphic::XGraphic> graphic;
            if (props.is()) props->getPropertyValue(u"Graphic") >>= graphic;
            // The frame is written even when the shape has no graphic.
            if (graphic.is()) out_.image(out, graphic);
            out.end();
            return;
        }
        const char* element = kind == "RectangleShape" ? "draw:rect"
                              : kind == "EllipseShape" ? "draw:ellipse"
                              : kind == "CustomShape"  ? "draw:custom-shape"
                                                       : nullptr;
        if (!element) return;  // media, tables, embedded objects: not kept
        out.start(element);
        writeGeometry(out, shape);
        // The shape's text goes before the draw:enhanced-geometry child.
        writeText(out, shape);
        if (kind == "CustomShape") {
            Sequence<PropertyValue> geometry;
            if (props.is()) props->getPropertyValue(u"CustomShapeGeometry") >>= geometry;
            OUString g = u"rectangle";
            // Only the Type of the geometry is written, "rectangle" when none is set.
            for (const auto& v : geometry)
                if (v.Name == u"Type") v.Value >>= g;
            out.start("draw:enhanced-geometry");
            out.attribute("draw:type", utf8(g));
            out.end();
        }
        out.end();
    }

    // Writes the shape's paragraphs as text:p. Paragraphs with a NumberingLevel of 0 or more go
    // into nested text:list and text:list-item elements.
    void writeText(XmlWriter& out, const Reference<vx::drawing::XShape>& shape) {
        Reference<vx::container::XEnumerationAccess> access(shape, REF_QUERY);
        if (!access.is()) return;
        Reference<vx::text::XText> text(shape, REF_QUERY);
        // An empty text with at most one paragraph writes nothing, so an empty shape gets no empty
        // text:p. An empty text of several paragraphs is still written.
        if (text.is() && text->getString().isEmpty()) {
            auto e = access->createEnumeration();
            int count = 0;
            while (e->hasMoreElements()) {
                e->nextElement();
                ++count;
            }
            if (count <= 1) return;
        }
        auto e = access->createEnumeration();
        // openLevel is the deepest level whose text:list and text:list-item are open, -1 when
        // none; closeTo ends pairs until openLevel equals the given level.
        int openLevel = -1;
        auto closeTo = [&](int level) {
            while (openLevel > level) {
                out.end();
                out.end();
                --openLevel;
            }
        };
        while (e->hasMoreElements()) {
            Reference<vx::beans::XPropertySet> para;
            e->nextElement() >>= para;
            if (!para.is()) continue;
            std::int16_t level = -1;
            // A paragraph without the property stays at -1, outside any list.
            para->getPropertyValue(u"NumberingLevel") >>= level;
            // At the same or a lower level, deeper lists are closed, and inside a list the open
            // item is ended and a new one started. Levels 0, 0, 1, -1 give two items of one list,
            // a list nested in the second item, and a last paragraph after all lists are closed.
            if (openLevel >= level && openLevel >= 0) {
                closeTo(level);
                if (level >= 0) {
                    out.end();
                    out.start("text:list-item");
                }
            }
            while (openLevel < level) {
                out.start("text:list");
                out.start("text:list-item");
                ++openLevel;
            }
            out.start("text:p");
            Reference<vx::container::XEnumerationAccess> portions(para, REF_QUERY_THROW);
            auto pe = portions->createEnumeration();
            while (pe->hasMoreElements()) {
                Reference<vx::beans::XPropertySet> portion;
                pe->nextElement() >>= portion;
                if (!portion.is()) continue;
                const std::string s = utf8(Reference<vx::text::XTextRange>(portion, REF_QUERY_THROW)->getString());
                // Empty portions are skipped.
                if (s.empty()) continue;
                const std::string attrs = characterAttributesXml(portion);
                // A portion with directly set attributes is wrapped in a span that uses a shared
                // automatic text style.
                if (!attrs.empty()) {
                    out.start("text:span");
                    out.attribute("text:style-name", textStyle(attrs));
                }
                std::size_t start = 0;
                for (;;) {
                    // Each U+2028 becomes a text:line-break. The character takes three bytes in
                    // UTF-8, so start moves three bytes past each match.
                    const std::size_t at = s.find("\u2028", start);
                    out.spacedText(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
                    if (at == std::string::npos) break;
                    out.start("text:line-break");
                    out.end();
                    start = at + 3;
                }
                if (!attrs.empty()) out.end();
            }
            out.end();
        }
        // Lists still open after the last paragraph are closed.
        closeTo(-1);
    }

    // Text styles are shared by identical attribute strings: the first set gets "T1", and a repeat
    // of it returns "T1" again.
    std::string textStyle(const std::string& attrs) {
        auto it = textStyles_.find(attrs);
        if (it != textStyles_.end()) return it->second;
        // The name counts the distinct attribute sets seen so far, so names run T1, T2 and
        // onwards.
        const std::string name = "T" + std::to_string(textStyles_.size() + 1);
        textStyles_.emplace(attrs, name);
        const std::string xml = "<style:style style:name=\"" + name + "\" style:family=\"text\"><style:text-properties" +
                                attrs + "/></style:style>";
        // Master pages live in styles.xml, slides in content.xml; a flat file
        // has both in one place, so the style goes to one of them only.
        if (out_.flat) autos_.raw(xml);
        else {
            autos_.raw(xml);
            out_.masterAutomaticStyles += xml;
        }
        return name;
    }

    WrittenDocument& out_;
    bool presentation_;
    XmlWriter body_;
    XmlWriter autos_;
    XmlWriter masters_;
    Reference<vx::drawing::XDrawPages> slides_;
    Reference<vx::drawing::XDrawPages> masterPages_;
    std::vector<std::pair<Reference<vx::drawing::XDrawPage>, std::string>> masterNames_;
    // Maps an attribute string to its style name, which gives textStyle its reuse.
    std::map<std::string, std::string> textStyles_;
};

// A model that is not a presentation document is handled as a drawing: no layouts and no
// placeholder classes when read, and no notes when written.
bool isPresentation(const Reference<vx::frame::XModel>& model) {
    Reference<vx::lang::XServiceInfo> info(model, REF_QUERY);
    return info.is() && info->supportsService(u"com.qam.vexo.presentation.PresentationDocument");
}

} // namespace

// One reader per call, so masterByName_ and depth_ start fresh for every file.
void readDrawing(const Reference<vx::frame::XModel>& model, const ReadContext& context) {
    DrawReader(model, context, isPresentation(model)).read();
}

// One writer per call, so text style names restart at T1 for every file.
void writeDrawing(const Reference<vx::frame::XModel>& model, WrittenDocument& out) {
    DrawWriter(model, out, isPresentation(model)).write();
}

} // namespace officehost::io
