#pragma once
// A decoded picture: 32-bit pixels, blue, green, red, alpha in each, rows
// from the top. This is the layout of a top-down 32-bit DIB, so GDI draws it
// without a copy.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

struct PixelsFree {
    void operator()(unsigned char* pixels) const { std::free(pixels); }
};
using PixelBuffer = std::unique_ptr<unsigned char, PixelsFree>;

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    // Bit depth of the picture it came from (1 to 32); the pixels are 32-bit.
    int32_t sourceBitsPerPixel = 0;
    PixelBuffer pixels; // width * height * 4 bytes

    std::size_t stride() const { return static_cast<std::size_t>(width) * 4; }
    std::size_t byteCount() const { return stride() * static_cast<std::size_t>(height); }
};

// A new image of that size, every pixel opaque black; false without memory.
bool allocateImage(DecodedImage& image, int32_t width, int32_t height);
