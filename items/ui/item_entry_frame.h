#pragma once
// What the item entry dialogs share: the record they edit with its backup
// for Cancel, their opening, the routing of OK, Cancel and Help, the
// messages of the option part, and the first showing of the window.

#include "core/ui/dialog_layout.h"
#include "items/ui/item_entry_context.h"

#include <windows.h>

#include <memory>

struct ItemRecord;

class ItemEntryFrame {
  public:
    explicit ItemEntryFrame(ItemEditContext& context) : context(context), item(*context.item) {}
    virtual ~ItemEntryFrame() = default;
    ItemEntryFrame(const ItemEntryFrame&) = delete;
    ItemEntryFrame& operator=(const ItemEntryFrame&) = delete;

    ItemEditContext& context;
    ItemRecord& item;
    std::unique_ptr<ItemRecord> backup; // what Cancel puts back; none after OK
    std::unique_ptr<DialogLayout> layout;

    // The dialog's own opening, once the record is backed up; the answer to
    // WM_INITDIALOG.
    virtual INT_PTR open(HWND dialog) = 0;
    virtual void accept(HWND dialog) = 0;
    // Puts the backup back and ends the dialog.
    virtual void cancel(HWND dialog);
    virtual DWORD helpContext() const = 0;
    // Commands other than OK, Cancel and Help; false when not the dialog's.
    virtual bool command(HWND /*dialog*/, int /*id*/, int /*notification*/) { return false; }
    // Once, when the window first shows.
    virtual void firstShown(HWND /*dialog*/) {}

  private:
    friend INT_PTR itemEntryDialogMessage(HWND, UINT, WPARAM, LPARAM);
    bool shown_ = false;
};

// The frame of an open entry dialog.
ItemEntryFrame& itemEntryFrameOf(HWND dialog);

// Every message of an entry dialog goes through here from its procedure.
INT_PTR itemEntryDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the template modally with the frame.
INT_PTR runItemEntryFrame(HWND owner, const char* templateName, DLGPROC procedure,
                          ItemEntryFrame& frame);
