#pragma once
// The script an item runs after it was added or edited.

struct CharacterSheet;
struct ItemRecord;

// Runs the item's script (its item tokens replaced) on the sheet with the
// item as current item; cancelled tells whether the script cancelled. 1, also
// without a script; 0 when the script failed.
int runItemScript(CharacterSheet& sheet, ItemRecord& item, bool& cancelled);
