#include "imaging/image_decoding.h"

#include "imaging/decoder_guards.h"
#include "imaging/dib_layout.h"
#include "imaging/imaging_errors.h"
#include "imaging/picture_head.h"
#include "imaging/stb_calls.h"

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool withinBound(long long width, long long height) {
    return width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height * 4 <= kMaxDecodedBytes;
}

// The most the decoder holds at once for a picture of that head (an upper
// bound). The finished picture is 4 bytes a pixel; on the way:
// - a PNG is inflated into one buffer sized for its rows without
//   interlacing, which doubles when interlaced rows (or a stream longer than
//   the picture) run past it; the picture is then built at its own depth
//   (with a buffer of up to half of it for the passes of an interlaced one),
//   and converted to 8-bit RGBA in a new buffer unless it already is;
// - a JPEG keeps a plane of each component, padded to whole blocks, and a
//   progressive one 16-bit coefficients of each plane as well;
// - a GIF keeps a background and a history of its frame.
long long decoderBytes(const DeclaredSize& head) {
    const long long width = head.width;
    const long long height = head.height;
    const long long pixels = width * height;
    switch (head.kind) {
    case PictureKind::png: {
        const long long rowBytes = (width * head.channels * head.bitDepth + 7) / 8;
        const long long inflated = (rowBytes + 1) * height * (head.interlaced ? 2 : 1);
        // stb adds the alpha of an RGB picture while building it.
        const int builtChannels = head.channels == 3 ? 4 : head.channels;
        const long long built = pixels * builtChannels * (head.bitDepth == 16 ? 2 : 1);
        const long long passes = head.interlaced ? built / 2 : 0;
        const bool converted = head.palette || head.bitDepth == 16 || builtChannels != 4;
        return inflated + built + passes + (converted ? pixels * 4 : 0);
    }
    case PictureKind::jpeg: {
        const long long plane = (width + 16) * (height + 16);
        return plane * head.channels * (head.interlaced ? 3 : 1) + pixels * 4;
    }
    case PictureKind::gif:
        return pixels * 9;
    case PictureKind::bmp:
        return pixels * 4;
    }
    return pixels * 4;
}

bool isGif(std::span<const unsigned char> file) {
    return file.size() >= 3 && std::memcmp(file.data(), "GIF", 3) == 0;
}

// stb gives red first; the DIB layout wants blue first. Done a pixel at a
// time as one 32-bit word, which the compiler turns into vector code: a byte
// swap loop cost a tenth of a large PNG's decoding.
void swapRedAndBlue(unsigned char* pixels, std::size_t byteCount) {
    static_assert(std::endian::native == std::endian::little);
    for (std::size_t i = 0; i + 4 <= byteCount; i += 4) {
        std::uint32_t pixel;
        std::memcpy(&pixel, pixels + i, 4);
        pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
        std::memcpy(pixels + i, &pixel, 4);
    }
}

} // namespace

int readImageSize(std::span<const unsigned char> file, ImageSize& size) {
    size = ImageSize();
    if (file.empty() || file.size() > static_cast<std::size_t>(INT_MAX))
        return kImagingCorrupt;
    // The head is read first so that a picture too large gets its own
    // message: the decoder would only call it damaged.
    if (const std::optional<DeclaredSize> declared = readDeclaredSize(file);
        declared && (!withinBound(declared->width, declared->height) ||
                     decoderBytes(*declared) > kMaxDecoderBytes))
        return kImagingTooLarge;
    // Reading the size already takes in the JPEG's table definitions.
    if (!jpegSound(file) || !bmpHoldsItsPixels(file))
        return kImagingCorrupt;
    int width = 0;
    int height = 0;
    int components = 0;
    if (!stbReadInfo(file.data(), static_cast<int>(file.size()), &width, &height, &components))
        return kImagingCorrupt;
    if (width <= 0 || height <= 0)
        return kImagingCorrupt;
    if (!withinBound(width, height))
        return kImagingTooLarge;
    size.width = width;
    size.height = height;
    size.bitsPerPixel = isGif(file) ? 8 : components * 8;
    return kImagingOk;
}

int decodeImage(std::span<const unsigned char> file, DecodedImage& image) {
    image = DecodedImage();
    ImageSize size;
    if (const int code = readImageSize(file, size); code != kImagingOk)
        return code;
    int width = 0;
    int height = 0;
    int components = 0;
    PixelBuffer pixels(
        stbDecode(file.data(), static_cast<int>(file.size()), &width, &height, &components));
    if (!pixels || width != size.width || height != size.height)
        return kImagingCorrupt;
    image.width = width;
    image.height = height;
    image.sourceBitsPerPixel = size.bitsPerPixel;
    image.pixels = std::move(pixels);
    swapRedAndBlue(image.pixels.get(), image.byteCount());
    return kImagingOk;
}

int decodePackedDib(std::span<const unsigned char> dib, DecodedImage& image) {
    image = DecodedImage();
    if (!dibBitsOffset(dib))
        return kImagingCorrupt;
    const std::vector<unsigned char> file = bmpFileFromDib(dib);
    const int code = decodeImage(file, image);
    if (code == kImagingOk)
        image.sourceBitsPerPixel = readLittleEndian16(dib.data() + 14);
    return code;
}
