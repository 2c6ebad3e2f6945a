#pragma once
// GetListItem: picks an item that is already in a list of a sheet.

#include <windows.h>

#include <string_view>

struct CharacterSheet;
struct ItemRecord;

// Offers the items of the sheet's list of that name (findListByName), those
// of its sublists included, only those in the category when one is given.
// 1 with the chosen item; 2 after Cancel, or when there is no such list
// (after saying so).
int runGetListItemDialog(HWND owner, CharacterSheet& sheet, std::string_view listName,
                         std::string_view category, ItemRecord*& item);
