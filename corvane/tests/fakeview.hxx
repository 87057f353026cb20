/*
 * Wires a minimal text document together through constructor arguments. A TextModel returns its
 * View as the current controller, and the View returns its index list as the selection, along with
 * an optional ViewCursor. Range, ViewCursor and Paragraph each report the text they were
 * constructed with. RefusingText reuses FakeBodyText and adds XTextRangeCompare through its own
 * queryInterface, and both comparison methods throw. TextModel forwards service creation to
 * another factory, such as a FakeModel, when one is given.
 */
#pragma once
// A text whose comparisons the host refuses, and a model whose view selects a
// range of it: the stand-in compares every range of its own texts, so the
// logged comparison failures need these.

#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>

#include "fakecontent.hxx"

namespace corvane::test {

namespace fake {
namespace text = ::com::qam::vexo::text;
using ::zel::uno::Any;
using ::zel::uno::Reference;

// A paragraph that stands for itself: a collapsed range, in the given text or
// in none.
class Paragraph : public cppu::WeakImplHelper<text::XTextContent, text::XTextRange, ::com::qam::vexo::lang::XServiceInfo> {
public:
    // owner_ defaults to empty, in which case getText returns nothing and the paragraph belongs to
    // no text.
    explicit Paragraph(Reference<text::XText> owner = {}) : owner_(std::move(owner)) {}
    void attach(const Reference<text::XTextRange>&) override {}
    // The paragraph is its own anchor, start and end, so any range taken from it is this same
    // object.
    Reference<text::XTextRange> getAnchor() override { return this; }
    Reference<text::XText> getText() override { return owner_; }
    Reference<text::XTextRange> getStart() override { return this; }
    Reference<text::XTextRange> getEnd() override { return this; }
    // A fixed one-letter string that setString never changes.
    OUString getString() override { return u"p"; }
    void setString(const OUString&) override {}
    OUString getImplementationName() override { return u"test.fake.Paragraph"; }
    bool supportsService(const OUString& name) override { return name == u"com.qam.vexo.text.Paragraph"; }
    ::zel::uno::Sequence<OUString> getSupportedServiceNames() override { return {u"com.qam.vexo.text.Paragraph"}; }

private:
    Reference<text::XText> owner_;
};

// A text of two such paragraphs (or of the given items) whose every comparison
// is refused.
class RefusingText : public FakeBodyText, public text::XTextRangeCompare {
public:
    // The default builds two distinct Paragraph objects without an owner text, enumerated in this
    // order as the body's contents.
    RefusingText()
        : FakeBodyText({Any(Reference<text::XTextContent>(new Paragraph)), Any(Reference<text::XTextContent>(new Paragraph))}) {}
    explicit RefusingText(std::vector<Any> items) : FakeBodyText(std::move(items)) {}
    // The WeakImplHelper base only lists FakeBodyText's interfaces, so this override answers
    // XTextRangeCompare itself and passes every other type to the helper.
    Any queryInterface(const ::zel::uno::Type& type) override {
        if (type == cppu::TypeOf<text::XTextRangeCompare>::get())
            return Any(Reference<text::XTextRangeCompare>(static_cast<text::XTextRangeCompare*>(this)));
        return FakeBodyText::queryInterface(type);
    }
    // XTextRangeCompare brings its own acquire and release; forwarding both to FakeBodyText keeps
    // a single reference count, so an interface handed out through either base keeps the whole
    // object alive.
    void acquire() noexcept override { FakeBodyText::acquire(); }
    void release() noexcept override { FakeBodyText::release(); }
    std::int16_t compareRegionStarts(const Reference<text::XTextRange>&, const Reference<text::XTextRange>&) override {
        // Both comparisons throw IllegalArgumentException for any pair of ranges, ranges of this
        // very text included, so every comparison the code under test attempts fails.
        throw ::com::qam::vexo::lang::IllegalArgumentException(u"compareRegionStarts: the range is not in this text");
    }
    std::int16_t compareRegionEnds(const Reference<text::XTextRange>&, const Reference<text::XTextRange>&) override {
        throw ::com::qam::vexo::lang::IllegalArgumentException(u"compareRegionEnds: the range is not in this text");
    }
};

// A non-empty range of a refusing text.
class Range : public cppu::WeakImplHelper<text::XTextRange> {
public:
    // Unlike the other ranges here, this one reports the owner it was given and a non-empty
    // string, so it reads as selected text inside that owner.
    explicit Range(Reference<text::XText> owner) : owner_(std::move(owner)) {}
    Reference<text::XText> getText() override { return owner_; }
    Reference<text::XTextRange> getStart() override { return this; }
    Reference<text::XTextRange> getEnd() override { return this; }
    OUString getString() override { return u"selected"; }
    void setString(const OUString&) override {}

private:
    Reference<text::XText> owner_;
};

// Index list used as a view's selection: either the single given range or any list of Any values.
class RangeList : public cppu::WeakImplHelper<::com::qam::vexo::container::XIndexAccess> {
public:
    // Wraps one range as a one-element list, so getCount is 1 and index 0 returns it.
    explicit RangeList(Reference<text::XTextRange> range) : items_{Any(range)} {}
    explicit RangeList(std::vector<Any> items) : items_(std::move(items)) {}
    std::int32_t getCount() override { return static_cast<std::int32_t>(items_.size()); }
    // std::vector::at throws std::out_of_range on a bad index rather than a host exception; -1,
    // for example, converts to a huge size_t.
    Any getByIndex(std::int32_t i) override { return items_.at(i); }
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<text::XTextRange>::get(); }
    bool hasElements() override { return !items_.empty(); }

private:
    std::vector<Any> items_;
};

// A view cursor standing in the given text (or in none).
class ViewCursor : public cppu::WeakImplHelper<text::XTextViewCursor> {
public:
    // The cursor never moves: goLeft and goRight report failure, the goto calls do nothing, and
    // isCollapsed always answers true, so getText keeps reporting the owner passed here.
    explicit ViewCursor(Reference<text::XText> owner) : owner_(std::move(owner)) {}
    Reference<text::XText> getText() override { return owner_; }
    Reference<text::XTextRange> getStart() override { return this; }
    Reference<text::XTextRange> getEnd() override { return this; }
    OUString getString() override { return OUString(); }
    void setString(const OUString&) override {}
    void collapseToStart() override {}
    void collapseToEnd() override {}
    bool isCollapsed() override { return true; }
    bool goLeft(std::int16_t, bool) override { return false; }
    bool goRight(std::int16_t, bool) override { return false; }
    void gotoStart(bool) override {}
    void gotoEnd(bool) override {}
    void gotoRange(const Reference<text::XTextRange>&, bool) override {}
    bool isVisible() override { return true; }
    void setVisible(bool) override {}

private:
    Reference<text::XText> owner_;
};

// A view whose selection is the given list, with the given view cursor (or
// none); it selects nothing.
class View : public cppu::WeakImplHelper<::com::qam::vexo::frame::XController, ::com::qam::vexo::view::XSelectionSupplier,
                                         text::XTextViewCursorSupplier> {
public:
    // The cursor defaults to empty, so getViewCursor then returns nothing.
    explicit View(Reference<::com::qam::vexo::container::XIndexAccess> selection,
                  Reference<text::XTextViewCursor> cursor = {})
        : selection_(std::move(selection)), cursor_(std::move(cursor)) {}
    Reference<text::XTextViewCursor> getViewCursor() override { return cursor_; }
    void attachFrame(const Reference<::com::qam::vexo::frame::XFrame>&) override {}
    bool attachModel(const Reference<::com::qam::vexo::frame::XModel>&) override { return true; }
    bool suspend(bool) override { return true; }
    Reference<::com::qam::vexo::frame::XFrame> getFrame() override { return {}; }
    Reference<::com::qam::vexo::frame::XModel> getModel() override { return {}; }
    // select refuses every request and leaves selection_ unchanged, so getSelection always wraps
    // the same list.
    bool select(const Any&) override { return false; }
    Any getSelection() override { return Any(selection_); }

private:
    Reference<::com::qam::vexo::container::XIndexAccess> selection_;
    Reference<text::XTextViewCursor> cursor_;
};

// A text document with the given view, a footnote list that is missing or
// holds the given items, and the service factory of another model (or none).
class TextModel
    : public cppu::WeakImplHelper<text::XTextDocument, text::XFootnotesSupplier, ::com::qam::vexo::lang::XMultiServiceFactory> {
public:
    // footnotes_ and factory_ default to empty; getFootnotes then returns nothing and
    // createInstance returns null for every name.
    explicit TextModel(Reference<::com::qam::vexo::frame::XController> view,
                       Reference<::com::qam::vexo::container::XIndexAccess> footnotes = {},
                       Reference<::com::qam::vexo::lang::XMultiServiceFactory> factory = {})
        : view_(std::move(view)), footnotes_(std::move(footnotes)), factory_(std::move(factory)) {}
    Reference<::zel::uno::XInterface> createInstance(const OUString& name) override {
        // Delegates to the other factory when one is present; passing a FakeModel here makes this
        // document produce level-less numbering rules.
        return factory_.is() ? factory_->createInstance(name) : nullptr;
    }
    Reference<::zel::uno::XInterface> createInstanceWithArguments(const OUString& name,
                                                                 const ::zel::uno::Sequence<Any>&) override {
        // The arguments are ignored, so both creation paths behave alike.
        return createInstance(name);
    }
    ::zel::uno::Sequence<OUString> getAvailableServiceNames() override { return {}; }
    Reference<::com::qam::vexo::container::XIndexAccess> getFootnotes() override { return footnotes_; }
    Reference<::com::qam::vexo::beans::XPropertySet> getFootnoteSettings() override { return {}; }
    void dispose() override {}
    void addEventListener(const Reference<::com::qam::vexo::lang::XEventListener>&) override {}
    void removeEventListener(const Reference<::com::qam::vexo::lang::XEventListener>&) override {}
    OUString getURL() override { return OUString(); }
    ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue> getArgs() override { return {}; }
    void connectController(const Reference<::com::qam::vexo::frame::XController>&) override {}
    void disconnectController(const Reference<::com::qam::vexo::frame::XController>&) override {}
    // Returns the view given at construction, which is how code under test reaches the selection
    // and the view cursor; setCurrentController never replaces it.
    Reference<::com::qam::vexo::frame::XController> getCurrentController() override { return view_; }
    void setCurrentController(const Reference<::com::qam::vexo::frame::XController>&) override {}
    // The document has no text of its own, so only the view and its ranges lead to a text.
    Reference<text::XText> getText() override { return {}; }
    void reformat() override {}

private:
    Reference<::com::qam::vexo::frame::XController> view_;
    Reference<::com::qam::vexo::container::XIndexAccess> footnotes_;
    Reference<::com::qam::vexo::lang::XMultiServiceFactory> factory_;
};

} // namespace fake
} // namespace corvane::test
