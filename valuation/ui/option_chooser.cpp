/*
 * Shows the master option tree as a modal list where folders toggle in place and an option is
 * either added to the edited item or handed back to the caller. runOptionChooser keeps the state
 * on its stack, WM_INITDIALOG stores the pointer to it in DWLP_USER, and the later handlers fetch
 * it from there. The option list in the state selects the mode: with one, the dialog stays open
 * for further additions; without one, the first chosen option ends it. Item and sheet come from
 * the shared option edit context.
 */
#include "valuation/ui/option_chooser.h"

#include "core/preferences.h"
#include "core/ui/dialog_layout.h"
#include "core/ui/modal_dialog.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "sheet/option_record.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/option_list_box.h"
#include "valuation/ui/option_tree_list.h"

#include <memory>
#include <optional>

namespace {

constexpr DWORD kChooserHelpContext = 118;
// Each entry ORs a control id with its layout flags, so the ids must leave the flag bits free; the
// zero ends the table.
constexpr unsigned kChooserLayout[] = {
    IDC_SELECTOPTION_LIST | kLayoutGrowWidth | kLayoutGrowHeight,
    IDOK | kLayoutMoveDown,
    IDCANCEL | kLayoutMoveDown,
    IDC_HELP_BUTTON | kLayoutMoveDown,
    0,
};

struct ChooserState {
    HWND optionList = nullptr;             // the item editor's, or none
    // Gets a pointer into the master tree, not a copy, so it is usable only while that tree lives.
    const OptionRecord** chosen = nullptr; // without an option list
    // Set by the first addition that reports a change and not cleared afterwards; onClose turns it
    // into the result.
    bool modified = false;
    std::unique_ptr<DialogLayout> layout;
};

// Where the chooser was when it last closed, for this run of the program.
std::optional<RECT>& rememberedRect() {
    static std::optional<RECT> rect;
    return rect;
}

// Null until WM_INITDIALOG has run. Size messages can arrive before that, so the procedure tests
// the pointer for them.
ChooserState* stateOf(HWND dialog) {
    return reinterpret_cast<ChooserState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HWND treeList(HWND dialog) {
    return GetDlgItem(dialog, IDC_SELECTOPTION_LIST);
}

OptionTreeNode* masterTree() {
    CharacterSheet* sheet = optionEditContext().sheet;
    return sheet && sheet->gameSystem ? sheet->gameSystem->optionDefinitions.get() : nullptr;
}

// The folder named like the item, its original name or its first category.
void openFolderOfItem(HWND list) {
    const ItemRecord* item = optionEditContext().item;
    if (!item)
        return;
    const std::string& category = textOrEmpty(item->category);
    int row = -1;
    // The first name that opens a folder wins. A category of "Melee;Swords" offers "Melee";
    // without a semicolon find returns npos and the whole text is used.
    for (const std::string& name : {textOrEmpty(item->name), textOrEmpty(item->extras().sourceName),
                                    category.substr(0, category.find(';'))}) {
        row = openOptionFolderPath(list, name);
        if (row >= 0)
            break;
    }
    if (row < 0)
        return;
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    ChooserState& state = *reinterpret_cast<ChooserState*>(lParam);
    state.layout = std::make_unique<DialogLayout>(dialog, kChooserLayout);
    // The layout already exists here, so the WM_SIZE that this move causes reaches it and the
    // controls follow the remembered size.
    if (const std::optional<RECT>& rect = rememberedRect())
        MoveWindow(dialog, rect->left, rect->top, rect->right - rect->left,
                   rect->bottom - rect->top, FALSE);
    HWND list = treeList(dialog);
    fillOptionTreeList(list, masterTree());
    // The first row is the fallback; openFolderOfItem replaces it when a folder matches.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    openFolderOfItem(list);
    return TRUE;
}

void addChosenOption(HWND dialog, ChooserState& state, const OptionRecord& option) {
    HWND optionList = state.optionList;
    // With nothing selected the last row becomes the current one: three rows give 2, an empty list
    // gives -1. A single-selection list answers LB_ERR, which counts as no selection too.
    if (SendMessageA(optionList, LB_GETSELCOUNT, 0, 0) <= 0)
        optionEditContext().currentRow =
            static_cast<int>(SendMessageA(optionList, LB_GETCOUNT, 0, 0)) - 1;
    bool added = false;
    addOptionToItem(dialog, optionList, option, added, preferences().editAddedOptions, true);
    state.modified = state.modified || added;
    updateOptionButtons(optionList, nullptr);
}

// Serves both OK and a double click, so OK on a folder toggles it and leaves the dialog open.
void onSelect(HWND dialog) {
    ChooserState& state = *stateOf(dialog);
    HWND list = treeList(dialog);
    const int row = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    OptionTreeNode* node = row < 0 ? nullptr : optionTreeNodeOfRow(list, row);
    if (!node)
        return;
    if (node->isFolder()) {
        toggleOptionFolder(list, row, *node);
        return;
    }
    if (state.optionList) {
        addChosenOption(dialog, state, node->option);
        return;
    }
    if (state.chosen)
        *state.chosen = &node->option;
    EndDialog(dialog, 1);
}

// Without an option list the result is 2, because 1 there means that an option was chosen.
void onClose(HWND dialog) {
    const ChooserState& state = *stateOf(dialog);
    EndDialog(dialog, state.optionList ? (state.modified ? 1 : 0) : 2);
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        onSelect(dialog);
        return TRUE;
    case IDC_SELECTOPTION_LIST:
        if (notification == LBN_DBLCLK)
            onSelect(dialog);
        return TRUE;
    case IDCANCEL:
        onClose(dialog);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kChooserHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

void onDestroy(HWND dialog) {
    // WM_DESTROY reaches the dialog before its child windows are destroyed, so the list can still
    // be used here.
    closeOptionTreeRows(treeList(dialog));
    RECT rect;
    if (GetWindowRect(dialog, &rect))
        rememberedRect() = rect;
}

} // namespace

INT_PTR CALLBACK selectOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The list's own messages come first; what it handles does not reach the switch.
    if (INT_PTR result; handleOptionTreeListMessage(dialog, message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        return onInitDialog(dialog, lParam);
    case WM_COMMAND:
        if (onCommand(dialog, LOWORD(wParam), HIWORD(wParam)))
            return TRUE;
        break;
    case WM_SIZE:
    case WM_GETMINMAXINFO:
        if (ChooserState* state = stateOf(dialog); state && state->layout)
            state->layout->handleMessage(dialog, message, wParam, lParam);
        break;
    case WM_DESTROY:
        onDestroy(dialog);
        break;
    default:
        break;
    }
    // Size and destroy messages also pass on to the common procedure after their handling above.
    return commonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR runOptionChooser(HWND owner, HWND listBox, const OptionRecord** chosen) {
    // The state may live on the stack because the modal call returns only after the dialog has
    // ended.
    ChooserState state;
    state.optionList = listBox;
    state.chosen = chosen;
    return runModalDialog(owner, "SelectOption", selectOptionDlgProc,
                          reinterpret_cast<LPARAM>(&state));
}
