// The desktop of the host stand-in: the service "com.qam.vexo.frame.Desktop"
// (one desktop per component context), its frames, and the officehost helpers
// that open and close documents as a user would.
//
// Ownership runs desktop -> frame -> controller -> model.  A frame knows its
// desktop, a controller its frame and a model its controllers only by plain
// pointers, which the owners clear when they let go.  The desktop opens
// document files (XDocumentOpener, through io/documentfiles.hxx); there are no
// windows and no dispatch.

#include <officehost/desktop.hxx>
#include <officehost/services.hxx>

#include "sheet/sheetdocument.hxx"
#include "draw/drawdocument.hxx"
#include "text/textdocument.hxx"
#include "io/documentfiles.hxx"

#include <com/qam/vexo/document/documentfiles.hxx>

#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/util/closeable.hxx>
#include <comphelper/processfactory.hxx>
#include <cppu/implbase.hxx>
#include <cppu/servicemanager.hxx>

#include <algorithm>
#include <vector>

namespace officehost {
namespace {

namespace vx = ::com::qam::vexo;
using vx::frame::XController;
using vx::frame::XFrame;
using vx::frame::XModel;
using vx::lang::IllegalArgumentException;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::REF_QUERY;
using ::zel::uno::REF_QUERY_THROW;
using ::zel::uno::XInterface;

// Declared ahead because the methods of FrameImpl that reach the desktop (activate, deactivate,
// close) call DesktopImpl members, so they are defined after DesktopImpl.
class DesktopImpl;

// A frame of the desktop: it shows one controller.  Closing it disconnects the
// controller from its model and takes the frame off the desktop.
class FrameImpl : public cppu::WeakImplHelper<XFrame, vx::util::XCloseable, vx::lang::XServiceInfo> {
public:
    // A frame dropped without close() still takes its controller off the model and hands the
    // controller an empty frame.
    ~FrameImpl() override { releaseController(); }

    OUString getName() override { return name_; }
    void setName(const OUString& name) override { name_ = name; }
    // The previous controller is released first, which also disconnects it from its model. An
    // empty reference leaves the frame without a controller. The result is true in every case.
    bool setComponent(const Reference<XController>& controller) override {
        releaseController();
        controller_ = controller;
        if (controller_.is()) controller_->attachFrame(this);
        return true;
    }
    Reference<XController> getController() override { return controller_; }
    void activate() override;
    void deactivate() override;
    bool isActive() override { return active_; }

    // The flag is ignored: closing drops the controller and then takes the frame off its desktop.
    void close(bool) override;

    OUString getImplementationName() override { return u"officehost.desktop.Frame"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.frame.Frame"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.frame.Frame")}; }

    // A plain back pointer set by DesktopImpl::append and cleared by DesktopImpl::remove and by
    // the desktop's destructor. It is public so the desktop can write it.
    DesktopImpl* desktop = nullptr;  // the desktop that holds this frame
    // Written by DesktopImpl::activate while the frame is on a desktop. A frame on no desktop
    // keeps only this flag.
    bool active_ = false;

private:
    void releaseController() {
        if (!controller_.is()) return;
        // Moving the reference out first leaves controller_ empty while the model and controller
        // are called back. A getController during those calls returns empty, and a nested release
        // returns at once.
        Reference<XController> c = std::move(controller_);
        controller_.clear();
        // The controller may have no model, and then only the frame link is cut.
        if (Reference<XModel> m = c->getModel(); m.is()) m->disconnectController(c);
        c->attachFrame({});
    }
    OUString name_;
    Reference<XController> controller_;
};

class FramesImpl;

// The desktop: the frames in the order they were opened, and the active one.
class DesktopImpl
    : public cppu::WeakImplHelper<vx::frame::XDesktop, vx::frame::XFramesSupplier, vx::lang::XServiceInfo,
                                  vx::document::XDocumentOpener> {
public:
    // Frames can outlive the desktop when others still hold them. Clearing their back pointer
    // keeps their activate, deactivate and close from calling into a destroyed desktop.
    ~DesktopImpl() override {
        for (auto& f : frames_) {
            f->desktop = nullptr;
            f->active_ = false;
        }
    }

    bool terminate() override {
        // Iterates over a copy, because each close() erases its frame from frames_ through
        // remove(). The copy also keeps every frame alive until the loop ends.
        auto frames = frames_;
        for (auto& f : frames) f->close(true);
        return true;
    }
    // Walks from the active frame to its controller to the model. The result is empty when there
    // is no active frame or the frame has no controller.
    Reference<vx::lang::XComponent> getCurrentComponent() override {
        if (!active_.is()) return {};
        Reference<XController> c = active_->getController();
        if (!c.is()) return {};
        return Reference<vx::lang::XComponent>(c->getModel());
    }
    Reference<XFrame> getCurrentFrame() override { return active_.get(); }

    Reference<vx::frame::XFrames> getFrames() override;
    Reference<XFrame> getActiveFrame() override { return active_.get(); }
    // An empty reference leaves no frame active. A frame of another desktop, or of another
    // implementation, is not found and throws.
    void setActiveFrame(const Reference<XFrame>& frame) override {
        if (!frame.is()) {
            activate(nullptr);
            return;
        }
        FrameImpl* f = find(frame.get());
        if (!f) throw IllegalArgumentException(u"setActiveFrame: the frame is not one of the desktop's frames");
        activate(f);
    }

    // Opening files: the model is shown only once it holds the whole file.
    Reference<XModel> openDocument(const OUString& location,
                                   const Sequence<vx::beans::PropertyValue>& options) override;

    OUString getImplementationName() override { return u"officehost.desktop.Desktop"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.frame.Desktop"; }
    Sequence<OUString> getSupportedServiceNames() override { return {OUString(u"com.qam.vexo.frame.Desktop")}; }

    // Clears the flag of the frame that was active before setting the new one. Passing null
    // deactivates without choosing another frame.
    void activate(FrameImpl* f) {
        if (active_.is()) active_->active_ = false;
        active_ = f;
        if (f) f->active_ = true;
    }
    // Compares object identity through sameObject, so any interface reference to one of this
    // desktop's frames matches. Returns null for frames held elsewhere.
    FrameImpl* find(XInterface* frame) {
        for (auto& f : frames_)
            if (Reference<XInterface>::sameObject(static_cast<XFrame*>(f.get()), frame)) return f.get();
        return nullptr;
    }
    // Appending a frame that is already here does nothing. A frame on another desktop is first
    // removed there, which also ends its being that desktop's active frame. New frames go at the
    // end, in opening order.
    void append(FrameImpl* f) {
        if (f->desktop == this) return;
        if (f->desktop) f->desktop->remove(f);
        frames_.push_back(f);
        f->desktop = this;
    }
    void remove(FrameImpl* f) {
        // The vector entry may hold the last reference, and f is still used after the erase, so
        // keep holds it alive until the function returns.
        Reference<FrameImpl> keep(f);
        if (active_.get() == f) activate(nullptr);
        std::erase_if(frames_, [&](const Reference<FrameImpl>& x) { return x.get() == f; });
        f->desktop = nullptr;
    }
    // The live list that FramesImpl and frameOf read.
    const std::vector<Reference<FrameImpl>>& frames() const { return frames_; }

private:
    // Owns a reference to each frame. active_ is one of them or empty.
    std::vector<Reference<FrameImpl>> frames_;
    Reference<FrameImpl> active_;
};

// On a desktop the change goes through the desktop, so the frame that was active before loses its
// flag.
void FrameImpl::activate() {
    if (desktop)
        desktop->activate(this);
    else
        active_ = true;
}

// Deactivating a frame that is on a desktop but not active only clears its own flag and leaves the
// desktop's active frame as it is.
void FrameImpl::deactivate() {
    if (desktop && active_)
        desktop->activate(nullptr);
    else
        active_ = false;
}

void FrameImpl::close(bool) {
    // desktop->remove may drop the last reference to this frame while the method is still running.
    // The controller is released before the frame leaves the list.
    Reference<FrameImpl> keep(this);
    releaseController();
    if (desktop) desktop->remove(this);
}

// The desktop's frames as a collection: appending takes a frame of this host
// (off any other desktop), removing takes it off without closing it.
class FramesImpl : public cppu::WeakImplHelper<vx::frame::XFrames> {
public:
    // Holds the desktop strongly and stores no frames of its own. Counts and indices therefore
    // follow the desktop's list as it changes.
    explicit FramesImpl(Reference<DesktopImpl> desktop) : desktop_(std::move(desktop)) {}
    std::int32_t getCount() override { return static_cast<std::int32_t>(desktop_->frames().size()); }
    Any getByIndex(std::int32_t index) override {
        if (index < 0 || index >= getCount())
            throw vx::lang::IndexOutOfBoundsException(u"getByIndex: there is no frame " + OUString::number(index));
        // A frame appended to or removed from the desktop between calls shifts the indices.
        return Any(Reference<XFrame>(desktop_->frames()[index].get()));
    }
    Type getElementType() override { return cppu::TypeOf<XFrame>::get(); }
    bool hasElements() override { return getCount() > 0; }
    void append(const Reference<XFrame>& frame) override {
        // Only FrameImpl objects can be appended, because the desktop writes their back pointer
        // and active flag directly.
        auto* f = dynamic_cast<FrameImpl*>(frame.get());
        if (!f) throw IllegalArgumentException(u"append: the desktop holds only frames of this host");
        desktop_->append(f);
    }
    // Taking a frame off leaves it open: it keeps its controller and model connection.
    void remove(const Reference<XFrame>& frame) override {
        FrameImpl* f = desktop_->find(frame.get());
        if (!f) throw vx::container::NoSuchElementException(u"remove: the frame is not one of the desktop's frames");
        desktop_->remove(f);
    }

private:
    Reference<DesktopImpl> desktop_;
};

// Each call makes a new collection over the same live list.
Reference<vx::frame::XFrames> DesktopImpl::getFrames() { return new FramesImpl(this); }

void registerDesktop(const Reference<::zel::uno::XComponentContext>& context) {
    // One desktop per context, made on first request and dropped with the context.
    auto holder = std::make_shared<Reference<XInterface>>();
    // The factory ignores its context and arguments. The shared holder makes every request
    // answered by this registration return the same desktop.
    cppu::registerService(context, u"com.qam.vexo.frame.Desktop",
                          [holder](const Reference<::zel::uno::XComponentContext>&, const Sequence<Any>&) {
                              if (!holder->is())
                                  *holder = Reference<XInterface>(static_cast<vx::frame::XDesktop*>(new DesktopImpl));
                              return *holder;
                          });
}

ServiceRegistration desktopRegistration(&registerDesktop);

// Reaches the desktop through the service manager and requires it to be this implementation. Any
// other object registered under the desktop's service name throws RuntimeException.
DesktopImpl& desktopImpl() {
    Reference<vx::frame::XDesktop> d = getDesktop();
    auto* impl = dynamic_cast<DesktopImpl*>(d.get());
    if (!impl) throw RuntimeException(u"the process desktop is not the host's own desktop");
    return *impl;
}

// The frame joins the desktop before it is wired, so it is listed even if a later call throws. The
// controller learns its model before the model lists it; only then does setComponent attach the
// frame. Without a controller the frame stays empty but still becomes the active frame.
Reference<XFrame> showInNewFrame(DesktopImpl& desktop, const Reference<XModel>& model,
                                 const Reference<XController>& controller) {
    Reference<FrameImpl> frame(new FrameImpl);
    desktop.append(frame.get());
    if (controller.is()) {
        controller->attachModel(model);
        model->connectController(controller);
        model->setCurrentController(controller);
        frame->setComponent(controller);
    }
    desktop.activate(frame.get());
    return frame.get();
}

Reference<XFrame> showInNewFrame(const Reference<XModel>& model, const Reference<XController>& controller) {
    return showInNewFrame(desktopImpl(), model, controller);
}

// The file is read completely before any frame exists, so a read that throws leaves the desktop's
// frames unchanged.
Reference<XModel> DesktopImpl::openDocument(const OUString& location,
                                            const Sequence<vx::beans::PropertyValue>& options) {
    io::OpenedDocument opened = io::readDocument(location, options);
    showInNewFrame(*this, opened.model, io::controllerFor(opened));
    return opened.model;
}

} // namespace

// The desktop comes from the process context's service manager, so with this file's registration
// it is the context's single desktop. A missing context, a missing service manager, or an instance
// without XDesktop all end in the RuntimeException.
Reference<vx::frame::XDesktop> getDesktop() {
    auto context = comphelper::getProcessComponentContext();
    Reference<vx::lang::XMultiComponentFactory> smgr = context.is() ? context->getServiceManager() : nullptr;
    Reference<vx::frame::XDesktop> desktop;
    if (smgr.is())
        desktop.set(smgr->createInstanceWithContext(u"com.qam.vexo.frame.Desktop", context), REF_QUERY);
    if (!desktop.is())
        throw RuntimeException(u"getDesktop: the process context has no desktop; call officehost::initProcessContext() first");
    return desktop;
}

// Each open function returns the model, not its frame; the new frame is the active one.
Reference<XModel> openTextDocument() {
    Reference<XModel> model = text::createTextDocument();
    showInNewFrame(model, text::createTextController(model));
    return model;
}

Reference<XModel> openSpreadsheetDocument(const OUString& location) {
    Reference<XModel> model = sheet::createSpreadsheetDocument(location);
    showInNewFrame(model, sheet::createSpreadsheetController(model));
    return model;
}

// Differs from openDrawingDocument only in the first argument to createDrawDocument.
Reference<XModel> openPresentationDocument(const DrawDocumentOptions& options) {
    Reference<XModel> model = draw::createDrawDocument(true, options.slides, options.location);
    showInNewFrame(model, draw::createDrawController(model));
    return model;
}

Reference<XModel> openDrawingDocument(const DrawDocumentOptions& options) {
    Reference<XModel> model = draw::createDrawDocument(false, options.slides, options.location);
    showInNewFrame(model, draw::createDrawController(model));
    return model;
}

// Both are required here, while openEmptyFrame shows neither.
Reference<XFrame> showDocument(const Reference<XModel>& model, const Reference<XController>& controller) {
    if (!model.is() || !controller.is())
        throw IllegalArgumentException(u"showDocument: expected a model and a controller");
    return showInNewFrame(model, controller);
}

// Makes an active frame that has no controller, so getCurrentComponent returns empty while it is
// active.
Reference<XFrame> openEmptyFrame() { return showInNewFrame({}, {}); }

// A linear scan in opening order that returns the first frame whose controller's model is the same
// object. The result is empty for an empty model or a model that no frame shows.
Reference<XFrame> frameOf(const Reference<XModel>& model) {
    if (!model.is()) return {};
    for (auto& f : desktopImpl().frames()) {
        Reference<XController> c = f->getController();
        if (c.is() && Reference<XModel>::sameObject(c->getModel().get(), model.get())) return f.get();
    }
    return {};
}

void activateDocument(const Reference<XModel>& model) {
    Reference<XFrame> frame = frameOf(model);
    if (!frame.is()) throw RuntimeException(u"activateDocument: no frame shows the document");
    // Goes through FrameImpl::activate, so the desktop's previous active frame is cleared.
    frame->activate();
}

// Only the first frame showing the model is closed. The query throws if the frame lacks
// XCloseable, which FrameImpl has.
void closeDocument(const Reference<XModel>& model) {
    Reference<XFrame> frame = frameOf(model);
    if (!frame.is()) throw RuntimeException(u"closeDocument: no frame shows the document");
    Reference<vx::util::XCloseable>(frame, REF_QUERY_THROW)->close(true);
}

// terminate() closes every frame, releasing each controller from its model.
void closeAllDocuments() { getDesktop()->terminate(); }

} // namespace officehost
