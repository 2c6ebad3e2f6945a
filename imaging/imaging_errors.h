#pragma once
// The codes of the imaging layer and the message each one gives.

#include <string>

enum ImagingCode : int {
    kImagingOk = 0,
    kImagingNoMemory = -1,
    kImagingUnknownFormat = -11, // an output format other than 1 to 4
    kImagingCorrupt = -20,       // damaged, truncated or not a picture
    kImagingUnsupported = -26,   // a conversion that cannot be done
    kImagingWriteFailed = -30,
    kImagingTooLarge = -90, // above the size this program decodes
};

// Pictures larger than this are refused before they are decoded: their
// side, their decoded pixels, and what the decoder holds on the way (the
// inflated rows, the picture at its own depth, conversions), which for a
// PNG of 16-bit samples or interlaced rows is several times the pixels.
constexpr int kMaxPictureSide = 16384;
constexpr long long kMaxDecodedBytes = 256LL * 1024 * 1024;
constexpr long long kMaxDecoderBytes = 768LL * 1024 * 1024;

// The message for a code: corrupt or unsupported image, an impossible
// conversion, a picture too large, or a general library error.
std::string formatPictureError(int code);
