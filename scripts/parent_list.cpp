#include "scripts/parent_list.h"

#include "core/messages.h"
#include "sheet/item_record.h"

SheetListRecord* findParentListWindow(ItemRecord& sublist) {
    const ItemRecord* record = &sublist;
    while (record->list == nullptr && record->parent != nullptr)
        record = record->parent;
    if (record->list == nullptr)
        showMessage("Unable to find parent list window for %s.", textOrEmpty(sublist.name).c_str());
    return record->list;
}
