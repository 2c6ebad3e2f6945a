/*
 * Checks which item names listItemChoices offers for a nested list under different category
 * filters. The test builds a tree three levels deep, then compares the names and their order for
 * each category.
 */
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/items/item_chain.h"
#include "valuation/list_item_choices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> namesOf(const std::vector<ItemRecord*>& items) {
    std::vector<std::string> names;
    for (const ItemRecord* item : items)
        names.push_back(*item->name);
    return names;
}

TEST(ListItemChoicesTest, OffersTheItemsOfEverySublistButNoSublist) {
    // Weapons: Axe, [Blades: Dagger, [Long: Sword]], Rope
    SheetListRecord list;
    appendItem(list.firstItem, "Axe", "Melee");
    ItemRecord& blades = appendItem(list.firstItem, "Blades", "Melee", kItemKindSublist);
    appendItem(blades.firstChild, "Dagger", "Thrown;Melee");
    ItemRecord& longBlades = appendItem(blades.firstChild, "Long", nullptr, kItemKindSublist);
    // The lower-case category is still expected under "Melee", so matching ignores case.
    appendItem(longBlades.firstChild, "Sword", "melee");
    appendItem(list.firstItem, "Rope", nullptr);
    appendItem(list.firstItem, "Empty", "Melee", kItemKindSublist);

    struct Case {
        const char* category;
        std::vector<std::string> expected;
    };
    // An empty category filters nothing, so Rope, which has no category, appears too. The order is
    // depth first: Dagger and Sword come between Axe and Rope. Blades and Empty carry "Melee"
    // themselves yet are not expected under it.
    const Case cases[] = {
        {"", {"Axe", "Dagger", "Sword", "Rope"}},
        {"Melee", {"Axe", "Dagger", "Sword"}},
        {"Thrown", {"Dagger"}},
        {"Ranged", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(listItemChoices(list, c.category)), c.expected) << c.category;
}

} // namespace
