#pragma once
// What the files of the text area's interface objects share (textproperties.cxx,
// textranges.cxx, textparagraphs.cxx, texttables.cxx, textcontents.cxx,
// textshapes.cxx): the templates of ranges, cursors and texts and the functions
// by which the objects make and find each other.  Private to those files.
//
// The interface objects of the stand-in text document: texts, paragraphs,
// portions, ranges, cursors, tables, footnotes, graphic objects and numbering
// rules.  Each is a view into the document's Core (textcore.hxx).  The
// document, its view and its styles are in textdocument.cxx.
//
// Identity: a paragraph, table, row, cell, footnote, text or style is presented
// by one object at a time (the node remembers it without owning it), so that
// objects from two enumerations compare equal by XInterface identity.  Ranges,
// cursors and portions are new objects on every call.
//
// Objects of removed content stay alive as long as they are held; using them
// raises lang::DisposedException.

#include "common/objects.hxx"
#include "text/shapetext.hxx"
#include "text/textcore.hxx"
#include "text/textobjects.hxx"

#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <cppu/implbase.hxx>

#include <algorithm>
#include <vector>

namespace officehost::text::impl {

namespace vx = ::com::qam::vexo;
using namespace ::officehost::textcore;
using vx::beans::Property;
using vx::beans::PropertyState;
using vx::beans::PropertyValue;
using vx::container::XEnumeration;
using vx::container::XIndexAccess;
using vx::container::XIndexReplace;
using vx::lang::IllegalArgumentException;
using vx::lang::IndexOutOfBoundsException;
using ::zel::uno::Any;
using ::zel::uno::Reference;
using ::zel::uno::RuntimeException;
using ::zel::uno::Sequence;
using ::zel::uno::Type;
using ::zel::uno::REF_QUERY;
using ::zel::uno::XInterface;
using CorePtr = std::shared_ptr<Core>;

using common::gone;
using common::unknownProperty;

inline Sequence<OUString> names(std::initializer_list<OUString> list) { return Sequence<OUString>(list); }

inline bool contains(const Sequence<OUString>& list, const OUString& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// ---- ranges as positions ------------------------------------------------------

// Implemented by every object that is a range of a text of this model.
class RangeSource {
public:
    virtual Core* rangeCore() = 0;
    // The range now, start first; false when it is no longer in the document.
    virtual bool rangeOf(Pos& start, Pos& end) = 0;

protected:
    ~RangeSource() = default;
};

// The positions of a range of this document; false for foreign or removed ranges.
inline bool resolve(XInterface* range, const Core& core, Pos& a, Pos& b) {
    if (auto* shape = range ? dynamic_cast<ShapeText*>(range) : nullptr) return shape->wholeText(core, a, b);
    auto* src = range ? dynamic_cast<RangeSource*>(range) : nullptr;
    if (!src || src->rangeCore() != &core) return false;
    return src->rangeOf(a, b);
}

inline void ordered(Pos& a, Pos& b) {
    if (compare(a, b) > 0) std::swap(a, b);
}

template <class F>
void forEachUnitRange(const Pos& a, const Pos& b, F fn) {
    TextNode& t = *a.para->text;
    for (std::int32_t i = t.indexOf(a.para), e = t.indexOf(b.para); i <= e; ++i) {
        if (t.blocks[i]->isTable()) continue;
        auto& p = static_cast<ParaNode&>(*t.blocks[i]);
        fn(p, &p == a.para ? a.off : 0, &p == b.para ? b.off : p.length());
    }
}

// ---- how the objects make and find each other ------------------------------------

// textparagraphs.cxx
Reference<vx::text::XText> textObject(const CorePtr& core, TextNode* node);
Reference<vx::text::XTextContent> paragraphObject(const CorePtr& core, ParaNode* node);
Reference<vx::text::XTextContent> clippedParagraph(const CorePtr& core, Pos a, Pos b);
// False when the content is no paragraph; NoSuchElementException(notHere) when it is not one of the text's.
bool removeParagraph(const CorePtr& core, TextNode& text, XInterface* content, const OUString& notHere);
// texttables.cxx
Reference<vx::text::XTextContent> tableObject(const CorePtr& core, TableNode* node);
Reference<XInterface> newTable(const CorePtr& core);
// False when the content is no table; IllegalArgumentException when it cannot go there.
bool insertTable(const CorePtr& core, Pos at, XInterface* content, const OUString& op);
bool removeTable(const CorePtr& core, TextNode& text, XInterface* content, const OUString& notHere);
// textcontents.cxx
Reference<vx::text::XFootnote> footnoteObject(const CorePtr& core, InlineNode* node);
Reference<vx::text::XTextContent> graphicObject(const CorePtr& core, InlineNode* node);
void attachAt(const Reference<vx::text::XTextRange>& range, const Reference<vx::text::XTextContent>& content);
void insertContent(const CorePtr& core, TextNode& text, Pos at, XInterface* content, const OUString& op);
void removeContent(const CorePtr& core, TextNode& text, XInterface* content);
// textranges.cxx
Reference<vx::text::XTextRange> makeRange(const CorePtr& core, Pos a, Pos b);
Reference<vx::text::XTextRange> makePortion(const CorePtr& core, Pos a, Pos b);
Reference<vx::text::XTextCursor> makeCursor(const CorePtr& core, Pos a, Pos b);
// The paragraphs and tables of a range, as its enumeration gives them.
std::vector<Any> rangeContents(const CorePtr& core, const Pos& a, const Pos& b);
// The portions of a paragraph between two offsets.
std::vector<Any> portionsOf(const CorePtr& core, ParaNode* p, std::int32_t lo, std::int32_t hi);
// textproperties.cxx
Reference<XIndexReplace> makeRules(const NumberingData& data);
NumberingPtr toNumbering(Core& core, const Any& value, const OUString& operation);
Reference<vx::beans::XPropertySetInfo> infoFor(std::initializer_list<PropScope> scopes);
bool isChar(const PropDesc& d);
Any paraProperty(Core& core, const ParaNode& p, const OUString& name);
PropertyState paraState(const ParaNode& p, const OUString& name);
void stripUnitAttr(ParaNode& p, const OUString& name);
void setParaProperty(Core& core, ParaNode& p, const PropDesc& d, const Any& value, const OUString& op);
void resetParaProperty(ParaNode& p, const PropDesc& d);
std::pair<ParaNode*, std::int32_t> sampleUnit(const Pos& a, const Pos& b);
bool unitHas(const ParaNode& p, std::int32_t i, const OUString& name);

// An enumeration over what a collection held when the enumeration was made.
class EnumerationImpl : public cppu::WeakImplHelper<XEnumeration> {
public:
    explicit EnumerationImpl(std::vector<Any> items) : items_(std::move(items)) {}
    bool hasMoreElements() override { return next_ < items_.size(); }
    Any nextElement() override {
        if (next_ >= items_.size())
            throw vx::container::NoSuchElementException(u"nextElement: the enumeration has no more elements");
        return items_[next_++];
    }

private:
    std::vector<Any> items_;
    std::size_t next_ = 0;
};

// XPropertySet and XPropertyState of ranges, cursors, portions and paragraphs,
// over the range that the derived class reports.
template <class Base>
class RangeProperties : public Base {
public:
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        if (portion()) return infoFor({PropScope::Character, PropScope::Paragraph, PropScope::Portion});
        return infoFor({PropScope::Character, PropScope::Paragraph});
    }

    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        const PropDesc& d = describe(op, name);
        Pos a, b;
        span(op, a, b);
        Core& core = *this->core_;
        if (d.readOnly) throw vx::beans::PropertyVetoException(op + u": property " + name + u" is read-only");
        if (!isChar(d) || paragraph()) {
            // Validate once before touching anything, so a bad value changes nothing.
            if (isChar(d) || d.name == u"NumberingLevel") coerce(d, value, op);
            forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t, std::int32_t) { setParaProperty(core, p, d, value, op); });
            return;
        }
        Any v = coerce(d, value, op);
        forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t lo, std::int32_t hi) {
            AttrsPtr lastOld, lastNew;
            for (std::int32_t i = lo; i < hi; ++i) {
                Unit& u = p.units[i];
                if (!lastNew || u.attrs != lastOld) {
                    lastOld = u.attrs;
                    auto copy = std::make_shared<Attrs>(u.attrs ? *u.attrs : Attrs());
                    if (v.hasValue())
                        (*copy)[name] = v;
                    else
                        copy->erase(name);
                    lastNew = copy;
                }
                u.attrs = lastNew;
            }
        });
    }

    Any getPropertyValue(const OUString& name) override {
        static const OUString op(u"getPropertyValue");
        const PropDesc& d = describe(op, name);
        Pos a, b;
        span(op, a, b);
        Core& core = *this->core_;
        if (d.scope == PropScope::Portion) return portionValue(name, a, b);
        if (!isChar(d) || paragraph()) return paraProperty(core, *a.para, name);
        auto [p, i] = sampleUnit(a, b);
        return core.unitValue(*p, i, name);
    }

    PropertyState getPropertyState(const OUString& name) override {
        static const OUString op(u"getPropertyState");
        const PropDesc& d = describe(op, name);
        Pos a, b;
        span(op, a, b);
        if (d.scope == PropScope::Portion) return vx::beans::PropertyState_DIRECT_VALUE;
        if (!isChar(d) || paragraph()) return paraState(*a.para, name);
        std::int32_t with = 0, without = 0;
        forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t lo, std::int32_t hi) {
            for (std::int32_t i = lo; i < hi; ++i) (unitHas(p, i, name) ? with : without) += 1;
        });
        if (with && without) return vx::beans::PropertyState_AMBIGUOUS_VALUE;
        if (with) return vx::beans::PropertyState_DIRECT_VALUE;
        if (without) return vx::beans::PropertyState_DEFAULT_VALUE;
        auto [p, i] = sampleUnit(a, b);
        return unitHas(*p, i, name) ? vx::beans::PropertyState_DIRECT_VALUE : vx::beans::PropertyState_DEFAULT_VALUE;
    }

    Sequence<PropertyState> getPropertyStates(const Sequence<OUString>& names) override {
        std::vector<PropertyState> states;
        for (const OUString& n : names) states.push_back(getPropertyState(n));
        return Sequence<PropertyState>(states);
    }

    void setPropertyToDefault(const OUString& name) override {
        static const OUString op(u"setPropertyToDefault");
        const PropDesc& d = describe(op, name);
        Pos a, b;
        span(op, a, b);
        if (d.readOnly) throw vx::beans::PropertyVetoException(op + u": property " + name + u" is read-only");
        if (!isChar(d) || paragraph()) {
            forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t, std::int32_t) { resetParaProperty(p, d); });
            return;
        }
        forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t lo, std::int32_t hi) {
            for (std::int32_t i = lo; i < hi; ++i) {
                Unit& u = p.units[i];
                if (!u.attrs || !u.attrs->count(name)) continue;
                auto copy = std::make_shared<Attrs>(*u.attrs);
                copy->erase(name);
                u.attrs = copy->empty() ? nullptr : AttrsPtr(copy);
            }
        });
    }

    Any getPropertyDefault(const OUString& name) override {
        static const OUString op(u"getPropertyDefault");
        const PropDesc& d = describe(op, name);
        Pos a, b;
        span(op, a, b);
        if (d.scope == PropScope::Portion) return d.defaultValue;
        return this->core_->styleValue(a.para->style, name);
    }

protected:
    explicit RangeProperties(CorePtr core) : core_(std::move(core)) {}
    // The range the properties apply to, start first; throws DisposedException when gone.
    virtual void span(const OUString& op, Pos& a, Pos& b) = 0;
    // Paragraph objects read and write character properties on the paragraph itself.
    virtual bool paragraph() const { return false; }
    virtual bool portion() const { return false; }
    virtual Any portionValue(const OUString&, const Pos&, const Pos&) { return Any(); }

    const PropDesc& describe(const OUString& op, const OUString& name) {
        const PropDesc* d = findProp(name);
        if (!d || (d->scope == PropScope::Portion && !portion())) unknownProperty(op, name);
        return *d;
    }

    CorePtr core_;
};

// The XTextRange reads of ranges, portions, cursors and paragraphs, over the
// range that span() reports.  setString stays with each object: what happens to
// its own ends after the replacement differs.
template <class Base>
class RangeReads : public RangeProperties<Base> {
public:
    Reference<vx::text::XText> getText() override {
        Pos a, b;
        this->span(u"getText", a, b);
        return textObject(this->core_, a.para->text);
    }
    Reference<vx::text::XTextRange> getStart() override {
        Pos a, b;
        this->span(u"getStart", a, b);
        return makeRange(this->core_, a, a);
    }
    Reference<vx::text::XTextRange> getEnd() override {
        Pos a, b;
        this->span(u"getEnd", a, b);
        return makeRange(this->core_, b, b);
    }
    OUString getString() override {
        Pos a, b;
        this->span(u"getString", a, b);
        return rangeString(a, b);
    }

protected:
    using RangeProperties<Base>::RangeProperties;
};

// What the body, a table cell and a footnote share: a text of paragraphs and
// tables, with cursors, comparison, enumeration and appending.
template <class... Ifc>
class TextBase
    : public cppu::WeakImplHelper<vx::text::XText, vx::text::XTextRangeCompare, vx::container::XEnumerationAccess,
                                  vx::text::XParagraphAppend, vx::text::XTextPortionAppend, vx::lang::XServiceInfo,
                                  Ifc...>,
      public RangeSource {
public:
    Reference<vx::text::XText> getText() override {
        node(u"getText");
        return this;
    }
    Reference<vx::text::XTextRange> getStart() override {
        TextNode& t = node(u"getStart");
        return makeRange(core_, startOf(t), startOf(t));
    }
    Reference<vx::text::XTextRange> getEnd() override {
        TextNode& t = node(u"getEnd");
        return makeRange(core_, endOf(t), endOf(t));
    }
    OUString getString() override { return textString(node(u"getString")); }
    void setString(const OUString& s) override {
        TextNode& t = node(u"setString");
        core_->clearText(t);
        core_->insertString(startOf(t), s);
    }

    Reference<vx::text::XTextCursor> createTextCursor() override {
        TextNode& t = node(u"createTextCursor");
        return makeCursor(core_, startOf(t), startOf(t));
    }
    Reference<vx::text::XTextCursor> createTextCursorByRange(const Reference<vx::text::XTextRange>& range) override {
        auto [a, b] = inThis(u"createTextCursorByRange", range);
        return makeCursor(core_, a, b);
    }
    void insertString(const Reference<vx::text::XTextRange>& range, const OUString& s, bool absorb) override {
        auto [a, b] = inThis(u"insertString", range);
        if (absorb) core_->erase(a, b);
        core_->insertString(absorb ? a : b, s);
    }
    void insertControlCharacter(const Reference<vx::text::XTextRange>& range, std::int16_t ch, bool absorb) override {
        auto [a, b] = inThis(u"insertControlCharacter", range);
        if (ch != vx::text::ControlCharacter::PARAGRAPH_BREAK && ch != vx::text::ControlCharacter::LINE_BREAK)
            throw IllegalArgumentException(u"insertControlCharacter: unknown control character " +
                                           OUString::number(ch));
        if (absorb) core_->erase(a, b);
        Pos at = absorb ? a : b;
        if (ch == vx::text::ControlCharacter::PARAGRAPH_BREAK)
            core_->splitParagraph(at);
        else
            core_->insertString(at, OUString(u"\u2028"));
    }
    void insertTextContent(const Reference<vx::text::XTextRange>& range,
                           const Reference<vx::text::XTextContent>& content, bool absorb) override {
        auto [a, b] = inThis(u"insertTextContent", range);
        if (!content.is()) throw IllegalArgumentException(u"insertTextContent: the content must not be empty");
        if (absorb) core_->erase(a, b);
        insertContent(core_, node(u"insertTextContent"), absorb ? a : b, content.get(), u"insertTextContent");
    }
    void removeTextContent(const Reference<vx::text::XTextContent>& content) override {
        removeContent(core_, node(u"removeTextContent"), content.get());
    }

    std::int16_t compareRegionStarts(const Reference<vx::text::XTextRange>& r1,
                                  const Reference<vx::text::XTextRange>& r2) override {
        auto [a1, b1] = inThis(u"compareRegionStarts", r1);
        auto [a2, b2] = inThis(u"compareRegionStarts", r2);
        return static_cast<std::int16_t>(-compare(a1, a2));
    }
    std::int16_t compareRegionEnds(const Reference<vx::text::XTextRange>& r1,
                                const Reference<vx::text::XTextRange>& r2) override {
        auto [a1, b1] = inThis(u"compareRegionEnds", r1);
        auto [a2, b2] = inThis(u"compareRegionEnds", r2);
        return static_cast<std::int16_t>(-compare(b1, b2));
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextContent>::get(); }
    bool hasElements() override { return true; }
    Reference<XEnumeration> createEnumeration() override {
        TextNode& t = node(u"createEnumeration");
        std::vector<Any> items;
        for (auto& b : t.blocks) {
            if (b->isTable())
                items.push_back(Any(tableObject(core_, static_cast<TableNode*>(b.get()))));
            else
                items.push_back(Any(paragraphObject(core_, static_cast<ParaNode*>(b.get()))));
        }
        return new EnumerationImpl(std::move(items));
    }

    Reference<vx::text::XTextRange> finishParagraph(const Sequence<PropertyValue>& properties) override {
        TextNode& t = node(u"finishParagraph");
        ParaNode* last = t.lastPara();
        Reference<vx::text::XTextContent> para = paragraphObject(core_, last);
        Reference<vx::beans::XPropertySet> props(para, REF_QUERY);
        for (const PropertyValue& v : properties) props->setPropertyValue(v.Name, v.Value);
        core_->splitParagraph(Pos{last, last->length()});
        return Reference<vx::text::XTextRange>(para, REF_QUERY);
    }
    Reference<vx::text::XTextRange> appendTextPortion(const OUString& s,
                                                       const Sequence<PropertyValue>& properties) override {
        TextNode& t = node(u"appendTextPortion");
        Pos start = endOf(t);
        Pos end = core_->insertString(start, s);
        // Insertion leaves everything before the insertion point where it was.  The
        // new portion has the given properties alone, none taken from its neighbour.
        forEachUnitRange(start, end, [](ParaNode& p, std::int32_t lo, std::int32_t hi) {
            for (std::int32_t i = lo; i < hi; ++i) p.units[i].attrs = nullptr;
        });
        Reference<vx::text::XTextRange> range = makeRange(core_, start, end);
        Reference<vx::beans::XPropertySet> props(range, REF_QUERY);
        for (const PropertyValue& v : properties) props->setPropertyValue(v.Name, v.Value);
        return range;
    }

    bool supportsService(const OUString& n) override { return contains(this->getSupportedServiceNames(), n); }

    Core* rangeCore() override { return core_.get(); }
    bool rangeOf(Pos& a, Pos& b) override {
        TextNode* t = textNode();
        if (!t) return false;
        a = startOf(*t);
        b = endOf(*t);
        return true;
    }

protected:
    explicit TextBase(CorePtr core) : core_(std::move(core)) {}
    virtual TextNode* textNode() = 0;

    TextNode& node(const OUString& op) {
        TextNode* t = textNode();
        if (!t) gone(op);
        return *t;
    }
    std::pair<Pos, Pos> inThis(const OUString& op, const Reference<vx::text::XTextRange>& range) {
        TextNode& t = node(op);
        Pos a, b;
        if (!resolve(range.get(), *core_, a, b) || textOf(a) != &t)
            throw IllegalArgumentException(op + u": the range is not in this text");
        return {a, b};
    }

    CorePtr core_;
};

} // namespace officehost::text::impl
