// Check Requirements on the sample character, sent as the menu sends it.
#include "dialogs/ui/sheet_window_state.h"
#include "itemtree/item_visitor.h"
#include "resources/resource.h"
#include "rules/ui/requirements_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/shell/ui/bar_buttons.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the dialog showed, copied while its window existed, since the tests look at it after the
// dialog has closed. enabled keeps the order of the button ids in checkRequirements.
struct ShownDialog {
    std::string caption;
    std::string count;
    std::vector<std::string> lines;
    std::vector<bool> enabled; // Show, Satisfy, Satisfy All, Summary
};

class CheckRequirementsTest : public SheetFrameTest {
  protected:
    // Gives null when no window opens, so each test asserts on the result before it touches the
    // sheet.
    CharacterSheet* openSample() {
        HWND window = open("tamsin.chr");
        if (!window)
            return nullptr;
        // Makes the sheet's window the active MDI child before any command is sent; pumping lets
        // messages posted by this be handled first.
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        pumpMessages();
        return getWindowSheet(window);
    }

    // Sends Check Requirements (from the menu, or with the bar's button) and
    // reads the dialog it opens, after pressing the button, if one is given.
    ShownDialog checkRequirements(int button = 0, bool fromBar = false) {
        ShownDialog shown;
        // The first function opens the dialog and does not return until it closes, so pressing and
        // reading are done in the second, which is handed the dialog's window.
        probeModalDialog(
            [&] {
                if (fromBar)
                    pressMainBarButton(IDM_CHECK_REQUIREMENTS);
                else
                    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_CHECK_REQUIREMENTS, 0), 0);
                return INT_PTR{0};
            },
            [&](HWND dialog) {
                // Pressed before anything is read, so the caption, count, lines and button states
                // are those after the button's work; SendMessageA returns only when that is done.
                // A button of 0 presses nothing.
                if (button)
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                shown.caption = windowText(dialog);
                shown.count = windowText(GetDlgItem(dialog, IDC_CHECKALL_COUNT));
                HWND box = GetDlgItem(dialog, IDC_CHECKALL_LIST);
                const LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < count; ++i) {
                    char text[256] = "";
                    SendMessageA(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                    shown.lines.push_back(text);
                }
                for (int id :
                     {IDOK, IDC_CHECKALL_SATISFY, IDC_CHECKALL_SATISFY_ALL, IDC_CHECKALL_SUMMARY})
                    shown.enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
                // IDOK is the Show button here, so the dialog is left by Cancel.
                return IDCANCEL;
            });
        return shown;
    }

    MessageRecorder recorder;
};

// The sample's Lantern asks for more swordplay than Tamsin has.
TEST_F(CheckRequirementsTest, ListsTheItemWithAnUnmetRequirement) {
    CharacterSheet* sheet = openSample();
    ASSERT_NE(sheet, nullptr);
    // Set in memory, so the test does not depend on the requirement in the file: Swordplay must be
    // at level 3 or more.
    forEachSheetList(*sheet, [](SheetListRecord& list) {
        for (ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
            if (textOrEmpty(item->name) == "Lantern")
                item->requirement = "Skills:Swordplay>=3";
    });
    const ShownDialog shown = checkRequirements();
    EXPECT_EQ(shown.caption, "Unsatisfied Requirements");
    // A line is the list's name, a colon and the item's name.
    EXPECT_EQ(shown.lines, (std::vector<std::string>{"Gear: Lantern"}));
    EXPECT_EQ(shown.count, "1 item with unsatisfied requirements");
    EXPECT_EQ(shown.enabled, (std::vector<bool>{true, true, true, true}));
}

TEST_F(CheckRequirementsTest, SatisfyRaisesTheRequiredItemAndEmptiesTheList) {
    CharacterSheet* sheet = openSample();
    ASSERT_NE(sheet, nullptr);
    ItemRecord* lantern = nullptr;
    ItemRecord* swordplay = nullptr;
    forEachSheetList(*sheet, [&](SheetListRecord& list) {
        for (ItemRecord* item = list.firstItem.get(); item; item = item->next.get()) {
            if (textOrEmpty(item->name) == "Lantern")
                lantern = item;
            if (textOrEmpty(item->name) == "Swordplay")
                swordplay = item;
        }
    });
    ASSERT_TRUE(lantern && swordplay);
    // Both rows run on one sheet, so the levels must rise. Satisfy brings Swordplay to 3, and
    // asking for 4 then makes the Lantern fail again for Satisfy All. The other way round, 3 would
    // be met before the button was pressed.
    const struct {
        int button;
        const char* level;
    } cases[] = {{IDC_CHECKALL_SATISFY, "3"}, {IDC_CHECKALL_SATISFY_ALL, "4"}};
    for (const auto& test : cases) {
        lantern->requirement = std::string("Skills:Swordplay>=") + test.level;
        const ShownDialog shown = checkRequirements(test.button);
        EXPECT_TRUE(shown.lines.empty()) << test.level;
        EXPECT_EQ(shown.count, "No unsatisfied requirements");
        // Raised to just the level asked for. The dialog was left by Cancel, so the change does
        // not wait for an OK.
        EXPECT_EQ(textOrEmpty(swordplay->levelText), test.level);
    }
    EXPECT_TRUE(sheet->flags & kSheetModified);
}

TEST_F(CheckRequirementsTest, SatisfyInTheItemsRequirementsSettlesTheLine) {
    CharacterSheet* sheet = openSample();
    ASSERT_NE(sheet, nullptr);
    ItemRecord* lantern = nullptr;
    ItemRecord* swordplay = nullptr;
    // showItemRequirements takes the list that holds the item as well, so it is noted along with
    // the Lantern.
    SheetListRecord* gear = nullptr;
    forEachSheetList(*sheet, [&](SheetListRecord& list) {
        for (ItemRecord* item = list.firstItem.get(); item; item = item->next.get()) {
            if (textOrEmpty(item->name) == "Lantern") {
                lantern = item;
                gear = &list;
            }
            if (textOrEmpty(item->name) == "Swordplay")
                swordplay = item;
        }
    });
    ASSERT_TRUE(lantern && swordplay);
    lantern->requirement = "Skills:Swordplay>=3";
    std::string before, after;
    // Each starts as the opposite of what is expected, so the checks fail if the dialog never
    // opened and the second function did not run.
    bool satisfyBefore = false, satisfyAfter = true, okAfter = false;
    const INT_PTR ended = probeModalDialog(
        [&] { return INT_PTR{showItemRequirements(frame, sheet, gear, *lantern, false, nullptr)}; },
        [&](HWND dialog) {
            HWND box = GetDlgItem(dialog, IDC_PREREQ_LIST);
            char text[256] = "";
            SendMessageA(box, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
            before = text;
            satisfyBefore = IsWindowEnabled(GetDlgItem(dialog, IDC_PREREQ_SATISFY)) != FALSE;
            // The click is handled before SendMessageA returns, so the same line and buttons can
            // be read again at once.
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PREREQ_SATISFY, BN_CLICKED), 0);
            SendMessageA(box, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
            after = text;
            satisfyAfter = IsWindowEnabled(GetDlgItem(dialog, IDC_PREREQ_SATISFY)) != FALSE;
            okAfter = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
            return IDOK;
        });
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(before.starts_with("*\t")) << before;
    EXPECT_TRUE(satisfyBefore);
    // An unmet line begins with an asterisk before its tab. Once met it loses only the asterisk,
    // so the tab and the text after it stay the same.
    EXPECT_EQ(after, before.substr(1));
    EXPECT_FALSE(satisfyAfter);
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(textOrEmpty(swordplay->levelText), "3");
}

// The command stays in the Data menu that the sheet fills with its dialogs
// and lists, and so the bar's button, which follows the menu, runs it.
TEST_F(CheckRequirementsTest, DataMenuAndBarButtonOfferIt) {
    CharacterSheet* sheet = openSample();
    ASSERT_NE(sheet, nullptr);
    // Activated again, the sheet fills the menu again.
    SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(sheetWindowOf(*sheet)),
                 0);
    pumpMessages();
    // Positions count from 0, so this is the fourth menu of the bar.
    HMENU data = GetSubMenu(GetMenu(frame), 3);
    ASSERT_NE(data, nullptr);
    std::vector<int> ids;
    // GetMenuItemID gives 0 for a separator and -1 for an entry that opens a submenu.
    for (int i = 0; i < GetMenuItemCount(data); ++i)
        ids.push_back(static_cast<int>(GetMenuItemID(data, i)));
    // Must hold before ids[0] and ids[1] are read. The command, the separator, the first dialog
    // and the first list make four.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], IDM_CHECK_REQUIREMENTS);
    EXPECT_EQ(ids[1], 0) << "a separator";
    // The menu has been filled more than once by now, so counts of 1 show that a refill replaces
    // the sheet's entries and does not add to them.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), IDM_CHECK_REQUIREMENTS), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), IDM_FIRST_DATA_DIALOG), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), IDM_FIRST_DATA_LIST), 1);

    const ShownDialog shown = checkRequirements(0, true);
    EXPECT_EQ(shown.caption, "Unsatisfied Requirements");
}

TEST_F(CheckRequirementsTest, SaysSoWhenNothingFails) {
    CharacterSheet* sheet = openSample();
    ASSERT_NE(sheet, nullptr);
    // Clears the requirements of the items in every list, so that none from the file is left to
    // fail.
    forEachSheetList(*sheet, [](SheetListRecord& list) {
        for (ItemRecord* item = list.firstItem.get(); item; item = item->next.get())
            item->requirement.reset();
    });
    const ShownDialog shown = checkRequirements();
    EXPECT_TRUE(shown.lines.empty());
    EXPECT_EQ(shown.count, "No unsatisfied requirements");
    // With no line in the list there is nothing to show, satisfy or sum up, so all four buttons
    // are off.
    EXPECT_EQ(shown.enabled, (std::vector<bool>{false, false, false, false}));
}

} // namespace
