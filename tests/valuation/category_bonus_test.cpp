/*
 * Checks how category names are matched and how a bonus for a category of a list reaches the items
 * in it. A text such as "Skills:Combat+1" leaves a record in the list and changes the bonus of the
 * matching items' value variables; items that enter or leave later have to be given or relieved of
 * the recorded amount by a separate call. The remaining tests cover the lookup of lists by name,
 * in the sheet and in its dialogs, and the messages for bad names.
 */
#include "expr/symbol_table.h"
#include "itemtree/list_find.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "tests/support/message_recorder.h"
#include "valuation/adjustment_ledger.h"
#include "valuation/category_bonus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(CategoriesIncludeTest, EveryQueriedCategoryMustBeListed) {
    struct Case {
        const char* text;
        const char* query;
        int expected;
    };
    // Case, order and a leading * do not matter on either side, but a name must match in full, so
    // "Comb" does not find "Combat". Empty parts of the query ask for nothing, which is why "" and
    // ";" are satisfied.
    const Case cases[] = {
        {"*B;D;A", "A;B", 1},  {"A", "A;B", 0}, {"a;b", "*B", 1},    {"A", "A;;", 1},
        {"A", "", 1},          {"", "A", 0},    {"A\\;B", "A;B", 0}, // escaped ';' joins
        {"Combat", "Comb", 0}, {"x;y", ";", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(categoriesInclude(c.text, c.query), c.expected) << c.text << " / " << c.query;
}

// Puts the option in front of those already there. A null category leaves the field unset, to show
// that such an option does not disturb the search.
void addOptionCategory(ItemRecord& item, const char* category) {
    auto option = std::make_unique<OptionRecord>();
    option->kind = kOptionText;
    if (category != nullptr)
        option->category = category;
    option->next = std::move(item.editExtras().options);
    item.editExtras().options = std::move(option);
}

TEST(IsItemInCategoryTest, OptionsLendTheirCategories) {
    ItemRecord own;
    own.category = "A";
    addOptionCategory(own, "B");
    addOptionCategory(own, nullptr);
    // A comes from the item and B from its option; together they satisfy the query.
    EXPECT_EQ(isItemInCategory(own, "A;B"), 1);
    EXPECT_EQ(isItemInCategory(own, "B"), 1);
    EXPECT_EQ(isItemInCategory(own, "C"), 0);

    ItemRecord bare;
    addOptionCategory(bare, "B");
    EXPECT_EQ(isItemInCategory(bare, "A;B"), 0);

    ItemRecord none;
    EXPECT_EQ(isItemInCategory(none, "A"), 0);
    // An item with no category at all fails even the empty query, unlike categoriesInclude, which
    // accepts it for the text "A".
    EXPECT_EQ(isItemInCategory(none, ""), 0);
}

// Gives the sheet two lists, Gear and Skills, and puts the items in the second, so that finding
// the list by name is part of what is tested.
class CategoryBonusTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.listCount = 2;
        sheet.lists[0].name = "Gear";
        sheet.lists[1].name = "Skills";
        for (int i = 0; i < 2; ++i)
            sheet.lists[i].sheet = &sheet;
        skills = &sheet.lists[1];
    }
    void TearDown() override { forgetAdjustmentRecords(sheet); }

    // An item with a value variable of its own name.
    ItemRecord& add(std::unique_ptr<ItemRecord>& chain, ItemRecord* parent, const char* name,
                    const char* category) {
        std::unique_ptr<ItemRecord>* slot = &chain;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        ItemRecord& item = **slot;
        item.sheet = &sheet;
        item.parent = parent;
        // Just top-level items point to the list; a nested one has its parent link instead.
        item.list = parent == nullptr ? skills : nullptr;
        item.name = name;
        if (category != nullptr)
            item.category = category;
        item.varName = name;
        item.valueVariable = defineVariable(*sheet.symbols, name, "5", nullptr, nullptr, nullptr);
        return item;
    }
    // The name must be that of a variable already defined, as the result of the search is used
    // directly.
    double bonusOf(const char* name) { return findSymbol(*sheet.symbols, name)->bonus; }

    CharacterSheet sheet;
    SheetListRecord* skills = nullptr;
};

TEST_F(CategoryBonusTest, AdjustmentReachesMatchingItemsAndIsUndone) {
    // Has no category of its own; it gets the bonus because its name is the category asked for.
    add(skills->firstItem, nullptr, "Combat", nullptr);
    add(skills->firstItem, nullptr, "Sword", "*Weapon;Combat");
    add(skills->firstItem, nullptr, "Cooking", "Craft");
    ItemRecord& folder = add(skills->firstItem, nullptr, "Folder", "Combat");
    folder.kind = kItemKindSublist;
    add(folder.firstChild, &folder, "Axe", "Combat");

    ItemRecord fighter;
    fighter.sheet = &sheet;
    fighter.name = "Fighter";
    ItemRecord veteran;
    veteran.sheet = &sheet;
    veteran.name = "Veteran";
    // The two texts differ in case yet share one record, whose amount becomes 1 + 1 = 2.
    applyAdjustmentText(sheet, fighter, true, "Skills:Combat+1", 0);
    applyAdjustmentText(sheet, veteran, true, "skills:combat+1", 0);

    ASSERT_EQ(skills->categoryBonuses.size(), 1u);
    EXPECT_EQ(skills->categoryBonuses[0].category, "Combat");
    EXPECT_EQ(skills->categoryBonuses[0].amount, 2.0);
    EXPECT_EQ(findCategoryBonus(*skills, "COMBAT"), &skills->categoryBonuses[0]);
    EXPECT_EQ(bonusOf("Combat"), 2.0);
    EXPECT_EQ(bonusOf("Sword"), 2.0);
    EXPECT_EQ(bonusOf("Axe"), 2.0);
    EXPECT_EQ(bonusOf("Cooking"), 0.0);
    EXPECT_EQ(bonusOf("Folder"), 0.0); // sublist records themselves are skipped

    // An item entering the list later gets the bonus, and gives it back.
    ItemRecord& late = add(skills->firstItem, nullptr, "Dagger", "Combat");
    // Linking an item into the list does not change its bonus. This call adds the recorded 2, and
    // the one with false takes it off again.
    applyListBonusesToItem(sheet, *skills, late, true);
    EXPECT_EQ(bonusOf("Dagger"), 2.0);
    applyListBonusesToItem(sheet, *skills, late, false);
    EXPECT_EQ(bonusOf("Dagger"), 0.0);
    // Finds the last link, which holds the dagger because add appends. It has to leave before the
    // adjustments are withdrawn below: it has given its bonus back already, and another deduction
    // would take it below 0.
    std::unique_ptr<ItemRecord>* slot = &skills->firstItem;
    while ((*slot)->next)
        slot = &(*slot)->next;
    auto left = std::move(*slot); // the dagger has left the list

    // Each withdrawal takes off 1, so the amount goes from 2 over 1 to 0.
    applyAdjustmentText(sheet, veteran, false, "skills:combat+1", 0);
    applyAdjustmentText(sheet, fighter, false, "Skills:Combat+1", 0);
    EXPECT_EQ(skills->categoryBonuses[0].amount, 0.0); // the record stays
    for (const char* name : {"Combat", "Sword", "Axe", "Cooking"})
        EXPECT_EQ(bonusOf(name), 0.0) << name;
}

TEST_F(CategoryBonusTest, RecordsAreNewestFirstAndSummedByCategory) {
    addCategoryBonus(sheet, "Skills:Combat", 2);
    addCategoryBonus(sheet, "Skills:Magic", 3);
    addCategoryBonus(sheet, "Skills:Craft", 4);
    ASSERT_EQ(skills->categoryBonuses.size(), 3u);
    EXPECT_EQ(skills->categoryBonuses[0].category, "Craft");
    // Sums the records of all categories named, 2 for Combat and 3 for Magic, again ignoring case
    // and the leading *.
    EXPECT_EQ(sumCategoryBonus(sheet, "Skills", "Combat;*magic"), 5.0);
    EXPECT_EQ(sumCategoryBonus(sheet, "Sk", "Craft"), 4.0); // lists are found by prefix
    EXPECT_EQ(sumCategoryBonus(sheet, "Spells", "Combat"), 0.0);
}

TEST_F(CategoryBonusTest, BadNamesAreReported) {
    MessageRecorder recorder;
    // The name needs a list part before the colon, so an empty one and a missing colon are both
    // refused. In the third call the form is right but no such list exists. No record is made in
    // any of the three.
    addCategoryBonus(sheet, ":Combat", 1);
    addCategoryBonus(sheet, "Combat", 1);
    addCategoryBonus(sheet, "Spells:Fire", 1);
    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{
                                    ":Combat is bad category bonus", "Combat is bad category bonus",
                                    "Non-existent list window name: Spells"}));
    EXPECT_TRUE(skills->categoryBonuses.empty());
}

TEST_F(CategoryBonusTest, ListsAreFoundInSheetThenDialogs) {
    sheet.dialogCount = 1;
    auto& first = sheet.dialogs[0].firstItem;
    first = std::make_unique<DialogItem>();
    // A text item comes first, so the search has to go past an item that holds no list.
    first->kind = kDlgItemText;
    first->next = std::make_unique<DialogItem>();
    first->next->kind = kDlgItemList;
    first->next->list = std::make_unique<SheetListRecord>();
    first->next->list->name = "Spells";

    DialogItem* field = nullptr;
    SheetDialogRecord* dialog = nullptr;
    EXPECT_EQ(findListByName(&sheet, "skills", &field, &dialog), skills);
    // A list of the sheet itself belongs to no dialog item, so field is null; for a list in a
    // dialog both the item and the dialog are handed back.
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(findListByName(&sheet, "SPELL", &field, &dialog), first->next->list.get());
    EXPECT_EQ(field, first->next.get());
    EXPECT_EQ(dialog, &sheet.dialogs[0]);
    // The name asked for may be shorter than the list's name, as SPELL for Spells, but not longer.
    EXPECT_EQ(findListByName(&sheet, "Skillset"), nullptr);
    EXPECT_EQ(findListByName(nullptr, "Skills"), nullptr);
}

} // namespace
