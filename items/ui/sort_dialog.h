#pragma once
// The Sort dialog and the list window's Sort command.

#include "items/item_sort.h"

#include <windows.h>

struct CharacterSheet;
class ItemListBox;

// The procedure of the dialog template "sortDlg"; lParam of WM_INITDIALOG
// points to the SortSettings that it fills from the stored settings and, on
// OK, from its controls before storing them.
INT_PTR CALLBACK sortDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog over the owner: 1 after OK (settings then hold the choice
// and are stored), 0 after Cancel.
int runSortDialog(HWND owner, SortSettings& settings);

// Asks how to sort, then sorts the chain of the record on the list box's
// current line; nothing without a current line.
void sortListCommand(CharacterSheet& sheet, ItemListBox& listBox, HWND owner);
