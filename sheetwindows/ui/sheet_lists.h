#pragma once
// Adding, editing and removing the lists of a sheet: each goes through the
// list information dialog, and brings the list's variables, window and the
// Data menu up to date.

#include <windows.h>

struct CharacterSheet;
struct SheetListRecord;

// A new list after the sheet's last; its index, or -1 when the sheet has
// no room for it or the dialog was cancelled.
int addList(HWND owner, CharacterSheet& sheet);

// Runs the list information dialog and applies what it changed.
void editListInfo(HWND owner, CharacterSheet& sheet, SheetListRecord& list);

// Removes the list; the later lists move down one place. 1, or 0 after a
// message when its window is open.
int freeListRecord(CharacterSheet& sheet, int listIndex);
