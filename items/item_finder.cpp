/*
 * Finds an item by a piece of its name, without regard to case, and selects its line in the list
 * box. In tree form findItem walks the category's links through nextInTree, so items in closed
 * sublists are reached too, and opens the sublists around a match before it selects it. In line
 * form it goes through the list box lines alone. Both searches begin after the current item, wrap
 * round and stop short of it, so the current item itself is not tested.
 */
#include "items/item_finder.h"

#include "core/host.h"
#include "core/text_case.h"
#include "items/open_parent_sublists.h"
#include "itemtree/item_list_box.h"
#include "sheet/item_record.h"
#include "valuation/category_bonus.h"

#include <algorithm>

namespace {

// The record after this one in tree order, sublists entered, wrapping round.
ItemRecord* advance(ItemRecord* record, ItemRecord* categoryFirst) {
    if (record->isSublist() && record->firstChild)
        return record->firstChild.get();
    // The record's own next comes first, then that of each ancestor: after the last child of a
    // sublist follows the record behind that sublist.
    for (ItemRecord* at = record; at; at = at->parent) {
        if (at->next)
            return at->next.get();
    }
    return categoryFirst;
}

// lowered: the search text in lower case.
bool nameContains(const ItemRecord& item, const std::string& lowered) {
    // A copy, since lowering works in place and the item must keep its name. An empty search text
    // is found in every name, at position 0.
    std::string name = textOrEmpty(item.name);
    lowerLocaleText(name);
    return name.find(lowered) != std::string::npos;
}

} // namespace

ItemRecord* nextInTree(ItemRecord* from, ItemRecord* categoryFirst, const ItemRecord* start) {
    if (!from || !categoryFirst)
        return nullptr;
    for (ItemRecord* record = advance(from, categoryFirst); record != start;
         record = advance(record, categoryFirst)) {
        // A tree that does not hold start would never end.
        if (record == from)
            return nullptr;
        // Sublists are walked through but not returned, so a search never ends on one.
        if (!record->isSublist())
            return record;
    }
    return nullptr;
}

std::string& lastItemSearchText() {
    static std::string text;
    return text;
}

ItemRecord* ItemFinder::findInTree(ItemRecord* start, const std::string& text) {
    const ItemRecord* previous = nullptr;
    for (ItemRecord* item = nextInTree(start, categoryFirst_, start); item;
         item = nextInTree(item, categoryFirst_, start)) {
        // The category test comes first, so the rules are not asked about items outside the
        // category.
        const bool skipped =
            (!displayCategory_.empty() && !isItemInCategory(*item, displayCategory_)) ||
            (rules_ && !rules_(*item, previous));
        // Set for skipped items as well: the rules get the item walked just before, not the last
        // one that passed.
        previous = item;
        if (skipped)
            continue;
        // Counts only names compared, and adds up over all searches of this finder.
        ++tested_;
        if (nameContains(*item, text))
            return item;
    }
    return nullptr;
}

ItemRecord* ItemFinder::findInLines(int current, const std::string& text) {
    const int count = listBox_.count();
    for (int step = 1; step < count; ++step) {
        ItemRecord* record = listBox_.itemData((current + step) % count);
        if (!record)
            return nullptr;
        ++tested_;
        if (nameContains(*record, text))
            return record;
    }
    return nullptr;
}

void ItemFinder::reportNotFound(const std::string& text) const {
    const bool category = !displayCategory_.empty();
    const char* where = rules_
                            ? (category ? " with the selection rules and category currently active"
                                        : " with the selection rules currently active")
                            : (category ? " in the selected category" : "");
    runMessageDialog(owner_,
                     "No item with the text '" + text + "' in its name was found" + where + ".",
                     "Not Found", kMessageInformation);
}

int ItemFinder::findItem(const std::string& text) {
    std::string lowered = text;
    lowerLocaleText(lowered);
    const int current = std::max(listBox_.currentLine(), 0);
    ItemRecord* found = nullptr;
    if (treeForm()) {
        // With no lines there is no record to start from, and the answer is 0 without a message.
        ItemRecord* start = current < listBox_.count() ? listBox_.itemData(current) : nullptr;
        if (!start)
            return 0;
        found = findInTree(start, lowered);
    } else {
        found = findInLines(current, lowered);
    }
    if (!found) {
        reportNotFound(text);
        return 0;
    }
    // Must come before found->line is read: an item inside a closed sublist gets its line by the
    // opening.
    if (treeForm())
        openParentSublists(listBox_, *found, rules_, {});
    selectListBoxLine(listBox_, found->line);
    return 1;
}
