#pragma once
// The real controls behind the dialog values: what committing, checking and
// restoring a value does to the control that shows it.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;

// Makes the sheet dialogs' value code reach the controls of open windows.
void installWindowDialogControls();

// Commits an edit control's text when it was edited (1 when it was not);
// the caret of a single-line field goes back to its start.
int commitEditControl(CharacterSheet& sheet, DialogItem& item, HWND control, bool* refused);
