/*
 * Looks a list up by the start of its name, first among the sheet's own lists, then among the list
 * fields of its dialogs. The first match wins, so a short name can hit an earlier list.
 */
#include "itemtree/list_find.h"

#include "core/text_compare.h"
#include "sheet/character_sheet.h"

namespace {

bool nameBeginsWith(const std::string& listName, std::string_view name) {
    // "Ring" finds a list named "Rings", but "Rings" does not find "Ring".
    if (listName.size() < name.size())
        return false;
    return equalTextNoCase(std::string_view(listName).substr(0, name.size()), name);
}

} // namespace

SheetListRecord* findListByName(CharacterSheet* sheet, std::string_view name, DialogItem** field,
                                SheetDialogRecord** dialog) {
    // Cleared before any return, so both stay null when the match is one of the sheet's own lists.
    if (field != nullptr)
        *field = nullptr;
    if (dialog != nullptr)
        *dialog = nullptr;
    if (sheet == nullptr)
        return nullptr;
    for (int i = 0; i < sheet->listCount; ++i) {
        if (nameBeginsWith(sheet->lists[i].name, name))
            return &sheet->lists[i];
    }
    for (int i = 0; i < sheet->dialogCount; ++i) {
        SheetDialogRecord& record = sheet->dialogs[i];
        for (DialogItem* item = record.firstItem.get(); item != nullptr; item = item->next.get()) {
            if (item->kind != kDlgItemList || item->list == nullptr ||
                !nameBeginsWith(item->list->name, name))
                continue;
            if (field != nullptr)
                *field = item;
            if (dialog != nullptr)
                *dialog = &record;
            return item->list.get();
        }
    }
    return nullptr;
}
