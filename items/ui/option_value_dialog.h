#pragma once
// SelOptVal: picks or types the value of an option for ?seloptval.

#include "items/auto_item_questions.h"

#include <windows.h>

#include <string>

// Runs the dialog over the owner: kQuestionOk with the chosen or typed value,
// or kQuestionCancel.
int runOptionValueDialog(HWND owner, const OptionValueRequest& request, std::string& value);
