// A filter run stopped in the script debugger: Copy through the sample HTML
// filter with the debugger open stops on the filter's first line, steps, and
// once let go the copy finishes.
#include "core/preferences.h"
#include "filters/filter_variables.h"
#include "filters/ui/filter_clipboard_output.h"
#include "resources/resource.h"
#include "resources/script_debugger_ids.h"
#include "scripts/ui/script_debugger_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// What the debugger showed at each stop: the source view's "script: line"
// and the call stack.
struct StopLog {
    Texts sources;
    Texts stacks;
} stopLog;

Texts comboLines(HWND dialog, int id) {
    Texts lines;
    HWND box = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessageA(box, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

// Steps from the first stop, then lets the run go.
void CALLBACK driveDebugger(HWND, UINT, UINT_PTR, DWORD) {
    HWND debugger = scriptDebuggerWindow();
    if (debugger == nullptr || !scriptDebuggerStopped())
        return;
    stopLog.sources.push_back(windowText(GetDlgItem(debugger, IDC_DEBUG_SOURCE)));
    for (const std::string& frame : comboLines(debugger, IDC_DEBUG_STACK))
        stopLog.stacks.push_back(frame);
    SendMessageA(debugger, WM_COMMAND, stopLog.sources.size() == 1 ? IDC_DEBUG_STEP : IDC_DEBUG_GO,
                 0);
}

class FilterDebuggerWindowTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        askForFilters = preferences().askForFilters;
        preferences().askForFilters = false;
        stopLog = StopLog{};
    }
    void TearDown() override {
        closeScriptDebugger();
        SheetFrameTest::TearDown();
        preferences().askForFilters = askForFilters;
    }

    bool askForFilters = true;
    MessageRecorder messages;
};

TEST_F(FilterDebuggerWindowTest, ACopyThroughAFilterStopsStepsAndFinishes) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    command(IDM_DEBUGGER);
    ASSERT_NE(scriptDebuggerWindow(), nullptr);

    const std::string name = "emberfall_html.flt";
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, driveDebugger);
    const int copied = copyCharsheetThroughFilter(window, *sheet, &name);
    KillTimer(nullptr, timer);
    pumpMessages();

    EXPECT_EQ(copied, 1);
    // The body begins with the file's opening remark, which never runs.
    EXPECT_EQ(stopLog.sources, (Texts{"emberfall_html.flt: 2", "emberfall_html.flt: 3"}));
    EXPECT_EQ(stopLog.stacks,
              (Texts{"<filter>:emberfall_html.flt", "<filter>:emberfall_html.flt"}));
    EXPECT_TRUE(IsWindowEnabled(frame));
    EXPECT_EQ(windowText(GetDlgItem(scriptDebuggerWindow(), IDC_DEBUG_SOURCE)), "");
}

} // namespace
