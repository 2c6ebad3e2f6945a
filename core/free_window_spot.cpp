/*
 * Tries corners of the open windows as places for a new one. Each corner goes through spotFits,
 * and those that fit compete by higherThenLefter. The result is the best of the first fitting
 * corners up to the limit, not necessarily of all.
 */
#include "core/free_window_spot.h"

#include <algorithm>

namespace {

bool spotFits(PixelPoint corner, int width, int height, int clientWidth, int clientHeight,
              const std::vector<PixelRect>& openWindows) {
    PixelRect placed{corner.x, corner.y, corner.x + width, corner.y + height};
    // Ending exactly on the client's edge still fits.
    if (placed.right > clientWidth || placed.bottom > clientHeight)
        return false;
    return std::none_of(openWindows.begin(), openWindows.end(),
                        [&](const PixelRect& open) { return rectsMeet(placed, open); });
}

bool higherThenLefter(PixelPoint a, PixelPoint b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

} // namespace

std::optional<PixelPoint> findFreeWindowSpot(const std::vector<PixelRect>& openWindows, int width,
                                             int height, int clientWidth, int clientHeight) {
    if (openWindows.empty())
        return PixelPoint{};
    // Each of 2n corners may be compared with n windows, so 64 windows cost at most 8192 tests.
    if (openWindows.size() > static_cast<size_t>(kMaxPlacedWindows))
        return std::nullopt;
    // Right of each window first, then below each, as far as the first
    // candidates go.
    std::vector<PixelPoint> corners;
    corners.reserve(openWindows.size() * 2);
    for (const PixelRect& open : openWindows)
        corners.push_back({open.right, open.top});
    for (const PixelRect& open : openWindows)
        corners.push_back({open.left, open.bottom});
    std::optional<PixelPoint> best;
    int candidates = 0;
    for (PixelPoint corner : corners) {
        if (candidates == kMaxWindowSpotCandidates)
            break;
        if (!spotFits(corner, width, height, clientWidth, clientHeight, openWindows))
            continue;
        // Corners that do not fit use up none of the limit.
        ++candidates;
        // Height decides first: (300, 0) beats (0, 200).
        if (!best || higherThenLefter(corner, *best))
            best = corner;
    }
    return best;
}
