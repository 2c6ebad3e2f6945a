#pragma once
// The steps that satisfying a single term and choosing items of a category
// share: finding the list and the master items, copying a master item,
// giving an item a level and putting it into effect in its list.

#include "sheet/item_text.h"

#include <memory>
#include <string>

struct CharacterSheet;
struct DataSheetCategory;
struct ItemRecord;
struct RequirementTerm;
struct SheetListRecord;
class ItemListBox;

// The list the term adds to: the one it names, else the requiring item's;
// null after "List '%s' doesn't exist -- can't add item.".
SheetListRecord* findTermList(CharacterSheet& sheet, SheetListRecord* list,
                              const RequirementTerm& term);

// Items are added where the list's window shows them, when it is open.
ItemListBox* ownerListBox(const SheetListRecord& list);

// Whether the list holds its maximum number of top-level items.
bool listIsFull(const SheetListRecord& list);

// The game system's category of the list's master items; null after
// "Category '%s' doesn't exist (specified for list '%s').".
DataSheetCategory* findListCategory(CharacterSheet& sheet, const SheetListRecord& list);

// A copy of the master item for the sheet with the level text, that text
// evaluated for the copy as its level; null after a message.
std::unique_ptr<ItemRecord> copyMasterItem(CharacterSheet& sheet, const ItemRecord& master,
                                           const ItemText& levelText);

// The level text becomes the item's level, with the cost for it.
void applyLevel(CharacterSheet& sheet, ItemRecord& item, const std::string& levelText);

// Moves an item with a check and a level text to the accepted level nearest
// its base level.
void applyNearestAcceptedLevel(CharacterSheet& sheet, ItemRecord& item);

// Adds the copy to the list at its window; when that fails after the copy
// was linked, takes it out again with what it added. The added item, or null.
ItemRecord* addCopyToList(CharacterSheet& sheet, SheetListRecord& list,
                          std::unique_ptr<ItemRecord> copy);

// A present item takes its new level and costs in place, its level checked
// when check is set.
void updateInPlace(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item, bool check);
