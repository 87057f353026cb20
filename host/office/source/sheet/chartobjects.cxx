// The embedded charts of the stand-in spreadsheet: a sheet's chart collection,
// the table charts, their chart documents, diagrams, titles and legends.
//
// What this models: charts kept per sheet (sheetcore::ChartNode) that read
// their blocks live, so the data follows later edits and row and column
// deletion; the diagram type and its "Vertical" flag, the main title and the
// legend position.  What it leaves out: drawing (nothing is rendered), axes,
// series formatting and any diagram service beyond the six it names.  A chart
// is presented by one table chart object and one chart document object at a
// time; after removal (of it or its sheet) both raise lang::DisposedException.
//
// How the blocks are read: the blocks sit side by side, each giving columns
// (series).  With column headers the first row of each block names its
// columns; with row headers the first column of each block is a label column,
// and the first block's labels name the rows.  Without headers the names are
// "Column n" and "Row n".  A cell that holds no number reads as NaN.
//
// A new chart shows columns ("com.qam.vexo.chart.BarDiagram", "Vertical" false),
// no main title and a legend on the right.

#include "sheet/sheetcollection.hxx"
#include "sheet/sheetobjects.hxx"

#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/document/embedded.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/table/charts.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>
#include <cmath>
#include <limits>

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

// Formats an integer as decimal text for the "Row n" and "Column n" names and for the sheet number
// in error messages.
OUString num(std::int64_t n) { return OUString::number(static_cast<long long>(n)); }

// The full diagram service names are this prefix plus each of the six short names. createInstance
// and getAvailableServiceNames both build them this way, so the names are listed in this order.
constexpr std::u16string_view kDiagramPrefix = u"com.qam.vexo.chart.";
const char16_t* const kDiagrams[] = {u"LineDiagram", u"AreaDiagram", u"PieDiagram",
                                     u"DonutDiagram", u"XYDiagram", u"BarDiagram"};

// Only the pie and donut services count as having no axes. Any other string, including one outside
// kDiagrams, counts as having axes and so gets the "Vertical" property.
bool hasAxes(const OUString& service) {
    return service != u"com.qam.vexo.chart.PieDiagram" && service != u"com.qam.vexo.chart.DonutDiagram";
}

using common::unknownProperty;

// Extracts a T from the Any. When the Any holds something else, common::wrongType is called with
// the operation, property name, expected type and given value.
template <class T>
T checked(const OUString& op, const OUString& name, const Any& value) {
    T out{};
    if (!(value >>= out)) {
        common::wrongType(op, name, cppu::TypeOf<T>::get(), value);
    }
    return out;
}

// A diagram: free-standing when made by createInstance, the chart's own once set.
class DiagramImpl : public cppu::WeakImplHelper<vx::chart::XDiagram, vx::beans::XPropertySet, vx::lang::XServiceInfo> {
public:
    // The ChartDiagram is shared, not copied. The chart node and every DiagramImpl made over it
    // see one state, so "Vertical" set through any of them changes what the chart shows.
    explicit DiagramImpl(std::shared_ptr<ChartDiagram> state) : state_(std::move(state)) {}
    OUString getDiagramType() override { return state_->service; }

    // For pie and donut diagrams the property set info is empty; otherwise it lists only
    // "Vertical".
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        std::vector<vx::beans::Property> props;
        if (hasAxes(state_->service)) props.push_back({u"Vertical", -1, cppu::TypeOf<bool>::get(), 0});
        return common::propertySetInfo(std::move(props));
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        // Any other name, and "Vertical" on a pie or donut diagram, goes to unknownProperty before
        // the value's type is checked.
        if (name != u"Vertical" || !hasAxes(state_->service)) unknownProperty(u"setPropertyValue", name);
        state_->vertical = checked<bool>(u"setPropertyValue", name, value);
    }
    Any getPropertyValue(const OUString& name) override {
        if (name != u"Vertical" || !hasAxes(state_->service)) unknownProperty(u"getPropertyValue", name);
        return Any(state_->vertical);
    }

    OUString getImplementationName() override { return u"officehost.chart.Diagram"; }
    // Only the diagram's own service name is supported, e.g. "com.qam.vexo.chart.LineDiagram" for
    // a line diagram.
    bool supportsService(const OUString& n) override { return n == state_->service; }
    Sequence<OUString> getSupportedServiceNames() override { return {state_->service}; }

    // setDiagram reads this so the chart node can adopt the same shared state.
    const std::shared_ptr<ChartDiagram>& state() const { return state_; }

private:
    std::shared_ptr<ChartDiagram> state_;
};

// Where the objects of one chart reach its node.
class NodeHolder : public Linked {
public:
    // node_ points at the chart's node until ChartsTraits::removing calls nodeGone. From then on
    // it is null, and node() fails for every caller.
    NodeHolder(CorePtr core, ChartNode* node) : core_(std::move(core)), node_(node) {}
    void nodeGone() override { node_ = nullptr; }
    // Checks the document first, then the chart itself. Methods that touch the node call this
    // first, so a removed chart fails before any name or value check.
    ChartNode& node(const OUString& op) {
        checkAlive(*core_, op);
        if (!node_) gone(op);
        return *node_;
    }

protected:
    // A protected, non-virtual destructor means the object is only ever destroyed through the
    // derived UNO object, never through a NodeHolder pointer.
    ~NodeHolder() = default;
    CorePtr core_;
    ChartNode* node_;
};

// A block's data part: its cells minus the header row and label column, cut to
// the used area of its sheet (nothing lies beyond it).
struct Block {
    Sheet* sheet;
    Rect r;
    // Set by layout: a row header shifts c0 one column right of r.c0, and a column header shifts
    // r0 one row below r.r0.
    std::int32_t c0, r0;  // the first data column and row
    // When the block is only its header row, r0 is r.r1 + 1 and this gives 0 rather than -1.
    std::int32_t rows() const { return std::max(0, r.r1 - r0 + 1); }
};

// Rebuilt on every read, so edits and deletions since the last call show up. Anchors whose sheet
// is gone are skipped. The end row and end column are cut to the used area but never below the
// start. For example, rows 2..100 on a sheet used to row 10 become 2..10, and rows 20..30 there
// become 20..20, one row.
std::vector<Block> layout(Core& core, const ChartNode& n) {
    std::vector<Block> out;
    for (auto& a : n.ranges) {
        if (!a->sheet) continue;
        Rect r = a->rect;
        Rect used = core.usedArea(*a->sheet);
        r.r1 = std::max(std::min(r.r1, used.r1), r.r0);
        r.c1 = std::max(std::min(r.c1, used.c1), r.c0);
        out.push_back({a->sheet, r, r.c0 + (n.rowHeaders ? 1 : 0), r.r0 + (n.columnHeaders ? 1 : 0)});
    }
    return out;
}

// The tallest block sets the row count. getData pads the shorter blocks with NaN, and
// getRowDescriptions gives empty labels past the first block's end.
std::int32_t dataRows(const std::vector<Block>& blocks) {
    std::int32_t rows = 0;
    for (auto& b : blocks) rows = std::max(rows, b.rows());
    return rows;
}

// The values and descriptions of a chart document, read from the cells when asked.
class DataArrayImpl : public cppu::WeakImplHelper<vx::chart::XChartDataArray> {
public:
    // keep_ holds the chart document, so doc_ stays valid for as long as this array lives.
    DataArrayImpl(Reference<XInterface> keep, CorePtr core, NodeHolder& doc)
        : keep_(std::move(keep)), core_(std::move(core)), doc_(doc) {}

    // Each row i takes, for each block in order, the cell at row r0 + i of every data column. For
    // example, blocks with 2 and 3 data columns give 5 values per row. If the first block has 3
    // data rows and the second has 5, rows 4 and 5 start with two NaN.
    Sequence<Sequence<double>> getData() override {
        ChartNode& n = doc_.node(u"getData");
        std::vector<Block> blocks = layout(*core_, n);
        std::int32_t rows = dataRows(blocks);
        std::vector<Sequence<double>> out;
        for (std::int32_t i = 0; i < rows; ++i) {
            std::vector<double> line;
            for (auto& b : blocks)
                for (std::int32_t c = b.c0; c <= b.r.c1; ++c) {
                    double v = std::numeric_limits<double>::quiet_NaN();
                    if (b.r0 + i <= b.r.r1) {
                        Value val = core_->cellValue(*b.sheet, c, b.r0 + i);
                        // Text, empty cells and any other non-number kind leave the NaN in place.
                        if (val.kind == Value::Number) v = val.number;
                    }
                    line.push_back(v);
                }
            out.emplace_back(std::move(line));
        }
        return Sequence<Sequence<double>>(std::move(out));
    }
    // There is one name per data row. With row headers only the first block's label column (r.c0)
    // is read, as shown text. Without headers the names run "Row 1", "Row 2" and so on.
    Sequence<OUString> getRowDescriptions() override {
        ChartNode& n = doc_.node(u"getRowDescriptions");
        std::vector<Block> blocks = layout(*core_, n);
        std::int32_t rows = dataRows(blocks);
        std::vector<OUString> out;
        for (std::int32_t i = 0; i < rows; ++i) {
            if (!n.rowHeaders)
                out.push_back(u"Row " + num(i + 1));
            else if (blocks[0].r0 + i <= blocks[0].r.r1)
                out.push_back(core_->shownText(*blocks[0].sheet, blocks[0].r.c0, blocks[0].r0 + i));
            else
                out.push_back(OUString());
        }
        return Sequence<OUString>(std::move(out));
    }
    // There is one name per data column across all blocks, in block order. With column headers it
    // is the shown text of the block's first row. Without them the count runs across blocks,
    // because out.size() includes earlier blocks' columns: blocks of 2 and 3 columns give "Column
    // 1" to "Column 5".
    Sequence<OUString> getColumnDescriptions() override {
        ChartNode& n = doc_.node(u"getColumnDescriptions");
        std::vector<OUString> out;
        for (auto& b : layout(*core_, n))
            for (std::int32_t c = b.c0; c <= b.r.c1; ++c)
                out.push_back(n.columnHeaders ? core_->shownText(*b.sheet, c, b.r.r0)
                                              : u"Column " + num(std::int64_t(out.size()) + 1));
        return Sequence<OUString>(std::move(out));
    }

private:
    Reference<XInterface> keep_;
    CorePtr core_;
    NodeHolder& doc_;
};


// The title or the legend of a chart document.
class PartImpl : public cppu::WeakImplHelper<vx::beans::XPropertySet> {
public:
    // The legend flag picks the one property exposed: "Alignment" for the legend, "String" for the
    // title. Both live on the node, so every title or legend object for one chart reads and writes
    // the same value.
    PartImpl(Reference<XInterface> keep, NodeHolder& doc, bool legend) : keep_(std::move(keep)), doc_(doc), legend_(legend) {}
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        if (legend_) return common::propertySetInfo({{u"Alignment", -1, cppu::TypeOf<vx::chart::ChartLegendPosition>::get(), 0}});
        return common::propertySetInfo({{u"String", -1, cppu::TypeOf<OUString>::get(), 0}});
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        // The node check comes first, so on a removed chart even an unknown name raises the
        // removed-chart error.
        ChartNode& n = doc_.node(op);
        if (legend_ && name == u"Alignment") {
            n.legendAlignment = checked<vx::chart::ChartLegendPosition>(op, name, value);
        } else if (!legend_ && name == u"String") {
            n.title = checked<OUString>(op, name, value);
        } else {
            unknownProperty(op, name);
        }
    }
    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        ChartNode& n = doc_.node(op);
        // The node keeps the alignment in its own field; it is cast back to the enum for the
        // caller.
        if (legend_ && name == u"Alignment") return Any(static_cast<vx::chart::ChartLegendPosition>(n.legendAlignment));
        if (!legend_ && name == u"String") return Any(n.title);
        unknownProperty(op, name);
    }

private:
    Reference<XInterface> keep_;  // keeps the chart document alive
    NodeHolder& doc_;
    bool legend_;
};

// The chart document embedded in a table chart: its settings, its diagram and its data.
class ChartDocumentImpl
    : public cppu::WeakImplHelper<vx::chart::XChartDocument, vx::beans::XPropertySet,
                                  vx::lang::XMultiServiceFactory, vx::lang::XServiceInfo>,
      public NodeHolder {
public:
    // Registers itself as the node's document object, so documentObject hands back this same
    // object while it lives. The destructor clears that slot only if the node still exists.
    ChartDocumentImpl(CorePtr core, ChartNode* node) : NodeHolder(std::move(core), node) { node_->docObj = this; }
    ~ChartDocumentImpl() override {
        if (node_) node_->docObj = nullptr;
    }
    XInterface* linkedInterface() override { return static_cast<vx::chart::XChartDocument*>(this); }

    Reference<vx::beans::XPropertySet> getTitle() override {
        // Called only for its check, so a removed chart fails here instead of handing out a title
        // object.
        node(u"getTitle");
        return new PartImpl(static_cast<vx::chart::XChartDocument*>(this), *this, false);
    }
    Reference<vx::beans::XPropertySet> getLegend() override {
        node(u"getLegend");
        return new PartImpl(static_cast<vx::chart::XChartDocument*>(this), *this, true);
    }
    // Each call makes a new wrapper, but all wrappers share the node's diagram state.
    Reference<vx::chart::XDiagram> getDiagram() override { return new DiagramImpl(node(u"getDiagram").diagram); }
    // Only diagrams made by a chart document pass the dynamic_cast; an empty reference also gives
    // null and is rejected. The node then shares that diagram's state, so later changes through
    // the same diagram object also affect this chart.
    void setDiagram(const Reference<vx::chart::XDiagram>& diagram) override {
        ChartNode& n = node(u"setDiagram");
        auto* d = dynamic_cast<DiagramImpl*>(diagram.get());
        if (!d) throw IllegalArgumentException(u"setDiagram: expected a diagram made by a chart document");
        n.diagram = d->state();
    }
    Reference<vx::chart::XChartDataArray> getData() override {
        // Called for its check; the returned array reads the cells afresh on each call.
        node(u"getData");
        return new DataArrayImpl(static_cast<vx::chart::XChartDocument*>(this), core_, *this);
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return common::propertySetInfo({{u"HasMainTitle", -1, cppu::TypeOf<bool>::get(), 0},
                             {u"HasLegend", -1, cppu::TypeOf<bool>::get(), 0}});
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        ChartNode& n = node(op);
        // These flags are stored apart from the title string and the legend alignment; changing
        // one leaves the other untouched.
        if (name == u"HasMainTitle") n.hasTitle = checked<bool>(op, name, value);
        else if (name == u"HasLegend") n.hasLegend = checked<bool>(op, name, value);
        else unknownProperty(op, name);
    }
    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        ChartNode& n = node(op);
        if (name == u"HasMainTitle") return Any(n.hasTitle);
        if (name == u"HasLegend") return Any(n.hasLegend);
        unknownProperty(op, name);
    }

    // A new, free-standing diagram; an empty reference for any other service.
    Reference<XInterface> createInstance(const OUString& service) override {
        // The match is exact against the six full names. The new diagram's state belongs to no
        // chart until it is passed to setDiagram.
        node(u"createInstance");
        for (auto* d : kDiagrams)
            if (service == OUString(kDiagramPrefix) + d) {
                auto state = std::make_shared<ChartDiagram>();
                state->service = service;
                return static_cast<vx::chart::XDiagram*>(new DiagramImpl(std::move(state)));
            }
        return {};
    }
    Reference<XInterface> createInstanceWithArguments(const OUString& service, const Sequence<Any>&) override {
        // The arguments are ignored; the result is that of createInstance.
        return createInstance(service);
    }
    Sequence<OUString> getAvailableServiceNames() override {
        // Lists exactly the names createInstance accepts, in kDiagrams order.
        std::vector<OUString> names;
        for (auto* d : kDiagrams) names.push_back(OUString(kDiagramPrefix) + d);
        return Sequence<OUString>(std::move(names));
    }

    OUString getImplementationName() override { return u"officehost.chart.ChartDocument"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.chart.ChartDocument"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.chart.ChartDocument")}; }

};

Reference<vx::chart::XChartDocument> documentObject(const CorePtr& core, ChartNode* n) {
    // Keeps one document object per chart at a time: the registered one is reused while alive,
    // otherwise a new one is made, which registers itself.
    if (n->docObj) return static_cast<ChartDocumentImpl*>(n->docObj);
    return new ChartDocumentImpl(core, n);
}

// Checks blocks for a chart: each on a sheet of the document and within it.
std::vector<std::unique_ptr<Anchor>> anchorsFor(Core& core, const Sequence<CellRangeAddress>& ranges, const OUString& op) {
    // Each range is checked in turn: the sheet index must exist, the start must be non-negative,
    // the end must not precede the start, and the end must lie within kMaxColumns and kMaxRows. A
    // throw on a later range drops the anchors already made, so callers assign the result only
    // when every range passed.
    std::vector<std::unique_ptr<Anchor>> out;
    for (const CellRangeAddress& a : ranges) {
        if (a.Sheet < 0 || a.Sheet >= static_cast<std::int32_t>(core.sheets.size()))
            throw IllegalArgumentException(op + u": there is no sheet " + num(a.Sheet));
        if (a.StartColumn < 0 || a.StartRow < 0 || a.EndColumn < a.StartColumn || a.EndRow < a.StartRow ||
            a.EndColumn >= kMaxColumns || a.EndRow >= kMaxRows)
            throw IllegalArgumentException(op + u": a data block does not lie within its sheet");
        out.push_back(std::make_unique<Anchor>(core, core.sheets[a.Sheet].get(),
                                               Rect{a.StartColumn, a.StartRow, a.EndColumn, a.EndRow}));
    }
    return out;
}

// A chart on a sheet, as its sheet's collection presents it.
class TableChartImpl
    : public cppu::WeakImplHelper<vx::table::XTableChart, vx::container::XNamed, vx::document::XEmbeddedObjectSupplier,
                                  vx::beans::XPropertySet, vx::lang::XServiceInfo>,
      public NodeHolder {
public:
    // sheet_ anchors the whole holding sheet and is used to reach that sheet's chart list in
    // setName. The constructor registers this object as the node's table chart.
    TableChartImpl(CorePtr core, ChartNode* node, Sheet* sheet)
        : NodeHolder(std::move(core), node), sheet_(*core_, sheet, Rect{0, 0, kMaxColumns - 1, kMaxRows - 1}) {
        sheet_.wholeSheet = true;
        node_->obj = this;
    }
    ~TableChartImpl() override {
        if (node_) node_->obj = nullptr;
    }
    XInterface* linkedInterface() override { return static_cast<vx::table::XTableChart*>(this); }

    bool getHasColumnHeaders() override { return node(u"getHasColumnHeaders").columnHeaders; }
    void setHasColumnHeaders(bool has) override { node(u"setHasColumnHeaders").columnHeaders = has; }
    bool getHasRowHeaders() override { return node(u"getHasRowHeaders").rowHeaders; }
    void setHasRowHeaders(bool has) override { node(u"setHasRowHeaders").rowHeaders = has; }
    // Reports each anchor's current rectangle and sheet index. Anchors whose sheet is gone are
    // left out, so fewer ranges can come back than were set.
    Sequence<CellRangeAddress> getRanges() override {
        std::vector<CellRangeAddress> out;
        for (auto& a : node(u"getRanges").ranges)
            if (a->sheet)
                out.push_back({static_cast<std::int16_t>(a->sheet->index), a->rect.c0, a->rect.r0, a->rect.c1, a->rect.r1});
        return Sequence<CellRangeAddress>(std::move(out));
    }
    void setRanges(const Sequence<CellRangeAddress>& ranges) override {
        static const OUString op(u"setRanges");
        ChartNode& n = node(op);
        // An empty list is rejected before anchorsFor runs, and the old ranges are replaced only
        // after every new range passes.
        if (ranges.getLength() == 0) throw IllegalArgumentException(op + u": a chart needs at least one data block");
        n.ranges = anchorsFor(*core_, ranges, op);
    }

    OUString getName() override { return node(u"getName").name; }
    void setName(const OUString& name) override {
        static const OUString op(u"setName");
        ChartNode& n = node(op);
        // Empty names are rejected. Setting the current name returns early, which keeps the chart
        // from colliding with itself in the loop below.
        if (name.isEmpty()) throw IllegalArgumentException(op + u": a chart name must not be empty");
        if (name == n.name) return;
        // Names are compared exactly against every chart on the holding sheet, this one included.
        for (auto& c : sheet_.sheet->charts)
            if (c->name == name) throw vx::container::ElementExistException(op + u": a chart named " + name + u" already exists");
        n.name = name;
    }

    Reference<XInterface> getEmbeddedObject() override {
        // Returns the chart's single live document object, creating it if none is alive.
        return Reference<XInterface>(documentObject(core_, &node(u"getEmbeddedObject")));
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return common::propertySetInfo({{u"Area", -1, cppu::TypeOf<vx::awt::Rectangle>::get(), vx::beans::PropertyAttribute::READONLY}});
    }
    // The node check runs first. "Area" is read-only and raises PropertyVetoException; any other
    // name is unknown.
    void setPropertyValue(const OUString& name, const Any&) override {
        node(u"setPropertyValue");
        if (name == u"Area") throw vx::beans::PropertyVetoException(u"setPropertyValue: property Area is read-only");
        unknownProperty(u"setPropertyValue", name);
    }
    Any getPropertyValue(const OUString& name) override {
        ChartNode& n = node(u"getPropertyValue");
        // Reports the position and size given to addNewByName; nothing here changes them.
        if (name == u"Area") return Any(vx::awt::Rectangle{n.x, n.y, n.width, n.height});
        unknownProperty(u"getPropertyValue", name);
    }

    OUString getImplementationName() override { return u"officehost.chart.TableChart"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.table.TableChart"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.table.TableChart")}; }

private:
    Anchor sheet_;  // the sheet that holds the chart
};

Reference<vx::table::XTableChart> chartObject(const CorePtr& core, ChartNode* n, Sheet* s) {
    // Same reuse rule as documentObject: the live table chart object if there is one, else a new
    // one that registers itself.
    if (n->obj) return static_cast<TableChartImpl*>(n->obj);
    return new TableChartImpl(core, n, s);
}

// The charts of one sheet, by name (exactly) and in insertion order.
struct ChartsTraits {
    using Node = ChartNode;
    using Element = vx::table::XTableChart;
    static constexpr const char16_t* noun = u"chart";
    static constexpr const char16_t* implementation = u"officehost.chart.TableCharts";
    static constexpr const char16_t* service = u"com.qam.vexo.table.TableCharts";
    // The generic collection works directly on the sheet's chart vector, so insertion order is the
    // vector's order.
    static std::vector<std::unique_ptr<ChartNode>>& list(Sheet& s) { return s.charts; }
    static Reference<Element> object(const CorePtr& core, ChartNode* n, Sheet* s) { return chartObject(core, n, s); }
    // Tells the live table chart and document objects that the node is going, so any later use of
    // them raises the removed-chart error. Objects that are not alive need nothing.
    static void removing(Core&, ChartNode& n) {
        if (n.obj) n.obj->nodeGone();
        if (n.docObj) n.docObj->nodeGone();
    }
};

class TableChartsImpl : public SheetCollection<ChartsTraits, vx::table::XTableCharts> {
public:
    using SheetCollection::SheetCollection;

    // The checks run in order: sheet present, name non-empty, name unused, width and height
    // non-negative, at least one block, then each block. Nothing is added to the sheet until all
    // of them pass.
    void addNewByName(const OUString& name, const vx::awt::Rectangle& rect, const Sequence<CellRangeAddress>& ranges,
                      bool columnHeaders, bool rowHeaders) override {
        static const OUString op(u"addNewByName");
        Sheet& s = sheet(op);
        if (name.isEmpty()) throw IllegalArgumentException(op + u": a chart name must not be empty");
        if (find(s, name))
            throw vx::container::ElementExistException(op + u": a chart named " + name + u" already exists");
        if (rect.Width < 0 || rect.Height < 0)
            throw IllegalArgumentException(op + u": a chart's width and height must not be negative");
        if (ranges.getLength() == 0) throw IllegalArgumentException(op + u": a chart needs at least one data block");
        auto n = std::make_unique<ChartNode>();
        n->ranges = anchorsFor(*core_, ranges, op);
        n->name = name;
        n->x = rect.X;
        n->y = rect.Y;
        n->width = rect.Width;
        n->height = rect.Height;
        n->columnHeaders = columnHeaders;
        n->rowHeaders = rowHeaders;
        // Every new chart gets its own diagram state, a bar diagram, not shared with any other
        // chart.
        n->diagram = std::make_shared<ChartDiagram>();
        n->diagram->service = u"com.qam.vexo.chart.BarDiagram";
        s.charts.push_back(std::move(n));
    }
};

} // namespace

// Each call makes a new collection object over the given sheet.
Reference<vx::table::XTableCharts> tableChartsObject(const CorePtr& core, Sheet* sheet) {
    return new TableChartsImpl(core, sheet);
}

} // namespace officehost::sheet
