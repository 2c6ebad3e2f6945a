/*
 * Drives a visitor over the records of a sheet by handing the chain of each list to the
 * depth-first walk. The visitor's false becomes a stop of that walk and also keeps later lists
 * from being visited.
 */
#include "itemtree/item_visitor.h"

#include "itemtree/item_tree_walk.h"
#include "sheet/character_sheet.h"

#include <algorithm>

bool visitItemChain(ItemVisitor& visitor, ItemRecord* first) {
    return walkItemTree(first, [&](ItemRecord& record) {
        return visitor.visit(record) ? WalkStep::kOn : WalkStep::kStop;
    });
}

bool visitAllSheetItems(ItemVisitor& visitor) {
    bool goOn = true;
    forEachSheetList(visitor.sheet, [&](SheetListRecord& list) {
        // forEachSheetList cannot be broken off, so after a false the remaining lists still come
        // by and are passed over.
        if (goOn)
            goOn = visitItemChain(visitor, list.firstItem.get());
    });
    return goOn;
}

void forEachSheetList(CharacterSheet& sheet, const std::function<void(SheetListRecord&)>& f) {
    const int lists = std::min(sheet.listCount, kMaxSheetLists);
    for (int i = 0; i < lists; ++i)
        f(sheet.lists[static_cast<std::size_t>(i)]);
    const int dialogs = std::min(sheet.dialogCount, kMaxSheetDialogs);
    for (int i = 0; i < dialogs; ++i) {
        for (DialogItem* item = sheet.dialogs[static_cast<std::size_t>(i)].firstItem.get(); item;
             item = item->next.get()) {
            if (item->kind == kDlgItemList && item->list)
                f(*item->list);
        }
    }
}
