#pragma once
// The width and height a picture file declares in its head, read without
// decoding anything, so that a picture too large to decode is refused with
// its own message before the decoder sees it.

#include <cstdint>
#include <optional>
#include <span>

struct DeclaredSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The size of a JPEG (from its first frame header), GIF, PNG or BMP file;
// nothing when the head is not one of them or ends too early.
std::optional<DeclaredSize> readDeclaredSize(std::span<const unsigned char> file);
