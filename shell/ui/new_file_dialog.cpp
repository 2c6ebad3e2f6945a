/*
 * Lets the user choose the kind, game system and template of a new document and writes the choices
 * into the caller's request. The kind decides through newFileKindControls which controls are
 * enabled and which templates are listed, and the game system narrows that list further. State
 * lives in one NewFileDialogState that the window's DWLP_USER slot points to, so the handlers can
 * reach it from the dialog handle. Game systems have to be filled in before the first kind is
 * applied, because the template list reads the one selected.
 */
#include "shell/ui/new_file_dialog.h"

#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/text_compare.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "files/file_catalogue.h"
#include "files/file_kinds.h"
#include "resources/resource.h"
#include "sheet/game_systems.h"
#include "shell/ui/shell_state.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr DWORD kNewFileHelpContext = 134;
constexpr const char* kAllGameSystems = "(All)";
constexpr const char* kNoTemplate = "(None)";
// Each button's id is IDC_NEWFILE_TYPE_BASE plus its kind. enableForKind and onCommand subtract
// the base to get the kind back, so the ids must keep in step with the kind numbers.
constexpr std::array kTypeButtons{IDC_NEWFILE_SHEET,          IDC_NEWFILE_TEMPLATE,
                                  IDC_NEWFILE_PRINT_TEMPLATE, IDC_NEWFILE_MACRO_DATA_SHEET,
                                  IDC_NEWFILE_TEXT,           IDC_NEWFILE_DATA_SHEET,
                                  IDC_NEWFILE_GROUP};

struct NewFileDialogState {
    NewFileRequest* request = nullptr;
    const std::vector<int>* kinds = nullptr;
    // Starts at -1, which no offered kind should equal, so that the first enableForKind sees a
    // change and fills the template list.
    int kind = -1;
};

// Valid only after onInitDialog has stored the pointer, which is why that is its first step.
NewFileDialogState& stateOf(HWND dialog) {
    return *reinterpret_cast<NewFileDialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string listText(HWND list, LRESULT index) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR)
        return {};
    // The length leaves out the terminating null that LB_GETTEXT writes: "(None)" has length 6, is
    // read into 7 bytes and cut back to 6.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string comboText(HWND combo, LRESULT index) {
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The chosen game system; empty for "(All)".
std::string chosenGameSystem(HWND dialog) {
    HWND combo = GetDlgItem(dialog, IDC_NEWFILE_GAME_SYSTEM);
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // "(All)" must stay entry 0 for this test. CB_ERR is negative and gives an empty name as well.
    return selected > 0 ? comboText(combo, selected) : std::string();
}

// The first entry that begins with the text, without regard to case; 0 when
// none does.
template <typename TextAt>
LRESULT firstBeginningWith(LRESULT count, const std::string& text, TextAt textAt) {
    // Matching the beginning lets a shortened name still find its entry: "ga" among "(All)",
    // "Alpha" and "Gamma" gives 2. An empty text gives 0, as does an empty list.
    for (LRESULT i = 0; i < count; ++i) {
        const std::string entry = textAt(i);
        if (entry.size() >= text.size() && equalTextNoCase(entry.substr(0, text.size()), text))
            return i;
    }
    return 0;
}

// The catalogue's description of the selected template.
void showTemplateDescription(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_NEWFILE_TEMPLATES);
    const NewFileKindControls controls = newFileKindControls(stateOf(dialog).kind);
    const std::string name = listText(list, SendMessageA(list, LB_GETCURSEL, 0, 0));
    std::string description;
    for (const CatalogueEntry* entry :
         fileTypeCatalogue().entriesOfKind(controls.catalogueKind, std::nullopt)) {
        // "(None)" is no catalogue file, so it normally finds nothing and the description is
        // cleared.
        if (equalTextNoCase(entry->fileName, name))
            description = entry->info.description.value_or("");
    }
    SetDlgItemTextA(dialog, IDC_NEWFILE_DESCRIPTION, description.c_str());
}

void fillTemplateList(HWND dialog) {
    NewFileDialogState& state = stateOf(dialog);
    HWND list = GetDlgItem(dialog, IDC_NEWFILE_TEMPLATES);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const NewFileKindControls controls = newFileKindControls(state.kind);
    if (controls.templateList) {
        const std::string gameSystem = chosenGameSystem(dialog);
        FileTypeCatalogue& catalogue = fileTypeCatalogue();
        // The scan comes first so that the entries reflect the source directory as it is now; the
        // pointers are used up before another scan.
        catalogue.rescan(shellDirectories().source, controls.pattern, controls.catalogueKind);
        const auto entries = catalogue.entriesOfKind(
            controls.catalogueKind,
            gameSystem.empty() ? std::nullopt : std::optional<std::string_view>(gameSystem));
        for (const CatalogueEntry* entry : entries)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->fileName.c_str()));
        // Inserted after the files and at a fixed position, since LB_INSERTSTRING doesn't sort.
        // acceptChoices relies on "(None)" being entry 0.
        if (controls.noneEntry)
            SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kNoTemplate));
    }
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // The selection goes by the template name in the request, not by what was selected before the
    // refill, so changing the game system returns to that template if it is still listed and
    // otherwise to entry 0.
    SendMessageA(list, LB_SETCURSEL,
                 firstBeginningWith(count, state.request->templateName,
                                    [&](LRESULT i) { return listText(list, i); }),
                 0);
    showTemplateDescription(dialog);
}

bool kindOffered(const NewFileDialogState& state, int kind) {
    return std::find(state.kinds->begin(), state.kinds->end(), kind) != state.kinds->end();
}

void enableForKind(HWND dialog, int kind) {
    NewFileDialogState& state = stateOf(dialog);
    // Compared before state.kind is overwritten. Pressing the button of the current kind again
    // then keeps the list and its selection, while a new kind is stored before fillTemplateList
    // reads it.
    const bool changed = kind != state.kind;
    state.kind = kind;
    const NewFileKindControls controls = newFileKindControls(kind);
    HWND list = GetDlgItem(dialog, IDC_NEWFILE_TEMPLATES);
    EnableWindow(list, controls.templateList);
    EnableWindow(GetDlgItem(dialog, IDC_NEWFILE_DESCRIPTION), controls.templateList);
    EnableWindow(GetDlgItem(dialog, IDC_NEWFILE_GAME_SYSTEM), controls.gameSystem);
    EnableWindow(GetDlgItem(dialog, IDC_NEWFILE_GAME_SYSTEM_LABEL), controls.gameSystem);
    if (changed)
        fillTemplateList(dialog);
    if (controls.templateList)
        SetFocus(list);
    // A fixed kind disables the whole row; otherwise a button is enabled only if its kind is among
    // those the caller offers.
    for (int button : kTypeButtons)
        EnableWindow(GetDlgItem(dialog, button),
                     !state.request->kindFixed &&
                         kindOffered(state, button - IDC_NEWFILE_TYPE_BASE));
}

void fillGameSystems(HWND dialog, const std::string& toSelect) {
    HWND combo = GetDlgItem(dialog, IDC_NEWFILE_GAME_SYSTEM);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kAllGameSystems));
    for (const auto& record : gameSystemList)
        if (!record->name.empty())
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->name.c_str()));
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    // A name that matches no entry falls back to 0, which is "(All)".
    const LRESULT selected =
        toSelect.empty()
            ? 0
            : firstBeginningWith(count, toSelect, [&](LRESULT i) { return comboText(combo, i); });
    SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    NewFileDialogState& state = *reinterpret_cast<NewFileDialogState*>(lParam);
    NewFileRequest& request = *state.request;
    centerWindow(dialog);
    std::string gameSystem = request.gameSystem;
    // The remembered choices replace those in the request. The template name goes into the request
    // itself because fillTemplateList selects by it.
    if (request.ask) {
        SettingsBatch settings;
        request.templateName = readSetting(settings, shell.mainSectionName, "defTemplate", "",
                                           kMaxNewFileTemplate + 1);
        gameSystem = readSetting(settings, shell.mainSectionName, "NewFileGameSystem", "",
                                 kMaxNewFileGameSystem + 1);
    }
    fillGameSystems(dialog, gameSystem);
    int kind = request.kind >= 0 ? request.kind : kFileCharacterSheet;
    // If the wanted kind isn't offered, the first offered one is taken; an empty list of kinds
    // leaves it unchanged.
    if (!kindOffered(state, kind) && !state.kinds->empty())
        kind = state.kinds->front();
    CheckRadioButton(dialog, IDC_NEWFILE_SHEET, IDC_NEWFILE_GROUP, IDC_NEWFILE_TYPE_BASE + kind);
    enableForKind(dialog, kind);
    return FALSE; // the focus is set
}

void acceptChoices(HWND dialog) {
    NewFileDialogState& state = stateOf(dialog);
    NewFileRequest& request = *state.request;
    const NewFileKindControls controls = newFileKindControls(state.kind);
    if (controls.templateList) {
        HWND list = GetDlgItem(dialog, IDC_NEWFILE_TEMPLATES);
        const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // Entry 0 means "no template" only for kinds that have the "(None)" entry; for others it
        // is an ordinary file.
        request.templateName = selected == LB_ERR || (controls.noneEntry && selected == 0)
                                   ? std::string()
                                   : listText(list, selected);
    }
    request.gameSystem = chosenGameSystem(dialog);
    request.kind = state.kind;
    // "(All)" is remembered as an empty name. The template is not stored at this point;
    // newSheetFromTemplate does that after opening it.
    if (request.ask) {
        SettingsBatch settings;
        writeSetting(settings, shell.mainSectionName, "NewFileGameSystem",
                     request.gameSystem.c_str());
    }
    EndDialog(dialog, IDOK);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        acceptChoices(dialog);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kNewFileHelpContext);
        return TRUE;
    case IDC_NEWFILE_TEMPLATES:
        if (notification == LBN_SELCHANGE)
            showTemplateDescription(dialog);
        else if (notification == LBN_DBLCLK)
            acceptChoices(dialog);
        return TRUE;
    case IDC_NEWFILE_GAME_SYSTEM:
        if (notification == CBN_SELCHANGE)
            fillTemplateList(dialog);
        return TRUE;
    default:
        // Ids outside the type buttons are ignored, so the subtraction yields only kinds that have
        // a button.
        if (std::find(kTypeButtons.begin(), kTypeButtons.end(), id) != kTypeButtons.end())
            enableForKind(dialog, id - IDC_NEWFILE_TYPE_BASE);
        return TRUE;
    }
}

} // namespace

INT_PTR runNewFileDialog(HWND owner, NewFileRequest& request, const std::vector<int>& kinds) {
    // The state can live on the stack because the modal call returns only after the dialog has
    // ended.
    NewFileDialogState state{&request, &kinds, -1};
    return runModalDialog(owner, "newFileDlg", routedDlgProc<onInitDialog, onCommand>,
                          reinterpret_cast<LPARAM>(&state));
}
