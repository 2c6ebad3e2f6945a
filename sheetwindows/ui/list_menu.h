#pragma once
// Greying and checking the character-sheet menu for a list: that of a list
// window, or a list field that has the focus in a sheet dialog.

#include "sheetwindows/list_menu_state.h"

#include <windows.h>

#include <vector>

struct CharacterSheet;
struct SheetListRecord;

// What the menu state needs to know of the list and its list box.
ListMenuFacts readListMenuFacts(const CharacterSheet& sheet, const SheetListRecord& list,
                                HWND listBox);

// Shows the list's alternate formats in the List Format submenu, the chosen
// one checked; with no list only the greyed default.
void showListFormatMenu(HMENU menu, const SheetListRecord* list);

void applyMenuEntryStates(HMENU menu, const std::vector<MenuEntryState>& states);

// The menu as a list window shows it.
void initListWindowMenu(HMENU menu, const CharacterSheet& sheet, const SheetListRecord& list,
                        HWND listBox);
