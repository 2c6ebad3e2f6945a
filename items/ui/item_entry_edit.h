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

// Item scripts belong to a library above this one: start-up installs the
// runner (1 when the script ran, 0 when it failed). Without one, an item of
// edit mode 6 is left as it is.
using ItemScriptRunner = int (*)(CharacterSheet& sheet, ItemRecord& item, bool& cancelled);
void setItemScriptRunner(ItemScriptRunner runner);

// The item's script through the installed runner: 1 when it ran (or no runner
// is installed), 0 when it failed.
int runListItemScript(CharacterSheet& sheet, ItemRecord& item, bool& cancelled);
