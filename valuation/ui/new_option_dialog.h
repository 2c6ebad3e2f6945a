#pragma once
// The option-kind chooser that starts a new option: newOption (with a
// "&List" choice that makes a named folder) and EditOptionNew (without).

#include <windows.h>

struct OptionEditBuffer;

// The kind of a new folder of the master option tree.
constexpr int kOptionKindFolder = 13;

// The procedure of both templates. The parameter is the buffer whose kind
// receives the choice (and, for a folder, whose name the typed name); a
// kind of -kOptionKindFolder on entry disables "&List". 1 OK, 2 Cancel.
INT_PTR CALLBACK newOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the chooser: with a folder choice (newOption) or without
// (EditOptionNew). 1 OK, 2 cancelled.
INT_PTR runNewOptionDialog(HWND owner, OptionEditBuffer& buffer, bool withFolders);
