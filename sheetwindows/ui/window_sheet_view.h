#pragma once
// What the item code redraws of an open sheet: item lines in the list boxes
// that show them and the footers of list windows.

#include <memory>

class SheetWindowState;

// The view and window state of one sheet with windows, which the sheet window
// hangs on its record.
std::unique_ptr<SheetWindowState> makeWindowSheetView();
