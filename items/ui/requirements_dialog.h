#pragma once
// The requirements dialog: the terms of one item's requirements, failing
// ones marked.

#include <windows.h>

struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// Runs "showPrereqDlg" for the item (with checkExclusion also the item that
// excludes it; text, when given, instead of the item's requirement). True
// when the dialog ended with OK.
bool showItemRequirements(HWND owner, CharacterSheet* sheet, SheetListRecord* list,
                          ItemRecord& item, bool checkExclusion, const char* text);
