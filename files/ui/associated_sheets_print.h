#pragma once
// Printing a character sheet together with the sheets it reaches through
// its associated files, into one printed document.

#include <windows.h>

struct CharacterSheet;

// Prints the sheet, then, when the "PrintAssociatedFiles" preference is on,
// the sheets it reaches through its associated files, each once, into the
// same printed document. A sheet of the first one's game system and type
// prints through the first one's print template; the others through their
// own. The result of the last print.
int printCharsheetGroup(HWND window, CharacterSheet& sheet, int command);

// Previews the sheet and prints it (with its associated sheets, as
// printCharsheetGroup) when the user asks to.
void previewCharsheet(HWND window, CharacterSheet& sheet, int command);
