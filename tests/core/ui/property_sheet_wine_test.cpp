// A property sheet of two test pages, driven as a user would: tabs, page
// changes, a page that refuses to be left, Help, OK and Cancel.
#include "core/ui/property_sheet.h"

#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kDoButton = 203;
constexpr int kApplyButton = 0x3021;

using Log = std::vector<std::string>;

// Logs what the sheet asks of it; refuses to be left while refuseLeaving is set.
class RecordingPage : public PropertyPage {
  public:
    // The pages share one log by reference, which records the order of events across them. The log
    // must outlive the pages.
    RecordingPage(Log& log, const char* name, const char* title, const char* templateName,
                  int helpContext)
        : PropertyPage(title, templateName, helpContext), log_(log), name_(name) {}

    bool refuseLeaving = false;

  protected:
    BOOL onInitDialog(HWND) override {
        record("init");
        return TRUE;
    }
    INT_PTR onCommand(HWND, UINT, WPARAM wParam, LPARAM lParam) override {
        // BN_CLICKED is 0, the same high word a menu command has, so the control handle in lParam
        // is needed to tell a button click apart.
        if (lParam && HIWORD(wParam) == BN_CLICKED)
            record("command " + std::to_string(LOWORD(wParam)));
        return 0;
    }
    INT_PTR onKillActive(HWND page) override {
        record("kill");
        // A dialog procedure passes its answer to a notification through DWLP_MSGRESULT and
        // returns TRUE to have it used. Nonzero keeps the page active, and 0 is written as well so
        // that no earlier refusal remains.
        SetWindowLongPtrA(page, DWLP_MSGRESULT, refuseLeaving);
        return TRUE;
    }
    INT_PTR onSetActive(HWND) override {
        record("set");
        return 0;
    }
    INT_PTR onHelp(HWND) override {
        record("help");
        return TRUE;
    }

  private:
    void record(const std::string& event) { log_.push_back(name_ + " " + event); }

    Log& log_;
    std::string name_;
};

class PropertySheetTest : public testing::Test {
  protected:
    // The first page has a title and a help context. The second passes a null title, so its tab
    // shows the caption of its dialog template, and -1, which turns Help off.
    PropertySheetTest() : sheet(nullptr, "Sheet Caption") {
        auto basic = std::make_unique<RecordingPage>(log, "one", "Basic", "TestPageOne", 213);
        // The plain pointer is taken before the move, which leaves the unique_ptr empty.
        first = basic.get();
        sheet.addPage(std::move(basic));
        sheet.addPage(std::make_unique<RecordingPage>(log, "two", nullptr, "TestPageTwo", -1));
    }

    INT_PTR run(const std::function<int(HWND)>& probe) {
        return probeModalDialog([&] { return sheet.run(); }, probe);
    }

    ScopedProgramContext program;
    // Declared before the sheet, so it is destroyed after the pages that refer to it.
    Log log;
    PropertySheet sheet;
    RecordingPage* first = nullptr; // owned by the sheet
};

// Asks the sheet's tab control for its labels; TCM_GETITEMA copies each into the buffer given in
// the item, cut to 63 characters.
std::vector<std::string> tabTitles(HWND sheet) {
    HWND tabs = PropSheet_GetTabControl(sheet);
    std::vector<std::string> titles;
    for (int i = 0; i < TabCtrl_GetItemCount(tabs); ++i) {
        char text[64] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        titles.push_back(text);
    }
    return titles;
}

// A button that is missing, hidden or disabled counts as unusable, so the tests need not know
// which way the sheet withholds it.
bool buttonUsable(HWND sheet, int id) {
    HWND button = GetDlgItem(sheet, id);
    return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

TEST_F(PropertySheetTest, TabsAndButtonsFollowThePages) {
    std::string caption;
    std::vector<std::string> titles;
    // The flags start opposite to the expected values, so the test fails if the probe never runs.
    bool helpOnFirst = false, helpOnSecond = true, apply = true;
    EXPECT_EQ(run([&](HWND dialog) {
                  caption = windowText(dialog);
                  titles = tabTitles(dialog);
                  helpOnFirst = buttonUsable(dialog, IDHELP);
                  apply = buttonUsable(dialog, kApplyButton);
                  PropSheet_SetCurSel(dialog, nullptr, 1);
                  // Lets messages still waiting after the page change be handled before the Help
                  // button is read again.
                  pumpMessages();
                  helpOnSecond = buttonUsable(dialog, IDHELP);
                  return IDCANCEL;
              }),
              0);
    EXPECT_NE(caption.find("Sheet Caption"), std::string::npos) << caption;
    EXPECT_EQ(titles, (std::vector<std::string>{"Basic", "Second Page"}));
    EXPECT_TRUE(helpOnFirst);
    EXPECT_FALSE(helpOnSecond) << "a page with help context -1 has no help";
    EXPECT_FALSE(apply);
}

TEST_F(PropertySheetTest, PagesHearOfChangesCommandsHelpAndOk) {
    HWND shownPage = nullptr, firstPage = nullptr;
    EXPECT_GT(run([&](HWND dialog) {
                  firstPage = PropSheet_GetCurrentPageHwnd(dialog);
                  PropSheet_PressButton(dialog, PSBTN_HELP); // posted
                  // Handles the posted Help press now, so that "one help" is logged before the
                  // page changes begin.
                  pumpMessages();
                  first->refuseLeaving = true;
                  PropSheet_SetCurSel(dialog, nullptr, 1);
                  // While the first page refuses, the current page must still be the window noted
                  // at the start.
                  shownPage = PropSheet_GetCurrentPageHwnd(dialog);
                  first->refuseLeaving = false;
                  PropSheet_SetCurSel(dialog, nullptr, 1);
                  // BM_CLICK makes the button notify its page as a mouse click would, which logs
                  // "two command 203".
                  SendDlgItemMessageA(PropSheet_GetCurrentPageHwnd(dialog), kDoButton, BM_CLICK, 0,
                                      0);
                  return IDOK;
              }),
              0);
    EXPECT_EQ(shownPage, firstPage) << "the refusing page stays";
    // The first "one kill" is the refused attempt and the second the accepted one. The second page
    // is initialised when it is first shown, not when the sheet opens, and OK asks the page then
    // active, giving "two kill".
    EXPECT_EQ(log, (Log{"one init", "one set", "one help", "one kill", "one kill", "two init",
                        "two set", "two command 203", "two kill"}));
}

} // namespace
