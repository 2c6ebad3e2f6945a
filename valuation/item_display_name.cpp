#include "valuation/item_display_name.h"

#include "core/whole_word.h"
#include "sheet/item_record.h"

std::string getItemDisplayName(const ItemRecord& item) {
    const std::string& name = textOrEmpty(item.name);
    if (!hasText(item.alias))
        return name;
    if (!hasText(item.sourceName) || *item.sourceName == name)
        return *item.alias;
    std::string shown = name;
    replaceWholeWord(shown, *item.sourceName, *item.alias);
    return shown;
}
