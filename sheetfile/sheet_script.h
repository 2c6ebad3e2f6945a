#pragma once
// The script a sheet names: loaded from the source directory and run on it.

struct CharacterSheet;

// Loads and runs the sheet's script from the source directory; true when it
// ran or the sheet names none, false after a message.
bool loadCharacterSheetScript(CharacterSheet& sheet);
