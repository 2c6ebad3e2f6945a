/*
 * Edits a tree of options through a list box in which a row stands for a node and an open folder's
 * children follow it. The target's tree and the rows must agree: placeOfRow finds the chain that
 * owns a row's node, and takeOut and placeNode change chain and rows together. Commands run
 * through onCommand, which refreshes the buttons after an edit. Changes go straight into the
 * target's tree, so closing the dialog takes none back. The DialogState lives in DWLP_USER from
 * WM_INITDIALOG to WM_DESTROY.
 */
#include "datasheets/ui/data_sheet_options_dialog.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/modal_dialog.h"
#include "datasheets/data_sheet_format.h"
#include "datasheets/ui/option_list_name_dialog.h"
#include "resources/resource.h"
#include "sheet/option_record.h"
#include "valuation/option_edit_buffer.h"
#include "valuation/option_edit_context.h"
#include "valuation/option_page_edits.h"
#include "valuation/ui/new_option_dialog.h"
#include "valuation/ui/option_edit_dialog.h"
#include "valuation/ui/option_tree_clipboard.h"
#include "valuation/ui/option_tree_list.h"

#include <memory>
#include <string>

namespace {

enum OptionsControl : int {
    kCopy = 100,
    kCut = 101,
    kDelete = 102,
    kList = 103,
    kNew = 104,
    kPaste = 105,
    kOpen = 106,
    // With this id an IDOK command edits the selected node and leaves the dialog open; closing is
    // left to IDCANCEL.
    kEdit = IDOK,
};

constexpr DWORD kHelpContext = 128;
// The list takes up the extra room and the buttons keep to the bottom edge; the zero ends the
// table.
constexpr unsigned kLayout[] = {
    kList | kLayoutGrowWidth | kLayoutGrowHeight,
    kOpen | kLayoutMoveDown,
    kEdit | kLayoutMoveDown,
    kNew | kLayoutMoveDown,
    kDelete | kLayoutMoveDown,
    kCut | kLayoutMoveDown,
    kCopy | kLayoutMoveDown,
    kPaste | kLayoutMoveDown,
    IDCANCEL | kLayoutMoveDown,
    IDC_HELP_BUTTON | kLayoutMoveDown,
    0,
};

struct DialogState {
    // Not owned: it belongs to the caller of the modal dialog.
    DataSheetOptionsTarget* target = nullptr;
    std::unique_ptr<DialogLayout> layout;
};

// The chain a node is or goes in, the row of the folder holding it (-1 at
// the top) and the depth of its rows.
struct ChainPlace {
    // Points at the owning link rather than at the first node, so an empty chain can be filled
    // through it too.
    std::unique_ptr<OptionTreeNode>* chain = nullptr;
    int folderRow = -1;
    int depth = 0;
};

// Valid from onInit to onDestroy; outside that span the pointer is null, which the dialog
// procedure tests before it calls in here.
DialogState& stateOf(HWND dialog) {
    return *reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HWND listOf(HWND dialog) {
    return GetDlgItem(dialog, kList);
}

int rowCount(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

int selectedRow(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

// Returns -1 for a node without a row, such as one inside a closed folder.
int rowOfNode(HWND list, const OptionTreeNode* node) {
    const int count = rowCount(list);
    for (int row = 0; row < count; ++row) {
        if (optionTreeNodeOfRow(list, row) == node)
            return row;
    }
    return -1;
}

// After the last of 5 rows is deleted, row 4 with a count of 4 becomes 3. An empty list gives -1,
// which clears the selection.
void selectRow(HWND list, int row) {
    const int count = rowCount(list);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row < count ? row : count - 1), 0);
}

void markModified(HWND dialog) {
    if (const auto& mark = stateOf(dialog).target->markModified)
        mark();
}

// Open and New stay enabled: Open does nothing without a selection, and New can start an empty
// tree.
void updateButtons(HWND dialog) {
    const bool rows = rowCount(listOf(dialog)) > 0;
    for (int id : {kCut, kCopy, kDelete, kEdit})
        EnableWindow(GetDlgItem(dialog, id), rows);
    EnableWindow(GetDlgItem(dialog, kPaste), clipboardOptionTreeNode() != nullptr);
}

bool isOpenFolder(const OptionTreeNode& node) {
    return node.isFolder() && (node.nodeFlags & kOptionNodeOpen);
}

// The chain that holds the node of the row, found through the folder row
// above it; false after a message when the rows do not match the tree.
bool placeOfRow(HWND dialog, int row, ChainPlace& place) {
    HWND list = listOf(dialog);
    const OptionTreeNode* node = optionTreeNodeOfRow(list, row);
    if (!node) {
        showMessage("Missing data in element list");
        return false;
    }
    place.depth = optionNodeDepth(*node);
    if (place.depth == 0) {
        place.chain = &stateOf(dialog).target->tree;
        place.folderRow = -1;
    } else {
        // Children follow their folder, so the nearest row above that is one level shallower is
        // the parent. With depths 0, 1, 2, 1 the search from row 3 passes rows 2 and 1 and stops
        // at row 0.
        int above = row - 1;
        while (above >= 0) {
            const OptionTreeNode* candidate = optionTreeNodeOfRow(list, above);
            if (!candidate) {
                showMessage("Missing data in element list");
                return false;
            }
            if (optionNodeDepth(*candidate) == place.depth - 1)
                break;
            --above;
        }
        if (above < 0) {
            showMessage("Error in option list -- parent not found");
            return false;
        }
        OptionTreeNode* folder = optionTreeNodeOfRow(list, above);
        if (!folder->isFolder()) {
            showMessage("Option list inconsistency -- parent not found");
            return false;
        }
        place.chain = &folder->firstChild;
        place.folderRow = above;
    }
    // Makes sure that the chain really holds the node; takeOut relies on this, as its own walk has
    // no test for the end.
    for (const OptionTreeNode* each = place.chain->get(); each; each = each->next.get()) {
        if (each == node)
            return true;
    }
    showMessage("Option not found in parent list");
    return false;
}

// Where New and Paste put a node: into an empty tree, into the selected open
// folder, else beside the selected node.
bool insertionPlace(HWND dialog, ChainPlace& place) {
    HWND list = listOf(dialog);
    const int row = selectedRow(list);
    // No selection is expected only with an empty tree. The place then keeps its defaults: folder
    // row -1 and depth 0.
    if (row < 0) {
        place.chain = &stateOf(dialog).target->tree;
        if (*place.chain) {
            showMessage("Internal error");
            return false;
        }
        return true;
    }
    OptionTreeNode* selected = optionTreeNodeOfRow(list, row);
    // A closed folder counts as a plain neighbour, and a row without a node falls through to
    // placeOfRow, which reports it.
    if (selected && isOpenFolder(*selected)) {
        place.chain = &selected->firstChild;
        place.folderRow = row;
        place.depth = optionNodeDepth(*selected) + 1;
        return true;
    }
    return placeOfRow(dialog, row, place);
}

// Links the node into the chain in name order and shows its row where that
// order puts it: after the open subtree of the sibling before it.
void placeNode(HWND dialog, const ChainPlace& place, std::unique_ptr<OptionTreeNode> node) {
    HWND list = listOf(dialog);
    // The chain owns the node from here on; the returned pointer finds it again. The links run
    // forward only, so the sibling before it takes a walk from the head.
    OptionTreeNode* placed = insertOptionSorted(*place.chain, std::move(node));
    const OptionTreeNode* before = nullptr;
    for (const OptionTreeNode* each = place.chain->get(); each != placed; each = each->next.get())
        before = each;
    // Without an earlier sibling the row comes right under the folder, or at -1 + 1 = 0 at the top
    // level.
    int row = place.folderRow + 1;
    if (before) {
        const int count = rowCount(list);
        row = rowOfNode(list, before) + 1;
        // Deeper rows belong to the sibling's open subtree. With the sibling at row 2 and its two
        // children at rows 3 and 4, the new row is 5.
        while (row < count && optionTreeNodeOfRow(list, row) &&
               optionNodeDepth(*optionTreeNodeOfRow(list, row)) > place.depth)
            ++row;
    }
    row = insertOptionTreeRow(list, row, *placed, place.depth);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    markModified(dialog);
}

// Unlinks the node of the row from its chain (an open folder closed first)
// and deletes its row; null when the rows do not match the tree.
std::unique_ptr<OptionTreeNode> takeOut(HWND dialog, int row, ChainPlace& place) {
    HWND list = listOf(dialog);
    if (!placeOfRow(dialog, row, place))
        return nullptr;
    OptionTreeNode* node = optionTreeNodeOfRow(list, row);
    // Deleting the folder's row alone would leave its children's rows behind without a parent.
    if (isOpenFolder(*node))
        toggleOptionFolder(list, row, *node);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    // Walks the owning links themselves, so the head of the chain needs no case of its own.
    std::unique_ptr<OptionTreeNode>* link = place.chain;
    while (link->get() != node)
        link = &(*link)->next;
    // The node must be held here before its link is overwritten, or the assignment would destroy
    // it. Its successor moves into the link, and the node leaves with no sibling attached.
    std::unique_ptr<OptionTreeNode> taken = std::move(*link);
    *link = std::move(taken->next);
    return taken;
}

void removeSelected(HWND dialog) {
    HWND list = listOf(dialog);
    const int row = selectedRow(list);
    ChainPlace place;
    // The node that takeOut returns is dropped at once, which frees it together with its subtree.
    if (row < 0 || !takeOut(dialog, row, place))
        return;
    selectRow(list, row);
    markModified(dialog);
}

// The node is placed again in its chain, so that a new name takes its
// sorted place.
void placeAgain(HWND dialog, int row) {
    // The place stays valid while the node is out: the chain link belongs to the parent or the
    // target, and the folder's row lies above the deleted one.
    ChainPlace place;
    std::unique_ptr<OptionTreeNode> node = takeOut(dialog, row, place);
    if (node)
        placeNode(dialog, place, std::move(node));
}

// Sets the shared context of the option editor and must run before editOption; onDestroy clears it
// so that no pointer to the sheet stays behind.
void editOptionContext(HWND dialog) {
    optionEditContext() = OptionEditContext{nullptr, stateOf(dialog).target->sheet, -1};
}

// The node is linked as the last step, so giving up in either dialog leaves the tree as it was. A
// folder needs just its name; an option goes through the editor as well.
void newNode(HWND dialog) {
    OptionEditBuffer buffer;
    if (runNewOptionDialog(dialog, buffer, true) != 1)
        return;
    auto node = std::make_unique<OptionTreeNode>();
    if (buffer.kind == kOptionKindFolder) {
        node->nodeFlags = OptionTreeNode::kFolder;
        node->folderName = buffer.name;
    } else {
        editOptionContext(dialog);
        if (editOption(dialog, buffer, false) != 1 || !editBufferToOption(buffer, node->option))
            return;
    }
    ChainPlace place;
    if (insertionPlace(dialog, place))
        placeNode(dialog, place, std::move(node));
}

void editSelected(HWND dialog) {
    HWND list = listOf(dialog);
    const int row = selectedRow(list);
    OptionTreeNode* node = row < 0 ? nullptr : optionTreeNodeOfRow(list, row);
    if (!node)
        return;
    if (node->isFolder()) {
        std::string name = textOrEmpty(node->folderName);
        if (!runOptionListNameDialog(dialog, name))
            return;
        node->folderName = name;
    } else {
        // The editor works on a buffer, and the node's option is replaced only after the editor
        // has returned 1.
        OptionEditBuffer buffer;
        editOptionContext(dialog);
        if (!optionToEditBuffer(node->option, buffer) || editOption(dialog, buffer, false) != 1 ||
            !replaceOptionFromEditBuffer(node->option, buffer))
            return;
    }
    markModified(dialog);
    // The name may have changed, so the node is sorted in again; a folder that was open is closed
    // on the way.
    placeAgain(dialog, row);
}

void openSelected(HWND dialog) {
    HWND list = listOf(dialog);
    const int row = selectedRow(list);
    OptionTreeNode* node = row < 0 ? nullptr : optionTreeNodeOfRow(list, row);
    if (node && node->isFolder())
        toggleOptionFolder(list, row, *node);
    else if (node)
        editSelected(dialog);
}

// The result tells Cut whether it may delete: false when nothing is selected or the copy did not
// reach the clipboard.
bool copySelected(HWND dialog) {
    HWND list = listOf(dialog);
    const int row = selectedRow(list);
    const OptionTreeNode* node = row < 0 ? nullptr : optionTreeNodeOfRow(list, row);
    if (!node)
        return false;
    std::unique_ptr<OptionTreeNode> copy;
    if (!copyOptionTree(*node, copy))
        return false;
    // placeNode adds one row for a pasted node, so a folder must arrive closed to agree with the
    // list.
    copy->nodeFlags &= ~kOptionNodeOpen;
    if (!putOptionTreeNodeOnClipboard(dialog, std::move(copy))) {
        showMessage("Can't put option on clipboard");
        return false;
    }
    return true;
}

void paste(HWND dialog) {
    const OptionTreeNode* held = clipboardOptionTreeNode();
    if (!held) {
        showMessage("Unable to obtain option from clipboard");
        return;
    }
    // A copy goes into the tree and the clipboard keeps its own node, so the same option can be
    // pasted again.
    std::unique_ptr<OptionTreeNode> copy;
    ChainPlace place;
    if (copyOptionTree(*held, copy) && insertionPlace(dialog, place))
        placeNode(dialog, place, std::move(copy));
}

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    auto* state = new DialogState;
    state->target = reinterpret_cast<DataSheetOptionsTarget*>(parameter);
    // Stored before the calls below, since updateButtons and the message handlers reach the state
    // through the window.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    state->layout = std::make_unique<DialogLayout>(dialog, kLayout);
    HWND list = listOf(dialog);
    fillOptionTreeList(list, state->target->tree.get());
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    updateButtons(dialog);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case kList:
        if (notification == LBN_DBLCLK)
            openSelected(dialog);
        return TRUE;
    case kOpen:
        openSelected(dialog);
        break;
    case kEdit:
        editSelected(dialog);
        break;
    case kNew:
        newNode(dialog);
        break;
    case kDelete:
        removeSelected(dialog);
        break;
    case kCopy:
        copySelected(dialog);
        break;
    case kCut:
        // Nothing is removed unless the copy succeeded; otherwise the option would be lost.
        if (copySelected(dialog))
            removeSelected(dialog);
        break;
    case kPaste:
        paste(dialog);
        break;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
    // The editing commands end here because they may have changed the rows or the clipboard. List
    // notifications, closing and help return earlier.
    updateButtons(dialog);
    return TRUE;
}

// The rows are closed first, while the list and its tree still exist. The pointer is zeroed after
// the delete, so later messages find no state.
void onDestroy(HWND dialog) {
    closeOptionTreeRows(listOf(dialog));
    optionEditContext() = OptionEditContext{};
    delete &stateOf(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
}

} // namespace

INT_PTR CALLBACK datasheetOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (INT_PTR result; handleOptionTreeListMessage(dialog, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        return onInit(dialog, lParam);
    case WM_COMMAND:
        if (GetWindowLongPtrA(dialog, DWLP_USER) &&
            onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        break;
    case WM_SIZE:
    case WM_GETMINMAXINFO:
        // Sizing messages can arrive before onInit has made the layout. They go on to
        // commonDlgProc in either case.
        if (GetWindowLongPtrA(dialog, DWLP_USER) && stateOf(dialog).layout)
            stateOf(dialog).layout->handleMessage(dialog, message, wParam, lParam);
        break;
    case WM_DESTROY:
        if (GetWindowLongPtrA(dialog, DWLP_USER))
            onDestroy(dialog);
        break;
    default:
        break;
    }
    return commonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR runDataSheetOptionsDialog(HWND owner, DataSheetOptionsTarget& target) {
    // The call returns after the dialog has closed, so the target may live on the caller's stack.
    runModalDialog(owner, "datasheetOptions", datasheetOptionsDlgProc,
                   reinterpret_cast<LPARAM>(&target));
    return 0;
}
