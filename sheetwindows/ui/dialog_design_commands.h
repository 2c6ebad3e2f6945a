#pragma once
// The commands of a dialog window in design mode and the state of the
// dialog editor's menu.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;
struct SheetDialogRecord;

// Runs the command; false when nobody handled it.
bool designCommand(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int id,
                   LPARAM lParam);

// Enables the dialog editor's entries for the selection and the history.
void initDesignMenu(HMENU menu, CharacterSheet& sheet, SheetDialogRecord& dialog);

// Adds an item of the kind at the point, selected alone; null when it
// could not be made (the dialog stays as it was).
DialogItem* addDlgItem(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int kind,
                       int x, int y);

// Opens the item's property dialog; 1 when it was confirmed.
int editDlgItem(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int index,
                DialogItem& item);
