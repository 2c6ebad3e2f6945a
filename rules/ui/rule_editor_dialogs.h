#pragma once
// The small dialogs of the Selection Rules dialog: editing one rule,
// choosing the kind, category and file of a new one, naming a new category.

#include "core/ui/dialog_base.h"

#include <memory>
#include <string>

struct GameSystemRecord;
class SelectionRule;

// The editors end with 1 after OK was accepted and 2 on Cancel.
class RuleEditorDialog : public DialogBase {
  public:
    using DialogBase::DialogBase;

  protected:
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;
    // What OK takes from the controls; false keeps the dialog open.
    virtual bool accept() = 0;
};

// "EditRule": accepted when the rule was stored (and written when it
// changed).
class EditRuleDialog : public RuleEditorDialog {
  public:
    EditRuleDialog(GameSystemRecord& gameSystem, std::string ruleSet, SelectionRule& rule,
                   HWND owner);

  protected:
    BOOL onInitDialog() override;
    bool accept() override;

  private:
    GameSystemRecord& gameSystem_;
    std::string ruleSet_;
    SelectionRule& rule_;
};

// "NewRule": accepted with kind() and, for a new rule, takeRule().
class NewRuleDialog : public RuleEditorDialog {
  public:
    enum Kind { kNothing, kRuleCreated, kCategoryWanted };

    NewRuleDialog(HWND owner, GameSystemRecord& gameSystem);
    ~NewRuleDialog() override;

    Kind kind() const { return kind_; }
    std::unique_ptr<SelectionRule> takeRule();

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;
    bool accept() override;

  private:
    GameSystemRecord& gameSystem_;
    Kind kind_ = kNothing;
    std::unique_ptr<SelectionRule> rule_;
};

// "NewCategory": accepted with a name that can be used.
class NewCategoryDialog : public RuleEditorDialog {
  public:
    explicit NewCategoryDialog(HWND owner);
    const std::string& name() const { return name_; }

  protected:
    BOOL onInitDialog() override;
    bool accept() override;

  private:
    std::string name_;
};

// The open-file dialog for a rule file of the source directory; on success
// the chosen file's name (without directory) replaces fileName.
bool browseRuleFile(HWND owner, std::string& fileName);
