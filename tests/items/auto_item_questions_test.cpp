// What the automatic-item dialogs show and accept, decided in portable code.

#include "tests/items/auto_item_sheet.h"

namespace {

using Names = std::vector<std::string>;

TEST(AutoItemQuestionsTest, ChooseItemsPromptAndOkFollowTheCounts) {
    struct Case {
        int minimum, maximum;
        const char* prompt;
        bool okAtStart;
        std::vector<bool> acceptable; // 0 to 3 lines selected
    };
    // A maximum of 0 means no upper limit, so {2, 0} reads as at least 2. The position in the last
    // column is the number of lines selected, and its first value agrees with okAtStart in each
    // row.
    const Case cases[] = {
        {0, 0, "Choose any number of items, or none. ", true, {true, true, true, true}},
        {0, 1, "Choose up to 1 item. ", true, {true, true, false, false}},
        {0, 2, "Choose up to 2 items. ", true, {true, true, true, false}},
        {2, 0, "Choose at least 2 items. ", false, {false, false, true, true}},
        {1, 1, "Choose 1 item. ", false, {false, true, false, false}},
        {1, 2, "Choose from 1 to 2 items. ", false, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseItemsPrompt(c.minimum, c.maximum),
                  std::string(c.prompt) + "Click an item in the list to choose it.");
        EXPECT_EQ(chooseItemsOkAtStart(c.minimum, c.maximum), c.okAtStart);
        for (int selected = 0; selected < 4; ++selected)
            EXPECT_EQ(chooseItemsSelectionAcceptable(c.minimum, c.maximum, selected),
                      c.acceptable[static_cast<std::size_t>(selected)])
                << c.minimum << "-" << c.maximum << " with " << selected;
    }
    // One line at a time is right only when exactly one must be chosen. With 0 to 1 the user must
    // also be able to choose nothing.
    EXPECT_TRUE(chooseItemsSingleSelection(1, 1));
    EXPECT_FALSE(chooseItemsSingleSelection(0, 1));
    int minimum = 4, maximum = 6;
    // With only three items to choose from, counts of 4 to 6 both come down to 3; otherwise OK
    // could not be reached.
    clampChooseCounts(3, minimum, maximum);
    EXPECT_EQ(minimum, 3);
    EXPECT_EQ(maximum, 3);
    EXPECT_EQ(chooseItemsCounts(2, 5, false, 0.0), "2 of 5 items selected.");
    EXPECT_EQ(chooseItemsCounts(2, 5, true, 17.5), "2 of 5 items selected. Total cost: 17.5.");
    EXPECT_EQ(chooseItemsLine("Sling", true, 2.0), "Sling [2]");
    EXPECT_EQ(chooseItemsLine("Sling", false, 2.0), "Sling");
}

// Adds nothing to the fixture and only gives these tests a suite name of their own.
class OptionValueEntriesTest : public AutoItemSheetTest {};

TEST_F(OptionValueEntriesTest, CategoryEntriesListTheItemsOfTheFilter) {
    OptionValueRequest request;
    // The text before the first comma is the title, and an asterisk marks a category with a filter
    // after the colon. The backslash, doubled for C++, keeps a comma inside an entry, so Oth,er
    // stays whole. The empty text between two commas gives no entry.
    ASSERT_TRUE(optionValueEntries(sheet, "Title,*Gear:Weapons,Oth\\,er,,*Kits:Nothing", request));
    EXPECT_EQ(request.title, "Title");
    // A sublist is offered by name, with what lies inside it in the filter.
    EXPECT_EQ(request.entries,
              (Names{"Weapons", "Dagger", "Short Sword", "Sling", "Oth,er", "Pack"}));

    OptionValueRequest missing;
    // An unknown category makes the call fail with one message, which has a caption and an empty
    // text.
    EXPECT_FALSE(optionValueEntries(sheet, "Title,*Nowhere", missing));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Cannot Find Data");
    EXPECT_EQ(messages.messages()[0].text, "");
}

TEST_F(OptionValueEntriesTest, ReferencesAreListItemsWithVariablesInTheCategory) {
    Names names;
    for (ItemRecord* item : itemReferenceCandidates(list("Skills"), "Lore"))
        names.push_back(textOrEmpty(item->name));
    EXPECT_EQ(names, (Names{"Herbcraft", "Starlore"}));
}

TEST_F(OptionValueEntriesTest, ChosenValuesSetTheVariableAsText) {
    // The spaces around the name are ignored when the variable is looked up.
    EXPECT_TRUE(setChosenValue(sheet, " oathName ", "Iron"));
    EXPECT_EQ(findSymbol(*sheet.symbols, "oathName")->value, ExprValue("Iron"));
    // A text of 127 characters is refused with a message, and the variable keeps its earlier
    // value.
    EXPECT_FALSE(setChosenValue(sheet, "oathName", std::string(127, 'x')));
    EXPECT_EQ(messages.texts(), Names{"Selected text too long."});
    EXPECT_EQ(findSymbol(*sheet.symbols, "oathName")->value, ExprValue("Iron"));
}

} // namespace
