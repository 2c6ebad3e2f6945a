/*
 * Checks where a window is put beside an anchor so that it hides little of it, and when it is left
 * alone.
 */
#include "items/selection_window_placement.h"

#include <gtest/gtest.h>

TEST(SelectionWindowPlacementTest, GoesWhereThereIsRoomInOrder) {
    const PixelRect work{0, 0, 1000, 800};
    struct Case {
        const char* room;
        PixelRect anchor;
        PixelRect window;
        // Position changes on one axis only. In the last row no side has room for 600 by 600, so
        // the window starts at the anchor's centre (500, 400) and is cut at the edge of the work
        // area.
        PixelRect placed;
    } cases[] = {
        {"right", {100, 100, 500, 400}, {150, 150, 450, 350}, {500, 150, 800, 350}},
        {"below", {400, 100, 900, 400}, {450, 150, 750, 350}, {450, 400, 750, 600}},
        {"left", {400, 100, 900, 700}, {450, 150, 750, 350}, {100, 150, 400, 350}},
        {"above", {100, 300, 900, 700}, {150, 350, 350, 550}, {150, 100, 350, 300}},
        {"centre, cut", {50, 50, 950, 750}, {100, 100, 700, 700}, {500, 400, 1000, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeWindowBeside(c.anchor, c.window, work), c.placed) << c.room;
}

TEST(SelectionWindowPlacementTest, StaysWhereItIsUnlessItCoversTheTopLeftQuarter) {
    // The top left quarter ends at (300, 300), so a window from 320 on stays.
    const PixelRect anchor{100, 100, 500, 500};
    EXPECT_EQ(placeWindowBeside(anchor, {320, 320, 600, 600}, PixelRect{0, 0, 1000, 800}),
              std::nullopt);
    EXPECT_EQ(placeWindowBeside(anchor, {250, 250, 350, 350}, std::nullopt),
              (PixelRect{300, 300, 400, 400}));
}
