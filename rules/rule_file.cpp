/*
 * Reads .rules ini files into the rule maps of their game systems and writes single rules back.
 * scanSelectionRuleFiles walks the source directory and hands each usable file to
 * readSelectionRuleFile, which merges the file's rule-set names into the settings, builds rules
 * from the sections and then applies the default values. Defaults whose rule is not known yet wait
 * in the game system's pendingRuleDefaults, so a file can set defaults for a rule that a later
 * file defines. On the way out, SelectionRule::save calls prepareRuleFile first, which keeps a
 * rule out of another game system's file.
 */
#include "rules/rule_file.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/setting_names.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "rules/rule_state_map.h"
#include "rules/rule_writes.h"
#include "rules/selection_rule.h"
#include "sheet/game_systems.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace {

// This section name and the next are reserved: isRuleSection leaves both out, in any case of
// letters, so a rule without category cannot be read under either.
constexpr const char* kConfigurationSection = "Configuration";
constexpr const char* kDefaultValuesSection = "DefaultValues";
// The key of a file's rule sets, and the settings section of those known
// per game system.
constexpr const char* kRuleSetsName = "Rulesets";
// Values are read as the original read them: 1999 characters at most, and
// a game-system name of at most 23.
constexpr std::size_t kRuleValueBuffer = 2000;
// The size counts the terminator, as the 2000 above does for 1999 characters, hence one more than
// the longest name.
constexpr std::size_t kGameSystemBuffer = kMaxGameSystemName + 1;
constexpr std::size_t kMaxRuleSetName = 63;

// Only the word "true", in any case, means on. An absent key, "1" or "yes" reads as off, and so
// does "true" with blanks around it unless the caller trims first.
bool isTrue(std::string_view text) {
    return equalTextNoCase(text, "true");
}

const char* truthText(bool on) {
    return on ? "true" : "false";
}

// Calls visit with each non-empty ";"-separated element, untrimmed.
template <typename Visit>
void forEachListElement(std::string_view list, Visit visit) {
    while (!list.empty()) {
        // Without a further ";" the find gives npos, which min turns into the length of the rest,
        // so the last element needs no separator after it.
        const std::size_t end = std::min(list.find(';'), list.size());
        if (end > 0)
            visit(list.substr(0, end));
        // Skips the element and its ";". The min is needed at the last element, where end + 1
        // would pass the end of the view. For "a;;b" this removes 2, then 1, then 1 characters,
        // and only "a" and "b" are visited.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
}

// "name=value" split at its first "=", both trimmed; nothing when the "="
// is missing or first.
bool splitAssignment(std::string_view text, std::string& name, std::string& value) {
    // Splitting at the first "=" alone lets the value hold assignments of its own:
    // "Feats:Dodge=Core=true;House=false" gives the name "Feats:Dodge" and the value
    // "Core=true;House=false".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return false;
    name = trimWhiteSpace(text.substr(0, equals));
    value = trimWhiteSpace(text.substr(equals + 1));
    return true;
}

// The names of a file or setting that cannot be used, told once per file.
class SkippedNames {
  public:
    void add(std::string_view name) {
        // Only the first name is kept, as the example for the message; the others are just
        // counted.
        if (count_++ == 0)
            first_ = name;
    }
    void report(const std::string& path) const {
        if (count_ > 0)
            showMessageCaption(nullptr, "Selection Rules", kMessageExclamation,
                               "%d entries of the rule file %s were skipped: their names cannot "
                               "be used (the first is '%s').",
                               count_, path.c_str(), first_.c_str());
    }

  private:
    int count_ = 0;
    std::string first_;
};

// Applies "rule set=true;rule set=false..." as the rule's rule-set defaults.
void applyRuleSetDefaults(SelectionRule& rule, std::string_view list, SkippedNames& skipped) {
    // An element without "=" is dropped silently, while one with an unusable rule-set name is
    // counted in skipped and the rest of the list still applies.
    forEachListElement(list, [&](std::string_view element) {
        std::string ruleSet, truth;
        if (!splitAssignment(element, ruleSet, truth))
            return;
        if (isValidRuleSetName(ruleSet))
            rule.setDefaultState(ruleSet, isTrue(truth));
        else
            skipped.add(ruleSet);
    });
}

// "DefaultValue": the default with no rule set, then "rule set=true|false"
// elements.
void parseDefaultValueText(SelectionRule& rule, std::string_view text, SkippedNames& skipped) {
    // Position decides the meaning: "true;Core=false;House=true" sets the general default on, then
    // Core off and House on. An empty text visits nothing and leaves the rule's defaults as they
    // were.
    bool first = true;
    forEachListElement(text, [&](std::string_view element) {
        if (first)
            rule.setDefaultState({}, isTrue(trimWhiteSpace(element)));
        else
            applyRuleSetDefaults(rule, element, skipped);
        first = false;
    });
}

// Rule-set defaults in name order, so that a file changes only where a
// default does.
std::string defaultValueText(const SelectionRule& rule) {
    // Copied into a vector so that the pairs can be sorted. The result has the form
    // parseDefaultValueText reads back, the general default first, as in
    // "true;Core=false;House=true".
    std::vector<std::pair<std::string, bool>> defaults(rule.ruleSetDefaults().begin(),
                                                       rule.ruleSetDefaults().end());
    std::sort(defaults.begin(), defaults.end(),
              [](const auto& a, const auto& b) { return compareTextNoCase(a.first, b.first) < 0; });
    std::string text = truthText(rule.defaultValue());
    for (const auto& [ruleSet, on] : defaults)
        text.append(";").append(ruleSet).append("=").append(truthText(on));
    return text;
}

// Names split at ";", trimmed, each once (without case), bad ones skipped.
class RuleSetNames {
  public:
    // May be called several times, and the first spelling of a name wins: "Core;core ;House" gives
    // Core and House. A null skipped drops bad names without a report.
    void addList(std::string_view list, SkippedNames* skipped) {
        forEachListElement(list, [&](std::string_view element) {
            std::string name = trimWhiteSpace(element);
            if (name.empty())
                return;
            if (!isValidRuleSetName(name)) {
                if (skipped)
                    skipped->add(name);
                return;
            }
            // The set stores its own copy, so the name can still be moved into the list, which
            // keeps the order of arrival.
            if (seen_.insert(name).second)
                names_.push_back(std::move(name));
        });
    }
    // Moves the list out while seen_ keeps its names, so this belongs after the last addList.
    std::vector<std::string> take() { return std::move(names_); }

  private:
    std::vector<std::string> names_;
    std::unordered_set<std::string, TextNoCaseHash, TextNoCaseEqual> seen_;
};

std::string joinRuleSets(const std::vector<std::string>& names) {
    std::string joined;
    // An empty joined text marks the first name, so no ";" leads the list; this relies on names
    // that are not empty.
    for (const std::string& name : names)
        joined.append(joined.empty() ? "" : ";").append(name);
    return joined;
}

std::string readKnownRuleSetList(SettingsHandle settings, std::string_view gameSystem) {
    return readSetting(settings, kRuleSetsName, gameSystem, "", kRuleValueBuffer);
}

// The file's names go in first and so settle order and spelling: "Core;House" from the file and
// "core;Epic" from the settings become "Core;House;Epic". Bad names are reported only for the
// file, since the user is told about that file.
void mergeRuleSets(SettingsHandle settings, GameSystemRecord& gameSystem, std::string_view fileList,
                   SkippedNames& skipped) {
    RuleSetNames names;
    names.addList(fileList, &skipped);
    names.addList(readKnownRuleSetList(settings, gameSystem.name), nullptr);
    writeRuleSetting(settings, kRuleSetsName, gameSystem.name, joinRuleSets(names.take()).c_str());
}

// The game system a rule file belongs to; empty when it names none.
std::string ruleFileGameSystem(const std::string& path) {
    return settingsStore().readIni(path, kConfigurationSection, "GameSystem", "",
                                   kGameSystemBuffer);
}

bool isRuleSection(std::string_view section) {
    return !equalTextNoCase(section, kConfigurationSection) &&
           !equalTextNoCase(section, kDefaultValuesSection);
}

// One rule section into its map; the duplicate of a rule read before is
// told and left out.
void readRuleSection(SettingsHandle settings, GameSystemRecord& gameSystem, const std::string& path,
                     const std::string& section, std::string_view ruleSet, SkippedNames& skipped) {
    SettingsStore& store = settingsStore();
    auto read = [&](const char* key) {
        return store.readIni(path, section, key, "", kRuleValueBuffer);
    };
    std::string type = read("Type");
    std::string value = read("Value");
    std::string description = read("Description");
    // Passed over without a message. This also covers the section that a renamed rule leaves
    // behind empty.
    if (type.empty() || value.empty() || description.empty())
        return;
    RuleKey key = splitRuleKey(section);
    std::string settingsSection = ruleSettingsSection(gameSystem.name, key.category);
    // The rule's state is kept in the settings under this section and name, so a rule that could
    // not be addressed there is not created at all.
    if (!isAddressableSetting(settingsSection, key.name)) {
        skipped.add(section);
        return;
    }
    RuleStateMap& map = findCategoryRuleMap(gameSystem, key.category);
    // The rule read first stays, whether it came from this file or an earlier one.
    if (map.find(key.name)) {
        showMessageCaption(nullptr, "Duplicate Rule", kMessageStop,
                           "The rule %s is duplicated in the file %s", key.name.c_str(),
                           path.c_str());
        return;
    }
    // Moves the parts of key away, so the map lookup and the duplicate message above, which need
    // them, have to come before.
    std::unique_ptr<SelectionRule> rule =
        createSelectionRule(gameSystem, type, std::move(settingsSection), std::move(key.category),
                            std::move(key.name), std::move(value), std::move(description));
    rule->setDuplicatesOnly(isTrue(read("DuplicatesOnly")));
    parseDefaultValueText(*rule, read("DefaultValue"), skipped);
    rule->setNegated(isTrue(read("Not")));
    rule->setFileName(std::string(fileNamePart(path)));
    rule->setCurrentState(ruleSet, rule->readStoredState(settings, ruleSet));
    // Comes after the setters, since applyRuleFields writes a rule only when it is marked
    // modified, and what was just read is already in the file.
    rule->setModified(false);
    map.insert(std::move(rule));
}

// Applies the pending "rule key=value" entries whose rule exists now; the
// others stay pending for files read later.
void resolvePendingDefaults(GameSystemRecord& gameSystem, SkippedNames& skipped) {
    std::vector<std::string> stillPending;
    // Each entry is split into copies, so one that finds no rule can go back whole. For
    // "Feats:Dodge=Core=true" the map of Feats is asked for Dodge, and if it is there, "Core=true"
    // is applied and the entry dropped. An entry that cannot be split also stays pending.
    for (std::string& entry : gameSystem.pendingRuleDefaults) {
        std::string ruleKey, value;
        SelectionRule* rule = nullptr;
        if (splitAssignment(entry, ruleKey, value)) {
            const RuleKey key = splitRuleKey(ruleKey);
            if (RuleStateMap* map = existingCategoryRuleMap(gameSystem, key.category))
                rule = map->find(key.name);
        }
        if (rule)
            applyRuleSetDefaults(*rule, value, skipped);
        else
            stillPending.push_back(std::move(entry));
    }
    gameSystem.pendingRuleDefaults = std::move(stillPending);
}

void reportIncompatibleFile(const SelectionRule& rule, const std::string& fileGameSystem,
                            const GameSystemRecord& gameSystem) {
    showMessageCaption(nullptr, "Incompatible Game System", kMessageExclamation,
                       "The file %s uses the %s game system. This rule uses %s and cannot be "
                       "written into this file.",
                       rule.fileName().c_str(), fileGameSystem.c_str(), gameSystem.name.c_str());
}

} // namespace

bool isValidRuleFileName(std::string_view fileName) {
    const std::string_view extension(kRuleFileExtension);
    // The length must exceed the extension's, so ".rules" alone is refused. This test stands first
    // because the subtraction after it would wrap around for a shorter name.
    return fileName.size() > extension.size() &&
           equalTextNoCase(fileName.substr(fileName.size() - extension.size()), extension) &&
           fileName.find_first_of("\\/:*?\"<>|") == std::string_view::npos &&
           isAddressableSetting(fileName, "GameSystem");
}

bool isValidRuleSetName(std::string_view name) {
    return isValidSettingName(name, kMaxRuleSetName);
}

bool checkRuleSetName(std::string_view name) {
    return checkSettingName(name, kMaxRuleSetName);
}

// Only the first ":" counts: "Feats: Dodge" gives Feats and Dodge, and "a:b:c" gives a and "b:c".
// A key such as ":Dodge" is kept whole as the name, colon included and untrimmed.
RuleKey splitRuleKey(std::string_view key) {
    const std::size_t colon = key.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {std::string(), std::string(key)};
    return {trimWhiteSpace(key.substr(0, colon)), trimWhiteSpace(key.substr(colon + 1))};
}

std::string ruleKeyText(const SelectionRule& rule) {
    if (rule.category().empty())
        return rule.name();
    return rule.category() + ":" + rule.name();
}

void readSelectionRuleFile(GameSystemRecord& gameSystem, const std::string& path,
                           std::string_view ruleSet) {
    SettingsBatch settings;
    SettingsStore& store = settingsStore();
    SkippedNames skipped;
    const std::string fileRuleSets =
        store.readIni(path, kConfigurationSection, kRuleSetsName, "", kRuleValueBuffer);
    // A file that lists no rule sets leaves the known names in the settings untouched.
    if (!fileRuleSets.empty())
        mergeRuleSets(settings, gameSystem, fileRuleSets, skipped);
    for (const std::string& section : store.iniSectionNames(path))
        if (isRuleSection(section))
            readRuleSection(settings, gameSystem, path, section, ruleSet, skipped);
    // Has to follow the rule sections, so that the file's own rules are in the maps when the
    // entries are resolved. Entries left over from earlier files get another try in the same pass.
    for (const std::string& key : store.iniKeys(path, kDefaultValuesSection))
        gameSystem.pendingRuleDefaults.push_back(
            key + "=" + store.readIni(path, kDefaultValuesSection, key, "", kRuleValueBuffer));
    resolvePendingDefaults(gameSystem, skipped);
    skipped.report(path);
}

void scanSelectionRuleFiles(std::string_view ruleSet) {
    const std::string& directory = shellDirectories().source;
    std::error_code error;
    // With the error argument, a directory that cannot be opened gives an iterator already at its
    // end, so nothing is read and nothing is thrown.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string fileName = entry.path().filename().string();
        // Also leaves out a directory whose name ends in .rules.
        if (!entry.is_regular_file(error) || !isValidRuleFileName(fileName))
            continue;
        const std::string path = joinPath(directory, fileName);
        const std::string gameSystemName = ruleFileGameSystem(path);
        // A file that names no game system is left out silently, unlike one whose name cannot be
        // used, which the user is told about below.
        if (gameSystemName.empty())
            continue;
        if (!isValidSettingName(gameSystemName, kMaxGameSystemName)) {
            showMessageCaption(nullptr, "Selection Rules", kMessageExclamation,
                               "The rule file %s names the game system '%s', which cannot be "
                               "used; the file was not read.",
                               path.c_str(), gameSystemName.c_str());
            continue;
        }
        // The game system may be one not known before; when no record comes back, the file is not
        // read.
        if (GameSystemRecord* gameSystem = findOrAddGameSystem(gameSystemName, gameSystemList))
            readSelectionRuleFile(*gameSystem, path, ruleSet);
    }
}

void loadSelectionRuleFiles() {
    scanSelectionRuleFiles({});
}

bool prepareRuleFile(const SelectionRule& rule, GameSystemRecord& gameSystem, std::string* path) {
    if (!isValidRuleFileName(rule.fileName())) {
        showMessageCaption(nullptr, "Selection Rules", kMessageExclamation,
                           "'%s' cannot be used as the name of a rule file.",
                           rule.fileName().c_str());
        return false;
    }
    const std::string fullPath = joinPath(shellDirectories().source, rule.fileName());
    // A missing file and one without a GameSystem entry both give an empty text here. Either is
    // then claimed for this game system by writing the entry, which also creates a missing file.
    const std::string fileGameSystem =
        settingsStore().iniFileExists(fullPath) ? ruleFileGameSystem(fullPath) : std::string();
    if (fileGameSystem.empty()) {
        if (!writeRuleFileKey(fullPath, kConfigurationSection, "GameSystem",
                              gameSystem.name.c_str()))
            return false;
    } else if (!equalTextNoCase(fileGameSystem, gameSystem.name)) {
        // The file already belongs to another game system, so nothing has been written to it.
        reportIncompatibleFile(rule, fileGameSystem, gameSystem);
        return false;
    }
    // Set on success only. Callers that just want the check, as createNewRule does, pass null.
    if (path)
        *path = fullPath;
    return true;
}

bool SelectionRule::save(GameSystemRecord& gameSystem) {
    std::string path;
    if (!prepareRuleFile(*this, gameSystem, &path))
        return false;
    // Built from the rule's present name, so saving after a rename writes a new section and leaves
    // the old one for removeOldSection.
    const std::string section = ruleKeyText(*this);
    // The table below holds bare pointers, so this text and the defaults need named strings that
    // live until the last key is written.
    const std::string type(typeName());
    const std::string defaults = defaultValueText(*this);
    const std::pair<const char*, const char*> keys[] = {
        {"Type", type.c_str()},
        {"Value", value().c_str()},
        {"Description", description().c_str()},
        {"DuplicatesOnly", truthText(duplicatesOnly())},
        {"DefaultValue", defaults.c_str()},
        {"Not", truthText(negated())},
    };
    // Stops at the first write that fails; keys written before it stay in the file and later ones
    // are not tried.
    return std::all_of(std::begin(keys), std::end(keys), [&](const auto& key) {
        return writeRuleFileKey(path, section, key.first, key.second);
    });
}

std::vector<std::string> knownRuleSets(std::string_view gameSystem) {
    SettingsBatch settings;
    RuleSetNames names;
    // Going through RuleSetNames drops repeated and unusable names from the result, while the
    // setting itself is not rewritten.
    names.addList(readKnownRuleSetList(settings, gameSystem), nullptr);
    return names.take();
}

bool writeKnownRuleSets(std::string_view gameSystem, const std::vector<std::string>& names) {
    SettingsBatch settings;
    // The names are joined as given, without a check here. A name holding ";" would come back as
    // two from knownRuleSets, so callers need names that isValidRuleSetName accepts.
    return writeRuleSetting(settings, kRuleSetsName, gameSystem, joinRuleSets(names).c_str());
}
