// A sheet file set in a real list box, and the controls of a dialog at work.

#include "files/ui/control_enabling.h"
#include "files/ui/sheet_file_list.h"
#include "sheet/game_systems.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace {

// Gives each test an empty, sorted list box under a parent that is never shown. The box is real
// because the file set keeps its lines in it.
class SheetFileListTest : public testing::Test {
  protected:
    SheetFileListTest() {
        parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
        list = CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_SORT, 0, 0, 200, 200, parent,
                               nullptr, nullptr, nullptr);
    }
    ~SheetFileListTest() override {
        DestroyWindow(parent);
        // The list of game systems is shared by the whole program, so what one test adds would
        // otherwise reach the next.
        gameSystemList.clear();
    }

    std::string lineText(int index) {
        char text[MAX_PATH] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
        return text;
    }

    MessageRecorder messages;
    HWND parent = nullptr, list = nullptr;
};

TEST_F(SheetFileListTest, TheListBoxShowsFileNamesAndKeepsThePaths) {
    const std::string sheet = std::string(VELL_SAMPLES_DIR) + "\\tamsin.chr";
    const std::string sheetTemplate = std::string(VELL_SAMPLES_DIR) + "\\emberfall.cst";
    SheetFileSet set;
    attachSheetFileList(set, list);
    EXPECT_EQ(set.addSheetFile(sheet, false), 0);
    // A sorted list box puts the template first.
    EXPECT_EQ(set.addSheetFile(sheetTemplate, false), 0);
    std::string shouted = sheet;
    std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The same path in capitals counts as a file already in the set: -2 is returned and no line is
    // added.
    EXPECT_EQ(set.addSheetFile(shouted, false), -2);
    EXPECT_EQ(lineText(0), "emberfall.cst");
    EXPECT_EQ(lineText(1), "tamsin.chr");
    EXPECT_EQ(set.getSheetFilePath(1), sheet);
    EXPECT_EQ(set.fileSetGameSystem(), "Emberfall");

    set.removeSheetFile(0);
    EXPECT_EQ(set.getSheetFileCount(), 1);
    EXPECT_EQ(set.getSheetFilePath(0), sheet);
    set.detachLines();
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    // Without its list box the set answers -1, which differs from the 0 of an attached but empty
    // one.
    EXPECT_EQ(set.getSheetFileCount(), -1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// No list box is attached, so the call must report this and return before any dialog opens; an
// open dialog would wait for a user.
TEST_F(SheetFileListTest, TheFileDialogNeedsAListBox) {
    SheetFileSet set;
    addSheetFilesFromDialog(set, parent, "Update Character Sheets", 0, false);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Listbox not initialized for SelectFiles."});
}

TEST_F(SheetFileListTest, TheFileDialogAddsTheChosenSheetsAndTheSheetsOfChosenListFiles) {
    ScriptDirectory directory;
    for (const char* name : {"a.chr", "b.chr", "c.chr"})
        directory.write(name, "\"Character Sheet file v. 1\"\ngamesystem Emberfall\n");
    // The list file names two sheets and "b.chr" is chosen directly, which makes three lines in
    // all. The list file gets no line of its own.
    directory.write("party.group", "?filelist\na.chr\nc.chr\n");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The names typed into the dialog carry no folder, so they are looked up in the working
    // folder.
    std::filesystem::current_path(directory.path());
    SheetFileSet set;
    attachSheetFileList(set, list);
    // The first function opens the dialog and blocks until it closes; the second runs meanwhile,
    // fills in the names and answers with OK. Setting the text of a control that the dialog lacks
    // does nothing, so both ids can be tried.
    probeModalDialog(
        [&] {
            addSheetFilesFromDialog(set, parent, "Update Character Sheets", 0, false);
            return 0;
        },
        [](HWND dialog) {
            // The file name box of the dialog, whichever form it takes.
            for (int id : {0x47c, 0x480})
                SetDlgItemTextA(dialog, id, "\"b.chr\" \"party.group\"");
            return IDOK;
        });
    // The working folder is put back before the script directory goes out of scope, as Windows
    // does not remove a folder that is still current.
    std::filesystem::current_path(previous);
    EXPECT_EQ(set.getSheetFileCount(), 3);
    EXPECT_EQ(lineText(0), "a.chr");
    EXPECT_EQ(lineText(1), "b.chr");
    EXPECT_EQ(lineText(2), "c.chr");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    set.detachLines();
}

TEST_F(SheetFileListTest, EveryControlButOneIsDisabledWhileADialogWorks) {
    HWND buttons[3];
    for (HWND& button : buttons)
        button = CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr,
                                 nullptr);
    // The list box is a child of the same parent, so it is disabled along with the buttons; only
    // the one passed in is spared.
    enableControlsExcept(parent, false, buttons[1]);
    EXPECT_FALSE(IsWindowEnabled(buttons[0]));
    EXPECT_TRUE(IsWindowEnabled(buttons[1]));
    EXPECT_FALSE(IsWindowEnabled(list));
    // With no control to spare, every child is enabled again.
    enableControlsExcept(parent, true, nullptr);
    EXPECT_TRUE(IsWindowEnabled(buttons[0]));
    EXPECT_TRUE(IsWindowEnabled(list));
}

} // namespace
