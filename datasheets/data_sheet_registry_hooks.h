#pragma once
// What the registry of loaded data sheets needs of the windows, which it may
// not see: closing the item selection window, whose lists point into the
// master lists, before a load or unload, and the character sheets open in
// windows, which take the defines of a newly loaded data sheet. Start-up
// fills them; without them nothing is closed and no sheet is open.

#include <vector>

struct CharacterSheet;

struct DataSheetRegistryHooks {
    void (*closeSelectionWindow)() = nullptr;
    // The sheets of the open character-sheet windows, in window order.
    std::vector<CharacterSheet*> (*openCharacterSheets)() = nullptr;
};

// Returns the hooks it replaces.
DataSheetRegistryHooks setDataSheetRegistryHooks(const DataSheetRegistryHooks& hooks);

void closeItemSelectionWindow();
std::vector<CharacterSheet*> openCharacterSheets();
