#pragma once
// The Preferences dialog (Utilities | Preferences) and the two pickers it
// starts.

#include <windows.h>

#include <string>

// Runs "PreferencesDlg" over the owner. After OK the dialog's preferences
// take effect and are stored, and when the dialog background changed every
// document window is told; the bars are the caller's. 1 after OK, 0 after
// Cancel.
int showPreferencesDialog(HWND owner);

// The colour dialog started from the colour, its custom colours all white;
// 1 when a colour was chosen, which replaces it.
int pickColor(HWND owner, COLORREF& colour);

// The open dialog for a program ("*.exe" first, then all files) started from
// path; 1 when a file was chosen, which replaces it.
int browseForEditor(HWND owner, const char* title, std::string& path);
