#pragma once
// One category of a game system's master item lists.

#include "sheet/category_index.h"
#include "sheet/item_record.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

constexpr std::size_t kMaxCategoryName = 31;

struct DataSheetCategory {
    std::string name; // at most 31 characters
    int16_t sortMode = 0;
    // The items of every loaded data sheet, each tagged with its serial.
    std::unique_ptr<ItemRecord> firstItem = nullptr;
    std::unique_ptr<CategoryIndex> index = nullptr; // made on first use (categoryIndexOf)
};

using DataSheetCategoryList = std::list<DataSheetCategory>;

// Exact: the whole name, compared without regard to case in the user's
// locale. Otherwise: the category's name begins with the text, ASCII letters
// compared without case.
bool categoryNameMatches(const DataSheetCategory& category, std::string_view name, bool exact);
