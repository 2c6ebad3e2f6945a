#pragma once
// Layout decisions of a dialog's controls that need no window.

#include <cstdint>

struct DialogItem;
struct SheetDialogRecord;

// The kinds that take the focus: list, checkbox, edittext, editvar, combobox
// and button.
bool isInputDlgItemKind(int32_t kind);

// An edit item at least two lines and the borders high is multi-line.
bool editControlIsMultiLine(int height, int charHeight);

// A list box is at least one line and its borders high.
int listControlHeight(int height, int charHeight);

// The topmost item (the last in the chain) whose rectangle holds the point,
// with its position in index (when given); null when none does.
DialogItem* dlgItemFromPoint(SheetDialogRecord& dialog, int x, int y, int* index);
