/*
 * Gathers pointers to a list's items in one walk; the list's records keep ownership.
 */
#include "valuation/list_item_choices.h"

#include "itemtree/item_walk.h"
#include "sheet/sheet_list_record.h"
#include "valuation/category_bonus.h"

std::vector<ItemRecord*> listItemChoices(SheetListRecord& list, std::string_view category) {
    std::vector<ItemRecord*> choices;
    forEachWalkItem(list.firstItem.get(), [&](ItemRecord& item) {
        // An empty category takes every walked item without asking isItemInCategory.
        if (category.empty() || isItemInCategory(item, category))
            choices.push_back(&item);
    });
    return choices;
}
