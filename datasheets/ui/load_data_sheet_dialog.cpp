/*
 * Drives a modal dialog with three list boxes: data sheet files, loaded data sheets and those
 * always loaded. The dialog's state lives on the stack of the function that runs it and is reached
 * through DWLP_USER. A command first copies the list boxes' selections into the state, then
 * changes the lists, and finally shows the result in the boxes and buttons. Close and Help bypass
 * that path.
 */
#include "datasheets/ui/load_data_sheet_dialog.h"

#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "datasheets/load_data_sheet_lists.h"
#include "resources/resource.h"

#include <string>
#include <vector>

namespace {

constexpr DWORD kLoadDataSheetHelpContext = 131;

// Ties a list box to its list through a member pointer, so that showing and reading selections can
// loop over the table.
struct ListView {
    int id;
    NameList LoadDataSheetLists::*list;
};

constexpr ListView kListViews[] = {
    {IDC_LOADDS_FILES, &LoadDataSheetLists::files},
    {IDC_LOADDS_LOADED, &LoadDataSheetLists::loaded},
    {IDC_LOADDS_ALWAYS, &LoadDataSheetLists::always},
};

struct LoadDataSheetDialog {
    LoadDataSheetLists lists;
    // What each list box shows, in kListViews order: a list box is filled
    // again only when its list changed.
    std::vector<std::string> shown[std::size(kListViews)];
};

// Valid only once onInitDialog has stored the pointer.
LoadDataSheetDialog& stateOf(HWND dialog) {
    return *reinterpret_cast<LoadDataSheetDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void fillListBox(HWND box, const std::vector<std::string>& names) {
    // Resetting the content scrolls the box to the top, so the first visible row is remembered and
    // put back.
    const LRESULT top = SendMessageA(box, LB_GETTOPINDEX, 0, 0);
    // Drawing is off during the refill to prevent flicker. Turning it on again does not repaint
    // what changed meanwhile, hence the InvalidateRect at the end.
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(box, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
}

void enable(HWND dialog, int id, bool enabled) {
    EnableWindow(GetDlgItem(dialog, id), enabled);
}

// Shows the lists and their selections and sets the buttons.
void showLists(HWND dialog) {
    LoadDataSheetDialog& state = stateOf(dialog);
    for (std::size_t i = 0; i < std::size(kListViews); ++i) {
        const NameList& list = state.lists.*kListViews[i].list;
        HWND box = GetDlgItem(dialog, kListViews[i].id);
        if (state.shown[i] != list.names) {
            fillListBox(box, list.names);
            state.shown[i] = list.names;
        }
        // Set even when the names are unchanged, since an action may move only the selection. A
        // selection of -1 clears it.
        SendMessageA(box, LB_SETCURSEL, static_cast<WPARAM>(list.selected), 0);
    }
    const LoadDataSheetButtons buttons = loadDataSheetButtons(state.lists);
    enable(dialog, IDC_LOADDS_LOAD_NOW, buttons.loadNow);
    // Adding to the always loaded list from a box depends on the same condition as loading or
    // unloading from it, so the buttons share their flags.
    enable(dialog, IDC_LOADDS_ALWAYS_FROM_FILES, buttons.loadNow);
    enable(dialog, IDC_LOADDS_UNLOAD_NOW, buttons.unloadNow);
    enable(dialog, IDC_LOADDS_ALWAYS_FROM_LOADED, buttons.unloadNow);
    enable(dialog, IDC_LOADDS_REMOVE, buttons.removeAlwaysLoaded);
}

// The user's selections, before a button acts on them.
void takeSelections(HWND dialog) {
    LoadDataSheetDialog& state = stateOf(dialog);
    for (const ListView& view : kListViews)
        (state.lists.*view.list).selected =
            static_cast<int>(SendDlgItemMessageA(dialog, view.id, LB_GETCURSEL, 0, 0));
}

void loadNow(HWND dialog) {
    // Works on the selection held in the state, so takeSelections must have run before.
    loadSelectedFile(stateOf(dialog).lists);
}

// Shift+Unload Now reloads the data sheet.
void unloadNow(HWND dialog) {
    // GetKeyState sets the high bit of a signed short while the key is down, which makes the
    // result negative.
    unloadSelectedDataSheet(stateOf(dialog).lists, GetKeyState(VK_SHIFT) < 0);
}

// The member pointer names the list whose selection is to be added, so one function serves both
// buttons.
void loadAlways(HWND dialog, NameList LoadDataSheetLists::*from) {
    LoadDataSheetLists& lists = stateOf(dialog).lists;
    addToAlwaysLoaded(lists, lists.*from);
}

void close(HWND dialog) {
    closeLoadDataSheetLists(stateOf(dialog).lists);
    EndDialog(dialog, IDCANCEL);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    // Must come first: stateOf, used just below, reads this pointer.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    centerWindow(dialog);
    stateOf(dialog).lists = openLoadDataSheetLists();
    showLists(dialog);
    return TRUE;
}

// The buttons and double clicks that change the lists.
bool changeLists(HWND dialog, int id, int notification) {
    switch (id) {
    case IDC_LOADDS_LOAD_NOW:
        loadNow(dialog);
        return true;
    case IDC_LOADDS_UNLOAD_NOW:
        unloadNow(dialog);
        return true;
    case IDC_LOADDS_FILES:
        if (notification == LBN_DBLCLK)
            loadNow(dialog);
        // Other notifications, such as a plain selection change, count as no change, and the
        // caller then does not show the lists again.
        return notification == LBN_DBLCLK;
    case IDC_LOADDS_LOADED:
        if (notification == LBN_DBLCLK)
            unloadNow(dialog);
        return notification == LBN_DBLCLK;
    case IDC_LOADDS_ALWAYS_FROM_FILES:
        loadAlways(dialog, &LoadDataSheetLists::files);
        return true;
    case IDC_LOADDS_ALWAYS_FROM_LOADED:
        loadAlways(dialog, &LoadDataSheetLists::loaded);
        return true;
    case IDC_LOADDS_REMOVE:
        removeSelectedAlwaysLoaded(stateOf(dialog).lists);
        return true;
    default:
        return false;
    }
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDCANCEL:
        close(dialog);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kLoadDataSheetHelpContext);
        return TRUE;
    default:
        break;
    }
    // The selections are read before the command is examined, because the actions use the state
    // and not the list boxes.
    takeSelections(dialog);
    if (!changeLists(dialog, id, notification))
        return FALSE;
    showLists(dialog);
    return TRUE;
}

} // namespace

INT_PTR CALLBACK loadDataSheetDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

void showLoadDataSheetDlg(HWND owner) {
    // The state can live on the stack because the modal call returns only after the dialog has
    // ended.
    LoadDataSheetDialog state;
    runModalDialog(owner, "LoadDataSheetDlg", loadDataSheetDlg, reinterpret_cast<LPARAM>(&state));
}
