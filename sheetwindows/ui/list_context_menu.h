#pragma once
// The right-button menu "ListTools" of a sheet's item lists, in list windows
// and in the list fields of its dialogs.

#include <windows.h>

struct CharacterSheet;
struct SheetListRecord;

// The list a list box of the sheet's windows shows: the list of a list
// window, or the list of a dialog's list field; null for any other window.
SheetListRecord* listOfListBox(CharacterSheet& sheet, HWND listBox);

// The context menu with its entries enabled for the list's state and its
// List Format submenu filled; the caller destroys it. Null when it cannot
// be made.
HMENU makeListToolsMenu(const CharacterSheet& sheet, const SheetListRecord& list, HWND listBox);

// The right button went down at the point (client coordinates of the list
// box): the list box takes the focus, its window comes up, the line under
// the point becomes the caret (the only selected line unless it was
// selected) and the menu opens there, its commands going to the window.
void showListContextMenu(CharacterSheet& sheet, SheetListRecord& list, HWND listBox, POINT point);

// Lets the item list boxes of every sheet answer the right button and
// start drags.
void installSheetListBoxFilter();
