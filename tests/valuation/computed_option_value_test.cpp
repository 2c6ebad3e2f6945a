#include "valuation/computed_option_value.h"

#include "core/preferences.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/option_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ComputedOptionTest : public ::testing::Test {
  protected:
    // The preferences are shared by the whole program, so they are copied here and put back by the
    // destructor, even after a failed check.
    ComputedOptionTest() : item(sheet.addItem("Wings")), saved(preferences()) {}
    ~ComputedOptionTest() override { preferences() = saved; }

    RulesSheet sheet;
    ItemRecord& item;
    Preferences saved;
    MessageRecorder recorder;
};

TEST_F(ComputedOptionTest, InputFormulaAndCheck) {
    // x is the input and c the result: 5 gives 10, which passes c<=10, while 6 gives 12 and brings
    // up the question. Without a formula the input itself is the result.
    const char* const guarded = "??2;4;x*2;c<=10;Too big";
    const struct {
        const char* current;
        const char* input;
        int answer;        // to the bad-value question; 0: none expected
        const char* after; // null: refused
    } cases[] = {
        {"??2", "5", 0, "??5;5;;;"},
        {"??2;4;x*2", "5", 0, "??5;10;x*2;;"},
        {"??2;;x/2", "5", 0, "??5;2.5;x/2;;"},
        {guarded, "5", 0, "??5;10;x*2;c<=10;Too big"},
        {guarded, "6", kAnswerCancel, nullptr},
        {guarded, "6", kAnswerOk, "??6;12;x*2;c<=10;Too big"},
        {"??2;;;x<5", "7", kAnswerCancel, nullptr},
        {"??2;;;\"0no\"", "1", kAnswerCancel, nullptr},
        {"??2;;;\"yes\"", "1", 0, "??1;1;;\"yes\";"},
        {"??2;;;2.5", "1", 0, "??1;1;;2.5;"},
        {"??2;;;0.5", "1", kAnswerCancel, nullptr}, // truncated to 0
    };
    for (const auto& c : cases) {
        recorder.clear();
        if (c.answer != 0)
            recorder.answer(c.answer);
        // A marker that no case produces, so a refused input can be seen to leave the text
        // untouched.
        std::string after = "unchanged";
        std::string stored;
        const int accepted =
            checkOptionValue(&sheet.sheet, &item, nullptr, c.current, c.input, after, &stored);
        EXPECT_EQ(accepted, c.after ? 1 : 0) << c.current << " " << c.input;
        EXPECT_EQ(after, c.after ? c.after : "unchanged") << c.current << " " << c.input;
        // A question that was not expected fails the case as well, not just a missing one.
        ASSERT_EQ(recorder.messages().size(), c.answer != 0 ? 1u : 0u) << c.current;
        if (c.answer != 0) {
            EXPECT_EQ(recorder.messages()[0].caption, "Bad Value: Wings");
        }
    }
}

TEST_F(ComputedOptionTest, FailedChecksByPreferenceAndItem) {
    const char* current = "??2;;;x<5";
    std::string after;
    // With the dialog switched off, a failing value is refused with a beep in its place.
    preferences().noBadValueDlg = true;
    EXPECT_EQ(checkOptionValue(&sheet.sheet, &item, nullptr, current, "7", after), 0);
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_EQ(recorder.beeps(), 1);

    preferences().noBadValueDlg = false;
    item.flags2 |= kItem2NoViolation; // may not keep a failing value: told, never asked
    EXPECT_EQ(checkOptionValue(&sheet.sheet, &item, nullptr, current, "7", after), 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].text, "Value not allowed.");
    // The low four bits tell the buttons; OK alone gives the user no choice to make.
    EXPECT_EQ(recorder.messages()[0].type & 0xF, unsigned{kMessageOk});

    recorder.clear();
    recorder.answer(kAnswerOk);
    // Without an item there is no flag to forbid the value, so the user is asked again, and the
    // caption has no name to show.
    EXPECT_EQ(checkOptionValue(&sheet.sheet, nullptr, nullptr, current, "7", after), 1);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Bad Value");

    // With checking off, 7 passes although it fails x<5 and the item still has its flag. A faulty
    // formula, as in the last call, is refused all the same.
    preferences().checkReq = false;
    recorder.clear();
    EXPECT_EQ(checkOptionValue(&sheet.sheet, &item, nullptr, current, "7", after), 1);
    EXPECT_TRUE(recorder.messages().empty());

    EXPECT_EQ(checkOptionValue(&sheet.sheet, &item, nullptr, "??1;;x*(", "7", after), 0);
    EXPECT_EQ(recorder.messages().size(), 1u); // the expression error
}

TEST_F(ComputedOptionTest, SetOptionToValueTakesANewInputOnlyWhenChecked) {
    OptionRecord& option = addOption(item, kOptionText, "??2;4;x*2;c<=10;Too big");
    EXPECT_EQ(setOptionToValue(&sheet.sheet, &item, option, "", "3"), 1);
    EXPECT_EQ(option.value, "??3;6;x*2;c<=10;Too big");
    recorder.answer(kAnswerCancel);
    // The return value is 1 although the input was refused (9*2 = 18 fails c<=10), so the outcome
    // shows just in the option's text.
    EXPECT_EQ(setOptionToValue(&sheet.sheet, &item, option, "", "9"), 1);
    EXPECT_EQ(option.value, "??3;6;x*2;c<=10;Too big");
}

TEST_F(ComputedOptionTest, FormulaOptionsFollowTheOptionTheyName) {
    OptionRecord& base = addOption(item, kOptionText, "3", nullptr, "Base");
    OptionRecord& derived = addOption(item, kOptionText, "??2;6;x*`Base`", nullptr, "Derived");
    OptionRecord& other = addOption(item, kOptionText, "??2;6;x*3", nullptr, "Other");
    OptionRecord& guarded =
        addOption(item, kOptionText, "??2;6;x*`base`;c<7;Too big", nullptr, "Guarded");
    // The named option is changed first; updateFormulaOptions then looks for formulas that mention
    // it in backquotes, ignoring case.
    base.value = "4";
    recorder.answer(kAnswerCancel);
    EXPECT_EQ(updateFormulaOptions(&sheet.sheet, item, base), 1);
    // The stored input 2 is used again: 2*4 = 8. The same result in the guarded option fails c<7,
    // and the queued Cancel keeps its old text.
    EXPECT_EQ(derived.value, "??2;8;x*`Base`;;");
    EXPECT_EQ(other.value, "??2;6;x*3");
    EXPECT_EQ(guarded.value, "??2;6;x*`base`;c<7;Too big"); // refused: kept
    EXPECT_EQ(recorder.messages().size(), 1u);
}

} // namespace
