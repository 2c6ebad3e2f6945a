#pragma once
// Finding a line of an item list by typing the start of its name.

#include <cstddef>
#include <string>

class ItemListBox;

// Adds the typed character to the search text (while it has room for
// size - 1 characters) and selects the next line, after the current one and
// wrapping round to it, whose item name starts with the text, case aside.
// With no such line the search starts over with the typed character alone.
void listTypeAheadSearch(ItemListBox& listBox, char typed, std::string& searchText,
                         std::size_t size);
