#pragma once
// SetValue: picks one of the values of ?setval for a sheet variable.

#include "items/auto_item_questions.h"

#include <windows.h>

// Runs the dialog over the owner: kQuestionOk once the request accepted the
// chosen value, or kQuestionCancel.
int runChooseValueDialog(HWND owner, const ValueRequest& request);
