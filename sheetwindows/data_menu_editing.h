#pragma once
// The edits of the "Modify Data Menu" dialog on the sheet: entries added
// and removed with the dialogs and lists they stand for, and new dialogs.

#include "sheet/character_sheet.h"

constexpr int kMaxDataMenuSeparators = 6;

// Puts the entry at the place; -1 after "Too many items in data menu".
int insertDataMenuEntry(CharacterSheet& sheet, int position, DataMenuEntry entry);

// Takes the entry at the place out; the entries of the same kind that
// stand for later dialogs or lists take the index one lower.
void removeDataMenuEntry(CharacterSheet& sheet, int position);

int dataMenuSeparatorCount(const CharacterSheet& sheet);

// The record of a dialog about to be added, in the sheet's next free place:
// "Untitled Dialog" in dialog 0's face and size, 250 x 100, not yet placed.
// Null after "Too many dialogs".
SheetDialogRecord* prepareNewDialog(CharacterSheet& sheet);

// The prepared dialog becomes the sheet's last; its index.
int commitNewDialog(CharacterSheet& sheet);

// Removes the dialog with its items and variables; the later dialogs move
// down one place, their items following.
void deleteDialog(CharacterSheet& sheet, int index);
