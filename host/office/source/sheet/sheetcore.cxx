// The spreadsheet core: sheets, cells, formatting layers, rows and columns,
// structural edits, names and number formats.  Calculation is in formuladeps.cxx.

#include "sheet/sheetcore.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/sheet.hxx>
#include <com/qam/vexo/table/sheetcells.hxx>
#include <com/qam/vexo/util/numberformats.hxx>

#include <algorithm>
#include <cmath>

namespace officehost::sheetcore {

namespace vx = ::com::qam::vexo;
using vx::lang::IllegalArgumentException;

// Holds the document model. Sheets sit in a vector indexed by position plus an upper-case name
// map, and cells sit in per-sheet hash maps keyed by cellKey. Formatting is a stack of rectangle
// layers, row and column info live in maps, names are kept per document and per sheet, and number
// formats are kept by key. Anchors form an intrusive list on the Core, so shiftLines, removeSheet
// and dispose can move or detach every object that presents a block. Cell writes drop any old
// formula and call afterWrite. Structural edits fix formula references and end by rebuilding
// dependencies, and records are freed only after their objects get nodeGone.
OUString sheetNameOf(const Sheet* sheet) { return sheet ? sheet->name : OUString(); }

// ---- anchors ----------------------------------------------------------------

Anchor::Anchor(Core& core, Sheet* s, Rect r) : sheet(s), rect(r), core_(core) {
    // New anchors are pushed at the head of the list, which makes construction constant time.
    next_ = core_.anchors;
    if (next_) next_->prev_ = this;
    core_.anchors = this;
}

Anchor::~Anchor() {
    // A null prev_ means this anchor is the head, so the head pointer itself must move to next_.
    if (prev_) prev_->next_ = next_;
    else core_.anchors = next_;
    if (next_) next_->prev_ = prev_;
}

// ---- properties ---------------------------------------------------------------

const std::vector<CellPropDesc>& cellProperties() {
    // Built once, on the first call; every lookup then walks the same vector.
    static const std::vector<CellPropDesc> table = [] {
        using vx::table::BorderLine2;
        std::vector<CellPropDesc> t;
        t.push_back({u"CellBackColor", cppu::TypeOf<std::int32_t>::get(), Any(std::int32_t(-1)), false});
        t.push_back({u"CharColor", cppu::TypeOf<std::int32_t>::get(), Any(std::int32_t(-1)), false});
        t.push_back({u"NumberFormat", cppu::TypeOf<std::int32_t>::get(), Any(std::int32_t(0)), false});
        t.push_back({u"CharWeight", cppu::TypeOf<float>::get(), Any(vx::awt::FontWeight::NORMAL), false});
        t.push_back({u"CharPosture", cppu::TypeOf<vx::awt::FontSlant>::get(), Any(vx::awt::FontSlant_NONE), false});
        // The four sides share one type and default, so they are added in a loop.
        for (const char16_t* side : {u"TopBorder", u"BottomBorder", u"LeftBorder", u"RightBorder"})
            t.push_back({OUString(std::u16string_view(side)), cppu::TypeOf<BorderLine2>::get(), Any(BorderLine2()), false});
        t.push_back({u"TableBorder2", cppu::TypeOf<vx::table::TableBorder2>::get(), Any(vx::table::TableBorder2()), false});
        t.push_back({u"FormulaResultType2", cppu::TypeOf<std::int32_t>::get(), Any(std::int32_t(1)), true});
        return t;
    }();
    return table;
}

const CellPropDesc* findCellProperty(const OUString& name) {
    // The match is exact and case-sensitive; an unknown name gives null.
    for (const auto& d : cellProperties())
        if (d.name == name) return &d;
    return nullptr;
}

// ---- sheets -------------------------------------------------------------------

Core::Core() {
    // The built-in codes get keys 0 to 10 in the order listed. Key 0 is "General", which shownText
    // treats as no format.
    const char16_t* const builtIn[] = {u"General", u"0",        u"0.00", u"#,##0",      u"#,##0.00", u"0%",
                                       u"0.00%",   u"0.00E+00", u"@",    u"YYYY-MM-DD", u"HH:MM:SS"};
    std::int32_t key = 0;
    for (const char16_t* code : builtIn) {
        FormatEntry e{OUString(std::u16string_view(code)), {}};
        // Parsed without asking for an error reason.
        parseNumberFormat(e.code, e.parsed, nullptr);
        formats.emplace(key++, std::move(e));
    }
}

// Disposes on destruction, so objects still holding Linked pointers are told before the records
// go.
Core::~Core() { dispose(); }

void dropCharts(Sheet& s) {
    // Both objects of each chart are told before clear() frees the nodes they point to.
    for (auto& c : s.charts) {
        if (c->obj) c->obj->nodeGone();
        if (c->docObj) c->docObj->nodeGone();
    }
    s.charts.clear();
}

void Core::dispose() {
    disposed = true;
    // Formulas refer across sheets: take them all down before any sheet goes.
    for (auto& s : sheets) {
        for (auto& [key, c] : s->cells) c.formula.reset();
        for (auto& [k, n] : s->names)
            if (n->obj) n->obj->nodeGone();
        s->names.clear();
        for (auto& p : s->pivots)
            if (p->obj) p->obj->nodeGone();
        s->pivots.clear();
        dropCharts(*s);
        if (s->obj) s->obj->nodeGone();
    }
    for (auto& [k, n] : names)
        if (n->obj) n->obj->nodeGone();
    names.clear();
    dependents.clear();
    wideDependents.clear();
    // Every anchor still alive is detached. The anchors stay owned by their objects, which then
    // report the sheet gone.
    for (Anchor* a = anchors; a; a = a->next_) a->sheet = nullptr;
    sheetsByName.clear();
    // The sheets are destroyed last, after everything that pointed into them has been detached.
    sheets.clear();
}

Sheet* Core::findSheet(const OUString& name) const {
    // The lookup is ASCII case-insensitive: "sheet1" finds "Sheet1", while non-ASCII letters must
    // match exactly.
    auto it = sheetsByName.find(name.toAsciiUpperCase());
    return it == sheetsByName.end() ? nullptr : it->second;
}

void Core::checkSheetName(const OUString& name, const OUString& operation) {
    if (name.isEmpty()) throw IllegalArgumentException(operation + u": a sheet name must not be empty");
    if (name.getLength() > 255)
        throw IllegalArgumentException(operation + u": a sheet name must not be longer than 255 characters");
    for (char16_t c : std::u16string_view(u"[]*?:/\\"))
        if (name.indexOf(c) >= 0)
            throw IllegalArgumentException(operation + u": a sheet name must not contain " + OUString(c) + u", got " +
                                           name);
    // name is non-empty here, so both ends can be indexed. Example: "'Data" and "Data'" are
    // refused, while "Da'ta" passes.
    if (name[0] == u'\'' || name[name.getLength() - 1] == u'\'')
        throw IllegalArgumentException(operation + u": a sheet name must not begin or end with ', got " + name);
}

// Does not validate the name; callers must check it and its uniqueness first, because emplace
// leaves an existing map entry in place.
Sheet* Core::insertSheet(const OUString& name, std::int32_t position) {
    auto s = std::make_unique<Sheet>();
    s->name = name;
    Sheet* raw = s.get();
    // The position is clamped: -5 becomes 0, and 99 with 3 sheets becomes 3, which appends.
    position = std::clamp<std::int32_t>(position, 0, static_cast<std::int32_t>(sheets.size()));
    sheets.insert(sheets.begin() + position, std::move(s));
    // Only the sheets from the insertion point on change position, so only those are renumbered.
    for (std::size_t i = position; i < sheets.size(); ++i) sheets[i]->index = static_cast<std::int32_t>(i);
    sheetsByName.emplace(name.toAsciiUpperCase(), raw);
    // A new sheet may be what a formula's #REF! to an unknown sheet meant; it stays #REF!.
    return raw;
}

namespace {

// Visits a node before its arguments, walking the whole expression tree.
template <class F>
void forEachNode(Node& n, F& fn) {
    fn(n);
    for (auto& a : n.args) forEachNode(*a, fn);
}

} // namespace

void Core::removeSheet(Sheet* sheet) {
    // References to the doomed sheet become deleted references with no sheet, so no formula keeps
    // a pointer to it.
    auto invalidate = [sheet](Node& n) {
        if (n.kind == NodeKind::Ref && n.sheet == sheet) {
            n.deleted = true;
            n.sheet = nullptr;
        }
    };
    for (auto& s : sheets) {
        for (auto& [key, c] : s->cells)
            if (c.formula && c.formula->formula.root) forEachNode(*c.formula->formula.root, invalidate);
        for (auto& [k, n] : s->names) {
            if (n->formula.root) forEachNode(*n->formula.root, invalidate);
            if (n->positionSheet == sheet) n->positionSheet = nullptr;
        }
    }
    for (auto& [k, n] : names) {
        if (n->formula.root) forEachNode(*n->formula.root, invalidate);
        if (n->positionSheet == sheet) n->positionSheet = nullptr;
    }
    // The sheet's own formulas are freed only after the walks above, which also visited them.
    for (auto& [key, c] : sheet->cells) c.formula.reset();
    for (auto& p : sheet->pivots)
        if (p->obj) p->obj->nodeGone();
    sheet->pivots.clear();
    dropCharts(*sheet);
    for (auto& [k, n] : sheet->names)
        if (n->obj) n->obj->nodeGone();
    sheet->names.clear();
    // Anchors on this sheet lose it, so the objects they belong to report it gone.
    for (Anchor* a = anchors; a; a = a->next_)
        if (a->sheet == sheet) a->sheet = nullptr;
    if (sheet->obj) sheet->obj->nodeGone();
    sheetsByName.erase(sheet->name.toAsciiUpperCase());
    std::int32_t index = sheet->index;
    // Destroys the Sheet, so every use of sheet-> must come before this line. Example: removing
    // index 1 of 4 sheets turns the old indices 2 and 3 into 1 and 2.
    sheets.erase(sheets.begin() + index);
    for (std::size_t i = index; i < sheets.size(); ++i) sheets[i]->index = static_cast<std::int32_t>(i);
    rebuildDependencies();
}

void Core::renameSheet(Sheet* sheet, const OUString& name, const OUString& operation) {
    checkSheetName(name, operation);
    // Finding the sheet itself is allowed, so a case-only rename such as "Data" to "DATA" passes.
    Sheet* other = findSheet(name);
    if (other && other != sheet)
        throw vx::container::ElementExistException(operation + u": a sheet named " + name + u" already exists");
    sheetsByName.erase(sheet->name.toAsciiUpperCase());
    sheet->name = name;
    sheetsByName.emplace(name.toAsciiUpperCase(), sheet);
}

// ---- cells --------------------------------------------------------------------

const Cell* Core::findCell(const Sheet& s, std::int32_t col, std::int32_t row) const {
    auto it = s.cells.find(cellKey(col, row));
    return it == s.cells.end() ? nullptr : &it->second;
}

// operator[] creates an empty Cell when none exists, so this is for writes only; reads use
// findCell.
Cell& Core::cellFor(Sheet& s, std::int32_t col, std::int32_t row) { return s.cells[cellKey(col, row)]; }

void Core::dropFormula(Sheet& s, std::uint64_t key, Cell& c) {
    // Without a formula this is a no-op; otherwise the formula leaves the dependency registry
    // before it is freed, and its key leaves formulaKeys.
    if (!c.formula) return;
    unregisterFormula(*c.formula);
    c.formula.reset();
    s.formulaKeys.erase(key);
}

void Core::afterWrite(Sheet& s, std::int32_t col, std::int32_t row) { touched(s, col, row); }

void Core::setValue(Sheet& s, std::int32_t col, std::int32_t row, double v) {
    Cell& c = cellFor(s, col, row);
    dropFormula(s, cellKey(col, row), c);
    c.kind = CellKind::Value;
    c.value = v;
    c.text = OUString();
    afterWrite(s, col, row);
}

void Core::setText(Sheet& s, std::int32_t col, std::int32_t row, const OUString& text) {
    // Empty text removes the cell instead of storing an empty Text cell.
    if (text.isEmpty()) {
        clearCell(s, col, row);
        return;
    }
    Cell& c = cellFor(s, col, row);
    dropFormula(s, cellKey(col, row), c);
    c.kind = CellKind::Text;
    c.value = 0;
    c.text = text;
    afterWrite(s, col, row);
}

void Core::setInput(Sheet& s, std::int32_t col, std::int32_t row, const OUString& input) {
    if (input.isEmpty()) {
        clearCell(s, col, row);
        return;
    }
    // A leading '=' marks a formula, and only the text after it is parsed. Example: "=A1+1" parses
    // "A1+1", "12" is stored as a value if readNumber accepts it, and other input is stored as
    // text.
    if (input[0] == u'=') {
        const std::uint64_t key = cellKey(col, row);
        Cell& c = cellFor(s, col, row);
        dropFormula(s, key, c);
        c.kind = CellKind::Formula;
        c.text = OUString();
        c.formula = std::make_unique<FormulaCell>();
        FormulaCell& f = *c.formula;
        f.formula = parseIn(input.copy(1), &s);
        f.sheet = &s;
        f.col = col;
        f.row = row;
        // The key is recorded and the formula registered before afterWrite, so the write is seen
        // with the new formula in place.
        s.formulaKeys.insert(key);
        registerFormula(f);
        afterWrite(s, col, row);
        // A formula just entered is calculated even when automatic calculation is off.
        if (!autoCalc) bringUpToDate(f);
        return;
    }
    double d;
    if (readNumber(input, d)) setValue(s, col, row, d);
    else setText(s, col, row, input);
}

void Core::clearCell(Sheet& s, std::int32_t col, std::int32_t row) {
    const std::uint64_t key = cellKey(col, row);
    auto it = s.cells.find(key);
    // Clearing a cell that does not exist changes nothing and triggers no afterWrite.
    if (it == s.cells.end()) return;
    dropFormula(s, key, it->second);
    s.cells.erase(it);
    afterWrite(s, col, row);
}

OUString Core::shownText(Sheet& s, std::int32_t col, std::int32_t row) {
    const Cell* c = findCell(s, col, row);
    if (!c) return OUString();
    Value v;
    switch (c->kind) {
    case CellKind::Empty: return OUString();
    case CellKind::Text: return c->text;
    case CellKind::Value: v = Value::num(c->value); break;
    case CellKind::Formula: v = cellValue(s, col, row); break;
    }
    // Only numbers are formatted; text results, errors and other kinds go through valueText.
    if (v.kind != Value::Number) return valueText(v);
    std::int32_t key = 0;
    attribute(s, col, row, u"NumberFormat") >>= key;
    const FormatEntry* f = format(key);
    // Key 0 and unknown keys both fall back to plain numberText.
    if (!f || key == 0) return numberText(v.number);
    return formatNumber(f->parsed, v.number);
}

Rect Core::usedArea(const Sheet& s) const {
    // An empty sheet reports {0,0,0,0}, the same as a sheet whose only cell is A1.
    if (s.cells.empty()) return Rect{0, 0, 0, 0};
    // The bounds start inverted so the first cell sets them. Example: cells at (2,5) and (4,1)
    // give c0 2, r0 1, c1 4, r1 5.
    Rect r{kMaxColumns, kMaxRows, -1, -1};
    for (const auto& [key, c] : s.cells) {
        std::int32_t col = keyColumn(key), row = keyRow(key);
        r.c0 = std::min(r.c0, col);
        r.c1 = std::max(r.c1, col);
        r.r0 = std::min(r.r0, row);
        r.r1 = std::max(r.r1, row);
    }
    return r;
}

// ---- formatting ---------------------------------------------------------------

Any Core::attribute(const Sheet& s, std::int32_t col, std::int32_t row, const OUString& name) const {
    // Layers are scanned newest first, and the first covering layer with this name wins. A
    // covering unnamed layer, left by resetAttributes, stops the search and yields the default.
    for (auto it = s.layers.rbegin(); it != s.layers.rend(); ++it) {
        if (!it->rect.contains(col, row)) continue;
        if (it->name.isEmpty()) break;
        if (it->name == name) return it->value;
    }
    const CellPropDesc* d = findCellProperty(name);
    // Unknown property names give an empty Any.
    return d ? d->defaultValue : Any();
}

void Core::setAttribute(Sheet& s, const Rect& r, const OUString& name, const Any& value) {
    // An earlier setting of the same property that this one covers whole can go.
    std::erase_if(s.layers, [&](const AttrLayer& l) { return l.name == name && r.contains(l.rect); });
    // The newest layer goes last, where attribute() starts looking.
    s.layers.push_back({r, name, value});
}

void Core::resetAttributes(Sheet& s, const Rect& r) {
    // Layers lying wholly inside r are removed.
    std::erase_if(s.layers, [&](const AttrLayer& l) { return r.contains(l.rect); });
    bool any = std::any_of(s.layers.begin(), s.layers.end(), [&](const AttrLayer& l) { return l.rect.intersects(r); });
    // Layers that only partly overlap are masked inside r by an unnamed layer. When nothing
    // overlaps, nothing is added, so the layer list does not grow.
    if (any) s.layers.push_back({r, OUString(), Any()});
}

// ---- rows and columns ------------------------------------------------------------

LineInfo Core::line(const Sheet& s, bool rows, std::int32_t index) const {
    const auto& map = rows ? s.rows : s.columns;
    auto it = map.find(index);
    // A line with no entry reads as a default LineInfo.
    return it == map.end() ? LineInfo() : it->second;
}

void Core::setLine(Sheet& s, bool rows, std::int32_t index, const LineInfo& info) {
    auto& map = rows ? s.rows : s.columns;
    // An entry equal to the default state (size below zero, not optimal, not hidden) is erased, so
    // the maps hold only lines that differ from the default.
    if (info.size < 0 && !info.optimal && !info.hidden) map.erase(index);
    else map[index] = info;
}

std::int32_t Core::optimalSize(Sheet& s, bool rows, std::int32_t index) {
    // No layout engine: a line of text is one default row high, and a character
    // is 2 mm wide with 2 mm of margin around the text.
    const Rect r = rows ? Rect{0, index, kMaxColumns - 1, index} : Rect{index, 0, index, kMaxRows - 1};
    std::vector<std::uint64_t> keys;
    forEachCellIn(s, r, [&](std::uint64_t key, const Cell&) { keys.push_back(key); });
    if (rows) {
        std::int32_t lines = 1;
        for (std::uint64_t key : keys) {
            OUString t = shownText(s, keyColumn(key), keyRow(key));
            std::int32_t n = 1;
            for (std::int32_t i = 0; i < t.getLength(); ++i) n += t[i] == u'\n';
            lines = std::max(lines, n);
        }
        // The row height is the tallest cell's line count times the default height. An empty row
        // still counts one line.
        return lines * kDefaultRowHeight;
    }
    if (keys.empty()) return kDefaultColumnWidth;
    std::int32_t longest = 0;
    for (std::uint64_t key : keys) {
        OUString t = shownText(s, keyColumn(key), keyRow(key));
        std::int32_t len = 0;
        // The loop runs up to length, so that the final position flushes the last segment even
        // without a closing newline.
        for (std::int32_t i = 0, start = 0; i <= t.getLength(); ++i)
            if (i == t.getLength() || t[i] == u'\n') {
                len = std::max(len, i - start);
                start = i + 1;
            }
        longest = std::max(longest, len);
    }
    // Example: a longest line of 5 characters gives 5*200+200 = 1200. The product is computed in
    // 64 bits and capped at 1000000.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(longest) * 200 + 200, 1000000));
}

namespace {

// Moves a span [lo, hi] of lines for a removal (count > 0) or an insertion
// (count < 0) at index; false when the whole span was removed or pushed off the sheet.
bool shiftSpan(std::int32_t& lo, std::int32_t& hi, std::int32_t index, std::int32_t count, std::int32_t limit) {
    // Example of a removal of 2 lines at 3, so end is 5: the span [4,8] becomes [3,6], while [3,4]
    // gives newHi 2 below newLo 3 and is reported removed.
    if (count > 0) {
        const std::int32_t end = index + count;  // first line after the removed ones
        if (hi < index) return true;
        if (lo >= end) {
            lo -= count;
            hi -= count;
            return true;
        }
        std::int32_t newLo = lo < index ? lo : index;
        std::int32_t newHi = hi >= end ? hi - count : index - 1;
        if (newHi < newLo) return false;
        lo = newLo;
        hi = newHi;
        return true;
    }
    // Example of an insertion of 2 lines at 5: [3,6] grows to [3,8], and [5,5] moves to [7,7]. hi
    // is clamped to limit-1, and a span whose start passes the limit is lost.
    const std::int32_t n = -count;
    if (hi < index) return true;
    if (lo >= index) lo += n;
    hi = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(hi) + n, limit - 1));
    return lo < limit;
}

bool shiftRect(Rect& r, bool rows, std::int32_t index, std::int32_t count) {
    return rows ? shiftSpan(r.r0, r.r1, index, count, kMaxRows) : shiftSpan(r.c0, r.c1, index, count, kMaxColumns);
}

} // namespace

// The cell map is rebuilt under new keys. Cells that were removed or pushed off the sheet have
// their formulas unregistered and are dropped.
void Core::shiftLines(Sheet& s, bool rows, std::int32_t index, std::int32_t count) {
    // Cells.
    std::unordered_map<std::uint64_t, Cell> moved;
    moved.reserve(s.cells.size());
    for (auto& [key, c] : s.cells) {
        std::int32_t col = keyColumn(key), row = keyRow(key);
        // pos aliases whichever of col or row moves, so writing it updates the coordinate used for
        // the new key.
        std::int32_t& pos = rows ? row : col;
        std::int32_t lo = pos, hi = pos;
        if (!shiftSpan(lo, hi, index, count, rows ? kMaxRows : kMaxColumns) || lo != hi) {
            if (c.formula) unregisterFormula(*c.formula);
            continue;
        }
        pos = lo;
        if (c.formula) {
            // The formula's own position must match its new key.
            c.formula->col = col;
            c.formula->row = row;
        }
        moved.emplace(cellKey(col, row), std::move(c));
    }
    s.cells = std::move(moved);
    // formulaKeys is rebuilt from scratch, because every key may have changed.
    s.formulaKeys.clear();
    for (auto& [key, c] : s.cells)
        if (c.formula) s.formulaKeys.insert(key);
    // References in every formula and name of the document.
    auto adjust = [&](Node& n) {
        // Only live references into this sheet are moved; a reference whose whole span is gone
        // becomes deleted.
        if (n.kind != NodeKind::Ref || n.sheet != &s || n.deleted) return;
        if (!shiftRect(n.rect, rows, index, count)) {
            n.deleted = true;
            n.sheet = nullptr;
        }
    };
    auto adjustFormula = [&](Formula& f) {
        if (f.root) forEachNode(*f.root, adjust);
    };
    for (auto& sh : sheets) {
        for (auto& [key, c] : sh->cells)
            if (c.formula) adjustFormula(c.formula->formula);
        for (auto& [k, n] : sh->names) adjustFormula(n->formula);
    }
    for (auto& [k, n] : names) adjustFormula(n->formula);
    // Objects that present blocks of this sheet.
    for (Anchor* a = anchors; a; a = a->next_) {
        // Whole-sheet anchors belong to collections and never move. Block anchors whose span is
        // removed lose their sheet.
        if (a->sheet != &s || a->wholeSheet) continue;
        if (!shiftRect(a->rect, rows, index, count)) a->sheet = nullptr;
    }
    // Formatting layers.
    std::erase_if(s.layers, [&](AttrLayer& l) { return !shiftRect(l.rect, rows, index, count); });
    // Row and column sizes.
    auto& map = rows ? s.rows : s.columns;
    std::map<std::int32_t, LineInfo> lines;
    // Row and column info moves by the same rules; entries that are removed or pushed off the
    // sheet are dropped.
    for (auto& [i, info] : map) {
        std::int32_t lo = i, hi = i;
        if (shiftSpan(lo, hi, index, count, rows ? kMaxRows : kMaxColumns) && lo == hi) lines.emplace(lo, info);
    }
    map = std::move(lines);
    // The rebuild comes after every key and reference has been moved.
    rebuildDependencies();
}

void Core::clearContents(Sheet& s, const Rect& r, std::int32_t flags) {
    namespace CF = vx::sheet::CellFlags;
    // Keys are collected first, so that clearCell does not change s.cells while forEachCellIn is
    // walking it.
    std::vector<std::uint64_t> doomed;
    forEachCellIn(s, r, [&](std::uint64_t key, const Cell& c) {
        bool remove = false;
        switch (c.kind) {
        case CellKind::Empty: remove = true; break;
        case CellKind::Text: remove = flags & CF::STRING; break;
        case CellKind::Formula: remove = flags & CF::FORMULA; break;
        case CellKind::Value: {
            std::int32_t fmt = 0;
            attribute(s, keyColumn(key), keyRow(key), u"NumberFormat") >>= fmt;
            const FormatEntry* e = format(fmt);
            // A value counts as date-time when its number format says so; then only the DATETIME
            // flag removes it, and VALUE does not.
            remove = (e && e->parsed.dateTime()) ? (flags & CF::DATETIME) : (flags & CF::VALUE);
            break;
        }
        }
        if (remove) doomed.push_back(key);
    });
    for (std::uint64_t key : doomed) clearCell(s, keyColumn(key), keyRow(key));
    if (flags & CF::HARDATTR) resetAttributes(s, r);
    // Charts are drawing objects over the sheet, not in cells: clearing the objects
    // of the whole sheet removes them.
    if ((flags & CF::OBJECTS) && r.c0 == 0 && r.r0 == 0 && r.c1 == kMaxColumns - 1 && r.r1 == kMaxRows - 1) dropCharts(s);
}

// ---- names --------------------------------------------------------------------

Formula Core::parseIn(const OUString& text, Sheet* own) {
    // Sheet names in the text resolve through findSheet, so they match ASCII case-insensitively.
    return parseFormula(text, own, [this](const OUString& n) { return findSheet(n); });
}

NameDef* Core::findName(NameMap& map, const OUString& name) const {
    // Names are keyed in upper case, so the lookup ignores ASCII case.
    auto it = map.find(name.toAsciiUpperCase());
    return it == map.end() ? nullptr : it->second.get();
}

const Formula* Core::name(const OUString& n, Sheet* own) {
    // A name in the sheet's own scope hides a document-level name of the same spelling.
    if (own)
        if (NameDef* d = findName(own->names, n)) return &d->formula;
    if (NameDef* d = findName(names, n)) return &d->formula;
    return nullptr;
}

void Core::addName(NameMap& map, Sheet* scope, const OUString& n, const OUString& content, Sheet* posSheet,
                   std::int32_t col, std::int32_t row, std::int32_t type, const OUString& operation) {
    // The first character must be '_', an ASCII letter or any character above 127. The later ones
    // may also be digits or '.': "Q1.total" passes, "1Q" fails.
    bool valid = !n.isEmpty() && (n[0] == u'_' || (n[0] >= u'A' && n[0] <= u'Z') || (n[0] >= u'a' && n[0] <= u'z') ||
                                  n[0] > 127);
    for (std::int32_t i = 0; valid && i < n.getLength(); ++i) {
        char16_t c = n[i];
        valid = c == u'_' || c == u'.' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                (c >= u'a' && c <= u'z') || c > 127;
    }
    std::size_t pos = 0;
    std::int32_t c0, r0;
    bool a, b;
    // A name that parses wholly as a cell address is refused. "AB12" fails, but "AB12x" passes
    // because parsing stops before its end.
    if (valid && parseCellAddress(n.view(), pos, c0, r0, a, b) && pos == std::size_t(n.getLength())) valid = false;
    if (valid && (n.equalsIgnoreAsciiCase(u"TRUE") || n.equalsIgnoreAsciiCase(u"FALSE"))) valid = false;
    if (!valid) throw IllegalArgumentException(operation + u": " + n + u" is not a valid name");
    // Duplicates are found ignoring ASCII case, so "total" clashes with "Total".
    if (findName(map, n))
        throw vx::container::ElementExistException(operation + u": a name " + n + u" already exists");
    auto def = std::make_unique<NameDef>();
    def->name = n;
    def->formula = parseIn(content, posSheet);
    def->positionSheet = posSheet;
    def->col = col;
    def->row = row;
    def->type = type;
    def->scope = scope;
    // The map key is upper case, while the definition keeps the spelling it was given.
    map.emplace(n.toAsciiUpperCase(), std::move(def));
    rebuildDependencies();
}

void Core::removeName(NameMap& map, const OUString& n, const OUString& operation) {
    auto it = map.find(n.toAsciiUpperCase());
    if (it == map.end()) throw vx::container::NoSuchElementException(operation + u": there is no name " + n);
    // The object is told before erase frees the definition it points to.
    if (it->second->obj) it->second->obj->nodeGone();
    map.erase(it);
    rebuildDependencies();
}

// ---- number formats ---------------------------------------------------------------

std::int32_t Core::queryFormat(const OUString& code) const {
    // The match is exact on the code text, by linear search; -1 means no format has this code.
    for (const auto& [key, e] : formats)
        if (e.code == code) return key;
    return -1;
}

std::int32_t Core::addFormat(const OUString& code, const OUString& operation) {
    NumberFormatCode parsed;
    OUString why;
    // A malformed code throws with the parser's reason, and a code already stored throws with its
    // key; only then is a key used up.
    if (!parseNumberFormat(code, parsed, &why))
        throw vx::util::MalformedNumberFormatException(operation + u": malformed format code " + code + u": " + why);
    if (std::int32_t key = queryFormat(code); key >= 0)
        throw vx::container::ElementExistException(operation + u": the format code " + code +
                                                    u" already has the key " + OUString::number(key));
    std::int32_t key = nextFormatKey++;
    formats.emplace(key, FormatEntry{code, std::move(parsed)});
    return key;
}

const Core::FormatEntry* Core::format(std::int32_t key) const {
    // Unknown keys give null, which callers such as shownText treat as no format.
    auto it = formats.find(key);
    return it == formats.end() ? nullptr : &it->second;
}

} // namespace officehost::sheetcore
