#pragma once
// The program's host: the questions of the libraries asked in the program's
// dialogs and windows, over the message dialog; and while a data sheet
// loads, the window that shows its title, copyright and logo. Start-up
// installs one.

#include "core/ui/message_dialog.h"
#include "datasheets/ui/data_sheet_loading_window.h"
#include "filters/ui/get_text_dialog.h"
#include "items/ui/auto_item_dialogs.h"
#include "items/ui/category_items_dialog.h"
#include "mds/ui/macro_arg_dialog.h"
#include "sheetwindows/ui/script_windows_host.h"
#include "shell/ui/filter_chooser.h"

#include <windows.h>

#include <memory>

// The dialogs that answer the questions, over a host that answers messages,
// the cancel key, the wait cursor and the beep: the message dialog in the
// program, and in window tests a test's host, so that they can see the
// messages and drive the dialogs.
template <typename MessagesHost>
class WindowQuestions : public MessagesHost {
  public:
    bool askText(const std::string& prompt, std::string& text) override {
        return askTextInDialog(prompt, text);
    }
    std::optional<bool> chooseCategoryItems(const CategoryChoice& choice) override {
        return ::chooseCategoryItems(choice);
    }
    std::optional<int> askMacroChoice(const void* parent, ChooseArgType& type,
                                      std::string& value) override {
        return runMacroChooseValueDialog(windowOf(parent), type, value);
    }
    std::optional<int> askMacroListValue(const void* parent, ListArgType& type,
                                         std::string& value) override {
        return runMacroListDialog(windowOf(parent), type, value);
    }
    AutoItemQuestions* autoItemQuestions() override { return &autoItemDialogs_; }
    ScriptWindows* scriptWindows() override { return scriptWindows_.get(); }
    FilterChooser* filterChooser() override { return &filterChooser_; }

  private:
    static HWND windowOf(const void* parent) {
        return static_cast<HWND>(const_cast<void*>(parent));
    }

    AutoItemDialogs autoItemDialogs_;
    const std::unique_ptr<ScriptWindows> scriptWindows_ = makeScriptWindows();
    FilterChooser filterChooser_ = makeFilterChooser();
};

class ProgramHost : public WindowQuestions<MessageDialogHost> {
  public:
    DataSheetLoadingView* dataSheetLoadingView() override { return loadingWindow_.get(); }

  private:
    const std::unique_ptr<DataSheetLoadingView> loadingWindow_ = makeDataSheetLoadingWindow();
};
