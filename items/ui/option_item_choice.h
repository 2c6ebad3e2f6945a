#pragma once
// Choosing an option's value from the items of a sheet list.

#include <windows.h>

#include <string>

// The item selection text is a list name with an optional ":" and title (a
// "*" name, a data-sheet category, is not offered here).
// true with name set when an item was chosen.
bool chooseOptionItem(HWND owner, const std::string& selection, std::string& name);
