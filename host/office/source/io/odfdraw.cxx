// Presentation and drawing documents in files.

#include "odfcommon.hxx"

namespace officehost::io {

void readDrawing(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>&, const ReadContext&) {
    throw FileProblem("presentations and drawings cannot be read yet");
}
void writeDrawing(const ::zel::uno::Reference<::com::qam::vexo::frame::XModel>&, WrittenDocument&) {
    throw FileProblem("presentations and drawings cannot be written yet");
}

} // namespace officehost::io
