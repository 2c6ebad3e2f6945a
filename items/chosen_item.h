#pragma once
// What the item selection window does with the item the user chose: the
// duplicate question, the requirements, a copy of the data-sheet item added
// to the target list.

#include "items/add_selected_item.h"

#include <functional>

struct DataSheetCategory;
struct ItemRecord;

struct ChosenItemSteps {
    AddSelectedSteps add;
    // The requirements dialog for an item whose requirements fail; true
    // when it ended with OK.
    std::function<bool(ItemRecord& item)> satisfyRequirements;
    bool checkRequirements = true;
};

enum class ChosenItemOutcome {
    notAdded,
    added,
    listFull, // added, and the list now holds its maximum of items
};

// Adds a copy of the chosen data-sheet item at the request's current line.
// An item already listed that allows no duplicates is added only when the
// user agrees; one whose requirements fail only when the requirements dialog
// ends with OK. The current line of the request is kept for the next add.
ChosenItemOutcome addChosenItem(AddItemRequest& request, const DataSheetCategory& category,
                                ItemRecord& chosen, const ChosenItemSteps& steps);
