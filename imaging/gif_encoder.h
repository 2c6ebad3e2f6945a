#pragma once
// Writing GIF files: a picture reduced to at most 256 colours, compressed
// with LZW.

#include "imaging/decoded_image.h"

#include <cstdint>
#include <vector>

struct IndexedImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> palette;      // 0xRRGGBB, at most 256 entries
    std::vector<unsigned char> indices; // one per pixel, rows from the top
};

// The image's own colours in the order they first appear when it has at
// most 256 of them; otherwise a fixed palette of 8 reds, 8 greens and 4
// blues that every pixel is rounded to.
IndexedImage indexImage(const DecodedImage& image);

// A GIF89a file of one frame with the palette as its global colour table.
std::vector<unsigned char> encodeGif(const IndexedImage& image);
