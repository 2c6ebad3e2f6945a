// A picture copied from a picture field of one open sheet and pasted into
// the picture field of another, through the real clipboard.
#include "dialogs/picture_imaging.h"
#include "dialogs/skin_pictures.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Walks the linked chain of items in the sheet's first dialog and returns the first picture item.
// Later dialogs are not searched. The result is null when there is none, so callers assert before
// using it.
DialogItem* pictureField(CharacterSheet& sheet) {
    for (DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
        if (item->kind == kDlgItemPicture)
            return item;
    return nullptr;
}

class PictureCopyTest : public SheetFrameTest {
  protected:
    MessageRecorder messages;
};

TEST_F(PictureCopyTest, APictureCopiedInOneSheetPastesInAnotherWithItsOwnBytes) {
    HWND first = open("tamsin.chr");
    ASSERT_NE(first, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* source = getWindowSheet(first);
    DialogItem* sourceField = pictureField(*source);
    ASSERT_NE(sourceField, nullptr);
    // The portrait as a PNG, which only the private format keeps as it is.
    PictureRecord bitmap;
    ASSERT_EQ(loadPictureFile(std::string(VELL_SAMPLES_DIR) + "/sworn.bmp", bitmap), 1);
    std::vector<unsigned char> png;
    std::string error;
    ASSERT_EQ(encodePicture(bitmap, kPicturePng, png, error), 1) << error;
    // The bytes are replaced directly, so the picture's information is read again from them before
    // anything is copied.
    sourceField->picture.bytes = png;
    readPictureInfo(sourceField->picture);

    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    // GetTempPathA ends its result with a backslash, so the file name is appended directly.
    const std::string otherPath = std::string(directory) + "picture-paste.chr";
    {
        std::ifstream in(std::string(VELL_SAMPLES_DIR) + "/tamsin.chr", std::ios::binary);
        // The unnamed output stream closes at the end of this statement, so the copy is complete
        // before the frame opens it.
        std::ofstream(otherPath, std::ios::binary)
            << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    HWND second = nullptr;
    std::string openedPath = otherPath;
    openFileByType(frame, openedPath, "picture-paste.chr", second);
    ASSERT_NE(second, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* target = getWindowSheet(second);
    // The same sheet twice would make this a paste within one document and prove nothing about
    // two.
    ASSERT_NE(target, source);
    DialogItem* targetField = pictureField(*target);
    ASSERT_NE(targetField, nullptr);
    // If the target already held these bytes, the comparison after the paste would pass without a
    // paste.
    ASSERT_NE(targetField->picture.bytes, png); // the sample's own portrait
    // Cleared so that the flag tested at the end must come from what follows.
    target->flags &= ~kSheetModified;

    // SendMessageA returns only once the field has handled the command, so the copy is finished
    // before the paste begins.
    SendMessageA(static_cast<HWND>(sourceField->window), WM_COMMAND, IDC_PICTURE_COPY, 0);
    SendMessageA(static_cast<HWND>(targetField->window), WM_COMMAND, IDC_PICTURE_PASTE, 0);
    pumpMessages();

    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(targetField->picture.bytes, png);
    EXPECT_EQ(targetField->picture.type, kPicturePng);
    EXPECT_NE(target->flags & kSheetModified, 0u);
    // Everyone else reads the bitmap the clipboard also holds.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    std::remove(otherPath.c_str());
}

} // namespace
