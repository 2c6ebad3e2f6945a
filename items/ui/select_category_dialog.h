#pragma once
// SelectCategory: picks one of a game system's master categories.

#include <windows.h>

struct DataSheetCategory;
struct GameSystemRecord;

// Offers the categories that have items. 1 with the chosen category; 0 after
// Cancel, or when the game system has no categories at all (after saying so).
int runSelectCategoryDialog(HWND owner, GameSystemRecord& gameSystem, DataSheetCategory*& category);
