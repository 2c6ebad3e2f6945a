// MacroChooseValue: picks one value of a choose type, or takes a typed one
// when the type allows it.

#include "core/text_compare.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/list_box.h"
#include "macros/macro_arg_types.h"
#include "mds/macro_arg_choices.h"
#include "mds/ui/auto_complete_edit.h"
#include "mds/ui/macro_arg_dialog.h"
#include "resources/resource.h"

#include <memory>

namespace {

constexpr int kChooseValueHelpContext = 243;

class MacroChooseValueDialog : public MacroArgDialog {
  public:
    // The caller's string is held by reference: it gives the starting text and receives the
    // result, so it must outlive the dialog.
    MacroChooseValueDialog(HWND parent, ChooseArgType& type, std::string& value)
        : MacroArgDialog("MacroChooseValue", parent, type), chooseType_(type), value_(value) {}

  protected:
    BOOL onInitDialog() override {
        values_ = std::make_unique<ListBoxWrapper>(window_, IDC_CHOOSEVALUE_LIST, 0);
        int match = -1;
        for (const std::string& offered :
             offeredArgValues(chooseType_, chooseType_.context, window_)) {
            int index = values_->addString(offered);
            // Case is ignored. With several equal entries the last one wins, and with none match
            // stays -1.
            if (equalTextNoCase(offered, value_))
                match = index;
        }
        HWND field = getItem(IDC_CHOOSEVALUE_VALUE);
        // A disabled field still holds the text that OK reads, so a value picked from the list
        // goes through it even when typing is not allowed.
        EnableWindow(field, chooseType_.allowOther);
        completer_ = &subclassWindow<AutoCompleteEdit>(field, values_->getWindowHandle());
        completer_->setText(value_);
        values_->setCurSel(match);
        if (match < 0)
            SendMessageA(values_->getWindowHandle(), LB_SETCARETINDEX, 0, FALSE);
        showTitleAndPrompt();
        SetFocus(chooseType_.allowOther ? field : values_->getWindowHandle());
        centerDialog();
        // FALSE tells Windows to keep the focus set above; TRUE would let it choose the first
        // control.
        return FALSE;
    }

    BOOL onCommand(int id, WPARAM wParam, LPARAM lParam) override {
        int notification = HIWORD(wParam);
        switch (id) {
        case IDOK:
            // The result comes from the field, not from the list, so a picked entry counts because
            // copySelectedValue has put it there.
            getItemText(IDC_CHOOSEVALUE_VALUE, value_);
            end(IDOK);
            return TRUE;
        case IDC_CHOOSEVALUE_LIST:
            if (notification == LBN_SELCHANGE)
                copySelectedValue();
            else if (notification == LBN_DBLCLK)
                onCommand(IDOK, 0, 0);
            return TRUE;
        case IDC_CHOOSEVALUE_VALUE:
            // A change notice can arrive before the field is subclassed or after onDestroy, when
            // there is no completer.
            if (notification == EN_CHANGE && completer_)
                completer_->complete();
            return TRUE;
        default:
            return MacroArgDialog::onCommand(id, wParam, lParam);
        }
    }

    void onDestroy() override {
        // The completer goes with the field's window, so the pointer is just dropped, while the
        // list wrapper is released here.
        completer_ = nullptr;
        values_.reset();
    }

    int helpContext() const override { return kChooseValueHelpContext; }

  private:
    void copySelectedValue() {
        std::string text;
        // With nothing selected the result is negative and the field keeps its text.
        if (values_->getText(values_->getCurSel(), text) >= 0)
            completer_->setText(text);
    }

    ChooseArgType& chooseType_;
    std::string& value_; // written on OK
    std::unique_ptr<ListBoxWrapper> values_;
    AutoCompleteEdit* completer_ = nullptr; // the field owns it
};

} // namespace

int runMacroChooseValueDialog(HWND parent, ChooseArgType& type, std::string& value) {
    MacroChooseValueDialog dialog(parent, type, value);
    return dialog.doModal() == IDOK ? 1 : 0;
}
