#pragma once
// What the desktop and the document models use of document files: reading a
// file into a new model, and storing a model.  Not visible outside libmergedqx.

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/frame/frame.hxx>

#include <memory>

namespace officehost::io {

enum class Kind;
struct ViewState;

// A model read from a file, not yet shown, and what the file says of its view.
struct OpenedDocument {
    ::zel::uno::Reference<::com::qam::vexo::frame::XModel> model;
    Kind kind;
    std::shared_ptr<ViewState> view;
};

// Reads the file at location (a system path or file URL) into a new model of
// the kind the file holds.  io::IOException "openDocument: FILE: PROBLEM" when
// it cannot; lang::IllegalArgumentException for unknown options.
OpenedDocument readDocument(const OUString& location,
                            const ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue>& options);

// The view for a model read by readDocument, as the file left it.
::zel::uno::Reference<::com::qam::vexo::frame::XController> controllerFor(const OpenedDocument& document);

// XDocumentFile for the models: location is the model's own (a file URL or
// empty), which these update when the store succeeds.
void saveDocument(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, const OUString& location);
void saveDocumentAs(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, OUString& location,
                    const OUString& target,
                    const ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue>& options);
void saveCopyAs(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>& model, const OUString& target,
                const ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue>& options);

} // namespace officehost::io
