#pragma once
// Where a new window goes among the windows already open in the same client
// area, so that it covers none of them.

#include "core/window_geometry.h"

#include <optional>
#include <vector>

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Only this many fitting corners are weighed.
constexpr int kMaxWindowSpotCandidates = 20;
// More open windows than a sheet's dialogs, lists and notes window together
// are never searched: the caller keeps the system's default place.
constexpr int kMaxPlacedWindows = 64;

// The top-left corner for a window of that size: (0, 0) with no window open;
// else the highest, then leftmost, of the top-right and bottom-left corners of
// the open windows where the new window meets none of them and stays inside
// the client area; none when no corner fits.
std::optional<PixelPoint> findFreeWindowSpot(const std::vector<PixelRect>& openWindows, int width,
                                             int height, int clientWidth, int clientHeight);
