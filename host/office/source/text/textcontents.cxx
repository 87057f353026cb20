// The contents that stand in a paragraph as one character, footnotes and graphic
// objects, of the stand-in text document; inserting and removing contents; the
// document's footnote list (see textobjectsbase.hxx).

#include "text/textobjectsbase.hxx"

#include <com/qam/vexo/graphic/graphic.hxx>

namespace officehost::text::impl {

// attach() of the contents the service factory makes (footnotes, tables, graphic
// objects): the text of the range inserts them there.
void attachAt(const Reference<vx::text::XTextRange>& range, const Reference<vx::text::XTextContent>& content) {
    // An empty range cannot say where the content goes, so it is refused before any text is asked.
    if (!range.is()) throw IllegalArgumentException(u"attach: the range must not be empty");
    // The text that owns the range decides what it accepts, with absorb false so no selected text
    // is replaced; a shape's text refuses every content this way.
    range->getText()->insertTextContent(range, content, false);
}

// A footnote: a text content that stands in a paragraph as one character showing
// its label, and a text of its own.  Made by the document's service factory, it
// holds its contents until it is inserted.
class FootnoteImpl : public TextBase<vx::text::XFootnote>, public Linked {
public:
    // A new footnote owns its node in pending_ until insertContent takes it, while node_ points at
    // the same node throughout, so the label can be read and set before insertion.
    explicit FootnoteImpl(CorePtr core)
        : TextBase(core), pending_(std::make_unique<InlineNode>(*core, InlineKind::Footnote)), node_(pending_.get()) {
        // The node's back link lets footnoteObject return this object for the node instead of
        // making a second one.
        node_->obj = this;
    }
    // Wraps a node that already stands in the document, so pending_ stays null and isPending is
    // false.
    FootnoteImpl(CorePtr core, InlineNode* node) : TextBase(std::move(core)), node_(node) { node_->obj = this; }
    ~FootnoteImpl() override {
        // Clearing the back link keeps footnoteObject from handing out this object once it is
        // destroyed.
        if (node_) node_->obj = nullptr;
    }
    // After the node is removed from the document, every later call that needs it throws gone.
    void nodeGone() override { node_ = nullptr; }
    // The cast through XText picks one XInterface base, the same one newContent hands out.
    XInterface* linkedInterface() override { return static_cast<vx::text::XText*>(this); }

    void attach(const Reference<vx::text::XTextRange>& range) override { attachAt(range, this); }
    Reference<vx::text::XTextRange> getAnchor() override {
        if (!node_) gone(u"getAnchor");
        // A footnote that was never inserted has no anchor, so the result is an empty reference
        // rather than an error.
        if (pending_) return {};
        Pos p = locate(*node_);
        if (!p.valid()) return {};
        // The anchor is the one character of the footnote: a footnote at offset 4 gives the range
        // from 4 to 5 in its paragraph.
        return makeRange(core_, p, Pos{p.para, p.off + 1});
    }
    OUString getLabel() override {
        if (!node_) gone(u"getLabel");
        return node_->label;
    }
    void setLabel(const OUString& label) override {
        if (!node_) gone(u"setLabel");
        // The label is written straight to the node, so it holds both before and after insertion.
        node_->label = label;
    }

    OUString getImplementationName() override { return u"officehost.text.Footnote"; }
    Sequence<OUString> getSupportedServiceNames() override {
        return names({u"com.qam.vexo.text.Footnote", u"com.qam.vexo.text.TextContent", u"com.qam.vexo.text.Text"});
    }

    // After the move, isPending is false while node_ still points at the node, which the inserted
    // unit or paragraph now owns.
    std::unique_ptr<InlineNode> takePending() { return std::move(pending_); }
    bool isPending() const { return pending_ != nullptr; }
    InlineNode* inlineNode() const { return node_; }

protected:
    // Gives TextBase the footnote's own text, or null once the node is gone.
    TextNode* textNode() override { return node_ ? node_->text.get() : nullptr; }

private:
    std::unique_ptr<InlineNode> pending_;
    InlineNode* node_;
};

Reference<vx::text::XFootnote> footnoteObject(const CorePtr& core, InlineNode* node) {
    if (node->obj) return dynamic_cast<FootnoteImpl*>(node->obj);
    return new FootnoteImpl(core, node);
}

FootnoteImpl* asFootnote(XInterface* x) { return dynamic_cast<FootnoteImpl*>(x); }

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
    explicit GraphicObjectImpl(CorePtr core)
        : core_(core), pending_(std::make_unique<InlineNode>(*core, InlineKind::Frame)), node_(pending_.get()) {
        node_->obj = this;
        // Defaults: anchored at the paragraph, size 0 by 0, empty title and description, no
        // graphic.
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
    Reference<vx::text::XTextRange> getAnchor() override {
        InlineNode& n = node(u"getAnchor");
        if (pending_) return {};
        bool atParagraph = false;
        // locate also reports whether the node hangs on the paragraph rather than standing in it
        // as a unit.
        Pos p = locate(n, &atParagraph);
        if (!p.valid()) return {};
        // A paragraph anchor gives a collapsed range at the paragraph position; a character anchor
        // gives the one unit it occupies.
        return makeRange(core_, p, atParagraph ? p : Pos{p.para, p.off + 1});
    }

    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        std::vector<Property> list;
        // Each property gets handle -1 and no attributes, in the fixed order of types().
        for (const auto& [name, type] : types()) list.push_back(Property{name, -1, type, 0});
        return common::propertySetInfo(std::move(list));
    }
    void setPropertyValue(const OUString& name, const Any& value) override {
        static const OUString op(u"setPropertyValue");
        InlineNode& n = node(op);
        const Type* type = typeOf(name);
        if (!type) unknownProperty(op, name);
        // Graphic is handled apart: void clears it, and any other value must answer a query for
        // XGraphic.
        if (name == u"Graphic") {
            Reference<vx::graphic::XGraphic> graphic(value, REF_QUERY);
            if (value.hasValue() && !graphic.is())
                throw IllegalArgumentException(op + u": property Graphic takes a com.qam.vexo.graphic.XGraphic, got " +
                                               value.getValueTypeName());
            // The stored value is the queried reference, so the property always reads back as
            // XGraphic or void.
            n.props[name] = graphic.is() ? Any(graphic) : Any();
            // An object whose size was never set takes the graphic's natural size.
            if (graphic.is()) {
                // Only a size never set explicitly follows the graphic: with Width set to 5000 and
                // a 2000 by 1000 graphic, Width stays 5000 and Height becomes 1000.
                const vx::awt::Size natural = graphic->getSize100thMM();
                if (!n.widthSet) n.props[u"Width"] = Any(natural.Width);
                if (!n.heightSet) n.props[u"Height"] = Any(natural.Height);
            }
            return;
        }
        // Every other property takes any value extractable to its type; a void value is named
        // "void" in the message.
        if (!value.isExtractableTo(*type))
            throw IllegalArgumentException(op + u": property " + name + u" takes a value of type " +
                                           type->getTypeName() + u", got " +
                                           (value.hasValue() ? value.getValueTypeName() : OUString(u"void")));
        // Setting the same anchor type again is accepted; only a different one is refused once
        // inserted.
        if (name == u"AnchorType" && !pending_ && !(value == n.props[name]))
            throw IllegalArgumentException(op + u": the anchor type of an inserted object cannot change");
        // Integer properties are stored as 32-bit values, so a 16-bit 500 reads back as a 32-bit
        // 500.
        n.props[name] = type->getTypeClass() == ::zel::uno::TypeClass_LONG ? Any(value.get<std::int32_t>()) : value;
        // An explicit size, even 0, stops a later graphic from overriding that dimension.
        if (name == u"Width") n.widthSet = true;
        if (name == u"Height") n.heightSet = true;
    }
    Any getPropertyValue(const OUString& name) override {
        InlineNode& n = node(u"getPropertyValue");
        if (!typeOf(name)) unknownProperty(u"getPropertyValue", name);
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
    bool asCharacter() {
        vx::text::TextContentAnchorType t = vx::text::TextContentAnchorType_AT_PARAGRAPH;
        // If the anchor type cannot be extracted, the object counts as anchored at the paragraph;
        // the operation name is the one reported if the object is gone.
        node(u"insertTextContent").props[u"AnchorType"] >>= t;
        return t == vx::text::TextContentAnchorType_AS_CHARACTER;
    }

private:
    static const std::vector<std::pair<OUString, Type>>& types() {
        // One static list serves both the property info and typeOf, so the two cannot disagree.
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
    static const Type* typeOf(const OUString& name) {
        // A linear search of six entries; null marks an unknown name.
        for (auto& [n, t] : types())
            if (n == name) return &t;
        return nullptr;
    }
    InlineNode& node(const OUString& op) {
        // Every access to a removed object throws gone with the caller's operation name.
        if (!node_) gone(op);
        return *node_;
    }
    CorePtr core_;
    std::unique_ptr<InlineNode> pending_;
    InlineNode* node_;
};

GraphicObjectImpl* asGraphic(XInterface* x) { return dynamic_cast<GraphicObjectImpl*>(x); }

Reference<vx::text::XTextContent> graphicObject(const CorePtr& core, InlineNode* node) {
    // A node already linked to an object returns that same object, so one node never has two
    // objects.
    if (node->obj) return dynamic_cast<GraphicObjectImpl*>(node->obj);
    return new GraphicObjectImpl(core, node);
}

// ---- inserting and removing contents --------------------------------------------

void insertContent(const CorePtr& core, TextNode& text, Pos at, XInterface* content, const OUString& op) {
    // Tables are tried first; insertTable returns true only when it handled the content.
    if (insertTable(core, at, content, op)) return;
    if (FootnoteImpl* footnote = asFootnote(content)) {
        if (!footnote->isPending()) throw IllegalArgumentException(op + u": the footnote is already part of a text");
        // A footnote's own text cannot take another footnote.
        if (text.kind == TextKind::Footnote) throw IllegalArgumentException(op + u": a footnote cannot hold a footnote");
        std::vector<Unit> units;
        // The new unit takes the attributes of the unit before it; at offset 0 it has none.
        // Inserting at offset 3 copies the attributes of unit 2.
        AttrsPtr attrs = at.off > 0 ? at.para->units[at.off - 1].attrs : nullptr;
        units.push_back(Unit{0, attrs, footnote->takePending()});
        core->insertUnits(at, std::move(units));
        return;
    }
    if (GraphicObjectImpl* graphic = asGraphic(content)) {
        // The document check comes before the pending check, so an object of another document is
        // reported as such.
        if (graphic->core() != core) throw IllegalArgumentException(op + u": the object belongs to another document");
        if (!graphic->isPending()) throw IllegalArgumentException(op + u": the object is already part of a text");
        if (!graphic->asCharacter()) {
            // A paragraph-anchored object adds no unit, so offsets in the paragraph stay the same;
            // changed() still reports the edit.
            at.para->anchored.push_back(graphic->takePending());
            core->changed();
            return;
        }
        std::vector<Unit> units;
        AttrsPtr attrs = at.off > 0 ? at.para->units[at.off - 1].attrs : nullptr;
        // A character-anchored object becomes one unit, exactly like a footnote.
        units.push_back(Unit{0, attrs, graphic->takePending()});
        core->insertUnits(at, std::move(units));
        return;
    }
    // Any other object, including one of an unknown kind, is refused here.
    throw IllegalArgumentException(op + u": this kind of content cannot be inserted into a text");
}

void removeContent(const CorePtr& core, TextNode& text, XInterface* content) {
    // Every case of a content not found in this text reports the same message.
    static const OUString notHere(u"removeTextContent: the content is not in this text");
    // Paragraphs and tables are tried first; each helper returns true only when it handled the
    // content.
    if (removeParagraph(core, text, content, notHere)) return;
    if (removeTable(core, text, content, notHere)) return;
    if (FootnoteImpl* footnote = asFootnote(content)) {
        InlineNode* node = footnote->inlineNode();
        // A pending or removed footnote gives an invalid position and so counts as not in this
        // text.
        Pos p = node && !footnote->isPending() ? locate(*node) : Pos{};
        // The footnote must stand in this very text, not only in the same document.
        if (!p.valid() || p.para->text != &text) throw vx::container::NoSuchElementException(notHere);
        // Erasing its single unit removes the footnote and its node.
        core->erase(p, Pos{p.para, p.off + 1});
        return;
    }
    if (GraphicObjectImpl* graphic = asGraphic(content)) {
        InlineNode* node = graphic->inlineNode();
        bool atParagraph = false;
        Pos p = node && !graphic->isPending() ? locate(*node, &atParagraph) : Pos{};
        if (!p.valid() || p.para->text != &text) throw vx::container::NoSuchElementException(notHere);
        if (!atParagraph) {
            // A character-anchored object is removed by erasing its one unit.
            core->erase(p, Pos{p.para, p.off + 1});
            return;
        }
        auto& list = p.para->anchored;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == node; });
        // Moving the node out first keeps it alive until the function returns, after the list
        // erase and changed() have run.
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
    std::int32_t getCount() override {
        // Each call checks the document and counts the footnotes anew, so edits since the last
        // call show at once.
        checkAlive(*core_, u"getCount");
        return static_cast<std::int32_t>(footnotes(*core_).size());
    }
    Any getByIndex(std::int32_t index) override {
        checkAlive(*core_, u"getByIndex");
        auto list = footnotes(*core_);
        // The index is checked against the freshly read list.
        if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
            throw IndexOutOfBoundsException(u"getByIndex: there is no footnote " + OUString::number(index));
        // footnoteObject gives back the object already linked to that node, if one exists.
        return Any(footnoteObject(core_, list[index]));
    }
    Type getElementType() override { return cppu::TypeOf<vx::text::XFootnote>::get(); }
    // Through getCount this also throws when the document was disposed.
    bool hasElements() override { return getCount() > 0; }

private:
    CorePtr core_;
};

} // namespace officehost::text::impl

namespace officehost::text::objects {

using namespace impl;

// Each known service name gets a new, not yet inserted content; an unknown name gives an empty
// reference.
Reference<XInterface> newContent(const CorePtr& core, const OUString& service) {
    if (service == u"com.qam.vexo.text.TextTable") return newTable(core);
    if (service == u"com.qam.vexo.text.Footnote")
        return Reference<XInterface>(static_cast<vx::text::XText*>(new FootnoteImpl(core)));
    if (service == u"com.qam.vexo.text.TextGraphicObject")
        return Reference<XInterface>(static_cast<vx::text::XTextContent*>(new GraphicObjectImpl(core)));
    return {};
}

// Each call makes a new list object over the same document.
Reference<XIndexAccess> footnoteList(const CorePtr& core) { return new FootnotesImpl(core); }

bool isInsertedGraphic(XInterface* object, const Core* core) {
    GraphicObjectImpl* graphic = asGraphic(object);
    // True only for an inserted graphic object whose node still exists, in the given document, or
    // in any document when core is null.
    return graphic && (!core || graphic->core().get() == core) && !graphic->isPending() && graphic->inlineNode();
}
// True for any graphic object, inserted or pending.
bool isGraphic(XInterface* object) { return asGraphic(object) != nullptr; }

} // namespace officehost::text::objects
