/*
 * Encodes small greyscale images in memory with libpng, libjpeg and giflib. Each encoder writes
 * into a std::string through a callback or a memory destination. Every pixel comes from shade(),
 * so a given size always gives the same bytes. libpng and libjpeg report errors by longjmp, so
 * their encoders keep plain values only after setjmp, return false, and the public functions turn
 * that into std::runtime_error.
 */
#include <testsupport/images/Images.hxx>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace testsupport::images {
namespace {

// A byte gradient over both axes: for x=1 and y=2, 37 + 182 = 219; the mask keeps larger sums
// within 0..255.
unsigned char shade(int x, int y) { return static_cast<unsigned char>((x * 37 + y * 91) & 0xff); }

// libpng hands each chunk of output to this callback, together with the string that
// png_set_write_fn registered, and the chunk is appended to that string.
void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Nothing is buffered outside the string, so there is nothing to flush.
void pngFlush(png_structp) {}

// Plain values only between setjmp and the end: nothing to destroy on longjmp.
bool encodePng(int width, int height, unsigned pixelsPerMetre, std::string* out, std::vector<unsigned char>* row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng longjmps back here on any error after this point; both structs are freed and false
    // becomes a runtime_error in png().
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, pngWrite, pngFlush);
    // 8-bit greyscale means one byte per pixel, so the row buffer of width bytes holds exactly one
    // image row.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Both axes get the same density; 0 writes no pHYs chunk at all.
    if (pixelsPerMetre > 0) png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) (*row)[x] = shade(x, y);
        png_write_row(png, row->data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};
// libjpeg requires error_exit not to return. The cast works because base is the first member of
// JpegErrors and cinfo.err points at it.
void jpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }

bool encodeJpeg(int width, int height, DensityUnit unit, int xDensity, int yDensity, std::string* out,
                std::vector<unsigned char>* row) {
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFail;
    // jpeg_mem_dest allocates this buffer with malloc; it is released with free on both the error
    // path and the success path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 1;
    cinfo.in_color_space = JCS_GRAYSCALE;
    // jpeg_set_defaults reads in_color_space and resets the JFIF density fields, so it must run
    // after the colour space is set and before the density is set.
    jpeg_set_defaults(&cinfo);
    cinfo.write_JFIF_header = TRUE;
    // DensityUnit's values 0, 1 and 2 are the JFIF unit codes, so the enum is cast directly.
    cinfo.density_unit = static_cast<UINT8>(unit);
    cinfo.X_density = static_cast<UINT16>(xDensity);
    cinfo.Y_density = static_cast<UINT16>(yDensity);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline is the number of the row about to be written and advances by one with each
        // jpeg_write_scanlines call.
        for (int x = 0; x < width; ++x) (*row)[x] = shade(x, static_cast<int>(cinfo.next_scanline));
        JSAMPROW rows[1] = {row->data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size hold the complete file only after jpeg_finish_compress.
    out->assign(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return true;
}

int gifWrite(GifFileType* gif, const GifByteType* data, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
    return n;
}

} // namespace

std::string png(int width, int height, unsigned pixelsPerMetre) {
    std::string out;
    std::vector<unsigned char> row(static_cast<std::size_t>(width));
    if (!encodePng(width, height, pixelsPerMetre, &out, &row)) throw std::runtime_error("png: encoding failed");
    return out;
}

std::string jpeg(int width, int height, DensityUnit unit, int xDensity, int yDensity) {
    std::string out;
    std::vector<unsigned char> row(static_cast<std::size_t>(width));
    if (!encodeJpeg(width, height, unit, xDensity, yDensity, &out, &row))
        throw std::runtime_error("jpeg: encoding failed");
    return out;
}

std::string gif(int width, int height) {
    std::string out;
    int error = 0;
    // giflib passes each block of output to gifWrite with &out as UserData.
    GifFileType* file = EGifOpen(&out, gifWrite, &error);
    if (!file) throw std::runtime_error("gif: cannot start encoding");
    // Four greys form a 2-bit palette, and shade() % 4 picks the index: 219 % 4 = 3, which is
    // white.
    GifColorType colours[4] = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Colour resolution 2 and background index 0. The && chain stops at the first failure, and the
    // row loop below checks ok before each line.
    bool ok = map && EGifPutScreenDesc(file, width, height, 2, 0, map) == GIF_OK &&
              EGifPutImageDesc(file, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) line[x] = static_cast<GifPixelType>(shade(x, y) % 4);
        ok = EGifPutLine(file, line.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The file is closed even after a failure so the handle is released; a failing close also
    // counts as a failed encoding.
    if (EGifCloseFile(file, &error) != GIF_OK) ok = false;
    if (!ok) throw std::runtime_error("gif: encoding failed");
    return out;
}

::zel::uno::Sequence<std::int8_t> toSequence(const std::string& bytes) {
    // The bytes are reinterpreted as signed 8-bit values, and the length is narrowed to the
    // sequence's 32-bit size.
    return ::zel::uno::Sequence<std::int8_t>(reinterpret_cast<const std::int8_t*>(bytes.data()),
                                          static_cast<std::int32_t>(bytes.size()));
}

} // namespace testsupport::images
