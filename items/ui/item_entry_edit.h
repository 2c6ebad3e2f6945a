#pragma once
// Opening the entry dialog of a list's item: the dialog its kind and edit
// mode choose, or, for edit mode 6, the item's script.

#include <windows.h>

struct CharacterSheet;
class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

// 1 when an entry dialog (or the script) ran, cancelled telling whether it
// was cancelled; 0 when no dialog could be chosen. OK marks the sheet
// modified when the dialog changed anything.
int editListItem(HWND owner, CharacterSheet& sheet, SheetListRecord* list, ItemListBox* listBox,
                 int line, ItemRecord& item, bool& cancelled, bool centre);
