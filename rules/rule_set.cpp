/*
 * Collects pointers to the rules whose state is on, then runs a candidate item through them until
 * one refuses. A state changed later takes effect only in the next set built. The rule maps own
 * the rules, so a set must be dropped before a rule in it is removed.
 */
#include "rules/rule_set.h"

#include "rules/rule_state_map.h"
#include "rules/selection_rule.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "valuation/item_lookup.h"

std::unique_ptr<RuleSet> buildSheetRuleSet(CharacterSheet& sheet, std::string_view category) {
    SettingsBatch settings;
    return buildRuleSet(sheet, category, settings, textOrEmpty(sheet.ruleSet));
}

std::unique_ptr<RuleSet> buildRuleSet(CharacterSheet& sheet, std::string_view category,
                                      SettingsHandle settings, std::string_view ruleSet) {
    if (!sheet.gameSystem)
        return nullptr;
    auto built = std::make_unique<RuleSet>();
    built->sheet = &sheet;
    auto addActive = [&](const RuleStateMap* map) {
        if (!map)
            return;
        map->forEach([&](SelectionRule& rule) {
            if (rule.currentState(settings, ruleSet))
                built->rules.push_back(&rule);
        });
    };
    addActive(sheet.gameSystem->rules.get());
    // With an empty category this look-up would return the map just added, and its rules would be
    // tested twice.
    if (!category.empty())
        addActive(existingCategoryRuleMap(*sheet.gameSystem, category));
    if (built->rules.empty())
        return nullptr;
    return built;
}

bool rulesAllowItem(const RuleSet* rules, ItemRecord& item, const ItemRecord* previous) {
    if (!rules)
        return true;
    CharacterSheet& sheet = *rules->sheet;
    pushItemLookup(&sheet, sheet.symbols.get());
    bool allowed = true;
    for (SelectionRule* rule : rules->rules)
        if (!rule->test(sheet, item, previous)) {
            allowed = false;
            break;
        }
    // Reached after a refusal too, since the loop breaks instead of returning, so the push above
    // is undone either way.
    popItemLookup();
    return allowed;
}
