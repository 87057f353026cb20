/*
 * Holds the working parts of the draw core: the fixed table of shape kinds, the building and
 * teardown of page and shape nodes, the insertion and removal of pages and shapes, deep slide
 * copies, and search-and-replace in shape texts. The Core owns slides and masters through
 * unique_ptr lists. addShape and takeShape keep each shape's page or group pointer in step with
 * the list it sits in. In a presentation core, each new slide or master gets a notes page with two
 * placeholders. replaceInText compares code points, case-folded when asked, collects the matches
 * of a paragraph without overlaps, and then edits them from right to left.
 */
#include "draw/drawcore.hxx"

#include <com/qam/vexo/graphic/graphic.hxx>

#include <com/qam/vexo/beans/values.hxx>
#include <zel/uno/Sequence.hxx>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cassert>

namespace officehost::drawcore {

// ---- shape kinds ---------------------------------------------------------------

const std::vector<ShapeKind>& shapeKinds() {
    // type, text, group, presentation only, custom geometry
    static const std::vector<ShapeKind> kinds = {
        {u"com.qam.vexo.drawing.TextShape", true, false, false, false},
        {u"com.qam.vexo.drawing.RectangleShape", true, false, false, false},
        {u"com.qam.vexo.drawing.EllipseShape", true, false, false, false},
        {u"com.qam.vexo.drawing.CustomShape", true, false, false, true},
        {u"com.qam.vexo.drawing.LineShape", true, false, false, false},
        {u"com.qam.vexo.drawing.ConnectorShape", true, false, false, false},
        {u"com.qam.vexo.drawing.GraphicObjectShape", true, false, false, false},
        {u"com.qam.vexo.drawing.GroupShape", false, true, false, false},
        {u"com.qam.vexo.drawing.MediaShape", false, false, false, false},
        {u"com.qam.vexo.drawing.TableShape", false, false, false, false},
        {u"com.qam.vexo.drawing.OLE2Shape", false, false, false, false},
        {u"com.qam.vexo.drawing.AppletShape", false, false, false, false},
        {u"com.qam.vexo.drawing.PluginShape", false, false, false, false},
        {u"com.qam.vexo.drawing.FrameShape", false, false, false, false},
        {u"com.qam.vexo.drawing.ControlShape", false, false, false, false},
        {u"com.qam.vexo.presentation.TitleTextShape", true, false, true, false},
        {u"com.qam.vexo.presentation.OutlinerShape", true, false, true, false},
        {u"com.qam.vexo.presentation.SubtitleShape", true, false, true, false},
        {u"com.qam.vexo.presentation.NotesShape", true, false, true, false},
        {u"com.qam.vexo.presentation.HeaderShape", true, false, true, false},
        {u"com.qam.vexo.presentation.FooterShape", true, false, true, false},
        {u"com.qam.vexo.presentation.SlideNumberShape", true, false, true, false},
        {u"com.qam.vexo.presentation.DateTimeShape", true, false, true, false},
        {u"com.qam.vexo.presentation.GraphicObjectShape", true, false, true, false},
        {u"com.qam.vexo.presentation.PageShape", false, false, true, false},
        {u"com.qam.vexo.presentation.HandoutShape", false, false, true, false},
        {u"com.qam.vexo.presentation.MediaShape", false, false, true, false},
        {u"com.qam.vexo.presentation.TableShape", false, false, true, false},
        {u"com.qam.vexo.presentation.ChartShape", false, false, true, false},
        {u"com.qam.vexo.presentation.OLE2Shape", false, false, true, false},
        {u"com.qam.vexo.presentation.CalcShape", false, false, true, false},
        {u"com.qam.vexo.presentation.OrgChartShape", false, false, true, false},
    };
    // A function-local static built once, so the ShapeKind references held by ShapeNode and the
    // pointers returned by shapeKind stay valid for the rest of the program.
    return kinds;
}

// An exact, case-sensitive comparison in table order. makeNotes dereferences the result unchecked,
// which holds only because the names it asks for are in the table.
const ShapeKind* shapeKind(const OUString& type) {
    for (const ShapeKind& k : shapeKinds())
        if (type == k.type) return &k;
    return nullptr;
}

// ---- nodes ---------------------------------------------------------------------

ShapeNode::ShapeNode(Core& c, const ShapeKind& k) : core(c), kind(k) {
    // The text lives in the document's text core with the shape as its owner. Text shapes start
    // with TextAutoGrowHeight on.
    if (kind.text) {
        text = std::make_unique<textcore::TextNode>(*core.text, textcore::TextKind::Shape);
        text->owner = this;
        props[u"TextAutoGrowHeight"] = Any(true);
    }
    // Custom shapes start with an empty geometry sequence.
    if (kind.custom)
        props[u"CustomShapeGeometry"] = Any(::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue>());
    // Rotation and the picture of picture shapes, which document files keep.
    props[u"RotateAngle"] = Any(std::int32_t(0));
    // The suffix test covers both the drawing and the presentation GraphicObjectShape. Each starts
    // with an empty Graphic reference.
    if (std::u16string_view(kind.type).ends_with(u"GraphicObjectShape"))
        props[u"Graphic"] = Any(::zel::uno::Reference<::com::qam::vexo::graphic::XGraphic>());
}

ShapeNode::~ShapeNode() {
    // The interface object is told first, before the node's text and child shapes go.
    if (obj) obj->nodeGone();
    // The text goes before the shapes it might still name as its owner.
    text.reset();
    shapes.clear();
}

PageNode::PageNode(Core& c, PageKind k) : core(c), kind(k) {}

PageNode::~PageNode() {
    // The notes page is destroyed after the shapes, and its own destructor tells its interface
    // object.
    if (obj) obj->nodeGone();
    shapes.clear();
    notes.reset();
}

Core::Core(bool isPresentation)
    : presentation(isPresentation), text(std::make_shared<textcore::Core>()) {}

// Clearing explicitly destroys the pages and their shape texts while the text core member still
// exists. Slides go before masters, so no slide is left pointing at a destroyed master.
Core::~Core() {
    slides.clear();
    masters.clear();
}

// A second call does nothing. The pages and their shape texts are destroyed before the text core
// is disposed, and checkAlive reports the disposed state afterwards.
void Core::dispose() {
    if (disposed) return;
    disposed = true;
    slides.clear();
    masters.clear();
    text->dispose();
}

// The shape starts on no page and in no group until addShape.
std::unique_ptr<ShapeNode> Core::makeShape(const ShapeKind& kind) {
    return std::make_unique<ShapeNode>(*this, kind);
}

namespace {

// A new notes page of a presentation: a picture of its page and the notes placeholder.
std::unique_ptr<PageNode> makeNotes(Core& core, PageNode* owner) {
    // The notes page points back to its slide or master, and its two placeholders are added
    // directly to it.
    auto notes = std::make_unique<PageNode>(core, PageKind::Notes);
    notes->owner = owner;
    auto picture = core.makeShape(*shapeKind(u"com.qam.vexo.presentation.PageShape"));
    // On the 21000 × 15750… no: on the 21000 × 29700 notes page, the picture spans x 2000–19000
    // and y 2500–12060, and its 17000 × 9560 keeps about the 1.78 ratio of the 28000 × 15750 page.
    picture->position = {2000, 2500};
    picture->size = {17000, 9560};
    core.addShape(std::move(picture), notes.get(), nullptr);
    auto text = core.makeShape(*shapeKind(u"com.qam.vexo.presentation.NotesShape"));
    // Below the picture, it spans y 13000–26000, inside the page height of 29700.
    text->position = {2000, 13000};
    text->size = {17000, 13000};
    core.addShape(std::move(text), notes.get(), nullptr);
    return notes;
}

// Checks only master names, since only masters are named this way.
bool nameTaken(const Core& core, const OUString& name) {
    return std::any_of(core.masters.begin(), core.masters.end(),
                       [&](const std::unique_ptr<PageNode>& m) { return m->name == name; });
}

} // namespace

PageNode* Core::insertMaster(std::size_t index) {
    auto page = std::make_unique<PageNode>(*this, PageKind::Master);
    // The counter advances even past names already in use. For example, if a renamed master is
    // called "Master 3" and nextMaster is 3, the new master becomes "Master 4" and nextMaster ends
    // at 5. The first name handed out is "Default", and a number is never handed out twice.
    do {
        page->name = nextMaster == 1 ? OUString(u"Default") : u"Master " + OUString::number(nextMaster);
        ++nextMaster;
    } while (nameTaken(*this, page->name));
    if (presentation) page->notes = makeNotes(*this, page.get());
    PageNode* raw = page.get();
    // The index must not exceed the number of masters. The returned pointer stays valid after the
    // move, because a unique_ptr keeps its object's address.
    masters.insert(masters.begin() + static_cast<std::ptrdiff_t>(index), std::move(page));
    return raw;
}

// The master is stored as given, and null is allowed. The index must not exceed the number of
// slides.
PageNode* Core::insertSlide(std::size_t index, PageNode* master, std::int16_t layout) {
    auto page = std::make_unique<PageNode>(*this, PageKind::Slide);
    page->master = master;
    page->layout = layout;
    if (presentation) page->notes = makeNotes(*this, page.get());
    PageNode* raw = page.get();
    slides.insert(slides.begin() + static_cast<std::ptrdiff_t>(index), std::move(page));
    return raw;
}

std::vector<std::unique_ptr<PageNode>>& Core::listOf(const PageNode* page) {
    // Every page that is not a master maps to the slides list, notes pages included.
    return page->kind == PageKind::Master ? masters : slides;
}

// Returns -1 when the page is not in its list, as for a notes page.
std::int32_t Core::indexOf(const PageNode* page) {
    auto& list = listOf(page);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == page) return static_cast<std::int32_t>(i);
    return -1;
}

void Core::removePage(PageNode* page) {
    assert(page->kind != PageKind::Notes && "notes pages go with their page");
    auto& list = listOf(page);
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<PageNode>& p) { return p.get() == page; });
    assert(it != list.end() && "the page is in its list");
    // gone keeps the page alive until the function returns, so the slides are repointed while the
    // removed page still exists. The comparison only reads its address.
    std::unique_ptr<PageNode> gone = std::move(*it);
    list.erase(it);
    // For example, with masters A and B, removing A moves A's slides to B. If no master remains,
    // those slides get a null master.
    if (page->kind == PageKind::Master)
        for (auto& s : slides)
            if (s->master == page) s->master = masters.empty() ? nullptr : masters.front().get();
}

// When a group is given, the page argument is ignored and the shape's page stays null. Exactly one
// of the two pointers is set. The shape goes to the end of the list, and list order is its
// stacking order.
void Core::addShape(std::unique_ptr<ShapeNode> shape, PageNode* page, ShapeNode* group) {
    shape->page = group ? nullptr : page;
    shape->group = group;
    (group ? group->shapes : page->shapes).push_back(std::move(shape));
}

// The shape must currently sit in a page or group. Both pointers are cleared, so the shape reads
// as unattached while the caller owns it.
std::unique_ptr<ShapeNode> Core::takeShape(ShapeNode* shape) {
    auto& list = shape->group ? shape->group->shapes : shape->page->shapes;
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<ShapeNode>& s) { return s.get() == shape; });
    assert(it != list.end() && "the shape is in its list");
    std::unique_ptr<ShapeNode> taken = std::move(*it);
    list.erase(it);
    taken->page = nullptr;
    taken->group = nullptr;
    return taken;
}

// ---- copying -------------------------------------------------------------------

namespace {

// A copy of a shape text's paragraphs with their characters and properties.
void copyText(const textcore::TextNode& from, textcore::TextNode& to) {
    std::vector<std::unique_ptr<textcore::Block>> blocks;
    for (const auto& b : from.blocks) {
        // Tables are skipped, and inline objects are dropped from the copied units, so only
        // characters and their attributes carry over.
        if (b->isTable()) continue;
        const auto& p = static_cast<const textcore::ParaNode&>(*b);
        auto q = std::make_unique<textcore::ParaNode>(&to);
        for (const textcore::Unit& u : p.units)
            if (!u.object) q->units.push_back(textcore::Unit{u.ch, u.attrs, nullptr});
        q->style = p.style;
        q->props = p.props;
        q->numbering = p.numbering;
        q->numberingCleared = p.numberingCleared;
        blocks.push_back(std::move(q));
    }
    // A source with no paragraphs leaves the target's own empty paragraph in place. Otherwise the
    // swap moves the target's old blocks into `blocks`, and they are destroyed on return.
    if (blocks.empty()) return;
    to.blocks.swap(blocks);  // the new text's own empty paragraph goes with `blocks`
}

// A recursive deep copy: props (the Graphic reference included), geometry, text and children. The
// copy has no interface object and no page until the caller adds it. It has a text exactly when
// the source does, because the kind is the same.
std::unique_ptr<ShapeNode> copyShape(Core& core, const ShapeNode& from) {
    auto to = core.makeShape(from.kind);
    to->position = from.position;
    to->size = from.size;
    to->props = from.props;
    if (from.text) copyText(*from.text, *to->text);
    for (const auto& child : from.shapes) core.addShape(copyShape(core, *child), nullptr, to.get());
    return to;
}

void copyShapes(Core& core, const PageNode& from, PageNode& to) {
    // Clearing first also drops the placeholders that makeNotes put on a new notes page, so the
    // copy's notes page ends up with exactly the source's notes shapes.
    to.shapes.clear();
    for (const auto& s : from.shapes) core.addShape(copyShape(core, *s), &to, nullptr);
}

} // namespace

// The copy lands right behind the original. For example, duplicating S1 in [S0, S1, S2] gives [S0,
// S1, copy, S2]. The name is not copied.
PageNode* Core::duplicateSlide(PageNode* slide) {
    const std::int32_t index = indexOf(slide);
    assert(slide->kind == PageKind::Slide && index >= 0 && "a slide of this document");
    PageNode* copy = insertSlide(static_cast<std::size_t>(index) + 1, slide->master, slide->layout);
    copy->visible = slide->visible;
    copy->bookmark = slide->bookmark;
    copy->hasBackground = slide->hasBackground;
    copy->fillStyle = slide->fillStyle;
    copy->fillColor = slide->fillColor;
    copyShapes(*this, *slide, *copy);
    // Both sides have notes pages only in a presentation core.
    if (slide->notes && copy->notes) copyShapes(*this, *slide->notes, *copy->notes);
    return copy;
}

// ---- replacing -------------------------------------------------------------------

namespace {

// The code points of a string with the offsets (UTF-16 units) where each starts.
struct CodePoints {
    std::vector<UChar32> points;
    // The extra end entry lets a match that runs to the end of the paragraph read its end offset
    // as starts[i + m].
    std::vector<std::int32_t> starts;  // one more than points: the end
};

// A valid surrogate pair becomes one code point, and an unpaired surrogate stays as a point of its
// own. For example, the units a, lead, trail, b give three points and starts {0, 1, 3, 4}. Folding
// maps one code point to one, so needle and haystack are compared point by point.
CodePoints codePoints(const std::vector<char16_t>& units, bool fold) {
    CodePoints cp;
    const auto n = static_cast<std::int32_t>(units.size());
    for (std::int32_t i = 0; i < n;) {
        cp.starts.push_back(i);
        UChar32 c = units[i++];
        if (U16_IS_LEAD(c) && i < n && U16_IS_TRAIL(units[i])) c = U16_GET_SUPPLEMENTARY(c, units[i++]);
        cp.points.push_back(fold ? u_foldCase(c, U_FOLD_CASE_DEFAULT) : c);
    }
    cp.starts.push_back(n);
    return cp;
}

// Where the units of a paragraph hold characters; an inline object (none in a
// shape's text) breaks a match like a character no text contains.
std::vector<char16_t> paragraphUnits(const textcore::ParaNode& p) {
    std::vector<char16_t> units;
    // Each unit becomes exactly one char16_t, so the offsets in starts are indices into p->units.
    for (const textcore::Unit& u : p.units) units.push_back(u.object ? char16_t(0xFFFF) : u.ch);
    return units;
}

} // namespace

std::int32_t replaceInText(textcore::Core& core, textcore::TextNode& text, const OUString& search,
                        const OUString& replacement, bool caseSensitive) {
    // An empty search matches nothing and leaves the text untouched.
    if (search.isEmpty()) return 0;
    std::vector<char16_t> needleUnits(search.getStr(), search.getStr() + search.getLength());
    const CodePoints needle = codePoints(needleUnits, !caseSensitive);
    std::int32_t count = 0;
    std::vector<textcore::ParaNode*> paragraphs;
    for (auto& b : text.blocks)
        if (!b->isTable()) paragraphs.push_back(static_cast<textcore::ParaNode*>(b.get()));
    for (textcore::ParaNode* p : paragraphs) {
        const CodePoints hay = codePoints(paragraphUnits(*p), !caseSensitive);
        std::vector<std::pair<std::int32_t, std::int32_t>> matches;  // unit offsets [start, end)
        const std::size_t m = needle.points.size();
        // After a match the scan jumps past it, so matches never overlap. For example, "aa" in
        // "aaa" is found once at 0, and then i = 2 leaves too few points for another.
        for (std::size_t i = 0; i + m <= hay.points.size();) {
            if (std::equal(needle.points.begin(), needle.points.end(), hay.points.begin() + static_cast<std::ptrdiff_t>(i))) {
                matches.emplace_back(hay.starts[i], hay.starts[i + m]);
                i += m;
            } else {
                ++i;
            }
        }
        // Right to left, so that the offsets of earlier matches stay as they were.
        for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
            const textcore::Pos start{p, it->first};
            // The attributes are read from the first replaced unit before the erase removes it.
            textcore::AttrsPtr attrs = p->units[static_cast<std::size_t>(it->first)].attrs;
            core.erase(start, textcore::Pos{p, it->second});
            textcore::Position end(core, core.insertString(start, replacement));
            // The replacement takes the character properties of the text it replaces.
            textcore::Pos cur = start;
            // Walks from the start of the replacement to its end, giving each unit the saved
            // attributes. An empty replacement makes end equal start, and nothing is walked.
            while (!(cur == end.get())) {
                if (cur.off < cur.para->length()) cur.para->units[static_cast<std::size_t>(cur.off)].attrs = attrs;
                if (!textcore::stepRight(cur)) break;
            }
            // Counts replaced matches across every paragraph of the text.
            ++count;
        }
    }
    return count;
}

} // namespace officehost::drawcore
