#pragma once
// The designer's page dialogs: one page's name, type, condition and
// background; adding a page; and the list of pages, to add, remove, reorder
// and edit them and to choose the page shown.

#include "printing/print_template.h"

#include <windows.h>

#include <cstddef>

// The page need not be in the template yet. 1 when the fields were stored
// (and pages naming it as background followed it), 0 when cancelled.
int editPageDialog(HWND owner, PrintTemplate& printTemplate, PrintTemplatePage& page);

// A new page at the index (0 to the page count), named and described in the
// page dialog first; false when refused or cancelled. The current page stays
// the page it was.
bool addTemplatePage(HWND owner, PrintTemplate& printTemplate, std::size_t index);

// The Pages dialog; the page selected when it closes becomes the current
// page. True when the pages changed.
bool templatePagesDlg(HWND owner, PrintTemplate& printTemplate);
