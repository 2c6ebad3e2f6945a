#pragma once
// The commands of an item list, shown in a list window or as a list field
// of a sheet dialog: Undo, Cut, Copy, Paste, Clear and Delete Item, Up and
// Down, Select All, Search and Change and Search Again, Sort, opening and
// closing sublists, the entry dialog of a line, requirements, the list
// summary, Add 1 and Subtract 1, and the choice of alternate line formats.

#include <windows.h>

struct CharacterSheet;
struct SheetListRecord;

// Carries out the command on the list shown in the list box; the window is
// the one the list box sits in.
void listProcCommand(HWND window, int id, CharacterSheet& sheet, SheetListRecord& list,
                     HWND listBox);

// The alternate format remembered for the list in the settings; 0 (the
// list's own format) when none is.
int rememberedAltFormat(const CharacterSheet& sheet, const SheetListRecord& list);
