#pragma once
// Records entering and leaving the item tree of a list, together with their
// list-box lines: linking, line bookkeeping, deleting with effects,
// variables and automatic items.
//
// Invariants kept here: the indexes of a chain are 0, 1, 2 ... in chain
// order; a record shown in a list box has line = its line there and is that
// line's item data; a record inside a closed sublist has no line.

#include "expr/expr_value.h"
#include "sheet/item_record.h"

#include <memory>
#include <string>

struct CharacterSheet;
class ItemListBox;
struct SheetListRecord;

// One frame per item whose automatic items are being run, newest first; an
// item already in the chain for the same list is refused as recursive.
struct AddingChainEntry {
    const AddingChainEntry* previous = nullptr;
    std::string name;
    const SheetListRecord* list = nullptr; // not owned
    int depth = 0;                         // frames before this one
    int* itemsAdded = nullptr;             // shared by the whole chain; not owned
};

// Runs the automatic items of an item that has just joined a list. Running
// them takes the whole item-actions library (directives, questions, selection
// rules), which sits above this one and installs the runner at start-up.
// 1, or 0 when the run failed or was cancelled.
using AutomaticItemsRunner = int (*)(CharacterSheet& sheet, SheetListRecord* list,
                                     ItemListBox* listBox, ItemRecord& item, ItemRecord* parent,
                                     const AddingChainEntry* chain);
void setAutomaticItemsRunner(AutomaticItemsRunner runner);

// Links the item into the list: with a list box at its current line, else
// at the end of the parent sublist (or of the list), and evaluates it; with
// withAutomaticItems its automatic items follow it. The chain takes item
// once it is linked (item is then empty); a refused item stays with the
// caller, and so does one that would nest deeper than a file can hold (after
// a message). A failed add leaves the record linked as far as it got. 1 or 0.
int addItemToList(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                  std::unique_ptr<ItemRecord>& item, ItemRecord* parent,
                  const AddingChainEntry* addingChain, bool withAutomaticItems = false);

// Links the item after the record on the list box's current line (as the
// first child of an open sublist there), or first when there is none, and
// adds and evaluates its line; line receives that line. The chain takes item
// once linked; one that would nest too deep is refused. 1 or 0.
int linkItemAtListBoxPosition(CharacterSheet& sheet, SheetListRecord& list, ItemListBox& listBox,
                              int& line, std::unique_ptr<ItemRecord>& item);

// The same without a list box: after previous, as the first child of
// previous when that is an open sublist, first in the list without one; the
// record gets no line.
int linkItemAfter(CharacterSheet& sheet, SheetListRecord& list, ItemRecord* previous,
                  std::unique_ptr<ItemRecord>& item);

// Gives the linked record its line (with a list box) and, with evaluate, its
// value. 1 or 0.
int addItemLine(CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox, int line,
                ItemRecord& item, bool evaluate);

// Links the item at the position (the end when beyond it) and renumbers the
// records after it.
void insertItemAtPosition(std::unique_ptr<ItemRecord>& chain, int position,
                          std::unique_ptr<ItemRecord> item);

// Removes the record from the tree, and its line from the list box that
// shows it (an open sublist is closed first), with its effects, variables
// and, with both removal flags on a "deleteauto" record, the automatic items
// it added. With a holder the record goes to the holder, otherwise it is
// released. 1, or 0 after the failure message, which names the command.
inline constexpr const char* kDeleteItemFailure = "Can't delete item in list";
inline constexpr const char* kCutItemFailure = "Can't cut item from list";
int deleteListItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item,
                   std::unique_ptr<ItemRecord>* holder, bool runRemoval, bool runRemoval2,
                   const char* failure = kDeleteItemFailure);

// Takes the record out of its chain and undoes it: change callbacks, effects,
// variables, dependants and, when both flags are set on a "deleteauto"
// record with an automatic id, the automatic items it added. The detached
// record goes to detached. 1, or 0 when the record is not in its chain or
// the automatic items could not all be removed.
int unlinkItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item, bool runRemoval,
               bool runRemoval2, std::unique_ptr<ItemRecord>& detached);
// The same, releasing the detached record.
int unlinkItem(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item, bool runRemoval,
               bool runRemoval2);

// Applies (adding) or removes the item's adjustments and its list's category
// bonuses; with quiet the item is quiet meanwhile. Without a list, the item's
// own list or that of its nearest listed ancestor.
void applyItemEffects(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& item, bool adding,
                      const ExprValue& value, double totalCost, bool quiet);

// Marks (pass 0) every record added by the item's automatic items, and theirs
// in turn, or deletes (pass 1) every marked record, in every list and dialog
// list of the sheet. 1, or 0 when a deletion failed.
int removeAutomaticItems(CharacterSheet& sheet, const ItemRecord& item, int pass);

// Removes the effects of every record inside the sublist, depth first.
void removeChildEffects(CharacterSheet& sheet, ItemRecord& sublist);

// The first record of the list holding the item (its own list or that of its
// nearest listed ancestor); none outside a list.
ItemRecord* firstItemOfItemList(ItemRecord& item);
// The list of the nearest ancestor (not the item itself) linked directly to
// a list; none.
SheetListRecord* listOfItem(ItemRecord& item);
