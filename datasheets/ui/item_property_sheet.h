#pragma once
// The item property sheet: every field of an item or sublist in one modal
// sheet of pages, editing a copy of the item.

#include "datasheets/ui/requirement_editor_dialog.h"

#include <windows.h>

#include <memory>

struct ItemRecord;

// Edits a copy of the item; the edited copy after OK, none after Cancel or
// when no copy can be made. In a data sheet (dataSheetMode) the original
// name cannot be edited: the item is an original itself. The requirement
// editor offers the context's windows and browses its game system.
std::unique_ptr<ItemRecord> runItemPropertySheet(HWND parent, const ItemRecord& item,
                                                 bool dataSheetMode,
                                                 RequirementEditorContext requirements);
