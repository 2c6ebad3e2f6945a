/*
 * Checks how text typed into an edit variable item becomes the item's value. Numbers are picked
 * out of the text and put in place of $1, $2 and so on in the input formula, and the result is
 * evaluated. The fixture's item starts with a display format and a formula, which tests clear or
 * replace before they call interpretEditVarInput or setDlgItemValue.
 */
#include "dialogs/edit_var_input.h"

#include "dialogs/dlg_item_value.h"
#include "tests/dialogs/dialog_sheet_fixture.h"

namespace {

class EditVarInputTest : public DialogSheetTest {
  protected:
    EditVarInputTest() : item(addItem(kDlgItemEditVar, "Height", "60")) {
        item.displayFormat = "x";
        item.inputFormula = "$1 * 12 + $2";
    }
    DialogItem& item;
};

struct InputCase {
    const char* input;
    const char* formula; // null: none
    const char* value;   // null: refused with the message
    const char* message;
};

TEST_F(EditVarInputTest, NumbersInTheInputFillTheInputFormula) {
    // With "5 ft 10", $1 is 5 and $2 is 10, so 5 * 12 + 10 gives 70. A number the text lacks
    // counts as 0, which is why "5" gives 60. Without a formula the first number is the value.
    const InputCase cases[] = {
        {"5 ft 10", "$1 * 12 + $2", "70", nullptr},
        {"5", "$1 * 12 + $2", "60", nullptr},
        {"", "$1 * 12 + $2", "0", nullptr},
        {"5'10\"", nullptr, "5", nullptr},
        {"-2.5 and 4", "$2 - $1", "6.5", nullptr},
        {"1 2", "$0 + \\$1", nullptr, "The value entered (0 + $1) cannot be interpreted."},
        {"1 2 3 4 5 6 7 8 9 10", "$9 + $1", "10", nullptr},
        {"1 2 3 4 5 6 7 8 9 10 11", "$1", nullptr, "Too many values in dialog item formula"},
        {"1234567890123456", nullptr, "1234567890123456", nullptr},
        {"12345678901234567", nullptr, nullptr, "Value too long"},
        {"5", "$1 + \\", nullptr, "Missing escaped character"},
        {"5", "$a", nullptr, "Bad argument number: $a."},
        {"5", "1 + $", nullptr, "Bad argument number: $."},
        {"5-", "$1", nullptr, "The value entered (5-) cannot be interpreted."},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.input);
        item.inputFormula.reset();
        if (c.formula)
            item.inputFormula = c.formula;
        messages.clear();
        std::string value = "unchanged";
        EXPECT_EQ(interpretEditVarInput(sheet, item, c.input, value), c.value ? 1 : 0);
        if (c.value) {
            EXPECT_EQ(value, c.value);
            EXPECT_TRUE(messages.messages().empty());
        } else {
            ASSERT_EQ(messages.messages().size(), 1u);
            // rfind from position 0 can match at the start only, so message needs to hold just the
            // beginning of the text.
            EXPECT_EQ(messages.texts()[0].rfind(c.message, 0), 0u) << messages.texts()[0];
        }
    }
}

TEST_F(EditVarInputTest, TheBuiltExpressionHasALimit) {
    // The 600 spaces push the built expression past its limit, although 5 itself is a valid input.
    item.inputFormula = std::string(600, ' ') + "$1";
    std::string value;
    EXPECT_EQ(interpretEditVarInput(sheet, item, "5", value), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"String length exceeded in extracted value."});
}

TEST_F(EditVarInputTest, WithoutADisplayFormatTheInputIsTheValue) {
    item.displayFormat.reset();
    std::string value;
    EXPECT_EQ(interpretEditVarInput(sheet, item, "5 ft 10", value), 1);
    EXPECT_EQ(value, "5 ft 10");
}

TEST_F(EditVarInputTest, AnInputThatCannotBeReadLeavesTheStoredValueShown) {
    markDlgItemChanged(item);
    // Eleven numbers are one too many, so the call returns 0 and the item keeps 60.
    EXPECT_EQ(setDlgItemValue(sheet, item, "1 2 3 4 5 6 7 8 9 10 11", true, true, nullptr), 0);
    EXPECT_EQ(item.text, "60");
    EXPECT_EQ(shownText(item), "60");
    EXPECT_TRUE(controls.shown.at(&item).selectAll);

    EXPECT_EQ(setDlgItemValue(sheet, item, "5 ft 10", true, true, nullptr), 1);
    EXPECT_EQ(item.text, "70");
}

} // namespace
