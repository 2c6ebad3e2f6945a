/*
 * Checks three steps in handling a dialog picture: placing it in an area, choosing a file name and
 * format for saving it, and carrying its pixels through files. The last starts from a generated
 * image, encodes it as PNG, turns the bytes into a PictureRecord and sends that through
 * savePictureFile, loadPictureFile and decodePicture.
 */
#include "dialogs/picture_imaging.h"
#include "dialogs/picture_placement.h"
#include "dialogs/picture_save_choice.h"
#include "dialogs/skin_pictures.h"
#include "imaging/decoded_image.h"
#include "imaging/image_encoding.h"
#include "tests/imaging/imaging_test_images.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(PicturePlacementTest, FitsShrinksAndCentres) {
    struct Case {
        int pictureWidth, pictureHeight, width, height;
        bool stretch, centre;
        int x, y, drawnWidth, drawnHeight;
    };
    // The proportions are kept in each case. Stretching lets 100x50 grow to 200x100 in a 200x200
    // area; without it a picture may shrink but does not grow. Centring halves the space left
    // over: 600x200 in 60x40 is drawn as 60x20 with y at (40 - 20) / 2 = 10.
    const Case cases[] = {
        {100, 50, 200, 200, false, true, 50, 75, 100, 50},
        {100, 50, 200, 200, true, true, 0, 50, 200, 100},
        {100, 50, 200, 200, false, false, 0, 0, 100, 50},
        {400, 100, 100, 100, false, false, 0, 0, 100, 25},
        {600, 200, 60, 40, false, true, 0, 10, 60, 20},
    };
    for (const Case& c : cases) {
        const PicturePlacement placed = placePicture(c.pictureWidth, c.pictureHeight, 0, 0, c.width,
                                                     c.height, c.stretch, c.centre);
        EXPECT_EQ(placed.x, c.x);
        EXPECT_EQ(placed.y, c.y);
        EXPECT_EQ(placed.width, c.drawnWidth);
        EXPECT_EQ(placed.height, c.drawnHeight);
    }
}

TEST(PictureSaveChoiceTest, ProposalAndFormatByExtensionOrFilter) {
    const PictureSaveProposal proposal =
        proposePictureFileName("c:\\games\\tamsin.chr", kPictureJpeg);
    EXPECT_EQ(proposal.fileName, "c:\\games\\tamsin.jpg");
    EXPECT_EQ(proposal.filterIndex, 2);
    // A known extension wins over the filter, whatever its case. For tif the filter decides. A dot
    // in a folder name does not start an extension, and filter 9 ends in BMP.
    EXPECT_EQ(pictureFormatForSaveName("c:\\x\\face.GIF", 2), kPictureGif);
    EXPECT_EQ(pictureFormatForSaveName("face.jpeg", 1), kPictureJpeg);
    EXPECT_EQ(pictureFormatForSaveName("face.tif", 3), kPicturePng);
    EXPECT_EQ(pictureFormatForSaveName("c:\\a.b\\face", 9), kPictureBmp);
}

// A picture read from a file, saved in each format and read back shows the
// same pixels (JPEG aside, which is lossy and checked in the imaging tests).
TEST(PictureImagingTest, SavedFilesReadBackWithTheSamePixels) {
    // Three flat colours fit in a GIF palette, so that format can give back the exact pixels too.
    const DecodedImage original =
        makeImage(9, 6, [](int x, int y) { return x < 4 ? 0xC02010u : (y < 3 ? 0x10E0F0u : 0u); });
    std::vector<unsigned char> png;
    ASSERT_EQ(encodeImage(original, kFormatPng, png), 0);
    PictureRecord picture;
    ASSERT_EQ(pictureFromBytes(png, picture), 1);
    EXPECT_EQ(picture.type, kPicturePng);
    const std::filesystem::path directory = std::filesystem::temp_directory_path();
    for (int format : {kPictureBmp, kPictureGif, kPicturePng}) {
        // The name has no extension, so loading has to find the type without one.
        const std::string path =
            (directory / ("vell_picture_test" + std::to_string(format))).string();
        std::string error;
        ASSERT_EQ(savePictureFile(path, picture, format, error), 1) << error;
        PictureRecord loaded;
        ASSERT_EQ(loadPictureFile(path, loaded), 1) << format;
        EXPECT_EQ(loaded.type, format);
        EXPECT_EQ(loaded.width, 9);
        int code = 0;
        const DecodedImage* image = decodePicture(loaded, code);
        ASSERT_TRUE(image) << code;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 9; ++x)
                ASSERT_EQ(pixelAt(*image, x, y), pixelAt(original, x, y)) << format;
        std::filesystem::remove(path);
    }
    std::string error;
    // Format 5 is not one that can be written, so the call returns 0 and reports the code in the
    // error text.
    EXPECT_EQ(savePictureFile((directory / "vell_picture_test5").string(), picture, 5, error), 0);
    EXPECT_EQ(error, "Image processing library error (code: -11).");
}

} // namespace
