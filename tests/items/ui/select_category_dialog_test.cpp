/*
 * Opens the category dialog modally and lets a probe act as the user while it is up. run() passes
 * the probe to probeModalDialog and returns the dialog's result, 1 for a choice and 0 for none,
 * while the chosen category arrives in the chosen member. The last test covers a game system with
 * no categories, where a message takes the place of the dialog.
 */
#include "items/ui/select_category_dialog.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class SelectCategoryDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        // Added out of alphabetical order, with the itemless "Spells" in between, so the expected
        // "Armor", "Skills" shows both the sorting and the filtering.
        addCategory("Skills", true);
        addCategory("Spells", false);
        addCategory("Armor", true);
    }

    void addCategory(const char* name, bool withItems) {
        DataSheetCategory& category = gameSystem.categories.emplace_back();
        category.name = name;
        if (withItems)
            category.firstItem = std::make_unique<ItemRecord>();
    }
    DataSheetCategory* named(const char* name) {
        // Returns the game system's own category, so comparing it with chosen checks identity and
        // not just an equal name.
        return findGameSystemCategory(gameSystem, name, true);
    }
    int run(const std::function<int(HWND)>& probe) {
        return static_cast<int>(probeModalDialog(
            [&] { return runSelectCategoryDialog(nullptr, gameSystem, chosen); }, probe));
    }

    GameSystemRecord gameSystem;
    DataSheetCategory* chosen = nullptr;

  private:
    ScopedProgramContext program_;
};

TEST_F(SelectCategoryDialogTest, OffersOnlyCategoriesWithItemsAndOkTakesTheFirst) {
    Lines lines;
    std::string caption;
    const int result = run([&](HWND dialog) {
        lines = listBoxLines(dialog, IDC_SELCAT_LIST);
        caption = windowText(dialog);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_SELCAT_LIST));
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines, (Lines{"Armor", "Skills"}));
    EXPECT_EQ(caption, "Select Category");
    EXPECT_EQ(chosen, named("Armor"));
}

TEST_F(SelectCategoryDialogTest, DoubleClickTakesTheClickedLine) {
    const int result = run([](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_SELCAT_LIST, LB_SETCURSEL, 1, 0);
        notifyDialog(dialog, IDC_SELCAT_LIST, LBN_DBLCLK);
        // No closing button is asked for here: the double click itself has to end the dialog.
        return 0;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, named("Skills"));
}

TEST_F(SelectCategoryDialogTest, CancelAndOkWithoutALineChooseNothing) {
    EXPECT_EQ(run([](HWND) { return IDCANCEL; }), 0);
    EXPECT_EQ(chosen, nullptr);

    // OK without a line leaves the dialog open for the Cancel that follows.
    const int result = run([](HWND dialog) {
        // An index of -1 clears the selection, including the first line that the dialog
        // preselects.
        SendDlgItemMessageA(dialog, IDC_SELCAT_LIST, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        return IDCANCEL;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(chosen, nullptr);
}

TEST(SelectCategoryDialog, AGameSystemWithoutCategoriesSaysSoAndChoosesNothing) {
    ScopedProgramContext program;
    MessageRecorder messages;
    GameSystemRecord empty;
    DataSheetCategory* chosen = nullptr;
    // Called without a probe, because it has to return without a dialog that waits for input.
    EXPECT_EQ(runSelectCategoryDialog(nullptr, empty, chosen), 0);
    EXPECT_EQ(messages.texts(), Lines{"No lists defined in data sheet."});
    EXPECT_EQ(chosen, nullptr);
}

} // namespace
