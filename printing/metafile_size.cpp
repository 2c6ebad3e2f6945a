/*
 * Works out a metafile's display size in twips by choosing a scale, or an aspect ratio, from its
 * mapping mode. In the modes with a fixed scale the extents keep their sign, so a caller must
 * check for sizes of zero or less, as naturalPlacement does.
 */
#include "printing/metafile_size.h"

namespace {

enum MappingMode {
    kModeText = 1,
    kModeLowMetric = 2,
    kModeHighMetric = 3,
    kModeLowEnglish = 4,
    kModeHighEnglish = 5,
    kModeTwips = 6,
    kModeIsotropic = 7,
    kModeAnisotropic = 8,
};

constexpr int32_t kTwoInches = 2880;

TwipsSize scaled(int xExtent, int yExtent, int32_t twips, int32_t units) {
    // The product is taken in 64 bits before dividing. With 1440 over 2540, an extent of 2540
    // becomes 1440 twips, one inch.
    return {static_cast<int32_t>(int64_t{xExtent} * twips / units),
            static_cast<int32_t>(int64_t{yExtent} * twips / units)};
}

} // namespace

std::optional<TwipsSize> metafileNativeSize(int mappingMode, int xExtent, int yExtent,
                                            int32_t pixelsPerInchX, int32_t pixelsPerInchY) {
    switch (mappingMode) {
    case kModeText:
        if (pixelsPerInchX <= 0 || pixelsPerInchY <= 0)
            return std::nullopt;
        return TwipsSize{static_cast<int32_t>(int64_t{xExtent} * 1440 / pixelsPerInchX),
                         static_cast<int32_t>(int64_t{yExtent} * 1440 / pixelsPerInchY)};
    case kModeLowMetric:
        return scaled(xExtent, yExtent, 1440, 254);
    case kModeHighMetric:
        return scaled(xExtent, yExtent, 1440, 2540);
    case kModeLowEnglish:
        return scaled(xExtent, yExtent, 1440, 100);
    case kModeHighEnglish:
        return scaled(xExtent, yExtent, 1440, 1000);
    case kModeTwips:
        return TwipsSize{xExtent, yExtent};
    case kModeIsotropic:
    case kModeAnisotropic:
        if (xExtent < 0) {
            if (yExtent == 0)
                return std::nullopt;
            // Only the ratio matters: extents of -300 by -200 give 4320 by 2880. The width is made
            // positive below whatever the sign of the height.
            const int32_t width = static_cast<int32_t>(int64_t{xExtent} * kTwoInches / yExtent);
            return TwipsSize{width < 0 ? -width : width, kTwoInches};
        }
        if (xExtent > 0)
            return scaled(xExtent, yExtent, 1440, 2540);
        return TwipsSize{kTwoInches, kTwoInches};
    default:
        return std::nullopt;
    }
}
