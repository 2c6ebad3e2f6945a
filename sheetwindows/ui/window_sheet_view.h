#pragma once
// What the item code redraws of an open sheet: item lines in the list boxes
// that show them and the footers of list windows.

class SheetView;

// The one view every sheet with windows hangs on its record.
SheetView& windowSheetView();
