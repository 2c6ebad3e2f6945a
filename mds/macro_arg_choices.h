#pragma once
// The values a macro argument type's dialog offers: its value entries, with
// ?list entries replaced by the names of data-sheet items.

#include <string>
#include <string_view>
#include <vector>

class MacroArgContext;
struct ItemRecord;
struct MacroArgType;

// Fills names with the sorted names of the items of the ?list entry's
// category (in the context's game system) that pass its filter; their count,
// or -1 when the entry has no colon or names no category there.
int fillListFromCategory(std::vector<std::string>& names, MacroArgContext* context,
                         std::string_view entry);

// Appends the names of the chain's items that pass the filter, those inside
// sublists included; sublists and "see" items are not offered. A filter
// passes every item when empty, the items of any of its categories when it
// holds ';', the items outside the category after a leading '!', else the
// items of that category.
void collectCategoryItems(std::vector<std::string>& names, ItemRecord* first,
                          std::string_view filter);

// The type's values in order, each ?list entry replaced by its names; an
// entry that cannot be filled is reported ("Incorrect Choice Directive",
// owned by the window) and offers nothing.
std::vector<std::string> offeredArgValues(const MacroArgType& type, MacroArgContext* context,
                                          const void* owner);
