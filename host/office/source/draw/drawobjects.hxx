#pragma once
// How the interface objects of the draw area find each other: the one object
// of a page or shape, made when none presents it yet.  Not exported.

#include "draw/drawcore.hxx"

#include <com/qam/vexo/drawing/drawing.hxx>

namespace officehost::draw {

using CorePtr = std::shared_ptr<drawcore::Core>;

::zel::uno::Reference<::com::qam::vexo::drawing::XShape> shapeObject(const CorePtr& core, drawcore::ShapeNode* node);
::zel::uno::Reference<::com::qam::vexo::drawing::XDrawPage> pageObject(const CorePtr& core, drawcore::PageNode* node);
// A new shape of the kind, on no page, owned by its object.
::zel::uno::Reference<::com::qam::vexo::drawing::XShape> newShape(const CorePtr& core, const drawcore::ShapeKind& kind);
// The node of a shape object of this core that is on no page and no group (the
// object hands it over), or nullptr when the shape is not such an object.
std::unique_ptr<drawcore::ShapeNode> adoptShape(const drawcore::Core& core, ::zel::uno::XInterface* shape);
// The node of a shape object of this core, nullptr for anything else.
drawcore::ShapeNode* shapeNodeOf(const drawcore::Core& core, ::zel::uno::XInterface* shape);
// Gives the node back to the object that presents it (after takeShape).
void returnShape(std::unique_ptr<drawcore::ShapeNode> node);

// The shapes of a page or group as XShapes operations share them.
::zel::uno::Any shapeAt(const CorePtr& core, std::vector<std::unique_ptr<drawcore::ShapeNode>>& list, std::int32_t index,
                        const OUString& op);

[[noreturn]] void pageGone(const OUString& operation);

// The node of a page object of this core, nullptr for anything else (or a page that is gone).
drawcore::PageNode* pageNodeOf(const drawcore::Core& core, ::zel::uno::XInterface* page);

// A new background property set ("FillStyle", "FillColor") with these values.
::zel::uno::Reference<::zel::uno::XInterface> newBackground(std::int32_t fillStyle, std::int32_t fillColor);

} // namespace officehost::draw
