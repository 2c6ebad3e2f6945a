// Adding, editing and removing the sample character's lists through the
// list information dialog.
#include "dialogs/ui/sheet_window_state.h"
#include "expr/symbol_table.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/undo_history.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_lists.h"
#include "shell/ui/shell_state.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Positions in the sheet's array of lists, as the sample has them. They are not lasting names:
// once list 0 is removed, Skills is found at 0.
constexpr int kAttributes = 0;
constexpr int kSkills = 1;

class SheetListsTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        window = open("tamsin.chr");
        // A failed ASSERT in SetUp keeps the test body from running, so the tests use the window
        // and the sheet without checking them again.
        ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
    }

    // Looked up anew on each call, so it follows the windows as lists are closed, removed or
    // moved.
    HWND listWindow(int index) const { return listWindowOf(*sheet, index); }

    // Runs the call with the dialog filled in by fill, then ended with the id.
    static INT_PTR inDialog(const std::function<INT_PTR()>& call,
                            const std::function<void(HWND)>& fill, int endId) {
        // Returns the result of the call, not the id. The id only says which button ends the
        // dialog once fill is done.
        return probeModalDialog(call, [&](HWND dialog) {
            fill(dialog);
            return endId;
        });
    }

    static void type(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }

    // A variable counts as defined when reading its value gives 0, the success code.
    bool defined(const char* name) const {
        ExprValue value;
        return getVariableValue(findSymbol(*sheet->symbols, name), value) == 0;
    }

    std::string valueOf(const char* name) const { return variableText(*sheet, name); }

    bool modified() const { return (sheet->flags & kSheetModified) != 0; }

    HWND window = nullptr;
    CharacterSheet* sheet = nullptr;
    MessageRecorder messages;
};

TEST_F(SheetListsTest, WindowInformationRenamesTheListAndItsVariable) {
    ASSERT_NE(listWindow(kAttributes), nullptr);
    std::string shownName;
    // The command below is sent to the frame and names no window, so the Attributes window is made
    // the active one first.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(listWindow(kAttributes)),
                 0);
    pumpMessages();
    inDialog([&] { return SendMessageA(frame, WM_COMMAND, IDM_WINDOW_INFORMATION, 0); },
             [&](HWND dialog) {
                 shownName = windowText(GetDlgItem(dialog, IDC_LISTINFO_NAME));
                 type(dialog, IDC_LISTINFO_NAME, "Traits");
                 type(dialog, IDC_LISTINFO_VARIABLE, "traitPoints");
                 // This expression uses the new variable name, so attrChanged can reach 30 only if
                 // it is worked out after the renaming, with the total already under traitPoints.
                 type(dialog, IDC_LISTINFO_CHANGE_EXP, "attrChanged=traitPoints");
             },
             IDOK);
    EXPECT_EQ(shownName, "Attributes");
    const SheetListRecord& list = sheet->lists[kAttributes];
    EXPECT_EQ(list.name, "Traits");
    EXPECT_EQ(list.varName, "traitPoints");
    EXPECT_EQ(valueOf("traitPoints"), "30") << "the total keeps its value";
    EXPECT_EQ(valueOf("attrChanged"), "30");
    EXPECT_EQ(windowText(listWindow(kAttributes)), sheet->title + ": Traits");
    EXPECT_TRUE(modified());
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

// "skills" is refused because of the existing "Skills", so list names are compared without regard
// to case.
TEST_F(SheetListsTest, ANameInUseKeepsTheDialogOpen) {
    int attempts = 0;
    inDialog(
        [&] {
            editListInfo(window, *sheet, sheet->lists[kAttributes]);
            return 0;
        },
        [&](HWND dialog) {
            type(dialog, IDC_LISTINFO_NAME, "skills");
            // OK is sent from inside fill so that the refusal happens while the dialog is up.
            // Cancel ends it afterwards, and the list keeps its old name.
            SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            attempts += IsWindow(dialog) ? 1 : 0;
        },
        IDCANCEL);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{
                                    "The list name skills conflicts with the list named Skills."});
    EXPECT_EQ(sheet->lists[kAttributes].name, "Attributes");
}

TEST_F(SheetListsTest, OkWithoutChangesLeavesTheSheetAlone) {
    ASSERT_FALSE(modified());
    inDialog(
        [&] {
            editListInfo(window, *sheet, sheet->lists[kSkills]);
            return 0;
        },
        [](HWND) {}, IDOK);
    EXPECT_FALSE(modified());
}

TEST_F(SheetListsTest, ANewFontRebuildsTheListBoxWithItsLines) {
    SheetListRecord& list = sheet->lists[kAttributes];
    // The rebuild makes a new list box under the same control id. The handle has to be fetched
    // again afterwards, and the line count taken beforehand.
    HWND listBox = GetDlgItem(listWindow(kAttributes), kListBoxId);
    const LRESULT lines = SendMessageA(listBox, LB_GETCOUNT, 0, 0);
    list.font = {"Arial", 14, 0, 0, 0};
    ASSERT_EQ(rebuildListBox(listWindow(kAttributes), *sheet, list), 1);
    HWND rebuilt = GetDlgItem(listWindow(kAttributes), kListBoxId);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(SendMessageA(rebuilt, LB_GETCOUNT, 0, 0), lines);
    // The font handle is kept in the list window's state and the box must be using that one.
    // WM_GETFONT gives null for the system font, so the last check makes sure that two nulls are
    // not taken for a match.
    const HFONT font = listWindowStateOf(list)->font;
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(rebuilt, WM_GETFONT, 0, 0)), font);
    EXPECT_NE(font, nullptr);
}

TEST_F(SheetListsTest, AddingAListAndCancellingLeavesTheSheetAsItWas) {
    // Cancel gives -1 and must take back everything: the count stays at 2, no symbol called
    // variable remains and the sheet is not marked as modified.
    EXPECT_EQ(inDialog([&] { return addList(window, *sheet); }, [](HWND) {}, IDCANCEL), -1);
    EXPECT_EQ(sheet->listCount, 2);
    EXPECT_FALSE(defined("variable"));
    EXPECT_FALSE(modified());

    std::string shownName;
    const INT_PTR added = inDialog([&] { return addList(window, *sheet); },
                                   [&](HWND dialog) {
                                       shownName =
                                           windowText(GetDlgItem(dialog, IDC_LISTINFO_NAME));
                                       type(dialog, IDC_LISTINFO_VARIABLE, "spells");
                                   },
                                   IDOK);
    // The result is the new list's position: 0 and 1 were taken, so it is 2. Only the name typed
    // in, spells, becomes a symbol.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(shownName, "Untitled List");
    EXPECT_EQ(sheet->listCount, 3);
    EXPECT_TRUE(defined("spells"));
    EXPECT_FALSE(defined("variable"));
    EXPECT_TRUE(modified());
}

TEST_F(SheetListsTest, ASheetHoldsTwelveLists) {
    // Only the count is raised to the limit; no lists are filled in. It is put back to 2 straight
    // after the call, so the sheet is closed with the number of lists it really has.
    sheet->listCount = kMaxSheetLists;
    EXPECT_EQ(addList(window, *sheet), -1);
    sheet->listCount = 2;
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Too many lists"});
}

TEST_F(SheetListsTest, RemovingAListMovesTheLaterOnesDown) {
    // A list whose window is open is not removed: the call returns 0, reports it and leaves the
    // list where it is.
    EXPECT_EQ(freeListRecord(*sheet, kAttributes), 0) << "its window is open";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error -- freeing open list window"});

    // A third list, with its window open, gives the removal two lists to move: Skills from 1 to 0
    // and Untitled List from 2 to 1.
    ASSERT_EQ(inDialog([&] { return addList(window, *sheet); }, [](HWND) {}, IDOK), 2);
    ASSERT_EQ(openListWindow(*sheet, 2), 1);
    // Closes the Attributes window, so the second attempt at removal can succeed.
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(listWindow(kAttributes)),
                 0);
    pumpMessages();
    // Both handles are taken before the removal, to show afterwards that the same windows are
    // found at the new positions.
    HWND skills = listWindow(kSkills);
    HWND untitled = listWindow(2);

    EXPECT_EQ(freeListRecord(*sheet, kAttributes), 1);
    EXPECT_EQ(sheet->listCount, 2);
    EXPECT_EQ(sheet->lists[0].name, "Skills");
    EXPECT_EQ(sheet->lists[1].name, "Untitled List");
    // The slot left over at the end is emptied.
    EXPECT_EQ(sheet->lists[2].name, "");
    // Items point back to their list. After the move they have to point to the new slot, not to
    // the one the list came from.
    EXPECT_EQ(sheet->lists[0].firstItem->list, &sheet->lists[0]);
    SheetListRecord* shown = nullptr;
    // The way from a window to its list has to follow the move too, not only the way from a list
    // to its window.
    EXPECT_EQ(getWindowList(untitled, shown), sheet);
    EXPECT_EQ(shown, &sheet->lists[1]);
    // The windows move with their lists, and closing one forgets it there.
    EXPECT_EQ(listWindow(0), skills);
    EXPECT_EQ(listWindow(1), untitled);
    EXPECT_EQ(listWindow(2), nullptr);
    SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(untitled), 0);
    pumpMessages();
    EXPECT_EQ(listWindow(1), nullptr);
    EXPECT_EQ(listWindow(0), skills);
}

} // namespace
