#pragma once
// Search, Search and Replace, Search Again and Go to Line in a text window's rich-edit control.
// The last search text and its flags are one for all text windows; opening
// any text window forgets them.

#include <windows.h>

void forgetTextSearch();
// The Search dialog over the window, searching its control.
void runTextSearchDialog(HWND window, HWND control);
// The Search and Replace dialog over the window.
void runTextReplaceDialog(HWND window, HWND control);
// The last search again; the dialog when there is none.
void searchTextAgain(HWND window, HWND control);
// The Go to Line dialog: the caret goes to the start of the line asked for.
void runTextGoToLineDialog(HWND window, HWND control);
