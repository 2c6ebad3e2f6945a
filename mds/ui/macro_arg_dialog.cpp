/*
 * Shared behaviour for dialogs that ask for a macro argument: it shows the argument type's title
 * and prompt and handles cancel and the two help buttons. Other commands go on to DialogBase.
 */
#include "mds/ui/macro_arg_dialog.h"

#include "core/ui/modal_dialog.h"
#include "macros/macro_arg_types.h"
#include "resources/resource.h"

MacroArgDialog::MacroArgDialog(const char* templateName, HWND parent, MacroArgType& type)
    : DialogBase(templateName, parent, 0), type_(type) {}

MacroArgDialog::~MacroArgDialog() = default;

void MacroArgDialog::showTitleAndPrompt() {
    SetWindowTextA(window_, type_.title.c_str());
    setItemText(IDC_MACROARG_PROMPT, type_.prompt);
}

BOOL MacroArgDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    switch (id) {
    case IDCANCEL:
        end(IDCANCEL);
        return TRUE;
    case IDC_MACROARG_MACRO_HELP:
        // Macro help needs both a provider and a context; if either is missing, the button does
        // nothing but the command still counts as handled.
        if (type_.helpProvider && type_.context)
            type_.helpProvider->showMacroHelp(*type_.context);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(static_cast<DWORD>(helpContext()));
        return TRUE;
    default:
        return DialogBase::onCommand(id, wParam, lParam);
    }
}
