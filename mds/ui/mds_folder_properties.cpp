// The Folder Properties dialog of the macro data sheet editor: a folder's
// sort order and, for a sublist, its random pips.

#include "core/ui/modal_dialog.h"
#include "mds/ui/mds_editor.h"

#include <cstdlib>

namespace {

// Edits a folder's sort order and random pips in a modal dialog and writes them to the node only
// on OK. showFolderProperties picks the folder from the tree or the grid and passes it with the
// editor in a request on its own stack, which lives as long as the dialog runs. onInit stores the
// request's address in the dialog and fills the controls, and onCommand reads it back to compare
// and store the values.
constexpr int kSortOrderCombo = 100;
constexpr int kRandomPipsEdit = 101;
constexpr int kRandomPipsLabel = 102;

// The position of a name is the value kept in sortOrder, so 2 means Class. The loop in onInit
// counts these five entries by hand.
constexpr const char* kSortOrders[] = {"Name", "Cost", "Class", "Category", "Constant Cost First"};

struct FolderPropertiesRequest {
    MdsEditor* editor;
    MdsFolderNode* folder;
};

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const auto& request = *reinterpret_cast<FolderPropertiesRequest*>(lParam);
    const MdsFolderNode& folder = *request.folder;
    for (int order = 0; order < 5; ++order) {
        const auto index = SendDlgItemMessageA(dialog, kSortOrderCombo, CB_ADDSTRING, 0,
                                               reinterpret_cast<LPARAM>(kSortOrders[order]));
        // The order is kept as item data because a sorting combo box may place the entry at
        // another position; onCommand reads this value and not the index.
        SendDlgItemMessageA(dialog, kSortOrderCombo, CB_SETITEMDATA, index, order);
        if (order == folder.sortOrder)
            SendDlgItemMessageA(dialog, kSortOrderCombo, CB_SETCURSEL, index, 0);
    }
    const bool sublist = folder.kind == kMdsSublist;
    // Other folders get an empty, disabled field, and onCommand keeps their stored value.
    if (sublist)
        SetDlgItemInt(dialog, kRandomPipsEdit, folder.rand, TRUE);
    EnableWindow(GetDlgItem(dialog, kRandomPipsEdit), sublist);
    EnableWindow(GetDlgItem(dialog, kRandomPipsLabel), sublist);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int) {
    if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    if (id != IDOK)
        return FALSE;
    const auto& request =
        *reinterpret_cast<FolderPropertiesRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
    MdsFolderNode& folder = *request.folder;
    const auto index = SendDlgItemMessageA(dialog, kSortOrderCombo, CB_GETCURSEL, 0, 0);
    // Nothing is selected when the stored order lies outside 0 to 4; it is then kept unchanged.
    const int16_t order = index == CB_ERR ? folder.sortOrder
                                          : static_cast<int16_t>(SendDlgItemMessageA(
                                                dialog, kSortOrderCombo, CB_GETITEMDATA, index, 0));
    char pips[16] = "";
    GetDlgItemTextA(dialog, kRandomPipsEdit, pips, sizeof pips);
    // Reading stops at the first character that is not part of a number: "3x" gives 3, and an
    // empty field gives 0.
    const int16_t rand = folder.kind == kMdsSublist
                             ? static_cast<int16_t>(std::strtol(pips, nullptr, 10))
                             : folder.rand;
    // Both are written to the file: a change is a change of the document.
    if (order != folder.sortOrder || rand != folder.rand)
        markModified(*request.editor);
    folder.sortOrder = order;
    folder.rand = rand;
    EndDialog(dialog, IDOK);
    return TRUE;
}

} // namespace

void showFolderProperties(MdsEditor& editor) {
    MdsFolderNode* folder = selectedFolder(editor);
    // Outside the tree the grid row decides: a selected folder row replaces the tree's folder, a
    // row of another kind ends the command, and no row leaves the tree's folder.
    if (editor.focusWindow != editor.tree) {
        MdsNode* node = selectedNode(editor);
        if (node && !node->isFolder())
            return;
        if (node)
            folder = static_cast<MdsFolderNode*>(node);
    }
    if (!folder)
        return;
    FolderPropertiesRequest request{&editor, folder};
    runModalDialog(editor.window, "FolderProperties", routedDlgProc<onInit, onCommand>,
                   reinterpret_cast<LPARAM>(&request));
}
