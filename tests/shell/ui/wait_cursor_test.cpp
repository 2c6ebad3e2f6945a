#include "shell/ui/frame_window.h"

#include "core/settings_store.h"
#include "core/ui/wait_cursor.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/startup.h"

#include <gtest/gtest.h>

#include <string>

TEST(WaitCursor, FrameShowsTheHourglassWhileOn) {
    initShellState(GetModuleHandleA(nullptr));
    // The frame keeps its place in the settings when it closes: in a file of
    // the test's own, not in the program's settings.
    char directory[MAX_PATH];
    GetTempPathA(sizeof directory, directory);
    const std::string ini = std::string(directory) + "wait-cursor-test.ini";
    settingsStore().useIniFile(ini);
    // The frame's own tests register the classes too; they stay registered.
    WNDCLASSA existing;
    if (!GetClassInfoA(shell.instance, shell.mainSectionName.c_str(), &existing)) {
        ASSERT_EQ(registerWindowClasses(), 1);
    }
    HWND frame = createFrameWindow(0, 0, 300, 200);
    ASSERT_NE(frame, nullptr);
    setWaitCursor(true);
    EXPECT_EQ(SendMessageA(frame, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
    setWaitCursor(false);
    DestroyWindow(frame);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    settingsStore().useRegistry();
    DeleteFileA(ini.c_str());
}
