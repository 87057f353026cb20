// The interface objects of cells, blocks, sheets, cursors, rows and columns:
// views into the document's Core (sheetcore.hxx).
//
// A sheet is presented by one object at a time (identity holds across
// routes); cells, blocks, cursors, rows and columns are new objects on every
// call.  Each holds an Anchor, so it follows row and column deletion; once its
// sheet is removed (or its cells deleted) it raises lang::DisposedException.

#include "sheet/sheetobjects.hxx"

#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>
#include <cmath>

namespace officehost::sheet {

namespace vx = ::com::qam::vexo;
using namespace ::officehost::sheetcore;
using vx::lang::IllegalArgumentException;
using vx::lang::IndexOutOfBoundsException;
using vx::table::CellRangeAddress;
using vx::table::XCell;
using vx::table::XCellRange;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::XInterface;

// Raises through gone once the document's Core has been disposed; row and column objects call it
// before they look at their anchor.
void checkAlive(const Core& core, const OUString& operation) {
    if (core.disposed) gone(operation);
}

// Turns any interface into the sheet and block it stands for now. It returns false for null, for
// an object that is not a BlockSource, for a block of another Core (another document), and for a
// block whose anchor has lost its sheet.
bool resolveBlock(XInterface* object, const Core& core, Sheet*& sheet, Rect& rect) {
    auto* src = object ? dynamic_cast<BlockSource*>(object) : nullptr;
    if (!src || src->blockCore() != &core) return false;
    return src->blockNow(sheet, rect);
}

namespace {

// Widens to long long before OUString::number, so 64-bit sums such as index + count - 1 print in
// full.
OUString num(std::int64_t n) { return OUString::number(static_cast<long long>(n)); }

using common::unknownProperty;

// Rejects a void Any, or one that cannot be extracted to the declared type, through wrongType. For
// LONG and FLOAT it wraps the value again in exactly that type, so a 16-bit 5 given for a LONG
// property is stored as a 32-bit 5.
Any checked(const OUString& op, const OUString& name, const Type& type, const Any& value) {
    if (!value.hasValue() || !value.isExtractableTo(type))
        common::wrongType(op, name, type, value);
    switch (type.getTypeClass()) {
    case ::zel::uno::TypeClass_LONG: return Any(value.get<std::int32_t>());
    case ::zel::uno::TypeClass_FLOAT: return Any(value.get<float>());
    default: return value;
    }
}

// Reads A1-style addresses for getCellRangeByName: "B2", "A1:C10", with "$"
// marks and in either case.  Sets outOfSheet for a well-formed address past
// the sheet's last row or column.
bool parseA1(const OUString& name, Rect& r, bool& outOfSheet) {
    // Reads one corner starting at i and leaves i just past it. A "$" may come before the letters
    // and before the digits. The column and row it yields are both 1-based.
    auto corner = [&](std::size_t& i, std::int64_t& col, std::int64_t& row) {
        std::u16string_view s = name.view();
        if (i < s.size() && s[i] == u'$') ++i;
        std::size_t letters = 0;
        col = 0;
        while (i < s.size() && ((s[i] >= u'A' && s[i] <= u'Z') || (s[i] >= u'a' && s[i] <= u'z'))) {
            // At most 4 letters and 10 digits keep the column and row far inside int64 before the
            // sheet-size check. The largest such column, ZZZZ, is 475254.
            if (++letters > 4) return false;
            // Columns count in bijective base 26. OR-ing with 0x20 folds an ASCII capital to lower
            // case, so "AB" and "ab" both give 1*26 + 2 = 28.
            col = col * 26 + ((s[i] | 0x20) - u'a' + 1);
            ++i;
        }
        if (letters == 0) return false;
        if (i < s.size() && s[i] == u'$') ++i;
        std::size_t digits = 0;
        row = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            if (++digits > 10) return false;
            row = row * 10 + (s[i] - u'0');
            ++i;
        }
        // Requires at least one digit and a row of 1 or more, so "A" and "A0" are both rejected.
        return digits > 0 && row >= 1;
    };
    std::size_t i = 0;
    std::int64_t c0, r0, c1, r1;
    if (!corner(i, c0, r0)) return false;
    c1 = c0;
    r1 = r0;
    // One colon at most brings in a second corner; any other trailing character fails the length
    // check that follows.
    if (i < std::size_t(name.getLength()) && name[i] == u':') {
        ++i;
        if (!corner(i, c1, r1)) return false;
    }
    if (i != std::size_t(name.getLength())) return false;
    // Columns and rows are ordered separately, so "C1:A10" gives columns A to C and rows 1 to 10.
    if (c0 > c1) std::swap(c0, c1);
    if (r0 > r1) std::swap(r0, r1);
    // The ends are still 1-based, so column kMaxColumns itself is the last valid one. When
    // outOfSheet is set, r is left untouched.
    outOfSheet = c1 > kMaxColumns || r1 > kMaxRows;
    // Converts to 0-based: "B2" becomes {1, 1, 1, 1} in the order c0, r0, c1, r1.
    if (!outOfSheet) r = Rect{std::int32_t(c0 - 1), std::int32_t(r0 - 1), std::int32_t(c1 - 1), std::int32_t(r1 - 1)};
    return true;
}

// ---- cell properties over a block ------------------------------------------------

// XPropertySet of cells, blocks and sheets: a value set goes to every cell of
// the block; a value read is the top-left cell's.
template <class Base>
class BlockProperties : public Base, public BlockSource {
public:
    // resolveBlock compares this pointer with its own Core to refuse blocks of other documents.
    Core* blockCore() override { return core_.get(); }

    // Lists each descriptor from cellProperties, marking read-only ones, and then whatever the
    // subclass adds through extraProperties.
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        std::vector<vx::beans::Property> props;
        for (const auto& d : cellProperties())
            props.push_back({d.name, -1, d.type, d.readOnly ? vx::beans::PropertyAttribute::READONLY : std::int16_t(0)});
        extraProperties(props);
        return common::propertySetInfo(std::move(props));
    }

    // Order matters here. block runs first, so a dead object raises DisposedException before any
    // name is checked. setExtra runs next, so a subclass can claim names before the cell table
    // does. Read-only names raise PropertyVetoException. TableBorder2 is split into per-edge
    // borders; any other value goes to every cell of the block.
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        auto [sheet, r] = block(op);
        if (setExtra(op, name, value)) return;
        const CellPropDesc* d = findCellProperty(name);
        if (!d) unknownProperty(op, name);
        if (d->readOnly) throw vx::beans::PropertyVetoException(op + u": property " + name + u" is read-only");
        Any v = checked(op, name, d->type, value);
        if (name == u"TableBorder2") {
            setBorders(*sheet, r, v.get<vx::table::TableBorder2>());
            return;
        }
        core_->setAttribute(*sheet, r, name, v);
    }

    // Reads from the top-left cell, apart from TableBorder2, which reads its edges from the corner
    // cells.
    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        auto [sheet, r] = block(op);
        Any extra;
        if (getExtra(op, name, extra)) return extra;
        const CellPropDesc* d = findCellProperty(name);
        if (!d) unknownProperty(op, name);
        Core& core = *core_;
        // An empty cell or a number reports VALUE and text reports STRING. A formula reports by
        // the kind of its computed value: ERROR, STRING, or otherwise VALUE.
        if (name == u"FormulaResultType2") {
            const Cell* c = core.findCell(*sheet, r.c0, r.r0);
            if (!c) return Any(vx::sheet::FormulaResult::VALUE);
            if (c->kind == CellKind::Text) return Any(vx::sheet::FormulaResult::STRING);
            if (c->kind != CellKind::Formula) return Any(vx::sheet::FormulaResult::VALUE);
            Value v = core.cellValue(*sheet, r.c0, r.r0);
            return Any(v.kind == Value::Error    ? vx::sheet::FormulaResult::ERROR
                       : v.kind == Value::String ? vx::sheet::FormulaResult::STRING
                                                 : vx::sheet::FormulaResult::VALUE);
        }
        if (name == u"TableBorder2") {
            vx::table::TableBorder2 b;
            core.attribute(*sheet, r.c0, r.r0, u"TopBorder") >>= b.TopLine;
            core.attribute(*sheet, r.c0, r.r1, u"BottomBorder") >>= b.BottomLine;
            core.attribute(*sheet, r.c0, r.r0, u"LeftBorder") >>= b.LeftLine;
            core.attribute(*sheet, r.c1, r.r0, u"RightBorder") >>= b.RightLine;
            // All four outer lines are reported valid even though only the corner cells were read.
            // The inner-line flags keep their constructed values.
            b.IsTopLineValid = b.IsBottomLineValid = b.IsLeftLineValid = b.IsRightLineValid = true;
            return Any(b);
        }
        return core.attribute(*sheet, r.c0, r.r0, name);
    }

protected:
    explicit BlockProperties(CorePtr core) : core_(std::move(core)) {}

    // The block now, or DisposedException.
    std::pair<Sheet*, Rect> block(const OUString& op) {
        Sheet* s = nullptr;
        Rect r;
        if (!blockNow(s, r)) gone(op);
        return {s, r};
    }

    // Hooks for properties outside the cell table; by default a block has none and claims no name.
    virtual void extraProperties(std::vector<vx::beans::Property>&) {}
    virtual bool setExtra(const OUString&, const OUString&, const Any&) { return false; }
    virtual bool getExtra(const OUString&, const OUString&, Any&) { return false; }

    // Each outer line is written on the one-cell-wide strip along its edge. The inner horizontal
    // line becomes the BottomBorder of every row but the last and the TopBorder of every row but
    // the first, so neighbours agree. For rows 2 to 4 that is BottomBorder on rows 2 to 3 and
    // TopBorder on rows 3 to 4. A single row or column gets no inner line.
    void setBorders(Sheet& s, const Rect& r, const vx::table::TableBorder2& b) {
        Core& core = *core_;
        if (b.IsTopLineValid) core.setAttribute(s, {r.c0, r.r0, r.c1, r.r0}, u"TopBorder", Any(b.TopLine));
        if (b.IsBottomLineValid) core.setAttribute(s, {r.c0, r.r1, r.c1, r.r1}, u"BottomBorder", Any(b.BottomLine));
        if (b.IsLeftLineValid) core.setAttribute(s, {r.c0, r.r0, r.c0, r.r1}, u"LeftBorder", Any(b.LeftLine));
        if (b.IsRightLineValid) core.setAttribute(s, {r.c1, r.r0, r.c1, r.r1}, u"RightBorder", Any(b.RightLine));
        if (b.IsHorizontalLineValid && r.r1 > r.r0) {
            core.setAttribute(s, {r.c0, r.r0, r.c1, r.r1 - 1}, u"BottomBorder", Any(b.HorizontalLine));
            core.setAttribute(s, {r.c0, r.r0 + 1, r.c1, r.r1}, u"TopBorder", Any(b.HorizontalLine));
        }
        if (b.IsVerticalLineValid && r.c1 > r.c0) {
            core.setAttribute(s, {r.c0, r.r0, r.c1 - 1, r.r1}, u"RightBorder", Any(b.VerticalLine));
            core.setAttribute(s, {r.c0 + 1, r.r0, r.c1, r.r1}, u"LeftBorder", Any(b.VerticalLine));
        }
    }

    // A copyable handle to the document's Core; every object made in this file holds one.
    CorePtr core_;
};

// ---- cells --------------------------------------------------------------------

// A cell: its content (XCell), the text it shows (XText) and its formatting.
// Its text has no cursors and holds no text contents: only the whole string
// is read and written.
class CellImpl
    : public BlockProperties<cppu::WeakImplHelper<XCell, vx::text::XText, vx::beans::XPropertySet, vx::lang::XServiceInfo>> {
public:
    // The anchor covers the one cell, so row and column deletion moves or drops it as described
    // for Anchor.
    CellImpl(const CorePtr& core, Sheet* sheet, std::int32_t col, std::int32_t row)
        : BlockProperties(core), anchor_(*core, sheet, Rect{col, row, col, row}) {}

    // Answers false once the anchor has lost its sheet; block then turns that into
    // DisposedException.
    bool blockNow(Sheet*& s, Rect& r) override {
        if (!anchor_.sheet) return false;
        s = anchor_.sheet;
        r = anchor_.rect;
        return true;
    }

    // A number is rendered through numberText and text is returned as stored. A formula comes back
    // as "=" plus its parsed form rendered again, which may not match the string that was entered.
    OUString getFormula() override {
        auto [s, r] = block(u"getFormula");
        const Cell* c = core_->findCell(*s, r.c0, r.r0);
        if (!c) return OUString();
        switch (c->kind) {
        case CellKind::Empty: return OUString();
        case CellKind::Value: return numberText(c->value);
        case CellKind::Text: return c->text;
        case CellKind::Formula: return u"=" + renderFormula(c->formula->formula);
        }
        return OUString();
    }
    // The whole string goes to Core::setInput, which decides what kind of content the cell gets.
    void setFormula(const OUString& formula) override {
        auto [s, r] = block(u"setFormula");
        core_->setInput(*s, r.c0, r.r0, formula);
    }
    // Returns a number cell's value, or a formula's result when that result is a number or a
    // boolean (booleans carry their number). Text, error results and empty cells give 0.
    double getValue() override {
        auto [s, r] = block(u"getValue");
        const Cell* c = core_->findCell(*s, r.c0, r.r0);
        if (!c) return 0;
        if (c->kind == CellKind::Value) return c->value;
        if (c->kind != CellKind::Formula) return 0;
        Value v = core_->cellValue(*s, r.c0, r.r0);
        return v.kind == Value::Number || v.kind == Value::Bool ? v.number : 0;
    }
    void setValue(double value) override {
        auto [s, r] = block(u"setValue");
        // NaN and the infinities are refused before they reach the Core.
        if (!std::isfinite(value))
            throw IllegalArgumentException(u"setValue: expected a finite number, got " + OUString::number(value));
        core_->setValue(*s, r.c0, r.r0, value);
    }
    std::int32_t getType() override {
        auto [s, r] = block(u"getType");
        const Cell* c = core_->findCell(*s, r.c0, r.r0);
        if (!c) return vx::table::CellContentType::EMPTY;
        switch (c->kind) {
        case CellKind::Empty: return vx::table::CellContentType::EMPTY;
        case CellKind::Value: return vx::table::CellContentType::VALUE;
        case CellKind::Text: return vx::table::CellContentType::TEXT;
        case CellKind::Formula: return vx::table::CellContentType::FORMULA;
        }
        return vx::table::CellContentType::EMPTY;
    }

    // XTextRange and XSimpleText over the whole cell.
    Reference<vx::text::XText> getText() override { return this; }
    // noPositions is [[noreturn]], so these members need no return statement.
    Reference<vx::text::XTextRange> getStart() override { noPositions(u"getStart"); }
    Reference<vx::text::XTextRange> getEnd() override { noPositions(u"getEnd"); }
    // Returns the text the cell shows, which for a number or formula may differ from getFormula.
    OUString getString() override {
        auto [s, r] = block(u"getString");
        return core_->shownText(*s, r.c0, r.r0);
    }
    void setString(const OUString& string) override {
        auto [s, r] = block(u"setString");
        core_->setText(*s, r.c0, r.r0, string);
    }
    Reference<vx::text::XTextCursor> createTextCursor() override { noPositions(u"createTextCursor"); }
    Reference<vx::text::XTextCursor> createTextCursorByRange(const Reference<vx::text::XTextRange>&) override {
        noPositions(u"createTextCursorByRange");
    }
    // Only this cell's own text is accepted as the range, compared by identity through its XCell
    // base. When absorb is true the cell's text is replaced. Otherwise the string is appended only
    // when the cell already holds text: "ab" plus "c" gives "abc", but a cell holding the number 5
    // becomes just "c".
    void insertString(const Reference<vx::text::XTextRange>& range, const OUString& string, bool absorb) override {
        auto [s, r] = block(u"insertString");
        if (!Reference<XInterface>::sameObject(range.get(), static_cast<XCell*>(this)))
            throw IllegalArgumentException(u"insertString: the range is not this cell's text");
        const Cell* c = core_->findCell(*s, r.c0, r.r0);
        OUString before = absorb || !c || c->kind != CellKind::Text ? OUString() : c->text;
        core_->setText(*s, r.c0, r.r0, before + string);
    }
    void insertControlCharacter(const Reference<vx::text::XTextRange>&, std::int16_t, bool) override {
        noPositions(u"insertControlCharacter");
    }
    void insertTextContent(const Reference<vx::text::XTextRange>&, const Reference<vx::text::XTextContent>&,
                           bool) override {
        noPositions(u"insertTextContent");
    }
    void removeTextContent(const Reference<vx::text::XTextContent>&) override { noPositions(u"removeTextContent"); }

    OUString getImplementationName() override { return u"officehost.sheet.Cell"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.SheetCell"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.sheet.SheetCell")}; }

private:
    // The one error for every text operation that would need positions or embedded contents.
    [[noreturn]] static void noPositions(const OUString& op) {
        throw RuntimeException(op + u": the text of a cell has no positions or contents in this model");
    }
    Anchor anchor_;
};

// ---- rows and columns -----------------------------------------------------------

// One row or column: its size, whether it fits its content, and whether it shows.
class LineImpl : public cppu::WeakImplHelper<vx::beans::XPropertySet, vx::lang::XServiceInfo> {
public:
    // A row is anchored as a full-width strip and a column as a full-height one, so inserting or
    // deleting lines moves the index. Row 5, for example, is Rect{0, 5, kMaxColumns - 1, 5}.
    LineImpl(const CorePtr& core, Sheet* sheet, bool rows, std::int32_t index)
        : core_(core), rows_(rows),
          anchor_(*core, sheet, rows ? Rect{0, index, kMaxColumns - 1, index} : Rect{index, 0, index, kMaxRows - 1}) {}

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        std::vector<vx::beans::Property> props{{sizeName(), -1, cppu::TypeOf<std::int32_t>::get(), 0},
                                                {optimalName(), -1, cppu::TypeOf<bool>::get(), 0},
                                                {u"IsVisible", -1, cppu::TypeOf<bool>::get(), 0}};
        return common::propertySetInfo(std::move(props));
    }
    // Reads the line's current LineInfo, changes one field and writes it back. An unknown name
    // raises before anything is written. Setting an explicit size switches the optimal flag off,
    // and negative sizes are refused.
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        Sheet* s = sheet(op);
        LineInfo info = core_->line(*s, rows_, index());
        if (name == sizeName()) {
            std::int32_t size = checked(op, name, cppu::TypeOf<std::int32_t>::get(), value).get<std::int32_t>();
            if (size < 0) throw IllegalArgumentException(op + u": " + name + u" must not be negative, got " + num(size));
            info.size = size;
            info.optimal = false;
        } else if (name == optimalName()) {
            bool optimal = checked(op, name, cppu::TypeOf<bool>::get(), value).get<bool>();
            // Switching the optimal flag off freezes the size computed right now as the explicit
            // size, so the line keeps its present height or width.
            if (!optimal && info.optimal) info.size = core_->optimalSize(*s, rows_, index());
            info.optimal = optimal;
        } else if (name == u"IsVisible") {
            info.hidden = !checked(op, name, cppu::TypeOf<bool>::get(), value).get<bool>();
        } else {
            unknownProperty(op, name);
        }
        core_->setLine(*s, rows_, index(), info);
    }
    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        Sheet* s = sheet(op);
        LineInfo info = core_->line(*s, rows_, index());
        if (name == sizeName()) {
            // An optimal line reports its size as computed at this moment, not the stored one.
            if (info.optimal) return Any(core_->optimalSize(*s, rows_, index()));
            // A negative stored size means no size was ever set, so the default row height or
            // column width is reported.
            return Any(info.size >= 0 ? info.size : rows_ ? kDefaultRowHeight : kDefaultColumnWidth);
        }
        if (name == optimalName()) return Any(info.optimal);
        if (name == u"IsVisible") return Any(!info.hidden);
        unknownProperty(op, name);
    }

    OUString getImplementationName() override { return OUString(std::u16string_view(rows_ ? u"officehost.sheet.Row" : u"officehost.sheet.Column")); }
    bool supportsService(const OUString& n) override { return n == serviceName(); }
    Sequence<OUString> getSupportedServiceNames() override { return {serviceName()}; }

private:
    OUString sizeName() const { return OUString(std::u16string_view(rows_ ? u"Height" : u"Width")); }
    OUString optimalName() const { return OUString(std::u16string_view(rows_ ? u"OptimalHeight" : u"OptimalWidth")); }
    OUString serviceName() const { return OUString(std::u16string_view(rows_ ? u"com.qam.vexo.table.TableRow" : u"com.qam.vexo.table.TableColumn")); }
    // Checks both the Core and the anchor, because a line object can outlive its sheet.
    Sheet* sheet(const OUString& op) {
        checkAlive(*core_, op);
        if (!anchor_.sheet) gone(op);
        return anchor_.sheet;
    }
    // Read from the anchor on every call, so the index follows shifts of the lines before it.
    std::int32_t index() const { return rows_ ? anchor_.rect.r0 : anchor_.rect.c0; }

    CorePtr core_;
    bool rows_;
    Anchor anchor_;
};

// The rows (or columns) of a block: indices relative to the block; removing
// and inserting act on whole rows (columns) of the sheet.
template <class Ifc>
class LinesImpl : public cppu::WeakImplHelper<Ifc> {
public:
    // Anchored on the block's rectangle, so the count and the base index follow later shifts.
    LinesImpl(const CorePtr& core, Sheet* sheet, const Rect& r, bool rows)
        : core_(core), rows_(rows), anchor_(*core, sheet, r) {}

    std::int32_t getCount() override {
        auto [s, r] = span(u"getCount");
        return rows_ ? r.r1 - r.r0 + 1 : r.c1 - r.c0 + 1;
    }
    // The index is relative to the block's first line: for a block of rows 3 to 7, index 2 gives
    // row 5.
    Any getByIndex(std::int32_t index) override {
        auto [s, r] = span(u"getByIndex");
        std::int32_t count = rows_ ? r.r1 - r.r0 + 1 : r.c1 - r.c0 + 1;
        if (index < 0 || index >= count)
            throw IndexOutOfBoundsException(u"getByIndex: there is no " + what() + u" " + num(index) + u" in a range of " +
                                            num(count) + u" " + what() + u"s");
        return Any(Reference<vx::beans::XPropertySet>(new LineImpl(core_, s, rows_, (rows_ ? r.r0 : r.c0) + index)));
    }
    Type getElementType() override { return cppu::TypeOf<vx::beans::XPropertySet>::get(); }
    // Always true, since a block has at least one row and one column.
    bool hasElements() override { return true; }

    // The index may equal the count, which inserts after the block's last line. Inserting would
    // push the last count lines of the sheet off its end, so any cell with content in that tail
    // refuses the whole call. For 3 rows the tail is rows kMaxRows - 3 to kMaxRows - 1.
    void insertByIndex(std::int32_t index, std::int32_t count) override {
        static const OUString op(u"insertByIndex");
        auto [s, r] = span(op);
        std::int32_t n = rows_ ? r.r1 - r.r0 + 1 : r.c1 - r.c0 + 1;
        if (count < 1) throw IllegalArgumentException(op + u": expected a count of at least 1, got " + num(count));
        if (index < 0 || index > n)
            throw IndexOutOfBoundsException(op + u": expected an index from 0 to " + num(n) + u", got " + num(index));
        const std::int32_t limit = rows_ ? kMaxRows : kMaxColumns;
        if (count > limit) throw IndexOutOfBoundsException(op + u": " + num(count) + u" " + what() + u"s do not fit the sheet");
        Rect tail = rows_ ? Rect{0, limit - count, kMaxColumns - 1, limit - 1}
                          : Rect{limit - count, 0, limit - 1, kMaxRows - 1};
        bool pushedOff = false;
        // The callback only raises a flag; the whole tail is still visited.
        core_->forEachCellIn(*s, tail, [&](std::uint64_t, const Cell&) { pushedOff = true; });
        if (pushedOff)
            throw IllegalArgumentException(op + u": cells with content would be pushed off the end of the sheet");
        // shiftLines takes a negative count to insert lines and a positive count to remove them.
        // Either way it starts at the absolute line, block start plus index.
        core_->shiftLines(*s, rows_, (rows_ ? r.r0 : r.c0) + index, -count);
    }
    void removeByIndex(std::int32_t index, std::int32_t count) override {
        static const OUString op(u"removeByIndex");
        auto [s, r] = span(op);
        std::int32_t n = rows_ ? r.r1 - r.r0 + 1 : r.c1 - r.c0 + 1;
        if (count < 1) throw IllegalArgumentException(op + u": expected a count of at least 1, got " + num(count));
        // The sum is taken in int64 so that an index and count near INT32_MAX cannot wrap past the
        // check.
        if (index < 0 || std::int64_t(index) + count > n)
            throw IndexOutOfBoundsException(op + u": " + what() + u"s " + num(index) + u" to " +
                                            num(std::int64_t(index) + count - 1) + u" do not all exist in a range of " +
                                            num(n) + u" " + what() + u"s");
        core_->shiftLines(*s, rows_, (rows_ ? r.r0 : r.c0) + index, count);
    }

private:
    OUString what() const { return OUString(std::u16string_view(rows_ ? u"row" : u"column")); }
    // Like LineImpl::sheet: raises when the Core is disposed or the anchor has lost its sheet, and
    // otherwise returns the current block.
    std::pair<Sheet*, Rect> span(const OUString& op) {
        checkAlive(*core_, op);
        if (!anchor_.sheet) gone(op);
        return {anchor_.sheet, anchor_.rect};
    }
    CorePtr core_;
    bool rows_;
    Anchor anchor_;
};

// ---- blocks, sheets and cursors ---------------------------------------------------

// A block of cells on a sheet.  Main is the block's own interface
// (table::XCellRange, sheet::XSpreadsheet or sheet::XSheetCellCursor).
template <class Main, class... Ifc>
class RangeBase
    : public BlockProperties<cppu::WeakImplHelper<Main, vx::sheet::XCellRangeAddressable, vx::table::XColumnRowRange,
                                                  vx::sheet::XSheetOperation, vx::beans::XPropertySet,
                                                  vx::lang::XServiceInfo, Ifc...>> {
public:
    // Unlike a single cell, a block also counts as gone once the whole Core is disposed.
    bool blockNow(Sheet*& s, Rect& r) override {
        if (this->core_->disposed || !anchor_.sheet) return false;
        s = anchor_.sheet;
        r = anchor_.rect;
        return true;
    }

    // Positions are relative to the block: in B2:D4 (c0 = 1, r0 = 1), column 2 and row 1 give the
    // cell at column 3, row 2, which is D3.
    Reference<XCell> getCellByPosition(std::int32_t column, std::int32_t row) override {
        auto [s, r] = this->block(u"getCellByPosition");
        if (column < 0 || row < 0 || column > r.c1 - r.c0 || row > r.r1 - r.r0)
            throw IndexOutOfBoundsException(u"getCellByPosition: column " + num(column) + u", row " + num(row) +
                                            u" lies outside the range of " + size(r));
        return new CellImpl(this->core_, s, r.c0 + column, r.r0 + row);
    }
    // Coordinates are relative to the block and must be non-empty (left <= right, top <= bottom)
    // and lie inside it. The result is a new range object in absolute coordinates.
    Reference<XCellRange> getCellRangeByPosition(std::int32_t left, std::int32_t top, std::int32_t right,
                                                 std::int32_t bottom) override {
        auto [s, r] = this->block(u"getCellRangeByPosition");
        if (left < 0 || top < 0 || right < left || bottom < top || right > r.c1 - r.c0 || bottom > r.r1 - r.r0)
            throw IndexOutOfBoundsException(u"getCellRangeByPosition: columns " + num(left) + u" to " + num(right) +
                                            u" and rows " + num(top) + u" to " + num(bottom) +
                                            u" do not lie within the range of " + size(r));
        return rangeObject(this->core_, s, Rect{r.c0 + left, r.r0 + top, r.c0 + right, r.r0 + bottom});
    }
    // The name is an absolute sheet address, not one relative to the block, and it must lie inside
    // the block. A malformed name raises IllegalArgumentException; one past the sheet or outside
    // the block raises IndexOutOfBoundsException. Even a single cell such as "B2" comes back as a
    // range.
    Reference<XCellRange> getCellRangeByName(const OUString& name) override {
        static const OUString op(u"getCellRangeByName");
        auto [s, r] = this->block(op);
        Rect target;
        bool outOfSheet = false;
        if (!parseA1(name, target, outOfSheet))
            throw IllegalArgumentException(op + u": expected a cell or block address such as B2 or A1:C10, got " + name);
        if (outOfSheet || !r.contains(target))
            throw IndexOutOfBoundsException(op + u": " + name + u" lies outside the range of " + size(r));
        return rangeObject(this->core_, s, target);
    }

    CellRangeAddress getRangeAddress() override {
        auto [s, r] = this->block(u"getRangeAddress");
        // The address carries the sheet's index, narrowed to the 16 bits the struct holds.
        return CellRangeAddress{static_cast<std::int16_t>(s->index), r.c0, r.r0, r.c1, r.r1};
    }

    // The columns object gets its own anchor on the block as it is now; rows are handled the same
    // way.
    Reference<vx::table::XTableColumns> getColumns() override {
        auto [s, r] = this->block(u"getColumns");
        return new LinesImpl<vx::table::XTableColumns>(this->core_, s, r, false);
    }
    Reference<vx::table::XTableRows> getRows() override {
        auto [s, r] = this->block(u"getRows");
        return new LinesImpl<vx::table::XTableRows>(this->core_, s, r, true);
    }

    void clearContents(std::int32_t flags) override {
        auto [s, r] = this->block(u"clearContents");
        // Core::clearContents decides what the flags remove, over the whole block.
        this->core_->clearContents(*s, r, flags);
    }

protected:
    RangeBase(const CorePtr& core, Sheet* sheet, const Rect& r)
        : BlockProperties<cppu::WeakImplHelper<Main, vx::sheet::XCellRangeAddressable, vx::table::XColumnRowRange,
                                               vx::sheet::XSheetOperation, vx::beans::XPropertySet,
                                               vx::lang::XServiceInfo, Ifc...>>(core),
          anchor_(*core, sheet, r) {}

    // Describes a block's size for error messages, for example "3 columns and 10 rows".
    static OUString size(const Rect& r) { return num(r.c1 - r.c0 + 1) + u" columns and " + num(r.r1 - r.r0 + 1) + u" rows"; }

    Anchor anchor_;
};

// A plain block; rangeObject makes a new one of these on every call.
class CellRangeImpl : public RangeBase<XCellRange> {
public:
    CellRangeImpl(const CorePtr& core, Sheet* sheet, const Rect& r) : RangeBase(core, sheet, r) {}
    OUString getImplementationName() override { return u"officehost.sheet.CellRange"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.SheetCellRange"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.sheet.SheetCellRange")}; }
};

// A cell cursor: a block that moves.
class CursorImpl : public RangeBase<vx::sheet::XSheetCellCursor, vx::sheet::XUsedAreaCursor> {
public:
    CursorImpl(const CorePtr& core, Sheet* sheet, const Rect& r) : RangeBase(core, sheet, r) {}

    // Keeps the top-left cell and changes only the size. The end must stay on the sheet, checked
    // in int64: from column kMaxColumns - 2 a width of 2 fits, but 3 does not.
    void collapseToSize(std::int32_t columns, std::int32_t rows) override {
        auto [s, r] = block(u"collapseToSize");
        if (columns < 1 || rows < 1 || std::int64_t(r.c0) + columns > kMaxColumns || std::int64_t(r.r0) + rows > kMaxRows)
            throw IllegalArgumentException(u"collapseToSize: " + num(columns) + u" columns and " + num(rows) +
                                           u" rows do not fit the sheet from the cursor's start");
        // A cursor moves by rewriting its anchor's rectangle, so later shifts carry the new
        // position.
        anchor_.rect = Rect{r.c0, r.r0, r.c0 + columns - 1, r.r0 + rows - 1};
    }
    // Without expand the cursor becomes the used area's top-left cell. With expand it spans that
    // cell and the cursor's own bottom-right corner: used area B2:E9 and cursor D5:F6 give B2:F6.
    void gotoStartOfUsedArea(bool expand) override {
        auto [s, r] = block(u"gotoStartOfUsedArea");
        Rect used = core_->usedArea(*s);
        anchor_.rect = expand ? Rect{std::min(used.c0, r.c1), std::min(used.r0, r.r1), std::max(used.c0, r.c1),
                                     std::max(used.r0, r.r1)}
                              : Rect{used.c0, used.r0, used.c0, used.r0};
    }
    // Without expand the cursor becomes the used area's bottom-right cell. With expand it spans
    // the cursor's top-left corner and that cell: cursor D5 and used area B2:E9 give D5:E9.
    void gotoEndOfUsedArea(bool expand) override {
        auto [s, r] = block(u"gotoEndOfUsedArea");
        Rect used = core_->usedArea(*s);
        anchor_.rect = expand ? Rect{std::min(used.c1, r.c0), std::min(used.r1, r.r0), std::max(used.c1, r.c0),
                                     std::max(used.r1, r.r0)}
                              : Rect{used.c1, used.r1, used.c1, used.r1};
    }

    OUString getImplementationName() override { return u"officehost.sheet.CellCursor"; }
    bool supportsService(const OUString& n) override {
        return n == u"com.qam.vexo.sheet.SheetCellCursor" || n == u"com.qam.vexo.sheet.SheetCellRange";
    }
    Sequence<OUString> getSupportedServiceNames() override {
        return {OUString(u"com.qam.vexo.sheet.SheetCellCursor"), OUString(u"com.qam.vexo.sheet.SheetCellRange")};
    }
};

// A sheet: the block of all its cells, its name and its local names.
class SheetImpl : public RangeBase<vx::sheet::XSpreadsheet, vx::container::XNamed, vx::sheet::XDataPilotTablesSupplier,
                                   vx::table::XTableChartsSupplier>,
                  public Linked {
public:
    // Registers itself in sheet->obj, which lets sheetObject hand this same object back for as
    // long as it lives.
    SheetImpl(const CorePtr& core, Sheet* sheet)
        : RangeBase(core, sheet, Rect{0, 0, kMaxColumns - 1, kMaxRows - 1}), sheet_(sheet) {
        anchor_.wholeSheet = true;
        sheet->obj = this;
    }
    // Clears the back link only while the Sheet still exists, so the next sheetObject call builds
    // a fresh object.
    ~SheetImpl() override {
        if (sheet_) sheet_->obj = nullptr;
    }
    // Once the Sheet node is gone, sheet_ is cleared so the destructor does not touch it.
    void nodeGone() override { sheet_ = nullptr; }
    // Goes through the XSpreadsheet base, since a plain conversion to XInterface would be
    // ambiguous with several interface bases.
    XInterface* linkedInterface() override { return static_cast<vx::sheet::XSpreadsheet*>(this); }

    // A new cursor covers the whole sheet, as the sheet's own block does.
    Reference<vx::sheet::XSheetCellCursor> createCursor() override {
        auto [s, r] = block(u"createCursor");
        return new CursorImpl(core_, s, r);
    }
    // The range must resolve, through resolveBlock, to a block of this same document and this
    // sheet. The cursor starts on that block's current rectangle.
    Reference<vx::sheet::XSheetCellCursor> createCursorByRange(const Reference<vx::sheet::XSheetCellRange>& range) override {
        auto [s, r] = block(u"createCursorByRange");
        Sheet* other = nullptr;
        Rect block;
        if (!resolveBlock(range.get(), *core_, other, block) || other != s)
            throw IllegalArgumentException(u"createCursorByRange: the range is not a range of this sheet");
        return new CursorImpl(core_, s, block);
    }

    OUString getName() override {
        // The result is discarded; the call only raises if the sheet has gone, before sheet_ is
        // used.
        block(u"getName");
        return sheet_->name;
    }
    void setName(const OUString& name) override {
        block(u"setName");
        // The operation name is passed on so the Core's errors name setName.
        core_->renameSheet(sheet_, name, u"setName");
    }

    Reference<vx::sheet::XDataPilotTables> getDataPilotTables() override {
        block(u"getDataPilotTables");
        return dataPilotTablesObject(core_, sheet_);
    }
    Reference<vx::table::XTableCharts> getCharts() override {
        block(u"getCharts");
        return tableChartsObject(core_, sheet_);
    }

    OUString getImplementationName() override { return u"officehost.sheet.Spreadsheet"; }
    bool supportsService(const OUString& n) override {
        return n == u"com.qam.vexo.sheet.Spreadsheet" || n == u"com.qam.vexo.sheet.SheetCellRange";
    }
    Sequence<OUString> getSupportedServiceNames() override {
        return {OUString(u"com.qam.vexo.sheet.Spreadsheet"), OUString(u"com.qam.vexo.sheet.SheetCellRange")};
    }

protected:
    // Sheets add NamedRanges as a read-only property. Setting it raises PropertyVetoException, and
    // reading it returns the names object of this sheet.
    void extraProperties(std::vector<vx::beans::Property>& props) override {
        props.push_back({u"NamedRanges", -1, cppu::TypeOf<vx::sheet::XNamedRanges>::get(),
                         vx::beans::PropertyAttribute::READONLY});
    }
    bool setExtra(const OUString& op, const OUString& name, const Any&) override {
        if (name != u"NamedRanges") return false;
        throw vx::beans::PropertyVetoException(op + u": property NamedRanges is read-only");
    }
    bool getExtra(const OUString&, const OUString& name, Any& out) override {
        if (name != u"NamedRanges") return false;
        out = Any(namesObject(core_, sheet_));
        return true;
    }

private:
    Sheet* sheet_;
};

} // namespace

// Returns the sheet's existing object so identity holds across routes. In this file obj is set
// only by SheetImpl's constructor.
Reference<vx::sheet::XSpreadsheet> sheetObject(const CorePtr& core, Sheet* sheet) {
    if (sheet->obj) return static_cast<SheetImpl*>(sheet->obj);
    return new SheetImpl(core, sheet);
}

// Each call makes a new object; ranges have no shared identity.
Reference<XCellRange> rangeObject(const CorePtr& core, Sheet* sheet, const Rect& rect) {
    return new CellRangeImpl(core, sheet, rect);
}

} // namespace officehost::sheet
