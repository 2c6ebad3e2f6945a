#pragma once
// The dialog items that draw themselves: transparent texts and formulas,
// picture buttons and display bitmaps.

#include <windows.h>

struct CharacterSheet;
struct DialogItem;

// 1 when the item's kind is drawn here, else 0 (the window draws it).
int drawDlgItem(CharacterSheet& sheet, DialogItem& item, const DRAWITEMSTRUCT& draw);
