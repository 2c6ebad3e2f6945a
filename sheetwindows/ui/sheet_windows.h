#pragma once
// Opening a character sheet or template in its windows: the sheet window
// shows dialog 0 and owns the sheet; every further dialog has a window of
// its own.

#include <windows.h>

#include <memory>
#include <string>

struct CharacterSheet;

// Registers the window classes of the sheet windows and their controls;
// false on failure.
bool registerSheetWindowClasses(HINSTANCE instance);

// Reads the open file into a new sheet and shows it in a sheet window in the
// MDI client. kind is 1 (character sheet) or 2 (template). The new window, or
// null after a message.
HWND openCharacterSheet(HANDLE file, const std::string& title, const std::string& path,
                        bool untitled, int kind);

// Opens the windows that were open when the sheet was saved.
void reopenSheetWindows(CharacterSheet& sheet);

// Opens the dialog's window, or brings it up when it is open. 1 when the
// window exists.
int openDialogWindow(CharacterSheet& sheet, int dialogIndex);

// Destroys the family's other windows and frees the sheet; 1.
int freeCharsheet(HWND sheetWindow, CharacterSheet* sheet);

// The number of sheet windows open.
int openSheetCount();

LRESULT CALLBACK charsheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK dlgWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
