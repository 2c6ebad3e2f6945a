#pragma once
// Utilities | Update Character Sheets: the modeless dialog that rebuilds
// many sheet files from their templates, optionally through an update
// script, and lists the files a comparing script found different.

#include <windows.h>

// Creates the dialog, or shows and activates it when it exists.
HWND showUpdateCharsheetsDlg(HWND frame);
void closeUpdateCharsheetsDlg();
