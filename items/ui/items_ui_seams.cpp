#include "items/ui/items_ui_seams.h"

#include "items/ui/auto_item_dialogs.h"
#include "items/ui/category_items_dialog.h"
#include "items/ui/item_clipboard_window.h"
#include "items/ui/select_item_dialog.h"
#include "valuation/ui/option_item_choice.h"

void installItemsUiSeams() {
    installAutoItemDialogs();
    installCategoryItemsDialog();
    setCategoryItemChooser(chooseCategoryItem);
    registerItemClipboardFormats();
}
