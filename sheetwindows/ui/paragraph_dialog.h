#pragma once
// The paragraph dialog of a details window: indents, spacing, alignment,
// line spacing, bullets and keeping with the next paragraph.

#include "sheetwindows/paragraph_measures.h"

#include <windows.h>

// Shows the settings in the user's units (metric: centimetres and
// millimetres; else inches and points); true when OK took the changed ones.
bool runParagraphDialog(HWND owner, ParagraphSettings& settings, bool metric);
