/*
 * Runs the dialog that picks a template and a conversion script for an old character sheet. The
 * game system in the combo box filters the templates, and the selected template together with the
 * sheet's level decides which script is proposed. Each change runs down that chain, refreshing the
 * descriptions as it goes. The caller's ConversionChoice supplies the remembered names at the
 * start and is written only when a choice is accepted.
 */
#include "shell/ui/template_chooser.h"

#include "core/text_compare.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "files/conversion_choice.h"
#include "files/ui/file_type_list.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD kConvertHelpContext = 120;
constexpr int kTemplateKind = 2;
constexpr int kConversionScriptKind = 8;
// Both the label and the value compared in chosenGameSystem, so a change here changes both
// together.
constexpr const char* kAllGameSystems = "(All)";
constexpr const char* kNoScript = "(None)";

// Borrowed pointers. The state lives on the stack of runTemplateChooser, which does not return
// before the modal dialog has ended.
struct ChooserState {
    const CharacterSheet* oldSheet = nullptr;
    ConversionChoice* choice = nullptr;
};

ChooserState& stateOf(HWND dialog) {
    // Usable only after onInit has stored the pointer in the dialog's user slot.
    return *reinterpret_cast<ChooserState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string lineText(HWND list, LRESULT line) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
    if (length == LB_ERR)
        return {};
    // One byte more than the text, because LB_GETTEXT also writes the terminating zero; the resize
    // below drops it again. A text of 5 characters uses a buffer of 6.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(line),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

int selectedLine(HWND dialog, int id) {
    // LB_ERR is -1, so callers test for a negative line when nothing is selected.
    return static_cast<int>(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0));
}

void showDescription(HWND dialog, int listId, int descriptionId) {
    const int line = selectedLine(dialog, listId);
    const std::string text =
        line < 0 ? std::string() : getFileTypeListItemName(GetDlgItem(dialog, listId), false, line);
    SetDlgItemTextA(dialog, descriptionId, text.c_str());
}

void pickScript(HWND dialog) {
    HWND templates = GetDlgItem(dialog, IDC_CONVERT_TEMPLATES);
    HWND scripts = GetDlgItem(dialog, IDC_CONVERT_SCRIPTS);
    const int templateLine = selectedLine(dialog, IDC_CONVERT_TEMPLATES);
    const FileInfo* templateInfo =
        templateLine < 0 ? nullptr : getFileTypeListItemInfo(templates, false, templateLine);
    std::vector<ConversionScriptLine> lines;
    const LRESULT count = SendMessageA(scripts, LB_GETCOUNT, 0, 0);
    // Gathered in list order, (None) line included, so the index pickConversionScript returns is
    // also the line to select.
    for (LRESULT i = 0; i < count; ++i)
        lines.push_back(
            {lineText(scripts, i), getFileTypeListItemInfo(scripts, false, static_cast<int>(i))});
    const ChooserState& state = stateOf(dialog);
    // The remembered script name is offered each time, since the choice keeps it until the dialog
    // is accepted.
    const int line =
        pickConversionScript(templateInfo, state.oldSheet->level, lines, state.choice->scriptName);
    SendMessageA(scripts, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // Selecting by message sends no LBN_SELCHANGE, so the description has to be updated by hand.
    showDescription(dialog, IDC_CONVERT_SCRIPTS, IDC_CONVERT_SCRIPT_DESCRIPTION);
}

void templateChanged(HWND dialog) {
    showDescription(dialog, IDC_CONVERT_TEMPLATES, IDC_CONVERT_TEMPLATE_DESCRIPTION);
    pickScript(dialog);
}

// An empty result means no filter, and stands for both the (All) line and a combo box without a
// selection.
std::optional<std::string> chosenGameSystem(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_CONVERT_GAME_SYSTEM);
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Sent even when nothing is selected; it then answers CB_ERR, and the test below covers both
    // cases.
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (selected == CB_ERR || length == CB_ERR)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    if (text == kAllGameSystems)
        return std::nullopt;
    return text;
}

void fillTemplates(HWND dialog) {
    HWND templates = GetDlgItem(dialog, IDC_CONVERT_TEMPLATES);
    // Removes the previous system's templates before the new ones go in.
    SendMessageA(templates, LB_RESETCONTENT, 0, 0);
    const std::optional<std::string> gameSystem = chosenGameSystem(dialog);
    // The view refers to the local gameSystem string, which must stay alive until the call
    // returns.
    fillFileTypeList(templates, false,
                     gameSystem ? std::optional<std::string_view>(*gameSystem) : std::nullopt,
                     "*.cst", kTemplateKind);
}

void gameSystemChanged(HWND dialog) {
    fillTemplates(dialog);
    SendDlgItemMessageA(dialog, IDC_CONVERT_TEMPLATES, LB_SETCURSEL, 0, 0);
    templateChanged(dialog);
}

void fillGameSystems(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_CONVERT_GAME_SYSTEM);
    for (const auto& record : gameSystemList)
        if (!record->name.empty())
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->name.c_str()));
    SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kAllGameSystems));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void selectRememberedTemplate(HWND dialog, const std::string& name) {
    HWND templates = GetDlgItem(dialog, IDC_CONVERT_TEMPLATES);
    const LRESULT count = SendMessageA(templates, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Case does not matter. When nothing matches, the list stays without a selection and
        // acceptChoice does nothing until the user picks a template.
        if (equalTextNoCase(lineText(templates, i), name)) {
            SendMessageA(templates, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    // Must come first: pickScript below reads the state through this slot.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const ChooserState& state = *reinterpret_cast<ChooserState*>(lParam);
    centerWindow(dialog);
    // Before fillTemplates, which reads its filter from the combo box.
    fillGameSystems(dialog);
    fillTemplates(dialog);
    selectRememberedTemplate(dialog, state.choice->templateName);
    showDescription(dialog, IDC_CONVERT_TEMPLATES, IDC_CONVERT_TEMPLATE_DESCRIPTION);
    HWND scripts = GetDlgItem(dialog, IDC_CONVERT_SCRIPTS);
    // Filtered by the old sheet's own game system and filled only once; changing the combo box
    // affects the templates alone.
    fillFileTypeList(scripts, false, std::string_view(state.oldSheet->gameSystemName), "*.cnv",
                     kConversionScriptKind);
    // Added after the fill and by position, so it stands first; its item data is cleared because
    // no file lies behind it.
    SendMessageA(scripts, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kNoScript));
    SendMessageA(scripts, LB_SETITEMDATA, 0, 0);
    pickScript(dialog);
    // Leaves it to the dialog manager to set the first focus.
    return TRUE;
}

void acceptChoice(HWND dialog) {
    ConversionChoice& choice = *stateOf(dialog).choice;
    const int templateLine = selectedLine(dialog, IDC_CONVERT_TEMPLATES);
    const int scriptLine = selectedLine(dialog, IDC_CONVERT_SCRIPTS);
    // Without a template the dialog stays open and the choice is untouched.
    if (templateLine < 0)
        return;
    choice.templateName = lineText(GetDlgItem(dialog, IDC_CONVERT_TEMPLATES), templateLine);
    const std::string script = scriptLine < 0
                                   ? std::string()
                                   : lineText(GetDlgItem(dialog, IDC_CONVERT_SCRIPTS), scriptLine);
    // The (None) line and a missing selection both become an empty script name.
    choice.scriptName = script == kNoScript ? std::string() : script;
    // A template line without text ends the dialog as a cancel.
    EndDialog(dialog, choice.templateName.empty() ? IDCANCEL : IDOK);
}

// A double click in either list acts like OK. Other notifications from the three lists are
// swallowed without effect.
INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDC_CONVERT_TEMPLATES:
        if (notification == LBN_SELCHANGE)
            templateChanged(dialog);
        else if (notification == LBN_DBLCLK)
            acceptChoice(dialog);
        return TRUE;
    case IDC_CONVERT_SCRIPTS:
        if (notification == LBN_SELCHANGE)
            showDescription(dialog, IDC_CONVERT_SCRIPTS, IDC_CONVERT_SCRIPT_DESCRIPTION);
        else if (notification == LBN_DBLCLK)
            acceptChoice(dialog);
        return TRUE;
    case IDC_CONVERT_GAME_SYSTEM:
        if (notification == CBN_SELCHANGE)
            gameSystemChanged(dialog);
        return TRUE;
    case IDOK:
        acceptChoice(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kConvertHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR runTemplateChooser(HWND owner, const CharacterSheet& oldSheet, ConversionChoice& choice) {
    // The sheet is only read; the choice is the caller's object and is changed in place.
    ChooserState state{&oldSheet, &choice};
    return runModalDialog(owner, "getTemplateName", routedDlgProc<onInit, onCommand>,
                          reinterpret_cast<LPARAM>(&state));
}
