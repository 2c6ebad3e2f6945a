#pragma once
// The dialog items behind the controls of sheet and dialog windows.

#include <windows.h>

struct DialogItem;
struct SheetDialogRecord;

// The item the control shows, or null: the dialog's item whose control it
// is, else the item at the control id's place.
DialogItem* findDlgItemByWindow(SheetDialogRecord& dialog, HWND control);

// The item of the control that has the keyboard focus, if it is in the dialog.
DialogItem* focusedDlgItem(SheetDialogRecord& dialog);

bool isEditField(const DialogItem& item);

// Selects the saved selection of a multi-line edit field, all the text of
// any other.
void selectEditText(DialogItem& item);
