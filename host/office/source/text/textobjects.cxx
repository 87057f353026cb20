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

#include "shapetext.hxx"
#include "textcore.hxx"
#include "textobjects.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/beans/properties.hxx>
#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/graphic/graphic.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <com/qam/vexo/style/style.hxx>
#include <com/qam/vexo/table/table.hxx>
#include <com/qam/vexo/text/text.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <cppu/implbase.hxx>
#include <rtl/ustrbuf.hxx>

#include <algorithm>
#include <cassert>
#include <optional>

namespace officehost::text {
namespace {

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

// Every use of an object whose node or range has left the document ends here. It is marked
// noreturn, so callers such as node() and table() can return a reference without a check after the
// call.
[[noreturn]] void gone(const OUString& operation) {
    throw vx::lang::DisposedException(operation + u": the object is no longer part of the document");
}

// Raised for names outside an object's property list. The message carries the operation, so a
// getPropertyValue failure can be told from a setPropertyValue one.
[[noreturn]] void unknownProperty(const OUString& operation, const OUString& name) {
    throw vx::beans::UnknownPropertyException(operation + u": unknown property " + name);
}

Sequence<OUString> names(std::initializer_list<OUString> list) { return Sequence<OUString>(list); }

// supportsService relies on this linear search: a name counts only if it exactly equals one of the
// listed service names, with no prefix matching or case folding.
bool contains(const Sequence<OUString>& list, const OUString& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// ---- ranges as positions ------------------------------------------------------

// Implemented by every object that is a range of a text of this model.
class RangeSource {
public:
    // The core the range belongs to. resolve compares it with the caller's core by address, so a
    // range of another document is refused before its positions are read.
    virtual Core* rangeCore() = 0;
    // The range now, start first; false when it is no longer in the document.
    virtual bool rangeOf(Pos& start, Pos& end) = 0;

protected:
    // Protected and non-virtual: objects are never destroyed through a RangeSource pointer, since
    // their reference counting lives in the other base.
    ~RangeSource() = default;
};

// The positions of a range of this document; false for foreign or removed ranges.
bool resolve(XInterface* range, const Core& core, Pos& a, Pos& b) {
    // A shape's text is tried first and always stands for the whole text of the shape. A null
    // range fails both casts and gives false.
    if (auto* shape = range ? dynamic_cast<ShapeText*>(range) : nullptr) return shape->wholeText(core, a, b);
    auto* src = range ? dynamic_cast<RangeSource*>(range) : nullptr;
    // Objects of this file that are not a RangeSource (tables, graphic objects) fail here, and so
    // do ranges of another Core.
    if (!src || src->rangeCore() != &core) return false;
    return src->rangeOf(a, b);
}

// Puts the earlier position first. compare is positive when its first argument lies after the
// second, so a=(P,7), b=(P,2) are swapped.
void ordered(Pos& a, Pos& b) {
    if (compare(a, b) > 0) std::swap(a, b);
}

// Calls fn(paragraph, lo, hi) for each paragraph from a's to b's, with [lo, hi) the unit span the
// range covers in it. Needs a and b in one text with a not after b, as span() delivers them.
template <class F>
void forEachUnitRange(const Pos& a, const Pos& b, F fn) {
    TextNode& t = *a.para->text;
    // Indices come from a's text. With blocks P1, T, P3 and a=(P1,3), b=(P3,2), the calls are
    // fn(P1, 3, length of P1) and fn(P3, 0, 2).
    for (std::int32_t i = t.indexOf(a.para), e = t.indexOf(b.para); i <= e; ++i) {
        // Tables between the ends are skipped: their cells are texts of their own, and a range
        // lies within one text.
        if (t.blocks[i]->isTable()) continue;
        auto& p = static_cast<ParaNode&>(*t.blocks[i]);
        // Only the first and last paragraphs are cut; paragraphs in between are covered from 0 to
        // their length.
        fn(p, &p == a.para ? a.off : 0, &p == b.para ? b.off : p.length());
    }
}

// Declared ahead because ranges, paragraphs, texts and tables make each other and are defined
// further down.
Reference<vx::text::XText> textObject(const CorePtr& core, TextNode* node);
Reference<vx::text::XTextContent> paragraphObject(const CorePtr& core, ParaNode* node);
Reference<vx::text::XTextContent> clippedParagraph(const CorePtr& core, Pos a, Pos b);
Reference<vx::text::XTextContent> tableObject(const CorePtr& core, TableNode* node);
Reference<vx::text::XFootnote> footnoteObject(const CorePtr& core, InlineNode* node);
Reference<vx::text::XTextContent> graphicObject(const CorePtr& core, InlineNode* node);
Reference<vx::text::XTextRange> makeRange(const CorePtr& core, Pos a, Pos b);
Reference<vx::text::XTextRange> makePortion(const CorePtr& core, Pos a, Pos b);
Reference<XIndexReplace> makeRules(const NumberingData& data);
NumberingPtr toNumbering(Core& core, const Any& value, const OUString& operation);

// ---- small collections --------------------------------------------------------

// An enumeration over what a collection held when the enumeration was made.
class EnumerationImpl : public cppu::WeakImplHelper<XEnumeration> {
public:
    // Takes a snapshot: the items are fixed when the enumeration is made, so later edits to the
    // document neither add nor remove elements.
    explicit EnumerationImpl(std::vector<Any> items) : items_(std::move(items)) {}
    bool hasMoreElements() override { return next_ < items_.size(); }
    // Each call hands out the next snapshot item once. After the last one it raises
    // NoSuchElementException rather than returning void.
    Any nextElement() override {
        if (next_ >= items_.size())
            throw vx::container::NoSuchElementException(u"nextElement: the enumeration has no more elements");
        return items_[next_++];
    }

private:
    std::vector<Any> items_;
    std::size_t next_ = 0;
};

// The names, types and attributes of an object's properties (no handles).
class PropertySetInfoImpl : public cppu::WeakImplHelper<vx::beans::XPropertySetInfo> {
public:
    explicit PropertySetInfoImpl(std::vector<Property> props) : props_(std::move(props)) {}
    Sequence<Property> getProperties() override { return Sequence<Property>(props_); }
    // Linear lookup by exact name. An absent name raises UnknownPropertyException through
    // unknownProperty, which does not return.
    Property getPropertyByName(const OUString& name) override {
        for (auto& p : props_)
            if (p.Name == name) return p;
        unknownProperty(u"getPropertyByName", name);
    }
    bool hasPropertyByName(const OUString& name) override {
        return std::any_of(props_.begin(), props_.end(), [&](const Property& p) { return p.Name == name; });
    }

private:
    std::vector<Property> props_;
};

// Collects every entry of the shared property table whose scope is among those asked for, so
// ranges, portions and styles list different subsets of one table.
Reference<vx::beans::XPropertySetInfo> infoFor(std::initializer_list<PropScope> scopes) {
    std::vector<Property> props;
    for (const PropDesc& d : propertyTable()) {
        if (std::find(scopes.begin(), scopes.end(), d.scope) == scopes.end()) continue;
        std::int16_t attrs = 0;
        if (d.maybeVoid) attrs |= vx::beans::PropertyAttribute::MAYBEVOID;
        if (d.readOnly) attrs |= vx::beans::PropertyAttribute::READONLY;
        // The handle is -1 for every entry, as these objects look properties up by name only. The
        // attribute bits come from the table's maybeVoid and readOnly flags.
        props.push_back(Property{d.name, -1, d.type, attrs});
    }
    return new PropertySetInfoImpl(std::move(props));
}

// ---- paragraph and character properties ---------------------------------------

bool isChar(const PropDesc& d) { return d.scope == PropScope::Character; }

// ParaStyleName and the numbering properties are answered here; every other name goes to the
// core's paragraph value.
Any paraProperty(Core& core, const ParaNode& p, const OUString& name) {
    if (name == u"ParaStyleName") return Any(p.style);
    // The numbering in force for the paragraph, as the core determines it. It decides what the
    // next three properties report.
    NumberingPtr numbering = core.effectiveNumbering(p);
    if (name == u"NumberingRules") return numbering ? Any(makeRules(*numbering)) : Any();
    // Without numbering the value is void. With numbering, a paragraph that never set it counts as
    // numbered (true).
    if (name == u"NumberingIsNumber") {
        if (!numbering) return Any();
        auto it = p.props.find(name);
        return it != p.props.end() ? it->second : Any(true);
    }
    // Without numbering the list id is the empty string. Otherwise a value set on the paragraph
    // wins over the numbering's own listId.
    if (name == u"ListId") {
        if (!numbering) return Any(OUString());
        auto it = p.props.find(name);
        return it != p.props.end() ? it->second : Any(numbering->listId);
    }
    return core.paraValue(p, name);
}

// Reports DIRECT when the paragraph holds its own value and DEFAULT otherwise. A paragraph always
// has a style name of its own, so that one is always DIRECT.
PropertyState paraState(const ParaNode& p, const OUString& name) {
    if (name == u"ParaStyleName") return vx::beans::PropertyState_DIRECT_VALUE;
    // An explicit clearing (numberingCleared) also counts as a direct value, so setting
    // NumberingRules to void is told apart from never setting it.
    if (name == u"NumberingRules")
        return p.numbering || p.numberingCleared ? vx::beans::PropertyState_DIRECT_VALUE
                                                 : vx::beans::PropertyState_DEFAULT_VALUE;
    return p.props.count(name) ? vx::beans::PropertyState_DIRECT_VALUE : vx::beans::PropertyState_DEFAULT_VALUE;
}

// Removes one character property from every unit of the paragraph, so that a value set on the
// paragraph shows through its characters.
void stripUnitAttr(ParaNode& p, const OUString& name) {
    for (Unit& u : p.units) {
        if (!u.attrs || !u.attrs->count(name)) continue;
        // Attribute maps are shared between units (see setPropertyValue), so the map is copied and
        // the copy edited instead of changing the shared one in place.
        auto copy = std::make_shared<Attrs>(*u.attrs);
        copy->erase(name);
        // A map left empty is dropped to null, keeping null as the usual form of "no attributes".
        u.attrs = copy->empty() ? nullptr : AttrsPtr(copy);
    }
}

// Sets a property on the paragraph itself: a character property then applies to
// the whole paragraph, replacing the values of its characters.
void setParaProperty(Core& core, ParaNode& p, const PropDesc& d, const Any& value, const OUString& op) {
    // Read-only names are refused before anything changes.
    if (d.readOnly) throw vx::beans::PropertyVetoException(op + u": property " + d.name + u" is read-only");
    if (d.name == u"ParaStyleName") {
        OUString style;
        // A value that is not a string is passed to coerce with the description. The resulting
        // name is checked against the core's styles either way.
        if (!(value >>= style)) coerce(d, value, op);
        if (!core.findStyle(style))
            throw IllegalArgumentException(op + u": there is no paragraph style named " + style);
        p.style = style;
        // Choosing a style ends an earlier explicit clearing of NumberingRules on this paragraph.
        p.numberingCleared = false;
        return;
    }
    if (d.name == u"NumberingRules") {
        // A void value clears the paragraph's rules and records the clearing, which paraState
        // reports as a direct value.
        if (!value.hasValue()) {
            p.numbering = nullptr;
            p.numberingCleared = true;
            return;
        }
        // toNumbering converts and copies the rules, so later changes to the caller's object do
        // not reach the paragraph.
        p.numbering = toNumbering(core, value, op);
        p.numberingCleared = false;
        return;
    }
    // Every other property goes through coerce, which yields the value to store.
    Any v = coerce(d, value, op);
    if (d.name == u"NumberingLevel") {
        std::int16_t level = v.get<std::int16_t>();
        // A shape's paragraph takes -1 for "no bullet"; a document's lists start at level 0.
        const std::int16_t lowest = p.text->kind == TextKind::Shape ? -1 : 0;
        // The message gives 9 as the highest level, so a document paragraph accepts 0 to 9 and a
        // shape paragraph -1 to 9. For example, 10 (or -1 in a document) raises
        // IllegalArgumentException and nothing is stored.
        if (level < lowest || level >= NumberingData::levelCount)
            throw IllegalArgumentException(op + u": NumberingLevel must lie between " + OUString::number(lowest) +
                                           u" and 9, got " + OUString::number(level));
    }
    // A coerced void value removes the paragraph's direct value instead of storing void.
    if (!v.hasValue()) {
        p.props.erase(d.name);
        return;
    }
    p.props[d.name] = v;
    // A character property stored on the paragraph replaces the per-character values, so they are
    // stripped from the units.
    if (isChar(d)) stripUnitAttr(p, d.name);
}

void resetParaProperty(ParaNode& p, const PropDesc& d) {
    if (d.name == u"ParaStyleName") {
        // The style goes back to "Standard", the paragraph style every new document has.
        p.style = u"Standard";
        return;
    }
    if (d.name == u"NumberingRules") {
        // Both the rules and the clearing flag are dropped, so the core again decides the
        // numbering and paraState turns back to DEFAULT.
        p.numbering = nullptr;
        p.numberingCleared = false;
        return;
    }
    p.props.erase(d.name);
    // As with setting, resetting a character property on the paragraph also clears it from every
    // character.
    if (isChar(d)) stripUnitAttr(p, d.name);
}

// The unit whose character properties a range shows: its first, or for an
// empty range the one before it (at a paragraph start, the one after).
std::pair<ParaNode*, std::int32_t> sampleUnit(const Pos& a, const Pos& b) {
    // found keeps the first paragraph in which the range covers at least one unit, together with
    // the index of the first covered unit.
    std::pair<ParaNode*, std::int32_t> found{nullptr, -1};
    forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t lo, std::int32_t hi) {
        // Only the first non-empty span counts; later paragraphs and empty spans (lo == hi) are
        // passed over.
        if (!found.first && lo < hi) found = {&p, lo};
    });
    if (found.first) return found;
    // For an empty range, a collapsed range at (P,5) samples unit 4 and one at (P,0) samples unit
    // 0. In an empty paragraph that index lies past the end.
    return {a.para, a.off > 0 ? a.off - 1 : a.off};
}

// Bounds-checked, so the index sampleUnit returns for an empty paragraph simply yields false.
bool unitHas(const ParaNode& p, std::int32_t i, const OUString& name) {
    return i >= 0 && i < p.length() && p.units[i].attrs && p.units[i].attrs->count(name);
}

// XPropertySet and XPropertyState of ranges, cursors, portions and paragraphs,
// over the range that the derived class reports.
template <class Base>
class RangeProperties : public Base {
public:
    // Portions also list the portion-only properties such as TextPortionType. Other ranges list
    // only character and paragraph properties.
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        if (portion()) return infoFor({PropScope::Character, PropScope::Paragraph, PropScope::Portion});
        return infoFor({PropScope::Character, PropScope::Paragraph});
    }

    // Checks run in a fixed order before anything changes: unknown name, then a range no longer in
    // the document, then read-only.
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        const PropDesc& d = describe(op, name);
        Pos a, b;
        span(op, a, b);
        Core& core = *this->core_;
        if (d.readOnly) throw vx::beans::PropertyVetoException(op + u": property " + name + u" is read-only");
        // Paragraph properties, and every property set through a paragraph object, go to each
        // paragraph the range touches, even when the range covers only part of it.
        if (!isChar(d) || paragraph()) {
            // Validate once before touching anything, so a bad value changes nothing.
            if (isChar(d) || d.name == u"NumberingLevel") coerce(d, value, op);
            // The unit span is ignored: a paragraph-level value applies to the whole paragraph.
            forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t, std::int32_t) { setParaProperty(core, p, d, value, op); });
            return;
        }
        // A character property on a plain range is set unit by unit, over the covered characters
        // only.
        Any v = coerce(d, value, op);
        forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t lo, std::int32_t hi) {
            // lastOld and lastNew map the attribute map a unit had to the copy made for it. Units
            // that shared one map before therefore share one copy afterwards.
            AttrsPtr lastOld, lastNew;
            for (std::int32_t i = lo; i < hi; ++i) {
                Unit& u = p.units[i];
                // A new copy is made for the first unit and whenever a unit's map differs from the
                // previous one. If units 0 to 4 share map X and units 5 to 6 share Y, exactly two
                // copies are made, so run boundaries and portions stay as they were.
                if (!lastNew || u.attrs != lastOld) {
                    lastOld = u.attrs;
                    auto copy = std::make_shared<Attrs>(u.attrs ? *u.attrs : Attrs());
                    if (v.hasValue())
                        (*copy)[name] = v;
                    else
                        copy->erase(name);
                    lastNew = copy;
                }
                // Each unit gets the shared copy; units outside the range keep their original
                // maps.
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
        // Portion-only properties come from the derived class's portionValue.
        if (d.scope == PropScope::Portion) return portionValue(name, a, b);
        // For paragraph-level properties, a range spanning several paragraphs reports the first
        // paragraph's value.
        if (!isChar(d) || paragraph()) return paraProperty(core, *a.para, name);
        // Character values are read from a single sample unit, so a mixed range reports the value
        // of its first character rather than void.
        auto [p, i] = sampleUnit(a, b);
        return core.unitValue(*p, i, name);
    }

    PropertyState getPropertyState(const OUString& name) override {
        static const OUString op(u"getPropertyState");
        const PropDesc& d = describe(op, name);
        Pos a, b;
        span(op, a, b);
        // Portion-only properties are always reported as direct.
        if (d.scope == PropScope::Portion) return vx::beans::PropertyState_DIRECT_VALUE;
        if (!isChar(d) || paragraph()) return paraState(*a.para, name);
        // Counts the covered units that hold the property directly and those that don't.
        std::int32_t with = 0, without = 0;
        forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t lo, std::int32_t hi) {
            for (std::int32_t i = lo; i < hi; ++i) (unitHas(p, i, name) ? with : without) += 1;
        });
        // A mix gives AMBIGUOUS. For "ab" with a property set on "a" only, the range reports
        // AMBIGUOUS, while each character alone is DIRECT or DEFAULT.
        if (with && without) return vx::beans::PropertyState_AMBIGUOUS_VALUE;
        if (with) return vx::beans::PropertyState_DIRECT_VALUE;
        if (without) return vx::beans::PropertyState_DEFAULT_VALUE;
        // Only an empty range gets here, since no unit was counted. Its state is that of the
        // sample unit, chosen as in getPropertyValue.
        auto [p, i] = sampleUnit(a, b);
        return unitHas(*p, i, name) ? vx::beans::PropertyState_DIRECT_VALUE : vx::beans::PropertyState_DEFAULT_VALUE;
    }

    // One state per name, in the given order; an unknown name makes the whole call fail.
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
        // As in setPropertyValue, paragraph-level resets and resets through a paragraph object
        // apply to every paragraph touched.
        if (!isChar(d) || paragraph()) {
            forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t, std::int32_t) { resetParaProperty(p, d); });
            return;
        }
        // Character resets only remove the unit's direct value, copying shared maps as
        // stripUnitAttr does.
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
        // Portion-only properties have a fixed default in the property table.
        if (d.scope == PropScope::Portion) return d.defaultValue;
        // The default of any other property is the value the first paragraph's style gives.
        return this->core_->styleValue(a.para->style, name);
    }

protected:
    // Keeps the core alive for as long as the object lives, even after its content is removed.
    explicit RangeProperties(CorePtr core) : core_(std::move(core)) {}
    // The range the properties apply to, start first; throws DisposedException when gone.
    virtual void span(const OUString& op, Pos& a, Pos& b) = 0;
    // Paragraph objects read and write character properties on the paragraph itself.
    virtual bool paragraph() const { return false; }
    // Portions turn this on to expose portion-scope properties; no other range knows their names.
    virtual bool portion() const { return false; }
    // Only called for portion-scope names, which describe lets through only when portion() is
    // true.
    virtual Any portionValue(const OUString&, const Pos&, const Pos&) { return Any(); }

    // Finds the property's description. Portion-scope names are unknown on objects that are not
    // portions.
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
    // The text holding the range's start. For a body, cell or footnote text, the same object is
    // returned as long as it is held.
    Reference<vx::text::XText> getText() override {
        Pos a, b;
        this->span(u"getText", a, b);
        return textObject(this->core_, a.para->text);
    }
    Reference<vx::text::XTextRange> getStart() override {
        Pos a, b;
        this->span(u"getStart", a, b);
        // A new collapsed range at the start. It moves with edits by itself, independent of this
        // object.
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

// ---- numbering rules -----------------------------------------------------------

// Numbering rules as a value object: ten levels of property values.  Setting them
// on a paragraph copies them; changing them afterwards changes nothing else.
class NumberingRulesImpl : public cppu::WeakImplHelper<XIndexReplace, vx::lang::XServiceInfo> {
public:
    // Copies the data, so the rules object and whatever gave it never share levels.
    explicit NumberingRulesImpl(const NumberingData& data) : data_(data) {}

    std::int32_t getCount() override { return static_cast<std::int32_t>(data_.levels.size()); }
    Any getByIndex(std::int32_t index) override {
        check(u"getByIndex", index);
        return Any(Sequence<PropertyValue>(data_.levels[index]));
    }
    Type getElementType() override { return cppu::TypeOf<Sequence<PropertyValue>>::get(); }
    bool hasElements() override { return !data_.levels.empty(); }
    // Replacing a level merges rather than replaces: names already in the level take the new
    // value, new names are appended, and names not given keep their value.
    void replaceByIndex(std::int32_t index, const Any& element) override {
        check(u"replaceByIndex", index);
        Sequence<PropertyValue> values;
        if (!(element >>= values))
            throw IllegalArgumentException(u"replaceByIndex: expected a sequence of property values, got " +
                                           element.getValueTypeName());
        auto& level = data_.levels[index];
        for (const PropertyValue& v : values) {
            // For a level holding {Adjust, Prefix} and values {Prefix, Suffix}, Prefix is
            // overwritten and Suffix appended, leaving {Adjust, Prefix, Suffix}.
            auto it = std::find_if(level.begin(), level.end(), [&](const PropertyValue& e) { return e.Name == v.Name; });
            if (it != level.end())
                it->Value = v.Value;
            else
                level.push_back(v);
        }
    }

    OUString getImplementationName() override { return u"officehost.text.NumberingRules"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override { return names({u"com.qam.vexo.text.NumberingRules"}); }

    const NumberingData& data() const { return data_; }

private:
    // Index check shared by getByIndex and replaceByIndex; valid indices run from 0 to getCount()
    // - 1.
    void check(const OUString& op, std::int32_t index) {
        if (index < 0 || index >= getCount())
            throw IndexOutOfBoundsException(op + u": there is no numbering level " + OUString::number(index));
    }
    NumberingData data_;
};

// Every call makes a new value object, so changing one returned set of rules affects no other.
Reference<XIndexReplace> makeRules(const NumberingData& data) { return new NumberingRulesImpl(data); }

// Converts a property value into numbering data held by the returned pointer. Throws when the
// value does not offer XIndexAccess.
NumberingPtr toNumbering(Core& core, const Any& value, const OUString& operation) {
    Reference<XIndexAccess> access(value, REF_QUERY);
    if (!access.is())
        throw IllegalArgumentException(operation + u": NumberingRules takes numbering rules, got " +
                                       value.getValueTypeName());
    // Rules made here are copied whole, keeping every level exactly as it was.
    if (auto* ours = dynamic_cast<NumberingRulesImpl*>(access.get()))
        return std::make_shared<NumberingData>(ours->data());
    // Other implementations start from the core's fresh numbering data and overwrite its levels in
    // order.
    auto data = NumberingData::create(core);
    // At most levelCount levels are read and any further levels are ignored. With fewer, the
    // remaining levels keep what create gave them.
    std::int32_t n = std::min(access->getCount(), NumberingData::levelCount);
    for (std::int32_t i = 0; i < n; ++i) {
        Sequence<PropertyValue> level;
        // A level that is not a sequence of property values is skipped. One that is replaces the
        // level entirely, unlike replaceByIndex, which merges.
        if (access->getByIndex(i) >>= level) data->levels[i].assign(level.begin(), level.end());
    }
    return data;
}

// ---- ranges --------------------------------------------------------------------

// A range between two positions of one text (also the collapsed ranges that
// getStart and getEnd give).  Both ends move with edits.
class RangeImpl
    : public RangeReads<cppu::WeakImplHelper<vx::text::XTextRange, vx::beans::XPropertySet,
                                             vx::beans::XPropertyState, vx::container::XEnumerationAccess,
                                             vx::lang::XServiceInfo>>,
      public RangeSource {
public:
    // Both ends are Positions registered with the core, which is how they move with edits.
    RangeImpl(CorePtr core, Pos a, Pos b)
        : RangeReads(core), start_(*core, a), end_(*core, b) {}

    // Replaces the covered text, then makes the range cover exactly the new string: a range over
    // "abc" set to "xy" afterwards covers "xy".
    void setString(const OUString& s) override {
        Pos a, b;
        span(u"setString", a, b);
        // The erase comes first, so the start is read afterwards from the Position, which has
        // moved with the edit.
        core_->erase(a, b);
        Pos start = start_.get();
        Pos end = core_->insertString(start, s);
        // Both ends are set from insertString's result, so an empty string leaves a collapsed
        // range at the start.
        start_.set(start);
        end_.set(end);
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextContent>::get(); }
    // Always true, even for an empty range, whose enumeration still holds the paragraph it lies
    // in.
    bool hasElements() override { return true; }
    Reference<XEnumeration> createEnumeration() override;

    OUString getImplementationName() override { return u"officehost.text.TextRange"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override { return services(); }

    Core* rangeCore() override { return core_.get(); }
    // Gives the range ordered, whichever end lies first.
    bool rangeOf(Pos& a, Pos& b) override {
        a = start_.get();
        b = end_.get();
        // A range is gone once either end is invalid or the two ends have come to lie in different
        // texts.
        if (!a.valid() || !b.valid() || textOf(a) != textOf(b)) return false;
        ordered(a, b);
        return true;
    }

protected:
    virtual Sequence<OUString> services() { return names({u"com.qam.vexo.text.TextRange"}); }
    // Turns a range that is gone into a DisposedException naming the operation.
    void span(const OUString& op, Pos& a, Pos& b) override {
        if (!rangeOf(a, b)) gone(op);
    }
    Position start_;
    Position end_;
};

// The paragraphs (cut to the range) and the tables of a range, in order.
std::vector<Any> rangeContents(const CorePtr& core, const Pos& a, const Pos& b) {
    // Each paragraph is cut to the range, so the first and last items may show only part of their
    // paragraph. Tables between the ends are given whole.
    std::vector<Any> items;
    TextNode& t = *a.para->text;
    // Walks the same blocks as forEachUnitRange, but keeps tables as items.
    for (std::int32_t i = t.indexOf(a.para), e = t.indexOf(b.para); i <= e; ++i) {
        Block* blk = t.blocks[i].get();
        if (blk->isTable()) {
            // Table objects are the linked ones, so they compare equal to those of other
            // enumerations.
            items.push_back(Any(tableObject(core, static_cast<TableNode*>(blk))));
            continue;
        }
        auto* p = static_cast<ParaNode*>(blk);
        Pos lo{p, p == a.para ? a.off : 0};
        Pos hi{p, p == b.para ? b.off : p->length()};
        // Clipped paragraphs are new objects on each enumeration.
        items.push_back(Any(clippedParagraph(core, lo, hi)));
    }
    return items;
}

Reference<XEnumeration> RangeImpl::createEnumeration() {
    Pos a, b;
    span(u"createEnumeration", a, b);
    // The contents are read now, into a snapshot enumeration.
    return new EnumerationImpl(rangeContents(core_, a, b));
}

// A text portion: a run of characters with the same properties, or one footnote
// anchor ("Footnote"), or one character-anchored frame ("Frame").
class PortionImpl : public RangeImpl, public vx::container::XContentEnumerationAccess {
public:
    using RangeImpl::RangeImpl;

    // Forwarded because the second base also brings XInterface; all three go to RangeImpl's single
    // reference count.
    Any queryInterface(const Type& type) override { return RangeImpl::queryInterface(type); }
    void acquire() noexcept override { RangeImpl::acquire(); }
    void release() noexcept override { RangeImpl::release(); }

    // Only a portion that is exactly one character-anchored frame yields content, and only for the
    // two service names checked. Anything else gives an empty enumeration.
    Reference<XEnumeration> createContentEnumeration(const OUString& serviceName) override {
        Pos a, b;
        span(u"createContentEnumeration", a, b);
        std::vector<Any> items;
        // Null unless the portion spans exactly one unit holding an inline object.
        InlineNode* node = inlineAt(a, b);
        if (node && node->kind == InlineKind::Frame &&
            (serviceName == u"com.qam.vexo.text.TextContent" || serviceName == u"com.qam.vexo.text.TextGraphicObject"))
            items.push_back(Any(graphicObject(core_, node)));
        return new EnumerationImpl(std::move(items));
    }
    Sequence<OUString> getAvailableServiceNames() override { return names({u"com.qam.vexo.text.TextContent"}); }

protected:
    // Portions report the TextPortion service instead of TextRange.
    Sequence<OUString> services() override { return names({u"com.qam.vexo.text.TextPortion"}); }
    bool portion() const override { return true; }
    // A portion is an object portion only when it is one unit long, in one paragraph, and that
    // unit carries an object. A one-character text run gives null.
    static InlineNode* inlineAt(const Pos& a, const Pos& b) {
        if (a.para != b.para || b.off != a.off + 1) return nullptr;
        return a.para->units[a.off].object.get();
    }
    // Serves the portion-scope properties; names it does not handle give void.
    Any portionValue(const OUString& name, const Pos& a, const Pos& b) override {
        InlineNode* node = inlineAt(a, b);
        // A run of characters is "Text"; a one-unit object portion reports its object's kind.
        if (name == u"TextPortionType") {
            if (!node) return Any(OUString(u"Text"));
            switch (node->kind) {
            case InlineKind::Footnote: return Any(OUString(u"Footnote"));
            case InlineKind::Frame: return Any(OUString(u"Frame"));
            }
        }
        // The footnote is given as its linked object, the same one FootnotesImpl returns.
        if (name == u"Footnote" && node && node->kind == InlineKind::Footnote)
            return Any(footnoteObject(core_, node));
        return Any();
    }
};

Reference<vx::text::XTextRange> makeRange(const CorePtr& core, Pos a, Pos b) { return new RangeImpl(core, a, b); }
Reference<vx::text::XTextRange> makePortion(const CorePtr& core, Pos a, Pos b) {
    // The cast picks the RangeImpl path to XTextRange. PortionImpl has two XInterface bases, so
    // the plain conversion would be ambiguous.
    return static_cast<RangeImpl*>(new PortionImpl(core, a, b));
}

// Tells whether two units show the same characters, so portionsOf can merge them into one run.
bool sameAttrs(const AttrsPtr& x, const AttrsPtr& y) {
    if (x == y) return true;
    // A null map and an empty map both mean "no attributes" and compare equal; a null map and a
    // non-empty one differ.
    if (!x || !y) return (!x || x->empty()) && (!y || y->empty());
    return *x == *y;
}

// Splits [lo, hi) of one paragraph into portions: one portion per inline object and one per run of
// units with equal attributes.
std::vector<Any> portionsOf(const CorePtr& core, ParaNode* p, std::int32_t lo, std::int32_t hi) {
    std::vector<Any> items;
    auto add = [&](std::int32_t s, std::int32_t e) { items.push_back(Any(makePortion(core, Pos{p, s}, Pos{p, e}))); };
    // An empty span still gives one empty portion, so an empty paragraph enumerates one "Text"
    // portion.
    if (lo == hi) {
        add(lo, hi);
        return items;
    }
    for (std::int32_t i = lo; i < hi;) {
        // Each object unit (footnote anchor or character frame) is a portion of its own, never
        // merged with the text beside it.
        if (p->units[i].object) {
            add(i, i + 1);
            ++i;
            continue;
        }
        // j grows while units are text and match unit i. For "ab" plain, a footnote, then "cd"
        // bold, the portions are [0,2), [2,3) and [3,5).
        std::int32_t j = i + 1;
        while (j < hi && !p->units[j].object && sameAttrs(p->units[j].attrs, p->units[i].attrs)) ++j;
        add(i, j);
        i = j;
    }
    return items;
}

// ---- cursors -------------------------------------------------------------------

// A text cursor: a mark that stays and a point that moves; the range lies
// between them.  A cursor stays within its text, except the view cursor, which
// follows gotoRange into any text of the document.
template <class... Ifc>
class CursorBase
    : public RangeReads<cppu::WeakImplHelper<vx::beans::XPropertySet, vx::beans::XPropertyState,
                                             vx::container::XEnumerationAccess, vx::lang::XServiceInfo, Ifc...>>,
      public RangeSource {
    using Props = RangeReads<cppu::WeakImplHelper<vx::beans::XPropertySet, vx::beans::XPropertyState,
                                                  vx::container::XEnumerationAccess, vx::lang::XServiceInfo, Ifc...>>;

public:
    // roams is true only for the view cursor; it lets gotoRange move the cursor into another text.
    CursorBase(CorePtr core, Pos mark, Pos point, bool roams)
        : Props(core), mark_(*core, mark), point_(*core, point), roams_(roams) {}

    // Replaces the covered text, then selects the new text with the mark at its start and the
    // point at its end, whichever end the point was on before.
    void setString(const OUString& s) override {
        Pos a, b;
        span(u"setString", a, b);
        this->core_->erase(a, b);
        // Read after the erase, since the mark is a Position that has moved with it.
        Pos start = mark_.get();
        Pos end = this->core_->insertString(start, s);
        mark_.set(start);
        point_.set(end);
    }

    // Collapsing counts as a move, so a view cursor's move count rises.
    void collapseToStart() override {
        Pos a, b;
        span(u"collapseToStart", a, b);
        mark_.set(a);
        point_.set(a);
        moved();
    }
    void collapseToEnd() override {
        Pos a, b;
        span(u"collapseToEnd", a, b);
        mark_.set(b);
        point_.set(b);
        moved();
    }
    // Compared after ordering, so a cursor whose mark and point sit on the same position counts as
    // collapsed.
    bool isCollapsed() override {
        Pos a, b;
        span(u"isCollapsed", a, b);
        return a == b;
    }
    // Steps the point one unit at a time through stepLeft or stepRight; see move for how the count
    // and the result work.
    bool goLeft(std::int16_t count, bool expand) override { return move(u"goLeft", count, expand, &stepLeft); }
    bool goRight(std::int16_t count, bool expand) override { return move(u"goRight", count, expand, &stepRight); }
    // Moves to the start of the cursor's own text. With expand the mark stays, selecting from the
    // mark to the text's start.
    void gotoStart(bool expand) override {
        Pos a, b;
        span(u"gotoStart", a, b);
        place(startOf(*a.para->text), expand);
    }
    void gotoEnd(bool expand) override {
        Pos a, b;
        span(u"gotoEnd", a, b);
        place(endOf(*a.para->text), expand);
    }
    // The cursor must still be in the document before the range is looked at.
    void gotoRange(const Reference<vx::text::XTextRange>& range, bool expand) override {
        Pos a, b;
        span(u"gotoRange", a, b);
        Pos ra, rb;
        // Ranges of other documents, and objects that are not a range of this model, are refused.
        if (!resolve(range.get(), *this->core_, ra, rb))
            throw RuntimeException(u"gotoRange: the range is not part of this document");
        // A range in another text is allowed only to a roaming cursor that does not expand. The
        // cursor then jumps there and takes the range as its selection.
        if (textOf(ra) != textOf(a)) {
            // Even the view cursor cannot stretch a selection across texts.
            if (!roams_ || expand) throw RuntimeException(u"gotoRange: the range is not in the cursor's text");
            mark_.set(ra);
            point_.set(rb);
            moved();
            return;
        }
        // Without expand the cursor takes the range: mark at its start, point at its end.
        if (!expand) {
            mark_.set(ra);
            point_.set(rb);
            moved();
            return;
        }
        // With expand the mark stays and the point goes to the side of the range away from the
        // mark. A mark at 10 and a range [3,5] give a point at 3; a range [12,15] gives 15.
        point_.set(compare(ra, mark_.get()) < 0 ? ra : rb);
        moved();
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextContent>::get(); }
    bool hasElements() override { return true; }
    // The same contents as a range's enumeration, over the cursor's current selection.
    Reference<XEnumeration> createEnumeration() override {
        Pos a, b;
        span(u"createEnumeration", a, b);
        return new EnumerationImpl(rangeContents(this->core_, a, b));
    }

    bool supportsService(const OUString& n) override { return contains(this->getSupportedServiceNames(), n); }

    Core* rangeCore() override { return this->core_.get(); }
    // The same validity rule as RangeImpl: both ends present and in one text.
    bool rangeOf(Pos& a, Pos& b) override {
        a = mark_.get();
        b = point_.get();
        if (!a.valid() || !b.valid() || textOf(a) != textOf(b)) return false;
        ordered(a, b);
        return true;
    }

protected:
    void span(const OUString& op, Pos& a, Pos& b) override {
        if (!rangeOf(a, b)) gone(op);
    }
    // Called after every move of the cursor (not after edits that carry it along).
    virtual void moved() {}

private:
    // Moves the point up to count steps. step returns false when it cannot move, and the move
    // stops there.
    bool move(const OUString& op, std::int16_t count, bool expand, bool (*step)(Pos&)) {
        Pos a, b;
        span(op, a, b);
        // A negative count moves nothing, returns false and does not count as a move.
        if (count < 0) return false;
        Pos p = point_.get();
        std::int16_t moved = 0;
        while (moved < count && step(p)) ++moved;
        place(p, expand);
        // The point is placed even after a partial move. The result tells whether every step was
        // made, so it is false in the three-of-five example.
        return moved == count;
    }
    // Sets the point; without expand the mark follows, collapsing the selection at the new place.
    void place(Pos p, bool expand) {
        point_.set(p);
        if (!expand) mark_.set(p);
        moved();
    }

    // The mark is the end that stays put when a move expands the selection.
    Position mark_;
    Position point_;
    // Fixed at construction: false for text cursors, true for the view cursor.
    bool roams_;
};

// A text cursor made by a text; it stays within that text.
class TextCursorImpl : public CursorBase<vx::text::XTextCursor> {
public:
    // Starts with the given mark and point as they are; the range between them is ordered on each
    // read.
    TextCursorImpl(CorePtr core, Pos mark, Pos point) : CursorBase(std::move(core), mark, point, false) {}
    OUString getImplementationName() override { return u"officehost.text.TextCursor"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextCursor", u"com.qam.vexo.text.TextRange"});
    }
};

// The cursor of a document view.  It is visible or not, and may go to any text.
// It counts its moves, so that the view can tell whether it moved since a
// selection was made.
class ViewCursorImpl : public CursorBase<vx::text::XTextViewCursor> {
public:
    ViewCursorImpl(CorePtr core, Pos at) : CursorBase(std::move(core), at, at, true) {}
    // A number that only grows; a caller compares two readings to tell whether the cursor moved in
    // between.
    std::uint64_t moves() const { return moves_; }
    bool isVisible() override { return visible_; }
    void setVisible(bool visible) override { visible_ = visible; }
    OUString getImplementationName() override { return u"officehost.text.ViewCursor"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextViewCursor", u"com.qam.vexo.text.TextCursor"});
    }

protected:
    // Counts collapses, goLeft, goRight, gotoStart, gotoEnd and gotoRange, but not setString or
    // edits that carry the cursor along.
    void moved() override { ++moves_; }

private:
    // Only stored and reported back; nothing in this class reads it.
    bool visible_ = true;
    std::uint64_t moves_ = 0;
};

Reference<vx::text::XTextCursor> makeCursor(const CorePtr& core, Pos a, Pos b) {
    return new TextCursorImpl(core, a, b);
}

// ---- paragraphs ----------------------------------------------------------------

// A paragraph.  The paragraph object of a text's enumeration presents the whole
// paragraph (and is the same object as long as anyone holds it); the paragraphs
// of a range's enumeration are cut to the range and are new objects each time.
class ParagraphImpl
    : public RangeReads<cppu::WeakImplHelper<vx::text::XTextContent, vx::text::XTextRange,
                                             vx::beans::XPropertySet, vx::beans::XPropertyState,
                                             vx::container::XEnumerationAccess,
                                             vx::container::XContentEnumerationAccess, vx::lang::XServiceInfo>>,
      public RangeSource,
      public Linked {
public:
    // Whole-paragraph mode: the node points back to this object, which enumerations of the text
    // reuse while it lives.
    ParagraphImpl(CorePtr core, ParaNode* node) : RangeReads(core), node_(node) { node_->obj = this; }
    // Clipped mode: node_ stays null and the span is held as two positions, so this paragraph is
    // never linked or shared.
    ParagraphImpl(CorePtr core, Pos a, Pos b)
        : RangeReads(core), clipStart_(std::in_place, *core, a), clipEnd_(std::in_place, *core, b) {}
    // Unlinks from the node on destruction, so the next request makes a new object instead of
    // using a destroyed one.
    ~ParagraphImpl() override {
        if (node_) node_->obj = nullptr;
    }

    // Called when the paragraph node leaves the document; after that, calls end in
    // DisposedException.
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XTextContent*>(this); }

    // Paragraphs cannot be inserted through attach; they come into being by splitting text.
    void attach(const Reference<vx::text::XTextRange>&) override {
        throw RuntimeException(u"attach: a paragraph is made by the text that holds it");
    }
    Reference<vx::text::XTextRange> getAnchor() override {
        Pos a, b;
        span(u"getAnchor", a, b);
        // A paragraph is its own anchor; a clipped paragraph also gives itself, not the whole
        // paragraph.
        return this;
    }

    // A paragraph's span lies in the one paragraph.
    OUString getString() override {
        Pos a, b;
        span(u"getString", a, b);
        return renderUnits(*a.para, a.off, b.off);
    }
    // Replaces only the span's text. A whole-paragraph object still covers the whole paragraph
    // afterwards, since its span is computed from the node on each call.
    void setString(const OUString& s) override {
        Pos a, b;
        span(u"setString", a, b);
        core_->erase(a, b);
        // A clipped paragraph's ends follow the edit only through their Positions; nothing here
        // resets them.
        core_->insertString(a, s);
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextRange>::get(); }
    bool hasElements() override { return true; }
    Reference<XEnumeration> createEnumeration() override {
        Pos a, b;
        span(u"createEnumeration", a, b);
        // Gives the portions of the span only, so a clipped paragraph gives the portions of its
        // part.
        return new EnumerationImpl(portionsOf(core_, a.para, a.off, b.off));
    }

    Reference<XEnumeration> createContentEnumeration(const OUString& serviceName) override {
        Pos a, b;
        span(u"createContentEnumeration", a, b);
        std::vector<Any> items;
        // Objects anchored at the paragraph; character-anchored ones are in the portions.
        if (serviceName == u"com.qam.vexo.text.TextContent" || serviceName == u"com.qam.vexo.text.TextGraphicObject")
            for (auto& n : a.para->anchored) items.push_back(Any(graphicObject(core_, n.get())));
        return new EnumerationImpl(std::move(items));
    }
    Sequence<OUString> getAvailableServiceNames() override { return names({u"com.qam.vexo.text.TextContent"}); }

    OUString getImplementationName() override { return u"officehost.text.Paragraph"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.Paragraph", u"com.qam.vexo.text.TextContent"});
    }

    Core* rangeCore() override { return core_.get(); }
    bool rangeOf(Pos& a, Pos& b) override {
        // Clipped mode: gone when the start is invalid or the two ends no longer lie in one
        // paragraph.
        if (clipStart_) {
            a = clipStart_->get();
            b = clipEnd_->get();
            if (!a.valid() || a.para != b.para) return false;
            ordered(a, b);
            return true;
        }
        // Whole mode: gone once nodeGone has cleared the node.
        if (!node_) return false;
        // Always the full paragraph, from 0 to its current length.
        a = Pos{node_, 0};
        b = Pos{node_, node_->length()};
        return true;
    }
    // Null for clipped paragraphs and for removed ones; removeContent relies on this to refuse
    // both.
    ParaNode* node() const { return node_; }

protected:
    void span(const OUString& op, Pos& a, Pos& b) override {
        if (!rangeOf(a, b)) gone(op);
    }
    bool paragraph() const override { return true; }

private:
    ParaNode* node_ = nullptr;
    std::optional<Position> clipStart_;
    std::optional<Position> clipEnd_;
};

Reference<vx::text::XTextContent> paragraphObject(const CorePtr& core, ParaNode* node) {
    // Reuses the object that already presents the node, which keeps identity across enumerations.
    if (node->obj) return dynamic_cast<ParagraphImpl*>(node->obj);
    return new ParagraphImpl(core, node);
}

Reference<vx::text::XTextContent> clippedParagraph(const CorePtr& core, Pos a, Pos b) {
    return new ParagraphImpl(core, a, b);
}

// ---- texts ---------------------------------------------------------------------

class TableImpl;
// Defined below; texts need them to insert and remove contents.
class FootnoteImpl;
class GraphicObjectImpl;
TableImpl* asTable(XInterface* x);
FootnoteImpl* asFootnote(XInterface* x);
void insertContent(const CorePtr& core, TextNode& text, Pos at, XInterface* content, const OUString& op);
void removeContent(const CorePtr& core, TextNode& text, XInterface* content);

// What the body, a table cell and a footnote share: a text of paragraphs and
// tables, with cursors, comparison, enumeration and appending.
template <class... Ifc>
class TextBase
    : public cppu::WeakImplHelper<vx::text::XText, vx::text::XTextRangeCompare, vx::container::XEnumerationAccess,
                                  vx::text::XParagraphAppend, vx::text::XTextPortionAppend, vx::lang::XServiceInfo,
                                  Ifc...>,
      public RangeSource {
public:
    // Returns itself, but only while its text is still in the document.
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
    // The whole text as one string, read through textString.
    OUString getString() override { return textString(node(u"getString")); }
    // Clears the text first, then inserts at its start, so the text afterwards holds just the
    // string.
    void setString(const OUString& s) override {
        TextNode& t = node(u"setString");
        core_->clearText(t);
        core_->insertString(startOf(t), s);
    }

    // A new cursor collapsed at the start of this text. Text cursors never leave the text they
    // were made in.
    Reference<vx::text::XTextCursor> createTextCursor() override {
        TextNode& t = node(u"createTextCursor");
        return makeCursor(core_, startOf(t), startOf(t));
    }
    // The range must lie in this very text; a range in a cell of a table in this text is refused.
    Reference<vx::text::XTextCursor> createTextCursorByRange(const Reference<vx::text::XTextRange>& range) override {
        auto [a, b] = inThis(u"createTextCursorByRange", range);
        return makeCursor(core_, a, b);
    }
    // With absorb the range's text is replaced. Without it, the string goes in at the range's end,
    // so for a range over "abc" the string follows the "c".
    void insertString(const Reference<vx::text::XTextRange>& range, const OUString& s, bool absorb) override {
        auto [a, b] = inThis(u"insertString", range);
        if (absorb) core_->erase(a, b);
        core_->insertString(absorb ? a : b, s);
    }
    void insertControlCharacter(const Reference<vx::text::XTextRange>& range, std::int16_t ch, bool absorb) override {
        auto [a, b] = inThis(u"insertControlCharacter", range);
        // Only the two breaks are accepted; any other code raises IllegalArgumentException before
        // anything is erased.
        if (ch != vx::text::ControlCharacter::PARAGRAPH_BREAK && ch != vx::text::ControlCharacter::LINE_BREAK)
            throw IllegalArgumentException(u"insertControlCharacter: unknown control character " +
                                           OUString::number(ch));
        if (absorb) core_->erase(a, b);
        // Same insertion point rule as insertString.
        Pos at = absorb ? a : b;
        // A paragraph break splits the paragraph; a line break stays inside it as the character
        // U+2028.
        if (ch == vx::text::ControlCharacter::PARAGRAPH_BREAK)
            core_->splitParagraph(at);
        else
            core_->insertString(at, OUString(u"\u2028"));
    }
    void insertTextContent(const Reference<vx::text::XTextRange>& range,
                           const Reference<vx::text::XTextContent>& content, bool absorb) override {
        // The range is checked before the content, so a foreign range fails first.
        auto [a, b] = inThis(u"insertTextContent", range);
        if (!content.is()) throw IllegalArgumentException(u"insertTextContent: the content must not be empty");
        // With absorb the range's text goes first, and the content is then inserted at the range's
        // start.
        if (absorb) core_->erase(a, b);
        insertContent(core_, node(u"insertTextContent"), absorb ? a : b, content.get(), u"insertTextContent");
    }
    // Removes a paragraph, table, footnote or graphic object of this text; anything else raises
    // NoSuchElementException.
    void removeTextContent(const Reference<vx::text::XTextContent>& content) override {
        removeContent(core_, node(u"removeTextContent"), content.get());
    }

    // Positive when r1 starts before r2, negative when after, zero when equal; both ranges must be
    // in this text.
    std::int16_t compareRegionStarts(const Reference<vx::text::XTextRange>& r1,
                                  const Reference<vx::text::XTextRange>& r2) override {
        auto [a1, b1] = inThis(u"compareRegionStarts", r1);
        auto [a2, b2] = inThis(u"compareRegionStarts", r2);
        // compare is positive when its first position lies later, so the sign is flipped to the
        // opposite convention.
        return static_cast<std::int16_t>(-compare(a1, a2));
    }
    // Same convention as compareRegionStarts, applied to the ends of the ranges.
    std::int16_t compareRegionEnds(const Reference<vx::text::XTextRange>& r1,
                                const Reference<vx::text::XTextRange>& r2) override {
        auto [a1, b1] = inThis(u"compareRegionEnds", r1);
        auto [a2, b2] = inThis(u"compareRegionEnds", r2);
        return static_cast<std::int16_t>(-compare(b1, b2));
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextContent>::get(); }
    bool hasElements() override { return true; }
    // Whole paragraphs and tables of the text, as linked objects, so the same paragraph compares
    // equal across enumerations.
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

    // Sets the given properties on the text's last paragraph, then starts a new empty paragraph
    // after it. Returns the finished paragraph.
    Reference<vx::text::XTextRange> finishParagraph(const Sequence<PropertyValue>& properties) override {
        TextNode& t = node(u"finishParagraph");
        ParaNode* last = t.lastPara();
        Reference<vx::text::XTextContent> para = paragraphObject(core_, last);
        Reference<vx::beans::XPropertySet> props(para, REF_QUERY);
        // Properties go on before the split. An unknown or invalid one throws, and the paragraph
        // stays unsplit.
        for (const PropertyValue& v : properties) props->setPropertyValue(v.Name, v.Value);
        // Splitting at the end leaves the finished paragraph's text whole and opens an empty
        // paragraph for what is appended next.
        core_->splitParagraph(Pos{last, last->length()});
        // The finished paragraph's own object, the same one an enumeration of the text gives.
        return Reference<vx::text::XTextRange>(para, REF_QUERY);
    }
    // Adds s at the end of the text and returns a new range over just the added text, with the
    // given properties set on it.
    Reference<vx::text::XTextRange> appendTextPortion(const OUString& s,
                                                       const Sequence<PropertyValue>& properties) override {
        TextNode& t = node(u"appendTextPortion");
        // Read before inserting, since insertString gives back only the end of what it added.
        Pos start = endOf(t);
        Pos end = core_->insertString(start, s);
        // Insertion leaves everything before the insertion point where it was.  The
        // new portion has the given properties alone, none taken from its neighbour.
        forEachUnitRange(start, end, [](ParaNode& p, std::int32_t lo, std::int32_t hi) {
            for (std::int32_t i = lo; i < hi; ++i) p.units[i].attrs = nullptr;
        });
        // A plain range, not a portion, so portion-only names among the properties are unknown.
        Reference<vx::text::XTextRange> range = makeRange(core_, start, end);
        Reference<vx::beans::XPropertySet> props(range, REF_QUERY);
        // A property that fails throws after the text is already in.
        for (const PropertyValue& v : properties) props->setPropertyValue(v.Name, v.Value);
        return range;
    }

    bool supportsService(const OUString& n) override { return contains(this->getSupportedServiceNames(), n); }

    Core* rangeCore() override { return core_.get(); }
    // A text's range is the whole text, from its start to its end.
    bool rangeOf(Pos& a, Pos& b) override {
        TextNode* t = textNode();
        if (!t) return false;
        a = startOf(*t);
        b = endOf(*t);
        return true;
    }

protected:
    explicit TextBase(CorePtr core) : core_(std::move(core)) {}
    // Null once the text has left the document; node() turns that into DisposedException.
    virtual TextNode* textNode() = 0;

    TextNode& node(const OUString& op) {
        TextNode* t = textNode();
        if (!t) gone(op);
        return *t;
    }
    // Resolves a range and requires it to lie in this text, giving the positions start first.
    std::pair<Pos, Pos> inThis(const OUString& op, const Reference<vx::text::XTextRange>& range) {
        TextNode& t = node(op);
        Pos a, b;
        // textOf(a) is compared with this text's node, so a range in another text of the same
        // document also fails here.
        if (!resolve(range.get(), *core_, a, b) || textOf(a) != &t)
            throw IllegalArgumentException(op + u": the range is not in this text");
        return {a, b};
    }

    CorePtr core_;
};

// The main text of a document.
class BodyTextImpl : public TextBase<>, public Linked {
public:
    // Links the node to this object; textObject reuses the object while it lives.
    BodyTextImpl(CorePtr core, TextNode* node) : TextBase(std::move(core)), node_(node) { node_->obj = this; }
    ~BodyTextImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XText*>(this); }
    OUString getImplementationName() override { return u"officehost.text.BodyText"; }
    Sequence<OUString> getSupportedServiceNames() override { return names({u"com.qam.vexo.text.Text"}); }

protected:
    TextNode* textNode() override { return node_; }

private:
    TextNode* node_;
};

// A table cell: a text of its own, with the cell's value interface and properties.
class CellImpl : public TextBase<vx::table::XCell, vx::beans::XPropertySet>, public Linked {
public:
    CellImpl(CorePtr core, TextNode* node) : TextBase(std::move(core)), node_(node) { node_->obj = this; }
    ~CellImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XText*>(this); }

    // A cell's formula is its plain text; nothing is calculated.
    OUString getFormula() override { return getString(); }
    void setFormula(const OUString& formula) override { setString(formula); }
    // The value is the cell text read as a number. setValue writes the number as text, so
    // setValue(2.5) leaves the text "2.5".
    double getValue() override { return getString().toDouble(); }
    void setValue(double value) override { setString(OUString::number(value)); }
    // Only EMPTY or TEXT, judged by whether the cell text is empty.
    std::int32_t getType() override {
        return getString().isEmpty() ? vx::table::CellContentType::EMPTY : vx::table::CellContentType::TEXT;
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return new PropertySetInfoImpl({Property{u"RowSpan", -1, cppu::TypeOf<std::int32_t>::get(),
                                                 vx::beans::PropertyAttribute::READONLY}});
    }
    void setPropertyValue(const OUString& name, const Any&) override {
        // A cell that has left the document raises DisposedException before the name is checked.
        node(u"setPropertyValue");
        if (name == u"RowSpan")
            throw vx::beans::PropertyVetoException(u"setPropertyValue: property RowSpan is read-only");
        unknownProperty(u"setPropertyValue", name);
    }
    Any getPropertyValue(const OUString& name) override {
        node(u"getPropertyValue");
        // Cells are never merged in this model.
        if (name == u"RowSpan") return Any(std::int32_t(1));
        unknownProperty(u"getPropertyValue", name);
    }

    OUString getImplementationName() override { return u"officehost.text.Cell"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.Cell", u"com.qam.vexo.text.Text"});
    }

protected:
    TextNode* textNode() override { return node_; }

private:
    TextNode* node_;
};

// attach() of the contents the service factory makes (footnotes, tables, graphic
// objects): the text of the range inserts them there.
void attachAt(const Reference<vx::text::XTextRange>& range, const Reference<vx::text::XTextContent>& content) {
    // A null range is refused before its text is asked for.
    if (!range.is()) throw IllegalArgumentException(u"attach: the range must not be empty");
    // The range's own text does the inserting, so attaching to a range in a cell or footnote puts
    // the content there.
    range->getText()->insertTextContent(range, content, false);
}

// A footnote: a text content that stands in a paragraph as one character showing
// its label, and a text of its own.  Made by the document's service factory, it
// holds its contents until it is inserted.
class FootnoteImpl : public TextBase<vx::text::XFootnote>, public Linked {
public:
    // Service-factory mode: the object owns a new, unattached footnote node until insertion moves
    // it into a paragraph.
    explicit FootnoteImpl(CorePtr core)
        : TextBase(core), pending_(std::make_unique<InlineNode>(*core, InlineKind::Footnote)), node_(pending_.get()) {
        node_->obj = this;
    }
    // Mode for a footnote already in the document, linked to its node.
    FootnoteImpl(CorePtr core, InlineNode* node) : TextBase(std::move(core)), node_(node) { node_->obj = this; }
    ~FootnoteImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XText*>(this); }

    void attach(const Reference<vx::text::XTextRange>& range) override { attachAt(range, this); }
    Reference<vx::text::XTextRange> getAnchor() override {
        if (!node_) gone(u"getAnchor");
        // A footnote not yet inserted has no anchor and gives void.
        if (pending_) return {};
        Pos p = locate(*node_);
        if (!p.valid()) return {};
        // The anchor is the one unit that stands for the footnote in its paragraph.
        return makeRange(core_, p, Pos{p.para, p.off + 1});
    }
    // The label lives on the node, so every object that presents the footnote sees the same label.
    OUString getLabel() override {
        if (!node_) gone(u"getLabel");
        return node_->label;
    }
    void setLabel(const OUString& label) override {
        if (!node_) gone(u"setLabel");
        node_->label = label;
    }

    OUString getImplementationName() override { return u"officehost.text.Footnote"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.Footnote", u"com.qam.vexo.text.TextContent", u"com.qam.vexo.text.Text"});
    }

    // Called by insertContent. Afterwards pending_ is null, while node_ still points at the node
    // that the document now holds.
    std::unique_ptr<InlineNode> takePending() { return std::move(pending_); }
    // True until insertion; insertContent and removeContent use it to refuse a footnote in the
    // wrong state.
    bool isPending() const { return pending_ != nullptr; }
    InlineNode* inlineNode() const { return node_; }

protected:
    // The footnote's own text is held by its node and is gone with it.
    TextNode* textNode() override { return node_ ? node_->text.get() : nullptr; }

private:
    std::unique_ptr<InlineNode> pending_;
    InlineNode* node_;
};

// Gives the object for any kind of text, reusing linked objects where the kind has them.
Reference<vx::text::XText> textObject(const CorePtr& core, TextNode* node) {
    switch (node->kind) {
    case TextKind::Body:
        if (node->obj) return dynamic_cast<BodyTextImpl*>(node->obj);
        return new BodyTextImpl(core, node);
    case TextKind::Cell:
        if (node->obj) return dynamic_cast<CellImpl*>(node->obj);
        return new CellImpl(core, node);
    // A footnote's text is the footnote object itself, queried for XText.
    case TextKind::Footnote: return Reference<vx::text::XText>(footnoteObject(core, node->footnote), REF_QUERY);
    case TextKind::Shape:
        // A shape text with no owner gives void; otherwise the owner presents its text.
        if (!node->owner) return {};
        return Reference<vx::text::XText>(node->owner->textPresenter(), REF_QUERY);
    }
    return {};
}

// The text model's side of a shape's text (see shapetext.hxx): made for one call
// of the shape, it names the shape as the text and takes no text contents.
class ShapeTextImpl : public TextBase<> {
public:
    // Made afresh for each call a shape forwards (see ShapeText::model). It refers to the shape's
    // node and the shape without owning them.
    ShapeTextImpl(CorePtr core, TextNode& node, ShapeText& shape)
        : TextBase(std::move(core)), node_(node), shape_(shape) {}
    // Hands out the shape, not this helper, so getText gives the same object on every call.
    Reference<vx::text::XText> getText() override { return &shape_; }
    void insertTextContent(const Reference<vx::text::XTextRange>&, const Reference<vx::text::XTextContent>&,
                           bool) override {
        // Shape texts take strings and breaks only; tables, footnotes and graphic objects are
        // refused.
        throw IllegalArgumentException(u"insertTextContent: the text of a shape takes no text contents");
    }
    void removeTextContent(const Reference<vx::text::XTextContent>&) override {
        // Nothing can be in a shape text to remove.
        throw vx::container::NoSuchElementException(u"removeTextContent: the content is not in this text");
    }
    // Appended text goes behind every range that exists: a range that ends at the
    // end of the text keeps its end, as the ranges of a drawing program's text do.
    Reference<vx::text::XTextRange> finishParagraph(const Sequence<PropertyValue>& properties) override {
        return keepingEnds([&] { return TextBase::finishParagraph(properties); });
    }
    Reference<vx::text::XTextRange> appendTextPortion(const OUString& s,
                                                       const Sequence<PropertyValue>& properties) override {
        return keepingEnds([&] { return TextBase::appendTextPortion(s, properties); });
    }
    OUString getImplementationName() override { return u"officehost.text.ShapeText"; }
    Sequence<OUString> getSupportedServiceNames() override { return names({u"com.qam.vexo.text.Text"}); }

protected:
    TextNode* textNode() override { return &node_; }

private:
    template <class F>
    Reference<vx::text::XTextRange> keepingEnds(F append) {
        // Records every registered position at the text's end before appending, then puts those
        // positions back there afterwards.
        const Pos end = endOf(node_);
        std::vector<Position*> atEnd;
        // Scans the core's live positions. For a range [0,5] over "hello", this finds the range's
        // end.
        for (Position* p : core_->positions)
            if (p->get() == end) atEnd.push_back(p);
        Reference<vx::text::XTextRange> result = append();
        // Positions that have left the core's set during the append are skipped. The rest go back
        // to the old end, so the range above still ends at 5 after " world" is appended.
        for (Position* p : atEnd)
            if (core_->positions.count(p)) p->set(end);
        return result;
    }

    TextNode& node_;
    ShapeText& shape_;  // the caller, alive for the call
};

// Reuses the linked footnote object, or else makes one in document mode.
Reference<vx::text::XFootnote> footnoteObject(const CorePtr& core, InlineNode* node) {
    if (node->obj) return dynamic_cast<FootnoteImpl*>(node->obj);
    return new FootnoteImpl(core, node);
}

FootnoteImpl* asFootnote(XInterface* x) { return dynamic_cast<FootnoteImpl*>(x); }

// ---- tables --------------------------------------------------------------------

// A table of rows and columns of cells, each cell a text.  Made by the document's
// service factory (two rows, two columns until initialize), it holds its cells
// until it is inserted.  It has no position of its own: its anchor is the start
// of the paragraph that follows it.
class TableImpl : public cppu::WeakImplHelper<vx::text::XTextTable, vx::table::XCellRange, vx::lang::XServiceInfo>,
                  public Linked {
public:
    // Service-factory mode: a pending two-by-two table, held until insertion or replaced by
    // initialize.
    explicit TableImpl(CorePtr core)
        : core_(core), pending_(std::make_unique<TableNode>(*core, nullptr, 2, 2)), node_(pending_.get()) {
        node_->obj = this;
    }
    TableImpl(CorePtr core, TableNode* node) : core_(std::move(core)), node_(node) { node_->obj = this; }
    ~TableImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XTextTable*>(this); }

    void attach(const Reference<vx::text::XTextRange>& range) override { attachAt(range, this); }
    // The anchor is a collapsed range at the start of the first paragraph after the table.
    Reference<vx::text::XTextRange> getAnchor() override {
        TableNode& t = table(u"getAnchor");
        // A pending table has no anchor.
        if (pending_) return {};
        TextNode& text = *t.text;
        // Skips tables that follow directly, so with blocks T1, T2, P the anchor of T1 is the
        // start of P.
        for (std::size_t i = text.indexOf(&t) + 1; i < text.blocks.size(); ++i)
            if (!text.blocks[i]->isTable()) {
                Pos p{static_cast<ParaNode*>(text.blocks[i].get()), 0};
                return makeRange(core_, p, p);
            }
        // Void when no paragraph follows the table in its text.
        return {};
    }

    // Allowed only while pending. It replaces the pending node with a new one of the given size,
    // so the old cells and their content are dropped.
    void initialize(std::int32_t rows, std::int32_t columns) override {
        if (!pending_) throw RuntimeException(u"initialize: the table is already part of a text");
        if (rows < 1 || columns < 1)
            throw IllegalArgumentException(u"initialize: a table needs at least one row and one column, got " +
                                           OUString::number(rows) + u" x " + OUString::number(columns));
        // The old pending node is freed here, and node_ moves to the new one, linked to this
        // object again.
        pending_ = std::make_unique<TableNode>(*core_, nullptr, rows, columns);
        node_ = pending_.get();
        node_->obj = this;
    }
    Reference<vx::table::XTableRows> getRows() override;
    Reference<vx::table::XTableColumns> getColumns() override;
    // Gives void rather than an exception for a name that does not parse or that names a cell
    // outside the table.
    Reference<vx::table::XCell> getCellByName(const OUString& name) override {
        std::int32_t column, row;
        if (!parseCellName(name, column, row)) return {};
        TableNode& t = table(u"getCellByName");
        // parseCellName yields only non-negative numbers, so the upper bounds are the only check
        // needed.
        if (row >= static_cast<std::int32_t>(t.rows.size()) || column >= t.columns) return {};
        return getCellByPosition(column, row);
    }
    Sequence<OUString> getCellNames() override {
        TableNode& t = table(u"getCellNames");
        std::vector<OUString> out;
        // Row by row, left to right: a two-by-two table gives A1, B1, A2, B2.
        for (std::size_t r = 0; r < t.rows.size(); ++r)
            for (std::int32_t c = 0; c < t.columns; ++c) out.push_back(cellName(c, static_cast<std::int32_t>(r)));
        return Sequence<OUString>(out);
    }

    // Unlike getCellByName, a position outside the table raises IndexOutOfBoundsException.
    Reference<vx::table::XCell> getCellByPosition(std::int32_t column, std::int32_t row) override {
        TableNode& t = table(u"getCellByPosition");
        if (column < 0 || row < 0 || column >= t.columns || row >= static_cast<std::int32_t>(t.rows.size()))
            throw IndexOutOfBoundsException(u"getCellByPosition: there is no cell at column " +
                                            OUString::number(column) + u", row " + OUString::number(row));
        TextNode* cell = t.rows[row]->cells[column].get();
        // A cell is a text; its linked cell object is queried for XCell.
        return Reference<vx::table::XCell>(textObject(core_, cell), REF_QUERY);
    }
    Reference<vx::table::XCellRange> getCellRangeByPosition(std::int32_t left, std::int32_t top, std::int32_t right,
                                                             std::int32_t bottom) override;
    Reference<vx::table::XCellRange> getCellRangeByName(const OUString& name) override {
        std::int32_t sep = name.indexOf(u':');
        std::int32_t c1, r1, c2, r2;
        // A missing colon or a bad name on either side raises IllegalArgumentException. "A1:B2"
        // gives columns 0 to 1 and rows 0 to 1.
        if (sep < 0 || !parseCellName(name.copy(0, sep), c1, r1) || !parseCellName(name.copy(sep + 1), c2, r2))
            throw IllegalArgumentException(u"getCellRangeByName: expected a range like A1:B2, got " + name);
        return getCellRangeByPosition(c1, r1, c2, r2);
    }

    OUString getImplementationName() override { return u"officehost.text.TextTable"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextTable", u"com.qam.vexo.text.TextContent"});
    }

    // The table node, pending or inserted; DisposedException once the table has left the document.
    TableNode& table(const OUString& op) {
        if (!node_) gone(op);
        return *node_;
    }
    bool isPending() const { return pending_ != nullptr; }
    std::unique_ptr<TableNode> takePending() { return std::move(pending_); }
    const CorePtr& core() const { return core_; }

    // Column 0 is "A", 25 is "Z" and 26 is "AA". Rows count from 1, so (0, 0) is "A1".
    static OUString cellName(std::int32_t column, std::int32_t row) {
        OUString letters;
        // A base-26 count without a zero digit. For column 26, c is 27, giving "A"; then c becomes
        // 1, giving another "A".
        for (std::int32_t c = column + 1; c > 0; c = (c - 1) / 26)
            letters = OUString(static_cast<char16_t>(u'A' + (c - 1) % 26)) + letters;
        return letters + OUString::number(row + 1);
    }
    // The inverse of cellName: "AA10" gives column 26 and row 9. False for lower-case letters,
    // missing letters or digits, more than four letters, or row 0.
    static bool parseCellName(const OUString& name, std::int32_t& column, std::int32_t& row) {
        std::int32_t i = 0, c = 0;
        while (i < name.getLength() && name[i] >= u'A' && name[i] <= u'Z' && c < 100000) c = c * 26 + (name[i++] - u'A' + 1);
        // i == 0 means no letters, i == length means no digits, and i > 4 means more than four
        // letters.
        if (i == 0 || i == name.getLength() || i > 4) return false;
        std::int32_t r = 0;
        for (std::int32_t j = i; j < name.getLength(); ++j) {
            // Only digits may follow the letters; the bound on r keeps r * 10 within int32.
            if (name[j] < u'0' || name[j] > u'9' || r > 1000000) return false;
            r = r * 10 + (name[j] - u'0');
        }
        // Row numbers start at 1, so "A0" is refused.
        if (r < 1) return false;
        column = c - 1;
        row = r - 1;
        return true;
    }

private:
    CorePtr core_;
    std::unique_ptr<TableNode> pending_;
    TableNode* node_;
};

TableImpl* asTable(XInterface* x) { return dynamic_cast<TableImpl*>(x); }

// Reuses the linked table object, or else makes one in document mode.
Reference<vx::text::XTextContent> tableObject(const CorePtr& core, TableNode* node) {
    if (node->obj) return dynamic_cast<TableImpl*>(node->obj);
    return new TableImpl(core, node);
}

// A rectangle of a table's cells, positions counted from its top left cell.
class CellRangeImpl : public cppu::WeakImplHelper<vx::table::XCellRange> {
public:
    // Keeps a reference to the table, whose node supplies the cells on each call. The bounds are
    // absolute table positions, checked by whoever creates the range.
    CellRangeImpl(Reference<TableImpl> table, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : table_(std::move(table)), left_(left), top_(top), right_(right), bottom_(bottom) {}
    Reference<vx::table::XCell> getCellByPosition(std::int32_t column, std::int32_t row) override {
        // Positions are relative. For a range from (1,1) to (2,3), position (0,2) is table cell
        // (1,3), while (2,0) is outside and throws.
        if (column < 0 || row < 0 || column > right_ - left_ || row > bottom_ - top_)
            throw IndexOutOfBoundsException(u"getCellByPosition: there is no cell at column " +
                                            OUString::number(column) + u", row " + OUString::number(row));
        // The table's own check also runs, so if the table has since shrunk, the call raises
        // there.
        return table_->getCellByPosition(left_ + column, top_ + row);
    }
    Reference<vx::table::XCellRange> getCellRangeByPosition(std::int32_t l, std::int32_t t, std::int32_t r,
                                                             std::int32_t b) override {
        // Sub-ranges are also given relative to this one and must lie inside it; the result again
        // holds table coordinates.
        if (l < 0 || t < 0 || r < l || b < t || r > right_ - left_ || b > bottom_ - top_)
            throw IndexOutOfBoundsException(u"getCellRangeByPosition: the range lies outside the cells");
        return new CellRangeImpl(table_, left_ + l, top_ + t, left_ + r, top_ + b);
    }
    Reference<vx::table::XCellRange> getCellRangeByName(const OUString& name) override {
        // A sub-range cannot be named; only the whole table resolves names.
        throw IllegalArgumentException(u"getCellRangeByName: name ranges of the whole table, got " + name);
    }

private:
    Reference<TableImpl> table_;
    std::int32_t left_, top_, right_, bottom_;
};

Reference<vx::table::XCellRange> TableImpl::getCellRangeByPosition(std::int32_t left, std::int32_t top, std::int32_t right,
                                                                    std::int32_t bottom) {
    TableNode& t = table(u"getCellRangeByPosition");
    // Bounds are inclusive, and left and top must not exceed right and bottom, so (0,0,0,0) is the
    // single cell A1.
    if (left < 0 || top < 0 || right < left || bottom < top || right >= t.columns ||
        bottom >= static_cast<std::int32_t>(t.rows.size()))
        throw IndexOutOfBoundsException(u"getCellRangeByPosition: the range lies outside the table");
    return new CellRangeImpl(this, left, top, right, bottom);
}

// A row of a table as the rows collection gives it.
class RowImpl : public cppu::WeakImplHelper<vx::beans::XPropertySet, vx::lang::XServiceInfo>, public Linked {
public:
    // Linked to its row node; keeps a reference to its table.
    RowImpl(Reference<TableImpl> table, RowNode* node) : table_(std::move(table)), node_(node) { node_->obj = this; }
    ~RowImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::beans::XPropertySet*>(this); }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return new PropertySetInfoImpl({Property{u"Height", -1, cppu::TypeOf<std::int32_t>::get(), 0},
                                        Property{u"IsAutoHeight", -1, cppu::TypeOf<bool>::get(), 0}});
    }
    // Values are kept in this object's own fields; values of the wrong type raise
    // IllegalArgumentException.
    void setPropertyValue(const OUString& name, const Any& value) override {
        if (!node_) gone(u"setPropertyValue");
        if (name == u"Height") {
            if (!(value >>= height_)) throw IllegalArgumentException(u"setPropertyValue: Height takes a long");
            return;
        }
        if (name == u"IsAutoHeight") {
            if (!(value >>= autoHeight_))
                throw IllegalArgumentException(u"setPropertyValue: IsAutoHeight takes a boolean");
            return;
        }
        unknownProperty(u"setPropertyValue", name);
    }
    Any getPropertyValue(const OUString& name) override {
        if (!node_) gone(u"getPropertyValue");
        // The stored values. A new row object starts at Height 0 and IsAutoHeight true.
        if (name == u"Height") return Any(height_);
        if (name == u"IsAutoHeight") return Any(autoHeight_);
        unknownProperty(u"getPropertyValue", name);
    }
    OUString getImplementationName() override { return u"officehost.text.TextTableRow"; }
    bool supportsService(const OUString& n) override { return n == u"com.qam.vexo.text.TextTableRow"; }
    Sequence<OUString> getSupportedServiceNames() override { return names({u"com.qam.vexo.text.TextTableRow"}); }

private:
    Reference<TableImpl> table_;
    RowNode* node_;
    std::int32_t height_ = 0;
    bool autoHeight_ = true;
};

// Rows (or columns) of a table: inserting and removing rebuilds cells, and
// removes the paragraphs, cursors' places and footnotes inside removed cells.
class TableRowsImpl : public cppu::WeakImplHelper<vx::table::XTableRows> {
public:
    explicit TableRowsImpl(Reference<TableImpl> table) : table_(std::move(table)) {}
    // The row count, read from the table node on each call.
    std::int32_t getCount() override { return static_cast<std::int32_t>(table_->table(u"getCount").rows.size()); }
    Any getByIndex(std::int32_t index) override {
        TableNode& t = table_->table(u"getByIndex");
        if (index < 0 || index >= static_cast<std::int32_t>(t.rows.size()))
            throw IndexOutOfBoundsException(u"getByIndex: there is no row " + OUString::number(index));
        RowNode* row = t.rows[index].get();
        Reference<vx::beans::XPropertySet> obj;
        // Reuses the row's linked object, so calls for one row give the same object while it is
        // held.
        if (row->obj)
            obj = dynamic_cast<RowImpl*>(row->obj);
        else
            obj = new RowImpl(table_, row);
        return Any(obj);
    }
    Type getElementType() override { return cppu::TypeOf<vx::beans::XPropertySet>::get(); }
    bool hasElements() override { return getCount() > 0; }
    // Inserts count new rows before row index; an index equal to the row count appends.
    void insertByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"insertByIndex");
        if (index < 0 || index > static_cast<std::int32_t>(t.rows.size()) || count < 1)
            throw IndexOutOfBoundsException(u"insertByIndex: cannot insert " + OUString::number(count) +
                                            u" rows at " + OUString::number(index));
        // Each new row goes in at the same index, pushing the earlier ones down: three rows, index
        // 1 and count 2 give five rows, with the new ones at 1 and 2.
        for (std::int32_t i = 0; i < count; ++i) t.rows.insert(t.rows.begin() + index, t.makeRow());
        // Tells the core once, after all the rows are in.
        t.core.changed();
    }
    void removeByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"removeByIndex");
        // The removed block must lie within the rows: for three rows, index 1 with count 2 is
        // allowed, while count 3 is not.
        if (index < 0 || count < 1 || index + count > static_cast<std::int32_t>(t.rows.size()))
            throw IndexOutOfBoundsException(u"removeByIndex: cannot remove " + OUString::number(count) +
                                            u" rows at " + OUString::number(index));
        // The removed rows are moved out first and stay alive in trash until the method returns,
        // after the core has been told of the change.
        std::vector<std::unique_ptr<RowNode>> trash(std::make_move_iterator(t.rows.begin() + index),
                                                    std::make_move_iterator(t.rows.begin() + index + count));
        t.rows.erase(t.rows.begin() + index, t.rows.begin() + index + count);
        t.core.changed();
    }

private:
    Reference<TableImpl> table_;
};

// The columns of a table.  A column has no object of its own here: its element is its index.
class TableColumnsImpl : public cppu::WeakImplHelper<vx::table::XTableColumns> {
public:
    explicit TableColumnsImpl(Reference<TableImpl> table) : table_(std::move(table)) {}
    std::int32_t getCount() override { return table_->table(u"getCount").columns; }
    Any getByIndex(std::int32_t index) override {
        if (index < 0 || index >= getCount())
            throw IndexOutOfBoundsException(u"getByIndex: there is no column " + OUString::number(index));
        // Columns have no properties in this model; the column is its index.
        return Any(index);
    }
    Type getElementType() override { return cppu::TypeOf<std::int32_t>::get(); }
    bool hasElements() override { return getCount() > 0; }
    // Inserts count empty cells into every row at index; an index equal to the column count
    // appends.
    void insertByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"insertByIndex");
        if (index < 0 || index > t.columns || count < 1)
            throw IndexOutOfBoundsException(u"insertByIndex: cannot insert " + OUString::number(count) +
                                            u" columns at " + OUString::number(index));
        for (auto& row : t.rows)
            for (std::int32_t i = 0; i < count; ++i) {
                // New cells are empty cell texts that point back at their table.
                auto cell = std::make_unique<TextNode>(t.core, TextKind::Cell);
                cell->table = &t;
                row->cells.insert(row->cells.begin() + index, std::move(cell));
            }
        // Updated after every row has its cells, so the rows and the count agree when the core is
        // told.
        t.columns += count;
        t.core.changed();
    }
    // Removes columns index to index + count - 1 from every row.
    void removeByIndex(std::int32_t index, std::int32_t count) override {
        TableNode& t = table_->table(u"removeByIndex");
        if (index < 0 || count < 1 || index + count > t.columns)
            throw IndexOutOfBoundsException(u"removeByIndex: cannot remove " + OUString::number(count) +
                                            u" columns at " + OUString::number(index));
        // Removing every column is refused, even though the range check passes.
        if (count == t.columns) throw RuntimeException(u"removeByIndex: a table keeps at least one column");
        // Removed cells stay alive until the method returns, after the core has been told of the
        // change.
        std::vector<std::unique_ptr<TextNode>> trash;
        for (auto& row : t.rows) {
            trash.insert(trash.end(), std::make_move_iterator(row->cells.begin() + index),
                         std::make_move_iterator(row->cells.begin() + index + count));
            row->cells.erase(row->cells.begin() + index, row->cells.begin() + index + count);
        }
        t.columns -= count;
        t.core.changed();
    }

private:
    Reference<TableImpl> table_;
};

// Checks that the table is still there, then gives a new rows collection.
Reference<vx::table::XTableRows> TableImpl::getRows() {
    table(u"getRows");
    return new TableRowsImpl(this);
}
Reference<vx::table::XTableColumns> TableImpl::getColumns() {
    table(u"getColumns");
    return new TableColumnsImpl(this);
}

// ---- graphic objects -----------------------------------------------------------

// A graphic object: properties only ("AnchorType", "Width", "Height" in 1/100 mm,
// "Title", "Description", "Graphic": a graphic::XGraphic).  Anchored as a
// character it is one unit of its paragraph (a "Frame" portion); anchored
// otherwise it belongs to the paragraph at the insertion point.  The anchor type
// is fixed once it is inserted.  A graphic gives the object its natural size
// unless a size was set; the object does not draw or crop it.
class GraphicObjectImpl
    : public cppu::WeakImplHelper<vx::text::XTextContent, vx::beans::XPropertySet, vx::lang::XServiceInfo>,
      public Linked {
public:
    // Service-factory mode: a pending frame node with default properties, anchored to the
    // paragraph.
    explicit GraphicObjectImpl(CorePtr core)
        : core_(core), pending_(std::make_unique<InlineNode>(*core, InlineKind::Frame)), node_(pending_.get()) {
        node_->obj = this;
        // Every property starts with a value, so getPropertyValue finds all six; Width and Height
        // start at 0.
        node_->props = {{u"AnchorType", Any(vx::text::TextContentAnchorType_AT_PARAGRAPH)},
                        {u"Width", Any(std::int32_t(0))},
                        {u"Height", Any(std::int32_t(0))},
                        {u"Title", Any(OUString())},
                        {u"Description", Any(OUString())},
                        {u"Graphic", Any()}};
    }
    GraphicObjectImpl(CorePtr core, InlineNode* node) : core_(std::move(core)), node_(node) { node_->obj = this; }
    ~GraphicObjectImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XTextContent*>(this); }

    void attach(const Reference<vx::text::XTextRange>& range) override { attachAt(range, this); }
    // A paragraph-anchored object gets a collapsed range at its place; a character-anchored one
    // gets the one unit it occupies.
    Reference<vx::text::XTextRange> getAnchor() override {
        InlineNode& n = node(u"getAnchor");
        if (pending_) return {};
        // Set by locate when the node is found in a paragraph's list of anchored objects.
        bool atParagraph = false;
        Pos p = locate(n, &atParagraph);
        if (!p.valid()) return {};
        return makeRange(core_, p, atParagraph ? p : Pos{p.para, p.off + 1});
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        std::vector<Property> list;
        for (const auto& [name, type] : types()) list.push_back(Property{name, -1, type, 0});
        return new PropertySetInfoImpl(std::move(list));
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        InlineNode& n = node(op);
        // Unknown names fail before any value is checked.
        const Type* type = typeOf(name);
        if (!type) unknownProperty(op, name);
        if (name == u"Graphic") {
            Reference<vx::graphic::XGraphic> graphic(value, REF_QUERY);
            // Void clears the graphic; any other value that is not an XGraphic is refused.
            if (value.hasValue() && !graphic.is())
                throw IllegalArgumentException(op + u": property Graphic takes a com.qam.vexo.graphic.XGraphic, got " +
                                               value.getValueTypeName());
            n.props[name] = graphic.is() ? Any(graphic) : Any();
            // An object whose size was never set takes the graphic's natural size.
            if (graphic.is()) {
                // For an object with no size set, a graphic of 5000 x 3000 gives Width 5000 and
                // Height 3000. A side set earlier through setPropertyValue keeps its own value.
                const vx::awt::Size natural = graphic->getSize100thMM();
                if (!n.widthSet) n.props[u"Width"] = Any(natural.Width);
                if (!n.heightSet) n.props[u"Height"] = Any(natural.Height);
            }
            return;
        }
        // The value must be convertible to the property's type; the message says void when no
        // value is given.
        if (!value.isExtractableTo(*type))
            throw IllegalArgumentException(op + u": property " + name + u" takes a value of type " +
                                           type->getTypeName() + u", got " +
                                           (value.hasValue() ? value.getValueTypeName() : OUString(u"void")));
        // After insertion, the anchor type can only be set to the value it already has.
        if (name == u"AnchorType" && !pending_ && !(value == n.props[name]))
            throw IllegalArgumentException(op + u": the anchor type of an inserted object cannot change");
        // Values of long properties are stored as int32, so a value given as a short is read back
        // as a long.
        n.props[name] = type->getTypeClass() == ::zel::uno::TypeClass_LONG ? Any(value.get<std::int32_t>()) : value;
        // Records an explicit size, which later graphics no longer override.
        if (name == u"Width") n.widthSet = true;
        if (name == u"Height") n.heightSet = true;
    }
    Any getPropertyValue(const OUString& name) override {
        InlineNode& n = node(u"getPropertyValue");
        if (!typeOf(name)) unknownProperty(u"getPropertyValue", name);
        // The stored value; all six names have one from the start for objects made here.
        return n.props[name];
    }

    OUString getImplementationName() override { return u"officehost.text.TextGraphicObject"; }
    bool supportsService(const OUString& n) override { return contains(getSupportedServiceNames(), n); }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.TextGraphicObject", u"com.qam.vexo.text.TextContent"});
    }

    bool isPending() const { return pending_ != nullptr; }
    std::unique_ptr<InlineNode> takePending() { return std::move(pending_); }
    InlineNode* inlineNode() const { return node_; }
    const CorePtr& core() const { return core_; }
    // True only when the anchor type is AS_CHARACTER. An anchor value that cannot be read counts
    // as paragraph-anchored.
    bool asCharacter() {
        vx::text::TextContentAnchorType t = vx::text::TextContentAnchorType_AT_PARAGRAPH;
        node(u"insertTextContent").props[u"AnchorType"] >>= t;
        return t == vx::text::TextContentAnchorType_AS_CHARACTER;
    }

private:
    // The six properties and their types, in the order getPropertySetInfo lists them.
    static const std::vector<std::pair<OUString, Type>>& types() {
        static const std::vector<std::pair<OUString, Type>> list = {
            {u"AnchorType", cppu::TypeOf<vx::text::TextContentAnchorType>::get()},
            {u"Width", cppu::TypeOf<std::int32_t>::get()},
            {u"Height", cppu::TypeOf<std::int32_t>::get()},
            {u"Title", cppu::TypeOf<OUString>::get()},
            {u"Description", cppu::TypeOf<OUString>::get()},
            {u"Graphic", cppu::TypeOf<vx::graphic::XGraphic>::get()},
        };
        return list;
    }
    // Null for names outside the list; callers turn that into UnknownPropertyException.
    static const Type* typeOf(const OUString& name) {
        for (auto& [n, t] : types())
            if (n == name) return &t;
        return nullptr;
    }
    InlineNode& node(const OUString& op) {
        if (!node_) gone(op);
        return *node_;
    }
    CorePtr core_;
    std::unique_ptr<InlineNode> pending_;
    InlineNode* node_;
};

GraphicObjectImpl* asGraphic(XInterface* x) { return dynamic_cast<GraphicObjectImpl*>(x); }

// Reuses the linked graphic object, or else makes one in document mode.
Reference<vx::text::XTextContent> graphicObject(const CorePtr& core, InlineNode* node) {
    if (node->obj) return dynamic_cast<GraphicObjectImpl*>(node->obj);
    return new GraphicObjectImpl(core, node);
}

// ---- inserting and removing contents --------------------------------------------

void insertContent(const CorePtr& core, TextNode& text, Pos at, XInterface* content, const OUString& op) {
    // Tables must be pending and belong to this document; the core takes the node and inserts it
    // at the given position.
    if (TableImpl* table = asTable(content)) {
        if (table->core() != core) throw IllegalArgumentException(op + u": the table belongs to another document");
        if (!table->isPending()) throw IllegalArgumentException(op + u": the table is already part of a text");
        // takePending hands the node over, and from then on the object presents the inserted
        // table.
        core->insertTable(at, table->takePending());
        return;
    }
    if (FootnoteImpl* footnote = asFootnote(content)) {
        if (!footnote->isPending()) throw IllegalArgumentException(op + u": the footnote is already part of a text");
        // A footnote's text cannot hold another footnote.
        if (text.kind == TextKind::Footnote) throw IllegalArgumentException(op + u": a footnote cannot hold a footnote");
        std::vector<Unit> units;
        // The anchor unit takes the attributes of the unit before it, so it joins the surrounding
        // run. At a paragraph start it has none.
        AttrsPtr attrs = at.off > 0 ? at.para->units[at.off - 1].attrs : nullptr;
        // The footnote node rides on the new unit as its object.
        units.push_back(Unit{0, attrs, footnote->takePending()});
        core->insertUnits(at, std::move(units));
        return;
    }
    if (GraphicObjectImpl* graphic = asGraphic(content)) {
        if (graphic->core() != core) throw IllegalArgumentException(op + u": the object belongs to another document");
        if (!graphic->isPending()) throw IllegalArgumentException(op + u": the object is already part of a text");
        // A paragraph-anchored object joins the paragraph at the insertion point and takes no
        // unit, so the text itself is unchanged.
        if (!graphic->asCharacter()) {
            at.para->anchored.push_back(graphic->takePending());
            core->changed();
            return;
        }
        // A character-anchored object becomes one unit, taking the preceding unit's attributes as
        // footnotes do.
        std::vector<Unit> units;
        AttrsPtr attrs = at.off > 0 ? at.para->units[at.off - 1].attrs : nullptr;
        units.push_back(Unit{0, attrs, graphic->takePending()});
        core->insertUnits(at, std::move(units));
        return;
    }
    // Paragraphs, clipped or not, and objects of other kinds cannot be inserted.
    throw IllegalArgumentException(op + u": this kind of content cannot be inserted into a text");
}

// Finds the content's place, checks that it lies in this text, then removes it; anything else
// raises NoSuchElementException.
void removeContent(const CorePtr& core, TextNode& text, XInterface* content) {
    static const OUString notHere(u"removeTextContent: the content is not in this text");
    // Only a whole-paragraph object of this text can be removed; the core takes its block out.
    if (auto* para = dynamic_cast<ParagraphImpl*>(content)) {
        ParaNode* node = para->node();
        // A clipped paragraph has no node, so it counts as not in this text.
        if (!node || node->text != &text) throw vx::container::NoSuchElementException(notHere);
        core->removeBlock(*node);
        return;
    }
    if (TableImpl* table = asTable(content)) {
        // A pending table is in no text yet.
        if (table->isPending()) throw vx::container::NoSuchElementException(notHere);
        TableNode& node = table->table(u"removeTextContent");
        if (node.text != &text) throw vx::container::NoSuchElementException(notHere);
        core->removeBlock(node);
        return;
    }
    if (FootnoteImpl* footnote = asFootnote(content)) {
        InlineNode* node = footnote->inlineNode();
        // A pending footnote, or one whose node is gone, cannot be located.
        Pos p = node && !footnote->isPending() ? locate(*node) : Pos{};
        if (!p.valid() || p.para->text != &text) throw vx::container::NoSuchElementException(notHere);
        // Erasing the anchor unit removes the footnote from the document.
        core->erase(p, Pos{p.para, p.off + 1});
        return;
    }
    if (GraphicObjectImpl* graphic = asGraphic(content)) {
        InlineNode* node = graphic->inlineNode();
        bool atParagraph = false;
        // locate tells whether the object sits in a paragraph's anchored list or in a unit.
        Pos p = node && !graphic->isPending() ? locate(*node, &atParagraph) : Pos{};
        if (!p.valid() || p.para->text != &text) throw vx::container::NoSuchElementException(notHere);
        // A character-anchored object is erased together with its unit.
        if (!atParagraph) {
            core->erase(p, Pos{p.para, p.off + 1});
            return;
        }
        auto& list = p.para->anchored;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == node; });
        // The node leaves the list first and is destroyed only when the function returns, after
        // changed().
        std::unique_ptr<InlineNode> trash = std::move(*it);
        list.erase(it);
        core->changed();
        return;
    }
    throw vx::container::NoSuchElementException(notHere);
}

// ---- footnote list -------------------------------------------------------------

// The document's footnotes in document order, read anew on every call.
class FootnotesImpl : public cppu::WeakImplHelper<XIndexAccess> {
public:
    explicit FootnotesImpl(CorePtr core) : core_(std::move(core)) {}
    // Collects the document's footnotes anew on each call, so the count follows edits.
    std::int32_t getCount() override { return static_cast<std::int32_t>(footnotes(*core_).size()); }
    Any getByIndex(std::int32_t index) override {
        // A fresh list, so an index taken from an earlier getCount can fail after edits.
        auto list = footnotes(*core_);
        if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
            throw IndexOutOfBoundsException(u"getByIndex: there is no footnote " + OUString::number(index));
        return Any(footnoteObject(core_, list[index]));
    }
    Type getElementType() override { return cppu::TypeOf<vx::text::XFootnote>::get(); }
    bool hasElements() override { return getCount() > 0; }

private:
    CorePtr core_;
};

} // namespace

// ---- shape texts ---------------------------------------------------------------

Reference<vx::text::XText> ShapeText::model() { return new ShapeTextImpl(textCore(), textNode(), *this); }
// A shape text presents itself as the text; every other call goes through a new ShapeTextImpl.
Reference<vx::text::XText> ShapeText::getText() { return this; }
// Each call makes its own helper through model(), so nothing of the helper outlives the call.
Reference<vx::text::XTextRange> ShapeText::getStart() { return model()->getStart(); }
Reference<vx::text::XTextRange> ShapeText::getEnd() { return model()->getEnd(); }
OUString ShapeText::getString() { return model()->getString(); }
void ShapeText::setString(const OUString& text) { model()->setString(text); }
Reference<vx::text::XTextCursor> ShapeText::createTextCursor() { return model()->createTextCursor(); }
Reference<vx::text::XTextCursor> ShapeText::createTextCursorByRange(const Reference<vx::text::XTextRange>& range) {
    return model()->createTextCursorByRange(range);
}
void ShapeText::insertString(const Reference<vx::text::XTextRange>& range, const OUString& text, bool absorb) {
    model()->insertString(range, text, absorb);
}
void ShapeText::insertControlCharacter(const Reference<vx::text::XTextRange>& range, std::int16_t character,
                                       bool absorb) {
    model()->insertControlCharacter(range, character, absorb);
}
void ShapeText::insertTextContent(const Reference<vx::text::XTextRange>& range,
                                  const Reference<vx::text::XTextContent>& content, bool absorb) {
    model()->insertTextContent(range, content, absorb);
}
void ShapeText::removeTextContent(const Reference<vx::text::XTextContent>& content) {
    model()->removeTextContent(content);
}
std::int16_t ShapeText::compareRegionStarts(const Reference<vx::text::XTextRange>& first,
                                         const Reference<vx::text::XTextRange>& second) {
    // The XText reference does not offer range comparison, so the interface is queried, and a
    // missing one throws.
    return Reference<vx::text::XTextRangeCompare>(model(), ::zel::uno::REF_QUERY_THROW)->compareRegionStarts(first, second);
}
std::int16_t ShapeText::compareRegionEnds(const Reference<vx::text::XTextRange>& first,
                                       const Reference<vx::text::XTextRange>& second) {
    return Reference<vx::text::XTextRangeCompare>(model(), ::zel::uno::REF_QUERY_THROW)->compareRegionEnds(first, second);
}
Type ShapeText::getElementType() { return cppu::TypeOf<vx::text::XTextContent>::get(); }
bool ShapeText::hasElements() { return true; }
// The enumeration holds the shape text's paragraphs, linked as in any text.
Reference<XEnumeration> ShapeText::createEnumeration() {
    return Reference<vx::container::XEnumerationAccess>(model(), ::zel::uno::REF_QUERY_THROW)->createEnumeration();
}
Reference<vx::text::XTextRange> ShapeText::finishParagraph(const Sequence<PropertyValue>& properties) {
    return Reference<vx::text::XParagraphAppend>(model(), ::zel::uno::REF_QUERY_THROW)->finishParagraph(properties);
}
Reference<vx::text::XTextRange> ShapeText::appendTextPortion(const OUString& text,
                                                              const Sequence<PropertyValue>& properties) {
    return Reference<vx::text::XTextPortionAppend>(model(), ::zel::uno::REF_QUERY_THROW)->appendTextPortion(text, properties);
}
// A range that is the shape text stands for the whole of it, but only when the shape uses the
// given core.
bool ShapeText::wholeText(const Core& core, Pos& start, Pos& end) {
    if (textCore().get() != &core) return false;
    start = startOf(textNode());
    end = endOf(textNode());
    return true;
}

namespace objects {

void gone(const OUString& operation) { ::officehost::text::gone(operation); }
void unknownProperty(const OUString& operation, const OUString& name) {
    ::officehost::text::unknownProperty(operation, name);
}
// Styles list the same character and paragraph properties as ranges do.
Reference<vx::beans::XPropertySetInfo> styleInfo() { return infoFor({PropScope::Character, PropScope::Paragraph}); }
Reference<XIndexReplace> rulesOf(const NumberingData& data) { return makeRules(data); }
NumberingPtr numberingOf(Core& core, const Any& value, const OUString& operation) {
    return toNumbering(core, value, operation);
}

// Makes a pending content for the document's service factory; other service names give void
// instead of raising.
Reference<XInterface> newContent(const CorePtr& core, const OUString& service) {
    if (service == u"com.qam.vexo.text.TextTable")
        return Reference<XInterface>(static_cast<vx::text::XTextTable*>(new TableImpl(core)));
    if (service == u"com.qam.vexo.text.Footnote")
        return Reference<XInterface>(static_cast<vx::text::XText*>(new FootnoteImpl(core)));
    if (service == u"com.qam.vexo.text.TextGraphicObject")
        return Reference<XInterface>(static_cast<vx::text::XTextContent*>(new GraphicObjectImpl(core)));
    return {};
}

Reference<vx::text::XText> textObjectOf(const CorePtr& core, TextNode* text) { return textObject(core, text); }
Reference<XIndexAccess> footnoteList(const CorePtr& core) { return new FootnotesImpl(core); }

// The view's cursor, collapsed at the given position and free to enter any text.
Reference<vx::text::XTextViewCursor> newViewCursor(const CorePtr& core, Pos at) { return new ViewCursorImpl(core, at); }
// The move count of a view cursor. The argument must be one made by newViewCursor, which the
// assert checks in debug builds.
std::uint64_t movesOf(vx::text::XTextViewCursor& cursor) {
    auto* impl = dynamic_cast<ViewCursorImpl*>(&cursor);
    assert(impl && "a view cursor of this model");
    return impl->moves();
}
// Resolves a range of this core into positions; false for ranges of other documents and for
// removed ranges.
bool rangeOf(XInterface* range, const Core& core, Pos& start, Pos& end) { return resolve(range, core, start, end); }
// Puts the positions in document order before making the range.
Reference<vx::text::XTextRange> rangeBetween(const CorePtr& core, Pos start, Pos end) {
    ordered(start, end);
    return makeRange(core, start, end);
}
// True for graphic objects that are inserted and not removed. A null core accepts any document.
bool isInsertedGraphic(XInterface* object, const Core* core) {
    GraphicObjectImpl* graphic = asGraphic(object);
    return graphic && (!core || graphic->core().get() == core) && !graphic->isPending() && graphic->inlineNode();
}
bool isGraphic(XInterface* object) { return asGraphic(object) != nullptr; }

} // namespace objects
} // namespace officehost::text
