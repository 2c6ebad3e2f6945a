/*
 * Moves on/off states between the ticks, the rules' current states and the settings.
 * tickRulesFromStates sets the ticks, saveRuleStates stores those that differ, and
 * reloadRuleStates fills ticks and states from the settings for another rule set. Save before
 * reloading, because reloading overwrites the ticks.
 */
#include "rules/rule_tree_states.h"

#include "rules/rule_state_map.h"
#include "rules/selection_rule.h"

#include <memory>
#include <string>
#include <vector>

namespace {

void forEachRule(GameSystemRecord& gameSystem, const std::function<void(SelectionRule&)>& visit) {
    forEachRuleMap(gameSystem, [&](const std::string&, RuleStateMap& map) { map.forEach(visit); });
}

// Empties the rule in its file, so the reader skips it from now on.
void eraseDeletedRule(GameSystemRecord& gameSystem, RuleStateMap& map, const std::string& name) {
    // Ownership comes over from the map, so the rule lives until it is saved and is freed on
    // return.
    std::unique_ptr<SelectionRule> rule = map.remove(name);
    rule->setDescription({});
    rule->setValue({});
    rule->save(gameSystem);
}

} // namespace

void tickRulesFromStates(GameSystemRecord& gameSystem, SettingsHandle settings,
                         std::string_view ruleSet) {
    forEachRule(gameSystem, [&](SelectionRule& rule) {
        rule.setTicked(rule.currentState(settings, ruleSet));
        rule.setDeleted(false);
        rule.setModified(false);
    });
}

bool saveRuleStates(GameSystemRecord& gameSystem, SettingsHandle settings,
                    std::string_view ruleSet) {
    bool changed = false;
    forEachRuleMap(gameSystem, [&](const std::string&, RuleStateMap& map) {
        // Names are gathered first, since removing a rule while forEach walks the map would break
        // the iteration.
        std::vector<std::string> deleted;
        map.forEach([&](SelectionRule& rule) {
            if (rule.isDeleted()) {
                deleted.push_back(rule.name());
                return;
            }
            if (rule.isTicked() != rule.currentState(settings, ruleSet)) {
                // Has to come before storeState, which writes the current state and not the tick:
                // a rule ticked while its state is off turns on here and is stored as 1.
                rule.setCurrentState(ruleSet, rule.isTicked());
                rule.storeState(settings, ruleSet);
                changed = true;
            } else if (rule.isTicked() && rule.isModified()) {
                changed = true;
            }
        });
        for (const std::string& name : deleted)
            eraseDeletedRule(gameSystem, map, name);
        changed = changed || !deleted.empty();
    });
    return changed;
}

void reloadRuleStates(GameSystemRecord& gameSystem, SettingsHandle settings,
                      std::string_view ruleSet, RuleTreeView* view) {
    forEachRule(gameSystem, [&](SelectionRule& rule) {
        // currentState could answer from the cache or the plain state, so the settings are read
        // directly and the result replaces what was held.
        const bool on = rule.readStoredState(settings, ruleSet);
        rule.setCurrentState(ruleSet, on);
        rule.setTicked(on);
        if (view)
            view->updateTick(rule);
    });
}
