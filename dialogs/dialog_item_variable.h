#pragma once
// The variable a dialog item is bound to: which kinds have one, and the
// value it starts from when the item gets a new one (pasted or renamed).

#include "sheet/dialog_records.h"

#include <string>

bool dialogItemKindHasVariable(int kind);

// What the item shows: a check box's state, a list's total, a button's 0,
// else its text.
std::string dialogItemShownValue(const DialogItem& item);
