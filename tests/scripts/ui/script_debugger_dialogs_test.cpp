// The script debugger's Find, Go to Line and Breakpoints dialogs, driven while
// the sample's Keep Watch script is stopped in the debugger. Every step only
// posts to the windows it drives and a timer polls for the next one, so a
// dialog that stays open or never opens ends the run at a deadline instead of
// blocking the test.

#include "resources/resource.h"
#include "resources/script_debugger_ids.h"
#include "resources/script_windows_ids.h"
#include "scripts/script_menus.h"
#include "scripts/ui/script_debugger_window.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

constexpr int kKeepWatch = 1901;
constexpr DWORD kRunLimitMs = 30000;

struct DialogSearch {
    const char* caption;
    HWND found;
};

// A visible dialog of this thread with the caption, or null.
HWND dialogCaptioned(const char* caption) {
    DialogSearch search{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            auto* wanted = reinterpret_cast<DialogSearch*>(data);
            char name[16] = "";
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) != "#32770" || !IsWindowVisible(window) ||
                windowText(window) != wanted->caption)
                return TRUE;
            wanted->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The script's progress window once it waits for Continue, or null.
HWND waitingProgressWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) {
            // The debugger has controls of those ids too.
            HWND button = GetDlgItem(window, IDC_PROGRESS_CONTINUE);
            if (window == scriptDebuggerWindow() || button == nullptr || !IsWindowEnabled(button))
                return TRUE;
            *reinterpret_cast<HWND*>(data) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A step is polled on each tick until it reports that it is done.
using Step = std::function<bool()>;

struct StepDriver {
    std::vector<Step> steps;
    std::size_t next = 0;
    DWORD deadline = 0;
    bool timedOut = false;
    bool busy = false;
    int laterStops = 0;
} driver;

// Past the deadline: closes whatever is open, then the debugger, which lets
// the script run to its end.
void giveUp() {
    driver.timedOut = true;
    if (HWND progress = waitingProgressWindow()) {
        PostMessageA(progress, WM_COMMAND, IDC_PROGRESS_CONTINUE, 0);
        return;
    }
    HWND open = findOpenDialog();
    if (open != nullptr && open != scriptDebuggerWindow())
        PostMessageA(open, WM_COMMAND, IDCANCEL, 0);
    else if (scriptDebuggerWindow() != nullptr)
        PostMessageA(scriptDebuggerWindow(), WM_COMMAND, IDCANCEL, 0);
}

// Once the steps are done: every further stop goes on, and the closing
// progress window is answered.
void finishRun() {
    if (scriptDebuggerStopped()) {
        ++driver.laterStops;
        PostMessageA(scriptDebuggerWindow(), WM_COMMAND, IDC_DEBUG_GO, 0);
    } else if (HWND progress = waitingProgressWindow()) {
        PostMessageA(progress, WM_COMMAND, IDC_PROGRESS_CONTINUE, 0);
    }
}

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (driver.busy)
        return;
    driver.busy = true;
    if (driver.timedOut || GetTickCount() - driver.deadline < 0x80000000u)
        giveUp();
    else if (driver.next < driver.steps.size())
        driver.next += driver.steps[driver.next]() ? 1 : 0;
    else
        finishRun();
    driver.busy = false;
}

// Posts a command to the stopped debugger, as its button does.
Step press(int id) {
    return [id] {
        if (!scriptDebuggerStopped())
            return false;
        PostMessageA(scriptDebuggerWindow(), WM_COMMAND, id, 0);
        return true;
    };
}

// Acts on the dialog once it is up.
Step inDialog(const char* caption, std::function<void(HWND)> action) {
    return [caption, action] {
        HWND dialog = dialogCaptioned(caption);
        if (dialog == nullptr)
            return false;
        action(dialog);
        return true;
    };
}

// Acts on the debugger once the dialog has closed.
Step afterDialog(const char* caption, std::function<void(HWND)> action) {
    return [caption, action] {
        if (dialogCaptioned(caption) != nullptr || !scriptDebuggerStopped())
            return false;
        action(scriptDebuggerWindow());
        return true;
    };
}

void enter(HWND dialog, int field, const char* text, int button) {
    SetDlgItemTextA(dialog, field, text);
    PostMessageA(dialog, WM_COMMAND, button, 0);
}

// F9 on the caret line: its line breakpoint shows where the caret is.
void toggleBreakpoint(HWND debugger) {
    SendMessageA(debugger, WM_COMMAND, IDC_DEBUG_TOGGLE_BREAKPOINT, 0);
}

std::string fileLine(int line) {
    return "emberfall_party.scp: " + std::to_string(line);
}

class ScriptDebuggerDialogsTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        loadScriptMenus(VELL_SAMPLES_DIR);
        driver = StepDriver{};
    }
    void TearDown() override {
        closeScriptDebugger();
        SheetFrameTest::TearDown();
        loadScriptMenus(std::string());
    }

    // Runs the Keep Watch menu entry while the timer drives the steps.
    void runKeepWatch() {
        driver.deadline = GetTickCount() + kRunLimitMs;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, tick);
        SendMessageA(frame, WM_COMMAND, MAKEWPARAM(kKeepWatch, 0), 0);
        KillTimer(nullptr, timer);
        pumpMessages();
    }

    MessageRecorder messages;
};

TEST_F(ScriptDebuggerDialogsTest, FindGoToLineAndBreakpointsWorkWhileAScriptIsStopped) {
    ASSERT_NE(open("tamsin.chr"), nullptr) << testing::PrintToString(messages.texts());
    command(IDM_DEBUGGER);
    ASSERT_NE(scriptDebuggerWindow(), nullptr);

    // The first stop is the sub's definition on line 44; "share =" is on
    // line 45 in the sub and on line 34 in the menu entry before it.
    std::string firstStop;
    Texts notFound, notANumber, listed, leftAfterRemove, listedOnReopening;
    bool findStayedOpen = false, gotoStayedOpen = false;
    driver.steps = {
        [&] {
            if (!scriptDebuggerStopped())
                return false;
            firstStop = windowText(GetDlgItem(scriptDebuggerWindow(), IDC_DEBUG_SOURCE));
            return true;
        },
        press(IDC_DEBUG_FIND),
        inDialog("Find", [](HWND find) { enter(find, IDC_DEBUG_FIND_TEXT, "Share =", IDOK); }),
        afterDialog("Find",
                    [](HWND debugger) {
                        toggleBreakpoint(debugger);
                        // Past the file's end Find Next starts again at its top.
                        PostMessageA(debugger, WM_COMMAND, IDC_DEBUG_FIND_NEXT, 0);
                    }),
        afterDialog("Find", toggleBreakpoint),
        press(IDC_DEBUG_FIND),
        inDialog("Find", [](HWND find) { enter(find, IDC_DEBUG_FIND_TEXT, "dragon", IDOK); }),
        [&] {
            HWND find = dialogCaptioned("Find");
            findStayedOpen = find != nullptr;
            notFound = messages.texts();
            messages.clear();
            if (find != nullptr)
                PostMessageA(find, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
        press(IDC_DEBUG_GOTO),
        inDialog("Go to Line", [](HWND go) { enter(go, IDC_DEBUG_LINE_NUMBER, "3x", IDOK); }),
        [&] {
            HWND go = dialogCaptioned("Go to Line");
            gotoStayedOpen = go != nullptr;
            notANumber = messages.texts();
            messages.clear();
            if (go != nullptr)
                enter(go, IDC_DEBUG_LINE_NUMBER, " 31 ", IDOK);
            return true;
        },
        afterDialog("Go to Line", toggleBreakpoint),
        press(IDC_DEBUG_BREAKPOINTS),
        inDialog("Breakpoints",
                 [&](HWND breakpoints) {
                     listed = listBoxLines(breakpoints, IDC_BREAK_LINE_LIST);
                     for (std::size_t i = 0; i < listed.size(); ++i) {
                         SendDlgItemMessageA(breakpoints, IDC_BREAK_LINE_LIST, LB_SETCURSEL, 0, 0);
                         SendMessageA(breakpoints, WM_COMMAND, IDC_BREAK_LINE_REMOVE, 0);
                     }
                     leftAfterRemove = listBoxLines(breakpoints, IDC_BREAK_LINE_LIST);
                     PostMessageA(breakpoints, WM_COMMAND, IDCANCEL, 0);
                 }),
        afterDialog(
            "Breakpoints",
            [](HWND debugger) { PostMessageA(debugger, WM_COMMAND, IDC_DEBUG_BREAKPOINTS, 0); }),
        inDialog("Breakpoints",
                 [&](HWND breakpoints) {
                     listedOnReopening = listBoxLines(breakpoints, IDC_BREAK_LINE_LIST);
                     PostMessageA(breakpoints, WM_COMMAND, IDCANCEL, 0);
                 }),
        afterDialog("Breakpoints",
                    [](HWND debugger) { PostMessageA(debugger, WM_COMMAND, IDC_DEBUG_GO, 0); }),
    };
    runKeepWatch();

    ASSERT_FALSE(driver.timedOut) << "stuck at step " << driver.next;
    EXPECT_EQ(firstStop, fileLine(44));
    EXPECT_TRUE(findStayedOpen);
    EXPECT_EQ(notFound, Texts{"Could not find the text \"dragon\"."});
    EXPECT_TRUE(gotoStayedOpen);
    EXPECT_EQ(notANumber, Texts{"Enter a line number."});
    EXPECT_EQ(listed, (Texts{fileLine(31), fileLine(34), fileLine(45)}));
    EXPECT_EQ(leftAfterRemove, Texts{});
    EXPECT_EQ(listedOnReopening, Texts{});
    // With the sub's line breakpoint gone the script runs through uninterrupted.
    EXPECT_EQ(driver.laterStops, 0);
    EXPECT_EQ(scriptDebuggerStopped(), false);
    EXPECT_TRUE(IsWindowEnabled(frame));
}

} // namespace
