#pragma once
// Documents in files (module com.qam.vexo.document): opening a file as a new
// document and storing a document to a file.
//
// Files are OpenDocument packages (.odt, .ods, .odp, .odg) or single flat XML
// files (.fodt, .fods, .fodp, .fodg).  A location is a system path or a file
// URL.  Failures raise io::IOException whose message names the operation, the
// file and the problem ("openDocument: /home/ann/q3.odt: the package has no
// content.xml").

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/io/io.hxx>

namespace com::qam::vexo::document {

using ::zel::uno::Reference;
using ::zel::uno::Sequence;

// Opens documents from files.  The desktop ("com.qam.vexo.frame.Desktop")
// implements it.
class ZEL_UNO_INTERFACE_CLASS XDocumentOpener : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XDocumentOpener, "com.qam.vexo.document.XDocumentOpener")
    // Reads the file and shows it in a new frame, which becomes the current
    // one.  The kind of document comes from the file's content (the package's
    // "mimetype" entry, the flat file's root element), never from its name.
    // No options are known yet; unknown ones raise lang::IllegalArgumentException.
    // When the file cannot be read, nothing is opened.
    virtual Reference<::com::qam::vexo::frame::XModel> openDocument(
        const OUString& location, const Sequence<::com::qam::vexo::beans::PropertyValue>& options) = 0;
};

// A document that can be stored in a file.  Text, spreadsheet, presentation and
// drawing documents implement it.
class ZEL_UNO_INTERFACE_CLASS XDocumentFile : public virtual ::zel::uno::XInterface {
public:
    ZEL_UNO_INTERFACE(XDocumentFile, "com.qam.vexo.document.XDocumentFile")
    // Whether the document was opened from or saved to a file.
    virtual bool hasLocation() = 0;
    // The file URL the document was opened from or last saved to; empty for a
    // new document.  XModel::getURL gives the same.
    virtual OUString getLocation() = 0;
    // Stores the document to its location in the format it has there;
    // io::IOException when it has none.
    virtual void saveDocument() = 0;
    // Stores the document to a new location, which becomes the document's.  The
    // option "FileFormat" (a string: "odt", "fodt", "ods", "fods", "odp",
    // "fodp", "odg", "fodg") chooses the format; without it the file name's
    // extension does.  A format of another kind of document raises
    // lang::IllegalArgumentException.  The file is written beside the target
    // and renamed over it, so a failed save leaves an existing file unchanged.
    virtual void saveDocumentAs(const OUString& location,
                                const Sequence<::com::qam::vexo::beans::PropertyValue>& options) = 0;
    // Stores the document like saveDocumentAs, without changing its location.
    virtual void saveCopyAs(const OUString& location,
                            const Sequence<::com::qam::vexo::beans::PropertyValue>& options) = 0;
};

} // namespace com::qam::vexo::document
