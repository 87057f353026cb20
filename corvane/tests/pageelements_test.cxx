// Page elements and shapes: kinds, geometry in points, removal, conversion to a
// shape, the text of a shape, and the operations that fail.

#include "deck.hxx"

#include <cmath>
#include <limits>
#include <optional>

namespace corvane::test {
namespace {

using ::com::qam::vexo::beans::PropertyValue;
using ::zel::uno::Sequence;

// These helpers build the nested property lists of a custom shape's geometry. Each entry has
// handle 0 and a default state.
Sequence<PropertyValue> entries(std::initializer_list<PropertyValue> list) { return Sequence<PropertyValue>(list); }
PropertyValue entry(const char16_t* name, const Any& value) { return PropertyValue{OUString(name), 0, value, {}}; }

// The page element type follows the host shape's service name. Graphic objects are images, media
// shapes are videos, and connectors count as lines. Embedded objects, charts, applets, plugins,
// frames and controls are unsupported. Text, custom, title, outliner and page shapes are plain
// shapes. The drawing and presentation variants of a name agree.
TEST_F(HostTest, PageElementTypesOfEveryShapeType) {
    auto model = officehost::openPresentationDocument();
    const struct {
        const char16_t* type;
        PageElementType expected;
    } cases[] = {
        {u"com.qam.vexo.drawing.GraphicObjectShape", PageElementType::IMAGE},
        {u"com.qam.vexo.presentation.GraphicObjectShape", PageElementType::IMAGE},
        {u"com.qam.vexo.drawing.MediaShape", PageElementType::VIDEO},
        {u"com.qam.vexo.presentation.MediaShape", PageElementType::VIDEO},
        {u"com.qam.vexo.drawing.TableShape", PageElementType::TABLE},
        {u"com.qam.vexo.presentation.TableShape", PageElementType::TABLE},
        {u"com.qam.vexo.drawing.GroupShape", PageElementType::GROUP},
        {u"com.qam.vexo.drawing.LineShape", PageElementType::LINE},
        {u"com.qam.vexo.drawing.ConnectorShape", PageElementType::LINE},
        {u"com.qam.vexo.drawing.OLE2Shape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.presentation.OLE2Shape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.presentation.ChartShape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.presentation.CalcShape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.presentation.OrgChartShape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.drawing.AppletShape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.drawing.PluginShape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.drawing.FrameShape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.drawing.ControlShape", PageElementType::UNSUPPORTED},
        {u"com.qam.vexo.drawing.TextShape", PageElementType::SHAPE},
        {u"com.qam.vexo.drawing.CustomShape", PageElementType::SHAPE},
        {u"com.qam.vexo.presentation.TitleTextShape", PageElementType::SHAPE},
        {u"com.qam.vexo.presentation.OutlinerShape", PageElementType::SHAPE},
        {u"com.qam.vexo.presentation.PageShape", PageElementType::SHAPE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OUString(c.type));
        auto shape = newHostShape(model, c.type);
        EXPECT_EQ(presentation::pageElementType(shape), c.expected);
        // An element made with no page reports the same type as the free function.
        EXPECT_EQ(presentation::makePageElement({}, shape)->getPageElementType(), c.expected);
    }
}

// A custom shape is word art only when its geometry holds an outer TextPath entry whose value is
// itself a property list with an inner TextPath set to true.
TEST_F(HostTest, WordArtIsACustomShapeWithTextOnAPath) {
    auto model = officehost::openPresentationDocument();
    const struct {
        const char* what;
        Sequence<PropertyValue> geometry;
        PageElementType expected;
    } cases[] = {
        {"inner true", entries({entry(u"TextPath", Any(entries({entry(u"TextPath", Any(true))})))}),
         PageElementType::WORD_ART},
        {"inner false", entries({entry(u"TextPath", Any(entries({entry(u"TextPath", Any(false))})))}),
         PageElementType::SHAPE},
        {"no inner entry", entries({entry(u"TextPath", Any(entries({entry(u"ScaleX", Any(true))})))}),
         PageElementType::SHAPE},
        {"inner not a boolean", entries({entry(u"TextPath", Any(entries({entry(u"TextPath", Any(std::int32_t(1)))})))}),
         PageElementType::SHAPE},
        {"found only in a later outer entry",
         entries({entry(u"TextPath", Any(entries({entry(u"Other", Any(false))}))), entry(u"Type", Any(OUString(u"x"))),
                  entry(u"TextPath", Any(entries({entry(u"TextPath", Any(true))})))}),
         PageElementType::WORD_ART},
        {"the first inner decides",
         entries({entry(u"TextPath", Any(entries({entry(u"TextPath", Any(false))}))),
                  entry(u"TextPath", Any(entries({entry(u"TextPath", Any(true))})))}),
         PageElementType::SHAPE},
        {"outer value not a sequence", entries({entry(u"TextPath", Any(true))}), PageElementType::SHAPE},
        {"empty geometry", entries({}), PageElementType::SHAPE},
    };
    // Outer entries are scanned in order, and one whose inner list has no TextPath is skipped. The
    // first inner TextPath found decides, so a later true does not override an earlier false. A
    // non-boolean inner value, a non-list outer value and empty geometry each give a plain shape.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shape = newHostShape(model, u"com.qam.vexo.drawing.CustomShape");
        hostProps(shape)->setPropertyValue(u"CustomShapeGeometry", Any(c.geometry));
        EXPECT_EQ(presentation::pageElementType(shape), c.expected);
    }
}

// The host keeps positions and sizes in hundredths of a millimetre, and the wrapper reads them in
// points by multiplying by 72/2540. For example, 100 hundredths are about 2.83 points.
TEST_F(DeckTest, GeometryInPoints) {
    deck().textBox(u"box");
    auto host = deck().lastShape();
    host->setPosition({100, 200});
    host->setSize({300, 400});
    Reference<XPageElement> element = slide(1)->getPageElements()[2];
    EXPECT_EQ(element->getLeft(), 100 * 0.028346456692913385);
    EXPECT_EQ(element->getTop(), 200 * 0.028346456692913385);
    EXPECT_EQ(element->getWidth(), 300 * 0.028346456692913385);
    EXPECT_EQ(element->getHeight(), 400 * 0.028346456692913385);
    EXPECT_TRUE(sameObject(element->setLeft(72), element));
    // 72 points is one inch, stored as 2540, and the top is left as it was.
    EXPECT_EQ(host->getPosition(), (vx::awt::Point{2540, 200}));
    EXPECT_EQ(element->getLeft(), 72.0);
    // Writing converts points to hundredths and rounds to nearest. -10 points is -352.78 and
    // becomes -353, and 10 points becomes 353.
    element->setLeft(-10)->setTop(10);  // chained on the same shape
    EXPECT_EQ(host->getPosition(), (vx::awt::Point{-353, 353}));
    element->setWidth(0);
    EXPECT_EQ(host->getSize(), (vx::awt::Size{0, 400}));
    element->setHeight(72);
    EXPECT_EQ(host->getSize(), (vx::awt::Size{0, 2540}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes must be non-negative numbers, and positions must be finite and in range. 61000000
    // points would be about 2.15 billion hundredths, past the 32-bit maximum. Every refused call
    // leaves the shape as it was.
    expectFailure([&] { element->setWidth(-0.5); }, u"expected a non-negative size in points, got -0.5");
    expectFailure([&] { element->setHeight(nan); }, u"expected a non-negative size in points, got nan");
    expectFailure([&] { element->setTop(nan); },
                  u"expected a length in points that fits the page coordinate range, got nan");
    expectFailure([&] { element->setLeft(61000000); },
                  u"expected a length in points that fits the page coordinate range, got 61000000");
    EXPECT_EQ(host->getSize(), (vx::awt::Size{0, 2540}));
    EXPECT_EQ(host->getPosition(), (vx::awt::Point{-353, 353}));
    // The shape wrapper shares the same operations.
    Reference<XShape> shape = element->asShape();
    shape->setTop(0)->setWidth(1);
    EXPECT_EQ(host->getPosition(), (vx::awt::Point{-353, 0}));
    EXPECT_EQ(shape->getWidth(), 35 * 0.028346456692913385);
}

// After the graphic object is added the slide has three elements. Element 1 converts to a shape
// over the same host object, while the graphic at index 2 refuses the conversion.
TEST_F(DeckTest, ElementsAsShapesAndRemoval) {
    deck().shape(u"com.qam.vexo.drawing.GraphicObjectShape");
    auto elements = slide(1)->getPageElements();
    ASSERT_EQ(elements.getLength(), 3);
    EXPECT_TRUE(sameObject(elements[1]->asShape()->getuno(), elements[1]->getuno()));
    expectFailure([&] { elements[2]->asShape(); }, u"asShape: the page element is not a shape");
    // Removing through a page element and removing through a shape wrapper both take the shape off
    // the host slide.
    elements[2]->remove();
    EXPECT_EQ(slide(1)->getPageElements().getLength(), 2);
    slide(1)->getShapes()[0]->remove();
    EXPECT_EQ(testsupport::draw::shapesOf(deck().slideAt(1)).size(), 1u);
    // An element whose page is unknown has nothing to be removed from.
    Reference<XPageElement> loose = presentation::makePageElement({}, deck().lastShape());
    EXPECT_EQ(loose->getWidth(), hostShape(loose)->getSize().Width * 0.028346456692913385);
    expectFailure([&] { loose->remove(); }, u"unsatisfied query for interface of type com.qam.vexo.drawing.XShapes!",
                  false);
}

// A page shape wrapped as a shape cannot hold text, so getText throws. A shape with text returns a
// range over the host shape itself.
TEST_F(DeckTest, OnlyShapesWithTextGiveTheirText) {
    deck().shape(u"com.qam.vexo.presentation.PageShape");
    Reference<XShape> picture = presentation::makeShape(deck().slideAt(1), deck().lastShape());
    expectFailure([&] { picture->getText(); }, u"getText: shape cannot hold text");
    Reference<XTextRange> text = slide(1)->getShapes()[1]->getText();
    EXPECT_TRUE(sameObject(text->getuno(), testsupport::draw::shapesOf(deck().slideAt(1))[1]));
    EXPECT_EQ(text->asString(), u"Revenue grew\nCosts fell\n");
}

} // namespace
} // namespace corvane::test
