/*
 * Resolves list names from scripts to sheet lists, and sheet lists to their data-sheet categories.
 * The find and require forms differ only in that the latter reports a script error before
 * returning null.
 */
#include "scripts/named_list.h"

#include "itemtree/list_find.h"
#include "scripts/script_state.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"

SheetListRecord* findNamedList(CharacterSheet* sheet, const std::string& name, DialogItem** field) {
    // An empty name would match the first list.
    SheetListRecord* list = name.empty() ? nullptr : findListByName(sheet, name, field);
    // Reached for an empty name as well as for no match, so both report the same error.
    if (list == nullptr)
        scriptError("'%s' is not a list name.", name.c_str());
    return list;
}

DataSheetCategory* findDataSheetListOf(CharacterSheet& sheet, const SheetListRecord& list) {
    // A sheet without a linked game system has no categories to search, hence null.
    return sheet.gameSystem ? findGameSystemCategory(*sheet.gameSystem, list.category, true)
                            : nullptr;
}

DataSheetCategory* requireDataSheetListOf(CharacterSheet& sheet, const SheetListRecord& list) {
    DataSheetCategory* category = findDataSheetListOf(sheet, list);
    if (category == nullptr)
        scriptError("Can't find data sheet list %s for %s.", list.category.c_str(),
                    list.name.c_str());
    return category;
}
