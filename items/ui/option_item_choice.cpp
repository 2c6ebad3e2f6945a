#include "items/ui/option_item_choice.h"

#include "core/text_trim.h"
#include "items/ui/get_list_item_dialog.h"
#include "rules/option_edit_context.h"
#include "sheet/item_record.h"

bool chooseOptionItem(HWND owner, const std::string& selection, std::string& name) {
    CharacterSheet* sheet = optionEditContext().sheet;
    if (selection.empty() || !sheet)
        return false;
    const std::string listName =
        trimWhiteSpace(std::string_view(selection).substr(0, selection.find(':')));
    // A category of the data sheets ("*" name) needs the data-sheet item
    // chooser, which lives above this library.
    if (listName.starts_with('*'))
        return false;
    ItemRecord* item = nullptr;
    if (runGetListItemDialog(owner, *sheet, listName, {}, item) != 1 || !item)
        return false;
    name = textOrEmpty(item->name);
    return true;
}
