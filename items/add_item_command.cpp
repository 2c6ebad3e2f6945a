/*
 * Settles which master category an add command offers and whether an open selection window can be
 * used again. The name comes from the list and the current record, and is then looked up in the
 * game system with the list's own category as a second try.
 */
#include "items/add_item_command.h"

#include "resources/resource.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>

namespace {

// Semicolons separate categories, so "Armor;Shields" gives "Armor". Without a semicolon the search
// yields the largest size value, and the minimum then cuts the text at 127 characters.
std::string firstCategory(const ItemText& categories) {
    const std::string& text = textOrEmpty(categories);
    return text.substr(0, std::min(text.find(';'), kMaxOfferedCategoryName));
}

} // namespace

std::string offeredCategoryName(const SheetListRecord& list, const ItemRecord* current) {
    std::string name = list.category;
    if (!current)
        return name;
    if (current->parent && hasText(current->parent->category))
        name = firstCategory(current->parent->category);
    // This test comes last so that an open sublist's own category wins over that of its parent.
    // Only the immediate parent is consulted, not the levels above it.
    if (current->isSublist() && current->hasFlag(kItemOpen) && hasText(current->category))
        name = firstCategory(current->category);
    return name;
}

DataSheetCategory* findOfferedCategory(GameSystemRecord& gameSystem, const std::string& name,
                                       const SheetListRecord& list, int command) {
    if (command != IDM_NEW_ITEM)
        return nullptr;
    DataSheetCategory* category = findGameSystemCategory(gameSystem, name, true);
    if (!category)
        category = findGameSystemCategory(gameSystem, list.category, true);
    // The second lookup is for a name that was not found; a category found without items gives
    // null.
    return category && category->firstItem ? category : nullptr;
}

bool gameSystemOffersItems(const GameSystemRecord& gameSystem) {
    return std::any_of(
        gameSystem.categories.begin(), gameSystem.categories.end(),
        [](const DataSheetCategory& category) { return category.firstItem != nullptr; });
}

const ItemRecord* onlyItemOfCategory(const DataSheetCategory& category) {
    const ItemRecord* first = category.firstItem.get();
    return first && !first->next && !first->isSublist() ? first : nullptr;
}

// Categories, list box and owner are compared by address and texts with case, so a single
// difference rules the window out.
bool selectionWindowServes(const SelectionTarget& open, const SelectionTarget& wanted) {
    return open.category == wanted.category && open.ruleSetName == wanted.ruleSetName &&
           open.listBox == wanted.listBox && open.owner == wanted.owner &&
           open.displayCategory == wanted.displayCategory;
}
