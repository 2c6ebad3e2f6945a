#pragma once
// Print Details: a character sheet's details, the formatted text it keeps,
// printed on their own in the text-file page format, with footers.

#include <windows.h>

struct CharacterSheet;

// Lays the details out in a hidden rich-edit control and prints them in a
// job of their own; 1 printed, 0 not (after a message, or quietly when the
// user cancelled).
int printCharsheetDetails(HWND owner, const CharacterSheet& sheet);
