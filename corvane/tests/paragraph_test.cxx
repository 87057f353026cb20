// The body's appending and clearing, and the paragraph's own properties.

#include "textdoc.hxx"

namespace corvane::test {
namespace {

using ::com::qam::vexo::beans::PropertyValue;
using ::zel::uno::Sequence;

// The fixture adds two helpers that read a TextDoc through the wrapper and through the host.
class ParagraphTest : public DocumentTest {
protected:
    // Takes body child i and queries it as a paragraph with a throwing query, so a child that is
    // not a paragraph ends the test with an exception.
    Reference<XParagraph> paragraphAt(const TextDoc& doc, std::int32_t i) {
        Reference<XElement> e = documentOf(doc)->getBody()->getChild(i);
        return Reference<XParagraph>(e, REF_QUERY_THROW);
    }
    // Reads the host paragraph style straight from the property set, bypassing the wrapper.
    static OUString styleOf(const Reference<beans::XPropertySet>& props) {
        return props->getPropertyValue(u"ParaStyleName").get<OUString>();
    }
};

TEST_F(ParagraphTest, AppendParagraphAfterAHeadingGivesANormalLastParagraph) {
    TextDoc doc({u"Title line"});
    // The first paragraph is made a heading so the test can show that the new paragraph does not
    // take its style.
    doc.props(0)->setPropertyValue(u"ParaStyleName", Any(OUString(u"Heading 1")));
    Reference<XBody> body = documentOf(doc)->getBody();
    Reference<XParagraph> added = body->appendParagraph(u"Some text");
    EXPECT_EQ(added->getText(), OUString(u"Some text"));
    EXPECT_EQ(added->getType(), ElementType::PARAGRAPH);
    const Optional<ParagraphHeading> heading = added->getHeading();
    // The added paragraph passes with either no heading or NORMAL.
    EXPECT_TRUE(!heading.IsPresent || heading.Value == ParagraphHeading::NORMAL);
    EXPECT_EQ(added->getParent().Value.get(), static_cast<XElement*>(body.get()));
    ASSERT_EQ(body->getNumChildren(), 2);
    EXPECT_TRUE(body->getChild(1)->getuno() == added->getuno());
    // Body text joins paragraphs with a newline and adds none at the end.
    EXPECT_EQ(body->getText(), OUString(u"Title line\nSome text"));
    // Appending leaves the heading of the first paragraph unchanged.
    EXPECT_EQ(paragraphAt(doc, 0)->getHeading().Value, ParagraphHeading::HEADING1);
}

TEST_F(ParagraphTest, AppendListItemUsesTheListNumberStyle) {
    TextDoc doc({u"intro"});
    Reference<XParagraph> item = documentOf(doc)->getBody()->appendListItem(u"first point");
    EXPECT_EQ(item->getText(), OUString(u"first point"));
    // With the List Number style available, the new item uses it; props(1) is the host paragraph
    // just appended.
    EXPECT_EQ(styleOf(doc.props(1)), OUString(u"List Number"));
    EXPECT_EQ(item->getType(), ElementType::LIST_ITEM);
}

TEST_F(ParagraphTest, AppendListItemWithoutTheStyleNumbersDirectly) {
    TextDoc doc({u"intro"});
    // Without that style the item must still be numbered, so direct numbering rules are expected
    // instead.
    doc.removeListNumberStyle();
    Reference<XParagraph> item = documentOf(doc)->getBody()->appendListItem(u"first point");
    EXPECT_EQ(item->getText(), OUString(u"first point"));
    EXPECT_EQ(item->getType(), ElementType::LIST_ITEM);
    EXPECT_NE(styleOf(doc.props(1)), OUString(u"List Number"));
    // Level 0's NumberingType is found by scanning its property list; it starts at -1, so a
    // missing entry fails the check.
    Reference<container::XIndexAccess> rules(doc.props(1)->getPropertyValue(u"NumberingRules"), REF_QUERY);
    ASSERT_TRUE(rules.is());
    Sequence<PropertyValue> level0;
    ASSERT_TRUE(rules->getByIndex(0) >>= level0);
    std::int16_t numberingType = -1;
    for (const auto& p : level0)
        if (p.Name == u"NumberingType") p.Value >>= numberingType;
    EXPECT_EQ(numberingType, ::com::qam::vexo::style::NumberingType::ARABIC);
    // The wrapper reports the direct arabic numbering as a NUMBER glyph.
    EXPECT_EQ(item->getGlyphType().Value, GlyphType::NUMBER);
}

TEST_F(ParagraphTest, ClearedBodyKeepsOneNormalEmptyParagraph) {
    TextDoc doc({u"heading", u"item", u"text"});
    // The first paragraph is both a heading and numbered, so the checks below show that clearing
    // drops the heading style and the numbering too.
    doc.props(0)->setPropertyValue(u"ParaStyleName", Any(OUString(u"Heading 2")));
    doc.number(0);
    Reference<XBody> body = documentOf(doc)->getBody();
    // clear returns the body itself, so calls can be chained.
    EXPECT_EQ(body->clear().get(), static_cast<XContainerElement*>(body.get()));
    // Three paragraphs become one empty paragraph, never zero.
    ASSERT_EQ(body->getNumChildren(), 1);
    Reference<XParagraph> only = body->getChild(0)->asParagraph();
    EXPECT_EQ(only->getText(), OUString());
    EXPECT_EQ(only->getType(), ElementType::PARAGRAPH);
    const Optional<ParagraphHeading> heading = only->getHeading();
    EXPECT_TRUE(!heading.IsPresent || heading.Value == ParagraphHeading::NORMAL);
}

TEST_F(ParagraphTest, ClearedParagraphIsEmpty) {
    TextDoc doc({u"words", u"more"});
    Reference<XParagraph> first = paragraphAt(doc, 0);
    // A paragraph's clear also returns itself. It empties the text but keeps the paragraph, so the
    // body text becomes "\nmore".
    EXPECT_EQ(first->clear().get(), static_cast<XContainerElement*>(first.get()));
    EXPECT_EQ(documentOf(doc)->getBody()->getText(), OUString(u"\nmore"));
}

TEST_F(ParagraphTest, HeadingIsTheParagraphStyle) {
    TextDoc doc({u"p"});
    Reference<XParagraph> p = paragraphAt(doc, 0);
    struct Case {
        const char16_t* style;
        ParagraphHeading heading;
    };
    // Exact style names map to headings, while "Heading" without a level and "List Number" give
    // NORMAL. A heading is present in every case.
    const Case cases[] = {{u"Heading 1", ParagraphHeading::HEADING1}, {u"Heading 3", ParagraphHeading::HEADING3},
                          {u"Heading 6", ParagraphHeading::HEADING6}, {u"Title", ParagraphHeading::TITLE},
                          {u"Subtitle", ParagraphHeading::SUBTITLE},  {u"Text body", ParagraphHeading::NORMAL},
                          {u"List Number", ParagraphHeading::NORMAL}, {u"Heading", ParagraphHeading::NORMAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(c.style)));
        // Each case overwrites the style of the same paragraph, so each read reflects only that
        // case.
        doc.props(0)->setPropertyValue(u"ParaStyleName", Any(OUString(std::u16string_view(c.style))));
        const Optional<ParagraphHeading> heading = p->getHeading();
        ASSERT_TRUE(heading.IsPresent);
        EXPECT_EQ(heading.Value, c.heading);
    }
}

TEST_F(ParagraphTest, SetHeadingWritesTheStyleName) {
    TextDoc doc({u"p"});
    Reference<XParagraph> p = paragraphAt(doc, 0);
    // NORMAL writes "Text body". The other headings write their own style names, and reading them
    // back gives the same heading.
    const std::pair<ParagraphHeading, const char16_t*> cases[] = {
        {ParagraphHeading::NORMAL, u"Text body"}, {ParagraphHeading::HEADING1, u"Heading 1"},
        {ParagraphHeading::HEADING4, u"Heading 4"}, {ParagraphHeading::TITLE, u"Title"},
        {ParagraphHeading::SUBTITLE, u"Subtitle"}};
    for (auto [heading, style] : cases) {
        SCOPED_TRACE(OUString(std::u16string_view(style)));
        // setHeading returns the paragraph itself.
        EXPECT_EQ(p->setHeading(heading).get(), p.get());
        EXPECT_EQ(styleOf(doc.props(0)), OUString(std::u16string_view(style)));
        EXPECT_EQ(p->getHeading().Value, heading);
    }
    // Values above (9) and below (-1) the known headings both fail, and the style from the last
    // good case, Subtitle, stays in place.
    expectFailure([&] { p->setHeading(static_cast<ParagraphHeading>(9)); }, u"setHeading: unknown heading");
    expectFailure([&] { p->setHeading(static_cast<ParagraphHeading>(-1)); }, u"setHeading: unknown heading");
    EXPECT_EQ(styleOf(doc.props(0)), OUString(u"Subtitle"));
}

TEST_F(ParagraphTest, AlignmentFromParaAdjust) {
    TextDoc doc({u"p"});
    Reference<XParagraph> p = paragraphAt(doc, 0);
    // On a fresh paragraph the alignment is absent.
    EXPECT_FALSE(p->getAlignment().IsPresent);
    namespace adjust = ::com::qam::vexo::style::ParagraphAdjust;
    // BLOCK maps to JUSTIFY, and STRETCH gives LEFT, just as LEFT does.
    const std::pair<std::int16_t, std::int32_t> cases[] = {{adjust::LEFT, HorizontalAlignment::LEFT},
                                                     {adjust::RIGHT, HorizontalAlignment::RIGHT},
                                                     {adjust::BLOCK, HorizontalAlignment::JUSTIFY},
                                                     {adjust::CENTER, HorizontalAlignment::CENTER},
                                                     {adjust::STRETCH, HorizontalAlignment::LEFT}};
    for (auto [host, code] : cases) {
        SCOPED_TRACE(host);
        doc.props(0)->setPropertyValue(u"ParaAdjust", Any(host));
        const Optional<std::int32_t> alignment = p->getAlignment();
        ASSERT_TRUE(alignment.IsPresent);
        EXPECT_EQ(alignment.Value, code);
    }
}

TEST_F(ParagraphTest, IndentStartInPoints) {
    TextDoc doc({u"p"});
    Reference<XParagraph> p = paragraphAt(doc, 0);
    // The indent is absent until ParaLeftMargin is set.
    EXPECT_FALSE(p->getIndentStart().IsPresent);
    // ParaLeftMargin is in hundredths of a millimetre, and 2540 of them make 72 points: 1270 gives
    // 36, and a negative margin keeps its sign.
    const std::pair<std::int32_t, double> cases[] = {{2540, 72.0}, {0, 0.0}, {1270, 36.0}, {-2540, -72.0}};
    for (auto [hundredths, points] : cases) {
        SCOPED_TRACE(hundredths);
        doc.props(0)->setPropertyValue(u"ParaLeftMargin", Any(hundredths));
        EXPECT_DOUBLE_EQ(p->getIndentStart().Value, points);
        EXPECT_TRUE(p->getIndentStart().IsPresent);
    }
}

TEST_F(ParagraphTest, WritingDirection) {
    TextDoc doc({u"p"});
    Reference<XParagraph> p = paragraphAt(doc, 0);
    // A fresh paragraph reports left-to-right as present and true.
    EXPECT_TRUE(p->isLeftToRight().IsPresent);
    EXPECT_TRUE(p->isLeftToRight().Value);
    // RL_TB makes the paragraph right-to-left.
    doc.props(0)->setPropertyValue(u"WritingMode", Any(hosttext::WritingMode2::RL_TB));
    const Optional<bool> ltr = p->isLeftToRight();
    EXPECT_TRUE(ltr.IsPresent);
    EXPECT_FALSE(ltr.Value);
    // TB_RL, a vertical mode, reads as left-to-right again.
    doc.props(0)->setPropertyValue(u"WritingMode", Any(hosttext::WritingMode2::TB_RL));
    EXPECT_TRUE(p->isLeftToRight().Value);
}

TEST_F(ParagraphTest, ListPropertiesOfNumberedAndPlainParagraphs) {
    TextDoc doc({u"plain", u"item"});
    doc.number(1);
    Reference<XParagraph> plain = paragraphAt(doc, 0);
    Reference<XParagraph> item = paragraphAt(doc, 1);
    // A paragraph without numbering has no list id and no glyph, and its nesting level is 0 rather
    // than absent.
    EXPECT_FALSE(plain->getListId().IsPresent);
    EXPECT_FALSE(plain->getGlyphType().IsPresent);
    EXPECT_EQ(plain->getNestingLevel(), 0);

    const Optional<OUString> id = item->getListId();
    ASSERT_TRUE(id.IsPresent);
    // The list id is the host ListId of the numbered paragraph.
    EXPECT_EQ(id.Value, doc.props(1)->getPropertyValue(u"ListId").get<OUString>());
    // The nesting level follows NumberingLevel directly: 2 reads as 2.
    doc.props(1)->setPropertyValue(u"NumberingLevel", Any(static_cast<std::int16_t>(2)));
    EXPECT_EQ(item->getNestingLevel(), 2);
}

// Level 1 of the paragraph's own numbering decides the glyph.
TEST_F(ParagraphTest, GlyphTypeFromTheNumberingLevel) {
    TextDoc doc({u"item"});
    Reference<XParagraph> p = paragraphAt(doc, 0);
    namespace nt = ::com::qam::vexo::style::NumberingType;
    struct Case {
        std::int16_t numberingType;
        const char16_t* bullet;
        std::int32_t glyph;
    };
    // The _N letter variants give the same glyph as the plain ones. For CHAR_SPECIAL the bullet
    // character decides, and an empty one gives BULLET. With NUMBER_NONE the bullet character is
    // still read, which gives SQUARE_BULLET in the last row.
    const Case cases[] = {
        {nt::CHARS_UPPER_LETTER, u"", GlyphType::LATIN_UPPER}, {nt::CHARS_UPPER_LETTER_N, u"", GlyphType::LATIN_UPPER},
        {nt::CHARS_LOWER_LETTER, u"", GlyphType::LATIN_LOWER}, {nt::CHARS_LOWER_LETTER_N, u"", GlyphType::LATIN_LOWER},
        {nt::ROMAN_UPPER, u"", GlyphType::ROMAN_UPPER},        {nt::ROMAN_LOWER, u"", GlyphType::ROMAN_LOWER},
        {nt::ARABIC, u"", GlyphType::NUMBER},                  {nt::CHAR_SPECIAL, u"\u25E6", GlyphType::HOLLOW_BULLET},
        {nt::CHAR_SPECIAL, u"\u25CB", GlyphType::HOLLOW_BULLET}, {nt::CHAR_SPECIAL, u"\u25AA", GlyphType::SQUARE_BULLET},
        {nt::CHAR_SPECIAL, u"\u25A0", GlyphType::SQUARE_BULLET}, {nt::CHAR_SPECIAL, u"\u2022", GlyphType::BULLET},
        {nt::CHAR_SPECIAL, u"", GlyphType::BULLET},            {nt::NUMBER_NONE, u"\u25A0", GlyphType::SQUARE_BULLET},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numberingType);
        // New rules are made on each pass and only level 1 is replaced, so no earlier case carries
        // over into the next.
        Reference<container::XIndexReplace> rules(doc.create(u"com.qam.vexo.text.NumberingRules"), REF_QUERY_THROW);
        rules->replaceByIndex(1, Any(Sequence<PropertyValue>{
                                     {u"NumberingType", 0, Any(c.numberingType), beans::PropertyState_DIRECT_VALUE},
                                     {u"BulletChar", 0, Any(OUString(std::u16string_view(c.bullet))),
                                      beans::PropertyState_DIRECT_VALUE}}));
        doc.props(0)->setPropertyValue(u"NumberingRules", Any(rules));
        // Level 1 is selected so that the replaced entry is the one that gets read.
        doc.props(0)->setPropertyValue(u"NumberingLevel", Any(static_cast<std::int16_t>(1)));
        const Optional<std::int32_t> glyph = p->getGlyphType();
        ASSERT_TRUE(glyph.IsPresent);
        EXPECT_EQ(glyph.Value, c.glyph);
    }
}

} // namespace
} // namespace corvane::test
