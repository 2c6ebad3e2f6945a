#pragma once
// Find: asks for the text that the Find and Next buttons of the item
// selection dialogs look for in item names.

#include <windows.h>

class ItemFinder;

// Runs Find over the selection dialog; it stays open until an item is found
// or the user closes it. True when an item was found.
bool runFindDialog(HWND owner, ItemFinder& finder);

// Searches for the last text again, or runs Find when there is none yet.
bool findNextItem(HWND owner, ItemFinder& finder);
