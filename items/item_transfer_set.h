#pragma once
// The items one cut, copy, delete or paste works on: the selected items of a
// list box and the items that they added to other lists through their
// automatic items, grouped by list, with the automatic ids that tie them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct CharacterSheet;
class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

// One record of a set. While the record is still in a list the set only
// points at it; once it has left its list (cut) or is a copy, the set owns it.
struct TransferItem {
    ItemRecord* item = nullptr;
    std::unique_ptr<ItemRecord> owned;
};

struct AssociatedItems {
    std::string listName;
    std::vector<TransferItem> items;
};

struct ItemTransferSet {
    std::string gameSystemName;
    int32_t loadSerial = 0; // of the source sheet
    std::vector<TransferItem> selected;
    std::vector<AssociatedItems> associated; // in the order their lists were met
    // An automatic id of the set and the id it takes in the destination.
    std::unordered_map<int32_t, int32_t> idMap;
};

// An empty set for items of the sheet.
ItemTransferSet itemTransferSetInit(const CharacterSheet& source);

// Fills the set from the selected lines in order; an item inside a sublist
// whose line is selected goes with the sublist only. Then the items that
// the selected ones or anything inside them (and those in turn) added to
// any list of the sheet. False when nothing is selected.
bool collectSelectedItems(ItemTransferSet& set, CharacterSheet& sheet, const ItemListBox& listBox,
                          const std::vector<int>& selectedLines);

bool hasAssociatedItems(const ItemTransferSet& set);
// Forgets the associated items; they stay where they are.
void dropAssociatedItems(ItemTransferSet& set);
// Frees the records the set owns and forgets the rest.
void freeTransferSetItems(ItemTransferSet& set);
bool isSelectedItem(const ItemTransferSet& set, const ItemRecord& item);

// The id every automatic id of the set (inside sublists too) takes in the
// destination: its own when the destination is the source sheet and no
// record there carries it, else a new one of the destination sheet.
void assignNewAutoIds(ItemTransferSet& set, CharacterSheet& destination);

// Gives the copy and everything inside it their ids in the destination; an
// automatic parent outside the set stays, except on the copy itself with
// dropUnknownParent (it then becomes a plain item).
void mapAutoIds(const ItemTransferSet& set, ItemRecord& copy, bool dropUnknownParent);

// The record and, for a sublist, everything inside it.
void forEachRecordWithin(ItemRecord& top, const std::function<void(ItemRecord&)>& visit);

// Whether the items fit the destination's lists: associated items into the
// lists of their names (or the target list where there is none), the
// selected ones into the target list. False with the list that would
// overflow.
bool checkTransferCapacity(const ItemTransferSet& set, CharacterSheet& destination,
                           SheetListRecord& target, SheetListRecord*& overflowing);

// Top-level records of the list.
int topLevelItemCount(const SheetListRecord& list);
