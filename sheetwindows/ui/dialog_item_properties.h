#pragma once
// The property dialog of a dialog item in design mode: one template per
// kind, all run by editDlgItemDialog.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;
struct SheetDialogRecord;

INT_PTR CALLBACK editDlgItemDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
