#pragma once
// A fake document for tests of the kind of the active document: a model with
// no content that does not implement lang::XServiceInfo at all, with a
// controller of its own, shown in a new current frame of the host's desktop
// (officehost::showDocument).  The process context must be set up.

#include <com/qam/vexo/frame/frame.hxx>

namespace testsupport {

::zel::uno::Reference<::com::qam::vexo::frame::XModel> openDocumentWithoutServiceInfo();

} // namespace testsupport
