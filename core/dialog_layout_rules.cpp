/*
 * Computes new rectangles for a dialog's children without touching any window. It first measures,
 * for each anchor that grows, the strip between it and the old right or bottom edge of the dialog.
 * Each child is then tested by its old rectangle against those strips, which are paired with the
 * anchors by index.
 */
#include "core/dialog_layout_rules.h"

namespace {

struct Bands {
    PixelRect below;
    PixelRect right;
};

// An anchor at {10, 10, 100, 50} that grows in height, in a dialog 200 high, gets the strip {10,
// 50, 100, 200} below it. A strip without its grow flag keeps its default value, so placeChild
// tests the flag before the strip.
Bands bandsOf(const LayoutAnchor& anchor, int dialogWidth, int dialogHeight) {
    const PixelRect& r = anchor.rect;
    Bands bands;
    if (anchor.flags & kLayoutGrowWidth)
        bands.right = {r.right, r.top, dialogWidth, r.bottom};
    if (anchor.flags & kLayoutGrowHeight)
        bands.below = {r.left, r.bottom, r.right, dialogHeight};
    return bands;
}

LayoutPlacement placeChild(const LayoutChild& child, const std::vector<LayoutAnchor>& anchors,
                           const std::vector<Bands>& bands, int dw, int dh) {
    PixelRect rect = child.rect;
    unsigned flags = kLayoutDefaultFlags;
    bool moveRight = false;
    bool moveDown = false;
    bool self = false;
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        const LayoutAnchor& anchor = anchors[i];
        if (anchor.key == child.key) {
            flags = anchor.flags;
            if (flags & kLayoutGrowWidth)
                rect.right += dw;
            if (flags & kLayoutGrowHeight)
                rect.bottom += dh;
            self = true;
        } else if ((anchor.flags & kLayoutGrowHeight) && rectsMeet(child.rect, bands[i].below)) {
            // One anchor pushes a child in one direction only, and down wins when both strips are
            // met. Another anchor may still add the move to the right.
            moveDown = true;
        } else if ((anchor.flags & kLayoutGrowWidth) && rectsMeet(child.rect, bands[i].right)) {
            moveRight = true;
        }
    }
    // Several growing anchors still shift the child by dw once. A listed child obeys its own flags
    // here.
    if (moveRight && (flags & kLayoutMoveRight)) {
        rect.left += dw;
        rect.right += dw;
    }
    if (moveDown && (flags & kLayoutMoveDown)) {
        rect.top += dh;
        rect.bottom += dh;
    }
    return {rect, moveRight || moveDown || self};
}

} // namespace

std::vector<LayoutPlacement> layoutPlacements(const std::vector<LayoutAnchor>& anchors,
                                              const std::vector<LayoutChild>& children,
                                              int dialogWidth, int dialogHeight, int dw, int dh) {
    std::vector<LayoutPlacement> placements;
    if (dw == 0 && dh == 0) {
        for (const LayoutChild& child : children)
            placements.push_back({child.rect, false});
        return placements;
    }
    std::vector<Bands> bands;
    for (const LayoutAnchor& anchor : anchors)
        bands.push_back(bandsOf(anchor, dialogWidth, dialogHeight));
    for (const LayoutChild& child : children)
        placements.push_back(placeChild(child, anchors, bands, dw, dh));
    return placements;
}
