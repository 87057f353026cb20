/*
 * Keeps an in-memory text model and its edits: a Core owns a body TextNode whose blocks are
 * paragraphs (runs of character or inline-object units) and tables whose cells are TextNodes of
 * their own, and footnote inline nodes own a further TextNode. Every Position registers itself in
 * the Core, and each edit (insertUnits, splitParagraph, erase, clearText, removeBlock) moves the
 * registered positions so they keep pointing at the same logical place; destroying a paragraph
 * resets the positions inside it through invalidate. The read side walks the tree to build strings
 * and number footnotes, and resolves property values from units, paragraphs, style parent chains
 * and a static table of defaults. Edits call changed() once the structure is consistent, and
 * removed units and blocks are parked in local trash vectors so their destructors run only when
 * the edit returns.
 */
#include "text/textcore.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/style/style.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <rtl/ustrbuf.hxx>

#include <algorithm>
#include <cassert>

namespace officehost::textcore {

using ::com::qam::vexo::beans::PropertyValue;
using ::zel::uno::RuntimeException;

// ---- nodes -------------------------------------------------------------------

InlineNode::InlineNode(Core& c, InlineKind k) : core(c), kind(k) {
    // Only footnotes get their own text here, and the back-pointer lets that text reach its owning
    // inline node; frames get none.
    if (kind == InlineKind::Footnote) {
        text = std::make_unique<TextNode>(core, TextKind::Footnote);
        text->footnote = this;
    }
}

InlineNode::~InlineNode() {
    // Notifies the wrapper attached through obj, if any, that this node is being destroyed.
    if (obj) obj->nodeGone();
}

ParaNode::ParaNode(TextNode* t) : Block(t) {}

ParaNode::~ParaNode() {
    // Resets every registered Position inside this paragraph to an empty Pos; it goes through
    // text->core, so the owning TextNode must still be alive, which is why ~TextNode pops its
    // blocks explicitly.
    text->core.invalidate(this);
    if (obj) obj->nodeGone();
}

RowNode::~RowNode() {
    if (obj) obj->nodeGone();
}

TableNode::TableNode(Core& c, TextNode* t, std::int32_t rowCount, std::int32_t columnCount)
    : Block(t), core(c), columns(columnCount) {
    // Each row gets `columns` fresh cell texts, so a 2 by 3 table holds six TextNodes, each
    // starting with one empty paragraph.
    for (std::int32_t r = 0; r < rowCount; ++r) rows.push_back(makeRow());
}

TableNode::~TableNode() {
    if (obj) obj->nodeGone();
}

std::unique_ptr<RowNode> TableNode::makeRow() {
    auto row = std::make_unique<RowNode>();
    for (std::int32_t c = 0; c < columns; ++c) {
        auto cell = std::make_unique<TextNode>(core, TextKind::Cell);
        cell->table = this;
        row->cells.push_back(std::move(cell));
    }
    return row;
}

TextNode::TextNode(Core& c, TextKind k) : core(c), kind(k) {
    // A text always starts with one paragraph; firstPara, lastPara, endOf and clearText rely on a
    // text holding at least one, and removeBlock refuses to remove the last one.
    blocks.push_back(std::make_unique<ParaNode>(this));
}

TextNode::~TextNode() {
    if (obj) obj->nodeGone();
    // Paragraphs tell the core when they go; do it while this text is intact.
    while (!blocks.empty()) blocks.pop_back();
}

ParaNode* TextNode::firstPara() const {
    // Tables are skipped; the result is null only when every block is a table.
    for (auto& b : blocks)
        if (!b->isTable()) return static_cast<ParaNode*>(b.get());
    return nullptr;
}

ParaNode* TextNode::lastPara() const {
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        if (!(*it)->isTable()) return static_cast<ParaNode*>(it->get());
    return nullptr;
}

std::int32_t TextNode::indexOf(const Block* b) const {
    // indexHint caches the last index found, and the fast path holds only while that slot still
    // contains b; after an insert before b, e.g. hint 2 but b now at 3, the scan finds 3 and
    // stores it as the new hint.
    const std::int32_t hint = b->indexHint;
    if (hint >= 0 && static_cast<std::size_t>(hint) < blocks.size() && blocks[hint].get() == b) return hint;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].get() == b) {
            b->indexHint = static_cast<std::int32_t>(i);
            return b->indexHint;
        }
    // -1 when the block is not in this text.
    return -1;
}

// Positions register with their core so edits can move them; a copy registers separately and the
// destructor unregisters, so a Position must not outlive its Core.
Position::Position(Core& core, Pos p) : core_(core), pos_(p) { core_.positions.insert(this); }
Position::Position(const Position& other) : core_(other.core_), pos_(other.pos_) { core_.positions.insert(this); }
Position::~Position() { core_.positions.erase(this); }

// ---- layout ------------------------------------------------------------------

TextNode* textOf(const Pos& p) { return p.para ? p.para->text : nullptr; }

int compare(const Pos& a, const Pos& b) {
    // Within one paragraph offsets decide; across paragraphs only block order decides, so two
    // different paragraphs never compare equal.
    assert(a.valid() && b.valid() && a.para->text == b.para->text && "positions of one text");
    if (a.para == b.para) return a.off < b.off ? -1 : (a.off > b.off ? 1 : 0);
    std::int32_t ia = a.para->text->indexOf(a.para);
    std::int32_t ib = b.para->text->indexOf(b.para);
    return ia < ib ? -1 : 1;
}

Pos startOf(const TextNode& t) { return Pos{t.firstPara(), 0}; }
Pos endOf(const TextNode& t) {
    ParaNode* p = t.lastPara();
    // The end lies after the last unit of the last paragraph.
    return Pos{p, p->length()};
}

ParaNode* nextPara(const ParaNode* p) {
    auto& blocks = p->text->blocks;
    // Scanning starts after p and steps over tables; it returns null when no paragraph follows.
    for (std::size_t i = p->text->indexOf(p) + 1; i < blocks.size(); ++i)
        if (!blocks[i]->isTable()) return static_cast<ParaNode*>(blocks[i].get());
    return nullptr;
}

ParaNode* prevPara(const ParaNode* p) {
    auto& blocks = p->text->blocks;
    for (std::int32_t i = p->text->indexOf(p) - 1; i >= 0; --i)
        if (!blocks[i]->isTable()) return static_cast<ParaNode*>(blocks[i].get());
    return nullptr;
}

// Moves one unit within the paragraph; from its end it jumps to offset 0 of the next paragraph,
// counted as one step, skipping tables; returns false at the end of the text and leaves p
// unchanged.
bool stepRight(Pos& p) {
    if (p.off < p.para->length()) {
        ++p.off;
        return true;
    }
    ParaNode* n = nextPara(p.para);
    if (!n) return false;
    p = Pos{n, 0};
    return true;
}

// Mirror of stepRight: from offset 0 it lands at the end of the previous paragraph.
bool stepLeft(Pos& p) {
    if (p.off > 0) {
        --p.off;
        return true;
    }
    ParaNode* n = prevPara(p.para);
    if (!n) return false;
    p = Pos{n, n->length()};
    return true;
}

// ---- strings -----------------------------------------------------------------

namespace {

// Collects footnotes in document order, descending into table cells but not into the texts owned
// by inline objects or into anchored objects.
void walkFootnotes(const TextNode& t, std::vector<InlineNode*>& out) {
    for (auto& b : t.blocks) {
        if (b->isTable()) {
            for (auto& row : static_cast<const TableNode&>(*b).rows)
                for (auto& cell : row->cells) walkFootnotes(*cell, out);
            continue;
        }
        for (auto& u : static_cast<const ParaNode&>(*b).units)
            if (u.object && u.object->kind == InlineKind::Footnote) out.push_back(u.object.get());
    }
}

// Depth-first search that also descends into table cells and into the texts owned by inline
// objects; an anchored node is reported at offset 0 of its paragraph with atParagraph set, and an
// inline node at its unit index with atParagraph untouched.
bool findIn(const TextNode& t, const InlineNode& node, Pos& out, bool& atParagraph) {
    for (auto& b : t.blocks) {
        if (b->isTable()) {
            for (auto& row : static_cast<const TableNode&>(*b).rows)
                for (auto& cell : row->cells)
                    if (findIn(*cell, node, out, atParagraph)) return true;
            continue;
        }
        auto& para = static_cast<ParaNode&>(*b);
        for (auto& a : para.anchored)
            if (a.get() == &node) {
                out = Pos{&para, 0};
                atParagraph = true;
                return true;
            }
        for (std::size_t i = 0; i < para.units.size(); ++i) {
            const auto& obj = para.units[i].object;
            if (!obj) continue;
            if (obj.get() == &node) {
                out = Pos{&para, static_cast<std::int32_t>(i)};
                return true;
            }
            if (obj->text && findIn(*obj->text, node, out, atParagraph)) return true;
        }
    }
    return false;
}

// Each cell becomes one item, so a table adds rows times columns lines, row by row.
void tableItems(const TableNode& table, std::vector<OUString>& items) {
    for (auto& row : table.rows)
        for (auto& cell : row->cells) items.push_back(textString(*cell));
}

// Items are separated by a newline with none trailing: {"a", "", "b"} gives "a\n\nb", and an empty
// list gives an empty string.
OUString join(const std::vector<OUString>& items) {
    OUStringBuffer buf;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) buf.append(u'\n');
        buf.append(items[i]);
    }
    return buf.makeStringAndClear();
}

} // namespace

std::vector<InlineNode*> footnotes(const Core& core) {
    std::vector<InlineNode*> out;
    // After dispose the body is gone and the list is empty.
    if (core.body) walkFootnotes(*core.body, out);
    return out;
}

Pos locate(const InlineNode& node, bool* atParagraph) {
    Pos p;
    bool at = false;
    // If the node is not found, or the body is gone, p stays an empty Pos and at stays false.
    if (node.core.body) findIn(*node.core.body, node, p, at);
    if (atParagraph) *atParagraph = at;
    return p;
}

// A footnote's own label wins; otherwise only unlabelled footnotes are counted in document order,
// so for footnotes [unlabelled, "*", unlabelled] the third is numbered "2".
OUString footnoteLabel(const InlineNode& footnote) {
    if (!footnote.label.isEmpty()) return footnote.label;
    std::int32_t number = 0;
    for (InlineNode* f : footnotes(footnote.core)) {
        if (f->label.isEmpty()) ++number;
        if (f == &footnote) return OUString::number(number);
    }
    return OUString();  // not in the document
}

// Renders units [from, to): characters as they are, footnote anchors as their labels, frames as
// nothing.
OUString renderUnits(const ParaNode& p, std::int32_t from, std::int32_t to) {
    OUStringBuffer buf;
    for (std::int32_t i = from; i < to; ++i) {
        const Unit& u = p.units[i];
        if (!u.object) {
            buf.append(u.ch);
            continue;
        }
        switch (u.object->kind) {
        case InlineKind::Footnote: buf.append(footnoteLabel(*u.object)); break;
        case InlineKind::Frame: break;
        }
    }
    return buf.makeStringAndClear();
}

// Every paragraph, and every cell of every table, becomes one line.
OUString textString(const TextNode& t) {
    std::vector<OUString> items;
    for (auto& b : t.blocks) {
        if (b->isTable()) {
            tableItems(static_cast<const TableNode&>(*b), items);
            continue;
        }
        auto& p = static_cast<const ParaNode&>(*b);
        items.push_back(renderUnits(p, 0, p.length()));
    }
    return join(items);
}

// Endpoints are ordered first; a range across paragraphs renders the tail of the first, every
// whole block between, and the head of the last. For a = (P0, 3), b = (P2, 1) with a 1 by 2 table
// between them, the items are P0 from 3, both cells, and P2 up to 1.
OUString rangeString(const Pos& a0, const Pos& b0) {
    Pos a = a0, b = b0;
    if (compare(a, b) > 0) std::swap(a, b);
    if (a.para == b.para) return renderUnits(*a.para, a.off, b.off);
    std::vector<OUString> items;
    items.push_back(renderUnits(*a.para, a.off, a.para->length()));
    TextNode& t = *a.para->text;
    for (std::int32_t i = t.indexOf(a.para) + 1, e = t.indexOf(b.para); i < e; ++i) {
        Block& blk = *t.blocks[i];
        if (blk.isTable()) {
            tableItems(static_cast<TableNode&>(blk), items);
            continue;
        }
        auto& p = static_cast<ParaNode&>(blk);
        items.push_back(renderUnits(p, 0, p.length()));
    }
    items.push_back(renderUnits(*b.para, 0, b.off));
    return join(items);
}

// ---- edits -------------------------------------------------------------------

Core::Core() : body(std::make_unique<TextNode>(*this, TextKind::Body)) {}

// The body is reset here while the rest of the Core, including the positions set, still exists,
// because paragraph destructors call invalidate on this core.
Core::~Core() { body.reset(); }

void Core::dispose() {
    // A second call does nothing.
    if (disposed) return;
    disposed = true;
    for (auto& [name, style] : styles)
        if (style.obj) style.obj->nodeGone();
    styles.clear();
    // Destroying the body resets every position inside it through the paragraph destructors.
    body.reset();
}

// Every position in the paragraph, at any offset, becomes an empty Pos.
void Core::invalidate(ParaNode* gone) {
    for (Position* p : positions)
        if (p->get().para == gone) p->set(Pos{});
}

// Every position in `from`, whatever its offset, moves to `to`.
void Core::relocate(ParaNode* from, Pos to) {
    for (Position* p : positions)
        if (p->get().para == from) p->set(to);
}

void Core::insertUnits(Pos at, std::vector<Unit> units) {
    assert(at.valid() && at.off <= at.para->length() && "insertion inside the paragraph");
    auto n = static_cast<std::int32_t>(units.size());
    // An empty insertion changes nothing and does not call changed().
    if (n == 0) return;
    auto& v = at.para->units;
    v.insert(v.begin() + at.off, std::make_move_iterator(units.begin()), std::make_move_iterator(units.end()));
    for (Position* p : positions) {
        Pos& q = p->ref();
        // Positions at the insertion offset also move, so they end up after the new units:
        // inserting 3 units at offset 2 moves a position at 2 to 5 and leaves one at 1 where it
        // is.
        if (q.para == at.para && q.off >= at.off) q.off += n;
    }
    changed();
}

ParaNode* Core::splitParagraph(Pos at) {
    ParaNode* p = at.para;
    TextNode* t = p->text;
    auto q = std::make_unique<ParaNode>(t);
    q->style = p->style;
    q->props = p->props;
    q->numbering = p->numbering;
    q->numberingCleared = p->numberingCleared;
    q->units.insert(q->units.end(), std::make_move_iterator(p->units.begin() + at.off),
                    std::make_move_iterator(p->units.end()));
    p->units.erase(p->units.begin() + at.off, p->units.end());
    ParaNode* raw = q.get();
    // The new paragraph goes right after p.
    t->blocks.insert(t->blocks.begin() + t->indexOf(p) + 1, std::move(q));
    for (Position* pos : positions) {
        Pos& r = pos->ref();
        if (r.para == p && r.off >= at.off) r = Pos{raw, r.off - at.off};
    }
    changed();
    return raw;
}

Pos Core::insertString(Pos at, const OUString& s) {
    // New text takes the attributes of the unit before the insertion point, or of the first unit
    // when inserting at offset 0; in an empty paragraph attrs stays null.
    AttrsPtr attrs;
    auto& units = at.para->units;
    if (at.off > 0)
        attrs = units[at.off - 1].attrs;
    else if (!units.empty())
        attrs = units[0].attrs;
    // Positions at the insertion point move behind the text; so does this one.
    Position cur(*this, at);
    // pending gathers one run of characters; flush inserts it at cur, and insertUnits then moves
    // cur behind it.
    std::vector<Unit> pending;
    auto flush = [&] {
        insertUnits(cur.get(), std::move(pending));
        pending.clear();
    };
    for (std::int32_t i = 0; i < s.getLength(); ++i) {
        char16_t c = s[i];
        // CR, LF and CRLF each make one paragraph break, CRLF by skipping its LF: "a\r\nb" inserts
        // "a", splits, then puts "b" into the new paragraph, while "\n\n" splits twice.
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < s.getLength() && s[i + 1] == u'\n') ++i;
            flush();
            // cur sits at the split offset, so splitParagraph moves it to offset 0 of the new
            // paragraph.
            splitParagraph(cur.get());
            continue;
        }
        pending.push_back(Unit{c, attrs, nullptr});
    }
    flush();
    // The result is the position right after the inserted text.
    return cur.get();
}

void Core::erase(Pos a, Pos b) {
    if (compare(a, b) > 0) std::swap(a, b);
    // Ends are ordered first; an empty range changes nothing.
    if (a == b) return;
    std::vector<Unit> trashUnits;
    std::vector<std::unique_ptr<Block>> trashBlocks;
    ParaNode* A = a.para;
    if (A == b.para) {
        // Positions inside the range collapse to a.off and later ones move back by its length:
        // erasing [2, 5) sends a position at 4 to 2 and one at 7 to 4.
        std::int32_t n = b.off - a.off;
        for (Position* p : positions) {
            Pos& q = p->ref();
            if (q.para != A || q.off <= a.off) continue;
            q.off = q.off >= b.off ? q.off - n : a.off;
        }
        trashUnits.insert(trashUnits.end(), std::make_move_iterator(A->units.begin() + a.off),
                          std::make_move_iterator(A->units.begin() + b.off));
        A->units.erase(A->units.begin() + a.off, A->units.begin() + b.off);
        changed();
        return;  // trash goes here, after the structure is consistent again
    }
    ParaNode* B = b.para;
    TextNode& t = *A->text;
    std::int32_t ia = t.indexOf(A), ib = t.indexOf(B);
    // Paragraphs wholly inside the range send their positions to a; positions in the cells of
    // tables in between are reset when those cells' paragraphs are destroyed.
    for (std::int32_t i = ia + 1; i < ib; ++i)
        if (!t.blocks[i]->isTable()) relocate(static_cast<ParaNode*>(t.blocks[i].get()), a);
    for (Position* p : positions) {
        Pos& q = p->ref();
        // Positions in B before b.off collapse to a; later ones land in A at a.off plus their
        // distance from b.off: with a = (A, 3) and b = (B, 2), a position at (B, 5) becomes (A,
        // 6).
        if (q.para == A && q.off > a.off) q.off = a.off;
        else if (q.para == B) q = q.off < b.off ? a : Pos{A, a.off + q.off - b.off};
    }
    trashUnits.insert(trashUnits.end(), std::make_move_iterator(A->units.begin() + a.off),
                      std::make_move_iterator(A->units.end()));
    A->units.erase(A->units.begin() + a.off, A->units.end());
    trashUnits.insert(trashUnits.end(), std::make_move_iterator(B->units.begin()),
                      std::make_move_iterator(B->units.begin() + b.off));
    // The rest of B after b.off is appended to A, merging the two paragraphs.
    A->units.insert(A->units.end(), std::make_move_iterator(B->units.begin() + b.off),
                    std::make_move_iterator(B->units.end()));
    B->units.clear();
    // What was anchored at the merged paragraph stays, now at the first one.
    for (auto& a : B->anchored) A->anchored.push_back(std::move(a));
    B->anchored.clear();
    // Blocks from just after A up to and including B are moved to trash and destroyed only once
    // the edit returns.
    for (std::int32_t i = ia + 1; i <= ib; ++i) trashBlocks.push_back(std::move(t.blocks[i]));
    t.blocks.erase(t.blocks.begin() + ia + 1, t.blocks.begin() + ib + 1);
    changed();
}

// Every position in the text moves to the start of its first paragraph; that paragraph is kept
// with its style and props but emptied, and every other block is removed.
void Core::clearText(TextNode& t) {
    ParaNode* first = t.firstPara();
    assert(first && "a text has a paragraph");
    for (Position* p : positions) {
        Pos& q = p->ref();
        if (q.para && q.para->text == &t) q = Pos{first, 0};
    }
    std::vector<std::unique_ptr<Block>> trashBlocks;
    std::vector<Unit> trashUnits = std::move(first->units);
    // A moved-from vector is valid but unspecified, so it is cleared explicitly.
    first->units.clear();
    for (auto& b : t.blocks)
        if (b.get() != first) trashBlocks.push_back(std::move(b));
    // Drops the empty slots left by the moves above.
    std::erase_if(t.blocks, [](const std::unique_ptr<Block>& b) { return !b; });
    changed();
}

// A paragraph cannot be removed when it is the only one, or when it is the final block and follows
// a table, so the text keeps ending in a paragraph. Its positions go to the start of the next
// paragraph, otherwise to the end of the previous one. A removed table's cell positions are reset
// as its cells are destroyed.
void Core::removeBlock(Block& b) {
    TextNode& t = *b.text;
    std::int32_t i = t.indexOf(&b);
    assert(i >= 0 && "the block is in its text");
    if (!b.isTable()) {
        auto& p = static_cast<ParaNode&>(b);
        ParaNode* next = nextPara(&p);
        ParaNode* prev = prevPara(&p);
        if (!next && !prev)
            throw RuntimeException(OUString(u"removeTextContent: the last paragraph of a text cannot be removed"));
        if (static_cast<std::size_t>(i) + 1 == t.blocks.size() && i > 0 && t.blocks[i - 1]->isTable())
            throw RuntimeException(OUString(u"removeTextContent: the paragraph after the last table of a text cannot be removed"));
        relocate(&p, next ? Pos{next, 0} : Pos{prev, prev->length()});
    }
    std::unique_ptr<Block> trash = std::move(t.blocks[i]);
    t.blocks.erase(t.blocks.begin() + i);
    changed();
}

// At offset 0 the table goes before the paragraph (this branch wins even for an empty one); at the
// end it goes after, and if that paragraph was last a new empty one with the same style follows so
// the text does not end in a table; in the middle the paragraph is split and the table placed
// between the halves.
void Core::insertTable(Pos at, std::unique_ptr<TableNode> table) {
    ParaNode* p = at.para;
    TextNode& t = *p->text;
    table->text = &t;
    if (at.off == 0) {
        t.blocks.insert(t.blocks.begin() + t.indexOf(p), std::move(table));
        changed();
        return;
    }
    if (at.off == p->length()) {
        std::int32_t i = t.indexOf(p);
        bool last = static_cast<std::size_t>(i) + 1 == t.blocks.size();
        t.blocks.insert(t.blocks.begin() + i + 1, std::move(table));
        if (last) {
            auto q = std::make_unique<ParaNode>(&t);
            q->style = p->style;
            t.blocks.push_back(std::move(q));
        }
        changed();
        return;
    }
    ParaNode* q = splitParagraph(at);
    t.blocks.insert(t.blocks.begin() + t.indexOf(q), std::move(table));
    changed();
}

// ---- values ------------------------------------------------------------------

std::shared_ptr<NumberingData> NumberingData::create(Core& core) {
    auto d = std::make_shared<NumberingData>();
    // Each call takes the next counter value, so consecutive lists get distinct ids.
    d->listId = u"list" + OUString::number(core.nextListId++);
    // All levels share the same properties except LeftMargin, which grows with the level: 635 at
    // level 0, 1905 at level 2.
    for (std::int32_t level = 0; level < levelCount; ++level) {
        d->levels.push_back({
            PropertyValue{OUString(u"NumberingType"), 0, Any(std::int16_t(6)), {}},
            PropertyValue{OUString(u"BulletChar"), 0, Any(OUString(u"\u2022")), {}},
            PropertyValue{OUString(u"Prefix"), 0, Any(OUString()), {}},
            PropertyValue{OUString(u"Suffix"), 0, Any(OUString()), {}},
            PropertyValue{OUString(u"StartWith"), 0, Any(std::int16_t(1)), {}},
            PropertyValue{OUString(u"LeftMargin"), 0, Any(std::int32_t(635 * (level + 1))), {}},
        });
    }
    return d;
}

const std::vector<PropDesc>& propertyTable() {
    using cppu::TypeOf;
    // Built once, on the first call; entries whose fifth field is true accept a void value in
    // coerce.
    static const std::vector<PropDesc> table = {
        {OUString(u"CharWeight"), TypeOf<float>::get(), PropScope::Character, Any(100.0f)},
        {OUString(u"CharPosture"), TypeOf<::com::qam::vexo::awt::FontSlant>::get(), PropScope::Character,
         Any(::com::qam::vexo::awt::FontSlant_NONE)},
        {OUString(u"CharUnderline"), TypeOf<std::int16_t>::get(), PropScope::Character, Any(std::int16_t(0))},
        {OUString(u"CharStrikeout"), TypeOf<std::int16_t>::get(), PropScope::Character, Any(std::int16_t(0))},
        {OUString(u"CharFontName"), TypeOf<OUString>::get(), PropScope::Character, Any(OUString(u"Liberation Serif"))},
        {OUString(u"HyperLinkURL"), TypeOf<OUString>::get(), PropScope::Character, Any(OUString())},
        {OUString(u"CharEscapement"), TypeOf<std::int16_t>::get(), PropScope::Character, Any(std::int16_t(0))},
        {OUString(u"CharEscapementHeight"), TypeOf<std::int8_t>::get(), PropScope::Character, Any(std::int8_t(100))},
        {OUString(u"CharHeight"), TypeOf<float>::get(), PropScope::Character, Any(12.0f)},
        {OUString(u"CharColor"), TypeOf<std::int32_t>::get(), PropScope::Character, Any(std::int32_t(-1))},
        // The Asian and complex-script variants of weight, posture and height.
        {OUString(u"CharWeightAsian"), TypeOf<float>::get(), PropScope::Character, Any(100.0f)},
        {OUString(u"CharWeightComplex"), TypeOf<float>::get(), PropScope::Character, Any(100.0f)},
        {OUString(u"CharPostureAsian"), TypeOf<::com::qam::vexo::awt::FontSlant>::get(), PropScope::Character,
         Any(::com::qam::vexo::awt::FontSlant_NONE)},
        {OUString(u"CharPostureComplex"), TypeOf<::com::qam::vexo::awt::FontSlant>::get(), PropScope::Character,
         Any(::com::qam::vexo::awt::FontSlant_NONE)},
        {OUString(u"CharHeightAsian"), TypeOf<float>::get(), PropScope::Character, Any(12.0f)},
        {OUString(u"CharHeightComplex"), TypeOf<float>::get(), PropScope::Character, Any(12.0f)},
        {OUString(u"ParaStyleName"), TypeOf<OUString>::get(), PropScope::Paragraph, Any(OUString(u"Standard"))},
        {OUString(u"ParaAdjust"), TypeOf<std::int16_t>::get(), PropScope::Paragraph, Any(std::int16_t(0))},
        {OUString(u"ParaLeftMargin"), TypeOf<std::int32_t>::get(), PropScope::Paragraph, Any(std::int32_t(0))},
        {OUString(u"ParaRightMargin"), TypeOf<std::int32_t>::get(), PropScope::Paragraph, Any(std::int32_t(0))},
        {OUString(u"ParaFirstLineIndent"), TypeOf<std::int32_t>::get(), PropScope::Paragraph, Any(std::int32_t(0))},
        {OUString(u"WritingMode"), TypeOf<std::int16_t>::get(), PropScope::Paragraph, Any(std::int16_t(4))},
        {OUString(u"BreakType"), TypeOf<::com::qam::vexo::style::BreakType>::get(), PropScope::Paragraph,
         Any(::com::qam::vexo::style::BreakType_NONE)},
        {OUString(u"NumberingRules"), TypeOf<::com::qam::vexo::container::XIndexReplace>::get(), PropScope::Paragraph,
         Any(), true},
        {OUString(u"NumberingLevel"), TypeOf<std::int16_t>::get(), PropScope::Paragraph, Any(std::int16_t(0))},
        {OUString(u"NumberingIsNumber"), TypeOf<bool>::get(), PropScope::Paragraph, Any(), true},
        {OUString(u"ListId"), TypeOf<OUString>::get(), PropScope::Paragraph, Any(OUString())},
        {OUString(u"TextPortionType"), TypeOf<OUString>::get(), PropScope::Portion, Any(OUString(u"Text")), false,
         true},
        {OUString(u"Footnote"), TypeOf<::com::qam::vexo::text::XFootnote>::get(), PropScope::Portion, Any(), true, true},
    };
    return table;
}

const PropDesc* findProp(const OUString& name) {
    // Linear search by exact name; null for an unknown name.
    for (const PropDesc& d : propertyTable())
        if (d.name == name) return &d;
    return nullptr;
}

Any coerce(const PropDesc& d, const Any& value, const OUString& operation) {
    using namespace ::zel::uno;
    // fail throws, and its Any return type lets it sit in the conditional expressions below.
    auto fail = [&]() -> Any {
        throw ::com::qam::vexo::lang::IllegalArgumentException(
            operation + u": property " + d.name + u" takes a value of type " + d.type.getTypeName() + u", got " +
            (value.hasValue() ? value.getValueTypeName() : OUString(u"void")));
    };
    // A void value is accepted only for properties marked maybeVoid; otherwise it must be
    // extractable to the declared type.
    if (!value.hasValue()) return d.maybeVoid ? Any() : fail();
    if (!value.isExtractableTo(d.type)) return fail();
    // Numeric values are re-boxed as the exact declared type, e.g. an 8-bit value for a 16-bit
    // property comes back as a 16-bit Any; other types are returned as given.
    switch (d.type.getTypeClass()) {
    case TypeClass_BYTE: return Any(value.get<std::int8_t>());
    case TypeClass_SHORT: return Any(value.get<std::int16_t>());
    case TypeClass_LONG: return Any(value.get<std::int32_t>());
    case TypeClass_FLOAT: return Any(value.get<float>());
    case TypeClass_DOUBLE: return Any(value.get<double>());
    default: return value;
    }
}

const Style* Core::findStyle(const OUString& name) const {
    auto it = styles.find(name);
    return it == styles.end() ? nullptr : &it->second;
}

// The first style along the parent chain that defines the property wins; the walk stops at an
// empty name, an unknown style or 32 steps, then falls back to the table default, or void for an
// unknown property.
Any Core::styleValue(const OUString& styleName, const OUString& name) const {
    OUString current = styleName;
    // Parent chains are short; the bound only guards against a loop.
    for (int depth = 0; depth < 32 && !current.isEmpty(); ++depth) {
        const Style* s = findStyle(current);
        if (!s) break;
        auto it = s->props.find(name);
        if (it != s->props.end()) return it->second;
        current = s->parent;
    }
    const PropDesc* d = findProp(name);
    return d ? d->defaultValue : Any();
}

Any Core::paraValue(const ParaNode& p, const OUString& name) const {
    auto it = p.props.find(name);
    // A direct paragraph property overrides anything from the style.
    if (it != p.props.end()) return it->second;
    return styleValue(p.style, name);
}

// The paragraph's own numbering comes first; numberingCleared blocks inheritance, otherwise the
// nearest style in the chain with numbering supplies it.
NumberingPtr Core::effectiveNumbering(const ParaNode& p) const {
    if (p.numbering) return p.numbering;
    if (p.numberingCleared) return nullptr;
    OUString current = p.style;
    for (int depth = 0; depth < 32 && !current.isEmpty(); ++depth) {
        const Style* s = findStyle(current);
        if (!s) break;
        if (s->numbering) return s->numbering;
        current = s->parent;
    }
    return nullptr;
}

Any Core::unitValue(const ParaNode& p, std::int32_t off, const OUString& name) const {
    // An offset outside the units, such as the paragraph's end, or a unit with null attrs falls
    // back to the paragraph, then its styles, then the default.
    if (off >= 0 && off < p.length() && p.units[off].attrs) {
        auto it = p.units[off].attrs->find(name);
        if (it != p.units[off].attrs->end()) return it->second;
    }
    return paraValue(p, name);
}

} // namespace officehost::textcore
