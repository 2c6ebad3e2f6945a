/*
 * Feeds hand-built key messages straight to msgFilterHook, then checks its return value and the
 * command it leaves in a dialog's queue. The fixture builds a three-level window tree and installs
 * the hook before a test, and undoes both afterwards. No message loop runs here, so a posted
 * command stays queued until postedCommand takes it out.
 */
#include "shell/ui/help_hook.h"

#include "resources/resource.h"
#include "shell/ui/shell_state.h"

#include <gtest/gtest.h>

namespace {

// A top-level window with a control inside a group: F1 on the control
// must reach the top-level window.
class HelpHookTest : public testing::Test {
  protected:
    void SetUp() override {
        dialog = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        group = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 50, dialog, nullptr, nullptr,
                                nullptr);
        control = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, group, nullptr, nullptr,
                                  nullptr);
        ASSERT_TRUE(dialog && group && control);
        ASSERT_EQ(installHelpHook(), 1);
    }
    void TearDown() override {
        removeHelpHook();
        // Destroying the top-level window takes its descendants along, so group and control need
        // no calls of their own.
        DestroyWindow(dialog);
    }

    LRESULT pressF1(int code, HWND window) {
        MSG key{};
        key.hwnd = window;
        key.message = WM_KEYDOWN;
        key.wParam = VK_F1;
        return msgFilterHook(code, 0, reinterpret_cast<LPARAM>(&key));
    }

    // The command posted to the dialog, or 0.
    WPARAM postedCommand() {
        MSG message;
        WPARAM command = 0;
        // Empties the queue of WM_COMMAND, so a later call reports what was posted since; with
        // several waiting, the last one wins.
        while (PeekMessageA(&message, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            command = message.wParam;
        return command;
    }

    HWND dialog = nullptr;
    HWND group = nullptr;
    HWND control = nullptr;
};

TEST_F(HelpHookTest, F1InADialogControlPostsHelpToTheDialog) {
    EXPECT_EQ(pressF1(MSGF_DIALOGBOX, control), 1);
    EXPECT_EQ(postedCommand(), static_cast<WPARAM>(IDC_HELP_BUTTON));
    EXPECT_EQ(pressF1(MSGF_DIALOGBOX, dialog), 1);
    EXPECT_EQ(postedCommand(), static_cast<WPARAM>(IDC_HELP_BUTTON));
}

TEST_F(HelpHookTest, OtherMessagesPassOn) {
    EXPECT_EQ(pressF1(MSGF_MENU, control), 0);
    // Same control and same hook code as the posting case, so the key alone makes the difference.
    MSG other{};
    other.hwnd = control;
    other.message = WM_KEYDOWN;
    other.wParam = VK_F2;
    EXPECT_EQ(msgFilterHook(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_EQ(postedCommand(), 0u);
}

} // namespace
