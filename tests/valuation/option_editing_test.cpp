/*
 * Exercises the editing of an item's options: stepping the number in a value, copying an option to
 * and from its edit buffer, inserting into and removing from the chain, and writing an edit back.
 * The fixture points the shared option edit context at its own item and sheet, and resets it
 * afterwards. The chain tests also check effects beyond the option itself, on the item's total
 * cost and on other options sharing its level. The last test needs no fixture and only compares
 * file paths.
 */
#include "core/number_text.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/cost_modifiers.h"
#include "valuation/option_chain_edit.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/option_file_value.h"
#include "valuation/option_stepping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> optionValues(const ItemRecord& item) {
    std::vector<std::string> values;
    for (const OptionRecord* option = item.extras().options.get(); option;
         option = option->next.get())
        values.push_back(textOrEmpty(option->value));
    return values;
}

class OptionEditingTest : public ::testing::Test {
  protected:
    OptionEditingTest() : item(sheet.addItem("Wings")) {
        optionEditContext() = OptionEditContext{&item, &sheet.sheet, -1};
    }
    // The context holds pointers to this fixture's sheet and item, which would dangle once the
    // fixture is gone.
    ~OptionEditingTest() override { optionEditContext() = OptionEditContext{}; }

    std::string step(int kind, const std::string& text, int by) {
        // Starts empty, so the cases that expect their old text back also show that
        // stepOptionValue writes it out when it changes nothing.
        std::string out;
        stepOptionValue(nullptr, kind, nullptr, by, text, out);
        return out;
    }

    // Must stay declared before item, which is bound to a record this sheet creates: members are
    // initialised in declaration order.
    RulesSheet sheet;
    ItemRecord& item;
    MessageRecorder recorder;
};

TEST_F(OptionEditingTest, SteppingChangesTheFirstNumberByKind) {
    const std::string half(1, static_cast<char>(kHalfChar));
    const struct {
        int kind;
        std::string text;
        int step;
        std::string after;
    } cases[] = {
        {kOptionAdd, "+5", 1, "+6"},
        {kOptionAdd, "+1", 5, "+6"},
        {kOptionAdd, "-3", 1, "-2"},
        {kOptionAdd, "0", -1, "-1"},
        {kOptionFrac, "1/2", 1, "+0.75"},
        {kOptionFrac, "1 1/2", 1, "+1.25 1/2"},
        {kOptionFrac, "+" + half, -1, "+0.25"},
        {kOptionFrac, "1/2", 5, "+1.5"},
        {kOptionMult,
         "\xD7"
         "2",
         -1,
         "\xD7"
         "1"},
        {kOptionText, "Strength 12", 1, "Strength 13"},
        {kOptionText, "Level -1 of 3", 1, "Level 0 of 3"},
        {kOptionText, "?:3;a;b;c", 1, "?:1;a;b;c"},
        {kOptionText, "?:1;a;b;c", -1, "?:3;a;b;c"},
        {kOptionText, "?:2;a;b;c", 1, "?:3;a;b;c"},
        {kOptionText, "?+1;Flying", 1, "?+0;Flying"},
        {kOptionText, "?+0;Flying", -1, "?+1;Flying"},
        {kOptionText, "?!@v@+2", 1, "?!@v@+2"},
        {kOptionText, "??5;10;x*2;;", 1, "??6;12;x*2;;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(step(c.kind, c.text, c.step), c.after) << c.text << " by " << c.step;
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(OptionEditingTest, SteppingWithoutANumberTellsWhyAndKeepsTheText) {
    for (const char* text : {"Flying", ""}) {
        recorder.clear();
        EXPECT_EQ(step(kOptionText, text, 1), text);
        ASSERT_EQ(recorder.messages().size(), 1u) << text;
        EXPECT_EQ(recorder.messages()[0].caption, "Cannot Increment Value");
        EXPECT_EQ(recorder.messages()[0].text,
                  "The value is empty or contains no number, so you cannot increment or "
                  "decrement it.");
    }
    // This text does contain a digit but is no complete fraction, so it gets a different message.
    recorder.clear();
    EXPECT_EQ(step(kOptionFrac, "1/", 1), "1/");
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Can't change value: 1/"});
}

TEST_F(OptionEditingTest, ARefusedComputedStepKeepsTheValue) {
    // Stepping 3 to 4 computes 4*2 = 8, which fails c<8 and brings up the last field as the
    // message. The cancel answer has to be set beforehand, since the message comes during the
    // step.
    const char* const guarded = "??3;6;x*2;c<8;Too big";
    recorder.answer(kAnswerCancel);
    EXPECT_EQ(step(kOptionText, guarded, 1), guarded);
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"Too big"});
}

TEST_F(OptionEditingTest, EditBufferRoundTripsAndCutsTexts) {
    OptionRecord option;
    option.kind = kOptionAdd;
    // Bit 1 has no counterpart in the edit buffer, so it is lost on the way back while the other
    // flags survive.
    option.optionFlags = kOptionNoPrint | (1u << 1) | kOptionKeepOld | kOptionNoInherit;
    setOptionEditDlg(option, 1);
    option.name = "Heavy";
    option.value = "+2";
    // Both long texts exceed the buffer's limits and are cut to one character less than the size
    // constants.
    option.alias = std::string(300, 'a');
    option.category = std::string(70, 'c');
    option.qualifier = "rare";
    OptionEditBuffer buffer;
    ASSERT_EQ(optionToEditBuffer(option, buffer), 1);
    EXPECT_EQ(buffer.flags, kEditNoPrint | kEditKeepOld | kEditNoInherit | (1u << kEditDlgShift));
    EXPECT_EQ(buffer.editDialogMode(), 1);
    EXPECT_EQ(buffer.alias.size(), kEditAliasSize - 1);
    EXPECT_EQ(buffer.category.size(), kEditCategorySize - 1);
    EXPECT_TRUE(buffer.check.empty());

    OptionRecord back;
    ASSERT_EQ(editBufferToOption(buffer, back), 1);
    EXPECT_EQ(back.optionFlags, option.optionFlags & ~(1u << 1));
    EXPECT_EQ(back.name, "Heavy");
    EXPECT_EQ(back.value, "+2");
    EXPECT_EQ(back.qualifier, "rare");
    EXPECT_FALSE(back.check.has_value()) << "an empty text stays absent";

    // back still holds "+2" from the first copy, so an empty result proves the value was
    // overwritten rather than skipped.
    buffer.value.clear();
    ASSERT_EQ(editBufferToOption(buffer, back), 1);
    EXPECT_EQ(back.value, "") << "the value is always written";
}

TEST_F(OptionEditingTest, DistributedLevelOptionsShareTheLevel) {
    item.value = ExprValue(8);
    OptionRecord master;
    master.kind = kOptionAdjDistLevel;
    master.name = "Share";
    master.value = "3";
    // The master's "3" is not kept: the first share takes the whole level of 8, which leaves 0 for
    // the second. Removing the first hands its 8 to the one that remains.
    ASSERT_EQ(insertOptionCopy(&sheet.sheet, item, master, 0, nullptr), 1);
    EXPECT_EQ(optionValues(item), (std::vector<std::string>{"8"}));
    ASSERT_EQ(insertOptionCopy(&sheet.sheet, item, master, 1, nullptr), 1);
    EXPECT_EQ(optionValues(item), (std::vector<std::string>{"8", "0"}));
    ASSERT_EQ(removeOptionAt(&sheet.sheet, item, 0), 1);
    EXPECT_EQ(optionValues(item), (std::vector<std::string>{"8"}));
    // Only index 0 is left, so removing at 1 is refused with 0.
    EXPECT_EQ(removeOptionAt(&sheet.sheet, item, 1), 0);
}

TEST_F(OptionEditingTest, CostModifiersFollowTheChain) {
    item.cost = 10;
    computeTotalCost(item);
    OptionRecord master;
    master.kind = kOptionAdd;
    master.name = "Extra";
    master.value = "+5";
    // Position 5 lies past the end of the empty chain; the copy is still inserted, and the removal
    // at 0 finds it.
    ASSERT_EQ(insertOptionCopy(&sheet.sheet, item, master, 5, nullptr), 1);
    EXPECT_DOUBLE_EQ(item.totalCost, 15);
    ASSERT_EQ(removeOptionAt(&sheet.sheet, item, 0), 1);
    EXPECT_DOUBLE_EQ(item.totalCost, 10);
    EXPECT_EQ(item.extras().options, nullptr);
}

TEST_F(OptionEditingTest, AnEditIsWrittenBackByWhatChanged) {
    item.value = ExprValue(12);
    addOption(item, kOptionAdjDistLevel, "12", "x", "Share").qualifier = "old";
    OptionEditBuffer edited;
    ASSERT_EQ(optionToEditBuffer(*item.extras().options, edited), 1);
    edited.qualifier.clear();
    OptionEditChanges changes;
    ASSERT_EQ(applyOptionEdit(&sheet.sheet, item, 0, edited, changes), 1);
    // Clearing only the qualifier is written back without counting as a modification.
    EXPECT_FALSE(changes.modified);
    EXPECT_FALSE(item.extras().options->qualifier.has_value()) << "an emptied text is cleared";

    edited.value = "5";
    ASSERT_EQ(applyOptionEdit(&sheet.sheet, item, 0, edited, changes), 1);
    EXPECT_TRUE(changes.valueChanged && changes.modified && changes.adjustmentsRemoved);
    // The edit took the item's adjustments off, and this call puts them back. It also shares out
    // the level of 12 again, replacing the typed 5.
    reapplyItemAdjustments(item);
    EXPECT_EQ(item.extras().options->value, "12") << "the only share takes the whole level";

    edited.name = "Portion";
    // Matches the value the option has now; the 5 left in the buffer would count as another value
    // change.
    edited.value = "12";
    ASSERT_EQ(applyOptionEdit(&sheet.sheet, item, 0, edited, changes), 1);
    reapplyItemAdjustments(item);
    EXPECT_TRUE(changes.nameChanged);
    EXPECT_FALSE(changes.valueChanged);
    EXPECT_EQ(item.extras().options->name, "Portion");
}

TEST(OptionFileValue, BareInTheSheetsFolderElseTheFullPath) {
    // Folders are compared without regard to case. A file in a subfolder keeps its full path, as
    // does any file when the sheet has no path.
    const struct {
        const char* sheet;
        const char* chosen;
        const char* value;
    } cases[] = {
        {"C:\\Games\\tamsin.chr", "C:\\Games\\brother.chr", "brother.chr"},
        {"C:\\Games\\tamsin.chr", "c:\\games\\brother.chr", "brother.chr"},
        {"C:\\Games\\tamsin.chr", "C:\\Games\\Old\\brother.chr", "C:\\Games\\Old\\brother.chr"},
        {"", "C:\\Games\\brother.chr", "C:\\Games\\brother.chr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(optionFileValue(c.sheet, c.chosen), c.value) << c.sheet << " " << c.chosen;
}

} // namespace
