// Satisfying on the sample character through the requirement dialogs: a
// category count through the dialog of the category's items, the check-all
// dialog refreshed while an item's requirements are satisfied, and the
// requirements dialog resized.
#include "itemtree/item_visitor.h"
#include "resources/resource.h"
#include "rules/ui/requirements_dialog.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "sheetwindows/ui/sheet_family.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string listLine(HWND dialog, int id, int line) {
    // LB_GETTEXT takes no buffer length, so a line must fit in 256 bytes with its ending zero. For
    // a line that does not exist nothing is copied and the result is empty.
    char text[256] = "";
    SendDlgItemMessageA(dialog, id, LB_GETTEXT, static_cast<WPARAM>(line),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

// Opens the sample character and finds the three things the tests work on: the Lantern, the list
// that holds it and the Skills list. The pointers lead into the open sheet, so they are good only
// while it stays open.
class SatisfyCategoryTest : public SheetFrameTest {
  protected:
    void SetUp() override {
        SheetFrameTest::SetUp();
        HWND window = open("tamsin.chr");
        ASSERT_NE(window, nullptr);
        // The menu command of the check-all test goes to the frame and names no sheet, so the
        // sample is made the active MDI child first.
        SendMessageA(shell.mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
        pumpMessages();
        sheet = getWindowSheet(window);
        ASSERT_NE(sheet, nullptr);
        forEachSheetList(*sheet, [&](SheetListRecord& list) {
            // The item and its list are set together, because the requirements dialog is given
            // both.
            if (ItemRecord* found = findItemByName(list.firstItem.get(), "Lantern", false)) {
                lantern = found;
                gear = &list;
            }
            if (list.name == "Skills")
                skills = &list;
        });
        ASSERT_TRUE(lantern && gear && skills);
    }

    // Archery, a Combat skill, among the game system's master skills.
    void offerArchery() {
        ASSERT_NE(sheet->gameSystem, nullptr);
        DataSheetCategory* category = findGameSystemCategory(*sheet->gameSystem, "Skills", true);
        if (!category)
            category = &sheet->gameSystem->categories.emplace_back(DataSheetCategory{"Skills"});
        // An Archery that is already offered is left alone, so the dialog never lists it twice on
        // account of this method.
        if (findItemByName(category->firstItem.get(), "Archery", false))
            return;
        auto archery = std::make_unique<ItemRecord>();
        archery->name = "Archery";
        archery->category = "Skills;Combat";
        archery->levelText = "1";
        // The new item goes to the head of the chain. It must take over the old first item before
        // it becomes the first itself; the other way round the old chain would be lost.
        archery->next = std::move(category->firstItem);
        category->firstItem = std::move(archery);
    }

    // Runs the requirements dialog of the Lantern; probe reads it.
    INT_PTR showLantern(const std::function<void(HWND)>& probe) {
        return probeModalDialog(
            [&] {
                return INT_PTR{showItemRequirements(frame, sheet, gear, *lantern, false, nullptr)};
            },
            [&](HWND dialog) {
                // The probe runs while the dialog is up, and the OK returned after it ends the
                // dialog, so whatever a test wants to compare has to be copied out inside the
                // probe.
                probe(dialog);
                return IDOK;
            });
    }

    CharacterSheet* sheet = nullptr;
    ItemRecord* lantern = nullptr;
    SheetListRecord* gear = nullptr;
    SheetListRecord* skills = nullptr;
    MessageRecorder recorder;
};

TEST_F(SatisfyCategoryTest, AddingTheMissingItemSatisfiesTheCategoryCount) {
    offerArchery();
    // Asks for two items of Combat among the Skills. The sample has one, so one Archery more is
    // just enough.
    lantern->requirement = "#2,Skills:Combat";
    std::string caption, counts, before, after;
    std::vector<std::string> offered;
    bool satisfyEnabled = false;
    showLantern([&](HWND requirements) {
        before = listLine(requirements, IDC_PREREQ_LIST, 0);
        satisfyEnabled = IsWindowEnabled(GetDlgItem(requirements, IDC_PREREQ_SATISFY)) != FALSE;
        // Satisfy opens a second modal dialog from within the first. The sent click returns only
        // when that inner dialog has ended, so the line read after this call already shows the
        // outcome.
        probeModalDialog(
            [&] {
                SendMessageA(requirements, WM_COMMAND, MAKEWPARAM(IDC_PREREQ_SATISFY, BN_CLICKED),
                             0);
                return INT_PTR{0};
            },
            [&](HWND items) {
                caption = windowText(items);
                counts = windowText(GetDlgItem(items, IDC_ITEMCAT_COUNT));
                HWND box = GetDlgItem(items, IDC_ITEMCAT_LIST);
                // Each line of the box carries its ItemRecord as item data, so the names are read
                // from the records and not from the text shown.
                for (LRESULT i = 0; i < SendMessageA(box, LB_GETCOUNT, 0, 0); ++i)
                    offered.push_back(textOrEmpty(
                        reinterpret_cast<ItemRecord*>(SendMessageA(box, LB_GETITEMDATA, i, 0))
                            ->name));
                SendMessageA(items, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                // Reaching the count ends the dialog; Close only if it did not.
                return IsWindow(items) ? IDCANCEL : 0;
            });
        after = listLine(requirements, IDC_PREREQ_LIST, 0);
    });
    EXPECT_TRUE(satisfyEnabled);
    EXPECT_EQ(caption, "Items in Combat for Lantern");
    EXPECT_EQ(counts, "&Required: 2; Present: 1");
    EXPECT_EQ(offered, std::vector<std::string>{"Archery"});
    // A star before the tab marks an unsatisfied line. Dropping that one character gives the
    // satisfied form: "*\tX" becomes "\tX", and the rest of the line must stay the same.
    EXPECT_TRUE(before.starts_with("*\t")) << before;
    EXPECT_EQ(after, before.substr(1));
    EXPECT_NE(findItemByName(skills->firstItem.get(), "Archery", false), nullptr);
    EXPECT_TRUE(recorder.texts().empty()) << testing::PrintToString(recorder.texts());
}

// Three calls are nested here: the menu command opens the check-all dialog, its OK opens the
// requirements of the item, and Satisfy is pressed in there.
TEST_F(SatisfyCategoryTest, TheCheckAllDialogFollowsSatisfyingInAnItemsRequirements) {
    lantern->requirement = "Skills:Swordplay>=3";
    std::string countWhileOpen;
    probeModalDialog(
        [&] {
            SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDM_CHECK_REQUIREMENTS, 0), 0);
            return INT_PTR{0};
        },
        [&](HWND checkAll) {
            probeModalDialog(
                [&] {
                    SendMessageA(checkAll, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    return INT_PTR{0};
                },
                [&](HWND requirements) {
                    SendMessageA(requirements, WM_COMMAND,
                                 MAKEWPARAM(IDC_PREREQ_SATISFY, BN_CLICKED), 0);
                    // Read while the requirements dialog is still open, so the count must have
                    // been refreshed by the satisfying itself and not by the closing of that
                    // dialog.
                    countWhileOpen = windowText(GetDlgItem(checkAll, IDC_CHECKALL_COUNT));
                    return IDOK;
                });
            return IDCANCEL;
        });
    EXPECT_EQ(countWhileOpen, "No unsatisfied requirements");
}

// The list takes up the whole growth in both directions. The legend and the text below it keep
// their distance from the bottom edge, and the text also widens.
TEST_F(SatisfyCategoryTest, TheRequirementsListGrowsWithTheDialog) {
    lantern->requirement = "Skills:Swordplay>=3";
    RECT list{}, legend{}, text{}, grownList{}, grownLegend{}, grownText{};
    showLantern([&](HWND dialog) {
        list = controlRect(dialog, IDC_PREREQ_LIST);
        legend = controlRect(dialog, IDC_PREREQ_LEGEND);
        text = controlRect(dialog, IDC_PREREQ_TEXT);
        RECT window;
        GetWindowRect(dialog, &window);
        // SWP_NOMOVE makes the two zeros count for nothing and keeps the upper left corner in
        // place, so the tops before and after can be compared directly. A window 400 wide and 300
        // high becomes 520 by 380.
        SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + 120,
                     window.bottom - window.top + 80, SWP_NOMOVE | SWP_NOZORDER);
        grownList = controlRect(dialog, IDC_PREREQ_LIST);
        grownLegend = controlRect(dialog, IDC_PREREQ_LEGEND);
        grownText = controlRect(dialog, IDC_PREREQ_TEXT);
    });
    EXPECT_EQ(grownList.right - grownList.left, list.right - list.left + 120);
    EXPECT_EQ(grownList.bottom - grownList.top, list.bottom - list.top + 80);
    EXPECT_EQ(grownLegend.top, legend.top + 80);
    EXPECT_EQ(grownText.top, text.top + 80);
    EXPECT_EQ(grownText.right - grownText.left, text.right - text.left + 120);
}

} // namespace
