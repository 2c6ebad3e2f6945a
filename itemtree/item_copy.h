#pragma once
// Deep copies of items and sublists.

#include "sheet/item_record.h"

#include <memory>

// A new record equal to the item with the new name and the new level text
// (or the old one when none is given); its source name is the item's own
// source name, or its name when it has none. Links, symbols, numbers and
// flags are copied as they stand; the caller links the copy (next is empty).
// A sublist is copied by copySublist with its children. Null after
// "Insufficient memory.".
std::unique_ptr<ItemRecord> copyItem(const ItemRecord& item, const ItemText& newName,
                                     const ItemText& newLevel);

// A new closed sublist without the lookup array, variable name, check
// message, level, default and default cost formula of its source; with
// withChildren its children are copied (variables cleared, parent set to the
// copy). Null after "Insufficient memory.".
std::unique_ptr<ItemRecord> copySublist(const ItemRecord& sublist, bool withChildren);

// A copy of the chain from first on with every field of every record and
// every child, detached from any sheet: no sheet, list, list box, line or
// symbols. Walks without recursion. Throws std::bad_alloc.
std::unique_ptr<ItemRecord> cloneItemChain(const ItemRecord* first);

// Asks memory for the texts a copy of the record will share, before copying
// it: a paste copies many records whose texts lie all over the sheet, and
// each copy writes the count of every text it shares.
void prefetchCopiedTexts(const ItemRecord& item);
