// Copy: copies of a set's records go on the clipboard; the records stay.
#include "items/item_clipboard.h"
#include "items/list_command_support.h"
#include "sheet/character_sheet.h"

namespace {

// Replaces each record by a copy; false when a copy cannot be made.
bool copyEntries(const SheetListRecord& list, std::vector<TransferItem>& entries) {
    for (TransferItem& entry : entries) {
        std::unique_ptr<ItemRecord> copy = copyRecord(*entry.item);
        if (!copy)
            return false;
        detachTransferCopy(*copy);
        keepSourceCategory(*copy, list);
        entry.item = copy.get();
        entry.owned = std::move(copy);
    }
    return true;
}

} // namespace

int copyListItems(const ListCommandTarget& target, std::unique_ptr<ItemTransferSet> set,
                  bool withAssociated) {
    if (!withAssociated)
        dropAssociatedItems(*set);
    std::vector<AssociatedList> lists;
    if (!findAssociatedLists(target.sheet, *set, lists))
        return 0;
    // A set that is not put on the clipboard frees the copies made so far.
    bool complete = copyEntries(target.list, set->selected);
    for (const AssociatedList& associated : lists)
        complete = complete && copyEntries(*associated.list, associated.group->items);
    if (!complete || !putItemArrayOnClipboard(set))
        return 0;
    setClipboardGameSystem(target.sheet.gameSystemName);
    return 1;
}
