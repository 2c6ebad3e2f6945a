#pragma once
// The width and height a picture file declares in its head, read without
// decoding anything, so that a picture too large to decode is refused with
// its own message before the decoder sees it.

#include <cstdint>
#include <optional>
#include <span>

enum class PictureKind { png, gif, bmp, jpeg };

struct DeclaredSize {
    uint32_t width = 0;
    uint32_t height = 0;
    PictureKind kind = PictureKind::bmp;
    // How the pixels are stored, as far as the head says: a PNG's bits per
    // sample, samples per pixel (1 for a palette), palette and interlacing;
    // a JPEG's components, with interlaced for a progressive one.
    int bitDepth = 8;
    int channels = 4;
    bool palette = false;
    bool interlaced = false;
};

// The size of a JPEG (from its first frame header), GIF, PNG or BMP file,
// with the layout of a PNG or JPEG; nothing when the head is not one of them
// or ends too early.
std::optional<DeclaredSize> readDeclaredSize(std::span<const unsigned char> file);
