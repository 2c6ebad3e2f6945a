#include "core/preferences.h"
#include "core/ui/window_ops.h"
#include "dialogs/ui/sheet_window_state.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/shell_state.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

namespace {

bool windowsMeet(HWND a, HWND b) {
    RECT first = getWindowRectInParent(a);
    RECT second = getWindowRectInParent(b);
    RECT common{};
    return IntersectRect(&common, &first, &second);
}

class WindowPlacementTest : public SheetFrameTest {
  protected:
    void TearDown() override {
        preferences().overlappingWindows = false;
        SheetFrameTest::TearDown();
    }

    // Opens the sample character and then its Skills list, which has never
    // been placed; the sheet window and the Attributes list come up with it.
    // False when one of the windows is missing.
    bool openSkillsOfSample() {
        sheet = getWindowSheet(open("tamsin.chr"));
        if (!sheet)
            return false;
        sheetWindow = sheetWindowOf(*sheet);
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindow), 0);
        SendMessageA(frame, WM_COMMAND, 1801, 0);
        pumpMessages();
        attributes = listWindowOf(*sheet, 0);
        skills = listWindowOf(*sheet, 1);
        return attributes && skills;
    }

    CharacterSheet* sheet = nullptr;
    HWND sheetWindow = nullptr;
    HWND attributes = nullptr;
    HWND skills = nullptr;
};

TEST_F(WindowPlacementTest, NewListWindowTakesAFreeSpotBesideTheFamily) {
    ASSERT_TRUE(openSkillsOfSample());
    EXPECT_FALSE(windowsMeet(skills, sheetWindow));
    EXPECT_FALSE(windowsMeet(skills, attributes));
    // The highest free corner: right of the Attributes list, level with it.
    RECT beside = getWindowRectInParent(attributes);
    RECT placed = getWindowRectInParent(skills);
    EXPECT_EQ(placed.left, beside.right);
    EXPECT_EQ(placed.top, beside.top);
    RECT client{};
    GetClientRect(shell.mdiClient, &client);
    EXPECT_LE(placed.right, client.right);
    EXPECT_LE(placed.bottom, client.bottom);
}

TEST_F(WindowPlacementTest, PackWindowsMovesOverlappingWindowsApart) {
    ASSERT_TRUE(openSkillsOfSample());
    // Only the sheet and its lists take part here.
    for (void* other : {notesWindowOf(*sheet), detailsWindowOf(*sheet)})
        SendMessageA(shell.mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(other), 0);
    const RECT sheetBefore = getWindowRectInParent(sheetWindow);
    // Both lists dropped over the sheet window.
    SetWindowPos(attributes, nullptr, 60, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(skills, nullptr, 80, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(windowsMeet(attributes, sheetWindow));
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindow), 0);
    SetFocus(frame);

    SendMessageA(frame, WM_COMMAND, IDM_PACK_WINDOWS, 0);
    pumpMessages();
    EXPECT_FALSE(windowsMeet(attributes, sheetWindow));
    EXPECT_FALSE(windowsMeet(skills, sheetWindow));
    EXPECT_FALSE(windowsMeet(attributes, skills));
    // The sheet window, highest and leftmost, keeps its place and size; the
    // lists close up beside it.
    const RECT sheetAfter = getWindowRectInParent(sheetWindow);
    EXPECT_TRUE(EqualRect(&sheetBefore, &sheetAfter));
    EXPECT_EQ(getWindowRectInParent(attributes).left, sheetAfter.right);
    EXPECT_EQ(getWindowRectInParent(attributes).top, sheetAfter.top);
    HWND focus = GetFocus();
    EXPECT_TRUE(focus == sheetWindow || IsChild(sheetWindow, focus)) << "the window that packed";
}

TEST_F(WindowPlacementTest, OverlappingWindowsLeaveTheSystemItsDefault) {
    preferences().overlappingWindows = true;
    ASSERT_TRUE(openSkillsOfSample());
    // The system cascades it over the sheet window near the top left.
    EXPECT_TRUE(windowsMeet(skills, sheetWindow));
}

} // namespace
