#pragma once
// The window that shows one list of a sheet: its items in an owner-drawn
// list box, an optional column header and the list's total at the bottom.

#include <windows.h>

struct CharacterSheet;
struct SheetListRecord;

constexpr const char* kListWindowClass = "VornlistClass";
// The id of the list box inside a list window.
constexpr int kListBoxId = 99;

// Opens the list's window, or brings it up when it is open. 1 when the
// window exists.
int openListWindow(CharacterSheet& sheet, int listIndex);

// Makes the window's list box again, with the list's font and header as they
// are now. 0 after a message when the font cannot be made: the old list box
// stays.
int rebuildListBox(HWND window, CharacterSheet& sheet, SheetListRecord& list);

// Has the strip with the list's total drawn again.
void invalidateListWindowFooter(SheetListRecord& list);

LRESULT CALLBACK listWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
