// The text of a container (body, table, row, cell, footnote section): the
// paragraphs below the container presented as one string, one line feed
// between two paragraphs, with attribute changes forwarded to the paragraphs.

#include "elements.hxx"

#include <rtl/ustrbuf.hxx>

#include <algorithm>
#include <functional>

namespace corvane::detail {


namespace {

// Every read and every edit rebuilds the joined text from the container's current children through
// collect, so edits made between calls are always seen and no state goes stale. Offsets are
// positions in that joined string, where one line feed separates each paragraph from the one
// before it.
class ContainerTextImpl : public ElementImpl<XText> {
public:
    explicit ContainerTextImpl(const Reference<XContainerElement>& container) : container_(container) {}

    // Hands back the container's host object, so this view and its container give the same answer
    // to getuno.
    Reference<::zel::uno::XInterface> getuno() override { return container_->getuno(); }

    Reference<XBody> asBody() override { return container_->asBody(); }
    Reference<XFootnote> asFootnote() override { return container_->asFootnote(); }
    Reference<XContainerElement> asFootnoteSection() override { return container_->asFootnoteSection(); }
    Reference<XInlineImage> asInlineImage() override { return container_->asInlineImage(); }
    Reference<XParagraph> asListItem() override { return container_->asListItem(); }
    Reference<XParagraph> asParagraph() override { return container_->asParagraph(); }
    Reference<XTable> asTable() override { return container_->asTable(); }
    Reference<XTableCell> asTableCell() override { return container_->asTableCell(); }
    Reference<XTableRow> asTableRow() override { return container_->asTableRow(); }
    // Only the cast to text answers with this view; every other cast is forwarded, so the view
    // casts exactly as its container does.
    Reference<XText> asText() override { return this; }
    Optional<Reference<XElement>> getNextSibling() override { return container_->getNextSibling(); }
    Optional<Reference<XElement>> getParent() override { return container_->getParent(); }
    Optional<Reference<XElement>> getPreviousSibling() override { return container_->getPreviousSibling(); }
    OUString getText() override { return collect().text; }
    ElementType getType() override { return container_->getType(); }
    // The container is what leaves its parent; the caller gets this view back.
    Reference<XElement> removeFromParent() override {
        container_->removeFromParent();
        return this;
    }

    // notYetImplemented is declared noreturn and always throws, so these overrides need no return
    // statement.
    Reference<XText> appendText(const OUString&) override { notYetImplemented(u"appendText"); }
    Reference<XText> deleteText(std::int32_t, std::int32_t) override { notYetImplemented(u"deleteText"); }
    Reference<XText> editAsText() override { return this; }
    // Each getter maps the container offset to one paragraph and an offset inside it through at,
    // then asks that paragraph.
    Optional<OUString> getFontFamily(std::int32_t offset) override {
        auto [text, local] = at(offset);
        return text->getFontFamily(local);
    }
    Optional<OUString> getLinkUrl(std::int32_t offset) override {
        auto [text, local] = at(offset);
        return text->getLinkUrl(local);
    }
    Optional<TextAlignment> getTextAlignment(std::int32_t offset) override {
        auto [text, local] = at(offset);
        return text->getTextAlignment(local);
    }
    // Each paragraph reports indices in its own offsets; adding its start moves them into
    // container offsets. For "ab" and "cd", a second-paragraph index 0 becomes 3.
    Sequence<std::int32_t> getTextAttributeIndices() override {
        std::vector<std::int32_t> indices;
        const Contents contents = collect();
        for (const auto& paragraph : contents.paragraphs)
            for (std::int32_t index : paragraph.text->getTextAttributeIndices()) indices.push_back(index + paragraph.start);
        // A container with no paragraphs still reports the single index 0.
        if (contents.paragraphs.empty()) indices.push_back(0);
        return Sequence<std::int32_t>(std::move(indices));
    }
    Reference<XText> insertText(std::int32_t, const OUString&) override { notYetImplemented(u"insertText"); }
    Optional<bool> isBold(std::int32_t offset) override {
        auto [text, local] = at(offset);
        return text->isBold(local);
    }
    Optional<bool> isItalic(std::int32_t offset) override {
        auto [text, local] = at(offset);
        return text->isItalic(local);
    }
    Optional<bool> isStrikethrough(std::int32_t offset) override {
        auto [text, local] = at(offset);
        return text->isStrikethrough(local);
    }
    Optional<bool> isUnderline(std::int32_t offset) override {
        auto [text, local] = at(offset);
        return text->isUnderline(local);
    }

    // Whole-text setters go to each paragraph in turn; the line feeds are not paragraph text and
    // get nothing.
    Reference<XText> setBold(bool on) override {
        return forAll([&](XText& t) { t.setBold(on); });
    }
    // Range setters take an inclusive end offset, as forRange checks it.
    Reference<XText> setBoldRange(std::int32_t start, std::int32_t end, bool on) override {
        return forRange(u"setBold", start, end, [&](XText& t, std::int32_t lo, std::int32_t hi) { t.setBoldRange(lo, hi, on); });
    }
    Reference<XText> setFontFamily(const OUString& name) override {
        return forAll([&](XText& t) { t.setFontFamily(name); });
    }
    Reference<XText> setFontFamilyRange(std::int32_t start, std::int32_t end, const OUString& name) override {
        return forRange(u"setFontFamily", start, end,
                        [&](XText& t, std::int32_t lo, std::int32_t hi) { t.setFontFamilyRange(lo, hi, name); });
    }
    Reference<XText> setItalic(bool on) override {
        return forAll([&](XText& t) { t.setItalic(on); });
    }
    Reference<XText> setItalicRange(std::int32_t start, std::int32_t end, bool on) override {
        return forRange(u"setItalic", start, end,
                        [&](XText& t, std::int32_t lo, std::int32_t hi) { t.setItalicRange(lo, hi, on); });
    }
    Reference<XText> setLinkUrl(const OUString& url) override {
        return forAll([&](XText& t) { t.setLinkUrl(url); });
    }
    Reference<XText> setLinkUrlRange(std::int32_t start, std::int32_t end, const OUString& url) override {
        return forRange(u"setLinkUrl", start, end,
                        [&](XText& t, std::int32_t lo, std::int32_t hi) { t.setLinkUrlRange(lo, hi, url); });
    }
    Reference<XText> setStrikethrough(bool on) override {
        return forAll([&](XText& t) { t.setStrikethrough(on); });
    }
    Reference<XText> setStrikethroughRange(std::int32_t start, std::int32_t end, bool on) override {
        return forRange(u"setStrikethrough", start, end,
                        [&](XText& t, std::int32_t lo, std::int32_t hi) { t.setStrikethroughRange(lo, hi, on); });
    }
    Reference<XText> setText(const OUString&) override { notYetImplemented(u"setText"); }
    Reference<XText> setTextAlignment(TextAlignment alignment) override {
        return forAll([&](XText& t) { t.setTextAlignment(alignment); });
    }
    Reference<XText> setTextAlignmentRange(std::int32_t start, std::int32_t end, TextAlignment alignment) override {
        return forRange(u"setTextAlignment", start, end,
                        [&](XText& t, std::int32_t lo, std::int32_t hi) { t.setTextAlignmentRange(lo, hi, alignment); });
    }
    Reference<XText> setUnderline(bool on) override {
        return forAll([&](XText& t) { t.setUnderline(on); });
    }
    Reference<XText> setUnderlineRange(std::int32_t start, std::int32_t end, bool on) override {
        return forRange(u"setUnderline", start, end,
                        [&](XText& t, std::int32_t lo, std::int32_t hi) { t.setUnderlineRange(lo, hi, on); });
    }

private:
    // start is the container offset of the paragraph's first character; length counts its
    // characters, not the line feed after it.
    struct Paragraph {
        Reference<XText> text;
        std::int32_t start;
        std::int32_t length;
    };
    // Rebuilt for every operation: the container caches nothing.
    struct Contents {
        OUString text;
        std::vector<Paragraph> paragraphs;
    };
    // local is the offset inside the paragraph's own text.
    struct Position {
        Reference<XText> text;
        std::int32_t local;
    };

    [[noreturn]] void notYetImplemented(std::u16string_view operation) {
        throw RuntimeException(OUString(operation) + u" is not yet implemented for the text of a " +
                               elementTypeName(container_->getType()));
    }

    // A fresh buffer and list on each call, so the text is a snapshot of the children at that
    // moment.
    Contents collect() {
        rtl::OUStringBuffer text;
        std::vector<Paragraph> paragraphs;
        collectInto(*container_, text, paragraphs);
        return {text.makeStringAndClear(), std::move(paragraphs)};
    }

    // One walk of each container's children (childrenOf), so the text of a
    // container costs time in proportion to its size.
    static void collectInto(XContainerElement& container, rtl::OUStringBuffer& text, std::vector<Paragraph>& paragraphs) {
        // Nested containers are walked depth first and flattened, so paragraphs of a table's cells
        // join the text in row and cell order, each after one line feed like any other paragraph.
        for (const Reference<XElement>& child : childrenOf(container)) {
            if (Reference<XParagraph> paragraph(child, REF_QUERY); paragraph.is()) {
                // The line feed goes in before start is recorded, so start points past it: after
                // "ab" the buffer has length 2, the line feed makes it 3, and "cd" starts at 3.
                if (!paragraphs.empty()) text.append(u'\n');
                Reference<XText> paragraphText = paragraph->editAsText();
                const OUString s = paragraphText->getText();
                paragraphs.push_back({paragraphText, text.getLength(), s.getLength()});
                text.append(s);
                continue;
            }
            if (Reference<XContainerElement> inner(child, REF_QUERY); inner.is()) {
                collectInto(*inner, text, paragraphs);
                continue;
            }
            // A child that is neither a paragraph nor a container aborts the whole walk; a null
            // child is reported as a missing child.
            throw RuntimeException(u"the text of a " + elementTypeName(container.getType()) + u" cannot hold a " +
                                   (child.is() ? elementTypeName(child->getType()) : OUString(u"missing child")));
        }
    }

    // Valid offsets run from 0 to length minus 1, so an empty text rejects every offset, 0
    // included.
    static void checkIndex(const Contents& contents, std::int32_t index) {
        const std::int32_t length = contents.text.getLength();
        if (index < 0 || index >= length)
            throw RuntimeException(u"Index (" + OUString::number(index) + u") must be less than the content length (" +
                                   OUString::number(length) + u").");
    }

    // The paragraph that holds the character at `index`; an index on the line
    // feed between two paragraphs falls on the last character of the first.
    Position at(std::int32_t index) {
        const Contents contents = collect();
        checkIndex(contents, index);
        // Picks the first paragraph whose end reaches the index. In "ab\ncd", offset 2 (the line
        // feed) gives the first paragraph, local min(2, 1) = 1, the 'b'; offset 3 fails the first
        // (2 < 3) and gives local 0 in the second. For an empty paragraph the min gives -1 and the
        // max lifts it to 0.
        for (const auto& p : contents.paragraphs)
            if (p.start + p.length >= index) return {p.text, std::max(0, std::min(index - p.start, p.length - 1))};
        throw RuntimeException(u"the offset is past the last paragraph");
    }

    // Every paragraph gets the change, empty ones included.
    Reference<XText> forAll(const std::function<void(XText&)>& apply) {
        for (const auto& p : collect().paragraphs) apply(*p.text);
        return this;
    }

    // Applies a range setter to the part of each paragraph inside [start, end];
    // the line feeds between paragraphs are never touched.
    Reference<XText> forRange(std::u16string_view method, std::int32_t start, std::int32_t end,
                              const std::function<void(XText&, std::int32_t, std::int32_t)>& apply) {
        // The order of start and end is checked before any reading; only end is then checked
        // against the length, which also bounds start.
        if (start < 0 || end < start)
            throw RuntimeException(OUString(method) + u": expected 0 <= startOffset <= endOffsetInclusive, got startOffset=" +
                                   OUString::number(start) + u", endOffsetInclusive=" + OUString::number(end));
        const Contents contents = collect();
        checkIndex(contents, end);
        // Each paragraph is clipped to the range and shifted to its own offsets. In "ab\ncd" with
        // start 1 and end 3, the first paragraph gets 1..1 and the second 0..0; the line feed at 2
        // lies in neither. An empty paragraph gives hi below lo and is skipped.
        for (const auto& p : contents.paragraphs) {
            const std::int32_t lo = std::max(start, p.start);
            const std::int32_t hi = std::min(end, p.start + p.length - 1);
            if (lo <= hi) apply(*p.text, lo - p.start, hi - p.start);
        }
        return this;
    }

    // A strong reference: the view keeps its container alive for as long as the view lives.
    const Reference<XContainerElement> container_;
};

} // namespace

// Each call makes a new view; two views of one container share nothing but the container.
Reference<XText> createContainerText(const Reference<XContainerElement>& container) {
    return new ContainerTextImpl(container);
}

} // namespace corvane::detail
