/*
 * Keeps a rule's texts, edit marks and on/off states, and wraps the kind's own allows in a
 * pre-test and a negation. A state for a named rule set comes from a cache shared by the whole
 * program, which is filled from the settings or, failing those, from the rule's defaults. Without
 * a rule set it is the plain state in the rule itself. setTicked changes the tick only;
 * setCurrentState and then storeState make it a lasting state.
 */
#include "rules/selection_rule.h"

#include "core/text_compare.h"
#include "rules/rule_writes.h"
#include "sheet/item_record.h"

#include <unordered_map>

namespace {

// The states of rules for rule sets, by state key, once read or set: the
// settings are not read for each rule each time a rule set is built. Never
// cleared: a state set here is also stored in the settings.
std::unordered_map<std::string, bool>& stateCache() {
    // The keys join section, rule set and rule name, so rules of the same name in two categories
    // keep separate states.
    static std::unordered_map<std::string, bool> cache;
    return cache;
}

bool sameName(const ItemRecord* neighbour, std::string_view name) {
    return neighbour && !neighbour->isSublist() &&
           equalTextNoCase(textOrEmpty(neighbour->name), name);
}

// Whether the item's name is also that of the item before or after it.
bool isDuplicated(const ItemRecord& item, const ItemRecord* previous) {
    // Only direct neighbours count: in the chain Axe, axe, Bow both axes are duplicates, but in
    // Axe, Bow, Axe neither is.
    const std::string_view name = textOrEmpty(item.name);
    return sameName(previous, name) || sameName(item.next.get(), name);
}

template <typename Value>
void setMarkingModified(Value& field, Value value, bool& modified) {
    // Text is compared with case, so sword to Sword marks the rule. An equal value leaves an
    // earlier mark standing.
    if (field == value)
        return;
    field = std::move(value);
    modified = true;
}

} // namespace

std::string ruleSettingsSection(std::string_view gameSystem, std::string_view category) {
    std::string section = "Rules\\";
    section.append(gameSystem);
    if (!category.empty())
        section.append(1, '\\').append(category);
    return section;
}

SelectionRule::SelectionRule(std::string settingsSection, std::string category, std::string name,
                             std::string value, std::string description)
    : settingsSection_(std::move(settingsSection)), category_(std::move(category)),
      name_(std::move(name)), value_(std::move(value)), description_(std::move(description)) {}

bool SelectionRule::setTicked(bool ticked) {
    ticked_ = ticked;
    return ticked_;
}

void SelectionRule::assign(const SelectionRule& other) {
    // The fields are written directly, so modified_ is untouched; category, file name and flags
    // stay this rule's own.
    name_ = other.name_;
    settingsSection_ = other.settingsSection_;
    value_ = other.value_;
    description_ = other.description_;
}

bool SelectionRule::test(CharacterSheet& sheet, ItemRecord& item, const ItemRecord* previous) {
    // An item let through here skips the negation as well: a negated duplicates-only rule still
    // allows an item that has no twin beside it.
    if (usesPreTest() && (item.isSublist() || (duplicatesOnly_ && !isDuplicated(item, previous))))
        return true;
    const bool allowed = allows(sheet, item);
    return usesNotFlag() && not_ ? !allowed : allowed;
}

void SelectionRule::setName(std::string name) {
    setMarkingModified(name_, std::move(name), modified_);
}

void SelectionRule::setValue(std::string value) {
    setMarkingModified(value_, std::move(value), modified_);
}

void SelectionRule::setDescription(std::string description) {
    setMarkingModified(description_, std::move(description), modified_);
}

void SelectionRule::setDuplicatesOnly(bool on) {
    setMarkingModified(duplicatesOnly_, on, modified_);
}

void SelectionRule::setNegated(bool on) {
    setMarkingModified(not_, on, modified_);
}

void SelectionRule::setFileName(std::string fileName) {
    setMarkingModified(fileName_, std::move(fileName), modified_);
}

std::string SelectionRule::stateSection(std::string_view ruleSet) const {
    if (ruleSet.empty())
        return settingsSection_;
    std::string section = settingsSection_;
    const std::string marker = "\\~" + std::string(ruleSet);
    // The rule set goes in at the second backslash: in Rules\G\K that is position 7, which gives
    // Rules\G\~R\K for rule set R. Without a category there is no second one, and the marker is
    // appended. The ~ keeps a rule set apart from a category of the same name.
    const std::size_t first = section.find('\\');
    const std::size_t second =
        first == std::string::npos ? std::string::npos : section.find('\\', first + 1);
    if (second == std::string::npos)
        section += marker;
    else
        section.insert(second, marker);
    return section;
}

std::string SelectionRule::stateKey(std::string_view ruleSet) const {
    return stateSection(ruleSet) + "\\" + name_;
}

bool SelectionRule::defaultState(std::string_view ruleSet) const {
    if (!ruleSet.empty())
        if (auto found = ruleSetDefaults_.find(ruleSet); found != ruleSetDefaults_.end())
            return found->second;
    return defaultValue_;
}

void SelectionRule::setDefaultState(std::string_view ruleSet, bool on) {
    if (ruleSet.empty()) {
        setMarkingModified(defaultValue_, on, modified_);
        return;
    }
    // A first entry marks the rule even when it equals the general default, since from then on
    // this rule set no longer follows defaultValue_.
    auto [entry, added] = ruleSetDefaults_.try_emplace(std::string(ruleSet), on);
    if (added || entry->second != on)
        modified_ = true;
    entry->second = on;
}

bool SelectionRule::readStoredState(SettingsHandle settings, std::string_view ruleSet) const {
    // Any non-zero number counts as on.
    return readSettingInt(settings, stateSection(ruleSet), name_, defaultState(ruleSet) ? 1 : 0) !=
           0;
}

bool SelectionRule::currentState(SettingsHandle settings, std::string_view ruleSet) const {
    if (ruleSet.empty())
        return plainState_;
    // The false is a placeholder, overwritten at once when the key is new. What the first call
    // finds then stays, even if it was only the default, until setCurrentState replaces it.
    auto [entry, added] = stateCache().try_emplace(stateKey(ruleSet), false);
    if (added)
        entry->second = settings ? readStoredState(settings, ruleSet) : defaultState(ruleSet);
    return entry->second;
}

void SelectionRule::setCurrentState(std::string_view ruleSet, bool on) {
    // Nothing reaches the settings here; that takes a call of storeState afterwards.
    if (ruleSet.empty())
        plainState_ = on;
    else
        stateCache()[stateKey(ruleSet)] = on;
}

bool SelectionRule::storeState(SettingsHandle settings, std::string_view ruleSet) const {
    return writeRuleSetting(settings, stateSection(ruleSet), name_,
                            currentState(settings, ruleSet) ? "1" : "0");
}
