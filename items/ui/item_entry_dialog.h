#pragma once
// The entry dialog of an item ("UnivarDlg" and its variants by edit mode):
// name, level or lookup choice, cost, default, exclusion and options of the
// item of the current edit context, edited in place.

#include <windows.h>

INT_PTR CALLBACK univarEditDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the template over the owner for the current edit context's item;
// IDOK or IDCANCEL.
INT_PTR runItemEntryDialog(HWND owner, const char* templateName);
