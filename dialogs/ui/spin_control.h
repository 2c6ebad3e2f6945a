#pragma once
// "SPINCONTROL": one line of text with a caret and a selection and the
// "spin" bitmap at its right edge, for dialog templates that name it. It
// takes no typing: its text is set and read by messages, and the caret
// moves by clicks and the cursor keys.

#include <windows.h>

inline constexpr char kSpinControlClass[] = "SPINCONTROL";

// Registers the class of the module that holds the "spin" bitmap.
bool registerSpinControlClass(HINSTANCE instance);
