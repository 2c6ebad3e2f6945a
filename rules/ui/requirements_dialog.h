#pragma once
// The requirements dialog: the terms of one item's requirements, failing
// ones marked.

#include <windows.h>

struct CharacterSheet;
struct ItemRecord;
struct SatisfyingItem;
struct SheetListRecord;

// Runs "showPrereqDlg" for the item (with checkExclusion also the item that
// excludes it; text, when given, instead of the item's requirement). What it
// satisfies is satisfied under the chain of items being satisfied (may be
// null). True when the dialog ended with OK.
bool showItemRequirements(HWND owner, CharacterSheet* sheet, SheetListRecord* list,
                          ItemRecord& item, bool checkExclusion, const char* text,
                          const SatisfyingItem* chain = nullptr);
