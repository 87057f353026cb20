/*
 * Minimal implementations of host text interfaces let a test steer a wrapper into a chosen branch.
 * Their methods do nothing, return empty references or fixed values, or throw. On each call,
 * FakeParagraph builds a fresh FakePortion inside a new FakeEnumeration, and FakeBodyText hands a
 * copy of its stored items to a new FakeEnumeration, so two traversals never share a position.
 * FakeModel's factory returns FakeEmptyRules for the numbering-rules service name and an empty
 * reference for any other name. Only FakeContent's property map and an enumeration's position
 * change after construction.
 */
#pragma once
// Host objects that the stand-in cannot produce yet or on purpose (a content
// outside any text, a graphic object), for tests of the wrappers' own logic.

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/frame/frame.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <cppu/implbase.hxx>

#include <map>
#include <vector>

namespace corvane::test {

// A collapsed range that belongs to no text.
class FakeRange : public cppu::WeakImplHelper<::com::qam::vexo::text::XTextRange> {
public:
    ::zel::uno::Reference<::com::qam::vexo::text::XText> getText() override { return {}; }
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getStart() override { return this; }
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getEnd() override { return this; }
    // The empty string and the null getText make the range read as collapsed and textless, and
    // setString discards its argument so this never changes.
    OUString getString() override { return OUString(); }
    void setString(const OUString&) override {}
};

// A text content with plain properties, optionally anchored at a range.  It
// has no portions and no property set information.
class FakeContent
    : public cppu::WeakImplHelper<::com::qam::vexo::text::XTextContent, ::com::qam::vexo::beans::XPropertySet> {
public:
    // An omitted anchor leaves anchor_ empty, so getAnchor then returns an empty reference, as for
    // content placed in no text.
    explicit FakeContent(::zel::uno::Reference<::com::qam::vexo::text::XTextRange> anchor = {})
        : anchor_(std::move(anchor)) {}

    // Ignored: the anchor fixed at construction is the only one getAnchor ever reports.
    void attach(const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>&) override {}
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getAnchor() override { return anchor_; }

    ::zel::uno::Reference<::com::qam::vexo::beans::XPropertySetInfo> getPropertySetInfo() override { return {}; }
    // Stores any name with any value and overwrites an earlier value for the same name; nothing is
    // checked against a property list, since getPropertySetInfo returns nothing.
    void setPropertyValue(const OUString& name, const ::zel::uno::Any& value) override { props_[name] = value; }
    ::zel::uno::Any getPropertyValue(const OUString& name) override {
        auto it = props_.find(name);
        // Reading a name that was never set throws UnknownPropertyException, so a test can tell an
        // absent property from one set to a void Any.
        if (it == props_.end()) throw ::com::qam::vexo::beans::UnknownPropertyException(name);
        return it->second;
    }

private:
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> anchor_;
    // Keyed by property name and empty at construction, so every read fails until a matching
    // write.
    std::map<OUString, ::zel::uno::Any> props_;
};

// A run of text whose properties come without property set information.
class FakePortion
    : public cppu::WeakImplHelper<::com::qam::vexo::text::XTextRange, ::com::qam::vexo::beans::XPropertySet> {
public:
    ::zel::uno::Reference<::com::qam::vexo::text::XText> getText() override { return {}; }
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getStart() override { return this; }
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getEnd() override { return this; }
    // Fixed three-character text, so a wrapper reading this portion sees "abc" whatever is passed
    // to setString.
    OUString getString() override { return u"abc"; }
    void setString(const OUString&) override {}
    ::zel::uno::Reference<::com::qam::vexo::beans::XPropertySetInfo> getPropertySetInfo() override { return {}; }
    // Every write and every read fails with UnknownPropertyException naming the requested
    // property, although the interface is offered, and getPropertySetInfo gives no way to learn
    // which names exist.
    void setPropertyValue(const OUString& name, const ::zel::uno::Any&) override {
        throw ::com::qam::vexo::beans::UnknownPropertyException(name);
    }
    ::zel::uno::Any getPropertyValue(const OUString& name) override {
        throw ::com::qam::vexo::beans::UnknownPropertyException(name);
    }
};

// Walks a copied list of Any values front to back exactly once, with no reset, so each traversal
// needs a new instance.
class FakeEnumeration : public cppu::WeakImplHelper<::com::qam::vexo::container::XEnumeration> {
public:
    explicit FakeEnumeration(std::vector<::zel::uno::Any> items) : items_(std::move(items)) {}
    // next_ counts the elements already handed out; for two items the checks read 0 < 2, 1 < 2,
    // then 2 < 2 is false.
    bool hasMoreElements() override { return next_ < items_.size(); }
    ::zel::uno::Any nextElement() override {
        // Past the end it throws NoSuchElementException instead of returning a void Any; the
        // post-increment returns the element at the old index.
        if (next_ >= items_.size()) throw ::com::qam::vexo::container::NoSuchElementException(u"no more elements");
        return items_[next_++];
    }

private:
    std::vector<::zel::uno::Any> items_;
    std::size_t next_ = 0;
};

// A paragraph of one FakePortion, outside any text.
class FakeParagraph
    : public cppu::WeakImplHelper<::com::qam::vexo::text::XTextContent, ::com::qam::vexo::container::XEnumerationAccess> {
public:
    // attach ignores its range and getAnchor returns nothing, so the paragraph sits in no text.
    void attach(const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>&) override {}
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getAnchor() override { return {}; }
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<::com::qam::vexo::text::XTextRange>::get(); }
    // Reports elements unconditionally, matching createEnumeration, which always yields exactly
    // one portion.
    bool hasElements() override { return true; }
    ::zel::uno::Reference<::com::qam::vexo::container::XEnumeration> createEnumeration() override {
        ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> portion(new FakePortion);
        // A new portion and a new enumeration per call: two enumerations of the same paragraph
        // each start at their own single portion.
        return new FakeEnumeration({::zel::uno::Any(portion)});
    }
};

// A body text that accepts every edit and does nothing, enumerating the given items.
class FakeBodyText
    : public cppu::WeakImplHelper<::com::qam::vexo::text::XText, ::com::qam::vexo::text::XParagraphAppend,
                                  ::com::qam::vexo::container::XEnumerationAccess> {
public:
    // Items default to none, which gives an empty body whose hasElements is false and whose
    // enumeration ends at once.
    explicit FakeBodyText(std::vector<::zel::uno::Any> items = {}) : items_(std::move(items)) {}
    ::zel::uno::Reference<::com::qam::vexo::text::XText> getText() override { return this; }
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getStart() override { return this; }
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getEnd() override { return this; }
    OUString getString() override { return OUString(); }
    void setString(const OUString&) override {}
    ::zel::uno::Reference<::com::qam::vexo::text::XTextCursor> createTextCursor() override { return {}; }
    ::zel::uno::Reference<::com::qam::vexo::text::XTextCursor> createTextCursorByRange(
        const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>&) override {
        // Both cursor factories return empty references, so code that needs a cursor to edit this
        // text gets none.
        return {};
    }
    // The insert and remove calls accept any arguments and change nothing, so items_ stays as
    // constructed and an enumeration after an edit still yields the original items.
    void insertString(const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>&, const OUString&, bool) override {}
    void insertControlCharacter(const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>&, std::int16_t,
                                bool) override {}
    void insertTextContent(const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>&,
                           const ::zel::uno::Reference<::com::qam::vexo::text::XTextContent>&, bool) override {}
    void removeTextContent(const ::zel::uno::Reference<::com::qam::vexo::text::XTextContent>&) override {}
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> finishParagraph(
        const ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue>&) override {
        // Returns an empty range instead of a new paragraph, since nothing is appended.
        return {};
    }
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<::com::qam::vexo::text::XTextContent>::get(); }
    bool hasElements() override { return !items_.empty(); }
    ::zel::uno::Reference<::com::qam::vexo::container::XEnumeration> createEnumeration() override {
        // Copies items_ into each new enumeration, so several traversals can run independently.
        return new FakeEnumeration(items_);
    }

private:
    std::vector<::zel::uno::Any> items_;
};

// A paragraph of a document that knows no paragraph styles at all.
class FakeUnstyledParagraph
    : public cppu::WeakImplHelper<::com::qam::vexo::text::XTextContent, ::com::qam::vexo::lang::XServiceInfo,
                                  ::com::qam::vexo::beans::XPropertySet> {
public:
    void attach(const ::zel::uno::Reference<::com::qam::vexo::text::XTextRange>&) override {}
    ::zel::uno::Reference<::com::qam::vexo::text::XTextRange> getAnchor() override { return {}; }
    OUString getImplementationName() override { return u"test.FakeUnstyledParagraph"; }
    // Claims only the paragraph service, so code that checks supportsService treats this object as
    // a paragraph.
    bool supportsService(const OUString& name) override { return name == u"com.qam.vexo.text.Paragraph"; }
    ::zel::uno::Sequence<OUString> getSupportedServiceNames() override { return {u"com.qam.vexo.text.Paragraph"}; }
    ::zel::uno::Reference<::com::qam::vexo::beans::XPropertySetInfo> getPropertySetInfo() override { return {}; }
    void setPropertyValue(const OUString& name, const ::zel::uno::Any&) override {
        // Setting the paragraph style fails with IllegalArgumentException, while any other name
        // gets UnknownPropertyException, so a test can follow the path where a style name is
        // rejected rather than unknown.
        if (name == u"ParaStyleName") throw ::com::qam::vexo::lang::IllegalArgumentException(u"no such style");
        throw ::com::qam::vexo::beans::UnknownPropertyException(name);
    }
    ::zel::uno::Any getPropertyValue(const OUString& name) override {
        // No property can be read, the style name included.
        throw ::com::qam::vexo::beans::UnknownPropertyException(name);
    }
};

// Numbering rules without levels.
class FakeEmptyRules : public cppu::WeakImplHelper<::com::qam::vexo::container::XIndexReplace> {
public:
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<::zel::uno::Any>::get(); }
    bool hasElements() override { return false; }
    // A count of zero agrees with hasElements being false; every index is out of range, so
    // getByIndex and replaceByIndex always throw.
    std::int32_t getCount() override { return 0; }
    ::zel::uno::Any getByIndex(std::int32_t) override { throw ::com::qam::vexo::lang::IndexOutOfBoundsException(); }
    void replaceByIndex(std::int32_t, const ::zel::uno::Any&) override {
        throw ::com::qam::vexo::lang::IndexOutOfBoundsException();
    }
};

// A model whose service factory makes only level-less numbering rules.
class FakeModel : public cppu::WeakImplHelper<::com::qam::vexo::frame::XModel, ::com::qam::vexo::lang::XMultiServiceFactory> {
public:
    // The lifecycle, listener and controller calls do nothing, and the model reports no URL,
    // arguments or current controller.
    void dispose() override {}
    void addEventListener(const ::zel::uno::Reference<::com::qam::vexo::lang::XEventListener>&) override {}
    void removeEventListener(const ::zel::uno::Reference<::com::qam::vexo::lang::XEventListener>&) override {}
    OUString getURL() override { return OUString(); }
    ::zel::uno::Sequence<::com::qam::vexo::beans::PropertyValue> getArgs() override { return {}; }
    void connectController(const ::zel::uno::Reference<::com::qam::vexo::frame::XController>&) override {}
    void disconnectController(const ::zel::uno::Reference<::com::qam::vexo::frame::XController>&) override {}
    ::zel::uno::Reference<::com::qam::vexo::frame::XController> getCurrentController() override { return {}; }
    void setCurrentController(const ::zel::uno::Reference<::com::qam::vexo::frame::XController>&) override {}
    ::zel::uno::Reference<::zel::uno::XInterface> createInstance(const OUString& name) override {
        // Any other service name yields an empty reference rather than an exception.
        if (name != u"com.qam.vexo.text.NumberingRules") return {};
        // Each call creates a new, unshared FakeEmptyRules, held through its XInterface by the
        // returned reference.
        return ::zel::uno::Reference<::zel::uno::XInterface>(static_cast<::zel::uno::XInterface*>(new FakeEmptyRules));
    }
    ::zel::uno::Reference<::zel::uno::XInterface> createInstanceWithArguments(const OUString& name,
                                                                          const ::zel::uno::Sequence<::zel::uno::Any>&) override {
        // The arguments are ignored, so both creation paths give the same result for the same
        // name.
        return createInstance(name);
    }
    ::zel::uno::Sequence<OUString> getAvailableServiceNames() override { return {u"com.qam.vexo.text.NumberingRules"}; }
};

} // namespace corvane::test
