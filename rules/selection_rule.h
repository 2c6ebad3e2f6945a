#pragma once
// Selection rules: which items of a game system's data sheets are offered
// when the user picks items for a sheet. A rule belongs to one game system
// and to one category or none; its kind decides what its value means. Whether
// a rule is on is kept per rule set (a named collection of on/off states);
// with no rule set each rule has one plain state.
//
// Rules live in the RuleStateMaps of their game system (rules/rule_state_map.h),
// are read from and written to .rules files (rules/rule_file.h) and are put
// together for one offering of items by rules/rule_set.h.
//
// What the Selection Rules dialog and the rule editors do with them:
// - list the rules: forEachRuleMap, then RuleStateMap::forEach;
// - the rule sets: knownRuleSets, writeKnownRuleSets, checkRuleSetName;
// - ticks: currentState, setCurrentState and storeState for a rule set;
// - a new rule: createSelectionRule, setFileName, setNew, then
//   findCategoryRuleMap(...).insert and save;
// - a changed rule: its setters, then save; a new name through
//   RuleStateMap::rename, after the old section was written as deleted;
// - a deleted rule: setDeleted, an empty value and description, save (the
//   reader skips such a section from then on), then RuleStateMap::remove.

#include "core/settings_store.h"
#include "core/text_compare.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct CharacterSheet;
struct GameSystemRecord;
struct ItemRecord;
class RuleTreeNode;

// The tree that shows rules while the Selection Rules dialog is open; the
// dialog implements it. A rule that changes the tick of another rule asks it
// to redraw that rule's image.
class RuleTreeView {
  public:
    virtual ~RuleTreeView() = default;
    virtual void updateTick(RuleTreeNode& node) = 0;
};

// Everything the rule tree shows: rules, and the dialog's category nodes.
class RuleTreeNode {
  public:
    virtual ~RuleTreeNode() = default;
    virtual bool isTicked() const = 0;
    // Sets the tick and returns it.
    virtual bool setTicked(bool ticked) = 0;
    // The text the tree shows.
    virtual std::string getText() const = 0;
    virtual bool isGroup() const { return false; }

    void* treeItem = nullptr; // the tree item while the node is shown; not owned
};

// The type names of the rule kinds, in the order a chooser lists them.
inline constexpr const char* kExpressionRuleType = "Expression";
inline constexpr const char* kRequirementRuleType = "Requirement";
inline constexpr const char* kSuppressCategoryRuleType = "Suppress Category";
inline constexpr const char* kSuppressItemRuleType = "Suppress Item";
inline constexpr const char* kSuppressItemPrefixRuleType = "Suppress Item Prefix";
inline constexpr const char* kSuppressDatasheetIdRuleType = "Suppress Datasheet ID";
inline constexpr const char* kSuppressSublistRuleType = "Suppress Sublist";
inline constexpr const char* kRulesListRuleType = "Rules List";
const std::vector<std::string_view>& selectionRuleTypeNames();

// One rule. The kinds derive from it and differ in typeName and test; a
// plain SelectionRule is the "Expression" kind (its value a formula that
// lets the item be offered when its result is a non-empty text or a
// non-zero integer).
class SelectionRule : public RuleTreeNode {
  public:
    SelectionRule(std::string settingsSection, std::string category, std::string name,
                  std::string value, std::string description);

    bool isTicked() const override { return ticked_; }
    bool setTicked(bool ticked) override;
    // The description.
    std::string getText() const override { return description_; }

    // Copies name, settings section, value and description.
    virtual void assign(const SelectionRule& other);
    virtual std::string_view typeName() const { return kExpressionRuleType; }
    // Whether the rule lets the item be offered; previous is the item before
    // it in the chain on offer (none for the first). The caller has pushed
    // the item look-up for the sheet (rulesAllowItem does).
    bool test(CharacterSheet& sheet, ItemRecord& item, const ItemRecord* previous);
    // Writes the rule into its .rules file in the source directory; false
    // after a message when it cannot (rules/rule_file.cpp).
    bool save(GameSystemRecord& gameSystem);
    // Only "Rules List" rules use the tree: while attached, ticking one ticks
    // the rules it lists and redraws them in the view.
    virtual void attachTree(RuleTreeView* /*view*/) {}
    virtual void detachTree() {}

    const std::string& name() const { return name_; }
    const std::string& category() const { return category_; }
    const std::string& value() const { return value_; }
    const std::string& description() const { return description_; }
    // "Rules\<game system>" or "Rules\<game system>\<category>".
    const std::string& settingsSection() const { return settingsSection_; }
    // The .rules file (a name without directory) that holds the rule.
    const std::string& fileName() const { return fileName_; }
    bool duplicatesOnly() const { return duplicatesOnly_; }
    bool negated() const { return not_; }
    bool plainState() const { return plainState_; }
    bool defaultValue() const { return defaultValue_; }
    // The defaults per rule set, by name without case.
    const auto& ruleSetDefaults() const { return ruleSetDefaults_; }
    bool isModified() const { return modified_; }
    bool isDeleted() const { return deleted_; }
    bool isNew() const { return new_; }

    // Each marks the rule modified when the value changes (with case).
    void setName(std::string name);
    void setValue(std::string value);
    void setDescription(std::string description);
    void setDuplicatesOnly(bool on);
    void setNegated(bool on);
    void setFileName(std::string fileName);
    void setDeleted(bool deleted) { deleted_ = deleted; }
    void setModified(bool modified) { modified_ = modified; }
    void setNew(bool isNew) { new_ = isNew; }

    // States per rule set; an empty ruleSet means no rule set.
    // The section of the rule's stored states: "Rules\G\~R\K" for game
    // system G, rule set R and category K ("Rules\G\~R" without category).
    std::string stateSection(std::string_view ruleSet) const;
    bool defaultState(std::string_view ruleSet) const;
    void setDefaultState(std::string_view ruleSet, bool on);
    // The stored state, the default state when none is stored.
    bool readStoredState(SettingsHandle settings, std::string_view ruleSet) const;
    // The plain state without a rule set; otherwise the program-wide state
    // cache, filled from the settings on first use (or from the default
    // state without settings).
    bool currentState(SettingsHandle settings, std::string_view ruleSet) const;
    void setCurrentState(std::string_view ruleSet, bool on);
    // Stores currentState; false after a message when it cannot be written.
    bool storeState(SettingsHandle settings, std::string_view ruleSet) const;

  protected:
    // The kind's own test, after the pre-test; before the not flag.
    virtual bool allows(CharacterSheet& sheet, ItemRecord& item) const;
    // Whether the pre-test and the not flag apply ("Rules List" and
    // "Requirement" differ).
    virtual bool usesPreTest() const { return true; }
    virtual bool usesNotFlag() const { return true; }

  private:
    std::string stateKey(std::string_view ruleSet) const;

    bool plainState_ = false;
    bool ticked_ = false;
    bool modified_ = false;
    bool deleted_ = false;
    bool duplicatesOnly_ = false;
    bool defaultValue_ = false;
    bool not_ = false;
    bool new_ = false;
    std::unordered_map<std::string, bool, TextNoCaseHash, TextNoCaseEqual> ruleSetDefaults_;
    std::string fileName_;
    std::string settingsSection_;
    std::string category_;
    std::string name_;
    std::string value_;
    std::string description_;
};

// The rule of the kind whose type name is the given one (without case); any
// other name, an empty one too, gives an "Expression" rule. The game system
// is the one a "Rules List" looks its rules up in.
std::unique_ptr<SelectionRule> createSelectionRule(GameSystemRecord& gameSystem,
                                                   std::string_view typeName,
                                                   std::string settingsSection,
                                                   std::string category, std::string name,
                                                   std::string value, std::string description);

// "Rules\<game system>", followed by "\<category>" when there is one.
std::string ruleSettingsSection(std::string_view gameSystem, std::string_view category);
