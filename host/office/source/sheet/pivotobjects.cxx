// The interface objects of data pilot tables: a sheet's collection, the
// descriptor a table is made from, the tables and their fields.  A table is
// presented by one object at a time; after removal (of it or its sheet) its
// object raises lang::DisposedException.

#include "sheet/sheetcollection.hxx"
#include "sheet/sheetdocument.hxx"
#include "sheet/sheetobjects.hxx"

#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>

namespace officehost::sheet {

namespace vx = ::com::qam::vexo;
using namespace ::officehost::sheetcore;
using vx::lang::IllegalArgumentException;
using vx::lang::IndexOutOfBoundsException;
using vx::table::CellRangeAddress;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::XInterface;

namespace {

// Exposes a sheet's data pilot tables as interface objects. DataPilotTablesImpl lists tables
// through the SheetCollection template and inserts new ones from a DescriptorImpl, which holds
// settings before insertion. DataPilotTableImpl presents one PivotTable node. FieldsImpl and
// FieldImpl reach field settings through SpecHolder, which both the descriptor and the table
// implement. A node records its presenting object in `obj`, tableObject reuses that object, and
// removal calls nodeGone so every later call on it goes to gone(). Field objects keep only an
// index and re-read current() on each call. dataPilotFieldOrder ranks fields by the order stamp
// that orientation changes set.
OUString num(std::int64_t n) { return OUString::number(static_cast<long long>(n)); }

// What fields reach their settings through: a descriptor or a table.
class SpecHolder {
public:
    // Returns the settings that fields read and write, after the implementation's liveness checks;
    // op names the calling operation in the exception text.
    virtual PivotDefinition& definition(const OUString& op) = 0;
    // The interface a field object keeps a Reference to, so that the holder outlives the plain
    // SpecHolder& the field also stores.
    virtual XInterface* holder() = 0;

protected:
    // Protected and non-virtual, because a holder's lifetime belongs to its reference-counted
    // interface object and it is never deleted through a SpecHolder pointer.
    ~SpecHolder() = default;
};

// One field, addressed only by its position in definition.current(), so it follows whatever field
// list the holder has at the time of each call.
class FieldImpl : public cppu::WeakImplHelper<vx::beans::XPropertySet> {
public:
    // keep_ is taken from holder.holder() before holder_ is stored, and it keeps the object behind
    // the holder_ reference alive.
    FieldImpl(CorePtr core, SpecHolder& holder, std::size_t index)
        : core_(std::move(core)), keep_(holder.holder()), holder_(holder), index_(index) {}

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override { return {}; }
    // The definition is resolved first, which throws for a gone document or table, and then the
    // field, which throws for a stale index; only after that is the name matched.
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        PivotDefinition& definition = holder_.definition(op);
        PivotField& f = field(definition, op);
        if (name == u"Orientation") {
            vx::sheet::DataPilotFieldOrientation o;
            if (!(value >>= o)) common::wrongType(op, name, cppu::TypeOf<vx::sheet::DataPilotFieldOrientation>::get(), value);
            // The order stamp moves only when the orientation really changes. Example: with
            // nextOrder 3, moving a field from row to column gives it order 3 and leaves nextOrder
            // at 4; setting the same orientation again keeps its stamp.
            if (f.orientation != o) f.order = definition.nextOrder++;
            f.orientation = o;
        } else if (name == u"Function") {
            vx::sheet::GeneralFunction g;
            if (!(value >>= g)) common::wrongType(op, name, cppu::TypeOf<vx::sheet::GeneralFunction>::get(), value);
            f.function = g;
        } else if (name == u"SelectedPage") {
            // The extraction writes straight into the field, so a successful call needs no
            // separate assignment.
            if (!(value >>= f.selectedPage)) common::wrongType(op, name, cppu::TypeOf<OUString>::get(), value);
        } else if (name == u"UseSelectedPage") {
            if (!(value >>= f.useSelectedPage)) common::wrongType(op, name, cppu::TypeOf<bool>::get(), value);
        } else {
            common::unknownProperty(op, name);
        }
    }
    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        PivotDefinition& definition = holder_.definition(op);
        PivotField& f = field(definition, op);
        if (name == u"Orientation") return Any(static_cast<vx::sheet::DataPilotFieldOrientation>(f.orientation));
        if (name == u"Function") return Any(static_cast<vx::sheet::GeneralFunction>(f.function));
        if (name == u"SelectedPage") return Any(f.selectedPage);
        if (name == u"UseSelectedPage") return Any(f.useSelectedPage);
        common::unknownProperty(op, name);
    }

private:
    // The field list is fetched afresh on every access, so an index can be valid at getByIndex
    // time and stale later.
    PivotField& field(PivotDefinition& definition, const OUString& op) {
        auto& fields = definition.current();
        if (index_ >= fields.size()) gone(op);  // its source column was deleted
        return fields[index_];
    }
    CorePtr core_;
    Reference<XInterface> keep_;  // keeps the holder alive
    SpecHolder& holder_;
    std::size_t index_;
};

class FieldsImpl : public cppu::WeakImplHelper<vx::container::XIndexAccess> {
public:
    FieldsImpl(CorePtr core, SpecHolder& holder) : core_(std::move(core)), keep_(holder.holder()), holder_(holder) {}
    // Reads the live field count on every call, so it follows source-range changes and throws once
    // the holder is gone.
    std::int32_t getCount() override { return static_cast<std::int32_t>(holder_.definition(u"getCount").current().size()); }
    Any getByIndex(std::int32_t index) override {
        if (index < 0 || index >= getCount())
            throw IndexOutOfBoundsException(u"getByIndex: there is no field " + num(index) + u" of " + num(getCount()));
        // Each call makes a new FieldImpl, so two calls with the same index give distinct objects
        // that address the same field.
        return Any(Reference<vx::beans::XPropertySet>(new FieldImpl(core_, holder_, std::size_t(index))));
    }
    Type getElementType() override { return cppu::TypeOf<vx::beans::XPropertySet>::get(); }
    bool hasElements() override { return getCount() > 0; }

private:
    CorePtr core_;
    Reference<XInterface> keep_;
    SpecHolder& holder_;
};

// Precondition: a.sheet is non-null, which every caller checks first. The sheet index is narrowed
// to the 16-bit Sheet field of the address.
CellRangeAddress addressOf(const Anchor& a) {
    return {static_cast<std::int16_t>(a.sheet->index), a.rect.c0, a.rect.r0, a.rect.c1, a.rect.r1};
}

// Checks the sheet index and the block first, then replaces the source. Example: StartColumn 2
// with EndColumn 1 is refused, and so is EndRow equal to kMaxRows.
void setSource(Core& core, PivotDefinition& definition, const CellRangeAddress& a, const OUString& op) {
    if (a.Sheet < 0 || a.Sheet >= static_cast<std::int32_t>(core.sheets.size()))
        throw IllegalArgumentException(op + u": there is no sheet " + num(a.Sheet));
    if (a.StartColumn < 0 || a.StartRow < 0 || a.EndColumn < a.StartColumn || a.EndRow < a.StartRow ||
        a.EndColumn >= kMaxColumns || a.EndRow >= kMaxRows)
        throw IllegalArgumentException(op + u": the source block does not lie within its sheet");
    // The new Anchor links itself into the core's anchor list, so row and column edits move or
    // detach the source block. The previous source anchor is destroyed here and unlinks itself.
    definition.source = std::make_unique<Anchor>(core, core.sheets[a.Sheet].get(),
                                           Rect{a.StartColumn, a.StartRow, a.EndColumn, a.EndRow});
    // The old source's field settings are dropped. current() is then called with its result
    // unused, for its effect on the emptied list.
    definition.fields.clear();
    definition.current();
}

// A descriptor not yet made into a table: it holds its own settings.
class DescriptorImpl : public cppu::WeakImplHelper<vx::sheet::XDataPilotDescriptor>, public SpecHolder {
public:
    // Holds its own name and definition and is tied to the core only, not to any sheet.
    explicit DescriptorImpl(CorePtr core) : core_(std::move(core)) {}
    // Only the document is checked, because a descriptor has no node that can be removed.
    PivotDefinition& definition(const OUString& op) override {
        checkAlive(*core_, op);
        return spec_;
    }
    XInterface* holder() override { return static_cast<vx::sheet::XDataPilotDescriptor*>(this); }

    OUString getName() override { return name_; }
    void setName(const OUString& name) override { name_ = name; }
    // An unset source, or one whose sheet was detached by a sheet removal or a row or column
    // deletion, reads as an empty address instead of throwing.
    CellRangeAddress getSourceRange() override {
        if (!spec_.source || !spec_.source->sheet) return {};
        return addressOf(*spec_.source);
    }
    void setSourceRange(const CellRangeAddress& a) override { setSource(*core_, definition(u"setSourceRange"), a, u"setSourceRange"); }
    Reference<vx::container::XIndexAccess> getDataPilotFields() override { return new FieldsImpl(core_, *this); }

    // Gives access without the liveness check. insertNewByName uses it after it has already
    // checked the sheet through sheet().
    PivotDefinition& own() { return spec_; }
    const CorePtr& core() const { return core_; }

private:
    CorePtr core_;
    OUString name_;
    PivotDefinition spec_;
};

// Presents one inserted PivotTable. As a Linked object, the core can detach it through nodeGone
// before the node is freed.
class DataPilotTableImpl
    : public cppu::WeakImplHelper<vx::sheet::XDataPilotTable, vx::sheet::XDataPilotDescriptor, vx::lang::XServiceInfo>,
      public SpecHolder,
      public Linked {
public:
    // Sets the node's back-link, which tableObject reads to hand out this same object again.
    DataPilotTableImpl(CorePtr core, PivotTable* table) : core_(std::move(core)), table_(table) { table_->obj = this; }
    ~DataPilotTableImpl() override {
        // The back-link is cleared only while the node still exists; after that, tableObject makes
        // a fresh object for the table.
        if (table_) table_->obj = nullptr;
    }
    // Called just before the node is destroyed. From then on table() sends every call to gone().
    void nodeGone() override { table_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::sheet::XDataPilotTable*>(this); }
    PivotDefinition& definition(const OUString& op) override { return table(op).definition; }
    XInterface* holder() override { return static_cast<vx::sheet::XDataPilotTable*>(this); }

    CellRangeAddress getOutputRange() override {
        PivotTable& t = table(u"getOutputRange");
        // The output block is preferred. Before any output exists, or after its anchor lost its
        // sheet, the single position cell is reported.
        if (t.output && t.output->sheet) return addressOf(*t.output);
        if (!t.position->sheet) gone(u"getOutputRange");
        return addressOf(*t.position);
    }
    // Each call checks the table first, then hands it to refreshPivot.
    void refresh() override { refreshPivot(*core_, table(u"refresh"), u"refresh"); }

    OUString getName() override { return table(u"getName").name; }
    // Always throws, whatever name is given.
    void setName(const OUString&) override {
        throw ::zel::uno::RuntimeException(u"setName: a data pilot table keeps the name it was inserted under");
    }
    CellRangeAddress getSourceRange() override {
        PivotTable& t = table(u"getSourceRange");
        // A source whose anchor lost its sheet (its sheet removed or its block deleted) makes the
        // table report itself gone here.
        if (!t.definition.source || !t.definition.source->sheet) gone(u"getSourceRange");
        return addressOf(*t.definition.source);
    }
    void setSourceRange(const CellRangeAddress& a) override {
        setSource(*core_, table(u"setSourceRange").definition, a, u"setSourceRange");
    }
    Reference<vx::container::XIndexAccess> getDataPilotFields() override {
        // Called only for its check, so a removed table fails here instead of when the fields are
        // later used.
        table(u"getDataPilotFields");
        return new FieldsImpl(core_, *this);
    }

    OUString getImplementationName() override { return u"officehost.sheet.DataPilotTable"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.sheet.DataPilotTable"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.sheet.DataPilotTable")}; }

private:
    // The document is checked before the node, so a disposed document raises its own exception
    // even when the node pointer is still set.
    PivotTable& table(const OUString& op) {
        checkAlive(*core_, op);
        if (!table_) gone(op);
        return *table_;
    }
    CorePtr core_;
    PivotTable* table_;
};

// Gives at most one object per table. In this file only DataPilotTableImpl's constructor sets obj,
// which is why the downcast holds.
Reference<vx::sheet::XDataPilotTable> tableObject(const CorePtr& core, PivotTable* t) {
    if (t->obj) return static_cast<DataPilotTableImpl*>(t->obj);
    return new DataPilotTableImpl(core, t);
}

// The data pilot tables of one sheet, by name (exactly) and in insertion order.
struct PivotTablesTraits {
    using Node = PivotTable;
    using Element = vx::sheet::XDataPilotTable;
    static constexpr const char16_t* noun = u"table";
    static constexpr const char16_t* implementation = u"officehost.sheet.DataPilotTables";
    static constexpr const char16_t* service = u"com.qam.vexo.sheet.DataPilotTables";
    static std::vector<std::unique_ptr<PivotTable>>& list(Sheet& s) { return s.pivots; }
    static Reference<Element> object(const CorePtr& core, PivotTable* t, Sheet*) { return tableObject(core, t); }
    // Clears the table's output cells while the node still exists, then detaches its object; the
    // collection erases the node afterwards.
    static void removing(Core& core, PivotTable& t) {
        clearPivotOutput(core, t);
        if (t.obj) t.obj->nodeGone();
    }
};

// Adds descriptor creation and insertion to the shared collection behaviour.
class DataPilotTablesImpl : public SheetCollection<PivotTablesTraits, vx::sheet::XDataPilotTables> {
public:
    using SheetCollection::SheetCollection;

    Reference<vx::sheet::XDataPilotDescriptor> createDataPilotDescriptor() override {
        // Called only to check that the sheet and document are alive; the descriptor itself is
        // bound to the core alone.
        sheet(u"createDataPilotDescriptor");
        return new DescriptorImpl(core_);
    }
    void insertNewByName(const OUString& name, const vx::table::CellAddress& position,
                         const Reference<vx::sheet::XDataPilotDescriptor>& descriptor) override {
        static const OUString op(u"insertNewByName");
        Sheet& s = sheet(op);
        if (name.isEmpty()) throw IllegalArgumentException(op + u": a table name must not be empty");
        if (find(s, name)) throw vx::container::ElementExistException(op + u": a table named " + name + u" already exists");
        if (position.Sheet != s.index)
            throw IllegalArgumentException(op + u": the position must lie on the sheet of the collection");
        if (position.Column < 0 || position.Column >= kMaxColumns || position.Row < 0 || position.Row >= kMaxRows)
            throw IllegalArgumentException(op + u": the position lies outside the sheet");
        // Refuses any other descriptor implementation, including a DataPilotTableImpl, which also
        // implements XDataPilotDescriptor.
        auto* d = dynamic_cast<DescriptorImpl*>(descriptor.get());
        if (!d || d->core() != core_) throw IllegalArgumentException(op + u": expected a descriptor of this collection");
        PivotDefinition& from = d->own();
        if (!from.source || !from.source->sheet) throw IllegalArgumentException(op + u": the descriptor has no source range");
        auto t = std::make_unique<PivotTable>();
        t->name = name;
        // The rectangle is copied into a new anchor, so later changes to the descriptor do not
        // reach the table.
        t->definition.source = std::make_unique<Anchor>(*core_, from.source->sheet, from.source->rect);
        // The field settings and the order counter are copied by value, so stamps set on the table
        // continue from where the descriptor stopped.
        t->definition.fields = from.current();
        t->definition.nextOrder = from.nextOrder;
        t->position = std::make_unique<Anchor>(*core_, &s, Rect{position.Column, position.Row, position.Column, position.Row});
        // t joins s.pivots only after refreshPivot returns. If it throws, t is destroyed on
        // unwinding and its anchors unlink themselves.
        refreshPivot(*core_, *t, op);  // refused output leaves no table behind
        s.pivots.push_back(std::move(t));
    }
};

} // namespace

// Builds a new collection object on every call; the object holds a whole-sheet anchor that follows
// this sheet.
Reference<vx::sheet::XDataPilotTables> dataPilotTablesObject(const CorePtr& core, Sheet* sheet) {
    return new DataPilotTablesImpl(core, sheet);
}

// Returns an empty vector for objects of other implementations, and otherwise the field indices
// ranked by order stamp. The sort is stable, so equal stamps keep index order. Example: stamps {2,
// 0, 2} give [1, 0, 2].
std::vector<std::int32_t> dataPilotFieldOrder(const Reference<vx::sheet::XDataPilotTable>& table) {
    auto* impl = dynamic_cast<DataPilotTableImpl*>(table.get());
    if (!impl) return {};
    // Throws through definition() when the table or its document is gone.
    const std::vector<PivotField>& fields = impl->definition(u"dataPilotFieldOrder").current();
    std::vector<std::int32_t> order(fields.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return fields[a].order < fields[b].order; });
    return order;
}

} // namespace officehost::sheet
