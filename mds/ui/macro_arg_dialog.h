#pragma once
// The dialogs that ask for the value of a macro argument whose type $$argtype
// made: what both share, and their entry points.

#include "core/ui/dialog_base.h"

#include <windows.h>

#include <string>

struct ChooseArgType;
struct ListArgType;
struct MacroArgType;

class MacroArgDialog : public DialogBase {
  public:
    MacroArgDialog(const char* templateName, HWND parent, MacroArgType& type);
    ~MacroArgDialog() override;

  protected:
    // Cancel, Macro Help and Help.
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;
    // The topic Help opens.
    virtual int helpContext() const = 0;
    // Caption and prompt from the type.
    void showTitleAndPrompt();
    void makeDefault(int id) { setDefaultButton(defaultButton_, id); }

  private:
    MacroArgType& type_;
    int defaultButton_ = IDOK;
};

// Each gives 1 when the dialog ended with OK, with the value set; else 0.
int runMacroChooseValueDialog(HWND parent, ChooseArgType& type, std::string& value);
int runMacroListDialog(HWND parent, ListArgType& type, std::string& value);
