// Ranges and selections: the range builder, the document's selection as text
// ranges or one image, and its range elements (one per paragraph segment).

#include "elements.hxx"

#include <com/qam/vexo/container/collections.hxx>
#include <com/qam/vexo/view/selection.hxx>
#include <rtl/ustrbuf.hxx>
#include <sal/logging.hxx>

namespace corvane::detail {

namespace container = ::com::qam::vexo::container;
using ::com::qam::vexo::frame::XModel;
using ::com::qam::vexo::lang::IllegalArgumentException;
using ::com::qam::vexo::lang::IndexOutOfBoundsException;
using ::com::qam::vexo::lang::XServiceInfo;
using ::com::qam::vexo::view::XSelectionSupplier;

namespace {

// An index access of exactly one range: the selection that a builder makes.
class SingleRangeIndex : public cppu::WeakImplHelper<container::XIndexAccess> {
public:
    // The range is held as given. When it is a builder's cursor, later additions to the builder
    // show through this index.
    explicit SingleRangeIndex(const Reference<text::XTextRange>& range) : range_(range) {}

    std::int32_t getCount() override { return 1; }
    Any getByIndex(std::int32_t index) override {
        // Only index 0 exists. Any other index throws with an empty message.
        if (index != 0) throw IndexOutOfBoundsException(OUString());
        return Any(range_);
    }
    ::zel::uno::Type getElementType() override { return cppu::TypeOf<text::XTextRange>::get(); }
    // Always true, because the one element is fixed at construction.
    bool hasElements() override { return true; }

private:
    const Reference<text::XTextRange> range_;
};

// A segment of one paragraph.  Offsets are computed once, at creation; the
// segment itself is a host range that moves with edits.
class RangeElementImpl : public cppu::WeakImplHelper<XRangeElement> {
public:
    // start and length are character counts inside the paragraph, and paragraphLength is the whole
    // paragraph's length at creation. paragraph is empty when no containing paragraph was found,
    // and start and paragraphLength are then 0.
    RangeElementImpl(const Reference<text::XTextRange>& segment, const Reference<text::XTextContent>& paragraph,
                     std::int32_t start, std::int32_t length, std::int32_t paragraphLength)
        : segment_(segment), paragraph_(paragraph), start_(start), length_(length), paragraphLength_(paragraphLength) {}

    Reference<::zel::uno::XInterface> getuno() override { return segment_; }

    // A whole paragraph yields the paragraph itself. A part yields the paragraph's first child,
    // its text, which is what the offsets refer to.
    Reference<XElement> getElement() override {
        if (!paragraph_.is()) throw RuntimeException(u"getElement: this range element is not inside a paragraph");
        Reference<XParagraph> paragraph = createParagraph(nullptr, paragraph_);
        if (whole()) return paragraph;
        return paragraph->getChild(0);
    }
    std::int32_t getEndOffsetInclusive() override {
        if (whole()) return -1;
        // The end is the last covered character: start 4 with length 3 gives 6. An empty segment
        // reports its own start, so start 4 with length 0 gives 4 rather than 3.
        return length_ == 0 ? start_ : start_ + length_ - 1;
    }
    // -1 marks a whole paragraph, for both offsets.
    std::int32_t getStartOffset() override { return whole() ? -1 : start_; }
    bool isPartial() override { return !whole(); }

private:
    // A segment without a known paragraph is never whole, so it always reports its offsets and
    // counts as partial.
    bool whole() const { return paragraph_.is() && start_ == 0 && length_ == paragraphLength_; }

    const Reference<text::XTextRange> segment_;
    const Reference<text::XTextContent> paragraph_;
    const std::int32_t start_;
    const std::int32_t length_;
    const std::int32_t paragraphLength_;
};

// The range element of a selected image: the image as a whole.
class ImageRangeElementImpl : public cppu::WeakImplHelper<XRangeElement> {
public:
    explicit ImageRangeElementImpl(const Reference<text::XTextContent>& image) : image_(image) {}

    Reference<::zel::uno::XInterface> getuno() override { return image_; }

    // The image's paragraph is found from its anchor and becomes the parent of the returned image
    // element.
    Reference<XElement> getElement() override {
        Reference<text::XTextRange> anchor = image_->getAnchor();
        if (!anchor.is()) throw RuntimeException(u"getElement: the image has no anchor");
        Reference<text::XTextContent> paragraph = findContainingParagraph(anchor);
        if (!paragraph.is()) throw RuntimeException(u"getElement: the image is not anchored in a paragraph");
        return createInlineImage(createParagraph(nullptr, paragraph), image_);
    }
    // -1 for both offsets, the same mark a whole paragraph uses.
    std::int32_t getEndOffsetInclusive() override { return -1; }
    std::int32_t getStartOffset() override { return -1; }
    bool isPartial() override { return false; }

private:
    const Reference<text::XTextContent> image_;
};

// One range element per paragraph that the range touches; tables between are
// skipped, and their contents never appear.
void splitAtParagraphBoundaries(const Reference<text::XTextRange>& range,
                                std::vector<Reference<XRangeElement>>& out) {
    // Only the top-level elements of the range's text are enumerated. A range whose text is a cell
    // is therefore split over that cell's own paragraphs.
    Reference<text::XText> hostText = range->getText();
    if (!hostText.is()) throw RuntimeException(u"the selected range is not part of the document");
    Reference<text::XTextRangeCompare> compare(hostText, REF_QUERY_THROW);
    Reference<container::XEnumeration> elements =
        Reference<container::XEnumerationAccess>(hostText, REF_QUERY_THROW)->createEnumeration();
    const Reference<text::XTextRange> start = range->getStart();
    const Reference<text::XTextRange> end = range->getEnd();
    while (elements.is() && elements->hasMoreElements()) {
        const Any element = elements->nextElement();
        Reference<text::XTextContent> content(element, REF_QUERY);
        Reference<XServiceInfo> info(content, REF_QUERY);
        Reference<text::XTextRange> paragraph(content, REF_QUERY);
        if (!content.is() || !info.is() || !info->supportsService(u"com.qam.vexo.text.Paragraph") || !paragraph.is())
            continue;
        try {
            const Reference<text::XTextRange> paragraphStart = paragraph->getStart();
            const Reference<text::XTextRange> paragraphEnd = paragraph->getEnd();
            // compareRegionStarts answers 1 when its first range starts before the second.
            if (compare->compareRegionStarts(paragraphEnd, start) > 0) continue;
            // Stops the walk at the first paragraph that starts after the range's end. Later
            // paragraphs are not examined.
            if (compare->compareRegionStarts(paragraphStart, end) < 0) break;
            // The segment is the overlap of paragraph and range: the later of the two starts and
            // the earlier of the two ends. A range from offset 3 of one paragraph to offset 2 of
            // the paragraph after next gives three segments. They are the first paragraph from 3
            // on, the middle paragraph whole, and the first two characters of the last.
            const Reference<text::XTextRange> segmentStart =
                compare->compareRegionStarts(paragraphStart, start) > 0 ? start : paragraphStart;
            const Reference<text::XTextRange> segmentEnd =
                compare->compareRegionStarts(paragraphEnd, end) > 0 ? paragraphEnd : end;
            Reference<text::XTextCursor> segment = hostText->createTextCursorByRange(segmentStart);
            // Where no cursor can be placed, this paragraph contributes no segment.
            if (!segment.is()) continue;
            segment->gotoRange(segmentEnd, true);

            // The holder is looked up again from the segment itself, so offsets are measured
            // against the paragraph the segment actually starts in.
            Reference<text::XTextContent> holder = findContainingParagraph(segment);
            const std::int32_t length = textOf(segment).getLength();
            std::int32_t offset = 0;
            std::int32_t paragraphLength = 0;
            if (holder.is()) {
                Reference<text::XTextRange> holderRange(holder, REF_QUERY_THROW);
                paragraphLength = textOf(holderRange).getLength();
                Reference<text::XText> holderText = holderRange->getText();
                if (!holderText.is()) throw RuntimeException(u"the paragraph is not part of the document");
                Reference<text::XTextCursor> before = holderText->createTextCursorByRange(holderRange->getStart());
                if (!before.is()) throw RuntimeException(u"cannot place a cursor in the paragraph");
                before->gotoRange(segment->getStart(), true);
                // The number of characters between the paragraph start and the segment start
                // becomes the segment's offset.
                offset = textOf(before).getLength();
            }
            out.push_back(new RangeElementImpl(segment, holder, offset, length, paragraphLength));
        } catch (const IllegalArgumentException& e) {
            // Only this paragraph is dropped. Any other exception leaves the function and ends the
            // split.
            QX_LOG_WARN("corvane", "splitAtParagraphBoundaries: compareRegionStarts failed: " << e.Message);
        }
    }
}

// A selection of text ranges: the view's own selection, or a builder's range.
class SelectionImpl : public cppu::WeakImplHelper<XSelection> {
public:
    explicit SelectionImpl(const Reference<container::XIndexAccess>& ranges) : ranges_(ranges) {}

    Reference<::zel::uno::XInterface> getuno() override { return ranges_; }

    // Segments of all ranges are gathered in index order into one sequence. A non-text entry
    // throws, and nothing is returned.
    Sequence<Reference<XRangeElement>> getRangeElements() override {
        std::vector<Reference<XRangeElement>> elements;
        const std::int32_t count = ranges_->getCount();
        for (std::int32_t i = 0; i < count; ++i)
            splitAtParagraphBoundaries(rangeAt(i, u"getRangeElements: the selection contains something other than text"),
                                       elements);
        return Sequence<Reference<XRangeElement>>(std::move(elements));
    }
    // The ranges' texts joined with line feeds; an empty first range adds no separator.
    OUString getText() override {
        rtl::OUStringBuffer result;
        const std::int32_t count = ranges_->getCount();
        for (std::int32_t i = 0; i < count; ++i) {
            Reference<text::XTextRange> range = rangeAt(i, u"getText: the selection contains something that is not text");
            // The separator depends only on the buffer already holding text. So "ab", "", "cd"
            // gives "ab\n\ncd", while "", "ab", "cd" gives "ab\ncd".
            if (result.getLength() > 0) result.append(u'\n');
            result.append(textOf(range));
        }
        return result.makeStringAndClear();
    }
    // Every range receives the whole string.
    void replace(const OUString& s) override {
        // Ranges are written in index order. A non-text entry throws after the earlier ranges have
        // already been replaced.
        const std::int32_t count = ranges_->getCount();
        for (std::int32_t i = 0; i < count; ++i)
            rangeAt(i, u"replace: the selection contains something that is not text")->setString(s);
    }

private:
    // The caller's message names the operation that met a non-text entry.
    Reference<text::XTextRange> rangeAt(std::int32_t i, std::u16string_view failure) {
        Reference<text::XTextRange> range(ranges_->getByIndex(i), REF_QUERY);
        if (!range.is()) throw RuntimeException(OUString(failure));
        return range;
    }

    const Reference<container::XIndexAccess> ranges_;
};

// A selected inline image: one range element, no text, nothing to replace.
class ImageSelectionImpl : public cppu::WeakImplHelper<XSelection> {
public:
    explicit ImageSelectionImpl(const Reference<text::XTextContent>& image) : image_(image) {}

    Reference<::zel::uno::XInterface> getuno() override { return image_; }
    Sequence<Reference<XRangeElement>> getRangeElements() override {
        // Each call wraps the same image in a fresh range element.
        return {Reference<XRangeElement>(new ImageRangeElementImpl(image_))};
    }
    // An image selection has no text, so the empty string is returned rather than an error.
    OUString getText() override { return OUString(); }
    void replace(const OUString&) override {
        throw RuntimeException(u"replace: the selection is an image, which has no text to replace");
    }

private:
    const Reference<text::XTextContent> image_;
};

// Builds one range from elements and parts of texts.  The range runs from the
// first start ever added to the last end added, as the host cursor extends it;
// an inline image can only be the one element of a range.
class RangeBuilderImpl : public cppu::WeakImplHelper<XRangeBuilder> {
public:
    // Returns the builder itself so that calls can be chained. An image is accepted only while
    // nothing else has been added, and once it is accepted every later addition throws.
    Reference<XRangeBuilder> addElement(const Reference<XElement>& element) override {
        if (!element.is()) throw RuntimeException(u"addElement: the element must not be null");
        if (image_.is()) throw RuntimeException(u"addElement: an inline image can only be the only element of a range");
        if (element->getType() == ElementType::INLINE_IMAGE) {
            if (cursor_.is())
                throw RuntimeException(u"addElement: an inline image can only be the only element of a range");
            image_.set(element->getuno(), REF_QUERY_THROW);
            return this;
        }
        // Any other element must expose a text range, and its full extent is added.
        Reference<text::XTextRange> range(element->getuno(), REF_QUERY);
        if (!range.is()) throw RuntimeException(u"addElement: only text elements can be added to a range");
        extend(range->getStart(), range->getEnd());
        return this;
    }
    Reference<XRangeBuilder> addElementRange(const Reference<XText>& textElement, std::int32_t start, std::int32_t end) override {
        if (!textElement.is()) throw RuntimeException(u"addElementRange: the text must not be null");
        if (image_.is())
            throw RuntimeException(u"addElementRange: an inline image can only be the only element of a range");
        // end is inclusive, so start equal to end selects one character.
        if (start < 0 || end < start)
            throw RuntimeException(u"addElementRange: expected 0 <= startOffset <= endOffsetInclusive, got startOffset=" +
                                   OUString::number(start) + u", endOffsetInclusive=" + OUString::number(end));
        Reference<text::XTextRange> range(textElement->getuno(), REF_QUERY_THROW);
        Reference<text::XText> hostText = range->getText();
        if (!hostText.is()) throw RuntimeException(u"addElementRange: the text is not part of the document");
        Reference<text::XTextCursor> cursor = hostText->createTextCursorByRange(range->getStart());
        if (!cursor.is()) throw RuntimeException(u"addElementRange: cannot place a cursor at the element");
        // Moves to start without selecting, then selects end - start + 1 characters: start 2 with
        // end 4 selects characters 2, 3 and 4.
        goRight(cursor, start, false);
        goRight(cursor, end - start + 1, true);
        extend(cursor->getStart(), cursor->getEnd());
        return this;
    }
    // The selection shares the builder's cursor: adding more later changes it too.
    Reference<XSelection> build() override {
        // An image takes precedence. cursor_ is empty in that case, because text cannot follow an
        // image and an image cannot follow text.
        if (image_.is()) return new ImageSelectionImpl(image_);
        if (!cursor_.is()) throw RuntimeException(u"build: add at least one element or element range first");
        // The shared cursor becomes the selection's only range.
        return new SelectionImpl(new SingleRangeIndex(cursor_));
    }

private:
    // The cursor is created once, at the first start. Each later call moves only its end, so the
    // starts of later additions are ignored.
    void extend(const Reference<text::XTextRange>& start, const Reference<text::XTextRange>& end) {
        if (!start.is() || !end.is()) throw RuntimeException(u"the element covers no text");
        if (!cursor_.is()) {
            Reference<text::XText> hostText = start->getText();
            if (!hostText.is()) throw RuntimeException(u"the element is not part of the document");
            cursor_ = hostText->createTextCursorByRange(start);
            if (!cursor_.is()) throw RuntimeException(u"cannot place a cursor at the range start");
        }
        cursor_->gotoRange(end, true);
    }

    // Holds the range being built. It stays empty until text is added.
    Reference<text::XTextCursor> cursor_;
    // Set only when the single element is an inline image, and never together with cursor_.
    Reference<text::XTextContent> image_;
};

} // namespace

// Each call gives a fresh, empty builder.
Reference<XRangeBuilder> createRangeBuilder() { return new RangeBuilderImpl; }

// Reads the view's selection. A selected graphic object becomes an image selection, and an index
// of text ranges becomes a text selection once any range holds text. Anything else, including a
// bare cursor, yields none.
Optional<Reference<XSelection>> currentSelection(const Reference<XModel>& model) {
    Reference<text::XTextDocument> document(model, REF_QUERY_THROW);
    Reference<XSelectionSupplier> supplier(document->getCurrentController(), REF_QUERY_THROW);
    const Any selection = supplier->getSelection();
    if (Reference<XServiceInfo> info(selection, REF_QUERY);
        info.is() && info->supportsService(u"com.qam.vexo.text.TextGraphicObject"))
        return {true, new ImageSelectionImpl(Reference<text::XTextContent>(selection, REF_QUERY_THROW))};
    Reference<container::XIndexAccess> ranges(selection, REF_QUERY);
    if (!ranges.is()) return {};
    const std::int32_t count = ranges->getCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Reference<text::XTextRange> range(ranges->getByIndex(i), REF_QUERY);
        // One non-text entry makes the whole selection unreadable as text, so none is returned.
        if (!range.is()) return {};
        // Once one range has text, the selection keeps all ranges, empty ones included.
        if (!range->getString().isEmpty()) return {true, new SelectionImpl(ranges)};
    }
    // Only a cursor, no selected text.
    return {};
}

// The view is handed the selection's host object. A single-range index is unwrapped to its range,
// while several ranges or an image go as they are.
void selectInView(const Reference<XModel>& model, const Reference<XSelection>& selection) {
    if (!selection.is()) throw RuntimeException(u"setSelection: the selection must not be null");
    Reference<XSelectionSupplier> supplier(model->getCurrentController(), REF_QUERY_THROW);
    const Reference<::zel::uno::XInterface> uno = selection->getuno();
    Any target(uno);
    if (Reference<container::XIndexAccess> ranges(uno, REF_QUERY); ranges.is() && ranges->getCount() == 1) {
        if (Reference<text::XTextRange> range(ranges->getByIndex(0), REF_QUERY); range.is()) target = Any(range);
    }
    // A view that refuses the target causes a runtime error.
    if (!supplier->select(target))
        throw RuntimeException(u"setSelection: the selection is not something the view can select");
}

} // namespace corvane::detail
