#pragma once
// What the windows of one open sheet hold beside its records: the handles of
// the windows and the GDI objects they show. The sheet window makes it, hangs
// it on the sheet as the sheet's view and frees it with the sheet; a sheet
// that no window shows has none. Records that move (a list deleted before
// others) take their window state with them through the code that moves them.

#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"

#include <windows.h>

#include <array>

struct ListWindowState {
    HWND window = nullptr;
    HFONT font = nullptr; // owned while the window is open
};

class SheetWindowState : public SheetView {
  public:
    HWND sheetWindow = nullptr; // shows dialog 0
    HWND notesWindow = nullptr;
    HWND detailsWindow = nullptr;
    std::array<ListWindowState, kMaxSheetLists> lists{};
};

// The window state of the sheet; null when no window shows it.
SheetWindowState* windowStateOf(const CharacterSheet& sheet);

// The sheet's windows; null when closed or when the sheet has no windows.
HWND sheetWindowOf(const CharacterSheet& sheet);
HWND notesWindowOf(const CharacterSheet& sheet);
HWND detailsWindowOf(const CharacterSheet& sheet);

// The window state of one of the sheet's own lists (not a dialog field's);
// null when the sheet has no windows.
ListWindowState* listWindowStateOf(const SheetListRecord& list);
// The window that shows one of the sheet's own lists; null when closed.
HWND listWindowOf(const SheetListRecord& list);
HWND listWindowOf(const CharacterSheet& sheet, int listIndex);
