// Up and Down: an item moves one place through the tree of items and
// sublists, into an open sublist beside it or out of the sublist it ends.
#include "core/host.h"
#include "items/list_command_support.h"
#include "items/list_insertion.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_nesting.h"
#include "sheet/character_sheet.h"
#include "sheet/sheet_modified.h"
#include "valuation/item_list_lines.h"

namespace {

// Items this deep stay where they are.
constexpr int kMaxMovableDepth = 19;

bool isOpenSublist(const ItemRecord* record) {
    return record && record->isSublist() && record->hasFlag(kItemOpen);
}

ItemRecord* previousSibling(const SheetListRecord& list, const ItemRecord& item) {
    ItemRecord* record = item.parent ? item.parent->firstChild.get() : list.firstItem.get();
    if (record == &item)
        return nullptr;
    while (record && record->next.get() != &item)
        record = record->next.get();
    return record;
}

int childCount(const ItemRecord& sublist) {
    int count = 0;
    for (const ItemRecord* child = sublist.firstChild.get(); child; child = child->next.get())
        ++count;
    return count;
}

// The path the item takes, counted once it has left its place; empty when
// it stays.
std::vector<int> pathAfterMove(const SheetListRecord& list, const ItemRecord& item, int direction) {
    std::vector<int> path = itemPath(item);
    const int index = path.back();
    if (direction >= 1) {
        const ItemRecord* next = item.next.get();
        if (isOpenSublist(next)) {
            path.push_back(0);
        } else if (next) {
            path.back() = index + 1;
        } else if (path.size() > 1) {
            path.pop_back();
            ++path.back();
        } else {
            path.clear();
        }
        return path;
    }
    const ItemRecord* previous = previousSibling(list, item);
    if (isOpenSublist(previous)) {
        path.back() = index - 1;
        path.push_back(childCount(*previous));
    } else if (previous) {
        path.back() = index - 1;
    } else if (path.size() > 1) {
        path.pop_back();
    } else {
        path.clear();
    }
    return path;
}

} // namespace

void moveListItem(const ListCommandTarget& target, ItemRecord& item, int direction) {
    if (item.depth >= kMaxMovableDepth) {
        showMessage("Can't move item.");
        return;
    }
    const std::vector<int> oldPath = itemPath(item);
    const std::vector<int> newPath = pathAfterMove(target.list, item, direction);
    if (newPath.empty() || !checkItemNesting(item, static_cast<int>(newPath.size()) - 1))
        return;
    const bool wasOpen = isOpenSublist(&item);
    std::unique_ptr<ItemRecord> detached = takeOutOfList(target.sheet, target.list, item);
    if (!detached) {
        showMessage("Can't move item.");
        return;
    }
    // A path that no longer fits sends the item back to where it was.
    if (!insertItemAtPath(target.sheet, target.list, target.listBox, newPath, detached, true) &&
        (!detached ||
         !insertItemAtPath(target.sheet, target.list, target.listBox, oldPath, detached, true)))
        return;
    if (wasOpen && target.listBox && item.line >= 0)
        toggleSublistOpen(*target.listBox, item.line, item, {}, {});
    markSheetModified(&target.sheet, 1);
    if (target.listBox && item.line >= 0)
        target.listBox->select(item.line);
}
