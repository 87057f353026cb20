// A paragraph's image children, and inserting images: appendImage of the
// body, insertInlineImage of a position and insertImage of the document, with
// the temporary files they leave (none) and the documents they fail on
// (unchanged).

#include "built.hxx"

#include <testsupport/ScratchDir.hxx>
#include <testsupport/images/Images.hxx>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace corvane::test {
namespace {

using ::zel::uno::Any;
using ::zel::uno::Sequence;
using ::zel::uno::REF_QUERY_THROW;
namespace images = testsupport::images;

// Each test has a private temporary directory, to see what loading leaves behind.
class InsertImageTest : public BuiltDocumentTest {
protected:
    // TMPDIR is pointed at the test's own scratch directory, so any temporary file that loading an
    // image leaves behind shows up in tmp_.entries(). Whether the variable was already set is
    // recorded, so TearDown can restore it exactly.
    void SetUp() override {
        BuiltDocumentTest::SetUp();
        const char* old = std::getenv("TMPDIR");
        hadTmpdir_ = old != nullptr;
        if (old) oldTmpdir_ = old;
        setenv("TMPDIR", tmp_.root().c_str(), 1);
    }
    // The old value is put back, or the variable is removed if there was none, before the base
    // tear-down runs.
    void TearDown() override {
        if (hadTmpdir_)
            setenv("TMPDIR", oldTmpdir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
        BuiltDocumentTest::TearDown();
    }
    // Each call makes a new factory and wraps the given bytes as a blob.
    Reference<XBlob> blob(const std::string& bytes) {
        return newFactory()->newBlobBytes(images::toSequence(bytes));
    }
    // Reads an integer host property. The query throws if the object has no property set, and the
    // result stays -1 if the value cannot be extracted as a 32-bit integer.
    std::int32_t hostProperty(const Reference<::zel::uno::XInterface>& object, const char16_t* name) {
        std::int32_t value = -1;
        Reference<::com::qam::vexo::beans::XPropertySet>(object, REF_QUERY_THROW)->getPropertyValue(OUString(name)) >>=
            value;
        return value;
    }

    testsupport::ScratchDir tmp_{"qx-images"};

private:
    bool hadTmpdir_ = false;
    std::string oldTmpdir_;
};

// The anchor decides what counts as a child. The two character-anchored graphics become image
// children in document order, and the paragraph-anchored one is skipped. The text "a" and "b" on
// either side of the first image merges into one text child at index 0.
TEST_F(InsertImageTest, ImageChildrenInTheOrderInWhichTheyStand) {
    using hosttext::TextContentAnchorType_AS_CHARACTER;
    using hosttext::TextContentAnchorType_AT_PARAGRAPH;
    open()
        .paragraph(u"a")
        .graphic(TextContentAnchorType_AS_CHARACTER, u"first")
        .run(u"b")
        .graphic(TextContentAnchorType_AT_PARAGRAPH, u"anchored at the paragraph")
        .graphic(TextContentAnchorType_AS_CHARACTER, u"second")
        .paragraph(u"no images");
    Reference<XBody> body = activeDocument()->getBody();
    Reference<XParagraph> paragraph = body->getChild(0)->asParagraph();
    ASSERT_EQ(paragraph->getNumChildren(), 3);
    EXPECT_EQ(paragraph->getChild(0)->getType(), ElementType::TEXT);
    EXPECT_EQ(paragraph->getChild(0)->getText(), u"ab");
    const char16_t* titles[] = {u"first", u"second"};
    for (std::int32_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        Reference<XElement> child = paragraph->getChild(i);
        EXPECT_EQ(child->getType(), ElementType::INLINE_IMAGE);
        EXPECT_EQ(child->getText(), OUString(titles[i - 1]));
        EXPECT_EQ(child->getParent().Value.get(), static_cast<XElement*>(paragraph.get()));
        EXPECT_EQ(paragraph->getChildIndex(child), i);
    }
    // An index past the last child gives an empty reference instead of throwing.
    EXPECT_FALSE(paragraph->getChild(3).is());
    EXPECT_EQ(body->getChild(1)->asParagraph()->getNumChildren(), 1);
}

// The body starts with three children: paragraph, table, paragraph. appendImage adds a fourth
// paragraph whose child 0 is its empty text and whose child 1 is the image, yet the image reports
// the body as its parent.
TEST_F(InsertImageTest, AppendImageAddsOneParagraphHoldingTheImage) {
    open().paragraph(u"one").table(1, 1).paragraph(u"three");
    Reference<XDocument> document = activeDocument();
    Reference<XBody> body = document->getBody();
    ASSERT_EQ(body->getNumChildren(), 3);
    Reference<XInlineImage> image = body->appendImage(blob(images::png(96, 48)));
    ASSERT_EQ(body->getNumChildren(), 4);
    Reference<XParagraph> last = body->getChild(3)->asParagraph();
    ASSERT_EQ(last->getNumChildren(), 2);
    EXPECT_TRUE(last->getChild(1)->getuno() == image->getuno());
    EXPECT_EQ(image->getParent().Value.get(), static_cast<XElement*>(body.get()));
    EXPECT_EQ(image->getType(), ElementType::INLINE_IMAGE);
    // A new graphic object takes the image's natural size: 96 x 48 pixels at 96 dpi.
    EXPECT_EQ(image->getWidth(), 96);
    EXPECT_EQ(image->getHeight(), 48);
    // 96 pixels at 96 dpi is one inch, which the host stores as 2540 hundredths of a millimetre.
    EXPECT_EQ(hostProperty(image->getuno(), u"Width"), 2540);
    // The table contributes its cell text A1, and the new paragraph adds a line of its own, which
    // gives the trailing newline.
    EXPECT_EQ(body->getText(), u"one\nA1\nthree\n");
    EXPECT_TRUE(tmp_.entries().empty());
}

// The natural size follows the image's own density. 300 pixels at 300 dpi and 72 pixels at 72 dpi
// are both one inch, so both read 96 pixels wide. The gif case keeps its pixel size of 20 by 10.
TEST_F(InsertImageTest, ImagesOfEveryFormatAtTheirResolution) {
    open().paragraph(u"x");
    Reference<XBody> body = activeDocument()->getBody();
    const std::tuple<const char*, std::string, std::int32_t, std::int32_t> cases[] = {
        {"png at 300 dpi", images::png(300, 150, 11811), 96, 48},
        {"jpeg at 72 dpi", images::jpeg(72, 36, images::DensityUnit::INCH, 72, 72), 96, 48},
        {"gif", images::gif(20, 10), 20, 10},
    };
    for (const auto& [name, bytes, width, height] : cases) {
        SCOPED_TRACE(name);
        Reference<XInlineImage> image = body->appendImage(blob(bytes));
        EXPECT_EQ(image->getWidth(), width);
        EXPECT_EQ(image->getHeight(), height);
    }
}

TEST_F(InsertImageTest, FailedLoadsLeaveTheDocumentUnchanged) {
    open().paragraph(u"one").paragraph(u"two");
    Reference<XDocument> document = activeDocument();
    Reference<XBody> body = document->getBody();
    Reference<XCursor> position = document->newPosition(body->getChild(0)->asText(), 1);
    const std::string png = images::png(8, 8);
    // Each case feeds the same bad input to all three ways of inserting. appendImage and
    // insertInlineImage get the blob, while insertImage gets the raw bytes and reports its own
    // message. For the null blob case, insertImage gets empty bytes.
    struct Case {
        const char* name;
        Reference<XBlob> blob;
        Sequence<signed char> bytes;
        const char16_t* blobMessage;
    };
    const Case cases[] = {
        {"null blob", nullptr, {}, u"createGraphicFromBlob: null blob"},
        {"empty bytes", blob(""), {}, u"createGraphicFromBlob: failed to load graphic"},
        {"text", blob("this is no image"), images::toSequence("this is no image"),
         u"createGraphicFromBlob: failed to load graphic"},
        {"truncated png", blob(png.substr(0, png.size() - 20)), images::toSequence(png.substr(0, png.size() - 20)),
         u"createGraphicFromBlob: failed to load graphic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailure([&] { body->appendImage(c.blob); }, c.blobMessage);
        expectFailure([&] { position->insertInlineImage(c.blob); }, c.blobMessage);
        expectFailure([&] { document->insertImage(c.bytes, ImageOptions{1.0, 1.0}); },
                      u"insertImage: failed to load graphic");
        // After every failure the host text, the body's children, the paragraph's children and the
        // scratch directory are all checked. So a failed load adds no paragraph, no graphic and no
        // file.
        EXPECT_EQ(doc().body()->getString(), u"one\ntwo");
        EXPECT_EQ(body->getNumChildren(), 2);
        EXPECT_EQ(body->getChild(0)->asParagraph()->getNumChildren(), 1);
        EXPECT_TRUE(tmp_.entries().empty());
    }
}

TEST_F(InsertImageTest, InsertInlineImageAtAPosition) {
    open().paragraph(u"before after");
    Reference<XDocument> document = activeDocument();
    Reference<XParagraph> paragraph = document->getBody()->getChild(0)->asParagraph();
    // Offset 7 falls after the seven characters of "before " and before "after".
    Reference<XCursor> position = document->newPosition(paragraph->asText(), 7);
    Optional<Reference<XInlineImage>> image = position->insertInlineImage(blob(images::gif(4, 4)));
    ASSERT_TRUE(image.IsPresent);
    // Unlike one added by appendImage, an image inserted at a position reports no parent.
    EXPECT_FALSE(image.Value->getParent().IsPresent);
    EXPECT_EQ(image.Value->getType(), ElementType::INLINE_IMAGE);
    ASSERT_EQ(paragraph->getNumChildren(), 2);
    EXPECT_TRUE(paragraph->getChild(1)->getuno() == image.Value->getuno());
    // It stands between "before " and "after" and shows no text.
    EXPECT_EQ(paragraph->getText(), u"before after");
    Reference<hosttext::XTextContent> graphic(image.Value->getuno(), REF_QUERY_THROW);
    // The host paragraph's own string shows no character for the image either.
    EXPECT_EQ(hostParagraph(0)->getString(), u"before after");
    // Offset 12 is the end of "before after". Inserting "!" there lands at the end, so the image
    // does not shift text offsets.
    Reference<XCursor> end = document->newPosition(paragraph->asText(), 12);
    end->insertText(u"!");
    EXPECT_EQ(paragraph->getText(), u"before after!");
    EXPECT_TRUE(tmp_.entries().empty());
}

// insertImage places the image at the view cursor, which is moved here to the start, and takes its
// size in centimetres. 2.5 by 1.0 stores 2500 by 1000 hundredths of a millimetre.
TEST_F(InsertImageTest, InsertImageAtTheViewCursorWithItsSize) {
    open().paragraph(u"text");
    Reference<XDocument> document = activeDocument();
    viewCursor()->gotoStart(false);
    document->insertImage(images::toSequence(images::png(10, 10)), ImageOptions{2.5, 1.0});
    Reference<XParagraph> paragraph = document->getBody()->getChild(0)->asParagraph();
    ASSERT_EQ(paragraph->getNumChildren(), 2);
    Reference<::zel::uno::XInterface> graphic = paragraph->getChild(1)->getuno();
    EXPECT_EQ(hostProperty(graphic, u"Width"), 2500);
    EXPECT_EQ(hostProperty(graphic, u"Height"), 1000);
    EXPECT_TRUE(tmp_.entries().empty());
}

TEST_F(InsertImageTest, InsertImageRoundsCentimetresAndRefusesSizesOutsideTheRange) {
    open().paragraph(u"text");
    Reference<XDocument> document = activeDocument();
    const Sequence<signed char> bytes = images::toSequence(images::png(2, 2));
    // Centimetres are multiplied by 1000 and rounded half away from zero. 0.0005 is 0.5 hundredths
    // and becomes 1, 0.0004 becomes 0, and -0.0005 becomes -1. 2147483.647 gives exactly the
    // 32-bit maximum.
    const std::pair<double, std::int32_t> sizes[] = {{0.0005, 1}, {0.0004, 0}, {-0.0005, -1}, {2147483.647, 2147483647}};
    for (const auto& [centimetres, hundredths] : sizes) {
        SCOPED_TRACE(centimetres);
        document->insertImage(bytes, ImageOptions{centimetres, 1.0});
        Reference<::zel::uno::XInterface> graphic = document->getBody()->getChild(0)->asParagraph()->getChild(1)->getuno();
        EXPECT_EQ(hostProperty(graphic, u"Width"), hundredths);
        // Each image is removed once checked, so child 1 of the paragraph is always the newest
        // image.
        document->getBody()->getChild(0)->asParagraph()->getChild(1)->removeFromParent();
    }
    // A value that is not a number, an infinite value, or one a thousandth of a centimetre past
    // the largest accepted size is refused. The message shows the value as it was given.
    const std::pair<ImageOptions, const char16_t*> refused[] = {
        {{std::nan(""), 1.0}, u"insertImage: expected a size in centimetres that fits the page coordinate range, got nan"},
        {{1.0, 2147483.648}, u"insertImage: expected a size in centimetres that fits the page coordinate range, got 2147483.648"},
        {{-std::numeric_limits<double>::infinity(), 1.0},
         u"insertImage: expected a size in centimetres that fits the page coordinate range, got -inf"},
    };
    for (const auto& [options, message] : refused) {
        SCOPED_TRACE(OUString(message));
        expectFailure([&] { document->insertImage(bytes, options); }, message);
        // After each refusal the paragraph still holds only its text child, so nothing was
        // inserted.
        EXPECT_EQ(document->getBody()->getChild(0)->asParagraph()->getNumChildren(), 1);
    }
    EXPECT_TRUE(tmp_.entries().empty());
}

} // namespace
} // namespace corvane::test
