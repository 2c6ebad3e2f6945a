#pragma once
// The setGameSystem dialog: the name of a document's game system, typed or
// chosen among the game systems the program knows.

#include <windows.h>

#include <string>

// Edits the name in place; true after OK (the name is then not empty).
bool runGameSystemChoiceDialog(HWND owner, std::string& name);
