#pragma once
// The "Modify Dialog Information" dialog, adding dialogs to a sheet and the
// "Modify Data Menu" dialog that orders the sheet's dialogs and lists.

#include <windows.h>

struct CharacterSheet;

// A new dialog after the sheet's last, through the information dialog; its
// index, or -1 ("Too many dialogs", or cancelled).
int addDialog(HWND owner, CharacterSheet& sheet);

// Runs the information dialog on the dialog and applies what changed to
// the sheet and the dialog's window.
void editDialogInfo(HWND owner, CharacterSheet& sheet, int dialogIndex);

// Runs the data-menu editor on the sheet.
void editDataMenu(HWND owner, CharacterSheet& sheet);
