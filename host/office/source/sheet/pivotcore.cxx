// Data pilot tables: computing a table from its source and writing its output.
//
// Layout of the output, from the table's position down and right:
// - a header row: the row fields' names (one column each; one empty column when
//   there are no row fields), then one column per column member and data field,
//   captioned "<member>" with one data field or "<member> - <Function> - <field>"
//   with several (without column fields: "<Function> - <field>"), then with
//   column fields one "Total" column per data field;
// - one row per combination of row members that occurs, then a "Total" row.
// Members are ordered numbers first (ascending), then texts (ascending without
// regard to ASCII case), then empty cells.  A page field with "UseSelectedPage"
// keeps the source rows whose cell shows exactly "SelectedPage"; page fields
// are not written.  A table without data fields writes nothing.  Results are
// plain numbers; an error result (an average of nothing, a deviation of fewer
// than two values) is written as its error text.

#include "sheet/sheetcore.hxx"

#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/sheet/datapilot.hxx>
#include <zel/uno/Exception.hxx>

#include <algorithm>
#include <cmath>
#include <map>

namespace officehost::sheetcore {

namespace vx = ::com::qam::vexo;
using vx::lang::IllegalArgumentException;

// Resizes fields to the source range's width whenever the source still lies on a sheet, so field f
// always stands for source column c0 + f. Added columns get default fields and removed ones lose
// theirs.
std::vector<PivotField>& PivotDefinition::current() {
    if (source && source->sheet) fields.resize(std::size_t(source->rect.c1 - source->rect.c0 + 1));
    return fields;
}

namespace {

struct Member {
    Value value;
    OUString text;
};

// Numbers first, then texts, then empty cells.
bool memberLess(const Member& a, const Member& b) {
    // Rank 0 is for numbers and booleans, compared by value. Rank 1 is for other non-empty kinds,
    // compared by shown text upper-cased in ASCII, so "abc" and "ABC" make one member. Rank 2 is
    // for empty cells, which are all equal.
    auto rank = [](const Member& m) {
        return m.value.kind == Value::Empty ? 2 : (m.value.kind == Value::Number || m.value.kind == Value::Bool) ? 0 : 1;
    };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    if (rank(a) == 0) return a.value.number < b.value.number;
    return a.text.toAsciiUpperCase().compareTo(b.text.toAsciiUpperCase()) < 0;
}

// Orders keys member by member; when one key is a prefix of the other, the shorter comes first.
bool keyLess(const std::vector<Member>& a, const std::vector<Member>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (memberLess(a[i], b[i])) return true;
        if (memberLess(b[i], a[i])) return false;
    }
    return a.size() < b.size();
}

// Any code not listed is captioned "Sum", which matches aggregate's default.
OUString functionName(std::int32_t f) {
    switch (f) {
    case vx::sheet::GeneralFunction_COUNT: return u"Count";
    case vx::sheet::GeneralFunction_AVERAGE: return u"Average";
    case vx::sheet::GeneralFunction_MAX: return u"Max";
    case vx::sheet::GeneralFunction_MIN: return u"Min";
    case vx::sheet::GeneralFunction_PRODUCT: return u"Product";
    case vx::sheet::GeneralFunction_COUNTNUMS: return u"Count (numbers)";
    case vx::sheet::GeneralFunction_STDEV: return u"StDev";
    case vx::sheet::GeneralFunction_STDEVP: return u"StDevP";
    case vx::sheet::GeneralFunction_VAR: return u"Var";
    case vx::sheet::GeneralFunction_VARP: return u"VarP";
    default: return u"Sum";
    }
}

// Booleans count as numbers; texts and errors count only for COUNT. For 2 and 4 the sum is 6 and
// the mean 3, and the squared deviations add up to 2, so VAR is 2 and VARP is 1.
Value aggregate(std::int32_t f, const std::vector<Value>& values) {
    std::vector<double> nums;
    std::int64_t nonEmpty = 0;
    for (const Value& v : values) {
        if (v.kind != Value::Empty) ++nonEmpty;
        if (v.kind == Value::Number || v.kind == Value::Bool) nums.push_back(v.number);
    }
    const double n = double(nums.size());
    double sum = 0;
    for (double d : nums) sum += d;
    auto variance = [&](bool sample) {
        double mean = sum / n, sq = 0;
        for (double d : nums) sq += (d - mean) * (d - mean);
        return sq / (sample ? n - 1 : n);
    };
    switch (f) {
    case vx::sheet::GeneralFunction_COUNT: return Value::num(double(nonEmpty));
    case vx::sheet::GeneralFunction_COUNTNUMS: return Value::num(n);
    case vx::sheet::GeneralFunction_AVERAGE: return nums.empty() ? Value::error(errors::DIV0) : Value::num(sum / n);
    // With no numbers MAX and MIN give 0 rather than an error.
    case vx::sheet::GeneralFunction_MAX: return Value::num(nums.empty() ? 0 : *std::max_element(nums.begin(), nums.end()));
    case vx::sheet::GeneralFunction_MIN: return Value::num(nums.empty() ? 0 : *std::min_element(nums.begin(), nums.end()));
    case vx::sheet::GeneralFunction_PRODUCT: {
        if (nums.empty()) return Value::num(0);
        double p = 1;
        for (double d : nums) p *= d;
        // A product that overflows is written as the NUM error, as an overflowing sum is below.
        return std::isfinite(p) ? Value::num(p) : Value::error(errors::NUM);
    }
    // The sample forms need two numbers because they divide by n - 1; the population forms need
    // one.
    case vx::sheet::GeneralFunction_STDEV: return nums.size() < 2 ? Value::error(errors::DIV0) : Value::num(std::sqrt(variance(true)));
    case vx::sheet::GeneralFunction_STDEVP: return nums.empty() ? Value::error(errors::DIV0) : Value::num(std::sqrt(variance(false)));
    case vx::sheet::GeneralFunction_VAR: return nums.size() < 2 ? Value::error(errors::DIV0) : Value::num(variance(true));
    case vx::sheet::GeneralFunction_VARP: return nums.empty() ? Value::error(errors::DIV0) : Value::num(variance(false));
    default: return std::isfinite(sum) ? Value::num(sum) : Value::error(errors::NUM);
    }
}

// One output cell, with its column and row counted from the table's position.
struct Cellout {
    std::int32_t col, row;
    Value value;
};

} // namespace

// Keys are gathered first and cleared afterwards, so no cell is removed while forEachCellIn walks
// the range. The output anchor is dropped last.
void clearPivotOutput(Core& core, PivotTable& table) {
    if (!table.output || !table.output->sheet) return;
    Sheet& s = *table.output->sheet;
    std::vector<std::uint64_t> keys;
    core.forEachCellIn(s, table.output->rect, [&](std::uint64_t key, const Cell&) { keys.push_back(key); });
    for (std::uint64_t key : keys) core.clearCell(s, keyColumn(key), keyRow(key));
    table.output.reset();
}

// Builds every output cell in memory, checks the target, and only then clears the old output and
// writes. A refused refresh therefore leaves the old output in place.
void refreshPivot(Core& core, PivotTable& table, const OUString& op) {
    PivotDefinition& definition = table.definition;
    if (!definition.source || !definition.source->sheet)
        throw ::zel::uno::RuntimeException(op + u": the source range is no longer part of the document");
    if (!table.position || !table.position->sheet)
        throw ::zel::uno::RuntimeException(op + u": the table's position is no longer part of the document");
    Sheet& src = *definition.source->sheet;
    const Rect sr = definition.source->rect;
    // current() may resize fields here, and every index below refers to the resized list.
    auto& fields = definition.current();
    auto byKind = [&](std::int32_t orientation) {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].orientation == orientation) out.push_back(i);
        // Orders the fields of one orientation by their order value. The stable sort keeps
        // source-column order among equal values.
        std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) { return fields[a].order < fields[b].order; });
        return out;
    };
    const auto rowFields = byKind(vx::sheet::DataPilotFieldOrientation_ROW);
    const auto colFields = byKind(vx::sheet::DataPilotFieldOrientation_COLUMN);
    const auto pageFields = byKind(vx::sheet::DataPilotFieldOrientation_PAGE);
    const auto dataFields = byKind(vx::sheet::DataPilotFieldOrientation_DATA);
    auto header = [&](std::size_t f) {
        OUString t = core.shownText(src, sr.c0 + std::int32_t(f), sr.r0);
        // A field whose heading cell is empty is named "Column " followed by its column's name.
        return t.isEmpty() ? u"Column " + columnName(sr.c0 + std::int32_t(f)) : t;
    };
    auto member = [&](std::size_t f, std::int32_t row) {
        return Member{core.cellValue(src, sr.c0 + std::int32_t(f), row), core.shownText(src, sr.c0 + std::int32_t(f), row)};
    };

    std::vector<Cellout> cells;
    if (!dataFields.empty()) {
        // Group the source rows that pass the page filters.
        using Key = std::vector<Member>;
        auto less = [](const Key& a, const Key& b) { return keyLess(a, b); };
        std::map<Key, std::size_t, decltype(less)> rowKeys(less), colKeys(less);
        struct Row {
            Key rowKey, colKey;
            std::int32_t row;
        };
        std::vector<Row> rows;
        // Row sr.r0 holds the field names, so data starts one row below it.
        for (std::int32_t r = sr.r0 + 1; r <= sr.r1; ++r) {
            bool keep = true;
            // A page field filters only when useSelectedPage is set, and the comparison is with
            // the shown text, exact and case-sensitive.
            for (std::size_t f : pageFields)
                if (fields[f].useSelectedPage && core.shownText(src, sr.c0 + std::int32_t(f), r) != fields[f].selectedPage)
                    keep = false;
            if (!keep) continue;
            Row row{{}, {}, r};
            for (std::size_t f : rowFields) row.rowKey.push_back(member(f, r));
            for (std::size_t f : colFields) row.colKey.push_back(member(f, r));
            // The maps serve as sorted sets here. Their values are filled with indices once all
            // keys are known.
            rowKeys.emplace(row.rowKey, 0);
            colKeys.emplace(row.colKey, 0);
            rows.push_back(std::move(row));
        }
        // Without column fields every row already has the empty column key. The key is added when
        // no row passed the filters, so there is still one column.
        if (!colFields.empty() || colKeys.empty()) colKeys.emplace(Key{}, 0);  // the totals column (or the only one)
        std::size_t i = 0;
        // Row keys are numbered in sorted order, and each one's number is its output row less one.
        for (auto& [k, v] : rowKeys) v = i++;
        // Column members in order; with column fields the empty key (the totals) goes last.
        std::vector<Key> colOrder;
        // With column fields every row's key is non-empty, so the only empty key is the totals
        // column, which is skipped here and placed last.
        for (auto& [k, v] : colKeys)
            if (!k.empty() || colFields.empty()) colOrder.push_back(k);
        if (!colFields.empty()) colOrder.push_back(Key{});
        std::map<Key, std::size_t, decltype(less)> colIndex(less);
        for (std::size_t c = 0; c < colOrder.size(); ++c) colIndex[colOrder[c]] = c;
        // Without row fields every row shares the empty key and only the totals row is written, so
        // nRowKeys is 0.
        const std::size_t nRowKeys = rowFields.empty() ? 0 : rowKeys.size();
        const std::size_t nCols = colOrder.size();
        // values[rowKey or total][colKey][data field]
        std::vector<std::vector<std::vector<std::vector<Value>>>> values(
            nRowKeys + 1, std::vector<std::vector<std::vector<Value>>>(nCols, std::vector<std::vector<Value>>(dataFields.size())));
        // Marks the row and column pairs that got at least one source row. The other pairs are
        // left blank rather than aggregated from nothing.
        std::vector<std::vector<bool>> seen(nRowKeys + 1, std::vector<bool>(nCols, false));
        for (const Row& row : rows) {
            const std::size_t rk = rowFields.empty() ? 0 : rowKeys[row.rowKey];
            const std::size_t ck = colIndex[colFields.empty() ? Key{} : row.colKey];
            const std::size_t totalCol = nCols - 1;
            for (std::size_t d = 0; d < dataFields.size(); ++d) {
                Value v = core.cellValue(src, sr.c0 + std::int32_t(dataFields[d]), row.row);
                // Each value lands in its own cell and in the totals row, and with column fields
                // also in the totals column of both. A source row with row member A and column
                // member X thus feeds (A, X), (A, Total), (Total, X) and (Total, Total).
                std::vector<std::size_t> targets{nRowKeys};  // the totals row, and the row's own
                if (!rowFields.empty()) targets.push_back(rk);
                for (std::size_t r : targets) {
                    values[r][ck][d].push_back(v);
                    seen[r][ck] = true;
                    if (!colFields.empty()) {
                        values[r][totalCol][d].push_back(v);
                        seen[r][totalCol] = true;
                    }
                }
            }
        }
        // One label column per row field, or a single column that holds only the "Total" label.
        const std::int32_t labelCols = rowFields.empty() ? 1 : std::int32_t(rowFields.size());
        auto join = [](const Key& k) {
            OUString t;
            for (std::size_t i = 0; i < k.size(); ++i) t += (i ? u" / " : u"") + k[i].text;
            return t;
        };
        auto dataCaption = [&](std::size_t d) { return functionName(fields[dataFields[d]].function) + u" - " + header(dataFields[d]); };
        for (std::size_t f = 0; f < rowFields.size(); ++f) cells.push_back({std::int32_t(f), 0, Value::str(header(rowFields[f]))});
        for (std::size_t c = 0; c < nCols; ++c)
            for (std::size_t d = 0; d < dataFields.size(); ++d) {
                OUString caption;
                if (colFields.empty()) caption = dataCaption(d);
                else {
                    caption = colOrder[c].empty() ? OUString(u"Total") : join(colOrder[c]);
                    if (dataFields.size() > 1) caption += u" - " + dataCaption(d);
                }
                // Data columns run member by member, with one column per data field: with two data
                // fields, member c's second field is at labelCols + 2c + 1.
                cells.push_back({labelCols + std::int32_t(c * dataFields.size() + d), 0, Value::str(caption)});
            }
        // Pointers into rowKeys stay valid because no key is added to it after this point.
        std::vector<const Key*> rowOrder(nRowKeys);
        for (auto& [k, v] : rowKeys)
            if (!rowFields.empty()) rowOrder[v] = &k;
        for (std::size_t r = 0; r <= nRowKeys; ++r) {
            // Row 0 is the header, so row key r is written at r + 1 and the totals row comes last.
            const std::int32_t outRow = std::int32_t(r) + 1;
            if (r < nRowKeys) {
                // An empty member is written as empty text instead of its shown text.
                for (std::size_t f = 0; f < rowFields.size(); ++f) cells.push_back({std::int32_t(f), outRow, (*rowOrder[r])[f].value.kind == Value::Empty ? Value::str(OUString()) : Value::str((*rowOrder[r])[f].text)});
            } else {
                cells.push_back({0, outRow, Value::str(u"Total")});
            }
            for (std::size_t c = 0; c < nCols; ++c) {
                if (!seen[r][c]) continue;
                for (std::size_t d = 0; d < dataFields.size(); ++d)
                    cells.push_back({labelCols + std::int32_t(c * dataFields.size() + d), outRow,
                                     aggregate(fields[dataFields[d]].function, values[r][c][d])});
            }
        }
    }

    Sheet& out = *table.position->sheet;
    const std::int32_t c0 = table.position->rect.c0, r0 = table.position->rect.r0;
    // The block's size comes from the furthest cell written.
    std::int32_t width = 0, height = 0;
    for (const Cellout& c : cells) {
        width = std::max(width, c.col + 1);
        height = std::max(height, c.row + 1);
    }
    // There is nothing to write only when there are no data fields, and the old output is then
    // cleared as well.
    if (cells.empty()) {
        clearPivotOutput(core, table);
        return;
    }
    // Compared in 64 bits so that a position near the limit cannot overflow the sum.
    if (std::int64_t(c0) + width > kMaxColumns || std::int64_t(r0) + height > kMaxRows)
        throw IllegalArgumentException(op + u": the table's output does not fit the sheet");
    const Rect target{c0, r0, c0 + width - 1, r0 + height - 1};
    if (&out == &src && target.intersects(sr))
        throw IllegalArgumentException(op + u": the table's output would overwrite its source");
    // Cells under the previous output on the same sheet may be overwritten, because that output is
    // about to be cleared. Any other content in the target refuses the refresh.
    const Rect* old = table.output && table.output->sheet == &out ? &table.output->rect : nullptr;
    bool occupied = false;
    core.forEachCellIn(out, target, [&](std::uint64_t key, const Cell&) {
        if (!old || !old->contains(keyColumn(key), keyRow(key))) occupied = true;
    });
    if (occupied) throw IllegalArgumentException(op + u": the table's output would overwrite cells with content");
    // Cleared only after every check has passed.
    clearPivotOutput(core, table);
    for (const Cellout& c : cells) {
        // Numbers are written as values; errors and captions are written as text, an error by its
        // text.
        if (c.value.kind == Value::Number) core.setValue(out, c0 + c.col, r0 + c.row, c.value.number);
        else if (c.value.kind == Value::Error) core.setText(out, c0 + c.col, r0 + c.row, c.value.text);
        else core.setText(out, c0 + c.col, r0 + c.row, c.value.text);
    }
    // The new anchor records where the output now lies, for the next refresh or clear.
    table.output = std::make_unique<Anchor>(core, &out, target);
}

} // namespace officehost::sheetcore
