#pragma once
// Window tests that need the program's real frame: the shell's classes,
// menus and tables are made once, each test gets a new frame whose settings
// live in a temporary ini file.

#include "core/preferences.h"
#include "core/settings_store.h"
#include "core/ui/settings_backends.h"
#include "shell/ui/frame_window.h"
#include "shell/ui/program_host.h"
#include "shell/ui/program_seams.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/startup.h"
#include "tests/support/test_host.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>

class ShellFrameTest : public testing::Test {
  public:
    static std::string iniPath() {
        char directory[MAX_PATH];
        GetTempPathA(sizeof directory, directory);
        return std::string(directory) + "shell-frame-test.ini";
    }

  protected:
    static void setUpShell() {
        initShellState(GetModuleHandleA(nullptr));
        installShellUiSeams();
        // Another suite of the same program may have registered them.
        WNDCLASSA existing;
        if (!GetClassInfoA(shell.instance, shell.mainSectionName.c_str(), &existing)) {
            ASSERT_EQ(registerWindowClasses(), 1);
        }
        createSharedFont();
        loadAccelerators();
        setSettingsBackend(windowsSettingsBackend());
    }

    void openFrame(int x, int y, int width, int height) {
        DeleteFileA(iniPath().c_str());
        settingsStore().useIniFile(iniPath());
        preferences() = Preferences{};
        loadMenus();
        frame = createFrameWindow(x, y, width, height);
        ASSERT_NE(frame, nullptr);
        ShowWindow(frame, SW_SHOWNORMAL);
        pumpMessages();
    }

    void closeFrame() {
        if (IsWindow(frame))
            DestroyWindow(frame);
        int code = -1;
        takeQuitMessage(code);
        settingsStore().useRegistry();
        DeleteFileA(iniPath().c_str());
    }

    HWND frame = nullptr;
    // The program's dialogs answer the libraries' questions; the messages go
    // to the test's recorders.
    WindowQuestions<TestHost> windowQuestions;
};
