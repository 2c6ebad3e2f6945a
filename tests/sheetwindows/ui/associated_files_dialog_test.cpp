// The Associated Files dialog over the sample character, which names its
// journal and its portrait.
#include "core/preferences.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/associated_files_dialog.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFileList = 100;
constexpr int kRemoveButton = 102;
constexpr int kPrintCheck = 103;

class AssociatedFilesDialogTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        HWND window = open("tamsin.chr");
        ASSERT_NE(window, nullptr);
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
        sheetWindow = window;
    }

    // Opens the dialog; the probe removes the first line and ends it with
    // the command, after noting the lines' item data (1: the file exists).
    void removeFirstAndEnd(int command) {
        exists.clear();
        probeModalDialog(
            [&] {
                SendMessageA(sheetWindow, WM_COMMAND, IDM_ASSOCIATED_FILES, 0);
                return 0;
            },
            [&](HWND dialog) {
                HWND list = GetDlgItem(dialog, kFileList);
                for (int line = 0; line < SendMessageA(list, LB_GETCOUNT, 0, 0); ++line)
                    exists.push_back(SendMessageA(list, LB_GETITEMDATA, line, 0) != 0);
                printChecked = IsDlgButtonChecked(dialog, kPrintCheck) == BST_CHECKED;
                SendMessageA(list, LB_SETCURSEL, 0, 0);
                notifyDialog(dialog, kRemoveButton, BN_CLICKED);
                CheckDlgButton(dialog, kPrintCheck, BST_UNCHECKED);
                return command;
            });
        pumpMessages();
    }

    CharacterSheet* sheet = nullptr;
    HWND sheetWindow = nullptr;
    std::vector<bool> exists;
    bool printChecked = false;
};

TEST_F(AssociatedFilesDialogTest, CancelKeepsTheFilesAndOkTakesTheChange) {
    preferences().printAssociatedFiles = true;
    const std::vector<std::string> files = {"tamsin journal.txt", "sworn.bmp"};
    sheet->associatedFiles = files;
    removeFirstAndEnd(IDCANCEL);
    EXPECT_EQ(exists, (std::vector<bool>{false, true})) << "the journal is not in the samples";
    EXPECT_TRUE(printChecked);
    EXPECT_EQ(*sheet->associatedFiles, files);
    EXPECT_FALSE(sheet->flags & kSheetModified);
    EXPECT_TRUE(preferences().printAssociatedFiles);

    removeFirstAndEnd(IDOK);
    EXPECT_EQ(*sheet->associatedFiles, std::vector<std::string>{"sworn.bmp"});
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_FALSE(preferences().printAssociatedFiles);
    preferences().printAssociatedFiles = true;
}

} // namespace
