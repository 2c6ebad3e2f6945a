/*
 * Checks the forms behind the value and check fields of an option: a text is read into a form,
 * changed, and written back as text. A writer returns 1 and fills its output string, or returns 0,
 * reports a message and leaves the output as it was. The remaining tests cover the helpers for a
 * choice list, which split and join one entry and decide which buttons are enabled.
 */
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/option_value_type_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OptionValueTypeForm, ReadsEachFormAndWritesItBackAfterAChange) {
    RulesSheet sheet;
    struct Case {
        const char* before;
        OptionValueType readAs;
        void (*change)(OptionValueTypeForm&);
        const char* after;
    };
    // The selected index counts from 0 in the form and from 1 in the text, so selecting entry 1
    // writes "?:2". A changed formula is evaluated again on writing: with x = 4, x*3 turns the
    // second field from 8 into 12. A plain text made computed starts from 1 with its other fields
    // empty.
    const Case cases[] = {
        {"Fast", OptionValueType::Plain,
         [](OptionValueTypeForm& form) {
             form.type = OptionValueType::Choice;
             form.entries = {"Slow", "Fast"};
             form.selected = 1;
         },
         "?:2;Slow;Fast"},
        {"?:2;Light, 1;Heavy, 3", OptionValueType::Choice, [](OptionValueTypeForm&) {},
         "?:2;Light, 1;Heavy, 3"},
        {"??4;8;x*2;;", OptionValueType::Computed,
         [](OptionValueTypeForm& form) { form.formula = "x*3"; }, "??4;12;x*3;;"},
        {"??4;8;x*2;x>0;Too low", OptionValueType::Computed, [](OptionValueTypeForm&) {},
         "??4;8;x*2;x>0;Too low"},
        {"plain", OptionValueType::Plain,
         [](OptionValueTypeForm& form) { form.type = OptionValueType::Computed; }, "??1;;;;"},
        {"?+1;Shield", OptionValueType::Toggle,
         [](OptionValueTypeForm& form) { form.toggleOn = false; }, "?+0;Shield"},
        {"?!`Bow`", OptionValueType::Reference, [](OptionValueTypeForm&) {}, "?!`Bow`"},
    };
    for (const Case& each : cases) {
        OptionValueTypeForm form = readOptionValueType(each.before);
        EXPECT_EQ(form.type, each.readAs) << each.before;
        // Cases with an empty change function check that reading and writing alone give back the
        // same text.
        each.change(form);
        std::string written;
        ASSERT_EQ(writeOptionValueType(form, &sheet.sheet, written), 1) << each.before;
        EXPECT_EQ(written, each.after) << each.before;
    }
}

TEST(OptionValueTypeForm, RefusesTooLongAListAndAFormulaThatFails) {
    RulesSheet sheet;
    MessageRecorder messages;
    OptionValueTypeForm list;
    list.type = OptionValueType::Choice;
    // A hundred entries of five letters come to more than 500 characters even before the
    // separators.
    list.entries.assign(100, "Entry");
    list.selected = 0;
    OptionValueTypeForm broken;
    broken.type = OptionValueType::Computed;
    // The open parenthesis makes the formula fail when the writer tries it.
    broken.formula = "x*(";
    std::string written = "kept";
    EXPECT_EQ(writeOptionValueType(list, &sheet.sheet, written), 0);
    EXPECT_EQ(writeOptionValueType(broken, &sheet.sheet, written), 0);
    // Both calls shared this string, so neither refusal may have touched it.
    EXPECT_EQ(written, "kept");
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[0], "Option value is too long");
}

TEST(OptionValueTypeForm, ChoiceEntriesSplitAtTheirFirstComma) {
    // Joining puts a comma and a blank between the parts, and splitting drops that blank again, so
    // the value is "1" and not " 1".
    const ChoiceEntryParts light = splitChoiceEntry(joinChoiceEntry("Light", "1"));
    EXPECT_EQ(joinChoiceEntry("Light", "1"), "Light, 1");
    EXPECT_EQ(light.label, "Light");
    EXPECT_EQ(light.value, "1");
    // The rest after the first comma stays whole, commas included.
    const ChoiceEntryParts commas = splitChoiceEntry("a,b,c");
    EXPECT_EQ(commas.label, "a");
    EXPECT_EQ(commas.value, "b,c");
    EXPECT_EQ(splitChoiceEntry("Alone").value, "");
    EXPECT_EQ(joinChoiceEntry("", "7"), "7");
    EXPECT_EQ(joinChoiceEntry("Only", ""), "Only");
}

TEST(OptionValueTypeForm, ChoiceButtonsFollowTheListAndTheFields) {
    struct Case {
        int count, selected;
        bool typed;
        ChoiceListButtons expected;
    };
    // An empty list has index -1 as its selection. With three entries, the first and the last
    // differ in which way they can be moved.
    const Case cases[] = {
        {0, -1, false, {false, false, false, false, false, false}},
        {0, -1, true, {false, false, false, false, true, false}},
        {1, 0, true, {true, true, false, false, true, true}},
        {3, 0, false, {true, true, false, true, false, false}},
        {3, 2, false, {true, true, true, false, false, false}},
    };
    for (const Case& each : cases) {
        const ChoiceListButtons got = choiceListButtons(each.count, each.selected, each.typed);
        const ChoiceListButtons& want = each.expected;
        // The flags are compared by name as one vector, so a failure prints the six of them
        // together.
        EXPECT_EQ(
            std::vector<bool>({got.ok, got.remove, got.up, got.down, got.add, got.change}),
            std::vector<bool>({want.ok, want.remove, want.up, want.down, want.add, want.change}))
            << each.count << " " << each.selected;
    }
}

TEST(OptionCheckForm, SplitsAndJoinsTheCheckField) {
    // The "?!" in front sets referenceItem, and the first part ends at the semicolon.
    OptionCheckForm form = readOptionCheck("?!o>0;Must be positive");
    EXPECT_TRUE(form.referenceItem);
    EXPECT_EQ(form.expression, "o>0");
    EXPECT_EQ(form.message, "Must be positive");
    std::string check;
    ASSERT_EQ(writeOptionCheck(form, check), 1);
    EXPECT_EQ(check, "?!o>0;Must be positive");
    form = readOptionCheck("o<5");
    EXPECT_FALSE(form.referenceItem);
    EXPECT_EQ(form.message, "");
    // Without a message the semicolon is left out as well, so "o<5" comes back unchanged.
    ASSERT_EQ(writeOptionCheck(form, check), 1);
    EXPECT_EQ(check, "o<5");

    MessageRecorder messages;
    // Together the two texts have 510 characters, which is refused, and check keeps the "o<5" from
    // the write before.
    form.expression.assign(300, '1');
    form.message.assign(210, 'm');
    EXPECT_EQ(writeOptionCheck(form, check), 0);
    EXPECT_EQ(check, "o<5");
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Check expression and message are too long"});
}

} // namespace
