/*
 * Lets the user edit an item's name in a dialog whose text field grows with the window. The shared
 * frame backs up the record, then open fills the field; OK compares and stores the text, and
 * Cancel swaps the backup in.
 */
#include "items/ui/item_entry_name_dialog.h"

#include "core/ui/dialog_layout.h"
#include "core/ui/window_ops.h"
#include "items/item_entry_backup.h"
#include "items/ui/item_entry_context.h"
#include "items/ui/item_entry_controls.h"
#include "items/ui/item_entry_frame.h"
#include "sheet/item_record.h"
#include "valuation/list_totals.h"

#include <memory>
#include <string>

namespace {

constexpr std::size_t kMaxNameLength = 5000;
constexpr DWORD kNameHelpContext = 172;
// Passed as the single tab stop, so it repeats: stops lie at 16, 32, 48 and so on, four average
// characters apart at four units each.
constexpr int kNameTabStop = 16; // dialog units

constexpr unsigned kLayoutWords[] = {
    IDC_ENTRY_NAME | kLayoutGrowWidth | kLayoutGrowHeight,
    0,
};

class NameEntry final : public ItemEntryFrame {
  public:
    using ItemEntryFrame::ItemEntryFrame;

    INT_PTR open(HWND dialog) override {
        HWND name = GetDlgItem(dialog, IDC_ENTRY_NAME);
        SendMessageA(name, EM_LIMITTEXT, kMaxNameLength, 0);
        const int tabStop = kNameTabStop;
        SendMessageA(name, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
        SetWindowTextA(name, textOrEmpty(item.name).c_str());
        updateListTotals(item);
        layout = std::make_unique<DialogLayout>(dialog, kLayoutWords);
        if (context.centre)
            centerWindow(dialog);
        SetFocus(name);
        SendMessageA(name, EM_SETSEL, 0, 0);
        // FALSE keeps the focus set above; TRUE would let Windows give it to the default control.
        return FALSE;
    }

    void accept(HWND dialog) override {
        const std::string name = dialogItemText(dialog, IDC_ENTRY_NAME);
        // Compared before the assignment below, and or-ed in so that a change already recorded is
        // kept.
        context.modified |= name != textOrEmpty(item.name);
        item.name = name;
        item.flags &= ~(kItemQuiet | kItemNearestLevel);
        // Releasing the backup makes the edit final: cancel restores nothing without one.
        backup.reset();
        EndDialog(dialog, IDOK);
    }

    // Only the name can have changed: nothing to recompute.
    void cancel(HWND dialog) override {
        if (backup)
            swapEntryContents(item, *backup);
        EndDialog(dialog, IDCANCEL);
    }

    DWORD helpContext() const override { return kNameHelpContext; }
};

} // namespace

INT_PTR CALLBACK editNameOnlyDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return itemEntryDialogMessage(dialog, message, wParam, lParam);
}

INT_PTR runNameEntryDialog(HWND owner, const char* templateName) {
    NameEntry entry(itemEditContext());
    return runItemEntryFrame(owner, templateName, editNameOnlyDlg, entry);
}
