/*
 * Checks how the child controls of a dialog are placed when the dialog changes size. A test hands
 * layoutPlacements the anchors, the children, the old size of 400 by 300 and the change in width
 * and height. The placements come back in the order of children(), so placed[2] is the side button
 * whether or not it has an anchor.
 */
#include "core/dialog_layout_rules.h"

#include <gtest/gtest.h>

namespace {

// A dialog 400 × 300 with a list growing both ways, a field below it growing
// in width, buttons to its right and below it.
constexpr std::uintptr_t kList = 1, kField = 2, kSideButton = 3, kLowButton = 4, kCorner = 5;
const PixelRect listRect{10, 10, 300, 200};
const PixelRect fieldRect{10, 210, 100, 230};
const PixelRect sideRect{310, 20, 390, 40};
const PixelRect lowRect{200, 210, 280, 230};
const PixelRect cornerRect{310, 250, 390, 270};

std::vector<LayoutChild> children() {
    return {{kList, listRect},
            {kField, fieldRect},
            {kSideButton, sideRect},
            {kLowButton, lowRect},
            {kCorner, cornerRect}};
}

PixelRect shifted(PixelRect r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace

TEST(DialogLayoutRules, ControlsGrowAndMoveWithTheirAnchors) {
    // The side button and the corner button have no anchor here, so where they go follows from the
    // anchored controls. The side button stands at heights 20 to 40, beside the list's 10 to 200,
    // and so moves right with the list's edge.
    std::vector<LayoutAnchor> anchors{
        {kList, kLayoutGrowWidth | kLayoutGrowHeight, listRect},
        {kField, kLayoutGrowWidth | kLayoutMoveDown, fieldRect},
        {kLowButton, kLayoutMoveDown | kLayoutMoveRight, lowRect},
    };
    auto placed = layoutPlacements(anchors, children(), 400, 300, 40, 30);
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[0].rect, (PixelRect{10, 10, 340, 230}));
    // Moved down by 30 and widened by 40: top 210 + 30 = 240, right edge 100 + 40 = 140.
    EXPECT_EQ(placed[1].rect, (PixelRect{10, 240, 140, 260}));
    EXPECT_EQ(placed[2].rect, shifted(sideRect, 40, 0));
    // Below the list and right of the field: moves both ways.
    EXPECT_EQ(placed[3].rect, shifted(lowRect, 40, 30));
    // Diagonal to the list and not beside any band: stays.
    EXPECT_FALSE(placed[4].moved);
    EXPECT_EQ(placed[4].rect, cornerRect);
}

TEST(DialogLayoutRules, FlagsLimitTheMoves) {
    std::vector<LayoutAnchor> anchors{
        {kList, kLayoutGrowWidth | kLayoutGrowHeight, listRect},
        {kField, kLayoutGrowWidth | kLayoutMoveDown, fieldRect},
        {kSideButton, kLayoutMoveDown, sideRect},
        {kLowButton, kLayoutMoveDown, lowRect},
    };
    auto placed = layoutPlacements(anchors, children(), 400, 300, 40, 30);
    // The button's own flags win over its place beside the growing list: without kLayoutMoveRight
    // it does not go right.
    EXPECT_EQ(placed[2].rect, sideRect);
    EXPECT_TRUE(placed[2].moved); // listed: set again in place
    EXPECT_EQ(placed[3].rect, shifted(lowRect, 0, 30));
}

TEST(DialogLayoutRules, NoChangeMovesNothing) {
    std::vector<LayoutAnchor> anchors{{kList, kLayoutGrowWidth | kLayoutGrowHeight, listRect}};
    for (const LayoutPlacement& placement : layoutPlacements(anchors, children(), 400, 300, 0, 0))
        EXPECT_FALSE(placement.moved);
}

TEST(DialogLayoutRules, ShrinkingMovesBack) {
    std::vector<LayoutAnchor> anchors{{kList, kLayoutGrowWidth | kLayoutGrowHeight, listRect}};
    // A negative change shrinks the list to 300 - 20 = 280 and 200 - 10 = 190. The field has no
    // anchor here, so it follows the list's lower edge up and keeps its width.
    auto placed = layoutPlacements(anchors, children(), 400, 300, -20, -10);
    EXPECT_EQ(placed[0].rect, (PixelRect{10, 10, 280, 190}));
    EXPECT_EQ(placed[1].rect, shifted(fieldRect, 0, -10));
    EXPECT_EQ(placed[2].rect, shifted(sideRect, -20, 0));
}
