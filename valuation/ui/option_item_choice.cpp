/*
 * Splits an option's item selection text into a list name and a title, then runs one of two
 * dialogs: the installed chooser for names starting with "*", otherwise the sheet's own list
 * dialog.
 */
#include "valuation/ui/option_item_choice.h"

#include "core/host.h"
#include "core/string_ids.h"
#include "core/text_trim.h"
#include "sheet/item_record.h"
#include "valuation/option_edit_context.h"
#include "valuation/ui/get_list_item_dialog.h"

namespace {

CategoryItemChooser categoryItemChooser;

} // namespace

bool chooseOptionItem(HWND owner, const std::string& selection, std::string& name) {
    CharacterSheet* sheet = optionEditContext().sheet;
    if (selection.empty() || !sheet)
        return false;
    // "Weapons: Swords" gives the list "Weapons" and the title "Swords". Without a colon, substr
    // up to npos takes the whole text and the title is empty.
    const std::size_t colon = selection.find(':');
    const std::string listName = trimWhiteSpace(std::string_view(selection).substr(0, colon));
    const std::string title = colon == std::string::npos
                                  ? std::string()
                                  : trimWhiteSpace(std::string_view(selection).substr(colon + 1));
    if (listName.starts_with('*')) {
        // Calling an empty std::function would throw, so a missing chooser is reported instead.
        if (!categoryItemChooser) {
            showMessageId(kMessageStop, IDS_INTERNAL_ERROR, "Optitem", __LINE__);
            return false;
        }
        return categoryItemChooser(owner, *sheet, listName.substr(1), title, name);
    }
    // The text after the list's name narrows its items to that category.
    ItemRecord* item = nullptr;
    // name is written only after a result of 1 with an item, so a cancelled choice leaves it
    // alone.
    if (runGetListItemDialog(owner, *sheet, listName, title, item) != 1 || !item)
        return false;
    name = textOrEmpty(item->name);
    return true;
}

void setCategoryItemChooser(CategoryItemChooser chooser) {
    categoryItemChooser = std::move(chooser);
}
