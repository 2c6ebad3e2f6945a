// The right-button menu of the item lists, in a list window and in a list
// field of the sheet window, and the keys the list boxes share.
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "sheet/dialog_records.h"
#include "sheetwindows/ui/list_context_menu.h"
#include "tests/sheetwindows/ui/two_sheets_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace two_sheets;

// GetMenuState gives -1, with every bit set, for an id the menu lacks, so a missing entry reads as
// disabled just like a greyed one.
bool isEnabled(HMENU menu, int id) {
    return !(GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

class ListContextMenuTest : public TwoSheetsTest {
  protected:
    // ADD_FAILURE records the failure but does not stop the test, so a caller must still check for
    // null before sending messages to the box.
    HWND gearField() {
        for (DialogItem* item = first->dialogs[0].firstItem.get(); item; item = item->next.get())
            if (item->kind == kDlgItemList)
                return static_cast<HWND>(item->window);
        ADD_FAILURE() << "no list field";
        return nullptr;
    }

    // Each line's item data is read as a pointer to its ItemRecord, and the names are joined with
    // a semicolon after each: one item gives "Lantern;", an empty box gives "".
    static std::string lines(HWND box) {
        std::string text;
        const int count = static_cast<int>(SendMessageA(box, LB_GETCOUNT, 0, 0));
        for (int line = 0; line < count; ++line)
            text += textOrEmpty(
                        reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, line, 0))
                            ->name) +
                    ";";
        return text;
    }
};

TEST_F(ListContextMenuTest, EntriesFollowTheListAndItsSelection) {
    select(*first, kAttributes, "Wits");
    HMENU menu = makeListToolsMenu(*first, first->lists[kAttributes], listBox(*first, kAttributes));
    ASSERT_NE(menu, nullptr);
    std::map<int, bool> expected = {
        {IDM_NEW_ITEM, true},           {IDM_SELECT_FROM_MASTER_LIST, true},
        {IDM_NEW_SUBLIST, false},       {IDM_MODIFY_ITEM, true},
        {IDM_ITEM_INFO, true},          {IDM_DELETE_ITEM, true},
        {IDM_CHECK_REQUIREMENTS, true}, {IDM_SORT, true},
        {IDM_EDIT_PROPERTIES, true},    {IDM_ITEM_NOTES, true},
    };
    for (const auto& [id, on] : expected)
        EXPECT_EQ(isEnabled(menu, id), on) << id << " (Attributes has a maximum of 6)";
    // The menu belongs to no window that would destroy it. The checks above are EXPECT, not
    // ASSERT, so a failed entry still reaches this call.
    DestroyMenu(menu);
}

TEST_F(ListContextMenuTest, TheRightButtonSelectsTheLineUnderItAndOpensTheMenu) {
    select(*first, kAttributes, "Might");
    HWND box = listBox(*first, kAttributes);
    RECT line{};
    SendMessageA(box, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&line));
    // Static, because a lambda passed as a timer procedure cannot capture. It outlives the test
    // body, hence the reset on the next line.
    static bool menuOpened = false;
    menuOpened = false;
    // Started before the click, because SendMessage does not return while the menu is being
    // tracked. The menu's own message loop dispatches the timer, and EndMenu then lets the test go
    // on. With a null window the id passed in is ignored, so the callback kills the timer by the
    // id it receives.
    SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        menuOpened = true;
        EndMenu();
    });
    SendMessageA(box, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(line.left + 5, line.top + 2));
    pumpMessages();
    EXPECT_TRUE(menuOpened);
    EXPECT_EQ(SendMessageA(box, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_GT(SendMessageA(box, LB_GETSEL, 1, 0), 0) << "Agility alone";
    EXPECT_EQ(GetFocus(), box);
    EXPECT_EQ(writtenSheet(*first), original);
}

TEST_F(ListContextMenuTest, CommandsAndTheDeleteKeyReachTheListFieldOfTheSheetWindow) {
    HWND sheetWindow = sheetWindowOf(*first);
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindow), 0);
    pumpMessages();
    HWND gear = gearField();
    ASSERT_NE(gear, nullptr);
    SetFocus(gear);
    SendMessageA(gear, LB_SETSEL, FALSE, -1);
    SendMessageA(gear, LB_SETSEL, TRUE, 0);
    SendMessageA(gear, LB_SETCARETINDEX, 0, FALSE);
    // The message names no list. Only the focus and the selection set above single out the box.
    SendMessageA(sheetWindow, WM_COMMAND, IDM_DELETE_ITEM, 0);
    pumpMessages();
    EXPECT_EQ(lines(gear), "Lantern;");

    SetFocus(gear);
    SendMessageA(gear, LB_SETSEL, TRUE, 0);
    SendMessageA(gear, WM_KEYDOWN, VK_DELETE, 0);
    pumpMessages();
    EXPECT_EQ(lines(gear), "");

    SetFocus(gear);
    SendMessageA(sheetWindow, WM_COMMAND, IDM_UNDO, 0);
    pumpMessages();
    // One undo takes back one deletion: Lantern returns, but the item deleted before it does not.
    EXPECT_EQ(lines(gear), "Lantern;");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace
