#pragma once
// The Name Finder: lists the names of a names file that carry the attributes
// the user ticks, picks one by hand or at random and copies it.

#include <windows.h>

// parameter non-zero: Paste copies the name and closes the dialog with 1.
INT_PTR showNameFinder(HWND owner, LPARAM parameter);

INT_PTR CALLBACK namesDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK nameInfoDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK nameNotesDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
