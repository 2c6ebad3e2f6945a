/*
 * Checks how adding an item picks its category and when an open selection window can be used
 * again. The choice goes in two steps: offeredCategoryName gets a name from the list and the
 * current line, and findOfferedCategory looks that name up in the game system. onlyItemOfCategory
 * then tells whether a category comes down to a single item, and selectionWindowServes compares
 * two requests. Each test builds its own small records, so no state passes between them.
 */
#include "items/add_item_command.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "sheet/sheet_list_record.h"
#include "tests/items/selection_fixture.h"

#include <gtest/gtest.h>

namespace {

// Tests keep the returned reference while they add more categories, so categories has to leave its
// elements in place as it grows.
DataSheetCategory& addCategory(GameSystemRecord& system, const char* name, bool withItem) {
    DataSheetCategory& category = system.categories.emplace_back();
    category.name = name;
    // Without an item firstItem stays null, which makes a category that exists but is empty.
    if (withItem) {
        category.firstItem = std::make_unique<ItemRecord>();
        category.firstItem->name = "Thing";
    }
    return category;
}

} // namespace

TEST(AddItemCommandTest, OfferedCategoryComesFromTheListOrTheSublistAtTheCurrentLine) {
    SheetListRecord list;
    list.category = "Gear";
    TreeBuilder tree;
    ItemRecord& loose = tree.add("Loose");
    ItemRecord& pack = tree.sublist("Pack");
    // Two names separated by a semicolon; the expectations below show that only the first, Tools,
    // is offered.
    pack.category = "Tools;Rope";
    ItemRecord& rope = tree.add("Rope", &pack);
    ItemRecord& plain = tree.sublist("Plain");
    tree.add("Inside", &plain);

    // With no current line, or with one at the top level, the list's own category is offered. A
    // line inside Pack takes Pack's category instead.
    EXPECT_EQ(offeredCategoryName(list, nullptr), "Gear");
    EXPECT_EQ(offeredCategoryName(list, &loose), "Gear");
    EXPECT_EQ(offeredCategoryName(list, &rope), "Tools");
    EXPECT_EQ(offeredCategoryName(list, &pack), "Gear") << "closed";
    // Being on the sublist's own line counts as being inside it only while it is open, so the same
    // line now gives Tools instead of Gear.
    pack.flags |= kItemOpen;
    EXPECT_EQ(offeredCategoryName(list, &pack), "Tools");
    EXPECT_EQ(offeredCategoryName(list, plain.firstChild.get()), "Gear") << "no categories";
}

TEST(AddItemCommandTest, SelectItemSearchesTheNamedCategoryThenTheListsOwn) {
    GameSystemRecord system;
    DataSheetCategory& gear = addCategory(system, "Gear", true);
    DataSheetCategory& tools = addCategory(system, "Tools", true);
    addCategory(system, "Empty", false);
    SheetListRecord list;
    // Written in lower case on purpose: names must match whatever their case, here and for TOOLS
    // below.
    list.category = "gear";

    EXPECT_EQ(findOfferedCategory(system, "TOOLS", list, IDM_NEW_ITEM), &tools);
    EXPECT_EQ(findOfferedCategory(system, "Missing", list, IDM_NEW_ITEM), &gear);
    // Only a name that isn't found falls back to the list's category. Empty is found but has no
    // items, so the result is null and not Gear.
    EXPECT_EQ(findOfferedCategory(system, "Empty", list, IDM_NEW_ITEM), nullptr);
    // The master list command gets no category even though Tools exists and has an item.
    EXPECT_EQ(findOfferedCategory(system, "Tools", list, IDM_SELECT_FROM_MASTER_LIST), nullptr);
    EXPECT_EQ(onlyItemOfCategory(gear), gear.firstItem.get());
    // A lone sublist doesn't count as the only item.
    gear.firstItem->kind = kItemKindSublist;
    EXPECT_EQ(onlyItemOfCategory(gear), nullptr);
}

TEST(AddItemCommandTest, OpenWindowServesOnlyTheSameRequest) {
    // The two categories have equal contents and differ only in address, so the test shows that
    // requests are told apart by identity.
    const DataSheetCategory gear;
    const DataSheetCategory tools;
    int box = 0;
    int owner = 0;
    const SelectionTarget open{&gear, "Strict", &box, &owner, ""};
    EXPECT_TRUE(selectionWindowServes(open, open));
    // Each case starts again from a copy of open, so that just one field differs and a failure
    // points to that field.
    SelectionTarget other = open;
    other.category = &tools;
    EXPECT_FALSE(selectionWindowServes(open, other));
    other = open;
    other.ruleSetName = "Loose";
    EXPECT_FALSE(selectionWindowServes(open, other));
    other = open;
    other.displayCategory = "Rope";
    EXPECT_FALSE(selectionWindowServes(open, other));
    other = open;
    other.owner = &box;
    EXPECT_FALSE(selectionWindowServes(open, other));
}
