/*
 * Builds the choices for a macro argument by copying plain values and expanding each ?list entry
 * into sorted item names. offeredArgValues goes through the type's entries and hands each ?list
 * entry to fillListFromCategory, which finds the category through the context's game system.
 * collectCategoryItems then walks that category's items and tests each one against the filter. The
 * split form of the last ';' filter is kept in one variable shared by all calls.
 */
#include "mds/macro_arg_choices.h"

#include "core/host.h"
#include "core/text_compare.h"
#include "itemtree/item_walk.h"
#include "macros/macro_arg_types.h"
#include "sheet/game_systems.h"
#include "valuation/category_bonus.h"

#include <algorithm>

namespace {

// The last filter with ';' and its categories, split again only when the
// filter changes: a dialog fills many ?list entries with the same filter
// over large categories.
struct SplitCategoryFilter {
    std::string filter;
    std::vector<std::string> categories;
};
SplitCategoryFilter lastSplitCategoryFilter;

const std::vector<std::string>& filterCategories(std::string_view filter) {
    SplitCategoryFilter& split = lastSplitCategoryFilter;
    // The reference returned here and below points into the shared cache, so it holds only until a
    // call with another filter refills it.
    if (split.filter == filter)
        return split.categories;
    split.filter = filter;
    split.categories.clear();
    // Empty parts are skipped: "A;;B" gives "A" from 0 to 1, nothing at 2, then "B" from 3 to 4,
    // and start 5 ends the loop. The min turns a failed find into the end of the text.
    std::size_t start = 0;
    while (start <= filter.size()) {
        std::size_t end = std::min(filter.find(';', start), filter.size());
        if (end > start)
            split.categories.emplace_back(filter.substr(start, end - start));
        start = end + 1;
    }
    return split.categories;
}

bool passesCategoryFilter(const ItemRecord& item, std::string_view filter) {
    if (filter.empty())
        return true;
    // The ';' test comes before the '!' test, so in "!A;B" the '!' is part of the first category's
    // name and negates nothing. A filter of ';' alone has no categories and passes no item.
    if (filter.find(';') != std::string_view::npos) {
        const std::vector<std::string>& categories = filterCategories(filter);
        return std::any_of(categories.begin(), categories.end(), [&](const std::string& category) {
            return isItemInCategory(item, category) == 1;
        });
    }
    if (filter.front() == '!')
        return isItemInCategory(item, filter.substr(1)) != 1;
    return isItemInCategory(item, filter) == 1;
}

bool isListEntry(std::string_view entry) {
    constexpr std::string_view kListWord = "?list";
    return entry.size() >= kListWord.size() &&
           equalTextNoCase(entry.substr(0, kListWord.size()), kListWord);
}

} // namespace

void collectCategoryItems(std::vector<std::string>& names, ItemRecord* first,
                          std::string_view filter) {
    forEachWalkItem(first, [&](ItemRecord& item) {
        if (!item.hasFlag2(kItem2See) && passesCategoryFilter(item, filter))
            names.push_back(textOrEmpty(item.name));
    });
}

int fillListFromCategory(std::vector<std::string>& names, MacroArgContext* context,
                         std::string_view entry) {
    ValueListEntry parts = splitValueListEntry(entry);
    if (!parts.hasColon || !context)
        return -1;
    GameSystemRecord* gameSystem = context->gameSystem();
    DataSheetCategory* category =
        gameSystem ? findGameSystemCategory(*gameSystem, parts.category, true) : nullptr;
    if (!category)
        return -1;
    // The caller reuses one vector for several entries, so old names must go. On the -1 returns
    // above, names is left as it was.
    names.clear();
    collectCategoryItems(names, category->firstItem.get(), parts.filter);
    // Names that differ only in case compare equal, and the stable sort leaves them in the order
    // of the walk.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return compareTextNoCase(a, b) < 0;
    });
    return static_cast<int>(names.size());
}

std::vector<std::string> offeredArgValues(const MacroArgType& type, MacroArgContext* context,
                                          const void* owner) {
    std::vector<std::string> offered;
    std::vector<std::string> names;
    for (const std::string& entry : type.values) {
        if (!isListEntry(entry)) {
            offered.push_back(entry);
            continue;
        }
        // Only a negative result is an error: a category with no passing items gives 0 and adds
        // nothing, without a message.
        if (fillListFromCategory(names, context, entry) < 0) {
            std::string gameSystemName = context ? context->gameSystemName() : std::string();
            showMessageCaption(owner, "Incorrect Choice Directive", kMessageExclamation,
                               "The '%s' directive is incorrectly formatted, or the list does "
                               "not exist, or no data sheets have been loaded for %s.",
                               entry.c_str(), gameSystemName.c_str());
            continue;
        }
        offered.insert(offered.end(), names.begin(), names.end());
    }
    return offered;
}
