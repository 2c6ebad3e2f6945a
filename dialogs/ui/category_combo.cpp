/*
 * Appends one entry per category without clearing the combo, so a second call repeats the names.
 */
#include "dialogs/ui/category_combo.h"

#include "sheet/character_sheet.h"
#include "sheet/data_sheet_category.h"
#include "sheet/game_systems.h"

void fillCategoryCombo(const CharacterSheet& sheet, HWND combo) {
    if (!sheet.gameSystem)
        return;
    for (const DataSheetCategory& category : sheet.gameSystem->categories)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.name.c_str()));
}
