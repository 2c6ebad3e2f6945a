/*
 * Words an imaging code for the user. Two codes have messages of their own; the others are looked
 * up in a table of codes for unreadable data, and a code not found there gets the general library
 * message with its number. Success has no case here, so 0 would read as a library error.
 */
#include "imaging/imaging_errors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

// The codes that say the data is not a picture this library can read.
constexpr std::array<int, 23> kCorruptCodes = {-70, -68, -64, -63, -62, -53, -50, -44,
                                               -43, -27, -25, -24, -23, -22, -21, -20,
                                               -19, -17, -16, -15, -14, -13, -12};

std::string withCode(const char* text, int code) {
    return std::string(text) + " (code: " + std::to_string(code) + ").";
}

} // namespace

std::string formatPictureError(int code) {
    if (code == kImagingUnsupported)
        return "The conversion of this image is not supported. Try a color BMP instead of a "
               "monochrome BMP.";
    if (code == kImagingTooLarge) {
        char text[200];
        // The figures come from the constants the decoder checks, so message and limit cannot
        // drift apart: 16384 pixels, 256 MB and 768 MB.
        std::snprintf(text, sizeof text,
                      "The picture is too large to be shown: it may be at most %d pixels a "
                      "side and %lld MB decoded, and need at most %lld MB while it is decoded.",
                      kMaxPictureSide, kMaxDecodedBytes / (1024 * 1024),
                      kMaxDecoderBytes / (1024 * 1024));
        return text;
    }
    // For example, -20 is in the table and reads as corrupt, while -30 falls through to the
    // general message.
    if (std::find(kCorruptCodes.begin(), kCorruptCodes.end(), code) != kCorruptCodes.end())
        return withCode("The image format is unsupported or the image is corrupt", code);
    return withCode("Image processing library error", code);
}
