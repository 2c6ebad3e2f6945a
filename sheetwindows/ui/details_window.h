#pragma once
// A sheet's details, a formatted text kept in the sheet as RTF, edited in a
// rich-edit window of the sheet's family.

#include <windows.h>

struct CharacterSheet;

constexpr const char* kDetailsWindowClass = "LumRichEdClass";

bool registerDetailsWindowClass(HINSTANCE instance);

// Opens the sheet's details window, or brings it up when it is open; 1 when
// the window exists.
int showDetailsWindow(CharacterSheet& sheet);

// Puts the text of the sheet's open details window (when it was changed)
// into the sheet, before the sheet is saved.
void keepDetailsText(CharacterSheet& sheet);
