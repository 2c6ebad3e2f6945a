#pragma once
// The datasheetSublist dialog: the name of a new sublist of a data sheet.

#include "core/ui/dialog_base.h"

#include <string>

class SublistNameDialog : public DialogBase {
  public:
    SublistNameDialog(HWND parent, std::string& name);

  protected:
    BOOL onInitDialog() override;
    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override;

  private:
    std::string& name_;
};
