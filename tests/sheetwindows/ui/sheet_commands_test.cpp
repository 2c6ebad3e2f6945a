// The sheet commands, sent as the frame's menu would send them.
#include "core/preferences.h"
#include "core/ui/window_ops.h"
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/open_files.h"
#include "shell/ui/shell_state.h"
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

// Reads in binary mode, so line endings arrive unchanged and the searches and cuts the tests make
// work on the file's exact text.
std::string sampleText() {
    std::ifstream in(std::string(VELL_SAMPLES_DIR) + "/tamsin.chr", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Walks the client's children from the top of the Z order down. Two results are therefore equal
// only when the same windows are stacked in the same order.
std::vector<HWND> mdiChildren(HWND client) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

class SheetCommandsTest : public SheetFrameTest {
  protected:
    // The preference outlives a single test, so it is put to false on both sides of each one. A
    // test that flips it then cannot pass the setting on to the next.
    void SetUp() override {
        SheetFrameTest::SetUp();
        preferences().overlappingWindows = false;
    }

    void TearDown() override {
        preferences().overlappingWindows = false;
        SheetFrameTest::TearDown();
        // Empty when the test opened the sample itself, which must not be deleted. A copy is
        // removed once the frame that had it open is closed.
        if (!copyPath.empty())
            std::remove(copyPath.c_str());
    }

    // Opens a copy of the sample character with the text in place of the
    // sample's; the sheet, active.
    CharacterSheet* openCopy(const std::string& text) {
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        copyPath = std::string(directory) + "vell-commands.chr";
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the frame reads the file.
        std::ofstream(copyPath, std::ios::binary) << text;
        HWND window = nullptr;
        openFileByType(frame, copyPath, "vell-commands.chr", window);
        return activate(window);
    }

    CharacterSheet* openSample() { return activate(open("tamsin.chr")); }

    // Hands a null window on as a null sheet, so a file that did not open is caught by the
    // caller's ASSERT_NE. The activation is pumped through before the sheet is looked up.
    CharacterSheet* activate(HWND window) {
        if (!window)
            return nullptr;
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        pumpMessages();
        return getWindowSheet(window);
    }

    // A zero high word marks the command as coming from a menu. SendMessageA returns when the
    // handler is done, and the pump then delivers what the handler posted, so a test can check
    // results right away.
    void command(int id) {
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        pumpMessages();
    }

    // Searches the first dialog only and returns the window of the first item with that name, or
    // null when no item matches.
    static HWND field(CharacterSheet& sheet, const char* name) {
        for (DialogItem* item = sheet.dialogs[0].firstItem.get(); item; item = item->next.get())
            if (textOrEmpty(item->name) == name)
                return static_cast<HWND>(item->window);
        return nullptr;
    }

    std::string copyPath;
    MessageRecorder messages;
};

TEST_F(SheetCommandsTest, OpenAllOpensEveryDialogAndListAndKeepsTheSheetWindowOnTop) {
    // A second dialog and a third list, neither saved open.
    std::string text = sampleText();
    // The new list goes in front of the Portrait dialog, with an end of its own.
    text.insert(text.find("dialog Portrait"), "list Spells catname Spells\nend\n\n");
    // Cuts the text at its last end line, the one that closes the file. The Journal dialog is
    // added with two end lines, the first for the dialog and the second in place of the one cut
    // off.
    text = text.substr(0, text.rfind("\nend\n")) +
           "\ndialog Journal 220 90\nedittext \"\" 10 10 200 70 journal\nend\nend\n";
    CharacterSheet* sheet = openCopy(text);
    ASSERT_NE(sheet, nullptr) << testing::PrintToString(messages.texts());
    ASSERT_EQ(sheet->dialogCount, 2);
    ASSERT_EQ(sheet->listCount, 3);
    HWND sheetWindow = sheetWindowOf(*sheet);
    // Null before the command, so a window found afterwards must have been opened by it.
    EXPECT_EQ(sheet->dialogs[1].window, nullptr);

    command(IDM_OPEN_ALL);
    EXPECT_NE(sheet->dialogs[1].window, nullptr);
    for (int i = 0; i < sheet->listCount; ++i)
        EXPECT_NE(listWindowOf(*sheet, i), nullptr) << i;
    // One window each, the sheet's too, and her notes and details, which
    // she was saved with open.
    EXPECT_EQ(mdiChildren(shell.mdiClient).size(), 7u);
    EXPECT_EQ(activeDocumentWindow(), sheetWindow);
    // GW_CHILD gives the topmost child. The sheet window has to be on top as well as active,
    // although other windows were opened after it.
    EXPECT_EQ(GetWindow(shell.mdiClient, GW_CHILD), sheetWindow) << "on top";
    EXPECT_TRUE(GetFocus() == sheetWindow || IsChild(sheetWindow, GetFocus()));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});

    // Again: nothing more opens.
    command(IDM_OPEN_ALL);
    // Windows that are already open must not get a second copy, so the count stays at 7.
    EXPECT_EQ(mdiChildren(shell.mdiClient).size(), 7u);
}

// Data commands count up from IDM_FIRST_DATA_LIST, one for each list. With one list left, the
// first command plus 1 asks for a second list that is not there.
TEST_F(SheetCommandsTest, DataCommandBeyondTheListsDoesNothing) {
    std::string text = sampleText();
    const auto skills = text.find("list Skills");
    // Erases from the start of the Skills list up to, but not including, the Portrait dialog; the
    // length is the difference of the two positions.
    text.erase(skills, text.find("dialog Portrait") - skills);
    CharacterSheet* sheet = openCopy(text);
    ASSERT_NE(sheet, nullptr) << testing::PrintToString(messages.texts());
    ASSERT_EQ(sheet->listCount, 1);
    const std::vector<HWND> before = mdiChildren(shell.mdiClient);
    command(IDM_FIRST_DATA_LIST + 1);
    EXPECT_EQ(mdiChildren(shell.mdiClient), before);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(SheetCommandsTest, OverlapWindowsFlipsTheSettingAndItsCheckMark) {
    ASSERT_NE(openSample(), nullptr);
    HMENU menu = GetMenu(frame);
    // GetMenuState returns -1 for an item it cannot find, which has all bits set, so a missing
    // menu item fails this check instead of passing as enabled.
    EXPECT_FALSE(GetMenuState(menu, IDM_OVERLAP_WINDOWS, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, IDM_OVERLAP_WINDOWS, MF_BYCOMMAND) & MF_CHECKED);
    command(IDM_OVERLAP_WINDOWS);
    EXPECT_TRUE(preferences().overlappingWindows);
    EXPECT_TRUE(GetMenuState(menu, IDM_OVERLAP_WINDOWS, MF_BYCOMMAND) & MF_CHECKED);
    command(IDM_OVERLAP_WINDOWS);
    EXPECT_FALSE(preferences().overlappingWindows);
    EXPECT_FALSE(GetMenuState(menu, IDM_OVERLAP_WINDOWS, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(SheetCommandsTest, EditCommandsReachTheFocusedField) {
    CharacterSheet* sheet = openSample();
    ASSERT_NE(sheet, nullptr);
    HWND player = field(*sheet, "player");
    ASSERT_NE(player, nullptr);
    SetFocus(player);
    // From 0 to -1 selects the whole text.
    SendMessageA(player, EM_SETSEL, 0, -1);
    command(IDM_COPY);
    std::string copied;
    // The clipboard has to stay open while its data is read. The handle belongs to the clipboard,
    // so it is locked, copied from and unlocked, but not freed. If the clipboard cannot be opened,
    // the text stays empty and the comparison below fails.
    if (OpenClipboard(frame)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            copied = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    EXPECT_EQ(copied, "Mara Voss");

    // Selects characters 0 to 4, "Mara" and the space after it, so clearing them leaves "Voss".
    SendMessageA(player, EM_SETSEL, 0, 5);
    command(IDM_CLEAR);
    EXPECT_EQ(windowText(player), "Voss");
}

TEST_F(SheetCommandsTest, RecalculateWorksOutEveryTotalAgain) {
    CharacterSheet* sheet = openSample();
    ASSERT_NE(sheet, nullptr);
    SheetListRecord& attributes = sheet->lists[0];
    EXPECT_EQ(attributes.total, 30.0);
    // Spoils the stored total without touching the list's items. Only adding the items up again
    // can bring back 30.
    attributes.total = 0.0;
    command(IDM_RECALCULATE);
    EXPECT_EQ(attributes.total, 30.0);
}

TEST_F(SheetCommandsTest, CommandWithoutAnActionSaysSo) {
    ASSERT_NE(openSample(), nullptr);
    command(IDM_NOT_IMPLEMENTED);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Command not implemented"});
}

} // namespace
