#pragma once
// GetItemRef: picks the item of a sheet list whose variable name an
// ?itemref option refers to.

#include "items/auto_item_questions.h"

#include <windows.h>

// Runs the dialog over the owner: kQuestionOk with the chosen item (none
// when no line was selected), or kQuestionCancel.
int runItemReferenceDialog(HWND owner, const ItemReferenceRequest& request, ItemRecord*& chosen);
