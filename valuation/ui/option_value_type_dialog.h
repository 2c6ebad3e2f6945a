#pragma once
// "Change Option Value Type" (editOptionValue), which rewrites the value
// text of an option edit buffer in one of its five forms, and "Option Check
// Expression" (optionCheckExpression), which rewrites its check field.

#include <windows.h>

struct OptionEditBuffer;

// 1 after OK (the buffer's value, or check, rewritten), 2 cancelled.
INT_PTR runOptionValueTypeDialog(HWND owner, OptionEditBuffer& buffer);
INT_PTR runOptionCheckDialog(HWND owner, OptionEditBuffer& buffer);

INT_PTR CALLBACK editOptionValueDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK optionCheckExpressionDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam);
