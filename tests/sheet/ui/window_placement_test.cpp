#include "core/preferences.h"
#include "core/ui/window_ops.h"
#include "sheet/character_sheet.h"
#include "sheet/ui/sheet_family.h"
#include "shell/ui/shell_state.h"
#include "tests/sheet/ui/sheet_frame_fixture.h"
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
    // Opens the sample character and then its Skills list, which has never
    // been placed; the sheet window and the Attributes list come up with it.
    CharacterSheet* openSkillsOfSample() {
        HWND window = open("tamsin.chr");
        CharacterSheet* sheet = getWindowSheet(window);
        if (!sheet)
            return nullptr;
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        SendMessageA(frame, WM_COMMAND, 1801, 0);
        pumpMessages();
        return sheet;
    }
};

TEST_F(WindowPlacementTest, NewListWindowTakesAFreeSpotBesideTheFamily) {
    CharacterSheet* sheet = openSkillsOfSample();
    ASSERT_NE(sheet, nullptr);
    HWND sheetWindow = static_cast<HWND>(sheet->sheetWindow);
    HWND attributes = static_cast<HWND>(sheet->lists[0].window);
    HWND skills = static_cast<HWND>(sheet->lists[1].window);
    ASSERT_TRUE(attributes && skills);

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

TEST_F(WindowPlacementTest, OverlappingWindowsLeaveTheSystemItsDefault) {
    preferences().overlappingWindows = true;
    CharacterSheet* sheet = openSkillsOfSample();
    ASSERT_NE(sheet, nullptr);
    HWND skills = static_cast<HWND>(sheet->lists[1].window);
    ASSERT_NE(skills, nullptr);
    // The system cascades it over the sheet window near the top left.
    EXPECT_TRUE(windowsMeet(skills, static_cast<HWND>(sheet->sheetWindow)));
}

} // namespace
