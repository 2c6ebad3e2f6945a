#pragma once
// The Go to Line dialog ("GOTOLINE") that the text editor and the macro data
// sheet editor share.

#include <windows.h>

#include <functional>
#include <optional>

// Called with the dialog and the number typed (0 when none); moves there and
// says whether the dialog is done. When it is not, the number is selected
// for another try.
using GoToLine = std::function<bool(HWND dialog, UINT line)>;

// The offered line starts in the field, selected; without one the field
// starts empty.
void runGoToLineDialog(HWND owner, std::optional<UINT> offered, const GoToLine& goTo);
