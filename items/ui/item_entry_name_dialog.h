#pragma once
// The entry dialog of an item that only takes a name ("editNameOnly").

#include <windows.h>

INT_PTR CALLBACK editNameOnlyDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// IDOK or IDCANCEL.
INT_PTR runNameEntryDialog(HWND owner, const char* templateName);
