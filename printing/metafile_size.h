#pragma once
// The size a metafile picture is meant to be shown at, in twips, from its
// mapping mode and extents.

#include <cstdint>
#include <optional>

struct TwipsSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const TwipsSize&) const = default;
};

// Text-mode extents are pixels at the given resolution. An isotropic or
// anisotropic picture with a negative width gives only its aspect ratio and
// is made two inches high; a positive one is in hundredths of a millimetre;
// none at all makes it two inches square. Nothing for an unknown mode or an
// aspect ratio with no height.
std::optional<TwipsSize> metafileNativeSize(int mappingMode, int xExtent, int yExtent,
                                            int32_t pixelsPerInchX, int32_t pixelsPerInchY);
