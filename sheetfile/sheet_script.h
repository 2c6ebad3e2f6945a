#pragma once
// The script a sheet names: loaded from the source directory and run on it.

struct CharacterSheet;

// Loads and runs the sheet's script from the source directory; the script's
// result, 1 when the sheet has none, 0 after a message.
int loadCharacterSheetScript(CharacterSheet& sheet);
