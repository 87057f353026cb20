#pragma once
// What the document files need of graphics: the encoded bytes that a graphic
// of this host was made from, and graphics made from bytes.  Not visible
// outside libmergedqx.

#include <com/qam/vexo/graphic/graphic.hxx>

#include <memory>
#include <string>

namespace officehost::graphic {

using EncodedImage = std::shared_ptr<const std::string>;

// A graphic of the bytes when they decode as a whole; an empty reference
// otherwise.
::zel::uno::Reference<::com::qam::vexo::graphic::XGraphic> graphicFromBytes(EncodedImage bytes);

// The bytes a graphic of this host was made from; nullptr for other objects.
EncodedImage bytesOf(const ::zel::uno::Reference<::com::qam::vexo::graphic::XGraphic>& graphic);

} // namespace officehost::graphic
