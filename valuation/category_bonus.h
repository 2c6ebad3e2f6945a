#pragma once
// Adjustment texts and the category bonuses of sheet lists: how an item
// changes the sheet's variables while it is in a list, and the category
// test the whole program uses.

#include "sheet/sheet_list_record.h"

#include <cstdint>
#include <string>
#include <string_view>

struct CharacterSheet;
struct ItemRecord;

// Applies (adding) or undoes the adjustment text against the sheet's
// variables; value stands for the word "x". Errors are reported and end the
// text; the pairs applied before them stay.
void applyAdjustmentText(CharacterSheet& sheet, ItemRecord& item, bool adding,
                         std::string_view text, int32_t value);

// name is list:category; adds delta to the list's bonus for the category and
// to every matching item of the list.
void addCategoryBonus(CharacterSheet& sheet, std::string_view name, double delta);

// The list's bonus record of the category (without case), or none.
CategoryBonus* findCategoryBonus(SheetListRecord& list, std::string_view category);

// Applies delta to every item of the chain (not to sublists themselves) that
// the category applies to.
void applyCategoryBonusToItems(CharacterSheet& sheet, ItemRecord* first, std::string_view category,
                               double delta);

// Adds delta to the bonus of the item's value variable when the category
// applies to the item (its variable name, name or source name, else its
// categories); whether it applied.
bool applyCategoryBonusToItem(CharacterSheet& sheet, ItemRecord& item, std::string_view category,
                              double delta);

// Every bonus of the list, added to (adding) or taken from the item.
void applyListBonusesToItem(CharacterSheet& sheet, SheetListRecord& list, ItemRecord& item,
                            bool adding);

// 1 when every ';'-separated category of query is one of categoryText's
// (without case, a leading '*' ignored, empty parts skipped); 1 for an empty
// query.
int categoriesInclude(std::string_view categoryText, std::string_view query);

// One category of a ';'-separated text as categoriesInclude compares it.
std::string_view withoutStar(std::string_view category);

// The item's categories followed by those of its options, as
// isItemInCategory reads them after its own fall short.
std::string categoriesWithOptions(const ItemRecord& item);

// 1 when the item's categories, and then those of its options, include the
// query.
int isItemInCategory(const ItemRecord& item, std::string_view query);

// Sum of the named list's bonuses for the categories of categoryText; 0 when
// there is no such list.
double sumCategoryBonus(CharacterSheet& sheet, std::string_view listName,
                        std::string_view categoryText);
