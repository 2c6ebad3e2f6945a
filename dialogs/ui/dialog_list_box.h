#pragma once
// The list boxes inside sheet dialogs: filled with their list's items and
// subclassed for the keys lists share with list windows.

#include <windows.h>

struct DialogItem;
struct ItemRecord;

// Fills the list box from the item's list and subclasses it; the item
// records point at the list box until it is destroyed. 1, or 0 after a
// message.
int attachDialogListBox(HWND listBox, DialogItem& item);
// The item's records forget the list box before it goes.
void detachDialogListBox(DialogItem& item);

// Keys and clicks every item list box answers alike: Backspace selects the
// line of the selected item's parent. True when the message was handled;
// result then holds the answer.
bool preprocessListBoxMessage(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result);

// Draws one line of an owner-drawn item list box: the record's name,
// indented by its depth.
void drawItemListLine(const DRAWITEMSTRUCT& draw, const ItemRecord& item);
