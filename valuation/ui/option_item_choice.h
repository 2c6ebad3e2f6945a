#pragma once
// Choosing an option's value from the items of a sheet list.

#include <windows.h>

#include <functional>
#include <string>

struct CharacterSheet;

// The item selection text is a list name, or "*" and a data-sheet category,
// with an optional ":" and title. true with name set when an item was chosen.
bool chooseOptionItem(HWND owner, const std::string& selection, std::string& name);

// The item selection dialog over a data-sheet category lives in a library
// above this one: start-up installs it (a choice before then reports an
// internal error). true with the chosen item's name.
using CategoryItemChooser =
    std::function<bool(HWND owner, CharacterSheet& sheet, const std::string& category,
                       const std::string& title, std::string& name)>;
void setCategoryItemChooser(CategoryItemChooser chooser);
