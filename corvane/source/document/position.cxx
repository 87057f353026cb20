// Positions: points in the document made from an element and an offset, and
// the live cursor that follows the view.  One class, CursorImpl, serves both.

#include "elements.hxx"

#include <com/qam/vexo/container/collections.hxx>
#include <sal/logging.hxx>

namespace corvane::detail {

namespace container = ::com::qam::vexo::container;
using ::com::qam::vexo::frame::XModel;
using ::com::qam::vexo::lang::IllegalArgumentException;
using ::com::qam::vexo::lang::XServiceInfo;

// Resolves the view's cursor through the model's current controller. The throwing query fails when
// that controller offers no view cursor, and a controller that hands back none is reported as a
// runtime error instead of being returned empty.
Reference<text::XTextRange> viewCursorOf(const Reference<XModel>& model) {
    Reference<text::XTextViewCursorSupplier> supplier(model->getCurrentController(), REF_QUERY_THROW);
    Reference<text::XTextRange> cursor(supplier->getViewCursor(), REF_QUERY);
    if (!cursor.is()) throw RuntimeException(u"the document view has no cursor");
    return cursor;
}

// Walks the top-level elements of the text that holds the point and returns the first paragraph
// whose start lies at or before the point and whose end lies at or after it. A point at a
// paragraph's very end therefore still counts as inside it. Returns an empty reference when no
// paragraph matches, and callers turn that into their own error.
Reference<text::XTextContent> findContainingParagraph(const Reference<text::XTextRange>& point) {
    Reference<text::XText> hostText = point->getText();
    if (!hostText.is()) throw RuntimeException(u"the text position is not part of the document");
    Reference<text::XTextRangeCompare> compare(hostText, REF_QUERY_THROW);
    Reference<container::XEnumeration> elements =
        Reference<container::XEnumerationAccess>(hostText, REF_QUERY_THROW)->createEnumeration();
    const Reference<text::XTextRange> at = point->getStart();
    while (elements.is() && elements->hasMoreElements()) {
        const Any element = elements->nextElement();
        Reference<text::XTextContent> content(element, REF_QUERY);
        Reference<XServiceInfo> info(content, REF_QUERY);
        Reference<text::XTextRange> paragraph(content, REF_QUERY);
        // Tables and other non-paragraph contents are skipped, so a point inside a table cell is
        // found only when hostText is that cell's own text.
        if (!content.is() || !info.is() || !info->supportsService(u"com.qam.vexo.text.Paragraph") || !paragraph.is())
            continue;
        try {
            // compareRegionStarts answers 1 when its first range starts before the second.
            if (compare->compareRegionStarts(paragraph, at) >= 0 && compare->compareRegionStarts(at, paragraph->getEnd()) >= 0)
                return content;
        } catch (const IllegalArgumentException& e) {
            // A comparison that the host rejects skips only this element, and the search goes on
            // with the next one.
            QX_LOG_WARN("corvane", "findContainingParagraph: compareRegionStarts failed: " << e.Message);
        }
    }
    return {};
}

namespace {

// A position.  A cursor made by newPosition holds its host point, which the host
// moves along with edits; a live cursor has none and asks the view each time.
// It holds the model, never the document wrapper, so no cycle forms with the
// document that stores it.
class CursorImpl : public cppu::WeakImplHelper<XCursor> {
public:
    // For a live cursor, point and element are empty and offset is never read.
    CursorImpl(const Reference<XModel>& model, const Reference<text::XTextRange>& point,
               const Reference<XElement>& element, std::int32_t offset)
        : model_(model), point_(point), element_(element), offset_(offset) {}

    Reference<::zel::uno::XInterface> getuno() override { return where(); }

    // A position returns the element it was made from. A live cursor wraps the paragraph around
    // the view cursor anew on each call, with no parent.
    Reference<XElement> getElement() override {
        if (element_.is()) return element_;
        Reference<text::XTextContent> paragraph = findContainingParagraph(where());
        if (!paragraph.is()) throw RuntimeException(u"getElement: the cursor is not inside a paragraph");
        return createParagraph(nullptr, paragraph);
    }
    // A position reports the offset given to newPosition, even after edits have moved its point. A
    // live cursor counts characters from its paragraph's start on every call.
    std::int32_t getOffset() override { return element_.is() ? offset_ : paragraphOffset(); }
    Reference<XText> getSurroundingText() override {
        Reference<text::XTextContent> paragraph = findContainingParagraph(where());
        if (!paragraph.is()) throw RuntimeException(u"getSurroundingText: the cursor is not inside a paragraph");
        return createText(nullptr, paragraph, ElementType::TEXT);
    }
    // This is always counted from the current point, so for a position made on a container it can
    // differ from getOffset: a position at child index 2 reports 2 there but a character count
    // here.
    std::int32_t getSurroundingTextOffset() override { return paragraphOffset(); }

    Optional<Reference<XInlineImage>> insertInlineImage(const Reference<XBlob>& blob) override {
        const Reference<text::XTextRange> point = where();
        Reference<text::XText> hostText = point->getText();
        if (!hostText.is())
            throw RuntimeException(u"insertInlineImage: the cursor is not somewhere that accepts inline images");
        Reference<text::XTextContent> content = createGraphicFromBlob(model_, blob);
        // The content goes in at the point's start with absorb false, so nothing around the point
        // is replaced. The returned image has no parent.
        hostText->insertTextContent(point->getStart(), content, false);
        return {true, createInlineImage(nullptr, content)};
    }
    void insertText(const OUString& s) override {
        const Reference<text::XTextRange> point = where();
        Reference<text::XText> hostText = point->getText();
        if (!hostText.is()) throw RuntimeException(u"insertText: the cursor is not somewhere that accepts text");
        // As with images, absorb false inserts at the point without overwriting any text there.
        hostText->insertString(point->getStart(), s, false);
    }

    // Without a stored point, each call asks the view again, so two calls can give different
    // points if the view cursor moves in between.
    Reference<text::XTextRange> where() { return point_.is() ? point_ : viewCursorOf(model_); }

private:
    // The number of visible characters between the paragraph's start and the point.
    std::int32_t paragraphOffset() {
        // A cursor is opened at the paragraph start and stretched to the point, and the length of
        // its text is the offset. For "Hello" with the point after "Hel", it spans "Hel" and gives
        // 3.
        const Reference<text::XTextRange> point = where();
        Reference<text::XTextContent> paragraph = findContainingParagraph(point);
        if (!paragraph.is()) throw RuntimeException(u"getOffset: the cursor is not inside a paragraph");
        Reference<text::XTextRange> range(paragraph, REF_QUERY_THROW);
        Reference<text::XText> hostText = range->getText();
        if (!hostText.is()) throw RuntimeException(u"getOffset: the paragraph is not part of the document");
        Reference<text::XTextCursor> cursor = hostText->createTextCursorByRange(range->getStart());
        if (!cursor.is()) throw RuntimeException(u"getOffset: cannot place a cursor in the paragraph");
        cursor->gotoRange(point->getStart(), true);
        return textOf(cursor).getLength();
    }

    // Used only to reach the view cursor and to create graphics.
    const Reference<XModel> model_;
    const Reference<text::XTextRange> point_;
    const Reference<XElement> element_;
    // A character count when element_ is paragraph text, and a child index when it is a container,
    // as newPosition checks.
    const std::int32_t offset_;
};

// An element that stands for one paragraph's text: a paragraph's text child, or
// asText() of a paragraph or list item.
bool isParagraphText(const Reference<XElement>& element) {
    // Checked first because a paragraph's text child answers TEXT directly. Anything else must be
    // text-capable and wrap a host paragraph, which is the asText() case.
    if (element->getType() == ElementType::TEXT) return true;
    if (!Reference<XText>(element, REF_QUERY).is()) return false;
    Reference<XServiceInfo> info(element->getuno(), REF_QUERY);
    return info.is() && info->supportsService(u"com.qam.vexo.text.Paragraph");
}

} // namespace

Reference<text::XTextRange> pointOf(const Reference<XCursor>& cursor) {
    // A cursor of this class answers from where(), so a live cursor yields the current view
    // cursor. Any other cursor must expose a text range through getuno, or the query throws.
    if (auto* impl = dynamic_cast<CursorImpl*>(cursor.get())) return impl->where();
    return Reference<text::XTextRange>(cursor->getuno(), REF_QUERY_THROW);
}

// An empty point and element make both where() and getOffset follow the view on every call.
Reference<XCursor> createLiveCursor(const Reference<XModel>& model) { return new CursorImpl(model, {}, {}, 0); }

// The offset is read in one of two ways. Inside paragraph text it is a character count. Otherwise
// it is a child index, where an index equal to the number of children means the container's end.
Reference<XCursor> newPosition(const Reference<XModel>& model, const Reference<XElement>& element, std::int32_t offset) {
    if (!element.is()) throw RuntimeException(u"newPosition: the element must not be null");
    if (offset < 0)
        throw RuntimeException(u"newPosition: expected a non-negative offset, got " + OUString::number(offset));
    Reference<text::XTextRange> point;
    if (isParagraphText(element)) {
        Reference<text::XTextRange> range(element->getuno(), REF_QUERY_THROW);
        // An offset equal to the length is allowed and lands after the last character: for
        // "Hello", 5 is the end and 6 throws.
        if (textOf(range).getLength() < offset)
            throw RuntimeException(u"newPosition: offset " + OUString::number(offset) + u" is past the end of the text");
        Reference<text::XTextCursor> cursor = range->getText()->createTextCursorByRange(range->getStart());
        // Moving without selecting keeps the cursor collapsed, so its start is the position
        // itself.
        goRight(cursor, offset, false);
        point = cursor->getStart();
    } else {
        Reference<XContainerElement> parent(element, REF_QUERY);
        if (!parent.is()) throw RuntimeException(u"newPosition: the element is neither text nor has children");
        const std::int32_t count = parent->getNumChildren();
        if (offset > count)
            throw RuntimeException(u"newPosition: child index " + OUString::number(offset) + u" is past the " +
                                   OUString::number(count) + u" children");
        // For a container with 3 children, offset 3 resolves to the end of its range and offset 1
        // to the start of its second child.
        if (offset == count) {
            point = Reference<text::XTextRange>(parent->getuno(), REF_QUERY_THROW)->getEnd();
        } else {
            const Reference<XElement> childElement = parent->getChild(offset);
            const Reference<::zel::uno::XInterface> child = childElement.is() ? childElement->getuno() : nullptr;
            Reference<text::XTextContent> content(child, REF_QUERY);
            // Anchored contents are located by their anchor. A child without one must itself be a
            // text range.
            Reference<text::XTextRange> anchor = content.is() ? content->getAnchor() : nullptr;
            // A table's row is neither a content nor a range: the throwing query fails.
            point = anchor.is() ? anchor->getStart() : Reference<text::XTextRange>(child, REF_QUERY_THROW)->getStart();
        }
    }
    return new CursorImpl(model, point, element, offset);
}

} // namespace corvane::detail
