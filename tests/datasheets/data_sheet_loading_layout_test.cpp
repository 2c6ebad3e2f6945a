#include "datasheets/data_sheet_loading_layout.h"

#include <gtest/gtest.h>

namespace {

LoadingWindowMetrics metrics(int pictureWidth, int pictureHeight, bool title, bool copyright) {
    LoadingWindowMetrics m;
    m.pictureWidth = pictureWidth;
    m.pictureHeight = pictureHeight;
    m.clientWidth = 300;
    m.frameWidth = 6;
    m.frameHeight = 25;
    m.screenWidth = 1024;
    m.screenHeight = 768;
    m.titleHeight = 20;
    m.copyrightHeight = 40;
    m.hasTitle = title;
    m.hasCopyright = copyright;
    return m;
}

} // namespace

TEST(DataSheetLoadingLayout, BlocksStackBelowThePicture) {
    const LoadingWindowLayout both = layoutLoadingWindow(metrics(200, 100, true, true));
    EXPECT_EQ(both.windowWidth, 306); // the designed width at least
    EXPECT_EQ(both.windowHeight, 100 + 25 + 20 + 56);
    EXPECT_EQ(both.picture, (LoadingRect{0, 0, 200, 100}));
    EXPECT_EQ(both.title, (LoadingRect{0, 108, 300, 20}));
    EXPECT_EQ(both.copyright, (LoadingRect{3, 136, 293, 40}));
    EXPECT_TRUE(both.titleVisible && both.copyrightVisible);

    const LoadingWindowLayout titleOnly = layoutLoadingWindow(metrics(200, 100, true, false));
    EXPECT_EQ(titleOnly.windowHeight, 100 + 25 + 36);
    EXPECT_FALSE(titleOnly.copyrightVisible);

    const LoadingWindowLayout copyrightOnly = layoutLoadingWindow(metrics(200, 100, false, true));
    EXPECT_EQ(copyrightOnly.copyright.y, 108);
    EXPECT_FALSE(copyrightOnly.titleVisible);
}

TEST(DataSheetLoadingLayout, WidePicturesHalveTheCopyrightBlock) {
    const LoadingWindowLayout wide = layoutLoadingWindow(metrics(700, 100, false, true));
    EXPECT_EQ(wide.windowWidth, 706);
    EXPECT_EQ(wide.windowHeight, 100 + 25 + 20 + 16);
}

TEST(DataSheetLoadingLayout, LargePicturesShrinkToTheScreen) {
    const LoadingWindowLayout tall = layoutLoadingWindow(metrics(400, 2000, true, true));
    EXPECT_EQ(tall.windowHeight, 768);
    // The text blocks keep their size and the picture gets the rest, 667; its width follows in
    // proportion, 400 * 667 / 2000 = 133 in whole numbers.
    EXPECT_EQ(tall.picture.height, 768 - 25 - 20 - 56);
    EXPECT_EQ(tall.picture.width, 400 * tall.picture.height / 2000);

    const LoadingWindowLayout huge = layoutLoadingWindow(metrics(4000, 2000, false, false));
    EXPECT_LE(huge.windowWidth, 1024);
    EXPECT_LE(huge.windowHeight, 768);
    // Here the width is the tighter limit: 1018 wide means about 509 high, well within the screen.
    EXPECT_EQ(huge.picture.width, 1024 - 6);
}
