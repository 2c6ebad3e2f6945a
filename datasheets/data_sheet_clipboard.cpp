/*
 * Passes items to and from the clipboard as detached copies, both ways through copyOf, so the
 * caller's item is not altered. Copying in also clears the automatic ids and fills a missing
 * source category.
 */
#include "datasheets/data_sheet_clipboard.h"

#include "core/host.h"
#include "items/item_clipboard.h"
#include "itemtree/item_copy.h"
#include "sheet/item_record.h"

namespace {

std::unique_ptr<ItemRecord> copyOf(const ItemRecord& item) {
    std::unique_ptr<ItemRecord> copy =
        item.isSublist() ? copySublist(item, true) : copyItem(item, item.name, item.levelText);
    // Either copy call may give null, and detaching needs a record.
    if (copy)
        detachTransferCopy(*copy);
    return copy;
}

} // namespace

int copyDataSheetItemToClipboard(const std::string& gameSystemName, const std::string& categoryName,
                                 const ItemRecord& item) {
    std::unique_ptr<ItemRecord> copy = copyOf(item);
    if (!copy)
        return 0;
    copy->editExtras().autoId = 0;
    copy->editExtras().autoParent = 0;
    if (!copy->extras().sourceCategory)
        copy->editExtras().sourceCategory = categoryName;
    if (!putItemOnClipboard(copy))
        return 0;
    // Set last, so a failed copy leaves the earlier game system in place.
    setClipboardGameSystem(gameSystemName);
    return 1;
}

std::unique_ptr<ItemRecord> getClipboardItemCopy() {
    // Looked up first, so no session is opened when nothing is held.
    const ItemRecord* held = heldClipboardItem();
    if (!held)
        return nullptr;
    ClipboardSession session(kMessageExclamation);
    return session.isOpen() ? copyOf(*held) : nullptr;
}
