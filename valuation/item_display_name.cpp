/*
 * Swaps the source name for the alias inside the item's name, so words around it stay: "Fast
 * Sword", source "Sword", alias "Blade", gives "Fast Blade".
 */
#include "valuation/item_display_name.h"

#include "core/whole_word.h"
#include "sheet/item_record.h"

std::string getItemDisplayName(const ItemRecord& item) {
    const std::string& name = textOrEmpty(item.name);
    if (!hasText(item.extras().alias))
        return name;
    if (!hasText(item.extras().sourceName) || *item.extras().sourceName == name)
        return *item.extras().alias;
    std::string shown = name;
    replaceWholeWord(shown, *item.extras().sourceName, *item.extras().alias);
    return shown;
}
