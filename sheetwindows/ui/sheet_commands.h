#pragma once
// Commands that act on a whole sheet, and the sheet menu its windows put on
// the frame while they are active.

#include <string_view>
#include <windows.h>

struct CharacterSheet;

// Carries out a sheet command given in the family window; false when the id
// is none of them (or names a dialog or list the sheet does not have).
// lParam carries the list record of the drag command.
bool sheetCommand(HWND window, CharacterSheet& sheet, int id, LPARAM lParam = 0);

// The sheet commands whose work lives above the sheet windows (building a
// new sheet from an old one); the shell installs it at start-up. It answers
// true when it carried the command out.
using SheetConversionCommand = bool (*)(HWND window, CharacterSheet& sheet, int id);
void setSheetConversionCommand(SheetConversionCommand command);

// The selection rules of the sheet's game system, opened at a category (none:
// all); choosing another rule set modifies the sheet.
void editSheetSelectionRules(HWND window, CharacterSheet& sheet, std::string_view category);

// Game System Contents and Tutorial open the sheet's help file: greyed
// while the sheet names none.
void enableGameSystemHelp(HMENU menu, const CharacterSheet& sheet);

// Fills the Data submenu of the menu with the sheet's dialogs and lists.
void rebuildDataMenu(CharacterSheet& sheet, HMENU menu);

// A window of the sheet became active (the sheet menu, or for its details
// the rich-text menu, goes up with this sheet's Data menu) or inactive (the
// frame's own menu comes back).
void showSheetMenu(CharacterSheet& sheet, bool activated, bool richText = false);
