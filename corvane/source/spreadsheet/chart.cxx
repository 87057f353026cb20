// The chart wrapper: a chart found again by name in its sheet's chart
// collection on every call, its diagram type, title and legend.

#include "spreadsheet.hxx"

#include <com/qam/vexo/chart/chart.hxx>
#include <com/qam/vexo/document/embedded.hxx>
#include <cppu/implbase.hxx>

namespace corvane::detail {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::REF_QUERY_THROW;

// Returns prefix followed by the smallest positive number that no container has as a name. With
// "Chart 1" and "Chart 2" taken in any of them, it gives "Chart 3". Callers pass one collection
// per sheet, so the name is free in the whole document. The loop only ends on a free name.
OUString freeName(const OUString& prefix, const std::vector<Reference<vx::container::XNameAccess>>& containers) {
    for (std::int64_t n = 1;; ++n) {
        OUString candidate = prefix + OUString::number(static_cast<long long>(n));
        bool used = false;
        for (const auto& c : containers)
            if (c->hasByName(candidate)) {
                used = true;
                break;
            }
        if (!used) return candidate;
    }
}

namespace {

struct ChartType {
    const char16_t* name;
    const char16_t* service;
    bool vertical;
};
// Looked up by the lowercased type name. "column" and "bar" use the same diagram service and
// differ only in the vertical flag set after creation.
constexpr ChartType CHART_TYPES[] = {
    {u"line", u"com.qam.vexo.chart.LineDiagram", false},  {u"area", u"com.qam.vexo.chart.AreaDiagram", false},
    {u"pie", u"com.qam.vexo.chart.PieDiagram", false},    {u"donut", u"com.qam.vexo.chart.DonutDiagram", false},
    {u"scatter", u"com.qam.vexo.chart.XYDiagram", false}, {u"column", u"com.qam.vexo.chart.BarDiagram", false},
    {u"bar", u"com.qam.vexo.chart.BarDiagram", true},
};

struct LegendPosition {
    const char16_t* name;
    vx::chart::ChartLegendPosition value;
};
// The "none" entry is handled on its own in setLegendPosition: it turns the legend off, and its
// value is never written as an alignment.
constexpr LegendPosition LEGEND_POSITIONS[] = {
    {u"none", vx::chart::ChartLegendPosition_NONE}, {u"right", vx::chart::ChartLegendPosition_RIGHT},
    {u"left", vx::chart::ChartLegendPosition_LEFT}, {u"top", vx::chart::ChartLegendPosition_TOP},
    {u"bottom", vx::chart::ChartLegendPosition_BOTTOM},
};

// Holds only the sheet's chart collection and the chart name. Every call finds the chart again
// through tableChart, so a wrapper for a chart deleted elsewhere throws instead of using a stale
// object.
class ChartImpl : public cppu::WeakImplHelper<XChart> {
public:
    ChartImpl(const Reference<vx::table::XTableCharts>& charts, const OUString& name) : charts_(charts), name_(name) {}

    Reference<::zel::uno::XInterface> getuno() override { return tableChart(); }
    OUString getName() override { return name_; }

    // The type is checked against CHART_TYPES before any host call, so an unknown type throws this
    // message outside wrapped.
    Reference<XChart> setChartType(const OUString& type) override {
        const OUString lower = type.toAsciiLowerCase();
        const ChartType* found = nullptr;
        for (const auto& t : CHART_TYPES)
            if (lower == t.name) found = &t;
        if (!found)
            throw RuntimeException(u"setChartType: expected line, area, pie, donut, scatter, column or bar, got " + type);
        wrapped(u"setChartType", [&] {
            Reference<vx::chart::XChartDocument> doc = chartDocument();
            // The new diagram is created by the chart document's own service factory and set on
            // the document before its properties are touched.
            Reference<vx::lang::XMultiServiceFactory> factory(doc, REF_QUERY_THROW);
            Reference<vx::chart::XDiagram> diagram(factory->createInstance(OUString(std::u16string_view(found->service))),
                                                    REF_QUERY_THROW);
            doc->setDiagram(diagram);
            Reference<vx::beans::XPropertySet> props(diagram, REF_QUERY_THROW);
            Reference<vx::beans::XPropertySetInfo> info = props->getPropertySetInfo();
            // Vertical is set only when the new diagram reports such a property; otherwise the
            // flag is dropped without error.
            if (info.is() && info->hasPropertyByName(u"Vertical")) props->setPropertyValue(u"Vertical", Any(found->vertical));
        });
        return this;
    }

    Reference<XChart> setTitle(const OUString& title) override {
        wrapped(u"setTitle", [&] {
            Reference<vx::chart::XChartDocument> doc = chartDocument();
            // The main title is switched on before the title object is fetched and given its text.
            Reference<vx::beans::XPropertySet>(doc, REF_QUERY_THROW)->setPropertyValue(u"HasMainTitle", Any(true));
            Reference<vx::beans::XPropertySet>(doc->getTitle(), REF_QUERY_THROW)->setPropertyValue(u"String", Any(title));
        });
        return this;
    }

    Reference<XChart> setLegendPosition(const OUString& position) override {
        const OUString lower = position.toAsciiLowerCase();
        const LegendPosition* found = nullptr;
        for (const auto& p : LEGEND_POSITIONS)
            if (lower == p.name) found = &p;
        if (!found)
            throw RuntimeException(u"setLegendPosition: expected none, right, left, top or bottom, got " + position);
        wrapped(u"setLegendPosition", [&] {
            Reference<vx::chart::XChartDocument> doc = chartDocument();
            Reference<vx::beans::XPropertySet> props(doc, REF_QUERY_THROW);
            // For "none" only HasLegend is cleared, and the legend object is not fetched.
            if (found->value == vx::chart::ChartLegendPosition_NONE) {
                props->setPropertyValue(u"HasLegend", Any(false));
                return;
            }
            // Other positions switch the legend on first, then set its Alignment to the table's
            // enum value.
            props->setPropertyValue(u"HasLegend", Any(true));
            Reference<vx::beans::XPropertySet>(doc->getLegend(), REF_QUERY_THROW)
                ->setPropertyValue(u"Alignment", Any(found->value));
        });
        return this;
    }

    // After removal the name is gone from the collection, so later calls on this wrapper throw
    // from tableChart.
    void remove() override {
        wrapped(u"remove", [&] { charts_->removeByName(name_); });
    }

private:
    Reference<vx::table::XTableChart> tableChart() {
        if (!charts_->hasByName(name_))
            throw RuntimeException(u"the chart " + name_ + u" is no longer on its sheet");
        return Reference<vx::table::XTableChart>(charts_->getByName(name_), REF_QUERY_THROW);
    }
    // Goes from the table chart to its embedded object and then to the chart document; each step
    // throws if the interface is missing.
    Reference<vx::chart::XChartDocument> chartDocument() {
        Reference<vx::document::XEmbeddedObjectSupplier> supplier(tableChart(), REF_QUERY_THROW);
        return Reference<vx::chart::XChartDocument>(supplier->getEmbeddedObject(), REF_QUERY_THROW);
    }

    const Reference<vx::table::XTableCharts> charts_;
    const OUString name_;
};

} // namespace

// The name is not checked here; a missing chart shows up as an exception on first use.
Reference<XChart> createChart(const Reference<vx::table::XTableCharts>& charts, const OUString& name) {
    return new ChartImpl(charts, name);
}

} // namespace corvane::detail
