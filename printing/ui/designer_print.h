#pragma once
// Printing and previewing the template being designed with one of the open
// character sheets of its game system, as it stands in the designer.

#include <windows.h>

#include <string>

struct CharacterSheet;
struct Designer;

// How the designer finds the sheet of a sheet window (the sheet windows
// live in a library above this one).
using SheetOfWindow = CharacterSheet* (*)(HWND window);
void setDesignerSheetFinder(SheetOfWindow finder);

// The open sheet of the game system: none after a message when no sheet of
// it is open, the only one, or the one chosen in a list of their titles.
CharacterSheet* chooseOpenSheet(HWND owner, const char* caption, DWORD helpContext,
                                const std::string& gameSystem);

// Prints with the sheet, or with one chosen first when it is null.
void printWithSheet(Designer& designer, CharacterSheet* sheet);
// Previews with a chosen sheet and prints when the preview's Print is used.
void previewWithSheet(Designer& designer);
