#pragma once
// Small pictures made in code for the imaging tests.

#include "imaging/decoded_image.h"

#include <cstdint>
#include <functional>

// An opaque image whose pixel (x, y) has the colour 0xRRGGBB colourAt gives.
inline DecodedImage makeImage(int32_t width, int32_t height,
                              const std::function<uint32_t(int, int)>& colourAt) {
    DecodedImage image;
    allocateImage(image, width, height);
    unsigned char* at = image.pixels.get();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, at += 4) {
            const uint32_t colour = colourAt(x, y);
            at[0] = static_cast<unsigned char>(colour);
            at[1] = static_cast<unsigned char>(colour >> 8);
            at[2] = static_cast<unsigned char>(colour >> 16);
            at[3] = 0xFF;
        }
    return image;
}

inline uint32_t pixelAt(const DecodedImage& image, int x, int y) {
    const unsigned char* at = image.pixels.get() + image.stride() * y + 4 * x;
    return static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[1]) << 8 | at[0];
}
