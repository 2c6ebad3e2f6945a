/*
 * Checks the layout that packs a family of windows into a client area: they slide up and left
 * against each other, then those marked as stretching grow into the free space. The table pins
 * exact rectangles for one situation at a time. The last test takes a scattered family and checks
 * properties instead: everything inside the client area, fixed sizes kept, no two windows
 * overlapping.
 */
#include "core/window_packing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With `stretches` false, packing may move the window but has to keep its width and height.
PackedWindow dialogAt(PixelRect rect) {
    return {rect, false};
}

PackedWindow listAt(PixelRect rect) {
    return {rect, true};
}

struct PackCase {
    std::string what;
    std::vector<PackedWindow> windows;
    int clientWidth;
    int clientHeight;
    // Results stand in the order of `windows`, not in the order of their places on screen.
    std::vector<PixelRect> packed;
};

} // namespace

TEST(PackWindows, SlidesUpAndLeftAndStretchesListsIntoTheFreeSpace) {
    // In the second case the family's edges are left 40 and top 30, so the dialog at 400, 90 ends
    // against the first one's right side at 340, 30. With a client width of 180, a 100 wide window
    // can't go to 100..200; the second takes the corner and the first ends below it at top 100.
    const std::vector<PackCase> cases = {
        {"a lone window stays: the family keeps its leftmost and topmost edges",
         {dialogAt({40, 30, 340, 280})},
         1000,
         800,
         {{40, 30, 340, 280}}},
        {"windows close up to the leftmost and topmost of them",
         {dialogAt({40, 30, 340, 280}), dialogAt({400, 90, 500, 190}),
          dialogAt({60, 300, 160, 400})},
         1000,
         800,
         {{40, 30, 340, 280}, {340, 30, 440, 130}, {40, 280, 140, 380}}},
        {"an overlapping window is pushed to the right edge of the other",
         {dialogAt({0, 0, 100, 100}), dialogAt({50, 0, 150, 100})},
         1000,
         800,
         {{0, 0, 100, 100}, {100, 0, 200, 100}}},
        {"a window that would pass the client width stays, and goes below instead",
         {dialogAt({0, 0, 100, 100}), dialogAt({50, 0, 150, 100})},
         180,
         800,
         {{0, 100, 100, 200}, {0, 0, 100, 100}}},
        {"a list with nothing beside it widens to the widest-reaching window",
         {dialogAt({0, 0, 300, 100}), listAt({0, 100, 100, 200})},
         1000,
         800,
         {{0, 0, 300, 100}, {0, 100, 300, 200}}},
        {"a list widens up to its neighbour and down to the lowest edge",
         {listAt({0, 0, 100, 100}), dialogAt({200, 0, 300, 300})},
         1000,
         800,
         {{0, 0, 100, 300}, {100, 0, 200, 300}}},
        {"a slide up that ends near the client's bottom edge is not made",
         {dialogAt({0, 0, 50, 85}), dialogAt({0, 95, 50, 140})},
         1000,
         100,
         {{0, 0, 50, 85}, {0, 95, 50, 140}}},
        {"windows that still meet after sliding are not stretched",
         {dialogAt({0, 0, 100, 100}), listAt({50, 0, 150, 100})},
         180,
         110,
         {{0, 0, 100, 100}, {50, 0, 150, 100}}},
    };
    for (const PackCase& test : cases)
        EXPECT_EQ(packWindows(test.windows, test.clientWidth, test.clientHeight), test.packed)
            << test.what;
}

TEST(PackWindows, ScatteredFamilyEndsCompactAndApart) {
    const std::vector<PackedWindow> family = {
        dialogAt({20, 20, 320, 270}), dialogAt({500, 400, 700, 500}), listAt({400, 300, 660, 480}),
        listAt({10, 300, 210, 500}), listAt({15, 25, 215, 125})};
    const std::vector<PixelRect> packed = packWindows(family, 1000, 800);
    // The loop indexes both vectors with one counter, so a different size has to stop the test
    // here.
    ASSERT_EQ(packed.size(), family.size());
    for (std::size_t i = 0; i < packed.size(); ++i) {
        EXPECT_GE(packed[i].left, 0);
        EXPECT_GE(packed[i].top, 0);
        EXPECT_LE(packed[i].right, 1000);
        EXPECT_LE(packed[i].bottom, 800);
        if (!family[i].stretches) {
            EXPECT_EQ(packed[i].width(), family[i].rect.width()) << i;
            EXPECT_EQ(packed[i].height(), family[i].rect.height()) << i;
        }
        // Starting at i + 1 takes each pair once, 10 pairs for five windows. Touching edges are no
        // meeting, so packed windows may stand side by side without a gap.
        for (std::size_t j = i + 1; j < packed.size(); ++j)
            EXPECT_FALSE(rectsMeet(packed[i], packed[j])) << i << " meets " << j;
    }
}
