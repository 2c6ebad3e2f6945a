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

// Scales the dialog's client size and every item's place and size from the
// old character cell to the new one: x and widths by the widths' ratio, y and
// heights by the heights', rounded half up. An old measure of 0 leaves that
// direction alone; results beyond a coordinate's range are held at its ends.
void rescaleDialogLayout(SheetDialogRecord& dialog, int oldCharWidth, int oldCharHeight,
                         int newCharWidth, int newCharHeight);
