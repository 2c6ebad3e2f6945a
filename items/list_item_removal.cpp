// Cut and Delete: the records of a set leave their lists, for the clipboard
// or for the undo history.
#include "core/host.h"
#include "items/item_clipboard.h"
#include "items/item_undo.h"
#include "items/list_command_support.h"
#include "items/list_insertion.h"
#include "sheet/character_sheet.h"
#include "valuation/item_values.h"

namespace {

constexpr unsigned kAssociatedItemsHelpContext = 207;

// The records taken out so far stay alive in the caller's hands, so a record
// further on is still there even when it lay inside one that went.
void prefetchAhead(const CharacterSheet& sheet, const std::vector<TransferItem>& entries,
                   std::size_t at) {
    constexpr std::size_t kLinksAhead = 16;
    constexpr std::size_t kVariablesAhead = 8;
    constexpr std::size_t kSlotsAhead = 4;
    if (at + kLinksAhead < entries.size())
        prefetchItemVariableLinks(*entries[at + kLinksAhead].item);
    if (at + kVariablesAhead < entries.size())
        prefetchItemVariables(*entries[at + kVariablesAhead].item);
    if (at + kSlotsAhead < entries.size())
        prefetchItemSymbolSlotsAndCode(sheet, *entries[at + kSlotsAhead].item);
}

// Takes each record out of its list for the clipboard; false when one could
// not be, which ends the cut (the records taken so far stay in the set).
bool cutEntries(CharacterSheet& sheet, SheetListRecord& list, std::vector<TransferItem>& entries) {
    for (std::size_t at = 0; at < entries.size(); ++at) {
        prefetchAhead(sheet, entries, at);
        TransferItem& entry = entries[at];
        entry.owned = takeOutOfList(sheet, list, *entry.item, kCutItemFailure);
        if (!entry.owned)
            return false;
        detachTransferCopy(*entry.owned);
        keepSourceCategory(*entry.owned, list);
    }
    return true;
}

// The clipboard owns everything in the set: records still in a list leave it.
void keepOwnedEntries(ItemTransferSet& set) {
    auto prune = [](std::vector<TransferItem>& entries) {
        std::erase_if(entries, [](const TransferItem& entry) { return !entry.owned; });
    };
    prune(set.selected);
    for (AssociatedItems& group : set.associated)
        prune(group.items);
}

// Takes each record out of its list with its path, for undo; false when one
// could not be, which ends the deletion.
bool deleteEntries(CharacterSheet& sheet, SheetListRecord& list,
                   const std::vector<TransferItem>& entries, std::vector<DeletedItem>& deleted) {
    for (std::size_t at = 0; at < entries.size(); ++at) {
        prefetchAhead(sheet, entries, at);
        const TransferItem& entry = entries[at];
        std::vector<int> path = itemPath(*entry.item);
        std::unique_ptr<ItemRecord> detached = takeOutOfList(sheet, list, *entry.item);
        if (!detached)
            return false;
        deleted.push_back({&list, std::move(detached), std::move(path)});
    }
    return true;
}

} // namespace

int askAboutAssociatedItems(const void* owner, AssociatedItemsCommand command,
                            const ItemTransferSet& set) {
    if (!hasAssociatedItems(set))
        return kAnswerNo;
    const unsigned type = kMessageYesNoCancel | kMessageQuestion;
    switch (command) {
    case AssociatedItemsCommand::cut:
        return showMessageCaptionHelp(
            owner, "Cut Associated Items?", type, kAssociatedItemsHelpContext, "%s",
            "Do you wish to cut the associated items as well?\r\n\r\nClick Yes to also cut the "
            "items added to other lists. Click No to cut only the selected items.");
    case AssociatedItemsCommand::copy:
        return showMessageCaptionHelp(
            owner, "Copy Associated Items?", type, kAssociatedItemsHelpContext, "%s",
            "Do you wish to copy the associated items as well?\r\n\r\nClick Yes to also copy the "
            "items added by this item to other lists. Click No to copy only the selected items.");
    case AssociatedItemsCommand::remove:
        break;
    }
    return showMessageCaption(
        owner, "Delete Associated Items?", type, "%s",
        "Do you wish to delete the associated items as well?\r\n\r\nClick Yes to also delete the "
        "items added by this item to other lists. Click No to delete only the selected items.");
}

int cutListItems(const ListCommandTarget& target, std::unique_ptr<ItemTransferSet> set,
                 bool withAssociated) {
    // Secured before anything leaves a list, so that a cut never loses items.
    ClipboardSession clipboard(kMessageStop);
    if (!clipboard.isOpen())
        return 0;
    if (!withAssociated)
        dropAssociatedItems(*set);
    std::vector<AssociatedList> lists;
    if (!findAssociatedLists(target.sheet, *set, lists))
        return 0;
    const CaretKeeper caret(target.listBox);
    bool complete = true;
    {
        BulkListChange change;
        change.refill(target.listBox, target.list);
        for (const AssociatedList& associated : lists)
            change.refill(associated.listBox, *associated.list);
        complete = cutEntries(target.sheet, target.list, set->selected);
        for (const AssociatedList& associated : lists)
            complete =
                complete && cutEntries(target.sheet, *associated.list, associated.group->items);
    }
    keepOwnedEntries(*set);
    clipboard.hold(std::move(set));
    setClipboardGameSystem(target.sheet.gameSystemName);
    caret.restore();
    return complete ? 1 : 0;
}

int deleteListItemsWithAssociated(const ListCommandTarget& target,
                                  const std::vector<int>& selectedLines) {
    if (!target.listBox)
        return 0;
    ItemTransferSet set = itemTransferSetInit(target.sheet);
    if (!collectSelectedItems(set, target.sheet, *target.listBox, selectedLines))
        return 0;
    const int answer = askAboutAssociatedItems(target.owner, AssociatedItemsCommand::remove, set);
    if (answer != kAnswerYes && answer != kAnswerNo)
        return 0;
    if (answer == kAnswerNo)
        dropAssociatedItems(set);
    std::vector<AssociatedList> lists;
    if (!findAssociatedLists(target.sheet, set, lists))
        return 0;
    const CaretKeeper caret(target.listBox);
    std::vector<DeletedItem> deleted;
    std::size_t deleting = set.selected.size();
    for (const AssociatedList& associated : lists)
        deleting += associated.group->items.size();
    deleted.reserve(deleting);
    bool complete = true;
    {
        BulkListChange change;
        change.refill(target.listBox, target.list);
        for (const AssociatedList& associated : lists)
            change.refill(associated.listBox, *associated.list);
        complete = deleteEntries(target.sheet, target.list, set.selected, deleted);
        for (const AssociatedList& associated : lists)
            complete = complete && deleteEntries(target.sheet, *associated.list,
                                                 associated.group->items, deleted);
    }
    if (deleted.empty())
        return 0;
    recordMultiItemUndo(target.sheet, std::move(deleted));
    caret.restore();
    return complete ? 1 : 0;
}
