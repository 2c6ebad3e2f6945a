#pragma once
// The entry dialog of a sublist ("SublistDlg", and "SublistCostDlg" for a
// sublist whose cost is typed in): name, cost, exclusion, inherited options,
// open state and options of the current edit context's sublist.

#include <windows.h>

INT_PTR CALLBACK sublistDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// IDOK or IDCANCEL.
INT_PTR runSublistEntryDialog(HWND owner, const char* templateName);
