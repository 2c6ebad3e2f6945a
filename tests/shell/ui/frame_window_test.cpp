#include "shell/ui/frame_window.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/startup.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

class FrameWindowTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        initShellState(GetModuleHandleA(nullptr));
        ASSERT_EQ(registerWindowClasses(), 1);
    }
};

TEST_F(FrameWindowTest, CreatesFrameWithMdiClientAndQuitsWhenClosed) {
    HWND frame = createFrameWindow(CW_USEDEFAULT, CW_USEDEFAULT, 640, 480);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(windowClassName(frame), "zentor");
    EXPECT_EQ(windowText(frame), "Veltrane");

    HWND client = GetDlgItem(frame, kMdiClientId);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(shell.mdiClient, client);
    EXPECT_STRCASEEQ(windowClassName(client).c_str(), "MDIClient");
    EXPECT_TRUE(GetWindowLongPtrA(client, GWL_STYLE) & WS_CHILD);

    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    int code = -1;
    EXPECT_TRUE(takeQuitMessage(code));
    EXPECT_EQ(code, 0);
}
