#pragma once
// The Template Information dialog: a print template's game system, sheet
// type, level, include file, description, orientation, print switches and
// form size, with its object count.

#include "printing/print_template.h"

#include <windows.h>

// Runs the dialog over the template; afterwards, confirmed or not, the
// designer window is told to lay out its page again (the template's
// information may have changed its size or orientation).
void runTemplateInfoDialog(HWND window, PrintTemplate& printTemplate);
