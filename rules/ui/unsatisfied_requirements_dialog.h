#pragma once
// The check-all dialog: every item of a sheet whose requirements fail.

#include <windows.h>

struct CharacterSheet;

// Collects the sheet's failures and, when that succeeded, runs the dialog
// "checkAllPrereqDlg" over the owner.
void showUnsatisfiedRequirements(HWND owner, CharacterSheet& sheet);

// Collects the failures again and shows them anew when the dialog is open.
void refreshUnsatisfiedRequirements();
