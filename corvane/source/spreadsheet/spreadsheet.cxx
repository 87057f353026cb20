// The spreadsheet wrapper: sheets, named ranges, recalculation and the
// document's name.  It holds the model and nothing else; every call asks the
// host afresh.

#include "spreadsheet.hxx"

#include <com/qam/vexo/frame/title.hxx>
#include <cppu/implbase.hxx>
#include <rtl/uri.hxx>

namespace corvane::detail {

namespace vx = ::com::qam::vexo;
using vx::frame::XModel;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;

// Queries the model for the spreadsheet-document interface with the model as the exception's
// context. A model that is not a spreadsheet document therefore fails here with a RuntimeException
// instead of yielding an empty container.
Reference<vx::sheet::XSpreadsheets> documentSheets(const Reference<XModel>& model) {
    Reference<vx::sheet::XSpreadsheetDocument> document(model, REF_QUERY_THROW, model.get());
    return document->getSheets();
}

namespace {

// A sheet's local names, empty when it has none.
Reference<vx::sheet::XNamedRanges> sheetNamedRanges(const Reference<vx::sheet::XSpreadsheet>& sheet) {
    Reference<vx::beans::XPropertySet> props(sheet, REF_QUERY);
    // A null sheet, or one without a property set, also returns here, so callers may pass whatever
    // a container query gave them.
    if (!props.is()) return {};
    return Reference<vx::sheet::XNamedRanges>(props->getPropertyValue(u"NamedRanges"), REF_QUERY);
}

class SpreadsheetImpl : public cppu::WeakImplHelper<XSpreadsheet> {
public:
    explicit SpreadsheetImpl(const Reference<XModel>& model) : model_(model) {}

    // The scripting side's handle to the host is the document model itself.
    Reference<::zel::uno::XInterface> getuno() override { return model_; }

    Reference<XSheet> getActiveSheet() override {
        // A controller that is missing or is not a spreadsheet view makes the throwing query fail.
        Reference<vx::sheet::XSpreadsheetView> view(model_->getCurrentController(), REF_QUERY_THROW);
        Reference<vx::sheet::XSpreadsheet> sheet = view->getActiveSheet();
        // No active sheet is an error here, unlike getSheetByName, which returns empty.
        if (!sheet.is()) throw RuntimeException(u"getActiveSheet: no active sheet");
        return createSheet(model_, sheet);
    }

    Reference<XSheet> getSheetByName(const OUString& name) override {
        Reference<vx::container::XNameAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
        // An unknown name, or an element that does not query to a sheet, gives an empty reference
        // and no exception.
        if (!sheets->hasByName(name)) return {};
        Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByName(name), REF_QUERY);
        if (!sheet.is()) return {};
        return createSheet(model_, sheet);
    }

    // The name is passed on unchecked; a name already in use is left to the host's
    // insertNewByName.
    Reference<XSheet> insertSheet(const OUString& name) override { return insertSheetNamed(name); }

    Reference<XSheet> insertSheetWithDefaultName() override {
        Reference<vx::container::XNameAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
        OUString candidate;
        // Tries Sheet1, Sheet2, ... and keeps the first unused one: with Sheet1 and Sheet3
        // present, the new sheet is Sheet2.
        for (std::int64_t n = 1;; ++n) {
            candidate = u"Sheet" + OUString::number(static_cast<long long>(n));
            if (!sheets->hasByName(candidate)) break;
        }
        return insertSheetNamed(candidate);
    }

    Reference<XRange> getRangeByName(const OUString& name) override {
        Reference<vx::container::XNameAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
        Reference<vx::sheet::XNamedRange> found;
        // The last '!' splits a qualified name, so "A!B!Total" means the local name Total on sheet
        // "A!B". A name without '!' is unqualified.
        const std::int32_t bang = name.lastIndexOf(u'!');
        if (bang < 0) {
            Reference<vx::beans::XPropertySet> props(model_, REF_QUERY_THROW);
            Reference<vx::sheet::XNamedRanges> names(props->getPropertyValue(u"NamedRanges"), REF_QUERY);
            // Document-wide names win. Only when none matches are the sheets' local names
            // searched, in sheet order, keeping the first match.
            if (names.is() && names->hasByName(name)) found.set(names->getByName(name), REF_QUERY);
            if (!found.is()) {
                Reference<vx::container::XIndexAccess> byIndex(sheets, REF_QUERY_THROW);
                for (std::int32_t i = 0; i < byIndex->getCount(); ++i) {
                    Reference<vx::sheet::XSpreadsheet> sheet(byIndex->getByIndex(i), REF_QUERY);
                    Reference<vx::sheet::XNamedRanges> local = sheetNamedRanges(sheet);
                    if (!local.is() || !local->hasByName(name)) continue;
                    found.set(local->getByName(name), REF_QUERY);
                    // The loop stops only on a usable match; an entry that does not query to a
                    // named range lets the search go on.
                    if (found.is()) break;
                }
            }
        } else {
            const OUString sheetName = name.copy(0, bang);
            const OUString localName = name.copy(bang + 1);
            // For a qualified name, an unknown sheet or local name returns empty, and the
            // document-wide names are not consulted.
            if (!sheets->hasByName(sheetName)) return {};
            Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByName(sheetName), REF_QUERY);
            Reference<vx::sheet::XNamedRanges> local = sheetNamedRanges(sheet);
            if (!local.is() || !local->hasByName(localName)) return {};
            found.set(local->getByName(localName), REF_QUERY);
        }
        if (!found.is()) return {};
        // From here on, a name that exists but cannot be resolved to cells is an error rather than
        // an empty result.
        Reference<vx::sheet::XCellRangeReferrer> referrer(found, REF_QUERY_THROW);
        Reference<vx::table::XCellRange> cells = referrer->getReferredCells();
        if (!cells.is()) throw RuntimeException(u"getRangeByName: " + name + u" does not refer to a plain cell range");
        return createRange(model_, cells);
    }

    void flush() override {
        Reference<vx::sheet::XCalculatable> calc(model_, REF_QUERY_THROW, model_.get());
        // The throwing query fails for a model that cannot calculate, before anything is
        // recalculated.
        calc->calculateAll();
    }

    OUString getName() override {
        OUString url, title;
        // Both host reads run inside wrapped, so a host exception surfaces as "getName:
        // <message>".
        wrapped(u"getName", [&] {
            url = model_->getURL();
            if (url.isEmpty()) title = Reference<vx::frame::XTitle>(model_, REF_QUERY_THROW)->getTitle();
        });
        // An empty URL gives the host's title. Otherwise the last path segment is percent-decoded
        // as UTF-8 and its last extension dropped: "My%20Book.v1.ods" gives "My Book.v1". A URL
        // without '/' is used whole, since lastIndexOf gives -1 and the copy starts at 0.
        if (url.isEmpty()) return title;
        const OUString last = url.copy(url.lastIndexOf(u'/') + 1);
        const OUString decoded = rtl::Uri::decode(last, rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8);
        const std::int32_t dot = decoded.lastIndexOf(u'.');
        // dot >= 1 keeps whole a name that starts with its only dot, such as ".profile", just as
        // it keeps a name with no dot.
        return dot >= 1 ? decoded.copy(0, dot) : decoded;
    }

    Sequence<Reference<XSheet>> getSheets() override {
        return wrapped(u"getSheets", [&] {
            // Sheets come back in the host's index order. An element that is not a sheet throws,
            // and wrapped prefixes any host exception with "getSheets: ".
            Reference<vx::container::XIndexAccess> sheets(documentSheets(model_), REF_QUERY_THROW);
            const std::int32_t count = sheets->getCount();
            std::vector<Reference<XSheet>> out;
            out.reserve(count);
            for (std::int32_t i = 0; i < count; ++i) {
                Reference<vx::sheet::XSpreadsheet> sheet(sheets->getByIndex(i), REF_QUERY_THROW);
                out.push_back(createSheet(model_, sheet));
            }
            return Sequence<Reference<XSheet>>(std::move(out));
        });
    }

private:
    Reference<XSheet> insertSheetNamed(const OUString& name) {
        Reference<vx::sheet::XSpreadsheets> sheets = documentSheets(model_);
        Reference<vx::container::XIndexAccess> byIndex(sheets, REF_QUERY_THROW);
        // The new sheet goes after the last one, at index count.
        const std::int32_t count = byIndex->getCount();
        // insertNewByName takes a 16-bit position, so a count above 32767 cannot be passed; the
        // check throws before the host is changed.
        if (count > 32767) throw RuntimeException(u"insertSheet: the document already has too many sheets to add another");
        sheets->insertNewByName(name, static_cast<std::int16_t>(count));
        Reference<vx::container::XNameAccess> byName(sheets, REF_QUERY_THROW);
        Reference<vx::sheet::XSpreadsheet> sheet(byName->getByName(name), REF_QUERY);
        return createSheet(model_, sheet);
    }

    const Reference<XModel> model_;
};

} // namespace

// The returned reference holds the new object's count, so the wrapper lives as long as the
// caller's references to it.
Reference<XSpreadsheet> createSpreadsheet(const Reference<XModel>& model) { return new SpreadsheetImpl(model); }

} // namespace corvane::detail
