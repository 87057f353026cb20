#pragma once
// The document models that can be stored in files (text, spreadsheet, drawing
// and presentation): XDocumentFile once for all of them.  Not visible outside
// libmergedqx.
//
// The kind keeps its location where its other parts read it (the title, the
// presentation's and the sheets' names), so it hands the location over by
// reference; io/documentfiles.hxx reads and writes the files and updates the
// location only when a saveDocumentAs succeeds.

#include "common/documentmodel.hxx"
#include "io/documentfiles.hxx"

#include <com/qam/vexo/document/documentfiles.hxx>

namespace officehost::common {

// A document model (common::DocumentModel over Ifc) that is also an
// XDocumentFile.  The kind implements location().
template <class... Ifc>
class FileDocumentModel : public DocumentModel<Ifc..., ::com::qam::vexo::document::XDocumentFile> {
public:
    using Options = ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue>;

    bool hasLocation() override { return !location().isEmpty(); }
    OUString getLocation() override { return location(); }
    void saveDocument() override { io::saveDocument(this, location()); }
    void saveDocumentAs(const OUString& target, const Options& options) override {
        io::saveDocumentAs(this, location(), target, options);
    }
    void saveCopyAs(const OUString& target, const Options& options) override { io::saveCopyAs(this, target, options); }

protected:
    // The document's location: the file URL it was opened from or last saved
    // to, empty for a new document.
    virtual OUString& location() = 0;
};

} // namespace officehost::common
