// The slide selection: what the presentation's view has selected, asked afresh
// on every call, and the snapshots of selected pages and page elements.

#include "shared.hxx"

#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>

namespace corvane::presentation {
namespace {

using ::zel::uno::Any;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY;
using ::zel::uno::XInterface;

// Holds the pages picked out when the selection was read. Each call to getPages wraps every stored
// page again with makePage, so the list stays fixed while the wrappers are new each time. getuno
// gives an empty reference because no single host object stands for the range.
class PageRangeImpl : public cppu::WeakImplHelper<XPageRange> {
public:
    PageRangeImpl(Model model, std::vector<Page> pages) : model_(std::move(model)), pages_(std::move(pages)) {}
    Reference<XInterface> getuno() override { return {}; }
    Sequence<Reference<XPage>> getPages() override {
        std::vector<Reference<XPage>> all;
        for (const Page& p : pages_) all.push_back(makePage(model_, p));
        return Sequence<Reference<XPage>>(all);
    }

private:
    const Model model_;
    const std::vector<Page> pages_;
};

// Keeps the selected shape collection beside the element wrappers built from it, and getuno hands
// back that collection.
class PageElementRangeImpl : public cppu::WeakImplHelper<XPageElementRange> {
public:
    PageElementRangeImpl(Reference<drawing::XShapes> shapes, std::vector<Reference<XPageElement>> elements)
        : shapes_(std::move(shapes)), elements_(std::move(elements)) {}
    Reference<XInterface> getuno() override { return Reference<XInterface>(shapes_); }
    Sequence<Reference<XPageElement>> getPageElements() override { return Sequence<Reference<XPageElement>>(elements_); }

private:
    const Reference<drawing::XShapes> shapes_;
    const std::vector<Reference<XPageElement>> elements_;
};

// A non-empty shape collection held by a selection, or an empty reference.
Reference<drawing::XShapes> selectedShapes(const Any& selection) {
    Reference<drawing::XShapes> shapes;
    // Only an interface value is queried. Any other kind of Any, such as a sequence of objects,
    // leaves the reference empty.
    if (selection.getValueTypeClass() == ::zel::uno::TypeClass_INTERFACE) shapes.set(selection, REF_QUERY);
    // An empty collection counts as no shape selection, so getSelectionType goes on to its later
    // tests.
    if (shapes.is() && shapes->getCount() > 0) return shapes;
    return {};
}

// Fills objects for the caller to walk. The result is true only when the value extracts as a
// sequence of interfaces with at least one entry, so an empty sequence counts as no selection.
bool holdsObjects(const Any& selection, Sequence<Reference<XInterface>>& objects) {
    return (selection >>= objects) && objects.getLength() > 0;
}

// Empty when the selection is no interface or the interface gives no text range.
Reference<hosttext::XTextRange> selectedText(const Any& selection) {
    Reference<hosttext::XTextRange> range;
    if (selection.getValueTypeClass() == ::zel::uno::TypeClass_INTERFACE) range.set(selection, REF_QUERY);
    return range;
}

// Stores only the model. Every method asks the model for its current controller again, so each
// result follows the view as it is at the call, not as it was when this object was made.
class SlideSelectionImpl : public cppu::WeakImplHelper<XSlideSelection> {
public:
    explicit SlideSelectionImpl(Model model) : model_(std::move(model)) {}

    Reference<XInterface> getuno() override {
        Reference<::com::qam::vexo::frame::XController> controller = model_->getCurrentController();
        // Unlike the other methods, which report an absent result, getuno fails when there is no
        // view.
        if (!controller.is()) throw RuntimeException(u"getuno: the presentation has no view");
        return Reference<XInterface>(controller);
    }

    Optional<Reference<XPage>> getCurrentPage() override {
        Reference<drawing::XDrawView> view(model_->getCurrentController(), REF_QUERY);
        // With no view, or a view that is no draw view, the result is absent rather than an error.
        if (!view.is()) return {};
        Page page = view->getCurrentPage();
        if (!page.is()) return {};
        return {true, makePage(model_, page)};
    }

    Optional<Reference<XPageElementRange>> getPageElementRange() override {
        Reference<drawing::XShapes> shapes = selectedShapes(currentSelection());
        if (!shapes.is()) return {};
        std::vector<Reference<XPageElement>> elements;
        // The page of each shape is its parent. A shape with no XChild, or whose parent is no draw
        // page, gets an empty page.
        for (const HostShape& shape : shapeList(shapes)) {
            Reference<::com::qam::vexo::container::XChild> child(shape, REF_QUERY);
            Page page;
            if (child.is()) page.set(child->getParent(), REF_QUERY);
            elements.push_back(makePageElement(page, shape));
        }
        return {true, new PageElementRangeImpl(shapes, std::move(elements))};
    }

    Optional<Reference<XPageRange>> getPageRange() override {
        Sequence<Reference<XInterface>> objects;
        if (!holdsObjects(currentSelection(), objects)) return {};
        std::vector<Page> pages;
        for (const Reference<XInterface>& o : objects) {
            Page page(o, REF_QUERY);
            // Objects that are no draw page are dropped. The range can therefore hold fewer pages
            // than the selection held objects, or none at all, and is still reported as present.
            if (page.is()) pages.push_back(page);
        }
        return {true, new PageRangeImpl(model_, std::move(pages))};
    }

    SelectionType getSelectionType() override {
        // The selection is read once and the same value is tested in order, with the first match
        // winning: a selection that is both a text range and a non-empty shape collection reports
        // TEXT.
        const Any selection = currentSelection();
        if (selectedText(selection).is()) return SelectionType::TEXT;
        if (selectedShapes(selection).is()) return SelectionType::PAGE_ELEMENT;
        Sequence<Reference<XInterface>> objects;
        if (holdsObjects(selection, objects)) return SelectionType::PAGE;
        // With nothing selected, a page shown in the view still counts as CURRENT_PAGE. Only a
        // view with no page at all reports NONE.
        return getCurrentPage().IsPresent ? SelectionType::CURRENT_PAGE : SelectionType::NONE;
    }

    void getTableCellRange() override { notImplemented(u"getTableCellRange"); }

    // A range whose text is gone (the host gives none) is no text selection.
    Optional<Reference<XTextRange>> getTextRange() override {
        // The range is wrapped with paragraph set to false, so its asString gives the selected
        // characters without a trailing newline.
        Reference<hosttext::XTextRange> range = selectedText(currentSelection());
        if (!range.is()) return {};
        Reference<hosttext::XText> text = range->getText();
        if (!text.is()) return {};
        return {true, makeTextRange(text, range, false)};
    }

private:
    Any currentSelection() {
        // With no controller, or a controller without XSelectionSupplier, the query yields nothing
        // and every reader sees an empty Any.
        Reference<::com::qam::vexo::view::XSelectionSupplier> supplier(model_->getCurrentController(), REF_QUERY);
        return supplier.is() ? supplier->getSelection() : Any();
    }

    const Model model_;
};

} // namespace

// Each call makes a new selection object that holds only the model.
Reference<XSlideSelection> makeSlideSelection(const Model& model) { return new SlideSelectionImpl(model); }

} // namespace corvane::presentation
