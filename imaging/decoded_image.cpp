/*
 * Makes an opaque black picture, setting the size only once the memory is there, so a failed call
 * leaves an empty image of 0 by 0.
 */
#include "imaging/decoded_image.h"

#include <cstring>

bool allocateImage(DecodedImage& image, int32_t width, int32_t height) {
    image = DecodedImage();
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // A size of zero still asks for one byte, since malloc(0) may return null and would pass for a
    // lack of memory.
    PixelBuffer pixels(static_cast<unsigned char*>(std::malloc(bytes == 0 ? 1 : bytes)));
    if (!pixels)
        return false;
    for (std::size_t i = 0; i < bytes; i += 4) {
        std::memset(pixels.get() + i, 0, 3);
        pixels.get()[i + 3] = 0xFF;
    }
    image.width = width;
    image.height = height;
    image.sourceBitsPerPixel = 32;
    image.pixels = std::move(pixels);
    return true;
}
