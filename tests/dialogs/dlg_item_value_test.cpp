/*
 * Checks what committing a value does to the formula, the variable, dependent items, undo, the
 * modified flag and the control. Most cases go through type(), which marks the item as changed and
 * then commits the text. A result of 1 means the commit went through and 0 that the old value
 * stands, while refused is reported separately. Replies to message boxes must be given to the
 * recorder before the commit, because the box is answered during it.
 */
#include "dialogs/dlg_item_value.h"

#include "dialogs/field_undo.h"
#include "dialogs/unacceptable_value.h"
#include "expr/propagation.h"
#include "sheet/sheet_modified.h"
#include "tests/dialogs/dialog_sheet_fixture.h"

namespace {

class DlgItemValueTest : public DialogSheetTest {
  protected:
    // Commits text typed into the control as the window does.
    int type(DialogItem& item, const std::string& text, bool* refused = nullptr) {
        markDlgItemChanged(item);
        return commitEditedText(sheet, item, text, refused);
    }
};

TEST_F(DlgItemValueTest, TypingTheShownNumberDoesNothingButAnExpressionIsChecked) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    // The stored 5 fails this check itself, so the silent success of typing "5" proves that
    // unchanged text skips the check. "2+3" has the same value but different text, so it is
    // checked and, after Cancel, refused.
    item.checkExp = "x < 5";

    EXPECT_EQ(type(item, "5"), 1);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(undoCount(), 0u);
    EXPECT_FALSE(sheet.flags & kSheetModified);
    EXPECT_FALSE(item.hasFlag(kDlgItemEdited));

    messages.answer(kAnswerCancel);
    bool refused = false;
    EXPECT_EQ(type(item, "2+3", &refused), 0);
    // The assertion stops the test here if nothing was reported, before the first text is read
    // from an empty list.
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0],
              "The value entered (2+3) is not in the acceptable range for Str.");
    EXPECT_TRUE(refused);
}

// A check may name the field's variable instead of x: it checks the value
// typed.
TEST_F(DlgItemValueTest, ACheckNamingTheFieldsVariableChecksTheValueTyped) {
    DialogItem& item = addItem(kDlgItemEditVar, "oathDays", "0");
    // The stored 0 passes this check, so a check that read the stored value would let -1 through.
    // The name has to mean the typed value while the check runs, and the variable must still be 0
    // after the refusal.
    item.checkExp = "oathDays>=0";
    messages.answer(kAnswerCancel);
    bool refused = false;
    EXPECT_EQ(type(item, "-1", &refused), 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0],
              "The value entered (-1) is not in the acceptable range for oathDays.");
    EXPECT_TRUE(refused);
    EXPECT_EQ(valueOf(item), ExprValue(0));
    EXPECT_EQ(type(item, "3"), 1);
    EXPECT_EQ(valueOf(item), ExprValue(3));
}

TEST_F(DlgItemValueTest, AnAcceptedValueBecomesTheFormulaAndCanBeUndone) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    // The dependent formula shows that a change spreads: 7 * 2 = 14 after the commit and 5 * 2 =
    // 10 after the undo.
    DialogItem& twice = addItem(kDlgItemFormula, "Twice", "Str * 2");

    EXPECT_EQ(type(item, "7"), 1);
    EXPECT_EQ(item.text, "7");
    EXPECT_EQ(valueOf(twice), ExprValue(14));
    EXPECT_TRUE(sheet.flags & kSheetModified);
    ASSERT_EQ(undoCount(), 1u);
    EXPECT_EQ(topUndoEntry(*sheet.undoStack)->changeKind, kChangeDialogField);

    // Undo brings back more than the formula: the modified flag returns to its earlier clear
    // state, the control shows the old text selected, and the entry leaves the stack.
    EXPECT_EQ(performUndo(*sheet.undoStack, sheet), 1);
    EXPECT_EQ(item.text, "5");
    EXPECT_EQ(valueOf(twice), ExprValue(10));
    EXPECT_FALSE(sheet.flags & kSheetModified);
    EXPECT_EQ(shownText(item), "5");
    EXPECT_TRUE(controls.shown.at(&item).selectAll);
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(DlgItemValueTest, AFailedRangeCheckAsksAndOkKeepsTheValue) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    item.checkExp = "x > 0";

    // Starts as true so that false afterwards proves the commit wrote it.
    bool refused = true;
    // Empty text is read as 0, which fails "x > 0". No answer was set, so the recorder replies OK
    // and the 0 is kept.
    EXPECT_EQ(type(item, "", &refused), 1);
    EXPECT_FALSE(refused);
    EXPECT_EQ(item.text, "0");
    EXPECT_EQ(valueOf(item), ExprValue(0));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Unacceptable Value");
    EXPECT_EQ(messages.messages()[0].type, kMessageInformation | kMessageOkCancel);
}

TEST_F(DlgItemValueTest, ARefusedRangeCheckRestoresTheStoredValue) {
    struct Case {
        const char* name;
        bool noBadValueDlg;
        bool disallow;
        int answer;
        bool refused;
        std::size_t shown;
        int beeps;
    };
    // All three restore 5, but in different ways. Cancel turns the value down at the user's
    // choice, disallowing turns it down even after OK, and the beep replaces the message and
    // leaves refused false.
    const Case cases[] = {
        {"cancel", false, false, kAnswerCancel, true, 1, 0},
        {"disallowed", false, true, kAnswerOk, true, 1, 0},
        {"beep only", true, false, kAnswerOk, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first letters make the names Vc, Vd and Vb, so each pass has its own variable in the
        // shared sheet, and its own control, which an earlier answer cannot affect.
        DialogItem& item = addItem(kDlgItemEditVar, std::string("V") + c.name[0], "5");
        item.checkExp = "x < 10";
        item.checkMsg = "Too much";
        preferences().noBadValueDlg = c.noBadValueDlg;
        preferences().disallowIfNotSatisfied = c.disallow;
        messages.clear();
        messages.answer(c.answer);
        // Beeps are compared as a difference, so the count need not start at zero.
        const int beepsBefore = messages.beeps();

        // Starts as the opposite of the expected result, so a commit that leaves it untouched
        // fails the case.
        bool refused = !c.refused;
        EXPECT_EQ(type(item, "12", &refused), 0);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(item.text, "5");
        EXPECT_EQ(valueOf(item), ExprValue(5));
        EXPECT_EQ(shownText(item), "5");
        EXPECT_TRUE(controls.shown.at(&item).selectAll);
        EXPECT_EQ(messages.messages().size(), c.shown);
        // When bad values are disallowed the box offers only OK, as there is nothing to choose.
        if (c.disallow) {
            EXPECT_EQ(messages.messages()[0].type, kMessageInformation | kMessageOk);
        }
        EXPECT_EQ(messages.beeps() - beepsBefore, c.beeps);
        EXPECT_FALSE(sheet.flags & kSheetModified);
        EXPECT_EQ(undoCount(), 0u);
    }
}

TEST_F(DlgItemValueTest, AnAcceptedMessageIsNotAskedAgainForTheSameControl) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    DialogItem& other = addItem(kDlgItemEditVar, "Dex", "5");
    item.checkExp = "x < 10";
    item.checkMsg = "Too much";

    // The first OK is remembered together with the message text and the control, so 13 fails the
    // same check but is kept without asking.
    EXPECT_EQ(type(item, "12"), 1);
    EXPECT_EQ(type(item, "13"), 1);
    EXPECT_EQ(messages.messages().size(), 1u) << "accepted for this control";
    item.checkMsg = "Far too much";
    EXPECT_EQ(type(item, "14"), 1);
    EXPECT_EQ(messages.messages().size(), 2u) << "another text is asked";

    // Moving the focus forgets the acceptance, so the text already accepted for 14 is asked again
    // for 15.
    noteEditControlFocus(other.window);
    EXPECT_EQ(type(item, "15"), 1);
    EXPECT_EQ(messages.messages().size(), 3u) << "another control had the focus";
}

TEST_F(DlgItemValueTest, ABadCheckExpressionShowsTheStoredValueAgain) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    // A check that cannot be evaluated does not let the value pass: 7 is dropped, the bad
    // expression is reported instead of the range message, and the edited mark is cleared.
    item.checkExp = "x < (";

    EXPECT_EQ(type(item, "7"), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Bad check expression in Str"});
    EXPECT_EQ(item.text, "5");
    EXPECT_EQ(shownText(item), "5");
    EXPECT_FALSE(item.hasFlag(kDlgItemEdited));
}

TEST_F(DlgItemValueTest, TheDialogsDefaultCheckServesItemsWithoutOne) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    // Applies because the item has no check of its own, and 21 fails it.
    dialog().defCheckExp = "x <= 20";
    // The leading $ makes the message an expression, so the text shown is its result without the
    // quotes.
    dialog().defCheckMsg = "$\"At most 20\"";
    messages.answer(kAnswerCancel);

    EXPECT_EQ(type(item, "21"), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"At most 20"});
}

TEST_F(DlgItemValueTest, AnUninterpretableValueKeepsTheOldOne) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");

    EXPECT_EQ(type(item, "5 +"), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Uninterpretable Value");
    // Searching backwards from position 0 can match only at the start, which tests the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(messages.texts()[0].rfind("The value entered (5 +) cannot be interpreted.", 0), 0u);
    EXPECT_EQ(item.text, "5");
    EXPECT_EQ(valueOf(item), ExprValue(5));
    EXPECT_EQ(shownText(item), "5");
}

TEST_F(DlgItemValueTest, AForcedConstantKeepsItsWholeValue) {
    DialogItem& base = addItem(kDlgItemEditVar, "Base", "3");
    DialogItem& item = addItem(kDlgItemEditVar, "Name", "0");
    item.itemFlags |= kDlgItemForceConst;
    // Long enough that a shortened copy would show up in the comparison, which also expects the
    // quotes to be gone.
    const std::string longText(40, 'n');

    EXPECT_EQ(type(item, "\"" + longText + "\""), 1);
    EXPECT_EQ(item.text, longText);
    EXPECT_EQ(type(item, "Base * 2"), 1);
    EXPECT_EQ(item.text, "6");
    // Had the formula been kept, Base at 10 would now make the item 20 instead of 6.
    setVariableFormula(*sheet.symbols, base.variable, "10");
    EXPECT_EQ(valueOf(item), ExprValue(6)) << "the formula was replaced by its value";
}

TEST_F(DlgItemValueTest, TheDialogCheckRefusingAValueRestoresTheOldFormula) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    // This check names the variable and not x, so it can fail for 12 only if Str already holds the
    // new value. A refusal must therefore put back both formula and value, and leave no undo
    // entry.
    dialog().checkExp = "Str < 10";
    messages.answer(kAnswerCancel);

    bool refused = false;
    EXPECT_EQ(type(item, "12", &refused), 0);
    EXPECT_TRUE(refused);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"The requirements are not met by this value"});
    EXPECT_EQ(item.text, "5");
    EXPECT_EQ(valueOf(item), ExprValue(5));
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(DlgItemValueTest, EditTextStoresTheTextAndKindsWithoutValuesAreRefused) {
    DialogItem& notes = addItem(kDlgItemEditText, "Notes", "old");
    DialogItem& group = addItem(kDlgItemGroupBox, "Group", "0");

    // Edit text is stored as it stands and not evaluated, so a bare word is fine although no
    // variable has that name.
    EXPECT_EQ(setDlgItemValue(sheet, notes, "new", true, true, nullptr), 1);
    EXPECT_EQ(notes.text, "new");
    EXPECT_TRUE(sheet.flags & kSheetModified);

    // The group box has a variable too, since addItem gives it one, but its kind alone makes the
    // call fail with a message.
    EXPECT_EQ(setDlgItemValue(sheet, group, "1", true, true, nullptr), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Internal error: edited wrong type (32)"});
}

TEST_F(DlgItemValueTest, ResetAppliesTheDefaultWhenThereIsOne) {
    DialogItem& item = addItem(kDlgItemEditVar, "Str", "5");
    item.displayFormat = "x";
    // Read as typed input, a default of 10 would become 10 * 12 = 120, so a stored "10" shows that
    // the input formula was bypassed.
    item.inputFormula = "$1 * 12";
    // With no default text the reset still reports success and leaves the value alone.
    EXPECT_EQ(applyDlgItemDefault(sheet, item, nullptr), 1);
    EXPECT_EQ(item.text, "5");

    item.defaultText = "10";
    EXPECT_EQ(applyDlgItemDefault(sheet, item, nullptr), 1);
    EXPECT_EQ(item.text, "10") << "the default is not read as typed input";
}

} // namespace
