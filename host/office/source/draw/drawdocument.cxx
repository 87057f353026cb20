// The drawing and presentation documents of the stand-in: the model (its slide
// and master page containers, document properties, the service factory for
// shapes and backgrounds, slide duplication, its location) and the view that
// shows it, with a current page and a selection.  The view has no window.

#include "common/documentfile.hxx"
#include "draw/drawdocument.hxx"
#include "draw/drawobjects.hxx"


#include <com/qam/vexo/document/document.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>

namespace officehost::draw {

using namespace ::officehost::drawcore;
namespace {

namespace vx = ::com::qam::vexo;
using vx::lang::IllegalArgumentException;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::XInterface;

// The slides or the master pages of a document, read live on every call.
class DrawPagesImpl : public cppu::WeakImplHelper<vx::drawing::XDrawPages> {
public:
    // Each page list shares the document's core instead of copying pages. Every method reads the
    // chosen vector through list() on each call, so pages added or removed through any other
    // object show up at once.
    DrawPagesImpl(CorePtr core, bool masters) : core_(std::move(core)), masters_(masters) {}

    std::int32_t getCount() override {
        // checkAlive is given the operation name before anything is read. Every later method
        // follows the same pattern.
        checkAlive(*core_, u"getCount");
        return static_cast<std::int32_t>(list().size());
    }
    Any getByIndex(std::int32_t index) override {
        checkAlive(*core_, u"getByIndex");
        // The bound comes from the live count. With three slides, 0 to 2 are valid, and 3 or -1
        // throw.
        if (index < 0 || index >= getCount())
            throw vx::lang::IndexOutOfBoundsException(u"getByIndex: there is no page " + OUString::number(index));
        // pageObject hands back the object already linked to the node, or makes and links one.
        // While a caller holds a page, asking for the same index again yields that same object.
        return Any(pageObject(core_, list()[static_cast<std::size_t>(index)].get()));
    }
    Type getElementType() override { return cppu::TypeOf<vx::drawing::XDrawPage>::get(); }
    bool hasElements() override {
        checkAlive(*core_, u"hasElements");
        return !list().empty();
    }

    // The new page follows the page at the index; a new slide takes that page's
    // master and layout (the first master and layout 0 when there is none).
    Reference<vx::drawing::XDrawPage> insertNewByIndex(std::int32_t index) override {
        checkAlive(*core_, u"insertNewByIndex");
        const auto count = getCount();
        // The index must name an existing page. An empty list also accepts 0, so a first page can
        // be created. With count 3, indices 0 to 2 are accepted and anything else throws.
        if (!(index >= 0 && (index < count || (count == 0 && index == 0))))
            throw vx::lang::IndexOutOfBoundsException(u"insertNewByIndex: there is no page " + OUString::number(index));
        // The new page goes after the indexed one. With count 3 and index 2 it lands at 3, which
        // appends it. With count 0 it lands at 0.
        const std::size_t at = count == 0 ? 0 : static_cast<std::size_t>(index) + 1;
        // Master pages take no master and no layout, so this branch returns before those are
        // chosen.
        if (masters_) return pageObject(core_, core_->insertMaster(at));
        PageNode* before = count == 0 ? nullptr : core_->slides[static_cast<std::size_t>(index)].get();
        // When the slide list is empty, the first master is used. If there are no masters either,
        // master is nullptr.
        PageNode* master = before ? before->master : (core_->masters.empty() ? nullptr : core_->masters.front().get());
        // Without a neighbouring slide the layout is 0, as the comment above the method states.
        return pageObject(core_, core_->insertSlide(at, master, before ? before->layout : std::int16_t(0)));
    }
    void remove(const Reference<vx::drawing::XDrawPage>& page) override {
        checkAlive(*core_, u"remove");
        auto& pages = list();
        for (auto& p : pages) {
            // pageObject makes an object for any page that has none yet. Identity comparison
            // therefore works for every page, not only those already handed out.
            if (!Reference<XInterface>::sameObject(pageObject(core_, p.get()).get(), page.get())) continue;
            // The last-page check runs only after a match. A page that is not in this list gets
            // NoSuchElementException even when the list holds a single page.
            if (pages.size() == 1)
                throw RuntimeException(masters_ ? OUString(u"remove: a document keeps at least one master page")
                                                : OUString(u"remove: a document keeps at least one slide"));
            // removePage changes the vector being iterated, so the loop must return immediately
            // afterwards.
            core_->removePage(p.get());
            return;
        }
        throw vx::container::NoSuchElementException(u"remove: the page is not one of these pages");
    }

private:
    // Returns a reference into the core, not a copy, so insertions and removals made here change
    // the document itself.
    std::vector<std::unique_ptr<PageNode>>& list() { return masters_ ? core_->masters : core_->slides; }
    CorePtr core_;
    bool masters_;
};

// Wraps only the title and reads and writes the core's field directly. Unlike the page lists, it
// never calls checkAlive.
class DocumentPropertiesImpl : public cppu::WeakImplHelper<vx::document::XDocumentProperties> {
public:
    explicit DocumentPropertiesImpl(CorePtr core) : core_(std::move(core)) {}
    OUString getTitle() override { return core_->title; }
    void setTitle(const OUString& title) override { core_->title = title; }

private:
    CorePtr core_;
};

// A drawing or presentation document.  Controllers, listeners and dispose are
// common::DocumentModel's, its file common::FileDocumentModel's.
class DrawDocumentImpl
    : public common::FileDocumentModel<vx::frame::XModel, vx::lang::XServiceInfo, vx::lang::XMultiServiceFactory,
                                       vx::drawing::XDrawPagesSupplier, vx::drawing::XMasterPagesSupplier,
                                       vx::document::XDocumentPropertiesSupplier, vx::drawing::XDrawPageDuplicator> {
public:
    // The core is built with the presentation flag before any page is added, so the pages made
    // below can see which kind of document they belong to.
    DrawDocumentImpl(bool presentation, std::int32_t slides, const OUString& url)
        : core_(std::make_shared<Core>(presentation)) {
        core_->url = url;
        // One master is always created first. Every initial slide is then inserted at the end with
        // that master and layout 0. With slides 0 the document has one master and no slides.
        PageNode* master = core_->insertMaster(0);
        for (std::int32_t i = 0; i < slides; ++i) core_->insertSlide(static_cast<std::size_t>(i), master, 0);
    }

    OUString getURL() override { return core_->url; }

    // No load arguments are kept, so this is always an empty sequence.
    Sequence<vx::beans::PropertyValue> getArgs() override { return {}; }

    OUString getImplementationName() override { return u"officehost.draw.DrawDocument"; }
    // Matches against getSupportedServiceNames. A presentation therefore also answers true for the
    // drawing document and office document names.
    bool supportsService(const OUString& n) override {
        const auto all = getSupportedServiceNames();
        return std::find(all.begin(), all.end(), n) != all.end();
    }
    Sequence<OUString> getSupportedServiceNames() override {
        if (core_->presentation)
            return {OUString(u"com.qam.vexo.presentation.PresentationDocument"),
                    OUString(u"com.qam.vexo.drawing.DrawingDocument"), OUString(u"com.qam.vexo.document.OfficeDocument")};
        return {OUString(u"com.qam.vexo.drawing.DrawingDocument"), OUString(u"com.qam.vexo.document.OfficeDocument")};
    }

    // Shapes of every kind this document holds and backgrounds; an empty reference for other names.
    Reference<XInterface> createInstance(const OUString& service) override {
        checkAlive(*core_, u"createInstance");
        // The Background name is tested before the shape kinds. It yields a new background with
        // fill style none and the colour shown, which belongs to no page until a page is given it.
        if (service == u"com.qam.vexo.drawing.Background") return newBackground(vx::drawing::FillStyle_NONE, 0xFFFFFF);
        const ShapeKind* kind = shapeKind(service);
        // An unknown name gives an empty reference, not an exception. So does a presentation-only
        // kind asked of a drawing document.
        if (!kind || (kind->presentation && !core_->presentation)) return {};
        // The new shape sits on no page. It stays free until a page's add adopts it.
        return Reference<XInterface>(newShape(core_, *kind));
    }
    // The arguments are ignored, so this behaves exactly like createInstance.
    Reference<XInterface> createInstanceWithArguments(const OUString& service, const Sequence<Any>&) override {
        return createInstance(service);
    }
    // Applies the same presentation filter as createInstance, so every name listed here can be
    // created. The Background name is added last.
    Sequence<OUString> getAvailableServiceNames() override {
        std::vector<OUString> all;
        for (const ShapeKind& k : shapeKinds())
            if (!k.presentation || core_->presentation) all.emplace_back(k.type);
        all.emplace_back(u"com.qam.vexo.drawing.Background");
        return Sequence<OUString>(all);
    }

    Reference<vx::drawing::XDrawPage> duplicate(const Reference<vx::drawing::XDrawPage>& page) override {
        checkAlive(*core_, u"duplicate");
        // pageNodeOf yields nullptr for pages of other documents and for pages that are gone. Both
        // cases, as well as master and notes pages, throw below.
        PageNode* node = pageNodeOf(*core_, page.get());
        if (!node || node->kind != PageKind::Slide)
            throw IllegalArgumentException(u"duplicate: expected a slide of this document");
        return pageObject(core_, core_->duplicateSlide(node));
    }

    Reference<vx::drawing::XDrawPages> getDrawPages() override {
        checkAlive(*core_, u"getDrawPages");
        // A new list object is made on each call. Since it holds only the core and the flag, any
        // two such objects see the same slides.
        return new DrawPagesImpl(core_, false);
    }
    Reference<vx::drawing::XDrawPages> getMasterPages() override {
        checkAlive(*core_, u"getMasterPages");
        return new DrawPagesImpl(core_, true);
    }
    Reference<vx::document::XDocumentProperties> getDocumentProperties() override {
        // Made without checkAlive, unlike the page lists.
        return new DocumentPropertiesImpl(core_);
    }

    // Used by createDrawController and the view, which need the shared core to make page and shape
    // objects.
    const CorePtr& core() const { return core_; }

private:
    // Called by the common model base when it disposes the document's content. The core then
    // handles the disposal.
    void disposeContent() override { core_->dispose(); }
    // Returns the core's url field by reference, so the file base can change the location that
    // getURL reports.
    OUString& location() override { return core_->url; }

    CorePtr core_;
};

// Shapes selected together: a collection of shapes that is not a page.
class ShapeCollectionImpl : public cppu::WeakImplHelper<vx::drawing::XShapes, vx::lang::XServiceInfo> {
public:
    // Holds shape references only, with no core. It does not notice shapes that later leave the
    // document.
    explicit ShapeCollectionImpl(std::vector<Reference<vx::drawing::XShape>> shapes) : shapes_(std::move(shapes)) {}
    std::int32_t getCount() override { return static_cast<std::int32_t>(shapes_.size()); }
    Any getByIndex(std::int32_t index) override {
        // With two shapes, indices 0 and 1 are valid, and 2 or -1 throw.
        if (index < 0 || index >= getCount())
            throw vx::lang::IndexOutOfBoundsException(u"getByIndex: there is no shape " + OUString::number(index));
        return Any(shapes_[static_cast<std::size_t>(index)]);
    }
    Type getElementType() override { return cppu::TypeOf<vx::drawing::XShape>::get(); }
    bool hasElements() override { return !shapes_.empty(); }
    void add(const Reference<vx::drawing::XShape>& shape) override {
        // An empty reference is refused. There is no duplicate check, so the same shape can be
        // held twice.
        if (!shape.is()) throw IllegalArgumentException(u"add: the shape must not be empty");
        shapes_.push_back(shape);
    }
    void remove(const Reference<vx::drawing::XShape>& shape) override {
        // Shapes are compared by object identity. When a shape was added twice, only its first
        // entry is erased.
        auto it = std::find_if(shapes_.begin(), shapes_.end(), [&](const Reference<vx::drawing::XShape>& s) {
            return Reference<XInterface>::sameObject(s.get(), shape.get());
        });
        if (it == shapes_.end()) throw vx::container::NoSuchElementException(u"remove: the shape is not in this collection");
        shapes_.erase(it);
    }
    OUString getImplementationName() override { return u"officehost.draw.ShapeCollection"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.drawing.ShapeCollection"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.drawing.ShapeCollection")}; }

private:
    std::vector<Reference<vx::drawing::XShape>> shapes_;
};

// The view of a drawing or presentation document: the page it shows (the first
// slide when it opens) and what is selected there: a text range of a shape's
// text, shapes, pages (as a page list would), or nothing.  Selecting text or
// shapes shows their page.  What was selected and has since left the document
// is no longer reported.
class DrawControllerImpl : public cppu::WeakImplHelper<vx::frame::XController, vx::lang::XServiceInfo,
                                                       vx::view::XSelectionSupplier, vx::drawing::XDrawView> {
public:
    // With no slides (a document created with 0), current_ stays empty until a page is set.
    explicit DrawControllerImpl(Reference<DrawDocumentImpl> model) : model_(std::move(model)) {
        const CorePtr& core = model_->core();
        if (!core->slides.empty()) current_ = pageObject(core, core->slides.front().get());
    }
    ~DrawControllerImpl() override { model_->forget(this); }

    void attachFrame(const Reference<vx::frame::XFrame>& frame) override { frame_ = frame.get(); }
    // Only this view's own model is accepted. Any other model returns false and changes nothing.
    bool attachModel(const Reference<vx::frame::XModel>& model) override {
        return Reference<vx::frame::XModel>::sameObject(model.get(), static_cast<vx::frame::XModel*>(model_.get()));
    }
    // This view never refuses to suspend.
    bool suspend(bool) override { return true; }
    Reference<vx::frame::XFrame> getFrame() override { return frame_; }
    Reference<vx::frame::XModel> getModel() override { return model_.get(); }

    OUString getImplementationName() override { return u"officehost.draw.DrawView"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.drawing.DrawingDocumentDrawView"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return {OUString(u"com.qam.vexo.drawing.DrawingDocumentDrawView")};
    }

    void setCurrentPage(const Reference<vx::drawing::XDrawPage>& page) override {
        // Any live page of this document is accepted, including master and notes pages, because
        // pageNodeOf does not check the kind.
        if (!pageNodeOf(core(), page.get()))
            throw IllegalArgumentException(u"setCurrentPage: expected a page of this document");
        current_ = page;
    }
    Reference<vx::drawing::XDrawPage> getCurrentPage() override {
        // The stored page is checked again on every call, because it may have been removed since
        // it was set.
        if (current_.is() && pageNodeOf(core(), current_.get())) return current_;
        // The page shown is gone: the view falls back to the first slide.
        current_.clear();
        // model_->core() supplies the shared pointer that pageObject needs, while core() gives
        // only a plain reference.
        if (!core().slides.empty()) current_ = pageObject(model_->core(), core().slides.front().get());
        return current_;
    }

    bool select(const Any& selection) override {
        // An empty Any clears the whole selection and always succeeds.
        if (!selection.hasValue()) {
            clearSelection();
            return true;
        }
        Sequence<Reference<XInterface>> many;
        // A sequence of objects is taken as a multiple selection of shapes or pages.
        if (selection >>= many) return selectAll(many);
        if (selection.getValueTypeClass() != ::zel::uno::TypeClass_INTERFACE)
            throw IllegalArgumentException(u"select: expected an object, a sequence of objects or nothing, got " +
                                           selection.getValueTypeName());
        // Any other value must be a single interface. It is tried first as a shape, then as a
        // shape collection, then as a text range.
        Reference<XInterface> object(selection, ::zel::uno::REF_QUERY);
        if (ShapeNode* shape = shapeNodeOf(core(), object.get())) return selectShapes({shape});
        Reference<vx::drawing::XShapes> collection(object, ::zel::uno::REF_QUERY);
        // Pages are excluded here, so a single page object is never read as a collection of its
        // shapes. Pages are selected through a sequence.
        if (collection.is() && !pageNodeOf(core(), object.get())) {
            std::vector<Reference<XInterface>> shapes;
            for (std::int32_t i = 0; i < collection->getCount(); ++i)
                shapes.emplace_back(collection->getByIndex(i), ::zel::uno::REF_QUERY);
            return selectAll(Sequence<Reference<XInterface>>(shapes));
        }
        Reference<vx::text::XTextRange> range(object, ::zel::uno::REF_QUERY);
        if (range.is()) {
            ShapeNode* owner = shapeNodeOf(core(), range->getText().get());
            // The text must belong to a shape of this document that reaches a page, directly or
            // through its groups. A free shape's text is refused.
            if (!owner || !topPage(owner)) return false;
            // Cleared first, so at most one kind of selection is held at a time.
            clearSelection();
            text_ = range;
            showPageOf(owner);
            return true;
        }
        return false;
    }
    Any getSelection() override {
        // Text wins, then shapes, then pages. Since select keeps only one kind, at most one of
        // these is set.
        if (text_.is()) return Any(text_);
        if (!shapes_.empty()) {
            std::vector<Reference<vx::drawing::XShape>> alive;
            for (auto& s : shapes_)
                if (ShapeNode* n = shapeNodeOf(core(), s.get()); n && (n->page || n->group)) alive.push_back(s);
            // A fresh collection is built on each call, so changes a caller makes to it do not
            // alter the selection.
            if (!alive.empty()) return Any(Reference<vx::drawing::XShapes>(new ShapeCollectionImpl(std::move(alive))));
            return Any();
        }
        if (!pages_.empty()) {
            std::vector<Reference<XInterface>> alive;
            for (auto& p : pages_)
                if (pageNodeOf(core(), p.get())) alive.emplace_back(p);
            // Pages come back as a sequence, the same form select accepts for them.
            if (!alive.empty()) return Any(Sequence<Reference<XInterface>>(alive));
        }
        return Any();
    }

private:
    Core& core() const { return *model_->core(); }
    void clearSelection() {
        text_.clear();
        shapes_.clear();
        pages_.clear();
    }
    // Climbs to the outermost group and returns its page. For a shape in group G on page P the
    // result is P. For a free shape it is nullptr.
    static PageNode* topPage(ShapeNode* shape) {
        while (shape->group) shape = shape->group;
        return shape->page;
    }
    // topPage must not be nullptr here. Every caller checks that before changing the selection.
    void showPageOf(ShapeNode* shape) { current_ = pageObject(model_->core(), topPage(shape)); }

    // All pages of this document, or all shapes on its pages; anything else is refused.
    bool selectAll(const Sequence<Reference<XInterface>>& objects) {
        // An empty sequence clears the selection and succeeds.
        if (objects.getLength() == 0) {
            clearSelection();
            return true;
        }
        std::vector<ShapeNode*> shapes;
        std::vector<Reference<vx::drawing::XDrawPage>> pages;
        // Any object that is neither a shape nor a page of this document makes the call return
        // false, and the old selection stays as it was.
        for (const Reference<XInterface>& o : objects) {
            if (ShapeNode* s = shapeNodeOf(core(), o.get())) shapes.push_back(s);
            else if (pageNodeOf(core(), o.get())) pages.emplace_back(o, ::zel::uno::REF_QUERY);
            else return false;
        }
        // Shapes and pages are never selected together.
        if (!shapes.empty() && !pages.empty()) return false;
        if (!shapes.empty()) return selectShapes(shapes);
        clearSelection();
        // The page kind is not checked, so master and notes pages can be selected as well.
        pages_ = std::move(pages);
        return true;
    }
    bool selectShapes(const std::vector<ShapeNode*>& shapes) {
        // Every shape is validated before anything is cleared. A refused call therefore leaves the
        // earlier selection untouched.
        for (ShapeNode* s : shapes)
            if (!topPage(s)) return false;
        clearSelection();
        for (ShapeNode* s : shapes) shapes_.push_back(shapeObject(model_->core(), s));
        // Shapes may lie on several pages. Only the first shape's page becomes the current page.
        showPageOf(shapes.front());
        return true;
    }

    Reference<DrawDocumentImpl> model_;
    vx::frame::XFrame* frame_ = nullptr;  // the frame that shows this view; it outlives the attachment
    Reference<vx::drawing::XDrawPage> current_;
    Reference<vx::text::XTextRange> text_;
    std::vector<Reference<vx::drawing::XShape>> shapes_;
    std::vector<Reference<vx::drawing::XDrawPage>> pages_;
};

} // namespace

Reference<vx::frame::XModel> createDrawDocument(bool presentation, std::int32_t slides, const OUString& url) {
    // A negative count is refused before any document is made.
    if (slides < 0) throw IllegalArgumentException(u"createDrawDocument: expected a non-negative number of slides");
    return new DrawDocumentImpl(presentation, slides, url);
}

Reference<vx::frame::XController> createDrawController(const Reference<vx::frame::XModel>& model) {
    // Only models built by createDrawDocument pass this cast. Their shared core is what the view
    // needs.
    auto* doc = dynamic_cast<DrawDocumentImpl*>(model.get());
    if (!doc) throw IllegalArgumentException(u"createDrawController: the model is not a drawing document of this host");
    // The model is checked with checkAlive before a view is attached to it.
    checkAlive(*doc->core(), u"createDrawController");
    return new DrawControllerImpl(doc);
}

} // namespace officehost::draw
