/*
 * Runs the dialog in which the rules of one game system are ticked, edited, added and deleted and
 * its rule sets are managed. The rules belong to the game system's maps and the tree only points
 * to them, so one set of rule objects carries the ticks of whichever rule set is current. For that
 * reason the ticks are saved under the current set before another one is chosen, and then loaded
 * again for the new one. Opening loads the ticks, fills the tree and attaches the rules to it;
 * closing detaches them, and the destructor clears what still refers to the tree.
 */
#include "rules/ui/selection_rules_dialog.h"

#include "core/host.h"
#include "core/settings_store.h"
#include "core/text_compare.h"
#include "core/text_trim.h"
#include "core/ui/dialog_base.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"
#include "rules/rule_file.h"
#include "rules/rule_set_choice.h"
#include "rules/rule_state_map.h"
#include "rules/rule_tree_states.h"
#include "rules/selection_rule.h"
#include "rules/ui/rule_editor_dialogs.h"
#include "rules/ui/rule_tree_window.h"
#include "sheet/game_systems.h"

#include <string>

namespace {

constexpr int kSelectionRulesHelp = 208;
constexpr int kAddRuleSetHelp = 258;

// The folder of one category in the tree.
class RuleGroupNode : public RuleTreeNode {
  public:
    explicit RuleGroupNode(std::string name) : name_(std::move(name)) {}
    bool isTicked() const override { return false; }
    // A folder has no tick, so setting one does nothing.
    bool setTicked(bool) override { return false; }
    std::string getText() const override { return name_; }
    // selectedRule() relies on this to tell folders from rules before it casts a node.
    bool isGroup() const override { return true; }

  private:
    std::string name_;
};

// The game system and the sheet's rule set are not copied and must outlive the dialog.
class SelectionRulesDialog : public DialogBase {
  public:
    SelectionRulesDialog(HWND owner, GameSystemRecord& gameSystem, std::string_view category,
                         ItemText* sheetRuleSet);
    ~SelectionRulesDialog() override;

    // The rule-set name typed into "Add Rule Set"; false to keep it open.
    bool addRuleSet(const std::string& name);

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;
    INT_PTR onNotify(WPARAM wParam, LPARAM lParam) override;

  private:
    void fillTree(SettingsHandle settings);
    void fillRuleSets();
    void updateButtons();
    void attachRules(bool attach);
    void saveStates();
    void switchRuleSet(std::size_t index);
    // After a rule set was added or deleted: the box, the ticks of the set
    // now chosen, and the known rule sets in the settings.
    void showChangedRuleSets();
    void newRule();
    void newCategory();
    void deleteRule();
    void changeRule();
    void deleteRuleSet();
    void finish(int id);
    SelectionRule* selectedRule() const;

    GameSystemRecord& gameSystem_;
    std::string category_;
    ItemText* sheetRuleSet_;
    RuleSetChoice ruleSets_;
    RuleTreeWindow* tree_ = nullptr; // owned by the control
    // Set once a save has stored something and never reset, so a save made while switching rule
    // sets still counts at OK.
    bool saved_ = false;
};

// Passes the typed name to the rules dialog, which does all the work while this dialog is still
// open. The caller therefore needs no result from it.
class AddRuleSetDialog : public DialogBase {
  public:
    AddRuleSetDialog(HWND owner, SelectionRulesDialog& rules)
        : DialogBase("AddRuleSet", owner, kAddRuleSetHelp), rules_(rules) {}

  protected:
    BOOL onInitDialog() override {
        centerDialog();
        return TRUE;
    }
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        if (id != IDOK)
            return DialogBase::onCommand(id, wParam, lParam);
        std::string name;
        getItemText(IDC_ADDRULESET_NAME, name);
        // A refused name leaves the dialog open with the text as typed.
        if (rules_.addRuleSet(trimWhiteSpace(name)))
            end(1);
        return TRUE;
    }

  private:
    SelectionRulesDialog& rules_;
};

// Empty both when there is no sheet (null slot) and when the sheet has no rule set (empty slot).
std::string sheetRuleSetText(const ItemText* slot) {
    return slot && *slot ? **slot : std::string();
}

SelectionRulesDialog::SelectionRulesDialog(HWND owner, GameSystemRecord& gameSystem,
                                           std::string_view category, ItemText* sheetRuleSet)
    : DialogBase("SelectionRules", owner, kSelectionRulesHelp), gameSystem_(gameSystem),
      category_(category), sheetRuleSet_(sheetRuleSet),
      ruleSets_(knownRuleSets(gameSystem.name), sheetRuleSetText(sheetRuleSet)) {}

// The folders and item handles are stored in the game system, which outlives the dialog. A handle
// left behind would refer to a destroyed tree, and a folder left behind would make newCategory()
// believe it is already shown.
SelectionRulesDialog::~SelectionRulesDialog() {
    forEachRuleMap(gameSystem_, [](const std::string&, RuleStateMap& map) {
        map.groupNode.reset();
        map.forEach([](SelectionRule& rule) { rule.treeItem = nullptr; });
    });
}

BOOL SelectionRulesDialog::onInitDialog() {
    centerDialog();
    fillWindowTextPlaceholder(window_, gameSystem_.name);
    tree_ = &subclassWindow<RuleTreeWindow>(getItem(IDC_RULES_TREE));
    {
        SettingsBatch settings;
        fillTree(settings);
    }
    fillRuleSets();
    // Attached after loading and inserting; until then insertNode picks the image from each rule's
    // tick.
    attachRules(true);
    updateButtons();
    return TRUE;
}

void SelectionRulesDialog::fillTree(SettingsHandle settings) {
    // Must come first, because insertNode reads each rule's tick to choose its image.
    tickRulesFromStates(gameSystem_, settings, ruleSets_.current());
    // Called for their effect, with the results ignored: a map then exists for the rules without a
    // category and for each known category, so a category without rules gets its folder too.
    findCategoryRuleMap(gameSystem_, {});
    for (const DataSheetCategory& category : gameSystem_.categories)
        findCategoryRuleMap(gameSystem_, category.name);
    forEachRuleMap(gameSystem_, [&](const std::string& category, RuleStateMap& map) {
        RuleTreeNode* parent = nullptr;
        // Rules without a category have no folder and go to the root.
        if (!category.empty()) {
            map.groupNode = std::make_unique<RuleGroupNode>(category);
            parent = map.groupNode.get();
            tree_->insertNode(*parent, nullptr);
        }
        map.forEach([&](SelectionRule& rule) { tree_->insertNode(rule, parent); });
        // Done after the rules are inserted, since a folder without children cannot be expanded.
        // Case is ignored, so "weapons" opens "Weapons".
        if (parent && !category_.empty() && equalTextNoCase(category, category_)) {
            tree_->expandNode(*parent, TVE_EXPAND);
            tree_->selectNode(*parent);
        }
    });
}

// The index in the box is used as the index into entries(), so the box must keep the order in
// which they are added. Setting the selection by message sends no CBN_SELCHANGE, so refilling does
// not switch the rule set.
void SelectionRulesDialog::fillRuleSets() {
    HWND box = getItem(IDC_RULES_RULE_SET);
    SendMessageA(box, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : ruleSets_.entries())
        SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    SendMessageA(box, CB_SETCURSEL, ruleSets_.selected(), 0);
}

void SelectionRulesDialog::updateButtons() {
    const LRESULT selected = SendMessageA(getItem(IDC_RULES_RULE_SET), CB_GETCURSEL, 0, 0);
    // Entry 0 stands for no rule set and cannot be deleted; -1 means no selection. Deleting starts
    // at 1.
    EnableWindow(getItem(IDC_RULES_DELETE_RULE_SET), selected >= 1);
    const bool rule = selectedRule() != nullptr;
    EnableWindow(getItem(IDC_RULES_CHANGE), rule);
    EnableWindow(getItem(IDC_RULES_DELETE), rule);
}

// Null for a folder, for no selection and before the tree is set up. The cast holds because the
// tree contains only folders and rules.
SelectionRule* SelectionRulesDialog::selectedRule() const {
    RuleTreeNode* node = tree_ ? tree_->selectedNode() : nullptr;
    return node && !node->isGroup() ? static_cast<SelectionRule*>(node) : nullptr;
}

void SelectionRulesDialog::attachRules(bool attach) {
    forEachRuleMap(gameSystem_, [&](const std::string&, RuleStateMap& map) {
        map.forEach([&](SelectionRule& rule) {
            if (attach)
                rule.attachTree(tree_);
            else
                rule.detachTree();
        });
    });
}

void SelectionRulesDialog::saveStates() {
    SettingsBatch settings;
    if (saveRuleStates(gameSystem_, settings, ruleSets_.current()))
        saved_ = true;
}

// saveStates() writes under the current set, so it has to run before select(). Going from A to B
// stores the ticks as those of A, then gives the same rules the ticks of B; in the other order,
// A's ticks would be written to B.
void SelectionRulesDialog::switchRuleSet(std::size_t index) {
    saveStates();
    ruleSets_.select(index);
    SettingsBatch settings;
    reloadRuleStates(gameSystem_, settings, ruleSets_.current(), tree_);
}

void SelectionRulesDialog::showChangedRuleSets() {
    fillRuleSets();
    SettingsBatch settings;
    reloadRuleStates(gameSystem_, settings, ruleSets_.current(), tree_);
    // Written at once and not at OK, so Cancel does not take back an added or deleted rule set.
    writeKnownRuleSets(gameSystem_.name, ruleSets_.known());
}

bool SelectionRulesDialog::addRuleSet(const std::string& name) {
    if (!checkNewRuleSetName(ruleSets_, name))
        return false;
    // The ticks on screen still belong to the old set and are stored there before the new one is
    // added.
    saveStates();
    ruleSets_.add(name);
    showChangedRuleSets();
    return true;
}

void SelectionRulesDialog::deleteRuleSet() {
    const LRESULT selected = SendMessageA(getItem(IDC_RULES_RULE_SET), CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return;
    if (selected == 0) {
        showMessageCaption(window_, "Cannot Delete", kMessageExclamation,
                           "This rule set cannot be deleted.");
        return;
    }
    const std::string name = ruleSets_.entries()[static_cast<std::size_t>(selected)];
    // No and Cancel both leave the rule set alone.
    if (showMessageCaption(window_, "Delete Rule Set?", kMessageYesNoCancel | kMessageQuestion,
                           "Do you want to delete the rule set '%s'?\r\n\r\nAny character sheets "
                           "using the rule set will retain their settings. To delete the rule "
                           "set completely, all character sheets using it must be changed to use "
                           "a different rule set.",
                           name.c_str()) != kAnswerYes)
        return;
    // The states shown become those of no rule set, so OK cannot give a
    // sheet the deleted set.
    saveStates();
    ruleSets_.remove(static_cast<std::size_t>(selected));
    showChangedRuleSets();
}

void SelectionRulesDialog::newCategory() {
    NewCategoryDialog dialog(window_);
    if (dialog.doModal() != 1)
        return;
    RuleStateMap& map = findCategoryRuleMap(gameSystem_, dialog.name());
    // The category already has a folder. Replacing it would free the node that its tree item
    // points to.
    if (map.groupNode)
        return;
    map.groupNode = std::make_unique<RuleGroupNode>(dialog.name());
    tree_->insertNode(*map.groupNode, nullptr);
}

// Works in two steps: the first dialog creates the rule, the second fills it in. Until the map
// takes it, the rule is owned here, so cancelling the editor discards it.
void SelectionRulesDialog::newRule() {
    NewRuleDialog chooser(window_, gameSystem_);
    if (chooser.doModal() != 1)
        return;
    if (chooser.kind() == NewRuleDialog::kCategoryWanted) {
        newCategory();
        return;
    }
    std::unique_ptr<SelectionRule> rule = chooser.takeRule();
    if (!rule)
        return;
    // attachRules() ran when the dialog opened and did not reach this rule.
    rule->attachTree(tree_);
    EditRuleDialog editor(gameSystem_, ruleSets_.current(), *rule, window_);
    if (editor.doModal() != 1)
        return;
    rule->setNew(false);
    RuleStateMap& map = findCategoryRuleMap(gameSystem_, rule->category());
    // Taken before the move, which empties the pointer but leaves the rule at its address.
    SelectionRule& added = *rule;
    if (!map.insert(std::move(rule)))
        return;
    // Without a folder the rule goes to the root.
    tree_->insertNode(added, map.groupNode.get());
    tree_->selectNode(added);
}

// Takes the rule out of the tree but only marks it as deleted; this method does not remove it from
// its map. Its item handle is now null, so later tick updates skip it.
void SelectionRulesDialog::deleteRule() {
    if (SelectionRule* rule = selectedRule()) {
        tree_->removeNode(*rule);
        rule->setDeleted(true);
    }
}

void SelectionRulesDialog::changeRule() {
    SelectionRule* rule = selectedRule();
    if (!rule)
        return;
    EditRuleDialog editor(gameSystem_, ruleSets_.current(), *rule, window_);
    // The edit may have changed the text and with it the place among the siblings.
    if (editor.doModal() == 1)
        tree_->refreshNode(*rule);
}

// Ends the dialog with 1 when OK changed something, else 0. Only OK touches the sheet and saves
// the ticks shown; Cancel gives 0 even when an earlier switch of rule sets saved some.
void SelectionRulesDialog::finish(int id) {
    int result = 0;
    if (id == IDOK) {
        // Compared by text, so choosing the rule set the sheet already has is no change.
        if (sheetRuleSet_ && sheetRuleSetText(sheetRuleSet_) != ruleSets_.current()) {
            *sheetRuleSet_ =
                ruleSets_.current().empty() ? ItemText() : ItemText(ruleSets_.current());
            result = 1;
        }
        saveStates();
        if (saved_)
            result = 1;
    }
    // Needed on Cancel too, since the rules live on after the tree is gone.
    attachRules(false);
    end(result);
}

// Cases that break may have changed the selection or the rule sets and go on to updateButtons();
// those that return have no need of it.
BOOL SelectionRulesDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    switch (id) {
    case IDOK:
    case IDCANCEL:
        finish(id);
        return TRUE;
    case IDC_RULES_NEW:
        newRule();
        break;
    case IDC_RULES_DELETE:
        deleteRule();
        break;
    case IDC_RULES_CHANGE:
        changeRule();
        return TRUE;
    case IDC_RULES_RULE_SET:
        // The box sends other notifications too, such as opening its list; only a new selection
        // switches the set.
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return FALSE;
        if (const LRESULT index = SendMessageA(getItem(id), CB_GETCURSEL, 0, 0); index >= 0)
            switchRuleSet(static_cast<std::size_t>(index));
        break;
    case IDC_RULES_ADD_RULE_SET: {
        AddRuleSetDialog dialog(window_, *this);
        dialog.doModal();
        break;
    }
    case IDC_RULES_DELETE_RULE_SET:
        deleteRuleSet();
        break;
    default:
        return DialogBase::onCommand(id, wParam, lParam);
    }
    updateButtons();
    return TRUE;
}

INT_PTR SelectionRulesDialog::onNotify(WPARAM wParam, LPARAM lParam) {
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    // Notifications that arrive before the tree is subclassed have no object to go to and are left
    // to the base class.
    if (header.idFrom != IDC_RULES_TREE || !tree_)
        return DialogBase::onNotify(wParam, lParam);
    switch (header.code) {
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
        updateButtons();
        break;
    case NM_DBLCLK:
        // Posted as if Change had been pressed, so the editor opens after the tree has finished
        // with the click. On a folder, changeRule() finds no rule and does nothing.
        PostMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_RULES_CHANGE, BN_CLICKED), 0);
        break;
    default:
        tree_->onNotify(header);
        break;
    }
    return FALSE;
}

} // namespace

int showSelectionRulesDialog(HWND owner, GameSystemRecord& gameSystem, std::string_view category,
                             ItemText* sheetRuleSet) {
    SelectionRulesDialog dialog(owner, gameSystem, category, sheetRuleSet);
    // Any other end, a failure to open included, counts as no change.
    return dialog.doModal() == 1 ? 1 : 0;
}
