/*
 * Computes a new position for one rectangle relative to another by arithmetic alone; no window is
 * touched. placeWindowBeside tests the overlap, then besideInWorkArea tries the sides in turn
 * through movedTo, which keeps the size, so only the final cut can shrink the result.
 */
#include "items/selection_window_placement.h"

#include <algorithm>

namespace {

PixelRect movedTo(const PixelRect& rect, int left, int top) {
    return {left, top, left + rect.width(), top + rect.height()};
}

// Right and below accept an exact fit, left and above need a pixel more. With the anchor's right
// edge at 600 and the work area's at 800, a window 300 wide does not fit on the right.
PixelRect besideInWorkArea(const PixelRect& anchor, const PixelRect& window,
                           const PixelRect& workArea) {
    const int width = window.width();
    const int height = window.height();
    if (workArea.right - anchor.right >= width)
        return movedTo(window, anchor.right, window.top);
    if (workArea.bottom - anchor.bottom >= height)
        return movedTo(window, window.left, anchor.bottom);
    if (width < anchor.left - workArea.left)
        return movedTo(window, anchor.left - width, window.top);
    if (height < anchor.top - workArea.top)
        return movedTo(window, window.left, anchor.top - height);
    return movedTo(window, anchor.left + anchor.width() / 2, anchor.top + anchor.height() / 2);
}

} // namespace

std::optional<PixelRect> placeWindowBeside(const PixelRect& anchor, const PixelRect& window,
                                           const std::optional<PixelRect>& workArea) {
    const PixelRect quarter{anchor.left, anchor.top, anchor.left + anchor.width() / 2,
                            anchor.top + anchor.height() / 2};
    if (!rectsMeet(window, quarter))
        return std::nullopt;
    if (!workArea)
        return movedTo(window, anchor.left + anchor.width() / 2, anchor.top + anchor.height() / 2);
    PixelRect placed = besideInWorkArea(anchor, window, *workArea);
    placed.right = std::min(placed.right, workArea->right);
    placed.bottom = std::min(placed.bottom, workArea->bottom);
    return placed;
}
