#include "imaging/picture_head.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

uint32_t bigEndian(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | at[i];
    return value;
}

uint32_t littleEndian(const unsigned char* at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

bool startsWith(std::span<const unsigned char> file, const char* text, std::size_t length) {
    return file.size() >= length && std::memcmp(file.data(), text, length) == 0;
}

// Walks the segments to the first start-of-frame marker; each step moves on
// by the segment's length, so the walk ends within the file.
std::optional<DeclaredSize> jpegSize(std::span<const unsigned char> file) {
    std::size_t at = 2;
    while (at + 4 <= file.size()) {
        if (file[at] != 0xFF)
            return std::nullopt;
        const unsigned char marker = file[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 9 > file.size())
                return std::nullopt;
            DeclaredSize size{bigEndian(&file[at + 7], 2), bigEndian(&file[at + 5], 2),
                              PictureKind::jpeg};
            if (at + 10 <= file.size())
                size.channels = file[at + 9];
            // Start-of-frame markers 2, 6, 10 and 14 begin progressive pictures.
            size.interlaced = (marker & 0x03) == 0x02;
            return size;
        }
        at += 2 + bigEndian(&file[at + 2], 2);
    }
    return std::nullopt;
}

// The IHDR chunk follows the signature: size, then bit depth, colour type,
// compression, filter and interlace method, a byte each.
DeclaredSize pngSize(std::span<const unsigned char> file) {
    DeclaredSize size{bigEndian(&file[16], 4), bigEndian(&file[20], 4), PictureKind::png};
    if (file.size() < 29)
        return size;
    // Samples per pixel by colour type: grey, -, RGB, palette, grey and alpha, -, RGBA.
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const unsigned colourType = file[25];
    size.bitDepth = file[24];
    size.channels = colourType < std::size(kChannels) ? kChannels[colourType] : 4;
    size.palette = colourType == 3;
    size.interlaced = file[28] != 0;
    return size;
}

} // namespace

std::optional<DeclaredSize> readDeclaredSize(std::span<const unsigned char> file) {
    if (startsWith(file, "\x89PNG\r\n\x1a\n", 8) && file.size() >= 24)
        return pngSize(file);
    if (startsWith(file, "GIF", 3) && file.size() >= 10)
        return DeclaredSize{littleEndian(&file[6], 2), littleEndian(&file[8], 2), PictureKind::gif};
    if (startsWith(file, "BM", 2) && file.size() >= 26) {
        // The old 12-byte core header holds 16-bit sizes.
        if (littleEndian(&file[14], 4) == 12)
            return DeclaredSize{littleEndian(&file[18], 2), littleEndian(&file[20], 2)};
        // Rows may run from the top: the height's sign says which way.
        const auto height = static_cast<int32_t>(littleEndian(&file[22], 4));
        return DeclaredSize{littleEndian(&file[18], 4),
                            static_cast<uint32_t>(std::llabs(static_cast<long long>(height)))};
    }
    if (startsWith(file, "\xFF\xD8", 2))
        return jpegSize(file);
    return std::nullopt;
}
