#pragma once
// The active selection rules of one sheet for one category, put together
// once for an offering of items and asked for each candidate.

#include "core/settings_store.h"

#include <memory>
#include <string_view>
#include <vector>

struct CharacterSheet;
struct ItemRecord;
class SelectionRule;

struct RuleSet {
    CharacterSheet* sheet = nullptr;   // not owned
    std::vector<SelectionRule*> rules; // owned by their maps
};

// The rules of the sheet's game system that are on for the sheet's rule set:
// those without category, then those of the category. None when the sheet
// has no game system or no rule is on: every item is then offered.
std::unique_ptr<RuleSet> buildSheetRuleSet(CharacterSheet& sheet, std::string_view category);
// The same with an open settings handle and a rule-set name of the caller.
std::unique_ptr<RuleSet> buildRuleSet(CharacterSheet& sheet, std::string_view category,
                                      SettingsHandle settings, std::string_view ruleSet);

// Whether every rule of the set lets the item be offered (previous: the item
// before it in its chain, none for the first); true without a rule set.
bool rulesAllowItem(const RuleSet* rules, ItemRecord& item, const ItemRecord* previous);
