/*
 * Runs a modal dialog that edits a caller's set of four names in place. Choosing a game system
 * refills the template, filter and print template controls with files for that system and selects
 * the caller's names again where they are listed. The dialog's user data slot holds a pointer to
 * the shared state, so it must be set before anything reads it. The caller's names change only on
 * OK, and only when at least one differs.
 */
#include "shell/ui/group_info_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "files/file_kinds.h"
#include "files/ui/file_type_list.h"
#include "resources/group_work_ids.h"
#include "sheet/game_systems.h"

#include <optional>

namespace {

constexpr DWORD kGroupInfoHelpContext = 248;
constexpr const char* kNone = "(None)";

// Lives on the stack of runGroupInfoDialog for as long as the dialog runs; names points at the
// caller's own object.
struct GroupInfoState {
    GroupNames* names;
    bool changed = false;
};

GroupInfoState& stateOf(HWND dialog) {
    return *reinterpret_cast<GroupInfoState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool isCombo(int id) {
    return id != IDC_GROUP_INFO_TEMPLATES;
}

// The templates control is a list box and the others are combo boxes. The two kinds use different
// message numbers for the same operation, so callers pass both and the id decides.
UINT message(int id, UINT listMessage, UINT comboMessage) {
    return isCombo(id) ? comboMessage : listMessage;
}

std::string selectedText(HWND dialog, int id) {
    const LRESULT index =
        SendDlgItemMessageA(dialog, id, message(id, LB_GETCURSEL, CB_GETCURSEL), 0, 0);
    // With nothing selected the control answers -1, which reads as an empty name.
    if (index < 0)
        return {};
    char text[MAX_PATH] = "";
    // The length excludes the terminating zero, so 259 characters still fit the 260-byte buffer,
    // while 260 or more give an empty name instead of overrunning it.
    if (SendDlgItemMessageA(dialog, id, message(id, LB_GETTEXTLEN, CB_GETLBTEXTLEN),
                            static_cast<WPARAM>(index), 0) >= static_cast<LRESULT>(sizeof text))
        return {};
    SendDlgItemMessageA(dialog, id, message(id, LB_GETTEXT, CB_GETLBTEXT),
                        static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    // The placeholder entry is only for display; callers see it as an empty string.
    return std::string(text) == kNone ? std::string() : std::string(text);
}

// Selects the entry that begins with the name, else "(None)" for an empty
// name and nothing for an unknown one.
void selectByPrefix(HWND dialog, int id, const std::string& name) {
    LRESULT index = 0;
    // The search starts after entry 0 and wraps round, so the placeholder at the top is tried
    // last. It ignores case.
    if (!name.empty())
        index = SendDlgItemMessageA(dialog, id, message(id, LB_FINDSTRING, CB_FINDSTRING), 0,
                                    reinterpret_cast<LPARAM>(name.c_str()));
    SendDlgItemMessageA(dialog, id, message(id, LB_SETCURSEL, CB_SETCURSEL),
                        static_cast<WPARAM>(index), 0);
}

void fillKind(HWND dialog, int id, std::optional<std::string_view> gameSystem, const char* pattern,
              int kind, const std::string& name) {
    HWND control = GetDlgItem(dialog, id);
    SendMessageA(control, message(id, LB_RESETCONTENT, CB_RESETCONTENT), 0, 0);
    fillFileTypeList(control, isCombo(id), gameSystem, pattern, kind);
    // Inserted at index 0 after the files are filled in, because selectByPrefix selects entry 0
    // for an empty name.
    SendMessageA(control, message(id, LB_INSERTSTRING, CB_INSERTSTRING), 0,
                 reinterpret_cast<LPARAM>(kNone));
    selectByPrefix(dialog, id, name);
}

void showTemplateFile(HWND dialog) {
    SetDlgItemTextA(dialog, IDC_GROUP_INFO_TEMPLATE_FILE,
                    selectedText(dialog, IDC_GROUP_INFO_TEMPLATES).c_str());
}

// Selection starts again from the caller's stored names, so a pick made under the previous game
// system is not carried over.
void fillForGameSystem(HWND dialog) {
    const GroupNames& names = *stateOf(dialog).names;
    const std::string chosen = selectedText(dialog, IDC_GROUP_INFO_GAME_SYSTEM);
    // Stays unset when no game system is chosen. Otherwise it is a view into chosen, which must
    // outlive the three fills below.
    std::optional<std::string_view> gameSystem;
    if (!chosen.empty())
        gameSystem = chosen;
    fillKind(dialog, IDC_GROUP_INFO_TEMPLATES, gameSystem, "*.cst", kFileTemplate,
             names.templateName);
    fillKind(dialog, IDC_GROUP_INFO_FILTER, gameSystem, "*.flt", kFileFilter, names.filterName);
    fillKind(dialog, IDC_GROUP_INFO_PRINT_TEMPLATE, gameSystem, "*.prt", kFilePrintTemplate,
             names.printTemplateName);
    // Selecting an entry by message sends no LBN_SELCHANGE, so the file name shown has to be
    // refreshed here.
    showTemplateFile(dialog);
}

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    centerWindow(dialog);
    HWND combo = GetDlgItem(dialog, IDC_GROUP_INFO_GAME_SYSTEM);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNone));
    for (const auto& record : gameSystemList)
        if (record && !record->name.empty())
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(record->name.c_str()));
    selectByPrefix(dialog, IDC_GROUP_INFO_GAME_SYSTEM, stateOf(dialog).names->gameSystem);
    // A stored game system that is not in the list leaves no selection; the first entry is taken
    // instead.
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0)
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // Needed explicitly, since setting the combo's selection from code does not raise
    // CBN_SELCHANGE.
    fillForGameSystem(dialog);
    return TRUE;
}

void takeNames(HWND dialog) {
    GroupInfoState& state = stateOf(dialog);
    const GroupNames chosen{selectedText(dialog, IDC_GROUP_INFO_GAME_SYSTEM),
                            selectedText(dialog, IDC_GROUP_INFO_TEMPLATES),
                            selectedText(dialog, IDC_GROUP_INFO_FILTER),
                            selectedText(dialog, IDC_GROUP_INFO_PRINT_TEMPLATE)};
    GroupNames& names = *state.names;
    // Compared before the assignment below overwrites the old values. Changing only the filter,
    // for example, sets the flag and copies all four names.
    state.changed = chosen.gameSystem != names.gameSystem ||
                    chosen.templateName != names.templateName ||
                    chosen.filterName != names.filterName ||
                    chosen.printTemplateName != names.printTemplateName;
    if (state.changed)
        names = chosen;
}

INT_PTR onCommand(HWND dialog, int id, int code) {
    switch (id) {
    case IDC_GROUP_INFO_GAME_SYSTEM:
        if (code == CBN_SELCHANGE)
            fillForGameSystem(dialog);
        return TRUE;
    case IDC_GROUP_INFO_TEMPLATES:
        if (code == LBN_SELCHANGE)
            showTemplateFile(dialog);
        return TRUE;
    case IDOK:
        takeNames(dialog);
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_GROUP_HELP:
        showHelpContext(kGroupInfoHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool runGroupInfoDialog(HWND owner, GroupNames& names) {
    GroupInfoState state{&names};
    // The call returns once the dialog has ended, so the address of the local state stays valid
    // throughout. After Cancel the flag is still false.
    runModalDialog(owner, "GroupInfo", routedDlgProc<onInit, onCommand>,
                   reinterpret_cast<LPARAM>(&state));
    return state.changed;
}
