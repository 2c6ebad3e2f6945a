#pragma once
// Running an item's script where the item asks for it: an entry mode that
// runs the script instead of a dialog. Scripts belong to a library above this
// one, which installs the runner at start-up; without one no item script runs.

struct CharacterSheet;
struct ItemRecord;

// 1 when the script ran, 0 when it failed; cancelled tells whether the
// script cancelled.
using ItemScriptRunner = int (*)(CharacterSheet& sheet, ItemRecord& item, bool& cancelled);
void setItemScriptRunner(ItemScriptRunner runner);

// The item's script through the installed runner: 1 when it ran (or no runner
// is installed), 0 when it failed.
int runListItemScript(CharacterSheet& sheet, ItemRecord& item, bool& cancelled);
