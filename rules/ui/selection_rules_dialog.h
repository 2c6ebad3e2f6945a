#pragma once
// The Selection Rules dialog: the rules of one game system as a tree, ticked
// for the chosen rule set, with their editors and the rule sets.

#include "sheet/item_text.h"

#include <windows.h>

#include <string_view>

struct GameSystemRecord;

// Shows the dialog for the game system, with the category (empty: none)
// opened. sheetRuleSet is the sheet's rule set, or null when the dialog is
// not for a sheet; OK gives it the rule set chosen (none for "(None)").
// 1 when states were saved, rules deleted or the sheet's rule set changed.
int showSelectionRulesDialog(HWND owner, GameSystemRecord& gameSystem, std::string_view category,
                             ItemText* sheetRuleSet);
