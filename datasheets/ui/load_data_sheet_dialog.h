#pragma once
// The Load Data Sheet dialog: loads and unloads data sheets at once and edits
// the start-up list.

#include <windows.h>

// The procedure of the dialog template "LoadDataSheetDlg".
INT_PTR CALLBACK loadDataSheetDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally over the owner (the frame).
void showLoadDataSheetDlg(HWND owner);
