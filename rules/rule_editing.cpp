/*
 * Carries what the user entered for a selection rule into the rule object, its .rules file and the
 * rule map of its category. applyRuleFields runs an edit: the name is checked before the rule is
 * touched, then the fields are stored, tested for blanks and written only if the rule counts as
 * modified. A rename goes in a fixed order, new section first, then map key, then removal of the
 * old section, so that a failed save leaves the old entry in place. createNewRule builds a rule
 * and readies its file, but puts the rule in no map.
 */
#include "rules/rule_editing.h"

#include "core/host.h"
#include "core/setting_names.h"
#include "core/settings_store.h"
#include "core/text_compare.h"
#include "rules/rule_file.h"
#include "rules/rule_state_map.h"
#include "rules/rule_writes.h"
#include "rules/selection_rule.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"

namespace {

// As long as a rule-set name; a rule name is a settings key.
constexpr std::size_t kMaxRuleName = 63;

// Searches only the map of the rule's own category, so two categories may each hold a rule of the
// same name. Without such a map no name is taken, and the rule itself does not count as a holder.
bool nameIsTaken(GameSystemRecord& gameSystem, const SelectionRule& rule, const std::string& name) {
    const RuleStateMap* map = existingCategoryRuleMap(gameSystem, rule.category());
    const SelectionRule* holder = map ? map->find(name) : nullptr;
    if (!holder || holder == &rule)
        return false;
    showMessageCaption(nullptr, "Duplicate Rule Name", kMessageExclamation,
                       "A rule by the name of '%s' already exists in the %s category.",
                       name.c_str(),
                       rule.category().empty() ? "whole-file" : rule.category().c_str());
    return true;
}

// A new name must be a plain settings name: it becomes a key of the rule
// states and, after the category and ":", a section of the rule file.
bool checkRenaming(GameSystemRecord& gameSystem, const SelectionRule& rule,
                   const std::string& name) {
    // An empty name passes here because applyRuleFields refuses it later among the missing values.
    // A change of case alone, "Dodge" to "dodge", is no renaming and needs no check.
    if (name.empty() || equalTextNoCase(name, rule.name()))
        return true;
    // The second check runs only when the first one passed, so the user gets one message, not two.
    return !nameIsTaken(gameSystem, rule, name) && checkSettingName(name, kMaxRuleName);
}

void storeFields(SelectionRule& rule, std::string_view ruleSet, const RuleFields& fields) {
    rule.setName(fields.name);
    rule.setDescription(fields.description);
    rule.setValue(fields.value);
    rule.setDuplicatesOnly(fields.duplicatesOnly);
    rule.setDefaultState(ruleSet, fields.activeByDefault);
    rule.setNegated(fields.negated);
    // Only a new rule takes its first tick from the default; for an existing rule nothing is
    // ticked here.
    if (rule.isNew() && fields.activeByDefault)
        rule.setTicked(true);
}

// Takes the name apart from the rule because removeOldSection needs the old name after the rule
// already bears the new one: "Feats" and "Dodge" give "Feats:Dodge".
std::string sectionOf(const std::string& category, const std::string& name) {
    return category.empty() ? name : category + ":" + name;
}

// Removes every key of the rule's old section; the empty section left
// behind names no rule.
bool removeOldSection(GameSystemRecord& gameSystem, const SelectionRule& rule,
                      const std::string& oldName) {
    std::string path;
    if (!prepareRuleFile(rule, gameSystem, &path))
        return false;
    const std::string section = sectionOf(rule.category(), oldName);
    // Stops at the first key that cannot be removed. Once Type, Value or Description is gone,
    // readRuleSection passes over the section.
    for (const std::string& key : settingsStore().iniKeys(path, section))
        if (!writeRuleFileKey(path, section, key, nullptr))
            return false;
    return true;
}

// Compares addresses, not names, so a new rule that is in no map is not mistaken for another rule
// filed under that name.
bool isFiledUnder(GameSystemRecord& gameSystem, const SelectionRule& rule,
                  const std::string& name) {
    const RuleStateMap* map = existingCategoryRuleMap(gameSystem, rule.category());
    return map && !name.empty() && map->find(name) == &rule;
}

// Writes the rule; a rule renamed (beyond case) moves to its new key in the
// map and leaves its old section.
bool writeRule(GameSystemRecord& gameSystem, SelectionRule& rule, const std::string& oldName) {
    if (!rule.save(gameSystem))
        return false;
    if (equalTextNoCase(oldName, rule.name()))
        return true;
    // isFiledUnder has just found the map, so the pointer can be used without a test. A rule in no
    // map has no key to move.
    if (isFiledUnder(gameSystem, rule, oldName))
        existingCategoryRuleMap(gameSystem, rule.category())->rename(oldName, rule.name());
    return oldName.empty() || removeOldSection(gameSystem, rule, oldName);
}

} // namespace

RuleFields ruleFieldsOf(const SelectionRule& rule, std::string_view ruleSet) {
    // The braces fill RuleFields by position, so this order must follow its members; two swapped
    // bools would still compile.
    return {rule.name(),           rule.value(),   rule.description(),
            rule.duplicatesOnly(), rule.negated(), rule.defaultState(ruleSet)};
}

std::string ruleLocationText(const SelectionRule& rule) {
    return rule.fileName() + ":" + (rule.category().empty() ? kNoCategoryText : rule.category());
}

bool applyRuleFields(GameSystemRecord& gameSystem, SelectionRule& rule, std::string_view ruleSet,
                     const RuleFields& fields) {
    if (!checkRenaming(gameSystem, rule, fields.name))
        return false;
    // A copy taken before storeFields, which overwrites the name; the old key and section can be
    // found only through it.
    const std::string oldName = rule.name();
    storeFields(rule, ruleSet, fields);
    if (rule.name().empty() || rule.value().empty() || rule.description().empty()) {
        showMessageCaption(nullptr, "Missing Value", kMessageExclamation,
                           "All fields in the rule must have a value.");
        return false;
    }
    if (!rule.isModified())
        return true;
    // This can fail before or after the map was changed. After a failed save the map still has the
    // old key, and the name is put back below; when only the old section could not be removed, the
    // map already has the new key and the new name stays.
    if (writeRule(gameSystem, rule, oldName))
        return true;
    // Still filed under the old name: keep it, so the map and the name agree.
    if (!equalTextNoCase(oldName, rule.name()) && isFiledUnder(gameSystem, rule, oldName))
        rule.setName(oldName);
    return false;
}

std::string defaultRuleFileName(const GameSystemRecord& gameSystem) {
    return gameSystem.name + kRuleFileExtension;
}

std::unique_ptr<SelectionRule> createNewRule(GameSystemRecord& gameSystem,
                                             std::string_view typeName, std::string_view category,
                                             std::string fileName) {
    if (fileName.empty()) {
        showMessageCaption(nullptr, "File Name Required", kMessageExclamation,
                           "You must specify a file name for the new rule.");
        return nullptr;
    }
    // Name, value and description start empty.
    std::unique_ptr<SelectionRule> rule =
        createSelectionRule(gameSystem, typeName, ruleSettingsSection(gameSystem.name, category),
                            std::string(category), {}, {}, {});
    rule->setFileName(std::move(fileName));
    // A file without a GameSystem entry gets it here, before the rule has a section in it.
    if (!prepareRuleFile(*rule, gameSystem, nullptr))
        return nullptr;
    rule->setNew(true);
    return rule;
}

bool checkNewCategoryName(std::string_view name) {
    return checkSettingName(name, kMaxCategoryName);
}
