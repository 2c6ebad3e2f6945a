/*
 * Runs a modal item entry dialog around a frame object whose virtual methods supply the dialog's
 * own behaviour. WM_INITDIALOG stores the frame in the window and backs up the record before open
 * runs; later messages fetch the frame again, pass through the shared option handling and then the
 * command routing. OK is left to the frame, while the default Cancel restores the backup.
 */
#include "items/ui/item_entry_frame.h"

#include "core/ui/modal_dialog.h"
#include "items/item_entry_backup.h"
#include "items/ui/item_entry_controls.h"
#include "resources/resource.h"
#include "sheet/item_record.h"

namespace {

ItemEntryFrame* frameOf(HWND dialog) {
    return reinterpret_cast<ItemEntryFrame*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

INT_PTR openFrame(HWND dialog, ItemEntryFrame& frame) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&frame));
    frame.context.modified = false;
    frame.context.dialog = dialog;
    frame.backup = backUpEntryRecord(frame.item);
    // Without a backup Cancel could not restore the record, so the dialog ends before open touches
    // anything.
    if (!frame.backup) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return frame.open(dialog);
}

bool routeCommand(HWND dialog, ItemEntryFrame& frame, int id, int notification) {
    switch (id) {
    case IDOK:
        frame.accept(dialog);
        return true;
    case IDCANCEL:
        frame.cancel(dialog);
        return true;
    case IDC_HELP_KEY:
    case IDC_HELP_BUTTON:
        showEntryHelp(id, *frame.context.sheet, frame.context.list, frame.helpContext());
        return true;
    default:
        return frame.command(dialog, id, notification);
    }
}

} // namespace

void ItemEntryFrame::cancel(HWND dialog) {
    if (backup)
        cancelItemEntry(*context.sheet, context.list, item, *backup, context.modified);
    EndDialog(dialog, IDCANCEL);
}

ItemEntryFrame& itemEntryFrameOf(HWND dialog) {
    return *frameOf(dialog);
}

INT_PTR itemEntryDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return openFrame(dialog, *reinterpret_cast<ItemEntryFrame*>(lParam));
    ItemEntryFrame* frame = frameOf(dialog);
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG has stored the frame.
    if (!frame)
        return commonDlgProc(dialog, message, wParam, lParam);
    routeSharedEntryMessage(dialog, message, wParam, lParam, frame->item, frame->layout.get());
    // A nonzero wParam means the window is being shown; the flag is set before the call so that a
    // nested show cannot run firstShown twice.
    if (message == WM_SHOWWINDOW && wParam && !frame->shown_) {
        frame->shown_ = true;
        frame->firstShown(dialog);
    }
    if (message == WM_COMMAND && routeCommand(dialog, *frame, LOWORD(wParam), HIWORD(wParam)))
        return TRUE;
    return commonDlgProc(dialog, message, wParam, lParam);
}

INT_PTR runItemEntryFrame(HWND owner, const char* templateName, DLGPROC procedure,
                          ItemEntryFrame& frame) {
    return runModalDialog(owner, templateName, procedure, reinterpret_cast<LPARAM>(&frame));
}
