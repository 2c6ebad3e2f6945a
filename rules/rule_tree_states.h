#pragma once
// The on/off states of a game system's rules while the Selection Rules
// dialog shows them: each rule's tick is what the user sees and changes;
// the states of the rule set shown are stored from the ticks.

#include "core/settings_store.h"

#include <string_view>

struct GameSystemRecord;
class RuleTreeView;

// Ticks every rule as its state for the rule set (empty: none) and clears
// its deleted and modified marks, as the dialog opens.
void tickRulesFromStates(GameSystemRecord& gameSystem, SettingsHandle settings,
                         std::string_view ruleSet);

// Stores the ticks that differ from the rule set's states, and carries out
// the deletions marked in the tree: a deleted rule leaves its map, and its
// file keeps it without value or description, so it is not read again.
// Whether anything changed (a rule that is on and modified counts too).
bool saveRuleStates(GameSystemRecord& gameSystem, SettingsHandle settings,
                    std::string_view ruleSet);

// Reads the stored states of a newly chosen rule set into every rule and its
// tick, redrawing each in the view (when there is one).
void reloadRuleStates(GameSystemRecord& gameSystem, SettingsHandle settings,
                      std::string_view ruleSet, RuleTreeView* view);
