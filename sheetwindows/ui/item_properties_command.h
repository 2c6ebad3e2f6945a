#pragma once
// Edit Properties in a character sheet's list: every field of the item on a
// line, edited in the item property sheet, the result taking its place.

#include <windows.h>

class ItemListBox;
struct CharacterSheet;
struct SheetListRecord;

// Edits the item on the line; a changed item replaces it where it stood,
// its effects withdrawn and bound anew, and its line is selected.
void showItemProperties(HWND owner, CharacterSheet& sheet, SheetListRecord& list,
                        ItemListBox& listBox, int line);
