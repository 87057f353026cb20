// The pivot table wrapper: a host data pilot table found again by name in its
// sheet's collection on every call; row and column groups, values and filters
// set on the field of a 1-based source column, each followed by a refresh.

#include "spreadsheet.hxx"

#include <cppu/implbase.hxx>

namespace corvane::detail {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::REF_QUERY_THROW;

namespace {

struct Function {
    const char16_t* name;
    vx::sheet::GeneralFunction value;
};
// Matched against the lowercased function name. "counta" maps to the host's COUNT and "count" to
// COUNTNUMS, so the names here do not follow the enum names.
constexpr Function FUNCTIONS[] = {
    {u"sum", vx::sheet::GeneralFunction_SUM},         {u"counta", vx::sheet::GeneralFunction_COUNT},
    {u"count", vx::sheet::GeneralFunction_COUNTNUMS}, {u"average", vx::sheet::GeneralFunction_AVERAGE},
    {u"max", vx::sheet::GeneralFunction_MAX},         {u"min", vx::sheet::GeneralFunction_MIN},
    {u"product", vx::sheet::GeneralFunction_PRODUCT}, {u"stdev", vx::sheet::GeneralFunction_STDEV},
    {u"stdevp", vx::sheet::GeneralFunction_STDEVP},   {u"var", vx::sheet::GeneralFunction_VAR},
    {u"varp", vx::sheet::GeneralFunction_VARP},
};

// The column message names the operation itself: it passes the wrapping unchanged.
struct ColumnError {
    OUString message;
};

// Keeps only the sheet's data pilot collection and the table name. liveTable looks the table up on
// every call, and each field change ends with a refresh of that live table.
class PivotTableImpl : public cppu::WeakImplHelper<XPivotTable> {
public:
    PivotTableImpl(const Reference<vx::sheet::XDataPilotTables>& tables, const OUString& name)
        : tables_(tables), name_(name) {}

    Reference<::zel::uno::XInterface> getuno() override { return liveTable(); }
    OUString getName() override { return name_; }

    // Row and column groups differ only in the orientation passed to orient.
    Reference<XPivotTable> addRowGroup(std::int32_t column) override {
        orient(column, vx::sheet::DataPilotFieldOrientation_ROW, u"addRowGroup");
        return this;
    }
    Reference<XPivotTable> addColumnGroup(std::int32_t column) override {
        orient(column, vx::sheet::DataPilotFieldOrientation_COLUMN, u"addColumnGroup");
        return this;
    }
    Reference<XPivotTable> addPivotValue(std::int32_t column, const OUString& function) override {
        const OUString lower = function.toAsciiLowerCase();
        const Function* found = nullptr;
        for (const auto& f : FUNCTIONS)
            if (lower == f.name) found = &f;
        // The function is checked before any host call, so an unknown name throws this message
        // outside wrapped.
        if (!found)
            throw RuntimeException(
                u"addPivotValue: expected sum, counta, count, average, max, min, product, stdev, stdevp, var or varp, got " +
                function);
        fieldOperation(u"addPivotValue", [&] {
            Reference<vx::beans::XPropertySet> field = fieldProperties(column, u"addPivotValue");
            // The field becomes a data field first, then gets its aggregate function.
            field->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_DATA));
            field->setPropertyValue(u"Function", Any(found->value));
            liveTable()->refresh();
        });
        return this;
    }
    Reference<XPivotTable> addFilter(std::int32_t column, const OUString& value) override {
        fieldOperation(u"addFilter", [&] {
            Reference<vx::beans::XPropertySet> field = fieldProperties(column, u"addFilter");
            // A filter makes the field a page field, selects the given value and turns that
            // selection on, in this order, before refreshing.
            field->setPropertyValue(u"Orientation", Any(vx::sheet::DataPilotFieldOrientation_PAGE));
            field->setPropertyValue(u"SelectedPage", Any(value));
            field->setPropertyValue(u"UseSelectedPage", Any(true));
            liveTable()->refresh();
        });
        return this;
    }
    // After removal liveTable throws for this name, so the wrapper cannot be used further.
    void remove() override {
        wrapped(u"remove", [&] { tables_->removeByName(name_); });
    }

private:
    Reference<vx::sheet::XDataPilotTable> liveTable() {
        if (!tables_->hasByName(name_))
            throw RuntimeException(u"the pivot table " + name_ + u" is no longer on its sheet");
        return Reference<vx::sheet::XDataPilotTable>(tables_->getByName(name_), REF_QUERY_THROW);
    }

    // Checks the 1-based column against the width of the table's source range and returns the
    // field at index column - 1. For a source from column B to column E, StartColumn 1 and
    // EndColumn 4 give a width of 4. Columns 1 to 4 are accepted, and column 4 reads field index
    // 3.
    Reference<vx::beans::XPropertySet> fieldProperties(std::int32_t column, const char16_t* operation) {
        Reference<vx::sheet::XDataPilotDescriptor> descriptor(liveTable(), REF_QUERY_THROW);
        const vx::table::CellRangeAddress source = descriptor->getSourceRange();
        // The width is computed in 64 bits so the subtraction and addition cannot overflow.
        const std::int64_t width = std::int64_t(source.EndColumn) - source.StartColumn + 1;
        if (column < 1 || column > width)
            throw ColumnError{OUString(std::u16string_view(operation)) + u": expected a source column between 1 and " +
                              OUString::number(static_cast<long long>(width)) + u", got " +
                              OUString::number(static_cast<long long>(column))};
        return Reference<vx::beans::XPropertySet>(descriptor->getDataPilotFields()->getByIndex(column - 1),
                                                   REF_QUERY_THROW);
    }

    // Runs f: host failures become "<operation>: <message>", the column message stays as it is.
    template <class F>
    void fieldOperation(const char16_t* operation, F f) {
        // ColumnError is caught outside wrapped and turned into a RuntimeException carrying its
        // text unchanged, since that text already names the operation.
        try {
            wrapped(operation, f);
        } catch (const ColumnError& e) {
            throw RuntimeException(e.message);
        }
    }

    // Shared by addRowGroup and addColumnGroup: sets the field's orientation, then refreshes the
    // table.
    void orient(std::int32_t column, vx::sheet::DataPilotFieldOrientation orientation, const char16_t* operation) {
        fieldOperation(operation, [&] {
            fieldProperties(column, operation)->setPropertyValue(u"Orientation", Any(orientation));
            liveTable()->refresh();
        });
    }

    const Reference<vx::sheet::XDataPilotTables> tables_;
    const OUString name_;
};

} // namespace

// Does not check that the table exists; a missing name throws on first use through liveTable.
Reference<XPivotTable> createPivotTable(const Reference<vx::sheet::XDataPilotTables>& tables, const OUString& name) {
    return new PivotTableImpl(tables, name);
}

} // namespace corvane::detail
