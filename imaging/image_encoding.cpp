/*
 * Turns a decoded picture, held blue first at four bytes a pixel, into the bytes of a file. The
 * format and the picture are checked before a pixel is read. GIF then goes through palette
 * indexing and its own encoder, while the other formats are repacked red first and handed to stb.
 */
#include "imaging/image_encoding.h"

#include "imaging/gif_encoder.h"
#include "imaging/imaging_errors.h"
#include "imaging/stb_calls.h"

namespace {

// Alpha sits at offset 3 of each four-byte pixel. The scan stops at the first value below 255, so
// an opaque picture is read to its end.
bool hasTransparency(const DecodedImage& image) {
    const unsigned char* pixels = image.pixels.get();
    for (std::size_t i = 3; i < image.byteCount(); i += 4)
        if (pixels[i] != 0xFF)
            return true;
    return false;
}

// stb writes red first, with 3 or 4 components.
std::vector<unsigned char> redFirstPixels(const DecodedImage& image, int components) {
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    std::vector<unsigned char> out(pixels * static_cast<std::size_t>(components));
    const unsigned char* from = image.pixels.get();
    unsigned char* to = out.data();
    for (std::size_t i = 0; i < pixels; ++i, from += 4, to += components) {
        to[0] = from[2];
        to[1] = from[1];
        to[2] = from[0];
        if (components == 4)
            to[3] = from[3];
    }
    return out;
}

} // namespace

int encodeImage(const DecodedImage& image, int format, std::vector<unsigned char>& out) {
    out.clear();
    if (format < kFormatBmp || format > kFormatPng)
        return kImagingUnknownFormat;
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return kImagingCorrupt;
    if (format == kFormatGif) {
        out = encodeGif(indexImage(image));
        return kImagingOk;
    }
    // PNG is tested first, which spares BMP and JPEG the scan. Their alpha is dropped, not blended
    // in.
    const int components = format == kFormatPng && hasTransparency(image) ? 4 : 3;
    const std::vector<unsigned char> pixels = redFirstPixels(image, components);
    const StbFormat stbFormat = format == kFormatBmp    ? StbFormat::bmp
                                : format == kFormatJpeg ? StbFormat::jpeg
                                                        : StbFormat::png;
    if (!stbEncode(stbFormat, pixels.data(), image.width, image.height, components, out)) {
        // Part of the file may already have been appended when stb fails, so the fragment is
        // discarded.
        out.clear();
        return kImagingWriteFailed;
    }
    return kImagingOk;
}
