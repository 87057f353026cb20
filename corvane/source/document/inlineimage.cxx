// An inline image: a graphic that stands in a paragraph like a character.
// Sizes are read and written in pixels of 1/96 inch, the host keeps them in
// hundredths of a millimetre (2540 hundredths are 96 pixels).

#include "elements.hxx"

#include <com/qam/vexo/graphic/graphic.hxx>
#include <com/qam/vexo/io/io.hxx>
#include <comphelper/processfactory.hxx>

#include <cmath>
#include <limits>

namespace corvane::detail {

using ::com::qam::vexo::frame::XModel;
using ::com::qam::vexo::graphic::XGraphic;
using ::com::qam::vexo::graphic::XGraphicProvider;
using ::com::qam::vexo::io::XTempFile;
using ::com::qam::vexo::lang::XMultiServiceFactory;

namespace {

// Converts a host length in hundredths of a millimetre to pixels as hundredths × 24 / 635, which
// is the same ratio as 2540 to 96. Values of types other than the listed integer types count as 0.
// For example, 2540 becomes 60960, then (60960 + 317) / 635 = 96.
std::int32_t pixelsOf(const Any& value) {
    using namespace ::zel::uno;
    std::int32_t hundredths = 0;
    const TypeClass c = value.getValueTypeClass();
    if (c == TypeClass_BYTE || c == TypeClass_SHORT || c == TypeClass_UNSIGNED_SHORT || c == TypeClass_LONG)
        value >>= hundredths;
    if (c == TypeClass_UNSIGNED_LONG) hundredths = static_cast<std::int32_t>(value.get<std::uint32_t>());
    // The product is taken in 64 bits because hundredths × 24 can leave the 32-bit range. Integer
    // division truncates toward zero, so the half-divisor of 317 is added for non-negative values
    // and subtracted for negative ones. This rounds to the nearest pixel on both sides of zero.
    const std::int64_t scaled = static_cast<std::int64_t>(hundredths) * 24;
    return static_cast<std::int32_t>(hundredths >= 0 ? (scaled + 317) / 635 : (scaled - 317) / 635);
}

// Rounds to the nearest hundredth, halves away from zero.  Pixel values whose
// hundredths leave the 32-bit range are refused instead of wrapping around.
std::int32_t hundredthsOf(std::u16string_view method, std::int32_t pixels) {
    // Pixels become hundredths as pixels × 635 / 24. Adding 12, half of 24, before the truncating
    // division rounds half away from zero, and negative values subtract it instead. For example, 1
    // pixel gives (635 + 12) / 24 = 26, and 96 pixels gives 2540. The product is taken in 64 bits
    // so it cannot overflow.
    const std::int64_t t = pixels >= 0 ? static_cast<std::int64_t>(pixels) * 635 + 12 : static_cast<std::int64_t>(pixels) * 635 - 12;
    const std::int64_t hundredths = t / 24;
    // Anything above roughly 81.16 million pixels in either direction gives more hundredths than
    // 32 bits hold, so it is refused here before any property is written.
    if (hundredths > std::numeric_limits<std::int32_t>::max() || hundredths < std::numeric_limits<std::int32_t>::min())
        throw RuntimeException(OUString(method) + u": expected a size in pixels that fits the page coordinate range, got " +
                               OUString::number(pixels));
    return static_cast<std::int32_t>(hundredths);
}

// Wraps a host graphic anchored as a character. Each size and alternative-text call reads or
// writes the host's property set anew, and nothing is cached. The parent is held only to answer
// getParent.
class InlineImageImpl : public ElementImpl<XInlineImage> {
public:
    InlineImageImpl(const Reference<XElement>& parent, const Reference<text::XTextContent>& image)
        : parent_(parent), image_(image) {}

    Reference<::zel::uno::XInterface> getuno() override { return image_; }

    Optional<Reference<XElement>> getParent() override { return optionalElement(parent_); }
    // The alternative title stands in for the text, and an image without a title reads as the
    // empty string.
    OUString getText() override {
        const Optional<OUString> title = getAltTitle();
        return title.IsPresent ? title.Value : OUString();
    }
    ElementType getType() override { return ElementType::INLINE_IMAGE; }
    // The graphic is removed from the text that holds its anchor, and this wrapper is returned.
    Reference<XElement> removeFromParent() override {
        removeContent(image_);
        return this;
    }

    Optional<OUString> getAltDescription() override { return alternative(u"Description"); }
    Optional<OUString> getAltTitle() override { return alternative(u"Title"); }
    // Width and height are read from the host in hundredths and converted to pixels on every call.
    std::int32_t getHeight() override { return pixelsOf(props()->getPropertyValue(u"Height")); }
    std::int32_t getWidth() override { return pixelsOf(props()->getPropertyValue(u"Width")); }
    Reference<XInlineImage> setAltDescription(const OUString& description) override {
        props()->setPropertyValue(u"Description", Any(description));
        return this;
    }
    Reference<XInlineImage> setAltTitle(const OUString& title) override {
        props()->setPropertyValue(u"Title", Any(title));
        return this;
    }
    // The pixel value is converted first, so a size outside the range throws before the host is
    // touched.
    Reference<XInlineImage> setHeight(std::int32_t height) override {
        props()->setPropertyValue(u"Height", Any(hundredthsOf(u"setHeight", height)));
        return this;
    }
    Reference<XInlineImage> setWidth(std::int32_t width) override {
        props()->setPropertyValue(u"Width", Any(hundredthsOf(u"setWidth", width)));
        return this;
    }

private:
    // Throws when the wrapper holds no content. Also throws, through REF_QUERY_THROW, when the
    // content offers no property set.
    Reference<beans::XPropertySet> props() {
        if (!image_.is()) throw RuntimeException(u"InlineImageImpl has no content");
        return Reference<beans::XPropertySet>(image_, REF_QUERY_THROW);
    }

    // An empty string is no alternative text; a value of another type counts as
    // present but empty.
    Optional<OUString> alternative(std::u16string_view property) {
        const Any value = props()->getPropertyValue(OUString(property));
        if (value.getValueTypeClass() != ::zel::uno::TypeClass_STRING) return {true, OUString()};
        const OUString s = value.get<OUString>();
        if (s.isEmpty()) return {};
        return {true, s};
    }

    const Reference<XElement> parent_;
    const Reference<text::XTextContent> image_;
};

} // namespace

Reference<XInlineImage> createInlineImage(const Reference<XElement>& parent, const Reference<text::XTextContent>& image) {
    return new InlineImageImpl(parent, image);
}

namespace {

// Returns an empty reference when there is no component context or service manager. Callers query
// the result with REF_QUERY_THROW.
Reference<::zel::uno::XInterface> createService(const OUString& name) {
    const Reference<::zel::uno::XComponentContext> context = comphelper::getProcessComponentContext();
    Reference<::com::qam::vexo::lang::XMultiComponentFactory> manager =
        context.is() ? context->getServiceManager() : nullptr;
    if (!manager.is()) return {};
    return manager->createInstanceWithContext(name, context);
}

// The host makes the graphic from a temporary file holding the bytes; the file
// and the provider go when this returns, also when it fails.  Empty when the
// bytes are no image the host can read.
Reference<XGraphic> loadGraphic(const Sequence<signed char>& bytes) {
    Reference<XTempFile> file(createService(u"com.qam.vexo.io.TempFile"), REF_QUERY_THROW);
    // The output is closed after writing so that the file is complete before the provider reads it
    // by its URL.
    file->getOutputStream()->writeBytes(bytes);
    file->getOutputStream()->closeOutput();
    Reference<XGraphicProvider> provider(createService(u"com.qam.vexo.graphic.GraphicProvider"), REF_QUERY_THROW);
    // The provider is given only the temporary file's URL to load from.
    const Sequence<beans::PropertyValue> descriptor{
        beans::PropertyValue{u"URL", 0, Any(file->getUri()), beans::PropertyState_DIRECT_VALUE}};
    return provider->queryGraphic(descriptor);
}

// Centimetres as hundredths of a millimetre, rounded half away from zero; a size
// that is no number or does not fit the host's 32-bit coordinates is refused.
std::int32_t hundredthsOfCentimetres(double centimetres) {
    // One centimetre is 1000 hundredths of a millimetre, so 2.5 cm gives 2500. A NaN fails both
    // comparisons, so the negated test refuses it along with values that are too large.
    const double hundredths = std::round(1000.0 * centimetres);
    if (!(hundredths >= std::numeric_limits<std::int32_t>::min() && hundredths <= std::numeric_limits<std::int32_t>::max()))
        throw RuntimeException(u"insertImage: expected a size in centimetres that fits the page coordinate range, got " +
                               OUString::number(centimetres));
    return static_cast<std::int32_t>(hundredths);
}

} // namespace

// Sets only the graphic and the as-character anchor and leaves the size to the host. The caller
// inserts the returned content.
Reference<text::XTextContent> createGraphicFromBlob(const Reference<XModel>& model, const Reference<XBlob>& blob) {
    if (!blob.is()) throw RuntimeException(u"createGraphicFromBlob: null blob");
    Reference<XGraphic> graphic = loadGraphic(blob->getBytes());
    if (!graphic.is()) throw RuntimeException(u"createGraphicFromBlob: failed to load graphic");
    Reference<text::XTextContent> content(
        Reference<XMultiServiceFactory>(model, REF_QUERY_THROW)->createInstance(u"com.qam.vexo.text.TextGraphicObject"),
        REF_QUERY_THROW);
    Reference<beans::XPropertySet> props(content, REF_QUERY_THROW);
    props->setPropertyValue(u"Graphic", Any(graphic));
    props->setPropertyValue(u"AnchorType", Any(text::TextContentAnchorType_AS_CHARACTER));
    return content;
}

// The new graphic is sized from the options, anchored as a character and inserted at the current
// controller's view cursor.
void insertImageAtView(const Reference<XModel>& model, const Sequence<signed char>& bytes, const ImageOptions& options) {
    Reference<text::XTextDocument> document(model, REF_QUERY_THROW);
    Reference<XGraphic> graphic = loadGraphic(bytes);
    if (!graphic.is()) throw RuntimeException(u"insertImage: failed to load graphic");
    Reference<::zel::uno::XInterface> object =
        Reference<XMultiServiceFactory>(model, REF_QUERY_THROW)->createInstance(u"com.qam.vexo.text.TextGraphicObject");
    Reference<text::XTextContent> content(object, REF_QUERY_THROW);
    Reference<beans::XPropertySet> props(object, REF_QUERY_THROW);
    // Both sizes are converted before any property is set, so a bad size throws before the object
    // is filled.
    const std::int32_t width = hundredthsOfCentimetres(options.width);
    const std::int32_t height = hundredthsOfCentimetres(options.height);
    props->setPropertyValue(u"Graphic", Any(graphic));
    props->setPropertyValue(u"Width", Any(width));
    props->setPropertyValue(u"Height", Any(height));
    props->setPropertyValue(u"AnchorType", Any(text::TextContentAnchorType_AS_CHARACTER));
    Reference<text::XTextViewCursorSupplier> supplier(model->getCurrentController(), REF_QUERY_THROW);
    Reference<text::XTextRange> cursor(supplier->getViewCursor(), REF_QUERY);
    if (!cursor.is()) throw RuntimeException(u"insertImage: no view cursor");
    // Passing false as the absorb flag inserts the image at the cursor without replacing any text
    // the cursor spans.
    document->getText()->insertTextContent(cursor, content, false);
}

} // namespace corvane::detail
