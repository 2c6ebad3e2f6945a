#pragma once
// The list boxes inside sheet dialogs: filled with their list's items and
// subclassed for the keys lists share with list windows.

#include "core/ui/subclassed_window.h"
#include "items/ui/item_list_box_window.h"

#include <windows.h>

struct DialogItem;
struct ItemRecord;

// A list box of items: the lines the item code sees live as long as the
// control, and it answers the keys every item list box shares.
class ItemListBoxSubclass : public SubclassedWindow {
  public:
    explicit ItemListBoxSubclass(HWND listBox) : SubclassedWindow(listBox), lines_(listBox) {}

    ItemListBoxWindow& lines() { return lines_; }
    // The subclass of the list box, or null.
    static ItemListBoxSubclass* of(HWND listBox);

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Hands a message to the list box's own procedure.
    LRESULT passOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return callPrevious(window, message, wParam, lParam);
    }

  protected:
    // False while the list box may only be destroyed: it then drops the rest.
    virtual bool takesMessages(HWND /*listBox*/) const { return true; }

  private:
    ItemListBoxWindow lines_;
};

// Fills the list box from the item's list and subclasses it; the item
// records point at the list box until it is destroyed. 1, or 0 after a
// message.
int attachDialogListBox(HWND listBox, DialogItem& item);
// The item's records forget the list box before it goes.
void detachDialogListBox(DialogItem& item);

// Keys and clicks every item list box answers alike: Backspace selects the
// line of the selected item's parent, Delete clears the selected items. True
// when the message was handled; result then holds the answer.
bool preprocessListBoxMessage(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result);

// What the sheet windows add to their item list boxes (the context menu,
// dragging items): offered each message after the shared keys; true when it
// consumed the message, with the answer in result.
using ItemListBoxFilter = bool (*)(ItemListBoxSubclass& subclass, HWND listBox, UINT message,
                                   WPARAM wParam, LPARAM lParam, LRESULT& result);
void installItemListBoxFilter(ItemListBoxFilter filter);
