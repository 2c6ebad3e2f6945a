#pragma once
// The item property sheet: every field of an item or sublist in one modal
// sheet of pages, editing a copy of the item.

#include <windows.h>

#include <memory>

struct ItemRecord;

// Edits a copy of the item; the edited copy after OK, none after Cancel or
// when no copy can be made. In a data sheet (dataSheetMode) the original
// name cannot be edited: the item is an original itself.
std::unique_ptr<ItemRecord> runItemPropertySheet(HWND parent, const ItemRecord& item,
                                                 bool dataSheetMode);
