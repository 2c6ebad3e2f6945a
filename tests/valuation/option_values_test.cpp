/*
 * Checks how the value text stored in an option is resolved into the value used, the label shown,
 * and the position and count of its choices. The first characters of the text select the form:
 * choice, toggle, computed number, reference to item fields, or plain text. Resolving returns 1 on
 * success and 0 after reporting a message. Further tests look up single item fields, evaluate a
 * display expression, and go the other way by writing a new value into an option while keeping its
 * form.
 */
#include "valuation/option_values.h"

#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

// One text and what it has to resolve to; index counts from 1, and a form without choices gives
// index 1 of 1.
struct ResolveCase {
    const char* text;
    const char* value;
    const char* label;
    int index;
    int count;
};

TEST(ResolveOptionValue, ResolvesEveryWellFormedForm) {
    const ResolveCase cases[] = {
        {"?:2;Light,1;Heavy,3", "3", "Heavy", 2, 2},
        {"?:2;Light,1;Heavy,3;", "3", "Heavy", 2, 3},
        {"?:1; a,b,c", "c", "a,b", 1, 1},
        {"?: 2 ;x;  y", "y", "y", 2, 2},
        {"?:1;Light, 1;Heavy,3", "1", "Light", 1, 2},
        {"?+1;", "1", "1", 1, 1},
        {"?+0;", "0", "0", 1, 1},
        {"?+1;Flying", "Flying", "Flying", 1, 1},
        {"?+0;Flying", "Flying", "Flying", 1, 1},
        {"??12", "12", "12", 1, 1},
        {"??12;;x*2", "12", "12", 1, 1},
        {"??12;24;x*2", "24", "12", 1, 1},
        {"??12;", "12", "12", 1, 1},
        {"plain text", "plain text", "plain text", 1, 1},
        {"?@2+3", "?@2+3", "?@2+3", 1, 1},
        {"", "", "", 1, 1},
    };
    for (const ResolveCase& c : cases) {
        // The outputs start with values no case expects, so one that was not written shows up.
        std::string value = "old", label = "old";
        int index = -1, count = -1;
        EXPECT_EQ(resolveOptionValue(nullptr, kOptionAdd, nullptr, c.text, &value, &label, &index,
                                     &count),
                  1)
            << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(label, c.label) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST(ResolveOptionValue, MalformedChoicesAndTogglesFailWithTheirMessage) {
    ItemRecord sword;
    sword.name = "Sword";
    struct Case {
        const char* text;
        const ItemRecord* item;
        // A count of 0 is a bad count, but one too long for an integer is reported as too few
        // parameters. The item's name is added in brackets for the first two messages if an item
        // is given; the other two do without it.
        const char* message;
    } cases[] = {
        {"?:3;a;b", &sword, "Not enough parameters for ?: option (Sword)"},
        {"?:3;a;b", nullptr, "Not enough parameters for ?: option"},
        {"?:0;a", &sword, "Missing or bad count in ?: option (Sword)"},
        {"?:x;a", &sword, "Missing or bad count in ?: option (Sword)"},
        {"?:;a", nullptr, "Missing or bad count in ?: option"},
        {"?:99999999999999999999;a", &sword, "Not enough parameters for ?: option (Sword)"},
        {"?:1 a", &sword, "Missing ';' after number in ?: option"},
        {"?+1", &sword, "Missing parameter for ?+ option."},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        std::string value = "kept";
        // The outputs for label, index and count may be null.
        EXPECT_EQ(resolveOptionValue(c.item, kOptionAdd, nullptr, c.text, &value, nullptr, nullptr,
                                     nullptr),
                  0)
            << c.text;
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.message}) << c.text;
    }
}

TEST(SkipValuePrefix, SkipsTheFormMarker) {
    // The choice marker is skipped with its number, blanks and semicolon, even if the semicolon is
    // missing. The toggle keeps its digit, and a reference, a plain text or a lone question mark
    // is returned whole.
    const std::pair<const char*, const char*> cases[] = {
        {"?:2;a;b", "a;b"}, {"?:2  ;a", "a"},   {"?:2a", "a"},  {"?+1;x", "1;x"},
        {"??5;10", "5;10"}, {"?!@c@", "?!@c@"}, {"abc", "abc"}, {"?", "?"},
    };
    for (const auto& [text, rest] : cases)
        EXPECT_STREQ(skipValuePrefix(text), rest) << text;
}

class ReferenceTextTest : public testing::Test {
  protected:
    ReferenceTextTest()
        : sword(sheet.addItem("Sword", "sword")), shield(sheet.addItem("Shield", "shield")) {
        sword.totalCost = 12;
        sword.value = ExprValue(3);
        shield.totalCost = 5;
    }

    // Resolves as an option of the shield that refers to another item, so the two items' fields
    // can be told apart by their numbers.
    int resolve(const char* text, const char* itemRef) {
        return resolveOptionValue(&shield, kOptionText, itemRef, text, &value, &label, nullptr,
                                  nullptr);
    }

    // Has to stay the first member: members are initialised in the order they are declared, and
    // both references below are obtained from this sheet.
    RulesSheet sheet;
    ItemRecord& sword;
    ItemRecord& shield;
    std::string value, label;
};

TEST_F(ReferenceTextTest, FieldsOfTheReferenceItemAndOfTheItemItself) {
    const struct {
        const char* text;
        const char* itemRef;
        const char* value;
        const char* label;
    } cases[] = {
        {"?!@c@*2", "sword", "24", "Sword"},
        {"?!@!v@+@*c@", "sword", "8", "Sword"},
        {"?!@C@+1", "", "1", "--"},
        {"?!@c@+1", "nobody", "1", "--"},
        {"?!4+@c", "sword", "4", "Sword"},
        {"?!1+@abcdefghijabcdefghijabcdefghijab@+5", "sword", "1", "Sword"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve(c.text, c.itemRef), 1) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(label, c.label) << c.text;
    }
}

TEST_F(ReferenceTextTest, UnknownFieldEndsTheTextAndBadTextReportsError) {
    // The unknown field cuts off what follows, so the result is 7 and not 8.
    EXPECT_EQ(resolve("?!7@nosuch@+1", "sword"), 1);
    EXPECT_EQ(value, "7");

    MessageRecorder recorder;
    EXPECT_EQ(resolve("?!1+", "sword"), 0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    // The message has to quote the text that could not be evaluated.
    EXPECT_NE(recorder.texts()[0].find("1+"), std::string::npos);
}

TEST(ReferenceText, WithoutAnItemTheTextIsCopied) {
    std::string value, label;
    // With no item there is nothing to look up, and the text goes unevaluated into both outputs.
    EXPECT_EQ(evaluateReferenceText(nullptr, "x", "@c@+1", &value, &label), 1);
    EXPECT_EQ(value, "@c@+1");
    EXPECT_EQ(label, "@c@+1");
}

TEST(ItemFieldText, NamesTheItemsFields) {
    RulesSheet sheet;
    ItemRecord& item = sheet.addItem("Chain Mail");
    item.value = ExprValue(2.5);
    item.totalCost = 30;
    item.cost = 10;
    item.category = "Armor";
    item.flags |= kItemExcluded;
    item.editExtras().defaultText = "4";
    item.firstChild = std::make_unique<ItemRecord>();
    item.firstChild->next = std::make_unique<ItemRecord>();
    // The additions +2 and -5 give -3 in total and are also available apart. The total multiplier
    // 2.2 is 3 * 1.1 / 1.5: the factor, the ten percent, and the negative fraction used as a
    // divisor.
    addOption(item, kOptionMult, "*3");
    addOption(item, kOptionAdd, "+2");
    addOption(item, kOptionAdd, "-5");
    addOption(item, kOptionFrac, "-1/2");
    addOption(item, kOptionPercent, "+10%");
    const std::pair<const char*, const char*> cases[] = {
        {"v", "2.5"},        {"C", "30"},
        {"bc", "10"},        {"a", "-3"},
        {"ao", "2"},         {"so", "-5"},
        {"mo", "3"},         {"fm", "0"},
        {"fd", "0.5"},       {"p", "10"},
        {"m", "2.2"},        {"nc", "2"},
        {"d", "4"},          {"name", "Chain Mail"},
        {"n", "Chain Mail"}, {"cat", "Armor"},
        {"exc", "1"},        {"bod", "0"},
    };
    for (const auto& [name, text] : cases) {
        std::string out;
        EXPECT_EQ(getItemFieldText(&item, name, out), 1) << name;
        EXPECT_EQ(out, text) << name;
    }
    // The look-up does not store what it gathered.
    EXPECT_EQ(item.extras().multiplier, 1.0);

    // A failed look-up, by name or for want of an item, leaves the output alone.
    std::string out = "kept";
    EXPECT_EQ(getItemFieldText(&item, "nosuch", out), 0);
    EXPECT_EQ(getItemFieldText(nullptr, "v", out), 0);
    EXPECT_EQ(out, "kept");
}

TEST(DisplayExpression, EvaluatesWithCostAndValue) {
    RulesSheet sheet;
    ItemRecord& item = sheet.addItem("Staff");
    item.totalCost = 10;
    item.value = ExprValue(3);
    std::string out;
    double result = 0;
    // Here c is the total cost and x the value: 10 + 3 * 2 = 16.
    EXPECT_EQ(evaluateDisplayExpression(&sheet.sheet, &item, "c+x*2", out, &result), 1);
    EXPECT_EQ(out, "16");
    EXPECT_EQ(result, 16.0);

    // Without a sheet the call still succeeds, but the text is 0 instead of 13.
    EXPECT_EQ(evaluateDisplayExpression(nullptr, &item, "c+x", out, &result), 1);
    EXPECT_EQ(out, "0");

    MessageRecorder recorder;
    EXPECT_EQ(evaluateDisplayExpression(&sheet.sheet, &item, "c+", out, &result), 0);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST(SetOptionToValue, SetsByTheFormOfTheCurrentValue) {
    // A toggle turns off for "0" and on for "yes". A choice is looked for by label first, ignoring
    // case, and then by value: "1+2" evaluates to 3 and finds Heavy. If neither matches, the
    // option stays as it is and the call still returns 1. Plain and reference texts are replaced
    // by the label text.
    const struct {
        const char* current;
        const char* valueText;
        const char* labelText;
        const char* after;
    } cases[] = {
        {"?+1;Flying", "0", "", "?+0;Flying"},
        {"?+0;Flying", "yes", "", "?+1;Flying"},
        {"?:1;Light,1;Heavy,3", "", "heavy", "?:2;Light,1;Heavy,3"},
        {"?:2;Light,1;Heavy,3", "", "LIGHT", "?:1;Light,1;Heavy,3"},
        {"?:1;Light,1;Heavy,3", "1+2", "nothing", "?:2;Light,1;Heavy,3"},
        {"?:1;Light,1;Heavy,3", "7", "nothing", "?:1;Light,1;Heavy,3"},
        {"old", "", "new", "new"},
        {"?!@c@", "", "?!@v@", "?!@v@"},
    };
    for (const auto& c : cases) {
        // A fresh sheet for each case keeps one change from reaching the next.
        RulesSheet sheet;
        ItemRecord& item = sheet.addItem("Wings");
        OptionRecord& option = addOption(item, kOptionText, c.current);
        EXPECT_EQ(setOptionToValue(&sheet.sheet, &item, option, c.valueText, c.labelText), 1)
            << c.current;
        EXPECT_EQ(option.value, c.after) << c.current;
    }
}

} // namespace
