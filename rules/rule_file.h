#pragma once
// The .rules files of the source directory: ini files, each belonging to one
// game system, holding its selection rules one section per rule. The on/off
// states are not in them but in the settings (SelectionRule::storeState), and
// so are the rule-set names known for each game system.
//
// A file:
//   [Configuration]
//   GameSystem=<name>
//   Rulesets=<rule set>;<rule set>
//   [<category>:<rule name>]        (or [<rule name>] without category)
//   Type=<type name>
//   Value=<by kind>
//   Description=<text the rule tree shows>
//   DuplicatesOnly=true|false
//   DefaultValue=true|false;<rule set>=true|false...
//   Not=true|false
//   [DefaultValues]
//   <rule key>=<rule set>=true|false;...

#include <string>
#include <string_view>
#include <vector>

struct GameSystemRecord;
class SelectionRule;

inline constexpr const char* kRuleFileExtension = ".rules";

// Reads every rule file of the source directory into the rule maps of its
// game system, the plain states loaded (at start-up, and again after every
// game system has been freed).
void loadSelectionRuleFiles();
// The same, loading each rule's state for the rule set (empty: none).
void scanSelectionRuleFiles(std::string_view ruleSet);
// Reads one file, which the caller found to be of the game system, into the
// game system's maps. Default values for rules that no file has defined yet
// stay pending for the files read later.
void readSelectionRuleFile(GameSystemRecord& gameSystem, const std::string& path,
                           std::string_view ruleSet);

// Makes sure the rule's file exists and belongs to the game system, and
// gives its full path. False after a message when it belongs to another
// game system, its name is not a plain .rules file name or it cannot be
// written.
bool prepareRuleFile(const SelectionRule& rule, GameSystemRecord& gameSystem, std::string* path);

// Whether the text can name a rule file: a plain file name (no directory,
// nothing a file name may not hold) with the .rules extension.
bool isValidRuleFileName(std::string_view fileName);
// Whether the text can name a rule set: it becomes part of settings
// sections and of ";"- and "="-separated lists. checkRuleSetName tells the
// user why a name is refused.
bool isValidRuleSetName(std::string_view name);
bool checkRuleSetName(std::string_view name);

// A rule key, the name of a rule's section: "category:name" (both trimmed),
// or the whole key as the name when it has no ":" or begins with one.
struct RuleKey {
    std::string category;
    std::string name;
};
RuleKey splitRuleKey(std::string_view key);
// "category:name", or the name alone without category.
std::string ruleKeyText(const SelectionRule& rule);

// The rule-set names known for the game system (settings section
// "Rulesets"), each once.
std::vector<std::string> knownRuleSets(std::string_view gameSystem);
// Replaces them; false after a message when the settings cannot be written.
bool writeKnownRuleSets(std::string_view gameSystem, const std::vector<std::string>& names);
