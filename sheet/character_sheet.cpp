/*
 * Tears down a sheet record in a fixed order, and walks its lists and dialogs for two purposes: to
 * fill the default data menu and to find an item by its automatic id. Both walks rely on listCount
 * and dialogCount staying within the fixed arrays.
 */
#include "sheet/character_sheet.h"

#include "expr/symbol_table.h"
#include "sheet/item_find.h"
#include "sheet/loaded_sheets.h"
#include "sheet/undo_history.h"

CharacterSheet::CharacterSheet() = default;

CharacterSheet::~CharacterSheet() {
    unregisterLoadedSheet(*this);
    clearUndoStack(*this);
    // Lists and dialogs hold pointers into the symbol tables and the tables'
    // callbacks point back at them: the records go first, the tables last.
    for (SheetListRecord& list : lists)
        list = SheetListRecord();
    for (SheetDialogRecord& dialog : dialogs)
        dialog = SheetDialogRecord();
    adjustmentLedger.reset();
    scriptSymbols.reset();
    symbols.reset();
    tag = 0;
}

void buildDefaultDataMenu(CharacterSheet& sheet) {
    sheet.dataMenu.clear();
    for (int i = 0; i < sheet.dialogCount && sheet.dataMenu.size() < kMaxDataMenuEntries; ++i)
        sheet.dataMenu.push_back({kDataMenuDialog, static_cast<int16_t>(i)});
    // The separator goes in even when there are no dialogs, and it counts towards the cap: 12
    // dialogs and 12 lists give 25 entries, below the limit of 30.
    if (sheet.dataMenu.size() < kMaxDataMenuEntries)
        sheet.dataMenu.push_back({kDataMenuSeparator, 0});
    for (int i = 0; i < sheet.listCount && sheet.dataMenu.size() < kMaxDataMenuEntries; ++i)
        sheet.dataMenu.push_back({kDataMenuList, static_cast<int16_t>(i)});
}

ItemRecord* findItemByAutoId(CharacterSheet& sheet, int32_t id) {
    for (int i = 0; i < sheet.listCount; ++i)
        if (ItemRecord* found = findItemByAutoIdInTree(sheet.lists[i].firstItem.get(), id))
            return found;
    // Reached only when no list of the sheet has the id, so a match there wins over one in a
    // dialog.
    for (int i = 0; i < sheet.dialogCount; ++i)
        for (DialogItem* item = sheet.dialogs[i].firstItem.get(); item; item = item->next.get())
            if (item->list)
                if (ItemRecord* found = findItemByAutoIdInTree(item->list->firstItem.get(), id))
                    return found;
    return nullptr;
}
