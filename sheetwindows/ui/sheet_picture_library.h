#pragma once
// Picture Library from a sheet's windows: for the first picture item of the
// dialog the window shows, else only to search the library.

#include <windows.h>

struct CharacterSheet;

void runSheetPictureLibrary(HWND window, CharacterSheet& sheet);
