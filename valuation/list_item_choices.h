#pragma once
// The items of a sheet list that a picker offers.

#include <string_view>
#include <vector>

struct ItemRecord;
struct SheetListRecord;

// Every item of the list, those of its sublists included, in list order; the
// sublists themselves are not offered. With a category only the items in it
// (isItemInCategory).
std::vector<ItemRecord*> listItemChoices(SheetListRecord& list, std::string_view category);
