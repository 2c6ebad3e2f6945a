// The rectangle text pages fill: the page less the margins, each axis at
// its own resolution.

#include "printing/text_page_area.h"

#include <gtest/gtest.h>

namespace {

// Margins are in twips, 1440 to the inch; int16_t still holds the 20000 of the widest row.
PageFormat margins(int16_t left, int16_t right, int16_t top, int16_t bottom) {
    PageFormat format;
    format.leftMargin = left;
    format.rightMargin = right;
    format.topMargin = top;
    format.bottomMargin = bottom;
    return format;
}

TEST(TextPageAreaTest, MarginsAreScaledByTheirOwnAxisResolution) {
    struct Case {
        const char* what;
        PageFormat format;
        int32_t dpiX, dpiY, width, height;
        // right and bottom are positions on the page, not a width and height: with inch margins at
        // 300 dpi the right edge is 2550 - 300 = 2250.
        TextBlockRect expected;
    };
    // A margin becomes pixels as twips * dpi / 1440, cut to a whole number before it is taken off
    // the page: 14 twips at 96 dpi is 0.93, so 0, and the right edge stays 816 rather than 815.
    // Nothing is clamped: 20000 twips at 300 dpi is 4166, which puts right at 2550 - 4166 = -1616,
    // to the left of left.
    const Case cases[] = {
        {"an inch all round on letter paper at 300 dpi",
         margins(1440, 1440, 1440, 1440),
         300,
         300,
         2550,
         3300,
         {300, 300, 2250, 3000}},
        {"each side its own margin",
         margins(720, 1440, 360, 2160),
         300,
         300,
         2550,
         3300,
         {150, 75, 2250, 2850}},
        {"horizontal and vertical resolutions differ",
         margins(1440, 1440, 1440, 1440),
         600,
         300,
         5100,
         3300,
         {600, 300, 4500, 3000}},
        {"no margins: the whole page", margins(0, 0, 0, 0), 96, 96, 816, 1056, {0, 0, 816, 1056}},
        {"a part of a pixel is dropped",
         margins(14, 14, 14, 14),
         96,
         96,
         816,
         1056,
         {0, 0, 816, 1056}},
        {"margins wider than the page",
         margins(20000, 20000, 0, 0),
         300,
         300,
         2550,
         3300,
         {4166, 0, -1616, 3300}},
    };
    for (const Case& c : cases) {
        const TextBlockRect area = textPageArea(c.format, c.dpiX, c.dpiY, c.width, c.height);
        EXPECT_EQ(area.left, c.expected.left) << c.what;
        EXPECT_EQ(area.top, c.expected.top) << c.what;
        EXPECT_EQ(area.right, c.expected.right) << c.what;
        EXPECT_EQ(area.bottom, c.expected.bottom) << c.what;
    }
}

} // namespace
