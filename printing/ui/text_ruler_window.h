#pragma once
// The ruler over the designer's selected text: a strip above the object
// that shows a scale, the text's tab stops and indents, and lets the mouse
// add, move and remove stops and drag the indents.

#include "printing/ui/designer_state.h"

#include <windows.h>

constexpr const char* kRulerWindowClass = "rulerWndClass";

bool registerRulerWindowClass(HINSTANCE instance);

// The ruler follows the designer: while the switch is on it sits over the
// selected text object it was made for (or, when that one went, the first
// selected object if that is text); otherwise there is none. Called after
// anything that may select, free, move or scroll objects.
void syncDesignerRuler(Designer& designer);
void destroyDesignerRuler(Designer& designer);
