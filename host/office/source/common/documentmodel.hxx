#pragma once
// The base of the stand-in's document models (text, drawing and presentation,
// spreadsheet): the controllers a model knows, its event listeners and what
// dispose means.  Not visible outside libmergedqx.
//
// Controllers: a model keeps its controllers without owning them.  The frame
// that shows a controller disconnects it; a controller that goes first tells
// its model (forget).  The current controller is one of the connected ones;
// when it goes, the first remaining one (or none) becomes current.
//
// dispose means the same for every kind of document: the document is over.
//   - The event listeners hear disposing() once, with the model as the source,
//     and are dropped; a second dispose does nothing.
//   - Then the content is taken down (disposeContent, per kind): every object of
//     the document, and every call of the model that reaches content, raises
//     lang::DisposedException "<operation>: the object is no longer part of the
//     document" (drawing pages and shapes say "the page", "the shape").
//   - The controllers stay connected and the model's own bookkeeping (URL,
//     title, controllers, listeners) keeps answering, so that a frame that still
//     shows the document can be closed normally.

#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>
#include <vector>

namespace officehost::common {

// The controllers of a model, kept without owning them.
class ControllerList {
public:
    void connect(::com::qam::vexo::frame::XController* c) {
        if (!c)
            throw ::com::qam::vexo::lang::IllegalArgumentException(
                u"connectController: the controller must not be empty");
        if (std::find(list_.begin(), list_.end(), c) == list_.end()) list_.push_back(c);
    }
    void forget(::com::qam::vexo::frame::XController* c) {
        std::erase(list_, c);
        if (current_ == c) current_ = list_.empty() ? nullptr : list_.front();
    }
    void makeCurrent(::com::qam::vexo::frame::XController* c) {
        if (std::find(list_.begin(), list_.end(), c) == list_.end())
            throw ::com::qam::vexo::container::NoSuchElementException(
                u"setCurrentController: the controller is not connected to this document");
        current_ = c;
    }
    ::com::qam::vexo::frame::XController* current() const { return current_; }

private:
    std::vector<::com::qam::vexo::frame::XController*> list_;
    ::com::qam::vexo::frame::XController* current_ = nullptr;
};

// A document model: Ifc are its interfaces, one of which is frame::XModel or
// derives from it.  The kind implements getURL, getArgs, disposeContent and its
// own interfaces.
template <class... Ifc>
class DocumentModel : public cppu::WeakImplHelper<Ifc...>, public ControllerList {
public:
    using XController = ::com::qam::vexo::frame::XController;
    using XEventListener = ::com::qam::vexo::lang::XEventListener;

    void connectController(const ::zel::uno::Reference<XController>& c) override { connect(c.get()); }
    void disconnectController(const ::zel::uno::Reference<XController>& c) override { forget(c.get()); }
    ::zel::uno::Reference<XController> getCurrentController() override { return current(); }
    void setCurrentController(const ::zel::uno::Reference<XController>& c) override { makeCurrent(c.get()); }

    void dispose() final {
        if (disposed_) return;
        disposed_ = true;
        auto listeners = std::move(listeners_);
        listeners_.clear();
        const ::com::qam::vexo::lang::EventObject event{
            ::zel::uno::Reference<::zel::uno::XInterface>(static_cast<::com::qam::vexo::frame::XModel*>(this))};
        for (auto& l : listeners) l->disposing(event);
        disposeContent();
    }
    void addEventListener(const ::zel::uno::Reference<XEventListener>& l) override {
        if (l.is()) listeners_.push_back(l);
    }
    void removeEventListener(const ::zel::uno::Reference<XEventListener>& l) override {
        std::erase_if(listeners_, [&](const ::zel::uno::Reference<XEventListener>& x) { return x.get() == l.get(); });
    }

    bool disposed() const { return disposed_; }

protected:
    // Takes the content down (see the top of this file); called once, after the listeners heard of it.
    virtual void disposeContent() = 0;

private:
    bool disposed_ = false;
    std::vector<::zel::uno::Reference<XEventListener>> listeners_;
};

} // namespace officehost::common
