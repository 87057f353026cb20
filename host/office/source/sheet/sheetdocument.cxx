// The interface objects of a spreadsheet document as a whole: the model, its
// sheet container, names, number formats, sets of blocks and the view.
//
// The model's controllers, listeners and dispose are those of every document
// (common/documentmodel.hxx): dispose takes the content down, and every object
// of the document raises lang::DisposedException afterwards.  It has no
// storage, undo or printing; a location is only what a loader handed over.

#include "common/documentfile.hxx"
#include "sheet/sheetdocument.hxx"
#include "sheet/sheetobjects.hxx"


#include <officehost/sheetcounters.hxx>

#include <com/qam/vexo/frame/title.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/util/numberformats.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>
#include <rtl/uri.hxx>

#include <algorithm>
#include <atomic>

namespace officehost::sheet {
namespace {

namespace vx = ::com::qam::vexo;
using namespace ::officehost::sheetcore;
using vx::lang::IllegalArgumentException;
using vx::lang::IndexOutOfBoundsException;
using vx::table::CellRangeAddress;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::REF_QUERY;
using ::zel::uno::XInterface;

// Widens every integer to long long, so a single OUString::number overload serves the 16-, 32- and
// 64-bit indexes, positions and keys that the messages below quote.
OUString num(std::int64_t n) { return OUString::number(static_cast<long long>(n)); }

// Builds the string sequence that the getSupportedServiceNames and getAvailableServiceNames
// methods return, copying each literal into an OUString in the order given.
Sequence<OUString> nameList(std::initializer_list<const char16_t*> list) {
    std::vector<OUString> v;
    for (const char16_t* s : list) v.emplace_back(std::u16string_view(s));
    return Sequence<OUString>(std::move(v));
}

// ---- sheets -----------------------------------------------------------------------

// The document's sheets in tab order, by name (without regard to case) and by index.
class SpreadsheetsImpl
    : public cppu::WeakImplHelper<vx::sheet::XSpreadsheets, vx::container::XIndexAccess, vx::lang::XServiceInfo> {
public:
    // Shares ownership of the core, so the core stays alive as long as this container does. Each
    // call first checks whether the document has been disposed.
    explicit SpreadsheetsImpl(CorePtr core) : core_(std::move(core)) {}

    // Checks run in a fixed order: disposal, then the name's validity, then whether the name is
    // taken, then the position, then the sheet limit. Because findSheet ignores ASCII case,
    // "sheet1" is refused while "Sheet1" exists. A negative position is refused here; a position
    // past the end is passed to insertSheet unchanged.
    void insertNewByName(const OUString& name, std::int16_t position) override {
        static const OUString op(u"insertNewByName");
        checkAlive(*core_, op);
        Core::checkSheetName(name, op);
        if (core_->findSheet(name))
            throw vx::container::ElementExistException(op + u": a sheet named " + name + u" already exists");
        if (position < 0)
            throw IndexOutOfBoundsException(op + u": expected a position of at least 0, got " + num(position));
        if (core_->sheets.size() >= 32768)
            throw IllegalArgumentException(op + u": a document holds at most 32768 sheets");
        core_->insertSheet(name, position);
    }
    // Removing the only remaining sheet is refused, so this path never leaves the document with no
    // sheets. The view's fallback to the first sheet and the names' scope anchors rely on
    // removeSheet to clear what pointed at the removed sheet.
    void removeByName(const OUString& name) override {
        static const OUString op(u"removeByName");
        checkAlive(*core_, op);
        Sheet* s = core_->findSheet(name);
        if (!s) throw vx::container::NoSuchElementException(op + u": there is no sheet named " + name);
        if (core_->sheets.size() == 1) throw IllegalArgumentException(op + u": the last sheet cannot be removed");
        core_->removeSheet(s);
    }

    // The lookup ignores ASCII case, like findSheet. The element is the object that presents the
    // sheet, wrapped in an Any.
    Any getByName(const OUString& name) override {
        checkAlive(*core_, u"getByName");
        Sheet* s = core_->findSheet(name);
        if (!s) throw vx::container::NoSuchElementException(u"getByName: there is no sheet named " + name);
        return Any(sheetObject(core_, s));
    }
    // The names come in tab order, because the core's sheets vector is kept in that order.
    Sequence<OUString> getElementNames() override {
        checkAlive(*core_, u"getElementNames");
        std::vector<OUString> names;
        for (auto& s : core_->sheets) names.push_back(s->name);
        return Sequence<OUString>(std::move(names));
    }
    bool hasByName(const OUString& name) override {
        checkAlive(*core_, u"hasByName");
        return core_->findSheet(name) != nullptr;
    }
    std::int32_t getCount() override {
        checkAlive(*core_, u"getCount");
        return static_cast<std::int32_t>(core_->sheets.size());
    }
    // Indexes are 0-based in tab order. With 3 sheets, index 3 or -1 raises
    // IndexOutOfBoundsException.
    Any getByIndex(std::int32_t index) override {
        checkAlive(*core_, u"getByIndex");
        if (index < 0 || index >= getCount()) throw IndexOutOfBoundsException(u"getByIndex: there is no sheet " + num(index));
        return Any(sheetObject(core_, core_->sheets[index].get()));
    }
    Type getElementType() override { return cppu::TypeOf<vx::sheet::XSpreadsheet>::get(); }
    bool hasElements() override { return !core_->sheets.empty(); }

    OUString getImplementationName() override { return u"officehost.sheet.Spreadsheets"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.Spreadsheets"; }
    Sequence<OUString> getSupportedServiceNames() override { return nameList({u"com.qam.vexo.sheet.Spreadsheets"}); }

private:
    CorePtr core_;
};

// ---- names --------------------------------------------------------------------------

class NamedRangeImpl
    : public cppu::WeakImplHelper<vx::sheet::XNamedRange, vx::sheet::XCellRangeReferrer, vx::lang::XServiceInfo>,
      public Linked {
public:
    // Registers itself as the definition's presenting object. NamedRangesImpl::getByName then
    // hands out this same object, and the core can reach it through nodeGone when the name is
    // removed.
    NamedRangeImpl(CorePtr core, NameDef* def) : core_(std::move(core)), def_(def) { def_->obj = this; }
    // Clears the back pointer only while still attached. After nodeGone the definition no longer
    // exists.
    ~NamedRangeImpl() override {
        if (def_) def_->obj = nullptr;
    }
    // Called by the core when the definition goes away. Every later call then fails in def().
    void nodeGone() override { def_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::sheet::XNamedRange*>(this); }

    OUString getName() override { return def(u"getName").name; }
    // The map is keyed by the upper-case name. A change of case only, such as "Total" to "TOTAL",
    // keeps the same key, so the definition is renamed in place.
    void setName(const OUString& name) override {
        NameDef& d = def(u"setName");
        NameMap& map = d.scope ? d.scope->names : core_->names;
        if (name.equalsIgnoreAsciiCase(d.name)) {
            d.name = name;
            return;
        }
        // Added under the new name first, so an invalid or taken name changes nothing.
        core_->addName(map, d.scope, name, renderFormula(d.formula), d.positionSheet, d.col, d.row, d.type, u"setName");
        // The new definition is looked up before the old one is removed. The reference d is not
        // used after removeName, which destroys the old definition.
        NameDef* added = core_->findName(map, name);
        // The old definition's back pointer is cleared first, so removing it does not detach this
        // object. This object then moves over to the new definition.
        d.obj = nullptr;
        core_->removeName(map, d.name, u"setName");
        def_ = added;
        def_->obj = this;
    }
    // Gives back the formula rendered as text, not the text it was set from.
    OUString getContent() override { return renderFormula(def(u"getContent").formula); }
    // The text is parsed relative to the name's position sheet. Formulas that use the name read
    // its formula, so all of them are registered again and marked due.
    void setContent(const OUString& content) override {
        NameDef& d = def(u"setContent");
        d.formula = core_->parseIn(content, d.positionSheet);
        core_->rebuildDependencies();
    }
    // A missing position sheet is reported as sheet 0. The index is narrowed to the 16-bit Sheet
    // field of the address.
    vx::table::CellAddress getReferencePosition() override {
        NameDef& d = def(u"getReferencePosition");
        return {static_cast<std::int16_t>(d.positionSheet ? d.positionSheet->index : 0), d.col, d.row};
    }
    std::int32_t getType() override { return def(u"getType").type; }

    // Only a formula that is a single live reference with a sheet refers to cells. For "A1:B2"
    // this gives that block; for "A1+1", or a reference whose cells were deleted, it gives an
    // empty reference.
    Reference<vx::table::XCellRange> getReferredCells() override {
        NameDef& d = def(u"getReferredCells");
        const Node* root = d.formula.root.get();
        if (!root || root->kind != NodeKind::Ref || root->deleted || !root->sheet) return {};
        return rangeObject(core_, root->sheet, root->rect);
    }

    OUString getImplementationName() override { return u"officehost.sheet.NamedRange"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.NamedRange"; }
    Sequence<OUString> getSupportedServiceNames() override { return nameList({u"com.qam.vexo.sheet.NamedRange"}); }

private:
    // Every member goes through this helper. It raises DisposedException for a disposed document,
    // and the gone() error once the definition has been removed.
    NameDef& def(const OUString& op) {
        checkAlive(*core_, op);
        if (!def_) gone(op);
        return *def_;
    }
    CorePtr core_;
    NameDef* def_;
};

// The document's names (no scope) or a sheet's local names.
class NamedRangesImpl : public cppu::WeakImplHelper<vx::sheet::XNamedRanges, vx::lang::XServiceInfo> {
public:
    // The anchor covers the whole scope sheet and is flagged so that it never shrinks. Its sheet
    // becomes null only when the scope sheet is removed. For document names the scope is null, and
    // map() never consults the anchor.
    NamedRangesImpl(const CorePtr& core, Sheet* scope)
        : core_(core), scope_(scope), anchor_(*core, scope, Rect{0, 0, kMaxColumns - 1, kMaxRows - 1}) {
        anchor_.wholeSheet = true;
    }

    // The sheet and cell of the position are checked here. The name and content are checked by
    // addName, which reports errors under this operation's name.
    void addNewByName(const OUString& name, const OUString& content, const vx::table::CellAddress& position,
                      std::int32_t type) override {
        static const OUString op(u"addNewByName");
        NameMap& m = map(op);
        if (position.Sheet < 0 || position.Sheet >= static_cast<std::int32_t>(core_->sheets.size()))
            throw IndexOutOfBoundsException(op + u": there is no sheet " + num(position.Sheet));
        if (position.Column < 0 || position.Column >= kMaxColumns || position.Row < 0 || position.Row >= kMaxRows)
            throw IndexOutOfBoundsException(op + u": the position lies outside the sheet");
        core_->addName(m, scope_, name, content, core_->sheets[position.Sheet].get(), position.Column, position.Row,
                       type, op);
    }
    void removeByName(const OUString& name) override { core_->removeName(map(u"removeByName"), name, u"removeByName"); }

    // An existing presenting object is returned as is, so two lookups of one name give the same
    // object. Otherwise a new one is made, and it registers itself with the definition.
    Any getByName(const OUString& name) override {
        NameMap& m = map(u"getByName");
        NameDef* d = core_->findName(m, name);
        if (!d) throw vx::container::NoSuchElementException(u"getByName: there is no name " + name);
        if (d->obj) return Any(Reference<vx::sheet::XNamedRange>(static_cast<NamedRangeImpl*>(d->obj)));
        return Any(Reference<vx::sheet::XNamedRange>(new NamedRangeImpl(core_, d)));
    }
    // The order is that of the map's upper-case keys, not insertion order. Each name is reported
    // in the spelling it was stored with.
    Sequence<OUString> getElementNames() override {
        std::vector<OUString> names;
        for (auto& [k, d] : map(u"getElementNames")) names.push_back(d->name);
        return Sequence<OUString>(std::move(names));
    }
    bool hasByName(const OUString& name) override { return core_->findName(map(u"hasByName"), name) != nullptr; }
    Type getElementType() override { return cppu::TypeOf<vx::sheet::XNamedRange>::get(); }
    bool hasElements() override { return !map(u"hasElements").empty(); }

    OUString getImplementationName() override { return u"officehost.sheet.NamedRanges"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.NamedRanges"; }
    Sequence<OUString> getSupportedServiceNames() override { return nameList({u"com.qam.vexo.sheet.NamedRanges"}); }

private:
    // Resolves the map for each call. Document names need only a live document. Local names also
    // raise the gone() error once the scope sheet has been removed.
    NameMap& map(const OUString& op) {
        checkAlive(*core_, op);
        if (!scope_) return core_->names;
        if (!anchor_.sheet) gone(op);
        return scope_->names;
    }
    CorePtr core_;
    Sheet* scope_;
    Anchor anchor_;  // tells when the scope sheet goes
};

// ---- number formats ---------------------------------------------------------------------

class FormatPropertiesImpl : public cppu::WeakImplHelper<vx::beans::XPropertySet> {
public:
    // Keeps its own copy of the code and does not check the document. Later changes to the format
    // table do not affect it.
    explicit FormatPropertiesImpl(OUString code) : code_(std::move(code)) {}
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override { return {}; }
    // FormatString is refused with a veto because it is read-only. Any other name goes to
    // unknownProperty.
    void setPropertyValue(const OUString& name, const Any&) override {
        if (name == u"FormatString")
            throw vx::beans::PropertyVetoException(u"setPropertyValue: property FormatString is read-only");
        common::unknownProperty(u"setPropertyValue", name);
    }
    Any getPropertyValue(const OUString& name) override {
        if (name == u"FormatString") return Any(code_);
        common::unknownProperty(u"getPropertyValue", name);
    }

private:
    OUString code_;
};

// The document's format codes.  Locales are accepted and not used: the
// document has one table of codes.
class NumberFormatsImpl : public cppu::WeakImplHelper<vx::util::XNumberFormats> {
public:
    explicit NumberFormatsImpl(CorePtr core) : core_(std::move(core)) {}
    // A key that is not in the core's format table, built-in or added, raises
    // IllegalArgumentException.
    Reference<vx::beans::XPropertySet> getByKey(std::int32_t key) override {
        checkAlive(*core_, u"getByKey");
        const Core::FormatEntry* e = core_->format(key);
        if (!e) throw IllegalArgumentException(u"getByKey: there is no number format with the key " + num(key));
        return new FormatPropertiesImpl(e->code);
    }
    // With scan set, the code must first parse as a number format, or the parser's reason is
    // reported. Either way, the lookup itself is done by queryFormat on the code exactly as given.
    std::int32_t queryKey(const OUString& code, const vx::lang::Locale&, bool scan) override {
        checkAlive(*core_, u"queryKey");
        if (scan) {
            NumberFormatCode parsed;
            OUString why;
            if (!parseNumberFormat(code, parsed, &why))
                throw vx::util::MalformedNumberFormatException(u"queryKey: malformed format code " + code + u": " + why);
        }
        return core_->queryFormat(code);
    }
    // The locale plays no part. Validating the code and handing out a key are left to addFormat.
    std::int32_t addNew(const OUString& code, const vx::lang::Locale&) override {
        checkAlive(*core_, u"addNew");
        return core_->addFormat(code, u"addNew");
    }

private:
    CorePtr core_;
};

// ---- several blocks ---------------------------------------------------------------------

// "com.qam.vexo.sheet.SheetCellRanges": blocks of cells, possibly on several sheets.
class SheetCellRangesImpl : public cppu::WeakImplHelper<vx::sheet::XSheetCellRangeContainer, vx::lang::XServiceInfo> {
public:
    // A standalone container made by the document's createInstance or by the view's getSelection.
    // Each block is held as an anchor and follows row and column deletion.
    explicit SheetCellRangesImpl(CorePtr core) : core_(std::move(core)) {}

    // The merge flag is ignored: each call appends one block, even if it repeats or overlaps
    // another. The end must not come before the start, so StartColumn 3 with EndColumn 2 is
    // refused.
    void addRangeAddress(const CellRangeAddress& a, bool) override {
        static const OUString op(u"addRangeAddress");
        checkAlive(*core_, op);
        if (a.Sheet < 0 || a.Sheet >= static_cast<std::int32_t>(core_->sheets.size()))
            throw IndexOutOfBoundsException(op + u": there is no sheet " + num(a.Sheet));
        if (a.StartColumn < 0 || a.StartRow < 0 || a.EndColumn < a.StartColumn || a.EndRow < a.StartRow ||
            a.EndColumn >= kMaxColumns || a.EndRow >= kMaxRows)
            throw IndexOutOfBoundsException(op + u": the block does not lie within the sheet");
        add(core_->sheets[a.Sheet].get(), Rect{a.StartColumn, a.StartRow, a.EndColumn, a.EndRow});
    }
    // Only blocks whose sheet still exists are reported. Each block carries its current position,
    // which follows deletions, and its sheet's index narrowed to 16 bits.
    Sequence<CellRangeAddress> getRangeAddresses() override {
        std::vector<CellRangeAddress> out;
        for (auto& b : live()) out.push_back({static_cast<std::int16_t>(b->sheet->index), b->rect.c0, b->rect.r0, b->rect.c1, b->rect.r1});
        return Sequence<CellRangeAddress>(std::move(out));
    }
    // Counts live blocks only. With three blocks where the second one's sheet was removed, the
    // count is 2 and index 1 is the third block.
    std::int32_t getCount() override { return static_cast<std::int32_t>(live().size()); }
    Any getByIndex(std::int32_t index) override {
        auto blocks = live();
        if (index < 0 || index >= static_cast<std::int32_t>(blocks.size()))
            throw IndexOutOfBoundsException(u"getByIndex: there is no block " + num(index));
        return Any(rangeObject(core_, blocks[index]->sheet, blocks[index]->rect));
    }
    Type getElementType() override { return cppu::TypeOf<vx::table::XCellRange>::get(); }
    bool hasElements() override { return getCount() > 0; }

    OUString getImplementationName() override { return u"officehost.sheet.SheetCellRanges"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.SheetCellRanges"; }
    Sequence<OUString> getSupportedServiceNames() override { return nameList({u"com.qam.vexo.sheet.SheetCellRanges"}); }

    // Each block becomes an anchor of its own, registered with the core. The core keeps it up to
    // date and sets its sheet to null when the block's cells are gone.
    void add(Sheet* s, const Rect& r) { blocks_.push_back(std::make_unique<Anchor>(*core_, s, r)); }
    // The blocks whose cells still exist.
    std::vector<Anchor*> live() {
        std::vector<Anchor*> out;
        for (auto& b : blocks_)
            if (b->sheet) out.push_back(b.get());
        return out;
    }
    // Lets the view check that the container belongs to the same document before taking its
    // blocks.
    const CorePtr& core() const { return core_; }

private:
    CorePtr core_;
    std::vector<std::unique_ptr<Anchor>> blocks_;
};

// ---- the document -----------------------------------------------------------------------

std::atomic<std::int32_t> untitledCounter{0};

// A spreadsheet document.  Controllers, listeners and dispose are
// common::DocumentModel's, its file common::FileDocumentModel's.
class SpreadsheetDocumentImpl
    : public common::FileDocumentModel<vx::sheet::XSpreadsheetDocument, vx::frame::XModel, vx::sheet::XCalculatable,
                                       vx::frame::XTitle, vx::util::XNumberFormatsSupplier, vx::beans::XPropertySet,
                                       vx::lang::XMultiServiceFactory, vx::lang::XServiceInfo> {
public:
    // A new document starts with one sheet named "Sheet1". Only documents without a location get a
    // number from the process-wide counter, so they become "Untitled 1", "Untitled 2" and so on,
    // and a number is never given twice.
    explicit SpreadsheetDocumentImpl(const OUString& location) : core_(std::make_shared<Core>()) {
        core_->insertSheet(u"Sheet1", 0);
        core_->location = location;
        if (location.isEmpty()) untitled_ = u"Untitled " + num(++untitledCounter);
    }
    // Objects that still hold the core keep it in memory. Once it is disposed, they raise
    // DisposedException.
    ~SpreadsheetDocumentImpl() override { core_->dispose(); }

    // Makes a new container on each call. All containers are views of the same core.
    Reference<vx::sheet::XSpreadsheets> getSheets() override {
        checkAlive(*core_, u"getSheets");
        return new SpreadsheetsImpl(core_);
    }

    OUString getURL() override { return core_->location; }

    // Gives back only the URL, and only when there is a location; otherwise the sequence is empty.
    Sequence<vx::beans::PropertyValue> getArgs() override {
        if (core_->location.isEmpty()) return {};
        return {vx::beans::PropertyValue{u"URL", 0, Any(core_->location), vx::beans::PropertyState_DIRECT_VALUE}};
    }

    void calculate() override {
        checkAlive(*core_, u"calculate");
        core_->calculate();
    }
    void calculateAll() override {
        checkAlive(*core_, u"calculateAll");
        core_->calculateAll();
    }
    bool isAutomaticCalculationEnabled() override { return core_->autoCalc; }
    void enableAutomaticCalculation(bool enabled) override {
        checkAlive(*core_, u"enableAutomaticCalculation");
        // Results that automatic calculation has not needed yet are brought up to
        // date first, so that switching it off keeps current results.
        if (core_->autoCalc && !enabled) core_->calculate();
        // Switching back on does not calculate anything here. Results are recalculated as they are
        // needed.
        core_->autoCalc = enabled;
    }

    // The title is chosen in this order: a title that was set, then the untitled name, then the
    // last path segment of the location, percent-decoded as UTF-8. A location ending in
    // "/a%20b.ods" gives "a b.ods". A location without '/' is decoded whole, since lastIndexOf
    // gives -1.
    OUString getTitle() override {
        if (!core_->title.isEmpty()) return core_->title;
        if (core_->location.isEmpty()) return untitled_;
        OUString last = core_->location.copy(core_->location.lastIndexOf(u'/') + 1);
        return rtl::Uri::decode(last, rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8);
    }
    void setTitle(const OUString& title) override { core_->title = title; }

    Reference<vx::beans::XPropertySet> getNumberFormatSettings() override { return {}; }
    Reference<vx::util::XNumberFormats> getNumberFormats() override {
        checkAlive(*core_, u"getNumberFormats");
        return new NumberFormatsImpl(core_);
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override { return {}; }
    // NamedRanges is refused with a veto because it is read-only. Any other name goes to
    // unknownProperty.
    void setPropertyValue(const OUString& name, const Any&) override {
        if (name == u"NamedRanges")
            throw vx::beans::PropertyVetoException(u"setPropertyValue: property NamedRanges is read-only");
        common::unknownProperty(u"setPropertyValue", name);
    }
    // NamedRanges gives a new container of the document-wide names, meaning those with a null
    // scope.
    Any getPropertyValue(const OUString& name) override {
        checkAlive(*core_, u"getPropertyValue");
        if (name == u"NamedRanges") return Any(namesObject(core_, nullptr));
        common::unknownProperty(u"getPropertyValue", name);
    }

    // Only SheetCellRanges can be created. Any other service name gives an empty reference, not an
    // exception.
    Reference<XInterface> createInstance(const OUString& service) override {
        checkAlive(*core_, u"createInstance");
        if (service == u"com.qam.vexo.sheet.SheetCellRanges")
            return Reference<XInterface>(static_cast<vx::sheet::XSheetCellRangeContainer*>(new SheetCellRangesImpl(core_)));
        return {};
    }
    // The arguments are ignored, so this behaves exactly like createInstance.
    Reference<XInterface> createInstanceWithArguments(const OUString& service, const Sequence<Any>&) override {
        return createInstance(service);
    }
    Sequence<OUString> getAvailableServiceNames() override { return nameList({u"com.qam.vexo.sheet.SheetCellRanges"}); }

    OUString getImplementationName() override { return u"officehost.sheet.SpreadsheetDocument"; }
    bool supportsService(const OUString& n) override {
        return n == u"com.qam.vexo.sheet.SpreadsheetDocument" || n == u"com.qam.vexo.document.OfficeDocument";
    }
    Sequence<OUString> getSupportedServiceNames() override {
        return nameList({u"com.qam.vexo.sheet.SpreadsheetDocument", u"com.qam.vexo.document.OfficeDocument"});
    }

    // The view, the controller factory and the counter functions reach the core through this
    // accessor.
    const CorePtr& core() const { return core_; }

private:
    // Called by the common dispose. It takes the core down, and objects of this document then
    // refuse further calls.
    void disposeContent() override { core_->dispose(); }
    // Lets the file document model read and store the location in the core, where getURL and
    // getTitle find it.
    OUString& location() override { return core_->location; }

    CorePtr core_;
    OUString untitled_;
};

// ---- the view ---------------------------------------------------------------------------

// The view of a spreadsheet: the active sheet, the selected blocks and the
// frozen rows and columns.  No window, scrolling or split panes of its own:
// the split position is the frozen one.
class SheetViewImpl
    : public cppu::WeakImplHelper<vx::frame::XController, vx::sheet::XSpreadsheetView, vx::view::XSelectionSupplier,
                                  vx::sheet::XViewFreezable, vx::sheet::XViewSplitable, vx::lang::XServiceInfo> {
public:
    // The initializer of active_ calls core(), which reads model_. This works only because model_
    // is declared before active_. The active sheet's anchor covers the whole sheet, and the first
    // selection is A1 of the first sheet.
    explicit SheetViewImpl(Reference<SpreadsheetDocumentImpl> model)
        : model_(std::move(model)), active_(std::make_unique<Anchor>(*core(), firstSheet(), wholeSheet())) {
        active_->wholeSheet = true;
        selectBlock(firstSheet(), Rect{0, 0, 0, 0});
    }
    ~SheetViewImpl() override { model_->forget(this); }

    void attachFrame(const Reference<vx::frame::XFrame>& frame) override { frame_ = frame.get(); }
    // Only the model this view was made for is accepted. Any other model gives false and changes
    // nothing.
    bool attachModel(const Reference<vx::frame::XModel>& model) override {
        return Reference<vx::frame::XModel>::sameObject(model.get(), static_cast<vx::frame::XModel*>(model_.get()));
    }
    bool suspend(bool) override { return true; }
    Reference<vx::frame::XFrame> getFrame() override { return frame_; }
    Reference<vx::frame::XModel> getModel() override { return model_.get(); }

    // If the active sheet has been removed, the view falls back to the first sheet.
    Reference<vx::sheet::XSpreadsheet> getActiveSheet() override {
        checkAlive(*core(), u"getActiveSheet");
        Sheet* s = activeSheet();
        return s ? sheetObject(core(), s) : nullptr;
    }
    // Only the sheet of the resolved block is kept. The block itself is ignored, and the selection
    // is left as it was.
    void setActiveSheet(const Reference<vx::sheet::XSpreadsheet>& sheet) override {
        checkAlive(*core(), u"setActiveSheet");
        Sheet* s = nullptr;
        Rect r;
        if (!resolveBlock(sheet.get(), *core(), s, r))
            throw IllegalArgumentException(u"setActiveSheet: the sheet is not a sheet of this document");
        active_->sheet = s;
    }

    // Three outcomes. An object that resolves to a block of this document replaces the selection.
    // A SheetCellRanges of this document with live blocks replaces it with those blocks. Anything
    // else gives false and keeps the current selection. A value that is not an object raises
    // IllegalArgumentException.
    bool select(const Any& selection) override {
        checkAlive(*core(), u"select");
        if (selection.getValueTypeClass() != ::zel::uno::TypeClass_INTERFACE)
            throw IllegalArgumentException(u"select: expected an object, got " + selection.getValueTypeName());
        Reference<XInterface> obj(selection, REF_QUERY);
        Sheet* s = nullptr;
        Rect r;
        if (resolveBlock(obj.get(), *core(), s, r)) {
            selectBlock(s, r);
            return true;
        }
        auto* ranges = dynamic_cast<SheetCellRangesImpl*>(obj.get());
        // A container from another document, or any other object, is not selectable. Comparing
        // core pointers tells the documents apart.
        if (!ranges || ranges->core() != core()) return false;
        auto blocks = ranges->live();
        if (blocks.empty()) return false;
        selected_.clear();
        // The blocks are copied into anchors owned by the view, so later changes to the container
        // leave the selection alone. The first block's sheet becomes the active one.
        for (Anchor* b : blocks) selected_.push_back(std::make_unique<Anchor>(*core(), b->sheet, b->rect));
        active_->sheet = blocks.front()->sheet;
        return true;
    }
    // Blocks whose cells are gone are dropped first. If none are left, A1 of the active sheet is
    // selected. One block is returned as a range object; several are returned as a new
    // SheetCellRanges.
    Any getSelection() override {
        checkAlive(*core(), u"getSelection");
        std::erase_if(selected_, [](const std::unique_ptr<Anchor>& a) { return !a->sheet; });
        if (selected_.empty()) {
            if (Sheet* s = activeSheet()) selectBlock(s, Rect{0, 0, 0, 0});
            else return Any();
        }
        if (selected_.size() == 1) return Any(rangeObject(core(), selected_[0]->sheet, selected_[0]->rect));
        Reference<SheetCellRangesImpl> ranges(new SheetCellRangesImpl(core()));
        for (auto& b : selected_) ranges->add(b->sheet, b->rect);
        return Any(Reference<vx::container::XIndexAccess>(ranges.get()));
    }

    bool hasFrozenPanes() override { return frozenColumns_ > 0 || frozenRows_ > 0; }
    // Freezing at 0 and 0 unfreezes. Values must lie within the sheet: 16,384 columns, for
    // example, is refused.
    void freezeAtPosition(std::int32_t columns, std::int32_t rows) override {
        if (columns < 0 || rows < 0 || columns >= kMaxColumns || rows >= kMaxRows)
            throw IllegalArgumentException(u"freezeAtPosition: expected columns and rows within the sheet, got " +
                                           num(columns) + u" and " + num(rows));
        frozenColumns_ = columns;
        frozenRows_ = rows;
    }
    // There are no split panes apart from freezing, so the split state simply mirrors the frozen
    // rows and columns.
    bool getIsWindowSplit() override { return hasFrozenPanes(); }
    std::int32_t getSplitColumn() override { return frozenColumns_; }
    std::int32_t getSplitRow() override { return frozenRows_; }

    OUString getImplementationName() override { return u"officehost.sheet.SpreadsheetView"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.SpreadsheetView"; }
    Sequence<OUString> getSupportedServiceNames() override { return nameList({u"com.qam.vexo.sheet.SpreadsheetView"}); }

private:
    const CorePtr& core() const { return model_->core(); }
    // Gives null when the core has no sheets. The anchors and selectBlock accept that null.
    Sheet* firstSheet() const { return core()->sheets.empty() ? nullptr : core()->sheets[0].get(); }
    static Rect wholeSheet() { return Rect{0, 0, kMaxColumns - 1, kMaxRows - 1}; }
    // The active sheet; the first one when it was removed.
    Sheet* activeSheet() {
        if (!active_->sheet) active_->sheet = firstSheet();
        return active_->sheet;
    }
    // The selection is always cleared. A null sheet leaves it empty and does not change the active
    // sheet.
    void selectBlock(Sheet* s, const Rect& r) {
        selected_.clear();
        if (!s) return;
        selected_.push_back(std::make_unique<Anchor>(*core(), s, r));
        active_->sheet = s;
    }

    Reference<SpreadsheetDocumentImpl> model_;
    std::unique_ptr<Anchor> active_;
    std::vector<std::unique_ptr<Anchor>> selected_;
    std::int32_t frozenColumns_ = 0, frozenRows_ = 0;
    vx::frame::XFrame* frame_ = nullptr;
};

// Only documents made by this host pass the cast. Any other model gives null.
SpreadsheetDocumentImpl* documentOf(const Reference<vx::frame::XModel>& model) {
    return dynamic_cast<SpreadsheetDocumentImpl*>(model.get());
}

} // namespace

// Makes a new container on each call. A null scope gives the document-wide names, and a sheet
// gives that sheet's local names.
Reference<vx::sheet::XNamedRanges> namesObject(const CorePtr& core, Sheet* scope) {
    return new NamedRangesImpl(core, scope);
}

Reference<vx::frame::XModel> createSpreadsheetDocument(const OUString& location) {
    return new SpreadsheetDocumentImpl(location);
}

// Refuses models from elsewhere and disposed documents. The view then starts on the first sheet
// with A1 selected.
Reference<vx::frame::XController> createSpreadsheetController(const Reference<vx::frame::XModel>& model) {
    SpreadsheetDocumentImpl* doc = documentOf(model);
    if (!doc)
        throw IllegalArgumentException(u"createSpreadsheetController: the model is not a spreadsheet document of this host");
    checkAlive(*doc->core(), u"createSpreadsheetController");
    return new SheetViewImpl(doc);
}

} // namespace officehost::sheet

namespace officehost {

// Reads the core's running counts of formulas evaluated and cells read. They count up from the
// last reset.
SheetCalculationCounts sheetCalculationCounts(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model) {
    auto* doc = sheet::documentOf(model);
    if (!doc) throw ::zel::uno::RuntimeException(u"sheetCalculationCounts: the model is not a spreadsheet document of this host");
    return {doc->core()->counters.formulasEvaluated, doc->core()->counters.cellsRead};
}

void resetSheetCalculationCounts(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model) {
    auto* doc = sheet::documentOf(model);
    if (!doc)
        throw ::zel::uno::RuntimeException(u"resetSheetCalculationCounts: the model is not a spreadsheet document of this host");
    // Sets both counters to zero. Values set and results already calculated are unaffected.
    doc->core()->counters = {};
}

} // namespace officehost
