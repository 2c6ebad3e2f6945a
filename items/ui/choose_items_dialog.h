#pragma once
// ChooseItems: picks items among the candidates of ?choose, ?uchoose and
// ?cchoose.

#include "items/auto_item_questions.h"

#include <windows.h>

// Runs the dialog over the owner: kQuestionOk with the chosen flags of the
// request set, or kQuestionCancel.
int runChooseItemsDialog(HWND owner, ChooseItemsRequest& request);
