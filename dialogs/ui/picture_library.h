#pragma once
// The picture library: its search, opened for a picture item or for
// browsing only, and the choice of its directory.

#include <windows.h>

#include <string>

struct CharacterSheet;
struct DialogItem;

// Runs the search for the item (sheet and item may be null: nothing is
// assigned); when the user asks to browse, the picture file browser follows.
void runPictureLibrary(CharacterSheet* sheet, HWND window, DialogItem* item);
void showPictureLibrary(HWND window);

// Lets the user pick the library directory, starting from the path; 1 when
// one was chosen (the path, the program's library directory and the
// settings then hold it).
int chooseLibraryDirectory(HWND window, std::string& path);
