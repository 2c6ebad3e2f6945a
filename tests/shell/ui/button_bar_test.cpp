/*
 * Drives the frame's button bars with mouse, timer and menu messages sent straight to the windows,
 * then looks at what can be observed: window positions, mouse capture, status bar text, the
 * tooltip and the commands sent. Each test gets a freshly opened frame. The click tests use an
 * additional bar whose owner records WM_COMMAND instead of acting on it, and the places to click
 * come from the same layout function as the bar's buttons.
 */
#include "core/preferences.h"
#include "resources/resource.h"
#include "shell/ui/button_bar.h"
#include "shell/ui/frame_layout.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/status_bar.h"
#include "tests/shell/ui/shell_frame_fixture.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Global because a window procedure has no access to the fixture; SetUp empties it for each test.
std::vector<int> ownerCommands;

// The command id is in the low word of wParam. Returning 0 here ends the matter, so the recorded
// command is never carried out.
LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        ownerCommands.push_back(LOWORD(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The main bar's places: 16-pixel images, buttons 23 wide from x 10.
POINT buttonCentre(int index) {
    // The index counts entries in the order of mainBarButtons, so the indexes written in the tests
    // depend on that order.
    std::vector<ButtonDef> buttons = mainBarButtons();
    layoutBarButtons(buttons, 16);
    const BarRect& r = buttons[static_cast<size_t>(index)].rect;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high word.
LPARAM pointParam(POINT point) {
    return MAKELPARAM(point.x, point.y);
}

class ButtonBarTest : public ShellFrameTest {
  protected:
    static void SetUpTestSuite() {
        // Comes before the registration, which reads shell.instance.
        setUpShell();
        WNDCLASSA owner{};
        owner.lpfnWndProc = ownerProc;
        owner.hInstance = shell.instance;
        owner.lpszClassName = "ButtonBarTestOwner";
        RegisterClassA(&owner);
    }
    void SetUp() override {
        openFrame(0, 0, 700, 400);
        ownerCommands.clear();
    }
    void TearDown() override { closeFrame(); }

    // Gives a window's place in the frame's client coordinates. GetWindowRect answers in screen
    // coordinates, and mapping the rectangle as two points converts both corners at once.
    RECT childRect(HWND child) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // A main bar whose commands go to a window that records them.
    HWND recordingBar() {
        // Has no size and is not visible; it exists to receive the bar's commands.
        HWND owner = CreateWindowExA(0, "ButtonBarTestOwner", "", WS_CHILD, 0, 0, 0, 0, frame,
                                     nullptr, shell.instance, nullptr);
        HWND bar = createButtonBar(owner, "btnbar", mainBarButtons());
        // Moves the bar out of the invisible owner into the frame. Its commands are still expected
        // at the owner passed on creation, not at the new parent.
        SetParent(bar, frame);
        MoveWindow(bar, 0, 100, 600, kButtonBarHeight, TRUE);
        return bar;
    }
};

TEST_F(ButtonBarTest, BarsStackAboveTheMdiClientAndFollowThePreferences) {
    ASSERT_NE(shell.mainBar, nullptr) << "shown by default";
    RECT client;
    GetClientRect(frame, &client);

    // Asked for twice on purpose, once for each of two editors, so that the count of requests is
    // tested.
    showDialogEditorButtonBar(true);
    showDialogEditorButtonBar(true);
    RECT mdi = childRect(shell.mdiClient);
    // Two bars of 30 pixels each lie above the MDI client.
    EXPECT_EQ(mdi.top, 60);
    EXPECT_EQ(mdi.bottom, client.bottom - statusBarHeight());
    EXPECT_EQ(childRect(shell.dialogEditorBar).top, 30);

    // Two editors asked for the bar; it goes when the second lets go.
    showDialogEditorButtonBar(false);
    EXPECT_NE(shell.dialogEditorBar, nullptr);
    showDialogEditorButtonBar(false);
    EXPECT_EQ(shell.dialogEditorBar, nullptr);
    EXPECT_EQ(childRect(shell.mdiClient).top, 30);

    // The menu command toggles the bar: the first one destroys it and clears the preference, the
    // second brings it back.
    SendMessageA(frame, WM_COMMAND, IDM_BUTTON_BAR, 0);
    EXPECT_EQ(shell.mainBar, nullptr);
    EXPECT_FALSE(preferences().showButtonBar);
    EXPECT_EQ(childRect(shell.mdiClient).top, 0);
    SendMessageA(frame, WM_COMMAND, IDM_BUTTON_BAR, 0);
    EXPECT_NE(shell.mainBar, nullptr);
    EXPECT_EQ(childRect(shell.mainBar).top, 0);
    EXPECT_EQ(childRect(shell.mdiClient).top, 30);
}

TEST_F(ButtonBarTest, AClickSendsTheCommandOnlyWhenReleasedOnTheButton) {
    HWND bar = recordingBar();
    const int recentFiles = 2; // always enabled
    POINT centre = buttonCentre(recentFiles);

    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(centre));
    // Capture shows that the bar took the press, so it will see the release even outside its own
    // area.
    EXPECT_EQ(GetCapture(), bar);
    EXPECT_EQ(windowText(shell.statusBar), "Choose one of the files opened most recently.");
    SendMessageA(bar, WM_LBUTTONUP, 0, pointParam(centre));
    EXPECT_EQ(ownerCommands, std::vector<int>{IDM_RECENT_FILES});
    EXPECT_EQ(windowText(shell.statusBar), "Press F1 for help.");

    // Pressed, dragged off and released: nothing is sent.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(centre));
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x, 28));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(centre.x + 200, 28));
    // Still the one command from the first click.
    EXPECT_EQ(ownerCommands.size(), 1u);
    EXPECT_NE(GetCapture(), bar);
    DestroyWindow(bar);
}

TEST_F(ButtonBarTest, AButtonWhoseMenuCommandIsGreyedDoesNotPress) {
    HWND bar = recordingBar();
    const int save = 3; // not in the frame's menu, which has no document to save
    POINT centre = buttonCentre(save);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(centre));
    // A refused press is seen by the capture not being taken, before any release is sent.
    EXPECT_NE(GetCapture(), bar);
    SendMessageA(bar, WM_LBUTTONUP, 0, pointParam(centre));
    EXPECT_TRUE(ownerCommands.empty());

    // The same bar does send Open, so the silence above comes from the greyed command and not from
    // a bar that sends nothing.
    const int open = 1; // enabled
    centre = buttonCentre(open);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, pointParam(centre));
    SendMessageA(bar, WM_LBUTTONUP, 0, pointParam(centre));
    EXPECT_EQ(ownerCommands, std::vector<int>{IDM_OPEN});
    DestroyWindow(bar);
}

TEST_F(ButtonBarTest, PointingAtAButtonShowsItsTooltipAndHelpLine) {
    HWND bar = shell.mainBar;
    const int dieRoller = 19;
    POINT centre = buttonCentre(dieRoller);
    // A copy, since the pointer is placed in screen coordinates while the messages need client
    // ones.
    POINT screen = centre;
    ClientToScreen(bar, &screen);
    restPointerAt(screen);
    SendMessageA(bar, WM_MOUSEMOVE, 0, pointParam(centre));
    // Sent directly, so the test does not wait for the tooltip's delay to run out.
    SendMessageA(bar, WM_TIMER, 1, 0);
    HWND tip = currentTooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(windowClassName(tip), kToolTipClass);
    EXPECT_EQ(windowText(tip), "Die Roller");
    EXPECT_EQ(windowText(shell.statusBar), "Roll dice.");
    RECT tipRect = childRect(tip);
    EXPECT_GT(tipRect.right - tipRect.left, 20) << "sized to its text";

    // A click removes it and the status bar shows the current text again.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(currentTooltipWindow(), nullptr);
    EXPECT_EQ(windowText(shell.statusBar), "Press F1 for help.");
}

TEST_F(ButtonBarTest, ATooltipNearTheRightEdgeStaysInsideTheFrame) {
    HWND bar = shell.mainBar;
    const int help = 23;
    POINT centre = buttonCentre(help);
    RECT client;
    GetClientRect(frame, &client);
    // Narrow the frame so that the Help button is near its right edge.
    MoveWindow(frame, 0, 0, centre.x + 20 + GetSystemMetrics(SM_CXFRAME) * 2, 400, TRUE);
    // Lets messages still queued by the resize be handled before the button's screen position is
    // taken.
    pumpMessages();
    POINT screen = centre;
    ClientToScreen(bar, &screen);
    restPointerAt(screen);
    SendMessageA(bar, WM_MOUSEMOVE, 0, pointParam(centre));
    SendMessageA(bar, WM_TIMER, 1, 0);
    HWND tip = currentTooltipWindow();
    ASSERT_NE(tip, nullptr);
    // Read again, because the frame has been narrowed since the first reading.
    GetClientRect(frame, &client);
    EXPECT_LE(childRect(tip).right, client.right - 1);
}

} // namespace
