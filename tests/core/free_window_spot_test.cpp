/*
 * Checks where a new window of a given size is placed among the open ones inside a client area.
 * The expected spot touches the right or lower side of an open window, or is the origin when
 * nothing is open, and is empty when no place is found. A table covers the choice between corners,
 * and two tests with long columns of windows cover the limits on the work done.
 */
#include "core/free_window_spot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct SpotCase {
    std::string what;
    // Rectangles are left, top, right, bottom. Right and bottom lie just outside the window, so
    // one ending at 300 leaves a spot at 300 free.
    std::vector<PixelRect> open;
    int width;
    int height;
    int clientWidth;
    int clientHeight;
    std::optional<PixelPoint> spot;
};

// Stacks windows 10 wide without gaps: count 3 and height 40 give tops 0, 40 and 80. The space
// from x = 10 on stays free beside each of them.
std::vector<PixelRect> windowColumn(int count, int height) {
    std::vector<PixelRect> windows;
    for (int i = 0; i < count; ++i)
        windows.push_back({0, i * height, 10, (i + 1) * height});
    return windows;
}

} // namespace

TEST(FindFreeWindowSpot, ChoosesTheHighestThenLeftmostFreeCorner) {
    // In "right is taken", a window 200 wide at x = 300 would reach 500 and cover the one that
    // starts at 350. At x = 900 it would end at 1100, past the client's 1000, so (0, 200) is left.
    const std::vector<SpotCase> cases = {
        {"nothing open", {}, 200, 100, 1000, 800, PixelPoint{0, 0}},
        {"right of the only window", {{0, 0, 300, 200}}, 200, 100, 1000, 800, PixelPoint{300, 0}},
        {"right is taken: below",
         {{0, 0, 300, 200}, {350, 0, 900, 300}},
         200,
         100,
         1000,
         800,
         PixelPoint{0, 200}},
        {"higher wins over further left",
         {{0, 0, 200, 300}, {200, 0, 400, 100}},
         100,
         50,
         1000,
         800,
         PixelPoint{400, 0}},
        {"equal height: further left",
         {{400, 0, 500, 100}, {0, 0, 200, 100}},
         100,
         50,
         1000,
         800,
         PixelPoint{200, 0}},
        {"ending exactly at the client's edges fits",
         {{0, 0, 300, 200}},
         200,
         200,
         500,
         200,
         PixelPoint{300, 0}},
        {"one pixel too wide for the client", {{0, 0, 300, 200}}, 201, 200, 500, 200, std::nullopt},
        {"the only window fills the client", {{0, 0, 800, 600}}, 50, 50, 800, 600, std::nullopt},
        {"windows packed in a grid leave the corner beyond them",
         {{0, 0, 100, 100}, {100, 0, 200, 100}, {0, 100, 100, 200}, {100, 100, 200, 200}},
         100,
         100,
         300,
         200,
         PixelPoint{200, 0}},
    };
    for (const SpotCase& c : cases)
        EXPECT_EQ(findFreeWindowSpot(c.open, c.width, c.height, c.clientWidth, c.clientHeight),
                  c.spot)
            << c.what;
}

TEST(FindFreeWindowSpot, WeighsOnlyTheFirstCandidates) {
    // Every window's right side is free. Listed top down, the highest corner
    // comes first; listed bottom up, it is one candidate too many.
    std::vector<PixelRect> open = windowColumn(kMaxWindowSpotCandidates + 1, 40);
    EXPECT_EQ(findFreeWindowSpot(open, 10, 10, 1000, 2000), (PixelPoint{10, 0}));
    std::reverse(open.begin(), open.end());
    // The window with top 0 is now last in the list, so its corner (10, 0) is not weighed and the
    // next one down wins.
    EXPECT_EQ(findFreeWindowSpot(open, 10, 10, 1000, 2000), (PixelPoint{10, 40}));
}

TEST(FindFreeWindowSpot, TooManyOpenWindowsAreNotSearched) {
    EXPECT_EQ(findFreeWindowSpot(windowColumn(kMaxPlacedWindows, 10), 10, 10, 100, 10000),
              (PixelPoint{10, 0}));
    // The strip right of the column is still free here, so the empty result comes from the number
    // of windows and not from lack of room.
    EXPECT_EQ(findFreeWindowSpot(windowColumn(kMaxPlacedWindows + 1, 10), 10, 10, 100, 10000),
              std::nullopt);
    EXPECT_EQ(findFreeWindowSpot(windowColumn(1000000, 1), 10, 10, 100, 2000000), std::nullopt);
}
