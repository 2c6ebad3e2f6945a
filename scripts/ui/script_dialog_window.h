#pragma once
// The window of a script dialog: lays the script's controls out, fills them
// from the variables and stores the values back on OK or a script button.

#include "scripts/script_dialog.h"

#include <windows.h>

// Runs the dialog modally over the owner: 1 after OK, Cancel or a script
// button whose values were stored, 0 after a script error, -1 when the
// window cannot be made.
INT_PTR runScriptDialogWindow(HWND owner, ScriptDialog& dialog);
