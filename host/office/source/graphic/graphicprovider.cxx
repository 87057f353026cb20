// The service "com.qam.vexo.graphic.GraphicProvider" and the graphics it makes.
//
// GraphicProviderImpl models a provider that loads an image from the file that
// a descriptor's "URL" names (file URLs only) and tells the format from the
// bytes; it decodes PNG, JPEG and GIF (decoders.hxx).  It leaves out every other
// way of naming an image (streams, private URLs, in-memory data), other
// formats, and descriptor properties other than "URL".
//
// GraphicImpl models a loaded image by its format, sizes and encoded bytes
// (which a document file stores again): the pixels are decoded to check the
// data and then dropped, since nothing in this host draws.

#include "graphic/decoders.hxx"
#include "graphic/graphicdata.hxx"

#include <com/qam/vexo/graphic/graphic.hxx>
#include <com/qam/vexo/io/io.hxx>
#include <com/qam/vexo/lang/exceptions.hxx>
#include <cppu/implbase.hxx>
#include <cppu/servicemanager.hxx>
#include <officehost/services.hxx>
#include <osl/file.hxx>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace officehost::graphic {
namespace {

namespace vx = ::com::qam::vexo;
using ::zel::uno::Reference;
using ::zel::uno::Sequence;

constexpr char16_t kService[] = u"com.qam.vexo.graphic.GraphicProvider";
constexpr double kDefaultDpi = 96.0;

// Pixels at a resolution as hundredths of a millimetre, rounded to the nearest.
std::int32_t hundredths(std::int32_t pixels, double dpi) {
    return static_cast<std::int32_t>(std::lround(pixels * 2540.0 / (dpi > 0 ? dpi : kDefaultDpi)));
}

class GraphicImpl : public cppu::WeakImplHelper<vx::graphic::XGraphic> {
public:
    GraphicImpl(const ImageInfo& info, EncodedImage bytes) : info_(info), bytes_(std::move(bytes)) {}

    OUString getMimeType() override { return OUString::createFromAscii(info_.mimeType.c_str()); }
    vx::awt::Size getSizePixel() override { return {info_.width, info_.height}; }
    vx::awt::Size getSize100thMM() override {
        return {hundredths(info_.width, info_.dpiX), hundredths(info_.height, info_.dpiY)};
    }

    const EncodedImage& bytes() const { return bytes_; }

private:
    const ImageInfo info_;
    const EncodedImage bytes_;
};

class GraphicProviderImpl : public cppu::WeakImplHelper<vx::graphic::XGraphicProvider> {
public:
    Reference<vx::graphic::XGraphic> queryGraphic(const Sequence<vx::beans::PropertyValue>& descriptor) override {
        OUString url;
        bool found = false;
        for (const auto& property : descriptor)
            if (property.Name == u"URL") found = property.Value >>= url;
        if (!found)
            throw vx::lang::IllegalArgumentException(u"queryGraphic: the descriptor names no URL", {}, 0);
        return graphicFromBytes(std::make_shared<const std::string>(read(url)));
    }

private:
    static std::string read(const OUString& url) {
        OUString path;
        if (!url.startsWith(u"file:") || osl::FileBase::getSystemPathFromFileURL(url, path) != osl_File_E_None)
            throw vx::io::IOException(u"queryGraphic: cannot read " + url);
        std::ifstream in(path.toUtf8().getStr(), std::ios::binary);
        if (!in) throw vx::io::IOException(u"queryGraphic: cannot read " + url);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw vx::io::IOException(u"queryGraphic: cannot read " + url);
        return bytes;
    }
};

void registerGraphicProvider(const Reference<::zel::uno::XComponentContext>& context) {
    cppu::registerService(context, kService, [](const auto&, const auto&) {
        return Reference<::zel::uno::XInterface>(static_cast<vx::graphic::XGraphicProvider*>(new GraphicProviderImpl));
    });
}

officehost::ServiceRegistration registration(&registerGraphicProvider);

} // namespace

Reference<vx::graphic::XGraphic> graphicFromBytes(EncodedImage bytes) {
    if (!bytes) return {};
    const std::optional<ImageInfo> info =
        decodeImage(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    if (!info) return {};
    return new GraphicImpl(*info, std::move(bytes));
}

EncodedImage bytesOf(const Reference<vx::graphic::XGraphic>& graphic) {
    auto* impl = dynamic_cast<GraphicImpl*>(graphic.get());
    return impl ? impl->bytes() : nullptr;
}

} // namespace officehost::graphic
