/*
 * Checks how a click in a checkbox or a choice in a combo box reaches the sheet, and how the
 * dialog's check expression can stop it. A change is made on a DialogItem, the expression is
 * evaluated against the sheet's variables, and a failed check can bring up a message whose
 * prepared answer decides whether the change stays or is taken back. The tests then compare the
 * item's own state, its variable and what the recorded controls show, since the three have to
 * agree.
 */
#include "dialogs/checkbox_value.h"
#include "dialogs/combo_selection.h"
#include "dialogs/dialog_check.h"
#include "dialogs/dlg_item_value.h"
#include "tests/dialogs/dialog_sheet_fixture.h"

namespace {

using DialogChoicesTest = DialogSheetTest;

TEST_F(DialogChoicesTest, ARefusedCheckboxClickLeavesTheBoxAndTheSheetAsTheyWere) {
    DialogItem& box = addItem(kDlgItemCheckbox, "Armored", "0");
    // Ticking the box would make Armored 1, for which this is false; Cancel then has to take back
    // the record, the variable and the shown tick.
    dialog().checkExp = "Armored = 0";
    dialog().focusControl = box.window;
    messages.answer(kAnswerCancel);

    EXPECT_EQ(commitCheckbox(sheet, box, 1), 0);
    EXPECT_EQ(box.checkState, 0);
    EXPECT_EQ(valueOf(box), ExprValue(0));
    EXPECT_EQ(controls.checks.at(&box), 0);
    EXPECT_FALSE(sheet.flags & kSheetModified);

    dialog().checkExp.reset();
    EXPECT_EQ(commitCheckbox(sheet, box, 1), 1);
    EXPECT_EQ(box.checkState, 1);
    EXPECT_EQ(valueOf(box), ExprValue(1));
    EXPECT_TRUE(sheet.flags & kSheetModified);
}

TEST_F(DialogChoicesTest, ACheckboxTakesAnyNonZeroNumberAsTicked) {
    DialogItem& box = addItem(kDlgItemCheckbox, "Armored", "0");
    // Leading blanks and signs are read and trailing letters ignored: " -3" and "+1y" tick the
    // box, "x" counts as 0. The variable gets 1 for a ticked box, not the number given.
    for (const auto& [text, state] : {std::pair{" -3", 1}, {"0", 0}, {"x", 0}, {"+1y", 1}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(setDlgItemValue(sheet, box, text, true, true, nullptr), 1);
        EXPECT_EQ(box.checkState, state);
        EXPECT_EQ(valueOf(box), ExprValue(state));
        EXPECT_EQ(controls.checks.at(&box), state);
    }
}

TEST_F(DialogChoicesTest, TheFirstLineOfASortedComboStoresTheEntryItCameFrom) {
    DialogItem& combo = addItem(kDlgItemComboBox, "Size", "1");
    combo.comboEntries = "Zed;1;Alpha;2;Mid;3";
    combo.itemFlags |= kDlgItemSorted;

    EXPECT_EQ(setComboValueFromSelection(sheet, combo, 0), 1);
    EXPECT_EQ(combo.selectedEntry, 1);
    EXPECT_EQ(valueOf(combo), ExprValue(2));
}

TEST_F(DialogChoicesTest, ARefusedComboChoiceShowsThePreviousEntryAgain) {
    DialogItem& combo = addItem(kDlgItemComboBox, "Size", "1");
    combo.comboEntries = "Zed;1;Alpha;2;Mid;3";
    combo.itemFlags |= kDlgItemSorted;
    dialog().checkExp = "Size != 3";
    messages.answer(kAnswerCancel);

    EXPECT_EQ(setComboValueFromSelection(sheet, combo, 1), 0);
    EXPECT_EQ(combo.selectedEntry, 0);
    EXPECT_EQ(valueOf(combo), ExprValue(1));
    EXPECT_EQ(controls.comboPositions.at(&combo), 2) << "Zed is the last line";
}

TEST_F(DialogChoicesTest, AComboIsSetByLabelWithoutRegardToCase) {
    DialogItem& shown = addItem(kDlgItemComboBox, "Size", "1");
    DialogItem& hidden = addItem(kDlgItemComboBox, "Shape", "1", false);
    for (DialogItem* combo : {&shown, &hidden}) {
        combo->comboEntries = "Zed;1;Alpha;2";
        combo->itemFlags |= kDlgItemSorted;
        EXPECT_EQ(setDlgItemValue(sheet, *combo, "ALPHA", true, true, nullptr), 1);
        EXPECT_EQ(combo->selectedEntry, 1);
        EXPECT_EQ(valueOf(*combo), ExprValue(2));
    }
    EXPECT_EQ(controls.comboPositions.at(&shown), 0);

    // An unknown label is reported and changes nothing: Alpha, entry 1, stays chosen.
    EXPECT_EQ(setDlgItemValue(sheet, shown, "Huge", true, true, nullptr), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Set Error");
    EXPECT_EQ(messages.texts()[0], "Unable to set the value of combo box Size. to Huge");
    EXPECT_EQ(shown.selectedEntry, 1);
}

TEST_F(DialogChoicesTest, AComboValueThatDoesNotEvaluateIsReported) {
    DialogItem& combo = addItem(kDlgItemComboBox, "Size", "1");
    combo.comboEntries = "Good;1;Bad;(";

    EXPECT_EQ(setComboValueFromSelection(sheet, combo, 1), 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    // rfind with start 0 tests for the prefix; the rest of the message is left open.
    EXPECT_EQ(messages.texts()[0].rfind("Expression error: ", 0), 0u);
    EXPECT_EQ(combo.selectedEntry, 0);
}

TEST_F(DialogChoicesTest, TheDialogCheck) {
    addItem(kDlgItemEditVar, "Str", "5");
    struct Case {
        const char* name;
        const char* checkExp; // null: none
        bool checkReq;
        bool noBadValueDlg;
        int answer;
        int result;
        std::vector<std::string> texts;
    };
    // "Str / 10" is 0.5 and is cut to 0, so it fails although it is not zero. OK keeps a bad
    // value, while a broken expression fails even with OK; with noBadValueDlg the check fails
    // without a message.
    const Case cases[] = {
        {"none", nullptr, true, false, kAnswerOk, 1, {}},
        {"passes", "Str = 5", true, false, kAnswerOk, 1, {}},
        {"a real is truncated",
         "Str / 10",
         true,
         false,
         kAnswerCancel,
         0,
         {"The requirements are not met by this value"}},
        {"kept on OK",
         "Str > 5",
         true,
         false,
         kAnswerOk,
         1,
         {"The requirements are not met by this value"}},
        {"checks off", "Str > 5", false, false, kAnswerCancel, 1, {}},
        {"beep", "Str > 5", true, true, kAnswerOk, 0, {}},
        {"broken",
         "Str >",
         true,
         false,
         kAnswerOk,
         0,
         {"Error in check expression for dialog Str >"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog().checkExp.reset();
        if (c.checkExp)
            dialog().checkExp = c.checkExp;
        preferences().checkReq = c.checkReq;
        preferences().noBadValueDlg = c.noBadValueDlg;
        // Static, so that the address handed over stays valid after the test has ended.
        static int context;
        noteEditControlFocus(&context);
        messages.clear();
        if (!c.texts.empty())
            messages.answer(c.answer);
        EXPECT_EQ(checkDialogExpression(sheet, &dialog()), c.result);
        EXPECT_EQ(messages.texts(), c.texts);
    }
    EXPECT_EQ(checkDialogExpression(sheet, nullptr), 1);
}

} // namespace
