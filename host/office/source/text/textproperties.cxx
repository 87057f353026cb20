// The properties of paragraphs and ranges of the stand-in text document and its
// numbering rules (see textobjectsbase.hxx).

#include "text/textobjectsbase.hxx"

#include <com/qam/vexo/awt/font.hxx>
#include <com/qam/vexo/style/style.hxx>

namespace officehost::text::impl {

// Keeps only the propertyTable entries whose scope is among those given, carrying MAYBEVOID and
// READONLY across; every handle is -1. A range that is no portion asks for Character and
// Paragraph, so Portion-scoped entries stay out.
Reference<vx::beans::XPropertySetInfo> infoFor(std::initializer_list<PropScope> scopes) {
    std::vector<Property> props;
    for (const PropDesc& d : propertyTable()) {
        if (std::find(scopes.begin(), scopes.end(), d.scope) == scopes.end()) continue;
        std::int16_t attrs = 0;
        if (d.maybeVoid) attrs |= vx::beans::PropertyAttribute::MAYBEVOID;
        if (d.readOnly) attrs |= vx::beans::PropertyAttribute::READONLY;
        props.push_back(Property{d.name, -1, d.type, attrs});
    }
    return common::propertySetInfo(std::move(props));
}

// ---- paragraph and character properties ---------------------------------------

bool isChar(const PropDesc& d) { return d.scope == PropScope::Character; }

// With no effective numbering, NumberingRules and NumberingIsNumber are void and ListId is an
// empty string. With numbering, the paragraph's own stored value wins; otherwise NumberingIsNumber
// is true and ListId is the numbering's listId. All other names go to core.paraValue.
Any paraProperty(Core& core, const ParaNode& p, const OUString& name) {
    if (name == u"ParaStyleName") return Any(p.style);
    NumberingPtr numbering = core.effectiveNumbering(p);
    // Each read yields a fresh rules object holding a copy of the numbering data.
    if (name == u"NumberingRules") return numbering ? Any(makeRules(*numbering)) : Any();
    if (name == u"NumberingIsNumber") {
        if (!numbering) return Any();
        auto it = p.props.find(name);
        return it != p.props.end() ? it->second : Any(true);
    }
    if (name == u"ListId") {
        if (!numbering) return Any(OUString());
        auto it = p.props.find(name);
        return it != p.props.end() ? it->second : Any(numbering->listId);
    }
    return core.paraValue(p, name);
}

// ParaStyleName always reports DIRECT. NumberingRules is DIRECT when the paragraph has its own
// numbering or has explicitly cleared it. Any other name is DIRECT only when stored in the
// paragraph's props.
PropertyState paraState(const ParaNode& p, const OUString& name) {
    if (name == u"ParaStyleName") return vx::beans::PropertyState_DIRECT_VALUE;
    if (name == u"NumberingRules")
        return p.numbering || p.numberingCleared ? vx::beans::PropertyState_DIRECT_VALUE
                                                 : vx::beans::PropertyState_DEFAULT_VALUE;
    return p.props.count(name) ? vx::beans::PropertyState_DIRECT_VALUE : vx::beans::PropertyState_DEFAULT_VALUE;
}

// Attribute maps may be shared between units, so each affected unit gets a copy without the name
// instead of an edit to the shared map. A copy that ends up empty becomes null, the unit's state
// of having no attributes.
void stripUnitAttr(ParaNode& p, const OUString& name) {
    for (Unit& u : p.units) {
        if (!u.attrs || !u.attrs->count(name)) continue;
        auto copy = std::make_shared<Attrs>(*u.attrs);
        copy->erase(name);
        u.attrs = copy->empty() ? nullptr : AttrsPtr(copy);
    }
}

// Sets a property on the paragraph itself: a character property then applies to
// the whole paragraph, replacing the values of its characters.
void setParaProperty(Core& core, ParaNode& p, const PropDesc& d, const Any& value, const OUString& op) {
    if (d.readOnly) throw vx::beans::PropertyVetoException(op + u": property " + d.name + u" is read-only");
    if (d.name == u"ParaStyleName") {
        OUString style;
        // When the value is no string, coerce judges it. Either way, the style name must match an
        // existing style, or IllegalArgumentException follows.
        if (!(value >>= style)) coerce(d, value, op);
        if (!core.findStyle(style))
            throw IllegalArgumentException(op + u": there is no paragraph style named " + style);
        p.style = style;
        p.numberingCleared = false;
        return;
    }
    // A void value drops the numbering and sets numberingCleared, which paraState reports as
    // DIRECT. Any other value is converted by toNumbering into a copy that belongs to the
    // paragraph.
    if (d.name == u"NumberingRules") {
        if (!value.hasValue()) {
            p.numbering = nullptr;
            p.numberingCleared = true;
            return;
        }
        p.numbering = toNumbering(core, value, op);
        p.numberingCleared = false;
        return;
    }
    Any v = coerce(d, value, op);
    if (d.name == u"NumberingLevel") {
        // The lower bound depends on the text: level -1 passes in a shape and raises in the body.
        // Level 0 passes everywhere, and levelCount itself is already out of range.
        std::int16_t level = v.get<std::int16_t>();
        // A shape's paragraph takes -1 for "no bullet"; a document's lists start at level 0.
        const std::int16_t lowest = p.text->kind == TextKind::Shape ? -1 : 0;
        if (level < lowest || level >= NumberingData::levelCount)
            throw IllegalArgumentException(op + u": NumberingLevel must lie between " + OUString::number(lowest) +
                                           u" and 9, got " + OUString::number(level));
    }
    // A void value, after coerce, removes the paragraph's own value instead of storing an empty
    // one.
    if (!v.hasValue()) {
        p.props.erase(d.name);
        return;
    }
    p.props[d.name] = v;
    // Strips the name from every unit of the paragraph, not only those of the span being set.
    if (isChar(d)) stripUnitAttr(p, d.name);
}

// The style resets to "Standard". Resetting NumberingRules also clears numberingCleared, so
// paraState turns to DEFAULT; setting it void, by contrast, stays DIRECT.
void resetParaProperty(ParaNode& p, const PropDesc& d) {
    if (d.name == u"ParaStyleName") {
        p.style = u"Standard";
        return;
    }
    if (d.name == u"NumberingRules") {
        p.numbering = nullptr;
        p.numberingCleared = false;
        return;
    }
    p.props.erase(d.name);
    if (isChar(d)) stripUnitAttr(p, d.name);
}

// The unit whose character properties a range shows: its first, or for an
// empty range the one before it (at a paragraph start, the one after).
std::pair<ParaNode*, std::int32_t> sampleUnit(const Pos& a, const Pos& b) {
    // For example, the empty range {p,3} to {p,3} gives lo == hi, so nothing is found and the
    // result is {p,2}. At {p,0} it returns {p,0}, which in an empty paragraph lies past the end;
    // unitHas checks the index before reading.
    std::pair<ParaNode*, std::int32_t> found{nullptr, -1};
    forEachUnitRange(a, b, [&](ParaNode& p, std::int32_t lo, std::int32_t hi) {
        if (!found.first && lo < hi) found = {&p, lo};
    });
    if (found.first) return found;
    return {a.para, a.off > 0 ? a.off - 1 : a.off};
}

// An index outside 0 to length minus 1 counts as not having the attribute.
bool unitHas(const ParaNode& p, std::int32_t i, const OUString& name) {
    return i >= 0 && i < p.length() && p.units[i].attrs && p.units[i].attrs->count(name);
}

// ---- numbering rules -----------------------------------------------------------

// Numbering rules as a value object: ten levels of property values.  Setting them
// on a paragraph copies them; changing them afterwards changes nothing else.
class NumberingRulesImpl : public cppu::WeakImplHelper<XIndexReplace, vx::lang::XServiceInfo> {
public:
    // Holds its own copy of the data; replaceByIndex changes only this copy.
    explicit NumberingRulesImpl(const NumberingData& data) : data_(data) {}

    std::int32_t getCount() override { return static_cast<std::int32_t>(data_.levels.size()); }
    Any getByIndex(std::int32_t index) override {
        check(u"getByIndex", index);
        return Any(Sequence<PropertyValue>(data_.levels[index]));
    }
    Type getElementType() override { return cppu::TypeOf<Sequence<PropertyValue>>::get(); }
    bool hasElements() override { return !data_.levels.empty(); }
    // Merges rather than replaces: names already in the level take the new value, new names are
    // appended, and names not mentioned keep theirs.
    void replaceByIndex(std::int32_t index, const Any& element) override {
        check(u"replaceByIndex", index);
        Sequence<PropertyValue> values;
        if (!(element >>= values))
            throw IllegalArgumentException(u"replaceByIndex: expected a sequence of property values, got " +
                                           element.getValueTypeName());
        auto& level = data_.levels[index];
        for (const PropertyValue& v : values) {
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
    // Valid indices run from 0 to getCount() minus 1; anything else raises
    // IndexOutOfBoundsException.
    void check(const OUString& op, std::int32_t index) {
        if (index < 0 || index >= getCount())
            throw IndexOutOfBoundsException(op + u": there is no numbering level " + OUString::number(index));
    }
    NumberingData data_;
};

Reference<XIndexReplace> makeRules(const NumberingData& data) { return new NumberingRulesImpl(data); }

// Rules objects of this model are copied whole. Any other XIndexAccess starts from
// NumberingData::create(core), and a level that is no sequence of property values keeps what
// create gave it. Every call returns new data, so later changes to the source object never reach
// the paragraph.
NumberingPtr toNumbering(Core& core, const Any& value, const OUString& operation) {
    Reference<XIndexAccess> access(value, REF_QUERY);
    if (!access.is())
        throw IllegalArgumentException(operation + u": NumberingRules takes numbering rules, got " +
                                       value.getValueTypeName());
    if (auto* ours = dynamic_cast<NumberingRulesImpl*>(access.get()))
        return std::make_shared<NumberingData>(ours->data());
    auto data = NumberingData::create(core);
    // A foreign object with 12 entries has only its first levelCount levels copied; one with 3
    // leaves the remaining levels as created.
    std::int32_t n = std::min(access->getCount(), NumberingData::levelCount);
    for (std::int32_t i = 0; i < n; ++i) {
        Sequence<PropertyValue> level;
        if (access->getByIndex(i) >>= level) data->levels[i].assign(level.begin(), level.end());
    }
    return data;
}

} // namespace officehost::text::impl

namespace officehost::text::objects {

using namespace impl;

// Styles get character and paragraph properties, never Portion ones.
Reference<vx::beans::XPropertySetInfo> styleInfo() { return infoFor({PropScope::Character, PropScope::Paragraph}); }
Reference<XIndexReplace> rulesOf(const NumberingData& data) { return makeRules(data); }
NumberingPtr numberingOf(Core& core, const Any& value, const OUString& operation) {
    return toNumbering(core, value, operation);
}

} // namespace officehost::text::objects
