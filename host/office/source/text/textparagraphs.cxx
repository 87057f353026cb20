// The paragraphs and texts (the body, table cells) of the stand-in text document
// (see textobjectsbase.hxx).

#include "text/textobjectsbase.hxx"

#include <com/qam/vexo/table/table.hxx>

#include <optional>

namespace officehost::text::impl {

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
    // Registers itself as the node's object, so paragraphObject returns this same instance while
    // anyone holds it. The node does not own it, which is why the destructor clears the link
    // again.
    ParagraphImpl(CorePtr core, ParaNode* node) : RangeReads(core), node_(node) { node_->obj = this; }
    // A clipped paragraph tracks two Positions in the core instead of a node. It registers
    // nowhere, so each clippedParagraph call yields a new object, and node_ stays null.
    ParagraphImpl(CorePtr core, Pos a, Pos b)
        : RangeReads(core), clipStart_(std::in_place, *core, a), clipEnd_(std::in_place, *core, b) {}
    // Unlinks only while the node still exists; after nodeGone the pointer is null and nothing is
    // touched.
    ~ParagraphImpl() override {
        if (node_) node_->obj = nullptr;
    }

    // Called when the paragraph's node is removed. From then on rangeOf fails for a
    // whole-paragraph object, and every span-based call raises DisposedException through gone.
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XTextContent*>(this); }

    // Always throws: a paragraph cannot be placed by attaching; it exists only as a block of its
    // text.
    void attach(const Reference<vx::text::XTextRange>&) override {
        throw RuntimeException(u"attach: a paragraph is made by the text that holds it");
    }
    // The span call only checks that the paragraph still exists; the anchor is the paragraph
    // itself, as a range.
    Reference<vx::text::XTextRange> getAnchor() override {
        Pos a, b;
        span(u"getAnchor", a, b);
        return this;
    }

    // A paragraph's span lies in the one paragraph.
    OUString getString() override {
        // Only a.para is read, because rangeOf guarantees that both ends lie in the one paragraph.
        Pos a, b;
        span(u"getString", a, b);
        return renderUnits(*a.para, a.off, b.off);
    }
    // The new string goes in at the start a, after the old text from a to b has been erased.
    void setString(const OUString& s) override {
        Pos a, b;
        span(u"setString", a, b);
        core_->erase(a, b);
        core_->insertString(a, s);
    }

    Type getElementType() override { return cppu::TypeOf<vx::text::XTextRange>::get(); }
    bool hasElements() override { return true; }
    // The portions cover only the span's offsets, so a clipped paragraph enumerates just its part.
    Reference<XEnumeration> createEnumeration() override {
        Pos a, b;
        span(u"createEnumeration", a, b);
        return new EnumerationImpl(portionsOf(core_, a.para, a.off, b.off));
    }

    // Only the two service names tested below yield anything; any other name gives an empty
    // enumeration, not an error.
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
    // A clipped paragraph reads both Positions afresh; it counts as gone when the start is no
    // longer valid or the ends no longer share one paragraph. ordered swaps them if edits left
    // them reversed. A whole paragraph spans offsets 0 to its length: one of 5 units gives
    // {node,0} to {node,5}.
    bool rangeOf(Pos& a, Pos& b) override {
        if (clipStart_) {
            a = clipStart_->get();
            b = clipEnd_->get();
            if (!a.valid() || a.para != b.para) return false;
            ordered(a, b);
            return true;
        }
        if (!node_) return false;
        a = Pos{node_, 0};
        b = Pos{node_, node_->length()};
        return true;
    }
    // Null for clipped paragraphs and after removal; removeParagraph relies on this to refuse
    // both.
    ParaNode* node() const { return node_; }

protected:
    // Raises DisposedException through gone when rangeOf fails, so callers never continue with an
    // unusable range.
    void span(const OUString& op, Pos& a, Pos& b) override {
        if (!rangeOf(a, b)) gone(op);
    }
    // Makes RangeProperties treat character properties as properties of the paragraph itself,
    // written through setParaProperty and read through paraProperty.
    bool paragraph() const override { return true; }

private:
    ParaNode* node_ = nullptr;
    std::optional<Position> clipStart_;
    std::optional<Position> clipEnd_;
};

// Returns the object already presenting the node, so enumerations agree on identity. Only when
// none is linked is a new one made, and its constructor links it in.
Reference<vx::text::XTextContent> paragraphObject(const CorePtr& core, ParaNode* node) {
    if (node->obj) return dynamic_cast<ParagraphImpl*>(node->obj);
    return new ParagraphImpl(core, node);
}

Reference<vx::text::XTextContent> clippedParagraph(const CorePtr& core, Pos a, Pos b) {
    return new ParagraphImpl(core, a, b);
}

// ---- texts ---------------------------------------------------------------------

// The main text of a document.
class BodyTextImpl : public TextBase<>, public Linked {
public:
    // Like a paragraph, the body text links itself to its node and unlinks on destruction, keeping
    // one object per text node.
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
    // A cell is a text over its own TextNode; the XCell value methods below all go through that
    // text's string.
    CellImpl(CorePtr core, TextNode* node) : TextBase(std::move(core)), node_(node) { node_->obj = this; }
    ~CellImpl() override {
        if (node_) node_->obj = nullptr;
    }
    void nodeGone() override { node_ = nullptr; }
    XInterface* linkedInterface() override { return static_cast<vx::text::XText*>(this); }

    // The formula is the plain string of the cell; nothing is evaluated.
    OUString getFormula() override { return getString(); }
    void setFormula(const OUString& formula) override { setString(formula); }
    // Parses the cell's string; setValue writes the number back as text, so a value round-trips
    // through its string form.
    double getValue() override { return getString().toDouble(); }
    void setValue(double value) override { setString(OUString::number(value)); }
    // Only EMPTY or TEXT are reported: a cell holding "3" is still TEXT.
    std::int32_t getType() override {
        return getString().isEmpty() ? vx::table::CellContentType::EMPTY : vx::table::CellContentType::TEXT;
    }

    // RowSpan is the only property a cell lists, and it is read-only.
    Reference<vx::beans::XPropertySetInfo> getPropertySetInfo() override {
        return common::propertySetInfo({Property{u"RowSpan", -1, cppu::TypeOf<std::int32_t>::get(),
                                                 vx::beans::PropertyAttribute::READONLY}});
    }
    // node() comes first, so a removed cell raises DisposedException before any property error.
    void setPropertyValue(const OUString& name, const Any&) override {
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

// Body and cell texts reuse or create their own linked objects. A footnote's text is presented by
// the footnote object itself, and a shape's text by its owner's presenter. A shape text with no
// owner yields an empty reference.
Reference<vx::text::XText> textObject(const CorePtr& core, TextNode* node) {
    switch (node->kind) {
    case TextKind::Body:
        if (node->obj) return dynamic_cast<BodyTextImpl*>(node->obj);
        return new BodyTextImpl(core, node);
    case TextKind::Cell:
        if (node->obj) return dynamic_cast<CellImpl*>(node->obj);
        return new CellImpl(core, node);
    case TextKind::Footnote: return Reference<vx::text::XText>(footnoteObject(core, node->footnote), REF_QUERY);
    case TextKind::Shape:
        if (!node->owner) return {};
        return Reference<vx::text::XText>(node->owner->textPresenter(), REF_QUERY);
    }
    return {};
}

// Returns false for contents that are not paragraphs, so the caller can try other kinds. A clipped
// or removed paragraph (null node), or one of another text, raises NoSuchElementException with the
// caller's message.
bool removeParagraph(const CorePtr& core, TextNode& text, XInterface* content, const OUString& notHere) {
    auto* para = dynamic_cast<ParagraphImpl*>(content);
    if (!para) return false;
    ParaNode* node = para->node();
    if (!node || node->text != &text) throw vx::container::NoSuchElementException(notHere);
    core->removeBlock(*node);
    return true;
}

} // namespace officehost::text::impl

namespace officehost::text::objects {

using namespace impl;

// The entry point that code outside impl uses to reach textObject.
Reference<vx::text::XText> textObjectOf(const CorePtr& core, TextNode* text) { return textObject(core, text); }

} // namespace officehost::text::objects
