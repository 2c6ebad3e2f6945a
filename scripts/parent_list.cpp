/*
 * Climbs from a record through its parents to the nearest one that has a list, starting with the
 * record itself, and reports a script error when the topmost has none.
 */
#include "scripts/parent_list.h"

#include "scripts/script_state.h"
#include "sheet/item_record.h"

SheetListRecord* findParentListWindow(ItemRecord& sublist) {
    const ItemRecord* record = &sublist;
    while (record->list == nullptr && record->parent != nullptr)
        record = record->parent;
    if (record->list == nullptr)
        scriptError("Unable to find parent list window for %s.", textOrEmpty(sublist.name).c_str());
    return record->list;
}
