/*
 * Shows a print template's settings in a modal dialog and writes them back on OK. The caller keeps
 * a small state object on its stack and hands its address to the dialog, which parks it in
 * DWLP_USER for the commands that follow. Values travel both ways as one TemplateInfoFields:
 * templateInfoOf fills it for the controls, fieldsShown reads it back, and storeTemplateInfo
 * checks and stores it. A rejected value keeps the dialog open with the focus on its field.
 */
#include "printing/ui/template_info_dialog.h"

#include "core/host.h"
#include "core/preferences.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/document_messages.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "printing/margin_measure.h"
#include "printing/template_info.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"

#include <string>

namespace {

constexpr DWORD kTemplateInfoHelpContext = 151;

// The ids have to match the controls of the dialog resource. The two orientation radios need
// neighbouring ids, because CheckRadioButton clears the whole range between its first and last id.
enum TemplateInfoControl {
    kGameSystemCombo = 101,
    kObjectCount = 102,
    kLevelField = 103,
    kDescriptionField = 104,
    kSheetTypeField = 105,
    kIncludeField = 106,
    kInhibitDetailsCheck = 108,
    kPortraitRadio = 109,
    kLandscapeRadio = 110,
    kFormWidthField = 111,
    kFormHeightField = 112,
    kPromptForMarginsCheck = 113,
};

// Lives on the stack of runTemplateInfoDialog, which outlasts the dialog because the modal call
// returns only once it has closed.
struct TemplateInfoState {
    PrintTemplate* printTemplate = nullptr;
    // The form size is both shown and read back in this unit, so it must not change while the
    // dialog is open.
    int unit = kUnitInches;
};

// Valid only after onInit has stored the pointer; before that DWLP_USER holds no state to refer
// to.
TemplateInfoState& stateOf(HWND dialog) {
    return *reinterpret_cast<TemplateInfoState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void setChecked(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

bool isChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const TemplateInfoState& state = *reinterpret_cast<TemplateInfoState*>(lParam);
    const TemplateInfoFields fields = templateInfoOf(*state.printTemplate, state.unit);
    HWND combo = GetDlgItem(dialog, kGameSystemCombo);
    // Empty slots and records without a name would only add blank lines to the list, so they are
    // passed over.
    for (const auto& record : gameSystemList)
        if (record && !record->name.empty())
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->name.c_str()));
    SendMessageA(combo, CB_LIMITTEXT, kTemplateNameLimit, 0);
    // Set as text rather than by selecting an entry, so a game system missing from the list can
    // still be shown.
    SetWindowTextA(combo, fields.gameSystem.c_str());
    SendDlgItemMessageA(dialog, kSheetTypeField, EM_LIMITTEXT, kTemplateNameLimit, 0);
    SetDlgItemTextA(dialog, kSheetTypeField, fields.sheetType.c_str());
    SetDlgItemTextA(dialog, kLevelField, fields.level.c_str());
    SetDlgItemTextA(dialog, kIncludeField, fields.includeFile.c_str());
    SetDlgItemTextA(dialog, kDescriptionField, fields.description.c_str());
    setChecked(dialog, kInhibitDetailsCheck, fields.inhibitDetails);
    CheckRadioButton(dialog, kPortraitRadio, kLandscapeRadio,
                     fields.landscape ? kLandscapeRadio : kPortraitRadio);
    setChecked(dialog, kPromptForMarginsCheck, fields.promptForMargins);
    SetDlgItemTextA(dialog, kFormWidthField, fields.formWidth.c_str());
    SetDlgItemTextA(dialog, kFormHeightField, fields.formHeight.c_str());
    SetDlgItemTextA(dialog, kObjectCount,
                    std::to_string(countTemplateObjects(*state.printTemplate)).c_str());
    centerWindow(dialog);
    return TRUE;
}

// Takes the texts as typed, without checking them. The object count is left out because it is
// display only, and portrait is simply landscape not being checked.
TemplateInfoFields fieldsShown(HWND dialog) {
    TemplateInfoFields fields;
    fields.gameSystem = dialogItemText(dialog, kGameSystemCombo);
    fields.sheetType = dialogItemText(dialog, kSheetTypeField);
    fields.level = dialogItemText(dialog, kLevelField);
    fields.includeFile = dialogItemText(dialog, kIncludeField);
    fields.description = dialogItemText(dialog, kDescriptionField);
    fields.inhibitDetails = isChecked(dialog, kInhibitDetailsCheck);
    fields.landscape = isChecked(dialog, kLandscapeRadio);
    fields.promptForMargins = isChecked(dialog, kPromptForMarginsCheck);
    fields.formWidth = dialogItemText(dialog, kFormWidthField);
    fields.formHeight = dialogItemText(dialog, kFormHeightField);
    return fields;
}

// Stores the fields; false after a message, with the bad field focused.
bool storeShownFields(HWND dialog, TemplateInfoState& state) {
    // One snapshot serves both the store and the messages, so a message quotes exactly the text
    // that was rejected.
    const TemplateInfoFields fields = fieldsShown(dialog);
    int badField = 0;
    switch (storeTemplateInfo(*state.printTemplate, fields, state.unit)) {
    case TemplateInfoProblem::none:
        return true;
    case TemplateInfoProblem::badLevel:
        showMessage("Level must be less than 65536");
        badField = kLevelField;
        break;
    case TemplateInfoProblem::badFormWidth:
        showMessage("Invalid measurement: %s", fields.formWidth.c_str());
        badField = kFormWidthField;
        break;
    case TemplateInfoProblem::badFormHeight:
        showMessage("Invalid measurement: %s", fields.formHeight.c_str());
        badField = kFormHeightField;
        break;
    }
    // Moved after the message has been shown, so the user comes back to the field to correct.
    SetFocus(GetDlgItem(dialog, badField));
    return false;
}

INT_PTR onCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK:
        if (storeShownFields(dialog, stateOf(dialog)))
            EndDialog(dialog, IDOK);
        return TRUE;
    // Nothing is written to the template before OK, so cancelling needs no undoing.
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kTemplateInfoHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void runTemplateInfoDialog(HWND window, PrintTemplate& printTemplate) {
    TemplateInfoState state{&printTemplate, marginUnit(preferences().measure)};
    runModalDialog(window, "editTemplateInfo", routedDlgProc<onInit, onCommand>,
                   reinterpret_cast<LPARAM>(&state));
    // Sent rather than posted: the window has handled the change by the time this function
    // returns.
    SendMessageA(window, kMsgWindowsSettingsChanged, 0, 0);
}
