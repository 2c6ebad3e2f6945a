#pragma once
// The rules of one category (or of none) of one game system, by name without
// case, and where a game system keeps them: the rules without category in
// its record, those of a category in the category's record.

#include "core/text_compare.h"
#include "rules/selection_rule.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct GameSystemRecord;

class RuleStateMap {
  public:
    // The rule of that name (without case); null when none.
    SelectionRule* find(std::string_view name) const;
    // Puts the rule in under its name; false (the rule dropped) when the
    // map already holds one of that name.
    bool insert(std::unique_ptr<SelectionRule> rule);
    // Takes the rule of that name out and hands it over; null when none.
    std::unique_ptr<SelectionRule> remove(std::string_view name);
    // Gives the rule of oldName the new name; false when there is none or
    // another rule already has the new name.
    bool rename(std::string_view oldName, std::string newName);
    std::size_t size() const { return rules_.size(); }
    // Every rule, in the map's own order.
    void forEach(const std::function<void(SelectionRule&)>& visit) const;

    // The dialog's node of the category while the rule tree shows it.
    std::unique_ptr<RuleTreeNode> groupNode;

  private:
    std::unordered_map<std::string, std::unique_ptr<SelectionRule>, TextNoCaseHash, TextNoCaseEqual>
        rules_;
};

// The map of a category name: the game system's own map for an empty name,
// else the map of the category of that exact name (without case), the
// category appended (its name cut to 31 characters) when the game system
// has none. The map is made when missing.
RuleStateMap& findCategoryRuleMap(GameSystemRecord& gameSystem, std::string_view category);

// The map of an existing category (exact name without case) or, for an empty
// name, of the rules without category; null when there is none yet.
RuleStateMap* existingCategoryRuleMap(GameSystemRecord& gameSystem, std::string_view category);

// Every map of the game system that exists: the one without category first
// (with an empty category name), then the categories' in list order.
void forEachRuleMap(GameSystemRecord& gameSystem,
                    const std::function<void(const std::string& category, RuleStateMap&)>& visit);
