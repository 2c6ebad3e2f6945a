#pragma once
// The Search and Change dialog ("SearchDlg") behind a list window's Search
// and Change and Search Again commands.

#include <windows.h>

#include <functional>

class ItemListBox;
class ItemListBoxWindow;
struct CharacterSheet;
struct ItemRecord;
struct SheetListRecord;

// Search and Change (openDialog) runs the dialog over the owner, starting at
// the list box's current line. Search Again finds the next match after that
// line without the dialog, or runs the dialog when there is nothing to
// search for yet.
void runSearchDialog(HWND owner, ItemListBox& listBox, CharacterSheet& sheet, SheetListRecord& list,
                     bool openDialog);

// Both commands in a data-sheet window, whose tree of categories belongs to
// no list: changes set the items' texts, afterChange runs (the window sorts
// a renamed item into its place at once) and the lines are drawn again.
void runDataSheetSearchDialog(HWND owner, ItemListBoxWindow& lines, CharacterSheet& dataSheet,
                              ItemRecord* firstCategory, bool openDialog,
                              const std::function<void()>& afterChange);

// The procedure of "SearchDlg"; lParam of WM_INITDIALOG is the dialog's
// search.
INT_PTR CALLBACK searchDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
