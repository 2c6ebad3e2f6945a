/*
 * Hands over the chooser for category items and registers the item clipboard formats.
 */
#include "items/ui/items_ui_seams.h"

#include "items/ui/item_clipboard_window.h"
#include "items/ui/select_item_dialog.h"
#include "valuation/ui/option_item_choice.h"

void installItemsUiSeams() {
    setCategoryItemChooser(chooseCategoryItem);
    registerItemClipboardFormats();
}
