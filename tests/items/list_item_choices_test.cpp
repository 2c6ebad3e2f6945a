/*
 * Builds a small nested list in memory and checks which records are offered as choices for a given
 * category. Sublists are walked to every depth but are not offered themselves, and the expected
 * names are in list order.
 */
#include "items/list_item_choices.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Appends a record to the end of the chain.
ItemRecord& append(std::unique_ptr<ItemRecord>& chain, const char* name, const char* category,
                   ItemKind kind = kItemKindItem) {
    // Following the address of the link, not the record, lets an empty chain and the tail of a
    // long one be filled by the same assignment.
    std::unique_ptr<ItemRecord>* link = &chain;
    while (*link)
        link = &(*link)->next;
    *link = std::make_unique<ItemRecord>();
    ItemRecord& record = **link;
    record.kind = kind;
    record.name = name;
    // A null category leaves the field unset; such a record is offered only for the empty
    // category, as Rope shows.
    if (category != nullptr)
        record.category = category;
    return record;
}

std::vector<std::string> namesOf(const std::vector<ItemRecord*>& items) {
    std::vector<std::string> names;
    for (const ItemRecord* item : items)
        names.push_back(*item->name);
    return names;
}

TEST(ListItemChoicesTest, OffersTheItemsOfEverySublistButNoSublist) {
    // Weapons: Axe, [Blades: Dagger, [Long: Sword]], Rope
    SheetListRecord list;
    append(list.firstItem, "Axe", "Melee");
    ItemRecord& blades = append(list.firstItem, "Blades", "Melee", kItemKindSublist);
    append(blades.firstChild, "Dagger", "Thrown;Melee");
    ItemRecord& longBlades = append(blades.firstChild, "Long", nullptr, kItemKindSublist);
    append(longBlades.firstChild, "Sword", "melee");
    append(list.firstItem, "Rope", nullptr);
    append(list.firstItem, "Empty", "Melee", kItemKindSublist);

    struct Case {
        const char* category;
        std::vector<std::string> expected;
    };
    // Dagger's "Thrown;Melee" matches either name, and Sword's "melee" matches "Melee" despite its
    // case.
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
