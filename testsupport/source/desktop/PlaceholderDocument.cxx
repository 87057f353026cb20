/*
 * Hands out a model that implements only XModel, shown in a frame with a minimal controller.
 * AnonymousModel keeps a raw pointer to the one controller connected to it. AnonymousController
 * holds a strong reference to its model and clears that pointer in its destructor, so the model
 * never reports a controller that has gone. openDocumentWithoutServiceInfo creates the pair,
 * passes both to officehost::showDocument and returns the model.
 */
#include <testsupport/desktop/PlaceholderDocument.hxx>

#include <officehost/desktop.hxx>

#include <com/qam/vexo/lang/exceptions.hxx>
#include <cppu/implbase.hxx>

namespace testsupport {
namespace {

namespace vx = ::com::qam::vexo;
using vx::frame::XController;
using vx::frame::XFrame;
using vx::frame::XModel;
using ::zel::uno::Reference;

// The model: it knows the one controller it is shown with, without owning it.
class AnonymousModel : public cppu::WeakImplHelper<XModel> {
public:
    OUString getURL() override { return OUString(); }
    ::zel::uno::Sequence<vx::beans::PropertyValue> getArgs() override { return {}; }
    void connectController(const Reference<XController>& c) override {
        if (!c.is()) throw vx::lang::IllegalArgumentException(u"connectController: the controller must not be empty");
        // The pointer is not owned: a later connect replaces it, and the controller's destructor
        // calls forget() on this model to clear it again.
        controller_ = c.get();
    }
    void disconnectController(const Reference<XController>& c) override { forget(c.get()); }
    Reference<XController> getCurrentController() override { return controller_; }
    void setCurrentController(const Reference<XController>& c) override {
        // With one controller at most there is nothing to switch to, so this only checks the
        // argument: an empty reference or any other controller throws.
        if (!c.is() || c.get() != controller_)
            throw vx::container::NoSuchElementException(
                u"setCurrentController: the controller is not connected to this document");
    }
    void dispose() override {}
    void addEventListener(const Reference<vx::lang::XEventListener>&) override {}
    void removeEventListener(const Reference<vx::lang::XEventListener>&) override {}

    void forget(XController* c) {
        if (controller_ == c) controller_ = nullptr;
    }

private:
    XController* controller_ = nullptr;
};

// Its view: it shows the model and nothing else.
class AnonymousController : public cppu::WeakImplHelper<XController> {
public:
    explicit AnonymousController(Reference<AnonymousModel> model) : model_(std::move(model)) {}
    // model_ is a strong reference, so the model is still alive here and its pointer to this
    // controller is cleared before this object is freed.
    ~AnonymousController() override { model_->forget(this); }
    void attachFrame(const Reference<XFrame>& frame) override { frame_ = frame.get(); }
    bool attachModel(const Reference<XModel>& model) override {
        // Accepts only its own model and attaches nothing, comparing objects with sameObject
        // rather than raw interface pointers.
        return Reference<XModel>::sameObject(model.get(), static_cast<XModel*>(model_.get()));
    }
    bool suspend(bool) override { return true; }
    Reference<XFrame> getFrame() override { return frame_; }
    Reference<XModel> getModel() override { return model_.get(); }

private:
    Reference<AnonymousModel> model_;
    XFrame* frame_ = nullptr;  // the frame that shows this view; it outlives the attachment
};

} // namespace

Reference<XModel> openDocumentWithoutServiceInfo() {
    Reference<AnonymousModel> model(new AnonymousModel);
    // The controller takes its own reference to the model, so the model stays alive for as long as
    // the view does, even after the caller drops the returned reference.
    officehost::showDocument(model.get(), new AnonymousController(model));
    return model.get();
}

} // namespace testsupport
