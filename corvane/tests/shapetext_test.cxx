// Shape text: reading, replacing and appending text, bullet levels, and the
// text style's character properties.

#include "deck.hxx"

#include <cppu/implbase.hxx>

#include <cmath>
#include <limits>
#include <optional>

namespace corvane::test {
namespace {

namespace hosttext = ::com::qam::vexo::text;

class ShapeTextTest : public DeckTest {
protected:
    // The whole text of a new empty text box on the second slide.
    Reference<XTextRange> emptyBox() {
        // The shape must be added before lastShape() is read on the next line, because that call
        // is what picks up the new box; the wrapper is built over the second slide with that host
        // shape.
        deck().shape(u"com.qam.vexo.drawing.TextShape");
        return presentation::makeShape(deck().slideAt(1), deck().lastShape())->getText();
    }
    // This queries the same host shape that emptyBox wrapped, so a test can check what the wrapper
    // wrote against the host's own state. REF_QUERY_THROW turns a shape without host text into an
    // exception rather than a null reference.
    Reference<hosttext::XText> hostText() { return Reference<hosttext::XText>(deck().lastShape(), REF_QUERY_THROW); }
    // The value of a character property at the start of the host text.
    Any charAtStart(const char16_t* name) {
        // Callers must have put at least one character into the text first, since goRight(1, true)
        // must select one character for the property read to describe real text.
        Reference<hosttext::XTextCursor> c = hostText()->createTextCursor();
        c->goRight(1, true);
        return hostProps(c)->getPropertyValue(OUString(name));
    }
};

// The wrapper ends every paragraph with "\n", including the last one, while the host text only
// separates paragraphs. For example, host "Hi\nHello\n" holds the paragraphs "Hi", "Hello" and "",
// and the wrapper reads it as "Hi\nHello\n\n".
TEST_F(ShapeTextTest, WholeTextsRunsAndParagraphsReadBack) {
    Reference<XTextRange> outline = slide(1)->getShapes()[1]->getText();
    // The outline is the second shape of the second slide and holds two paragraphs, so the reading
    // has two trailing-newline paragraphs.
    EXPECT_EQ(outline->asString(), u"Revenue grew\nCosts fell\n");
    Reference<XTextRange> whole = emptyBox();
    // A new text box holds one empty paragraph, which the wrapper reads as a single "\n".
    EXPECT_EQ(whole->asString(), u"\n");
    // An empty box gives no text style; once text is appended, a style is present (see the styles
    // test).
    EXPECT_FALSE(whole->getTextStyle().IsPresent);
    // The returned range covers only the appended characters, not the whole text.
    Reference<XTextRange> run = whole->appendText(u"Hi");
    EXPECT_EQ(run->asString(), u"Hi");
    // Two getuno() calls on one run yield the same host object.
    EXPECT_TRUE(sameObject(run->getuno(), Reference<XInterface>(run->getuno())));
    // Appending is reserved for the whole-text range; a run range refuses both kinds of append
    // with its own message.
    expectFailure([&] { run->appendText(u"x"); }, u"appendText: only the shape's whole text range can append");
    expectFailure([&] { run->appendParagraph(u"x"); },
                  u"appendParagraph: only the shape's whole text range can append");
    // A paragraph's range includes its closing "\n".
    Reference<XTextParagraph> hello = whole->appendParagraph(u"Hello");
    auto helloRange = hello->getRange();
    ASSERT_TRUE(helloRange.IsPresent);
    EXPECT_EQ(helloRange.Value->asString(), u"Hello\n");
    // A paragraph and its range expose the same host object.
    EXPECT_TRUE(sameObject(hello->getuno(), helloRange.Value->getuno()));
    // An empty paragraph still reads as its own "\n".
    Reference<XTextParagraph> empty = whole->appendParagraph(u"");
    EXPECT_EQ(empty->getRange().Value->asString(), u"\n");
    // "Hi" was appended as a run, so it shares the first paragraph; the host has no break after
    // the final empty paragraph.
    EXPECT_EQ(hostText()->getString(), u"Hi\nHello\n");
    EXPECT_EQ(whole->asString(), u"Hi\nHello\n\n");
    // Paragraph indices are refused rather than computed.
    expectFailure([&] { hello->getIndex(); }, u"getIndex: not implemented");
}

TEST_F(ShapeTextTest, SetTextReplacesTheTargetOnly) {
    Reference<XTextRange> whole = emptyBox();
    Reference<XTextRange> run = whole->appendText(u"one");
    whole->appendText(u" two");
    // setText returns the range it was called on, so calls can be chained.
    EXPECT_TRUE(sameObject(run->setText(u"three"), run));
    // Only the run's characters are replaced; the later " two" stays. The host string has no
    // trailing newline.
    EXPECT_EQ(hostText()->getString(), u"three two");
    EXPECT_EQ(run->asString(), u"three");
    // Replacing on the whole range swaps out all text, and the reading again ends with the
    // paragraph "\n".
    whole->setText(u"all new");
    EXPECT_EQ(whole->asString(), u"all new\n");
}

TEST_F(ShapeTextTest, BulletLevels) {
    Reference<XTextRange> outline = slide(1)->getShapes()[1]->getText();
    // -1 (no bullet), 0 and 9 are the ends of the accepted range. Each one is written to the
    // host's NumberingLevel as a 16-bit value at the cursor's default position.
    for (std::int32_t level : {-1, 0, 9}) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(sameObject(outline->setBulletLevel(level), outline));
        // The host text is queried afresh on each pass, so each check reads the stored property
        // rather than a cached one.
        Reference<hosttext::XText> host(testsupport::draw::shapesOf(deck().slideAt(1))[1], REF_QUERY_THROW);
        EXPECT_EQ(hostProps(host->createTextCursor())->getPropertyValue(u"NumberingLevel").get<std::int16_t>(), level);
    }
    // The refused values sit just outside -1..9. 32768 also does not fit the 16-bit host property,
    // so it is rejected by the range check before any narrowing.
    for (std::int32_t level : {-2, 10, 32768}) {
        SCOPED_TRACE(level);
        expectFailure([&] { outline->setBulletLevel(level); },
                      u"setBulletLevel: the level must be between -1 (no bullet) and 9");
    }
}

// Each setter writes the Western, Asian and Complex variants of its character property, and each
// variant is checked separately.
TEST_F(ShapeTextTest, StylesWriteEveryScriptsProperty) {
    Reference<XTextRange> whole = emptyBox();
    whole->appendText(u"styled");
    auto style = whole->getTextStyle();
    ASSERT_TRUE(style.IsPresent);
    Reference<XTextStyle> s = style.Value;
    // A whole-text style is backed by the shape itself.
    EXPECT_TRUE(sameObject(s->getuno(), deck().lastShape()));
    // Style setters return the style, so they chain, as used further down.
    EXPECT_TRUE(sameObject(s->setBold(true), s));
    for (const char16_t* name : {u"CharWeight", u"CharWeightAsian", u"CharWeightComplex"}) {
        SCOPED_TRACE(OUString(name));
        // Bold is written as weight 150; clearing it restores 100.
        EXPECT_EQ(charAtStart(name).get<float>(), 150.0f);
    }
    s->setBold(false);
    for (const char16_t* name : {u"CharWeight", u"CharWeightAsian", u"CharWeightComplex"})
        EXPECT_EQ(charAtStart(name).get<float>(), 100.0f);
    // The chained setters each apply to the same style object.
    s->setItalic(true)->setStrikethrough(true)->setFontSize(18.5);
    for (const char16_t* name : {u"CharPosture", u"CharPostureAsian", u"CharPostureComplex"})
        EXPECT_EQ(charAtStart(name).get<vx::awt::FontSlant>(), vx::awt::FontSlant_ITALIC);
    for (const char16_t* name : {u"CharHeight", u"CharHeightAsian", u"CharHeightComplex"})
        EXPECT_EQ(charAtStart(name).get<float>(), 18.5f);
    // Strikethrough is written as CharStrikeout 1 when on and 0 when off.
    EXPECT_EQ(charAtStart(u"CharStrikeout").get<std::int16_t>(), 1);
    s->setItalic(false)->setStrikethrough(false);
    EXPECT_EQ(charAtStart(u"CharPosture").get<vx::awt::FontSlant>(), vx::awt::FontSlant_NONE);
    EXPECT_EQ(charAtStart(u"CharStrikeout").get<std::int16_t>(), 0);
    // Hex digits are accepted in either case, and colour names are matched regardless of
    // capitalisation.
    const struct {
        const char16_t* text;
        std::int32_t rgb;
    } colours[] = {{u"#FF0000", 0xFF0000}, {u"black", 0}, {u"Teal", 0x008080}, {u"#00ff7f", 0x00FF7F}};
    for (const auto& c : colours) {
        SCOPED_TRACE(OUString(c.text));
        s->setForegroundColor(Any(OUString(c.text)));
        EXPECT_EQ(charAtStart(u"CharColor").get<std::int32_t>(), c.rgb);
    }
    // Values that are not strings are refused with a different message than a string that fails to
    // parse.
    for (const Any& notAString : {Any(std::int32_t(255)), Any(), Any(true)})
        expectFailure([&] { s->setForegroundColor(notAString); }, u"setForegroundColor: not implemented");
    expectFailure([&] { s->setForegroundColor(Any(OUString(u"blurple"))); },
                  u"expected a color in \"#rrggbb\" form or a color name, got blurple");
    // The failed calls left the colour from the last successful call in place.
    EXPECT_EQ(charAtStart(u"CharColor").get<std::int32_t>(), 0x00FF7F);
}

TEST_F(ShapeTextTest, StylesOfARunTouchOnlyTheRun) {
    Reference<XTextRange> whole = emptyBox();
    whole->appendText(u"plain ");
    Reference<XTextRange> run = whole->appendText(u"bold");
    // A run's style covers only the run, so only the last four characters become bold.
    run->getTextStyle().Value->setBold(true);
    EXPECT_EQ(charAtStart(u"CharWeight").get<float>(), 100.0f);
    Reference<hosttext::XTextCursor> c = hostText()->createTextCursor();
    // Collapsing the cursor to the end and going left four characters with selection selects
    // exactly "bold".
    c->gotoEnd(false);
    c->goLeft(4, true);
    EXPECT_EQ(hostProps(c)->getPropertyValue(u"CharWeight").get<float>(), 150.0f);
}

TEST_F(ShapeTextTest, FontSizesThatAreNoCharacterHeightAreRefusedBeforeWriting) {
    Reference<XTextRange> whole = emptyBox();
    whole->appendText(u"sized");
    Reference<XTextStyle> s = whole->getTextStyle().Value;
    // A valid size is set first, so each refused case can be checked to leave 14 untouched.
    s->setFontSize(14);
    // The refused sizes include sizes that stop being a positive float. 1e-50 underflows to zero
    // as a float, and 1e39 exceeds the largest float, about 3.4e38. NaN, infinities, zero,
    // negative zero (reported as 0) and negatives are refused too.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double size;
        const char16_t* message;
    } refused[] = {
        {std::numeric_limits<double>::quiet_NaN(), u"setFontSize: expected a positive size in points, got nan"},
        {inf, u"setFontSize: expected a positive size in points, got inf"},
        {-inf, u"setFontSize: expected a positive size in points, got -inf"},
        {0, u"setFontSize: expected a positive size in points, got 0"},
        {-0.0, u"setFontSize: expected a positive size in points, got 0"},
        {-12, u"setFontSize: expected a positive size in points, got -12"},
        {1e-50, u"setFontSize: expected a positive size in points, got 1e-50"},
        {1e39, u"setFontSize: expected a positive size in points, got 1e+39"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.size);
        expectFailure([&] { s->setFontSize(c.size); }, c.message);
        // The height stays 14 after every refusal, which shows validation happens before anything
        // is written.
        EXPECT_EQ(charAtStart(u"CharHeight").get<float>(), 14.0f);
    }
    s->setFontSize(1e-30);  // small, but still a float above zero
    // Only positivity is checked here, since converting 1e-30 to float rounds it.
    EXPECT_GT(charAtStart(u"CharHeight").get<float>(), 0.0f);
}

// A host text that offers neither portion nor paragraph appending.
class PlainTextImpl : public cppu::WeakImplHelper<hosttext::XText> {
public:
    // Every range accessor returns the object itself, so the wrapper sees one range that spans the
    // whole string.
    Reference<hosttext::XText> getText() override { return this; }
    Reference<hosttext::XTextRange> getStart() override { return this; }
    Reference<hosttext::XTextRange> getEnd() override { return this; }
    OUString getString() override { return text_; }
    void setString(const OUString& s) override { text_ = s; }
    // No cursor is ever made; the wrapper operations that write through a cursor fail with "gives
    // no cursor".
    Reference<hosttext::XTextCursor> createTextCursor() override { return {}; }
    Reference<hosttext::XTextCursor> createTextCursorByRange(const Reference<hosttext::XTextRange>&) override {
        return {};
    }
    // The target range is ignored and the string is always appended; the test below confirms this
    // path is not reached.
    void insertString(const Reference<hosttext::XTextRange>&, const OUString& s, bool) override { text_ += s; }
    void insertControlCharacter(const Reference<hosttext::XTextRange>&, std::int16_t, bool) override {}
    void insertTextContent(const Reference<hosttext::XTextRange>&, const Reference<hosttext::XTextContent>&,
                           bool) override {}
    void removeTextContent(const Reference<hosttext::XTextContent>&) override {}

private:
    // The text starts non-empty, so its reading and its being unchanged can both be checked.
    OUString text_ = u"fixed";
};

// The appending failures come from the wrapper's own checks on the host text, not from the host.
TEST(ShapeTextWithoutAppending, RefusesToAppend) {
    Reference<hosttext::XText> text(new PlainTextImpl);
    Reference<XTextRange> whole = presentation::makeTextRange(text, {}, false);
    // Even a plain host string gets the trailing paragraph "\n" in the wrapper's reading.
    EXPECT_EQ(whole->asString(), u"fixed\n");
    expectFailure([&] { whole->appendText(u"x"); }, u"appendText: the text cannot take appended runs");
    expectFailure([&] { whole->appendParagraph(u"x"); }, u"appendParagraph: the text cannot take appended paragraphs");
    // It makes no cursor: the operations that write through one fail plainly.
    expectFailure([&] { whole->setBulletLevel(1); }, u"setBulletLevel: the text gives no cursor");
    // A style object is still handed out; only the write through a cursor fails.
    expectFailure([&] { whole->getTextStyle().Value->setBold(true); }, u"setBold: the text gives no cursor");
    // All refusals left the host string untouched.
    EXPECT_EQ(text->getString(), u"fixed");
}

} // namespace
} // namespace corvane::test
