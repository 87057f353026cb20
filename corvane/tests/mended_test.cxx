// Faults mended in the element tree and the offset model: a body without text
// refuses clear() by name, a removed child is no match for getChildIndex, a
// table left without rows does not break the text of a range across it, and the
// text of a container walks each container's children once.

#include "built.hxx"
#include "fakecontent.hxx"

#include <document/elements.hxx>

#include <com/qam/vexo/table/table.hxx>

namespace corvane::test {
namespace {

using ::zel::uno::REF_QUERY_THROW;

// This body sits over a model with no text. clear names its own operation in the message, while
// appendImage fails on the missing text before it looks at its null blob.
TEST(MendedBody, ClearWithoutTextNamesWhatIsMissing) {
    Reference<XBody> body = detail::createBody(new FakeModel, nullptr);
    expectFailure([&] { body->clear(); }, u"clear: the document body has no text");
    expectFailure([&] { body->appendImage(nullptr); }, u"XBody has no underlying text");
}

class MendedTest : public BuiltDocumentTest {};

// Removing the middle paragraph of three disposes its host paragraph, so the wrapper can no longer
// even report its type.
TEST_F(MendedTest, ARemovedChildIsNoMatchForGetChildIndex) {
    open().paragraph(u"zero").paragraph(u"one").paragraph(u"two");
    Reference<XBody> body = activeDocument()->getBody();
    Reference<XElement> removed = body->getChild(1);
    Reference<XElement> kept = body->getChild(2);
    removed->removeFromParent();
    // Its host paragraph has gone: even its type cannot be read any more.
    expectFailure<::com::qam::vexo::lang::DisposedException>(
        [&] { removed->getType(); }, u"getPropertyValue: the object is no longer part of the document");
    // getChildIndex compares against the current children, so the removed element matches none and
    // the call throws. The kept paragraph moves from index 2 to 1.
    expectFailure([&] { body->getChildIndex(removed); }, u"getChildIndex: the element does not contain the given child");
    EXPECT_EQ(body->getChildIndex(kept), 1);
}

// removeByIndex(0, 2) deletes both rows of the table, leaving an empty table between body children
// 0 and 2.
TEST_F(MendedTest, ATableWithoutRowsAddsNothingToTheTextOfARangeAcrossIt) {
    open().paragraph(u"before").footnote(u"note").table(2, 1).paragraph(u"after");
    Reference<XDocument> document = activeDocument();
    Reference<XBody> body = document->getBody();
    Reference<::com::qam::vexo::table::XTableRows> rows =
        Reference<hosttext::XTextTable>(doc().element(1), REF_QUERY_THROW)->getRows();
    rows->removeByIndex(0, 2);
    ASSERT_EQ(rows->getCount(), 0);
    // The range spans child 0 to child 2 across the empty table. The table contributes neither
    // text nor an extra line break, and the footnote text is absent too, matching the body's own
    // text.
    Reference<XSelection> selection = document->newRange()->addElement(body->getChild(0))->addElement(body->getChild(2))->build();
    EXPECT_EQ(selection->getText(), u"before\nafter");
    EXPECT_EQ(body->getText(), u"before\nafter");
}

// A container of this library's own kind stands behind the fake, so that the
// walk over it can be counted.
class CountingContainer : public cppu::WeakImplHelper<XContainerElement> {
public:
    explicit CountingContainer(Reference<XContainerElement> inner) : inner_(std::move(inner)) {}
    // The test reads and resets these counters. Each call to getNumChildren or getChild on this
    // wrapper adds one to its counter.
    int numChildrenCalls = 0;
    int childCalls = 0;

    // Everything except the child queries is forwarded to the wrapped container, so only the walk
    // over children is counted.
    Reference<::zel::uno::XInterface> getuno() override { return inner_->getuno(); }
    Reference<XBody> asBody() override { return inner_->asBody(); }
    Reference<XFootnote> asFootnote() override { return inner_->asFootnote(); }
    Reference<XContainerElement> asFootnoteSection() override { return inner_->asFootnoteSection(); }
    Reference<XInlineImage> asInlineImage() override { return inner_->asInlineImage(); }
    Reference<XParagraph> asListItem() override { return inner_->asListItem(); }
    Reference<XParagraph> asParagraph() override { return inner_->asParagraph(); }
    Reference<XTable> asTable() override { return inner_->asTable(); }
    Reference<XTableCell> asTableCell() override { return inner_->asTableCell(); }
    Reference<XTableRow> asTableRow() override { return inner_->asTableRow(); }
    // The text is built over this wrapper rather than the inner one, so the walk that getText
    // performs goes through the counting methods.
    Reference<XText> asText() override { return detail::createContainerText(this); }
    // copy returns this wrapper, and the parent and siblings are always empty.
    Reference<XElement> copy() override { return this; }
    Optional<Reference<XElement>> getNextSibling() override { return {}; }
    Optional<Reference<XElement>> getParent() override { return {}; }
    Optional<Reference<XElement>> getPreviousSibling() override { return {}; }
    OUString getText() override { return inner_->getText(); }
    ElementType getType() override { return inner_->getType(); }
    Reference<XElement> removeFromParent() override { return inner_->removeFromParent(); }
    Reference<XContainerElement> clear() override { return inner_->clear(); }
    Reference<XText> editAsText() override { return asText(); }
    Reference<XElement> getChild(std::int32_t index) override {
        ++childCalls;
        return inner_->getChild(index);
    }
    // The shared helper is called on *this, so its calls to getNumChildren and getChild are
    // counted as well.
    std::int32_t getChildIndex(const Reference<XElement>& child) override { return detail::childIndexOf(*this, child); }
    std::int32_t getNumChildren() override {
        ++numChildrenCalls;
        return inner_->getNumChildren();
    }

private:
    Reference<XContainerElement> inner_;
};

// Reading the text of four paragraphs costs one count and four child calls, so no child is fetched
// twice.
TEST_F(MendedTest, WalksOverAllChildrenAskEachChildOnce) {
    open().paragraph(u"a").paragraph(u"b").paragraph(u"c").paragraph(u"d");
    Reference<CountingContainer> counting = new CountingContainer(activeDocument()->getBody());
    EXPECT_EQ(counting->asText()->getText(), u"a\nb\nc\nd");
    EXPECT_EQ(counting->numChildrenCalls, 1);
    EXPECT_EQ(counting->childCalls, 4);
    // After the reset, the test's own getChild(3) adds one call. getChildIndex then adds one count
    // and four child calls, comparing children 0 to 3 up to the match, which makes five.
    counting->numChildrenCalls = counting->childCalls = 0;
    EXPECT_EQ(counting->getChildIndex(counting->getChild(3)), 3);
    EXPECT_EQ(counting->numChildrenCalls, 1);
    EXPECT_EQ(counting->childCalls, 5);
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// Each call asks the host again, so edits made between calls, whether through the host or through
// the model, are seen at once.
TEST_F(MendedTest, TheBodysChildrenFollowEveryEditBetweenCalls) {
    open().paragraph(u"zero").paragraph(u"one");
    Reference<XBody> body = activeDocument()->getBody();
    ASSERT_EQ(body->getNumChildren(), 2);
    // Two calls for the same index return distinct wrapper objects.
    EXPECT_NE(body->getChild(1).get(), body->getChild(1).get());  // new wrappers on every call
    // Edits through the host, between two calls.
    doc().paragraph(u"two").table(1, 1);
    // The count is whatever the host reports after the edit. Child 2 is the new paragraph and
    // child 3 is the table.
    ASSERT_EQ(body->getNumChildren(), 5);
    EXPECT_EQ(body->getChild(2)->getText(), u"two");
    EXPECT_EQ(body->getChild(3)->getType(), ElementType::TABLE);
    // Removing the host's first element shifts every later index down by one.
    doc().body()->removeTextContent(doc().element(0));
    ASSERT_EQ(body->getNumChildren(), 4);
    EXPECT_EQ(body->getChild(0)->getText(), u"one");
    // Edits through the model itself.
    body->appendParagraph(u"last");
    EXPECT_EQ(body->getChild(body->getNumChildren() - 1)->getText(), u"last");
    // Replacing the whole body string leaves a single paragraph. Index 1 is then past the end and
    // gives an empty reference.
    doc().body()->setString(u"only");
    EXPECT_EQ(body->getNumChildren(), 1);
    EXPECT_EQ(body->getChildIndex(body->getChild(0)), 0);
    EXPECT_FALSE(body->getChild(1).is());
}

} // namespace
} // namespace corvane::test
