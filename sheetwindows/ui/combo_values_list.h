#pragma once
// The values list of a combo box's property dialog: one "value<tab>label"
// line per entry, added, edited and deleted through the entry editor.

#include <windows.h>

#include <string>
#include <vector>

struct DialogItem;

// Lists the item's entries and selects the first; false on a malformed
// definition (the list stays empty).
bool fillComboValueList(HWND dialog, const DialogItem& item);

// The lines of the list, in order.
std::vector<std::string> comboValueListLines(HWND dialog);

// New, Edit, Delete and a double click on the list; false for other commands.
bool comboValueCommand(HWND dialog, int id, int notification);
