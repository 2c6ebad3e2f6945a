/*
 * Computes window positions in plain integers, mostly one axis at a time, with right and bottom
 * edges lying just outside the rectangle. centredPosition and keepInsideWorkArea shift a span
 * through keepSpanInside, which preserves its size, while placeInsideArea uses placeSpan, which
 * may resize it.
 */
#include "core/window_geometry.h"

#include <algorithm>

bool rectsMeet(const PixelRect& a, const PixelRect& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

PixelRect normalizeRect(int x1, int y1, int x2, int y2, bool square) {
    PixelRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (square) {
        int side = std::min(rect.width(), rect.height());
        rect.right = rect.left + side;
        rect.bottom = rect.top + side;
    }
    return rect;
}

static void keepSpanInside(int& start, int& end, int areaStart, int areaEnd) {
    int size = end - start;
    // The far edge is corrected first and the near edge last, so the near edge wins: a span of
    // 1200 in an area from 0 to 1000 moves to -200, then to 0, and ends at 1200.
    if (end > areaEnd)
        start = areaEnd - size;
    if (start < areaStart)
        start = areaStart;
    end = start + size;
}

int centredPosition(int referenceStart, int referenceSize, int size, int screenSize) {
    int start = referenceStart + (referenceSize - size) / 2;
    int end = start + size;
    keepSpanInside(start, end, 0, screenSize);
    return start;
}

PixelRect keepInsideWorkArea(const PixelRect& rect, const PixelRect& workArea) {
    PixelRect placed = rect;
    keepSpanInside(placed.left, placed.right, workArea.left, workArea.right);
    keepSpanInside(placed.top, placed.bottom, workArea.top, workArea.bottom);
    return placed;
}

namespace {

// One axis of placeInsideArea.
void placeSpan(long long start, long long size, int areaStart, int areaEnd, int minimumSize,
               int& placedStart, int& placedEnd) {
    // Raising the area to minimumSize keeps the lower bound no greater than the upper one, as
    // std::clamp requires; the max in the start's clamp does the same. In an area from 0 to 1000,
    // start 900 and size 300 give 700 to 1000.
    const long long areaSize = std::max(areaEnd - areaStart, minimumSize);
    size = std::clamp<long long>(size, minimumSize, areaSize);
    start = std::clamp<long long>(start, areaStart, std::max<long long>(areaStart, areaEnd - size));
    placedStart = static_cast<int>(start);
    placedEnd = static_cast<int>(start + size);
}

} // namespace

PixelRect placeInsideArea(long long left, long long top, long long width, long long height,
                          const PixelRect& area, int minimumSide) {
    PixelRect placed;
    placeSpan(left, width, area.left, area.right, minimumSide, placed.left, placed.right);
    placeSpan(top, height, area.top, area.bottom, minimumSide, placed.top, placed.bottom);
    return placed;
}

PixelRect moveProportionally(const PixelRect& control, int oldDialogWidth, int widthIncrease,
                             int downwardOffset) {
    const int width = control.width();
    int centre = control.left + width / 2;
    // A centre at 50 in a width of 200 that grows by 100 becomes 0.25 * 300 = 75; the added 0.5
    // makes the truncating cast round.
    if (oldDialogWidth > 0)
        centre = static_cast<int>(
            static_cast<double>(centre) / oldDialogWidth * (oldDialogWidth + widthIncrease) + 0.5);
    const int left = centre - width / 2;
    const int top = control.top + downwardOffset;
    return {left, top, left + width, top + control.height()};
}
