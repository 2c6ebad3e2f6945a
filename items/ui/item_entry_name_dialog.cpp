#include "items/ui/item_entry_name_dialog.h"

#include "core/ui/dialog_layout.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "items/item_entry_backup.h"
#include "items/ui/item_entry_context.h"
#include "items/ui/item_entry_controls.h"
#include "sheet/item_record.h"
#include "valuation/list_totals.h"

#include <memory>
#include <string>

namespace {

constexpr std::size_t kMaxNameLength = 5000;
constexpr DWORD kNameHelpContext = 172;
constexpr int kNameTabStop = 16; // dialog units

constexpr unsigned kLayoutWords[] = {
    IDC_ENTRY_NAME | kLayoutGrowWidth | kLayoutGrowHeight,
    0,
};

struct NameEntryState {
    explicit NameEntryState(ItemEditContext& context) : context(context), item(*context.item) {}

    ItemEditContext& context;
    ItemRecord& item;
    std::unique_ptr<ItemRecord> backup;
    std::unique_ptr<DialogLayout> layout;
};

NameEntryState& stateOf(HWND dialog) {
    return *reinterpret_cast<NameEntryState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR onInitDialog(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    NameEntryState& state = *reinterpret_cast<NameEntryState*>(lParam);
    state.context.modified = false;
    state.context.dialog = dialog;
    state.backup = backUpEntryRecord(state.item);
    if (!state.backup) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    HWND name = GetDlgItem(dialog, IDC_ENTRY_NAME);
    SendMessageA(name, EM_LIMITTEXT, kMaxNameLength, 0);
    const int tabStop = kNameTabStop;
    SendMessageA(name, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
    SetWindowTextA(name, textOrEmpty(state.item.name).c_str());
    updateListTotals(state.item);
    state.layout = std::make_unique<DialogLayout>(dialog, kLayoutWords);
    if (state.context.centre)
        centerWindow(dialog);
    SetFocus(name);
    SendMessageA(name, EM_SETSEL, 0, 0);
    return FALSE;
}

void onOk(HWND dialog, NameEntryState& state) {
    ItemRecord& item = state.item;
    const std::string name = dialogItemText(dialog, IDC_ENTRY_NAME);
    state.context.modified |= name != textOrEmpty(item.name);
    item.name = name;
    item.flags &= ~(kItemQuiet | kItemNearestLevel);
    state.backup.reset();
    EndDialog(dialog, IDOK);
}

void onCancel(HWND dialog, NameEntryState& state) {
    if (state.backup)
        swapEntryContents(state.item, *state.backup);
    EndDialog(dialog, IDCANCEL);
}

INT_PTR onCommand(HWND dialog, int id, int) {
    NameEntryState& state = stateOf(dialog);
    switch (id) {
    case IDOK:
        onOk(dialog, state);
        return TRUE;
    case IDCANCEL:
        onCancel(dialog, state);
        return TRUE;
    case IDC_HELP_KEY:
    case IDC_HELP_BUTTON:
        showEntryHelp(id, *state.context.sheet, state.context.list, kNameHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK editNameOnlyDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_SIZE || message == WM_GETMINMAXINFO) &&
        GetWindowLongPtrA(dialog, DWLP_USER) && stateOf(dialog).layout)
        stateOf(dialog).layout->handleMessage(dialog, message, wParam, lParam);
    return routedDlgProc<onInitDialog, onCommand>(dialog, message, wParam, lParam);
}

INT_PTR runNameEntryDialog(HWND owner, const char* templateName) {
    NameEntryState state(itemEditContext());
    return runModalDialog(owner, templateName, editNameOnlyDlg, reinterpret_cast<LPARAM>(&state));
}
