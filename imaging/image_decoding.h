#pragma once
// Reading JPEG, GIF (its first frame), PNG and BMP pictures from memory.
// The head is read first: a picture above the size bound is refused before
// any pixel is decoded, and damaged or truncated data gives a code, never a
// crash.

#include "imaging/decoded_image.h"

#include <cstdint>
#include <span>

struct ImageSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
};

// The size of a whole picture file; kImagingOk, kImagingCorrupt or
// kImagingTooLarge.
int readImageSize(std::span<const unsigned char> file, ImageSize& size);

// Decodes a whole picture file; kImagingOk or the code of the failure (the
// image is then empty).
int decodeImage(std::span<const unsigned char> file, DecodedImage& image);

// Decodes a packed DIB (a BMP file without its 14-byte file header).
int decodePackedDib(std::span<const unsigned char> dib, DecodedImage& image);
