/*
 * Carries out the item list box operations by sending messages to a Windows list box. The control
 * holds the lines, their item data and the selection; the object keeps just the window handle.
 * Style bits are read anew when needed, since they decide how a line is stored and which selection
 * messages apply.
 */
#include "items/ui/item_list_box_window.h"

#include "sheet/item_record.h"

ItemListBoxWindow::ItemListBoxWindow(HWND listBox) : listBox_(listBox) {}

bool ItemListBoxWindow::hasStyle(LONG_PTR style) const {
    // True when at least one of the given bits is set, so callers can pass several styles or-ed
    // together.
    return (GetWindowLongPtrA(listBox_, GWL_STYLE) & style) != 0;
}

int ItemListBoxWindow::count() const {
    return static_cast<int>(send(LB_GETCOUNT));
}

int ItemListBoxWindow::currentLine() const {
    if (count() <= 0)
        return -1;
    // A single-selection box answers LB_ERR, which is -1, when nothing is selected. The other
    // kinds use the caret line, then the first selected line.
    if (!hasStyle(LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
        return static_cast<int>(send(LB_GETCURSEL));
    const int caret = static_cast<int>(send(LB_GETCARETINDEX));
    if (caret >= 0)
        return caret;
    int first = -1;
    return send(LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) == 1 ? first : -1;
}

int ItemListBoxWindow::insertLine(int line, ItemRecord& item) {
    // Without strings the control stores the passed pointer as the line's item data, so itemData
    // finds the record at once; with strings the data must be set separately.
    const bool ownerDrawn = hasStyle(LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
    LPARAM entry = reinterpret_cast<LPARAM>(&item);
    if (!ownerDrawn || hasStyle(LBS_HASSTRINGS))
        entry = reinterpret_cast<LPARAM>(textOrEmpty(item.name).c_str());
    const LRESULT added = send(LB_INSERTSTRING, static_cast<WPARAM>(line), entry);
    // LB_ERRSPACE is negative too, so it has to be tested before the general error.
    if (added == LB_ERRSPACE)
        return kListBoxNoSpace;
    if (added < 0)
        return kListBoxError;
    return static_cast<int>(added);
}

void ItemListBoxWindow::deleteLine(int line) {
    send(LB_DELETESTRING, static_cast<WPARAM>(line));
}

void ItemListBoxWindow::deleteLines(int first, int count) {
    // All of them at once: the control frees its lines in one pass.
    if (first == 0 && count == this->count()) {
        send(LB_RESETCONTENT);
        return;
    }
    ItemListBox::deleteLines(first, count);
}

ItemRecord* ItemListBoxWindow::itemData(int line) const {
    const LRESULT data = send(LB_GETITEMDATA, static_cast<WPARAM>(line));
    return data == LB_ERR ? nullptr : reinterpret_cast<ItemRecord*>(data);
}

void ItemListBoxWindow::setItemData(int line, ItemRecord* item) {
    send(LB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(item));
}

void ItemListBoxWindow::select(int line) {
    if (!hasStyle(LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
        send(LB_SETCURSEL, static_cast<WPARAM>(line));
        return;
    }
    // Line -1 stands for all lines here: the old selection is cleared first, and a negative
    // argument selects nothing new.
    send(LB_SETSEL, FALSE, -1);
    if (line >= 0) {
        send(LB_SETSEL, TRUE, line);
        // currentLine reads the caret, so it has to move along with the selection.
        send(LB_SETCARETINDEX, static_cast<WPARAM>(line), FALSE);
    }
}

void ItemListBoxWindow::addToSelection(int line) {
    if (line >= 0 && hasStyle(LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
        send(LB_SETSEL, TRUE, line);
}

int ItemListBoxWindow::topLine() const {
    return static_cast<int>(send(LB_GETTOPINDEX));
}

void ItemListBoxWindow::setTopLine(int line) {
    send(LB_SETTOPINDEX, static_cast<WPARAM>(line));
}

int ItemListBoxWindow::clientHeight() const {
    RECT client{};
    GetClientRect(listBox_, &client);
    return client.bottom - client.top;
}

int ItemListBoxWindow::lineHeight() const {
    return static_cast<int>(send(LB_GETITEMHEIGHT));
}

void ItemListBoxWindow::setRedraw(bool on) {
    send(WM_SETREDRAW, on ? TRUE : FALSE);
    // Changes made while redrawing was off were not painted, so the whole box is repainted.
    if (on)
        InvalidateRect(listBox_, nullptr, TRUE);
}
