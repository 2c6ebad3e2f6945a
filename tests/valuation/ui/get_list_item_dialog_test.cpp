/*
 * Runs the dialog that offers the items of a named list for choosing, and checks what it lists,
 * when OK is enabled and what it hands back. A test passes a probe that is called with the open
 * dialog, reads or operates its controls and returns the command that closes it. The call gives 1
 * with the chosen item set, or 2 when cancelled or when the list does not exist. What the probe
 * finds is copied into local variables, since the window is gone by the time the results are
 * compared.
 */
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/items/item_chain.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"
#include "valuation/ui/get_list_item_dialog.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

bool okEnabled(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
}

// Setting the selection by message sends no notification, so the one a click would cause is sent
// by hand. A line of -1 clears the selection.
void selectLine(HWND dialog, int line) {
    SendDlgItemMessageA(dialog, IDC_GETITEM_LIST, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    notifyDialog(dialog, IDC_GETITEM_LIST, LBN_SELCHANGE);
}

class GetListItemDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        // Weapons: Sword, [Missiles: Sling, Dart], Club
        sheet.listCount = 1;
        SheetListRecord& weapons = sheet.lists[0];
        weapons.name = "Weapons";
        appendItem(weapons.firstItem, "Sword", "Melee");
        // The sublist has the category Melee itself, so the filter test can show that it is left
        // out even when its category matches.
        ItemRecord& missiles = appendItem(weapons.firstItem, "Missiles", "Melee", kItemKindSublist);
        appendItem(missiles.firstChild, "Sling", "Ranged");
        appendItem(missiles.firstChild, "Dart", "Ranged;Melee");
        appendItem(weapons.firstItem, "Club", "Melee");
    }

    // Opens the dialog with the given list name and category filter, lets the probe act on it and
    // returns the dialog function's own result.
    int run(std::string_view listName, std::string_view category,
            const std::function<int(HWND)>& probe) {
        return static_cast<int>(probeModalDialog(
            [&] { return runGetListItemDialog(nullptr, sheet, listName, category, chosen); },
            probe));
    }
    // An empty text stands for no item chosen.
    const char* chosenName() const { return chosen ? chosen->name->c_str() : ""; }

    CharacterSheet sheet;
    ItemRecord* chosen = nullptr;

  private:
    ScopedProgramContext program_;
};

TEST_F(GetListItemDialogTest, EmptyFilterOffersEveryItemButNoSublist) {
    Lines lines;
    std::string caption;
    // The beginning of the list's name is enough to find it, and the caption shows the full name.
    const int result = run("Weap", "", [&](HWND dialog) {
        lines = listBoxLines(dialog, IDC_GETITEM_LIST);
        caption = windowText(dialog);
        // The first line is already selected on opening, which is why OK right away chooses Club.
        EXPECT_TRUE(okEnabled(dialog));
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    // The lines are sorted by name, and the items inside the sublist appear without the sublist
    // itself.
    EXPECT_EQ(lines, (Lines{"Club", "Dart", "Sling", "Sword"}));
    EXPECT_EQ(caption, "Select Item from Weapons");
    EXPECT_STREQ(chosenName(), "Club");
}

TEST_F(GetListItemDialogTest, CategoryFilterOffersOnlyItemsInIt) {
    struct Case {
        const char* category;
        Lines expected;
    };
    // Dart has two categories and is found under either one.
    const Case cases[] = {
        {"Ranged", {"Dart", "Sling"}},
        {"Melee", {"Club", "Dart", "Sword"}},
        {"Magic", {}},
    };
    for (const Case& c : cases) {
        Lines lines;
        bool ok = false;
        EXPECT_EQ(run("Weapons", c.category,
                      [&](HWND dialog) {
                          lines = listBoxLines(dialog, IDC_GETITEM_LIST);
                          ok = okEnabled(dialog);
                          return IDCANCEL;
                      }),
                  2);
        EXPECT_EQ(lines, c.expected) << c.category;
        // With no line to select, OK has to be disabled.
        EXPECT_EQ(ok, !c.expected.empty()) << c.category;
    }
    EXPECT_EQ(chosen, nullptr);
}

TEST_F(GetListItemDialogTest, OkFollowsTheSelectionAndDoubleClickTakesTheLine) {
    bool withoutSelection = true;
    bool withSelection = false;
    const int result = run("Weapons", "", [&](HWND dialog) {
        selectLine(dialog, -1);
        withoutSelection = okEnabled(dialog);
        selectLine(dialog, 2);
        withSelection = okEnabled(dialog);
        notifyDialog(dialog, IDC_GETITEM_LIST, LBN_DBLCLK);
        // Zero names no button: the double click before it is what accepts the line and ends the
        // dialog with 1.
        return 0;
    });
    EXPECT_FALSE(withoutSelection);
    EXPECT_TRUE(withSelection);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(chosenName(), "Sling");
}

TEST_F(GetListItemDialogTest, AMissingListSaysSoAndGivesTwo) {
    MessageRecorder messages;
    // Called without a probe, because the message comes instead of a dialog and there is nothing
    // to answer.
    EXPECT_EQ(runGetListItemDialog(nullptr, sheet, "Spells", "", chosen), 2);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              "There is no list named 'Spells'. Item cannot be obtained.");
    EXPECT_EQ(messages.messages()[0].caption, "Cannot Get Item");
    EXPECT_EQ(chosen, nullptr);
}

} // namespace
