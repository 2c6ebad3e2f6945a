/*
 * Reads a picture's width and height from fixed offsets in its first bytes. readDeclaredSize picks
 * the format by signature and checks the length before reading a field; JPEG has no fixed place
 * for the size, so jpegSize walks its segments. The two byte-order helpers check no bounds
 * themselves.
 */
#include "dialogs/imaging/picture_head.h"

#include <cstdlib>
#include <cstring>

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
            // The frame header holds length, precision, height, then width: FF C0 00 11 08 01 E0
            // 02 80 gives 640 by 480.
            if (at + 9 > file.size())
                return std::nullopt;
            return DeclaredSize{bigEndian(&file[at + 7], 2), bigEndian(&file[at + 5], 2)};
        }
        // The length counts its own two bytes but not the marker's, so FF E0 00 10 at offset 2
        // leads to offset 20. Even a length of 0 moves on by 2.
        at += 2 + bigEndian(&file[at + 2], 2);
    }
    return std::nullopt;
}

} // namespace

std::optional<DeclaredSize> readDeclaredSize(std::span<const unsigned char> file) {
    if (startsWith(file, "\x89PNG\r\n\x1a\n", 8) && file.size() >= 24)
        return DeclaredSize{bigEndian(&file[16], 4), bigEndian(&file[20], 4)};
    if (startsWith(file, "GIF", 3) && file.size() >= 10)
        return DeclaredSize{littleEndian(&file[6], 2), littleEndian(&file[8], 2)};
    if (startsWith(file, "BM", 2) && file.size() >= 26) {
        // The old 12-byte core header holds 16-bit sizes.
        if (littleEndian(&file[14], 4) == 12)
            return DeclaredSize{littleEndian(&file[18], 2), littleEndian(&file[20], 2)};
        // Rows may run from the top: the height's sign says which way.
        const auto height = static_cast<int32_t>(littleEndian(&file[22], 4));
        // Widening first lets the lowest 32-bit height be negated without overflow; -480 becomes
        // 480.
        return DeclaredSize{littleEndian(&file[18], 4),
                            static_cast<uint32_t>(std::llabs(static_cast<long long>(height)))};
    }
    if (startsWith(file, "\xFF\xD8", 2))
        return jpegSize(file);
    return std::nullopt;
}
