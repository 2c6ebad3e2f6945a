#pragma once
// Showing an item of a selection or sheet list whose sublists may be closed.

#include "valuation/item_list_lines.h"

#include <string_view>

class ItemListBox;
struct ItemRecord;

// Opens the closed sublists that lead to the item in the list box, the
// outermost first, with the rules and category of the list box's fill.
void openParentSublists(ItemListBox& listBox, const ItemRecord& item, const ItemOfferTest& rules,
                        std::string_view category);

// Selects the line and scrolls it into view; -1 selects nothing.
void selectListBoxLine(ItemListBox& listBox, int line);
