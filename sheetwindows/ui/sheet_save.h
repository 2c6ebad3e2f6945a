#pragma once
// Saving a sheet (Save, Save As, Save All and the close prompt all come
// here) and the question a modified sheet asks before its window closes.

#include <windows.h>

struct CharacterSheet;

// Writes the sheet over its file through the safe replacement, asking for a
// name first when askName is set (Save As). True when saved; false after a
// message or when the user cancelled.
bool saveCharsheet(HWND sheetWindow, CharacterSheet& sheet, bool askName);

// Asks a modified sheet whether to save its changes: 1 go on closing, 2 stop.
int askSaveChanges(HWND sheetWindow);

// Whether the sheet window may close now (its close request and Windows'
// shut-down query): nothing busy, no dialog window refusing, the changes
// saved or given up.
bool sheetWindowMayClose(HWND sheetWindow);
