#pragma once
// What the rule editor dialogs accept and write: the fields of one rule, a
// new rule of a kind, category and file, and the name of a new category.
// Each refusal is told to the user; the dialog then stays open.

#include <memory>
#include <string>
#include <string_view>

struct GameSystemRecord;
class SelectionRule;

// What the dialogs show for "no category".
inline constexpr const char* kNoCategoryText = "(None)";

// The fields of the Edit Rule dialog.
struct RuleFields {
    std::string name;
    std::string value;
    std::string description;
    bool duplicatesOnly = false;
    bool negated = false;
    bool activeByDefault = false; // for the rule set being edited
};

RuleFields ruleFieldsOf(const SelectionRule& rule, std::string_view ruleSet);

// "file:category", or "file:(None)" for a rule without category.
std::string ruleLocationText(const SelectionRule& rule);

// Stores the fields into the rule and, when that changed it, writes it to
// its file. A renamed rule that is in its category's map is filed there
// under the new name, and its old section is removed from the file. False
// after a message when the dialog must stay: a name that is taken or cannot
// be used, an empty field, a failed write (the old name then stays).
bool applyRuleFields(GameSystemRecord& gameSystem, SelectionRule& rule, std::string_view ruleSet,
                     const RuleFields& fields);

// "<game system>.rules", the file a new rule goes to unless the user says.
std::string defaultRuleFileName(const GameSystemRecord& gameSystem);

// A new rule of the type in the category (empty: none) and file, marked new
// and not yet in any map; the file is created when missing. Null after a
// message when the file name is empty or refused.
std::unique_ptr<SelectionRule> createNewRule(GameSystemRecord& gameSystem,
                                             std::string_view typeName, std::string_view category,
                                             std::string fileName);

// Whether a name the user typed can name a new category of rules; tells
// why not.
bool checkNewCategoryName(std::string_view name);
