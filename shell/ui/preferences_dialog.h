#pragma once
// The Preferences dialog (Utilities | Preferences) and the program picker
// it starts.

#include <windows.h>

#include <string>

// Runs "PreferencesDlg" over the owner. After OK the dialog's preferences
// take effect and are stored, and when the dialog background changed every
// document window is told; the bars are the caller's. 1 after OK, 0 after
// Cancel.
int showPreferencesDialog(HWND owner);

// The open dialog for a program ("*.exe" first, then all files) started from
// path; 1 when a file was chosen, which replaces it.
int browseForEditor(HWND owner, const char* title, std::string& path);
