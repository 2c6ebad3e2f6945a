#pragma once
// The EditOptionList dialog: the new name of a folder of the master option
// tree.

#include <windows.h>

#include <string>

INT_PTR CALLBACK editOptionListDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Edits the name in place; true after OK (the name is then not empty).
bool runOptionListNameDialog(HWND owner, std::string& name);
