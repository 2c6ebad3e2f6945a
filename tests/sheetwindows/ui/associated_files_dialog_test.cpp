// The Associated Files dialog over the sample character, which names its
// journal and its portrait.
#include "core/preferences.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/associated_files_dialog.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Control ids of the dialog; they must agree with its resource template.
constexpr int kFileList = 100;
constexpr int kRemoveButton = 102;
constexpr int kPrintCheck = 103;
constexpr int kOpenButton = 105;

// Opens the sample sheet for each test and keeps the outcome of the last removeFirstAndEnd in
// exists and printChecked, since the dialog is gone when the test looks.
class AssociatedFilesDialogTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        HWND window = open("tamsin.chr");
        // A failed assertion here keeps the test body from running, so the tests use both pointers
        // without checking them.
        ASSERT_NE(window, nullptr);
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
        sheetWindow = window;
    }

    // Opens the dialog; the probe removes the first line and ends it with
    // the command, after noting the lines' item data (1: the file exists).
    void removeFirstAndEnd(int command) {
        // The helper runs twice in one test; without this the second run would append to the first
        // one's lines.
        exists.clear();
        probeModalDialog(
            [&] {
                // Returns only after the dialog has ended, so the probe below does its work while
                // this call is waiting.
                SendMessageA(sheetWindow, WM_COMMAND, IDM_ASSOCIATED_FILES, 0);
                return 0;
            },
            [&](HWND dialog) {
                HWND list = GetDlgItem(dialog, kFileList);
                for (int line = 0; line < SendMessageA(list, LB_GETCOUNT, 0, 0); ++line)
                    exists.push_back(SendMessageA(list, LB_GETITEMDATA, line, 0) != 0);
                // Read before the box is cleared below, so it shows what the dialog took from the
                // preference.
                printChecked = IsDlgButtonChecked(dialog, kPrintCheck) == BST_CHECKED;
                SendMessageA(list, LB_SETCURSEL, 0, 0);
                // LB_SETCURSEL only marks the line; the removal happens in the dialog's answer to
                // this notification.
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
    // A line was removed and the box cleared in the dialog, yet ending it with Cancel leaves list,
    // flag and preference alone.
    EXPECT_EQ(*sheet->associatedFiles, files);
    EXPECT_FALSE(sheet->flags & kSheetModified);
    EXPECT_TRUE(preferences().printAssociatedFiles);

    removeFirstAndEnd(IDOK);
    EXPECT_EQ(*sheet->associatedFiles, std::vector<std::string>{"sworn.bmp"});
    EXPECT_TRUE(sheet->flags & kSheetModified);
    EXPECT_FALSE(preferences().printAssociatedFiles);
    // Puts the preference back after the dialog has turned it off, so the change does not outlast
    // the test.
    preferences().printAssociatedFiles = true;
}

// Files anywhere on the computer are listed as they are and opened; a
// program or script is still not handed to Windows.
TEST_F(AssociatedFilesDialogTest, FilesOutsideTheSheetsFoldersAreListedAndOpened) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = fs::temp_directory_path() / "vell-assoc-elsewhere";
    fs::create_directories(elsewhere);
    // Overwrites, so a copy left by an interrupted run does not make the test fail.
    fs::copy_file(fs::path(VELL_SAMPLES_DIR) / "oren.chr", elsewhere / "oren.chr",
                  fs::copy_options::overwrite_existing);
    // Has to exist, or its line would carry item data 0 like a missing file.
    std::ofstream(elsewhere / "roll.bat") << "echo rolled\r\n";
    const std::string oren = (elsewhere / "oren.chr").string();
    sheet->associatedFiles = {oren, (elsewhere / "roll.bat").string()};
    MessageRecorder messages;

    // Whether the dialog stays up after Open.
    const auto openLine = [&](int line) {
        std::vector<bool> shown;
        bool stayed = false;
        probeModalDialog(
            [&] {
                SendMessageA(sheetWindow, WM_COMMAND, IDM_ASSOCIATED_FILES, 0);
                return 0;
            },
            [&](HWND dialog) {
                HWND list = GetDlgItem(dialog, kFileList);
                for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i)
                    shown.push_back(SendMessageA(list, LB_GETITEMDATA, i, 0) != 0);
                SendMessageA(list, LB_SETCURSEL, line, 0);
                notifyDialog(dialog, kOpenButton, BN_CLICKED);
                stayed = IsWindowVisible(dialog) != FALSE;
                // Open either ends the dialog or leaves it up. A closed dialog needs no further
                // command, hence 0; one still up has to be cancelled, or the call that opened it
                // would not return.
                return stayed ? IDCANCEL : 0;
            });
        EXPECT_EQ(shown, (std::vector<bool>{true, true})) << "neither is grey";
        return stayed;
    };

    EXPECT_FALSE(openLine(0)) << "opening the file ends the dialog";
    // The opened sheet is expected to be the active MDI child; its handle is kept for closing it
    // at the end.
    HWND active = reinterpret_cast<HWND>(SendMessageA(shell.mdiClient, WM_MDIGETACTIVE, 0, 0));
    const CharacterSheet* opened = getWindowSheet(active);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->title, "oren.chr");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindow), 0);
    pumpMessages();
    EXPECT_TRUE(openLine(1));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "The file 'roll.bat' is a program or script; it is not opened from here."});
    sheet->flags &= ~kSheetModified;
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(active), 0);
    pumpMessages();
    // Removed last, once the window showing a sheet from this folder is closed.
    fs::remove_all(elsewhere);
}

} // namespace
