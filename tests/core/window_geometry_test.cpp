#include "core/window_geometry.h"

#include <gtest/gtest.h>

TEST(NormalizeRect, CornersInAnyOrderAndSquare) {
    EXPECT_EQ(normalizeRect(10, 40, 30, 10, false), (PixelRect{10, 10, 30, 40}));
    EXPECT_EQ(normalizeRect(10, 40, 30, 10, true), (PixelRect{10, 10, 30, 30}));
    EXPECT_EQ(normalizeRect(50, 0, 0, 20, true), (PixelRect{0, 0, 20, 20}));
}

TEST(CentredPosition, CentresOverTheReferenceAndStaysOnScreen) {
    EXPECT_EQ(centredPosition(100, 400, 200, 1024), 200);
    EXPECT_EQ(centredPosition(0, 401, 200, 1024), 100);
    // Centred position would stick out right: pulled back.
    EXPECT_EQ(centredPosition(900, 300, 200, 1024), 824);
    // Would start before the screen: pushed to 0.
    EXPECT_EQ(centredPosition(0, 100, 300, 1024), 0);
    // Larger than the screen: at 0 even when the reference lies to the right.
    EXPECT_EQ(centredPosition(0, 1024, 1500, 1024), 0);
    EXPECT_EQ(centredPosition(800, 1000, 1500, 1024), 0);
}

TEST(KeepInsideWorkArea, MovesBackWhatSticksOutKeepingTheSize) {
    PixelRect work{0, 0, 1000, 700};
    EXPECT_EQ(keepInsideWorkArea({100, 100, 300, 200}, work), (PixelRect{100, 100, 300, 200}));
    EXPECT_EQ(keepInsideWorkArea({900, 650, 1100, 750}, work), (PixelRect{800, 600, 1000, 700}));
    EXPECT_EQ(keepInsideWorkArea({-50, -20, 150, 80}, work), (PixelRect{0, 0, 200, 100}));
    EXPECT_EQ(keepInsideWorkArea({-50, 0, 1150, 100}, work), (PixelRect{0, 0, 1200, 100}));
}

TEST(PlaceInsideArea, AnySavedPlaceEndsInSight) {
    const PixelRect area{0, 0, 1000, 700};
    struct Case {
        long long left, top, width, height;
        PixelRect placed;
    } cases[] = {
        {10, 20, 300, 200, {10, 20, 310, 220}},
        {2147483647, 2147483647, 2147483647, 2147483647, {0, 0, 1000, 700}},
        {-2147483648LL, 900, -96, -96, {0, 600, 100, 700}},
        {950, -50, 300, 200, {700, 0, 1000, 200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeInsideArea(c.left, c.top, c.width, c.height, area, 100), c.placed)
            << c.left << " " << c.width;
    // An area smaller than the least side: the window keeps that side.
    EXPECT_EQ(placeInsideArea(5, 5, 10, 10, {0, 0, 50, 50}, 100), (PixelRect{0, 0, 100, 100}));
}

TEST(RectsMeet, SharedPixelsOnly) {
    EXPECT_TRUE(rectsMeet({0, 0, 10, 10}, {9, 9, 20, 20}));
    EXPECT_FALSE(rectsMeet({0, 0, 10, 10}, {10, 0, 20, 10}));
    EXPECT_FALSE(rectsMeet({0, 0, 10, 10}, {5, 5, 5, 20}));
}

TEST(MoveProportionally, CentreKeepsItsShareOfTheWidth) {
    struct Case {
        PixelRect control;
        int oldWidth;
        int increase;
        int offset;
        PixelRect expected;
    };
    const Case cases[] = {
        // Centred at 100 of 200: centred at 150 of 300.
        {{75, 10, 125, 24}, 200, 100, 0, {125, 10, 175, 24}},
        // Centre 41 of 200 goes to 47.15: rounded down; the offset moves it down.
        {{31, 10, 51, 20}, 200, 30, 5, {37, 15, 57, 25}},
        // 110 of 200 grows to 115.5: rounded up.
        {{100, 0, 120, 10}, 200, 10, 0, {106, 0, 126, 10}},
        // A dialog that shrinks pulls the control in.
        {{150, 0, 170, 10}, 200, -100, 0, {70, 0, 90, 10}},
        // No width to take a share of: only the offset applies.
        {{10, 0, 30, 10}, 0, 50, 3, {10, 3, 30, 13}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(moveProportionally(c.control, c.oldWidth, c.increase, c.offset), c.expected)
            << c.control.left << " of " << c.oldWidth << " + " << c.increase;
}
