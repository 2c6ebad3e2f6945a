#pragma once
// Putting a record back into a list at a place given as a path of sibling
// indices (moving an item, undoing a deletion), or at the list's end, with
// its line in the list box that shows the list.

#include <memory>
#include <vector>

struct CharacterSheet;
class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

// One sibling index per depth from the top of the list down to the item
// itself, the last being the item's own.
std::vector<int> itemPath(const ItemRecord& item);

// The children of a sublist that moved or was pasted follow it: depth,
// parent, sheet, no list link. With reEvaluate every item inside takes its
// level again, quietly. Walks without recursion.
void attachSublistChildren(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& sublist,
                           bool reEvaluate);

// Links the record at the path: each index but the last names a sublist,
// opened when closed; the last is the record's place in that chain. With a
// list box the record gets the line the path gives. 1, or 0 after a message
// (a path that does not lead to a sublist, a record that would nest deeper
// than a file can hold); a record the path could not take stays the caller's.
int insertItemAtPath(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox,
                     const std::vector<int>& path, std::unique_ptr<ItemRecord>& item,
                     bool reEvaluate);

// Links records at the top of the list one after another, each at its
// position in the list as it is when that record goes in (the end when
// beyond it): what insertItemAtPath does for each without a list box, in one
// pass over the list. The records are the list's once linked. False, with
// nothing linked, when one would nest deeper than a file can hold.
bool linkTopLevelRecords(CharacterSheet& sheet, SheetListRecord& list,
                         const std::vector<std::unique_ptr<ItemRecord>*>& records,
                         const std::vector<int>& positions);
// Then evaluates the linked records in the order they were linked in.
void evaluateLinkedRecords(CharacterSheet& sheet, SheetListRecord& list,
                           const std::vector<ItemRecord*>& linked);

// Adds the record after the list's last top-level record (an open sublist
// there is closed first). 1 or 0.
int addItemAtListEnd(CharacterSheet& sheet, SheetListRecord& list, ItemListBox* listBox,
                     std::unique_ptr<ItemRecord>& item);
