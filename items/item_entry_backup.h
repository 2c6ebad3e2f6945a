#pragma once
// The state an entry dialog puts back on Cancel. The dialogs edit the record
// in the tree, so that totals and dependent values follow the typing; the
// backup is a copy of what the record held when the dialog opened.

#include "sheet/item_record.h"

#include <memory>

struct CharacterSheet;
struct SheetListRecord;

// A copy of the record's contents (a sublist's without its children). Null
// after "Can't duplicate original values".
std::unique_ptr<ItemRecord> backUpEntryRecord(const ItemRecord& record);

// Exchanges the contents of the two records: everything but the links into
// the tree, the variables bound to the record, a sublist's children and its
// open state, which stay with the record in the tree.
void swapEntryContents(ItemRecord& record, ItemRecord& backup);

// Cancel: the record gets its backed-up contents again. When the dialog
// changed anything the edited state's effects are removed and the restored
// ones applied, with the values, costs and totals that follow from them.
void cancelItemEntry(CharacterSheet& sheet, SheetListRecord* list, ItemRecord& record,
                     ItemRecord& backup, bool modified);
