/*
 * Tallies the items of one list by category, sorts the tallies by name without case and turns them
 * into text lines and a closing count. Both passes over the list use operator 0, so no item is
 * dropped for its value.
 */
#include "rules/list_summary.h"

#include "core/number_text.h"
#include "core/text_compare.h"
#include "rules/category_tally.h"
#include "sheet/sheet_list_record.h"

#include <algorithm>

ListSummary summarizeList(SheetListRecord& list) {
    CategoryTallies tallies;
    tallyListCategories(list.firstItem.get(), tallies, nullptr, 0, 0);
    // A copy, because the tallies hand out a const reference and their index relies on the
    // original order.
    std::vector<CategoryTally> sorted = tallies.inFirstSeenOrder();
    std::sort(sorted.begin(), sorted.end(), [](const CategoryTally& a, const CategoryTally& b) {
        return compareTextNoCase(a.name, b.name) < 0;
    });
    ListSummary summary;
    int32_t categorized = 0;
    for (const CategoryTally& tally : sorted) {
        summary.lines.push_back(std::to_string(tally.count) + "\t" + tally.name + " (" +
                                formatNumber(tally.cost) + ")");
        categorized += tally.count;
    }
    const int32_t items = countMatchingItems(list.firstItem.get(), nullptr, "", 0, 0);
    if (items > categorized)
        summary.lines.push_back(std::to_string(items - categorized) + "\t(In no category)");
    summary.countText =
        std::to_string(items) + " items in " + std::to_string(sorted.size()) + " categories";
    return summary;
}
