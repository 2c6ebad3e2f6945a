/*
 * Installs the item built-ins first, then the automatic items.
 */
#include "items/items_seams.h"

#include "items/auto_items.h"
#include "items/item_builtins.h"

void installItemsSeams() {
    installItemBuiltins();
    installAutomaticItems();
}
