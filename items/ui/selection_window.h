#pragma once
// The one modeless item selection window of the program: a list's Select
// Item command opens it over the list's category, and each item chosen in it
// is added to the list at once while it stays open.

#include <windows.h>

#include <string>

struct CharacterSheet;
class ItemListBox;
struct SheetListRecord;

// Select Item, Insert Sublist and Select from Master List of a list shown in
// the list box, with the owner window of the list. A new sublist, or the
// only item of the category, is added at once; otherwise the selection
// window opens (or the open one is reused when it serves the same list box,
// owner, category, rule set and display category). 1, or 0 when the add
// failed.
int addListItem(HWND owner, CharacterSheet& sheet, SheetListRecord& list, ItemListBox& listBox,
                int currentLine, int command, const std::string& displayCategory);

// The open selection window, or null.
HWND selectionWindowHandle();
void closeSelectionWindow();
// Closes it when it adds to a list of that window.
void closeSelectionWindowOf(HWND window);
// Closes it when it covers part of the window.
void closeSelectionWindowIfOverlapping(HWND window);
// Moves it beside the window when it covers the window's top-left quarter.
void placeSelectionWindowBeside(HWND window);
// The "CheckReq" preference, shown in the open window.
void setCheckRequirementsFlag(bool on);

// Moves the window beside the anchor, inside the work area, when it covers
// the anchor's top-left quarter; without activating it.
void moveWindowBeside(HWND anchor, HWND window);

// Told of the selection window when it opens, and of null when it closes;
// the shell installs it at start-up, and opening the window before then
// reports an internal error.
using SelectionWindowListener = void (*)(HWND window);
void setSelectionWindowListener(SelectionWindowListener listener);
