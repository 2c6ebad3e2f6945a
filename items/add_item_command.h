#pragma once
// The decisions of a list's Select Item, Insert Sublist and Select from
// Master List commands that need no window: which category to offer and
// whether the open selection window can serve the request.

#include <string>

struct DataSheetCategory;
struct GameSystemRecord;
struct ItemRecord;
struct SheetListRecord;

constexpr std::size_t kMaxOfferedCategoryName = 127;

// The list's category, overridden by the first category of the sublist the
// current record lies in, and by the current record's own first category
// when it is an open sublist.
std::string offeredCategoryName(const SheetListRecord& list, const ItemRecord* current);

// For Select Item, the master category of that name, else the one the list
// names; none for the other commands (the user chooses) or when neither
// exists or has items.
DataSheetCategory* findOfferedCategory(GameSystemRecord& gameSystem, const std::string& name,
                                       const SheetListRecord& list, int command);

// Whether any master category of the game system holds an item: without
// one no data sheet of the game system is loaded, and a choice of category
// would be empty.
bool gameSystemOffersItems(const GameSystemRecord& gameSystem);

// A category's only record when it is one item (not a sublist): added at
// once, without a window.
const ItemRecord* onlyItemOfCategory(const DataSheetCategory& category);

// What the selection window was opened for.
struct SelectionTarget {
    const DataSheetCategory* category = nullptr;
    std::string ruleSetName;
    const void* listBox = nullptr;
    const void* owner = nullptr;
    std::string displayCategory;
};

// Whether the open selection window serves the wanted request as it is.
bool selectionWindowServes(const SelectionTarget& open, const SelectionTarget& wanted);
