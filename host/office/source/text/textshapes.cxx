// The text of a drawing shape (shapetext.hxx) as the text model presents it
// (see textobjectsbase.hxx).

#include "text/textobjectsbase.hxx"

namespace officehost::text {

namespace impl {

// The text model's side of a shape's text (see shapetext.hxx): made for one call
// of the shape, it names the shape as the text and takes no text contents.
class ShapeTextImpl : public TextBase<> {
public:
    // The node and the shape are held by reference. ShapeText::model makes a new object for each
    // call, so neither must outlive that call.
    ShapeTextImpl(CorePtr core, TextNode& node, ShapeText& shape)
        : TextBase(std::move(core)), node_(node), shape_(shape) {}
    // Callers asking a range or cursor for its text get the shape itself, not this helper.
    Reference<vx::text::XText> getText() override { return &shape_; }
    void insertTextContent(const Reference<vx::text::XTextRange>&, const Reference<vx::text::XTextContent>&,
                           bool) override {
        // Always throws, for any range or content.
        throw IllegalArgumentException(u"insertTextContent: the text of a shape takes no text contents");
    }
    void removeTextContent(const Reference<vx::text::XTextContent>&) override {
        // Always throws, since a shape's text never holds a content that could be removed.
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
    // Points the shared TextBase code at the shape's own text node.
    TextNode* textNode() override { return &node_; }

private:
    template <class F>
    Reference<vx::text::XTextRange> keepingEnds(F append) {
        const Pos end = endOf(node_);
        std::vector<Position*> atEnd;
        for (Position* p : core_->positions)
            if (p->get() == end) atEnd.push_back(p);
        Reference<vx::text::XTextRange> result = append();
        for (Position* p : atEnd)
            if (core_->positions.count(p)) p->set(end);
        return result;
    }

    TextNode& node_;
    ShapeText& shape_;  // the caller, alive for the call
};

} // namespace impl

using namespace impl;

// Every ShapeText method below forwards to such a fresh object.
Reference<vx::text::XText> ShapeText::model() { return new ShapeTextImpl(textCore(), textNode(), *this); }
// The shape answers as its own text.
Reference<vx::text::XText> ShapeText::getText() { return this; }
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
    // Throws if the fresh model does not offer XTextRangeCompare.
    return Reference<vx::text::XTextRangeCompare>(model(), ::zel::uno::REF_QUERY_THROW)->compareRegionStarts(first, second);
}
std::int16_t ShapeText::compareRegionEnds(const Reference<vx::text::XTextRange>& first,
                                       const Reference<vx::text::XTextRange>& second) {
    return Reference<vx::text::XTextRangeCompare>(model(), ::zel::uno::REF_QUERY_THROW)->compareRegionEnds(first, second);
}
Type ShapeText::getElementType() { return cppu::TypeOf<vx::text::XTextContent>::get(); }
// Reports true even when the text is empty.
bool ShapeText::hasElements() { return true; }
Reference<XEnumeration> ShapeText::createEnumeration() {
    // The query throws if XEnumerationAccess is missing.
    return Reference<vx::container::XEnumerationAccess>(model(), ::zel::uno::REF_QUERY_THROW)->createEnumeration();
}
Reference<vx::text::XTextRange> ShapeText::finishParagraph(const Sequence<PropertyValue>& properties) {
    return Reference<vx::text::XParagraphAppend>(model(), ::zel::uno::REF_QUERY_THROW)->finishParagraph(properties);
}
Reference<vx::text::XTextRange> ShapeText::appendTextPortion(const OUString& text,
                                                              const Sequence<PropertyValue>& properties) {
    return Reference<vx::text::XTextPortionAppend>(model(), ::zel::uno::REF_QUERY_THROW)->appendTextPortion(text, properties);
}
// Fails when core belongs to another document. Otherwise it gives the span of the shape's whole
// text.
bool ShapeText::wholeText(const Core& core, Pos& start, Pos& end) {
    if (textCore().get() != &core) return false;
    start = startOf(textNode());
    end = endOf(textNode());
    return true;
}

} // namespace officehost::text
