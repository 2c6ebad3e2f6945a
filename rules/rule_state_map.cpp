/*
 * Holds rules by name and decides which map the rules of a category live in. findCategoryRuleMap
 * makes a missing map, while existingCategoryRuleMap and forEachRuleMap only report those that
 * exist. The key is a copy of the rule's name, so a rule inside a map must be renamed through
 * rename, or a search for its new name would miss it.
 */
#include "rules/rule_state_map.h"

#include "sheet/game_systems.h"

namespace {

void freeRuleStateMap(RuleStateMap* map) {
    std::default_delete<RuleStateMap>()(map);
}

RuleStateMap& mapOf(OwnedRuleStateMap& slot) {
    if (!slot)
        slot = OwnedRuleStateMap(std::make_unique<RuleStateMap>().release(), freeRuleStateMap);
    return *slot;
}

} // namespace

SelectionRule* RuleStateMap::find(std::string_view name) const {
    auto found = rules_.find(name);
    return found == rules_.end() ? nullptr : found->second.get();
}

bool RuleStateMap::insert(std::unique_ptr<SelectionRule> rule) {
    std::string name = rule->name();
    // When the name is taken, try_emplace leaves the rule unmoved and it is destroyed with the
    // parameter.
    return rules_.try_emplace(std::move(name), std::move(rule)).second;
}

std::unique_ptr<SelectionRule> RuleStateMap::remove(std::string_view name) {
    auto found = rules_.find(name);
    if (found == rules_.end())
        return nullptr;
    std::unique_ptr<SelectionRule> rule = std::move(found->second);
    rules_.erase(found);
    return rule;
}

bool RuleStateMap::rename(std::string_view oldName, std::string newName) {
    SelectionRule* other = find(newName);
    SelectionRule* rule = find(oldName);
    // The other rule may be the same one: renaming sword to Sword finds the rule itself, and only
    // the case of its name changes.
    if (!rule || (other && other != rule))
        return false;
    // The rule returns under its new key as the same object, so pointers to it stay valid. The
    // check above keeps insert from meeting a taken name and dropping it.
    std::unique_ptr<SelectionRule> taken = remove(oldName);
    taken->setName(std::move(newName));
    insert(std::move(taken));
    return true;
}

void RuleStateMap::forEach(const std::function<void(SelectionRule&)>& visit) const {
    for (const auto& [name, rule] : rules_)
        visit(*rule);
}

RuleStateMap& findCategoryRuleMap(GameSystemRecord& gameSystem, std::string_view category) {
    if (category.empty())
        return mapOf(gameSystem.rules);
    DataSheetCategory* record = findGameSystemCategory(gameSystem, category, true);
    if (!record) {
        record = &gameSystem.categories.emplace_back();
        record->name = std::string(category.substr(0, kMaxCategoryName));
    }
    return mapOf(record->rules);
}

RuleStateMap* existingCategoryRuleMap(GameSystemRecord& gameSystem, std::string_view category) {
    if (category.empty())
        return gameSystem.rules.get();
    DataSheetCategory* record = findGameSystemCategory(gameSystem, category, true);
    return record ? record->rules.get() : nullptr;
}

void forEachRuleMap(GameSystemRecord& gameSystem,
                    const std::function<void(const std::string& category, RuleStateMap&)>& visit) {
    if (gameSystem.rules)
        visit(std::string(), *gameSystem.rules);
    for (DataSheetCategory& category : gameSystem.categories)
        if (category.rules)
            visit(category.name, *category.rules);
}
