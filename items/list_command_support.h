#pragma once
// What the list-window item commands share: the lists of a set's associated
// items, taking records out of a list and copying records for the clipboard.

#include "items/list_item_commands.h"
#include "valuation/chain_batch.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"
#include "valuation/list_totals.h"

#include <memory>
#include <vector>

// Where one group of associated items lives in the sheet.
struct AssociatedList {
    AssociatedItems* group; // not owned: the set's
    SheetListRecord* list;  // not owned
    ItemListBox* listBox;   // not owned; none when no window shows the list
};

// The lists of every group; false after "Cannot find list window: %s".
bool findAssociatedLists(CharacterSheet& sheet, ItemTransferSet& set,
                         std::vector<AssociatedList>& lists);

// The record on the caret line, to be selected again after records left.
struct CaretKeeper {
    explicit CaretKeeper(ItemListBox* listBox);
    void restore() const;

    ItemListBox* listBox;
    ItemRecord* item = nullptr;
    int line = -1;
};

// What a command that moves many records in or out of lists holds open
// while it does: the lists are totalled, their chains renumbered and their
// list boxes filled once, when it closes.
class BulkListChange {
  public:
    BulkListChange() = default;
    BulkListChange(const BulkListChange&) = delete;
    BulkListChange& operator=(const BulkListChange&) = delete;
    // The list box (none for none) is filled again when the change closes.
    void refill(ItemListBox* listBox, SheetListRecord& list);

  private:
    // Declared in the order they must close in reverse: the list boxes are
    // filled first, then the chains renumbered, and the lists totalled last.
    BatchedListTotals totals_;
    BatchedChainChanges chains_;
    std::vector<std::unique_ptr<ListBoxRefill>> refills_;
};

// Takes the record out of the list (its line, totals, effects and variables
// with it). The detached record, or none after the failure message.
std::unique_ptr<ItemRecord> takeOutOfList(CharacterSheet& sheet, SheetListRecord& list,
                                          ItemRecord& item,
                                          const char* failure = kDeleteItemFailure);

// A deep copy (a sublist with its children) or none after a message.
std::unique_ptr<ItemRecord> copyRecord(const ItemRecord& item);

// A record that came from another list keeps that list's category as its
// source category unless it has one.
void keepSourceCategory(ItemRecord& item, const SheetListRecord& from);
