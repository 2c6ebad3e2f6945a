// The script debugger in the real frame, driven by messages while the sample's
// Keep Watch script is stopped in it: a sub breakpoint set by double-clicking
// the sub's line, the stop inside the sub with its variables and a value tip,
// a step, a step out to the caller, and the run to the end; and its split
// bar with no script running.

#include "resources/resource.h"
#include "resources/script_debugger_ids.h"
#include "resources/script_windows_ids.h"
#include "scripts/game_system_params.h"
#include "scripts/script_menus.h"
#include "scripts/ui/script_debugger_window.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Runs a script from the menu and operates the debugger from a timer while the script is stopped.
// The command that starts the script returns only when the script has ended, so the debugger's and
// the progress window's message loops have to deliver the ticks. At each stop driveDebugger runs
// the next action stored in `driver`, and with none left it sends Go. When no stop is pending it
// answers the progress window. The actions record what they see and the test checks it after the
// run. Each action must end by letting the script go on, or the next tick counts another stop.
constexpr int kKeepWatch = 1901;

// What the test does at each stop, in order; once they are used up, Go.
struct StopDriver {
    std::vector<std::function<void(HWND debugger)>> actions;
    std::size_t next = 0;
    // Counts every stop, including those answered with a plain Go, so an exact number also rules
    // out stops that were not planned.
    int stops = 0;
    std::string progressText;
    // Nonzero only while a run is under way, which tells TearDown whether a timer is left to kill.
    UINT_PTR timer = 0;
} driver;

void CALLBACK driveDebugger(HWND, UINT, UINT_PTR, DWORD) {
    HWND debugger = scriptDebuggerWindow();
    if (debugger != nullptr && scriptDebuggerStopped()) {
        ++driver.stops;
        // The index moves on before the action is called, so a tick delivered while that action is
        // still busy cannot run it a second time.
        if (driver.next < driver.actions.size())
            driver.actions[driver.next++](debugger);
        else
            SendMessageA(debugger, WM_COMMAND, IDC_DEBUG_GO, 0);
        return;
    }
    // No stop is pending, so the script is running, has ended or waits in its progress window.
    HWND progress = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            // The debugger has controls of those ids too.
            if (window == scriptDebuggerWindow() ||
                GetDlgItem(window, IDC_PROGRESS_CONTINUE) == nullptr)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = window;
            // Returning FALSE ends the enumeration, so the first matching window is the one kept.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&progress));
    // The Continue button may exist while the script still writes its text. Only once it is
    // enabled is the text complete enough to read.
    if (progress != nullptr && IsWindowEnabled(GetDlgItem(progress, IDC_PROGRESS_CONTINUE))) {
        // Read before Continue is posted, because the window may be gone afterwards.
        driver.progressText = windowText(GetDlgItem(progress, IDC_PROGRESS_TEXT));
        // Posted, not sent, so this timer callback returns before the window acts on it.
        PostMessageA(progress, WM_COMMAND, IDC_PROGRESS_CONTINUE, 0);
    }
}

// The source view's line height and where its text starts, from the same
// font it uses.
struct SourceMetrics {
    int lineHeight = 16;
    int textLeft = 0;
    int columnWidth = 8;
};

SourceMetrics sourceMetrics(HWND source) {
    HDC dc = GetDC(source);
    // Ten points in pixels: at 96 dots per inch this is 10 * 96 / 72, rounded to 13. The minus
    // sign asks for a character height, not a cell height.
    const int height = -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             FIXED_PITCH | FF_MODERN, "Courier New");
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE number{};
    // The width of the line number in front of the text, six characters in this font.
    GetTextExtentPoint32A(dc, "   1: ", 6, &number);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(source, dc);
    SourceMetrics result;
    result.lineHeight = metrics.tmHeight;
    result.columnWidth = metrics.tmAveCharWidth;
    // The text starts after a margin as wide as a line is high, 4 pixels, the line number and one
    // more column. With a height of 16, a number 48 wide and columns of 8 that is 16 + 4 + 48 + 8
    // = 76. The sum has to match the view's own layout, or clicks land on the wrong character.
    result.textLeft = metrics.tmHeight + 4 + number.cx + metrics.tmAveCharWidth;
    return result;
}

// The client point of a 0-based line and column of the source view.
LPARAM sourcePoint(HWND source, int line, int column) {
    const SourceMetrics metrics = sourceMetrics(source);
    const int top = GetScrollPos(source, SB_VERT);
    return MAKELPARAM(metrics.textLeft + column * metrics.columnWidth + metrics.columnWidth / 2,
                      (line - top) * metrics.lineHeight + metrics.lineHeight / 2);
}

Texts comboLines(HWND dialog, int id) {
    Texts lines;
    HWND box = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT takes no buffer size, so every entry must fit into these 256 bytes with its
        // terminator.
        char text[256] = "";
        SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

Texts tabCaptions(HWND dialog) {
    Texts captions;
    HWND tabs = GetDlgItem(dialog, IDC_DEBUG_TABS);
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        TCITEMA item{};
        // The mask asks for the caption only. The control then fills the buffer named below it, up
        // to the given size.
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        captions.push_back(text);
    }
    return captions;
}

// Chooses a variable tab as a click on it does.
void chooseTab(HWND dialog, int index) {
    HWND tabs = GetDlgItem(dialog, IDC_DEBUG_TABS);
    // Setting the selection by message sends no TCN_SELCHANGE, so the notification is sent by hand
    // below. Without it the dialog would not learn of the new tab.
    SendMessageA(tabs, TCM_SETCURSEL, index, 0);
    NMHDR header{tabs, IDC_DEBUG_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, IDC_DEBUG_TABS, reinterpret_cast<LPARAM>(&header));
}

std::string variablesShown(HWND dialog) {
    return windowText(GetDlgItem(dialog, IDC_DEBUG_VARIABLES));
}

// The 0-based line of the sample file that holds the text.
int sampleLine(const std::string& text) {
    std::ifstream file(std::string(VELL_SAMPLES_DIR) + "/emberfall_party.scp");
    std::string line;
    // The first line that contains the text wins, counted from 0, while the debugger shows lines
    // from 1. A file that does not open gives -1, just like a text that is not found.
    for (int index = 0; std::getline(file, line); ++index)
        if (line.find(text) != std::string::npos)
            return index;
    return -1;
}

RECT childRect(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    // Turns screen coordinates into the dialog's client coordinates. The rectangle is passed as
    // its two corner points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class ScriptDebuggerWindowTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        loadScriptMenus(VELL_SAMPLES_DIR);
        // Drops the actions of the previous test, whose captures refer to local variables that no
        // longer exist.
        driver = StopDriver{};
    }
    void TearDown() override {
        // Stops a timer that is still set, so no tick reaches the driver while the windows are
        // being closed.
        if (driver.timer != 0)
            KillTimer(nullptr, driver.timer);
        driver.timer = 0;
        closeScriptDebugger();
        SheetFrameTest::TearDown();
        loadScriptMenus(std::string());
    }

    // Runs the Keep Watch menu entry with the driver answering each stop.
    void runKeepWatch() {
        // A timer without a window is served by whichever message loop the thread is running,
        // including those inside dialogs. It must be set before the command below, which does not
        // return until the script is done.
        driver.timer = SetTimer(nullptr, 0, 20, driveDebugger);
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(kKeepWatch, 0), 0);
        KillTimer(nullptr, driver.timer);
        driver.timer = 0;
        pumpMessages();
    }

    Texts captions() const {
        Texts captions;
        // The recorder's messages are reduced to their captions, in order, so a test can state
        // exactly which boxes came up.
        for (const MessageRequest& message : messages.messages())
            captions.push_back(message.caption);
        return captions;
    }

    MessageRecorder messages;
};

TEST_F(ScriptDebuggerWindowTest, StopsAtASubBreakpointStepsAndRunsToTheEnd) {
    ASSERT_NE(open("tamsin.chr"), nullptr) << testing::PrintToString(messages.texts());
    ASSERT_TRUE(enabled(IDM_DEBUGGER));
    command(IDM_DEBUGGER);
    HWND debugger = scriptDebuggerWindow();
    ASSERT_NE(debugger, nullptr);
    EXPECT_EQ(windowText(debugger), "Script Debugger");
    // Stepping is on from the start, which is why the first stop needs no breakpoint.
    EXPECT_EQ(IsDlgButtonChecked(debugger, IDC_DEBUG_STEPPING), BST_CHECKED);

    // Both lines are looked up in the file, so moving the sub within it does not upset the test.
    const int subLine = sampleLine("sub watchHours(");
    const int bodyLine = sampleLine("share = hours / 3;");
    ASSERT_GT(subLine, 0);
    std::string firstStop, subStop, afterStep, callerStop, tip, localVariables, scriptVariables;
    Texts stack, tabs;
    // Starts as true, so the check below fails if the first action never ran.
    bool frameEnabledWhileStopped = true;
    // One action for each expected stop: the sub's definition, the breakpoint in the sub, the step
    // and the step out.
    driver.actions = {
        // The file's own statements run first: the sub's definition.
        [&](HWND dialog) {
            HWND source = GetDlgItem(dialog, IDC_DEBUG_SOURCE);
            firstStop = windowText(source);
            frameEnabledWhileStopped = IsWindowEnabled(frame) != FALSE;
            // Windows sends a double click as press, release and then the double-click message, so
            // the view gets the same sequence.
            SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, sourcePoint(source, subLine, 0));
            SendMessageA(source, WM_LBUTTONUP, 0, sourcePoint(source, subLine, 0));
            SendMessageA(source, WM_LBUTTONDBLCLK, MK_LBUTTON, sourcePoint(source, subLine, 0));
            SendMessageA(dialog, WM_COMMAND, IDC_DEBUG_GO, 0);
        },
        [&](HWND dialog) {
            HWND source = GetDlgItem(dialog, IDC_DEBUG_SOURCE);
            subStop = windowText(source);
            stack = comboLines(dialog, IDC_DEBUG_STACK);
            tabs = tabCaptions(dialog);
            // Tab 1 is Local and tab 0 is Script, in the order that the captions show.
            chooseTab(dialog, 1);
            localVariables = variablesShown(dialog);
            // "hours" in "  share = hours / 3;"
            SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, sourcePoint(source, bodyLine, 11));
            // Column 11 is the "o" of "hours", which covers columns 10 to 14. The tip is read
            // while the button is still down.
            tip = windowText(GetDlgItem(dialog, IDC_DEBUG_VALUE_TIP));
            SendMessageA(dialog, WM_COMMAND, IDC_DEBUG_STEP, 0);
        },
        [&](HWND dialog) {
            afterStep = windowText(GetDlgItem(dialog, IDC_DEBUG_SOURCE));
            SendMessageA(dialog, WM_COMMAND, IDC_DEBUG_STEP_OUT, 0);
        },
        [&](HWND dialog) {
            callerStop = windowText(GetDlgItem(dialog, IDC_DEBUG_SOURCE));
            chooseTab(dialog, 0);
            scriptVariables = variablesShown(dialog);
            // No more stops in the sub.
            SendMessageA(dialog, WM_COMMAND, IDC_DEBUG_REMOVE_ALL, 0);
            // The breakpoints are removed before this Go, so the two remaining watches pass
            // without a stop.
            SendMessageA(dialog, WM_COMMAND, IDC_DEBUG_GO, 0);
        },
    };
    // The question about removing all breakpoints comes up in the middle of the run, so its answer
    // has to be ready beforehand.
    messages.answer(kAnswerYes);
    runKeepWatch();

    EXPECT_EQ(firstStop, "emberfall_party.scp: " + std::to_string(subLine + 1));
    EXPECT_FALSE(frameEnabledWhileStopped);
    EXPECT_EQ(subStop, "emberfall_party.scp: " + std::to_string(bodyLine + 1));
    EXPECT_EQ(stack, (Texts{"<menu>:Keep Watch", "watchHours:emberfall_party.scp"}));
    EXPECT_EQ(tabs, (Texts{"Script", "Local", "Charsheet"}));
    EXPECT_EQ(localVariables, "hours: 9\r\nturn: 1\r\n");
    EXPECT_EQ(tip, "hours: 9");
    EXPECT_EQ(afterStep, "emberfall_party.scp: " + std::to_string(bodyLine + 2));
    EXPECT_EQ(callerStop, "Keep Watch: 6");
    // The sub's "share = hours / 3" gives 9 / 3 = 3. The result is listed among the script's
    // variables and not among the sub's local ones.
    EXPECT_NE(scriptVariables.find("share: 3\r\n"), std::string::npos) << scriptVariables;
    EXPECT_NE(scriptVariables.find("watch: 1\r\n"), std::string::npos) << scriptVariables;
    EXPECT_EQ(driver.stops, 4);
    EXPECT_EQ(driver.progressText, "Nine hours of night, three to keep watch:\r\nWatch 1: 3 "
                                   "hours\r\nWatch 2: 3 hours\r\nWatch 3: 3 hours");
    EXPECT_TRUE(IsWindowEnabled(frame));
    // The debugger stays open after the run, but its source view is emptied.
    EXPECT_EQ(windowText(GetDlgItem(debugger, IDC_DEBUG_SOURCE)), "");
    EXPECT_EQ(captions(), Texts{"Remove All Breakpoints?"});
}

TEST_F(ScriptDebuggerWindowTest, TheFrameWaitsForTheDebuggerWhoseCloseLetsTheScriptFinish) {
    ASSERT_NE(open("tamsin.chr"), nullptr) << testing::PrintToString(messages.texts());
    command(IDM_DEBUGGER);
    ASSERT_NE(scriptDebuggerWindow(), nullptr);
    bool frameKept = false;
    driver.actions = {[&](HWND dialog) {
        // The close request reaches the frame while the script is stopped. The frame must survive
        // it and answer with the "Debugger Active" message.
        SendMessageA(frame, WM_CLOSE, 0, 0);
        frameKept = IsWindow(frame) != FALSE;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }};
    runKeepWatch();
    EXPECT_TRUE(frameKept);
    EXPECT_EQ(captions(), Texts{"Debugger Active"});
    // Stepping was on, yet there is no second stop: once the debugger is closed, the script runs
    // through to its last watch.
    EXPECT_EQ(driver.stops, 1);
    EXPECT_EQ(scriptDebuggerWindow(), nullptr);
    EXPECT_NE(driver.progressText.find("Watch 3: 3 hours"), std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(frame));
}

// Without a place of its own the debugger first opens centred over the
// frame, not over the frame's menu bar at the screen's corner.
TEST_F(ScriptDebuggerWindowTest, FirstOpensCentredOverTheFrame) {
    // A null value deletes the saved position from the settings file. This has to happen before
    // the debugger opens.
    WritePrivateProfileStringA("Debug", "WindowPosition", nullptr, iniPath().c_str());
    MoveWindow(frame, 40, 30, 900, 700, TRUE);
    command(IDM_DEBUGGER);
    HWND debugger = scriptDebuggerWindow();
    ASSERT_NE(debugger, nullptr);
    RECT frameRect{}, debuggerRect{};
    GetWindowRect(frame, &frameRect);
    GetWindowRect(debugger, &debuggerRect);
    // One pixel of difference is allowed because halving an odd sum drops the remainder.
    EXPECT_NEAR((debuggerRect.left + debuggerRect.right) / 2,
                (frameRect.left + frameRect.right) / 2, 1);
    EXPECT_GT(debuggerRect.top, frameRect.top);
}

TEST_F(ScriptDebuggerWindowTest, DraggingTheSplitBarMovesThePanesBetweenItsEdges) {
    command(IDM_DEBUGGER);
    HWND debugger = scriptDebuggerWindow();
    ASSERT_NE(debugger, nullptr);
    HWND split = GetDlgItem(debugger, IDC_DEBUG_SPLIT);
    const RECT source = childRect(debugger, IDC_DEBUG_SOURCE);
    const RECT variables = childRect(debugger, IDC_DEBUG_VARIABLES);
    const RECT tabs = childRect(debugger, IDC_DEBUG_TABS);
    // The points are relative to the split bar, which is gripped at x = 2. A drag of -40 therefore
    // ends at x = -38, which the bar has to read from the message as a signed number.
    const auto drag = [split](int distance) {
        SendMessageA(split, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
        SendMessageA(split, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 + distance, 10));
        SendMessageA(split, WM_LBUTTONUP, 0, MAKELPARAM(2 + distance, 10));
    };
    drag(-40);
    const RECT sourceMoved = childRect(debugger, IDC_DEBUG_SOURCE);
    const RECT variablesMoved = childRect(debugger, IDC_DEBUG_VARIABLES);
    // Only the shared edge moves. The source pane gives up 40 pixels on its right, the variables
    // and tabs gain them on their left, and the outer edges stay.
    EXPECT_EQ(sourceMoved.right, source.right - 40);
    EXPECT_EQ(sourceMoved.left, source.left);
    EXPECT_EQ(variablesMoved.left, variables.left - 40);
    EXPECT_EQ(variablesMoved.right, variables.right);
    EXPECT_EQ(childRect(debugger, IDC_DEBUG_TABS).left, tabs.left - 40);
    // A drag past the window's edge leaves the panes where they are.
    drag(-10000);
    // Compared with the place reached by the first drag, not the original one, so a refused drag
    // must not reset the panes either.
    EXPECT_EQ(childRect(debugger, IDC_DEBUG_SOURCE).right, sourceMoved.right);
}

} // namespace
