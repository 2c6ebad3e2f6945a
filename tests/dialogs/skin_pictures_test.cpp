/*
 * Checks that skin pictures are loaded from the samples folder, shared between holders and
 * counted. A test acquires an entry by file name or by a formula starting with "$", looks at the
 * entry and its reference count, and releases it. The entries and the source directory are shared
 * state beyond the fixture, so the destructor frees the first and puts back the second.
 */
#include "core/source_files.h"
#include "dialogs/skin_pictures.h"
#include "tests/dialogs/dialog_sheet_fixture.h"

#include <gtest/gtest.h>

namespace {

class SkinPicturesTest : public DialogSheetTest {
  protected:
    SkinPicturesTest() {
        previousSource = shellDirectories().source;
        shellDirectories().source = VELL_SAMPLES_DIR;
    }
    ~SkinPicturesTest() override {
        // Some tests end while still holding references. Freeing everything here keeps their
        // entries and counts out of the next test.
        freeAllSkinPictures();
        shellDirectories().source = previousSource;
    }

    std::string previousSource;
};

TEST_F(SkinPicturesTest, OneFileIsLoadedOnceForEveryHolder) {
    SkinPictureEntry* first = acquireSkinPicture(sheet, "parchment.bmp");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->picture.type, kPictureBmp);
    EXPECT_EQ(first->picture.width, 96);
    EXPECT_EQ(first->picture.height, 96);
    // The bitmap is kept without its 14-byte file header.
    EXPECT_EQ(first->picture.bytes.size(), 27702u - 14u);

    SkinPictureEntry* second = acquireSkinPicture(sheet, "PARCHMENT.BMP");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->referenceCount, 2);
    releaseSkinPicture(second);
    EXPECT_EQ(first->referenceCount, 1);
    // The count reaches 0, so neither pointer may be used after this. A new entry might get the
    // same address, which is why the reload is judged by its count of 1 and not by comparing
    // pointers.
    releaseSkinPicture(first);
    // The last holder freed it: the next one loads the file again.
    SkinPictureEntry* again = acquireSkinPicture(sheet, "parchment.bmp");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->referenceCount, 1);
    releaseSkinPicture(again);
}

TEST_F(SkinPicturesTest, ANameCanComeFromAFormula) {
    defineVariable(*sheet.symbols, "seal", "\"sworn.bmp\"", nullptr, nullptr, nullptr);
    SkinPictureEntry* named = acquireSkinPicture(sheet, "$seal");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->fileName, "sworn.bmp");
    // The plain name finds the entry loaded through the formula, so entries are matched by the
    // resulting file name and not by the text that was asked for.
    EXPECT_EQ(acquireSkinPicture(sheet, "sworn.bmp"), named);
    EXPECT_EQ(named->referenceCount, 2);

    // An incomplete formula gives no picture but does show a message, unlike a file that can't be
    // loaded.
    EXPECT_EQ(acquireSkinPicture(sheet, "$1+"), nullptr);
    EXPECT_EQ(messages.messages().size(), 1u);
}

TEST_F(SkinPicturesTest, FilesOutsideTheAllowedFoldersOrNotPicturesAreNotLoaded) {
    // A path that climbs out, an absolute path, a text file, a missing file and an empty name are
    // all refused silently.
    for (const char* name : {"../CMakeLists.txt", "/etc/passwd", "README.txt", "missing.bmp", ""})
        EXPECT_EQ(acquireSkinPicture(sheet, name), nullptr) << name;
    EXPECT_TRUE(messages.messages().empty());
}

} // namespace
