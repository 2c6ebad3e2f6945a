/*
 * Lets the user edit the parameters of a game system in a script dialog built at run time. Each
 * parameter becomes a control that starts with its current value; after a confirmed run the values
 * are read back from the controls, stored and saved. A system without parameters returns 0 and
 * shows no window.
 */
#include "scripts/ui/game_system_preferences_dialog.h"

#include "core/host.h"
#include "scripts/game_system_params.h"
#include "scripts/script_dialog.h"
#include "scripts/script_state.h"
#include "scripts/ui/script_dialog_window.h"

namespace {

bool hasEntries(int type) {
    return type == kScriptDropdown || type == kScriptListbox || type == kScriptTreelist;
}

} // namespace

INT_PTR editGameSystemPreferences(HWND owner, const std::string& gameSystem,
                                  const std::string& helpFile) {
    const std::vector<GameSystemParam>& params = gameSystemParams(gameSystem);
    if (params.empty())
        return 0;
    ScriptDialog dialog;
    dialog.title = gameSystem + " Preferences";
    dialog.helpFile = helpFile;
    // Runs parallel to dialog.controls, so that bound[i] is the parameter behind control i. An
    // unknown type skips both push_back calls and so keeps the indexes in step.
    std::vector<const GameSystemParam*> bound;
    for (const GameSystemParam& param : params) {
        ScriptControl control;
        control.kind = param.type;
        control.label = param.prompt;
        switch (param.type) {
        case kScriptCheckbox:
        case kScriptEdittext:
        case kScriptNumber:
        case kScriptDropdown:
        case kScriptListbox:
        case kScriptTreelist:
            control.extra = param.currentValue;
            control.variable = param.name;
            break;
        // Plain text has no value, so it gets no variable and is passed over when the answers are
        // stored.
        case kScriptText:
            break;
        default:
            showMessage("Missing case in editGameSystemPreferences");
            continue;
        }
        if (hasEntries(param.type))
            for (const std::string& value : param.values)
                control.entries.push_back({value, 0});
        dialog.controls.push_back(std::move(control));
        bound.push_back(&param);
    }
    const INT_PTR answer = runScriptDialogWindow(owner, dialog);
    // Any answer but 1, or a cancelled dialog, leaves the stored values and the saved preferences
    // as they were.
    if (answer != 1 || dialog.cancelled)
        return answer;
    // Without a symbol table each control kept its value as its extra text;
    // a list left without a selection kept the old one.
    for (std::size_t i = 0; i < dialog.controls.size(); ++i)
        if (dialog.controls[i].kind != kScriptText)
            setCurrentParamValue(gameSystem, bound[i]->name, dialog.controls[i].extra);
    saveGameSystemPreferences(gameSystem);
    return answer;
}
