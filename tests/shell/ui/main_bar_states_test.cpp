// The main button bar in the real frame: each button is drawn greyed while
// the active window's menu has its command greyed, and follows the active
// window as it changes.
#include "resources/resource.h"
#include "shell/button_bars.h"
#include "shell/ui/button_bar.h"
#include "shell/ui/shell_state.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

namespace {

class MainBarStatesTest : public SheetFrameTest {
  protected:
    // Long enough for the bar to look at the menus twice.
    static void letTheBarFollow() {
        for (DWORD start = GetTickCount(); GetTickCount() - start < 3 * kButtonStatePoll;) {
            pumpMessages();
            Sleep(10);
        }
    }

    static bool greyed(int commandId) { return barButtonGreyed(shell.mainBar, commandId); }

    MessageRecorder messages;
};

TEST_F(MainBarStatesTest, PrintPreviewIsGreyedWhileADataSheetIsActive) {
    ASSERT_NE(shell.mainBar, nullptr);
    letTheBarFollow();
    EXPECT_TRUE(greyed(IDM_SAVE)) << "no document to save";
    EXPECT_TRUE(greyed(IDM_PRINT_PREVIEW));
    EXPECT_FALSE(greyed(IDM_OPEN));

    HWND sheet = open("tamsin.chr");
    ASSERT_NE(sheet, nullptr) << testing::PrintToString(messages.texts());
    letTheBarFollow();
    EXPECT_FALSE(greyed(IDM_PRINT_PREVIEW));
    EXPECT_FALSE(greyed(IDM_SAVE));

    ASSERT_NE(open("emberfall_skills.cds"), nullptr) << testing::PrintToString(messages.texts());
    letTheBarFollow();
    EXPECT_TRUE(greyed(IDM_PRINT_PREVIEW)) << "a data sheet has no preview";
    EXPECT_FALSE(greyed(IDM_SAVE));

    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheet), 0);
    letTheBarFollow();
    EXPECT_FALSE(greyed(IDM_PRINT_PREVIEW));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

} // namespace
