// The size a pasted metafile picture takes, by its mapping mode.
#include "printing/metafile_size.h"

#include <gtest/gtest.h>

namespace {

TEST(MetafileSizeTest, EachMappingModeGivesItsSizeInTwips) {
    const struct {
        int mode, x, y;
        std::optional<TwipsSize> size;
    } cases[] = {
        {1, 96, 48, TwipsSize{1440, 720}},   // pixels at 96 per inch
        {2, 254, 127, TwipsSize{1440, 720}}, // tenths of a millimetre
        {3, 2540, 1270, TwipsSize{1440, 720}}, {4, 100, 50, TwipsSize{1440, 720}},
        {5, 1000, 500, TwipsSize{1440, 720}},  {6, 1440, 720, TwipsSize{1440, 720}},
        {8, 2540, 1270, TwipsSize{1440, 720}}, // a suggested size
        {7, -2, 1, TwipsSize{5760, 2880}},     // an aspect ratio only
        {8, 0, 0, TwipsSize{2880, 2880}},      {8, -2, 0, std::nullopt},
        {9, 100, 100, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(each.size, metafileNativeSize(each.mode, each.x, each.y, 96, 96))
            << each.mode << " " << each.x << " " << each.y;
}

} // namespace
