#pragma once
// One category of a game system's master item lists.

#include "sheet/category_index.h"
#include "sheet/item_record.h"
#include "sheet/sorted_chains.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

constexpr std::size_t kMaxCategoryName = 31;

// The selection rules of a category (or of a game system's items without
// one). The type lives with the rules, above this library: whoever makes a
// map gives the record the function that frees it.
class RuleStateMap;
using OwnedRuleStateMap = std::unique_ptr<RuleStateMap, void (*)(RuleStateMap*)>;

struct DataSheetCategory {
    std::string name; // at most 31 characters
    int16_t sortMode = 0;
    // The items of every loaded data sheet, each tagged with its serial.
    std::unique_ptr<ItemRecord> firstItem = nullptr;
    std::unique_ptr<CategoryIndex> index = nullptr; // made on first use (categoryIndexOf)
    // Made by sorting after a load; null once anything else changed the items.
    std::unique_ptr<SortedChains> sorted = nullptr;
    OwnedRuleStateMap rules{nullptr, nullptr}; // made on first use (findCategoryRuleMap)
};

using DataSheetCategoryList = std::list<DataSheetCategory>;

// Exact: the whole name, compared without regard to case in the user's
// locale. Otherwise: the category's name begins with the text, ASCII letters
// compared without case.
bool categoryNameMatches(const DataSheetCategory& category, std::string_view name, bool exact);
