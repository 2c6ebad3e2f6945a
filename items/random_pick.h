#pragma once
// Random picks among the items of a selection list, weighted by each
// record's "rand" weight.

#include "valuation/item_list_lines.h"

#include <cstdint>
#include <functional>

class ItemListBox;
struct ItemRecord;

// A source of non-negative random numbers; tests give a seeded one.
using RandomSource = std::function<uint32_t()>;

// True for none, for a sublist without children, and for one whose children
// are all empty sublists; false for an item.
bool isEmptySublist(const ItemRecord* record);

// A weighted pick from the chain (start, else the category's first record):
// a record counts with its weight (0 as 1) unless its weight is negative, it
// is "see", it is an empty sublist, it is an item whose name is already in
// the target list (with unique) or the rules refuse it. A picked sublist is
// picked inside in turn. None when a chain has no candidate.
ItemRecord* selectRandomItem(ItemRecord* categoryFirst, ItemRecord* start,
                             const ItemOfferTest& rules, bool unique, ItemRecord* targetFirst,
                             const RandomSource& random);

// A weighted pick among the items shown in the list box (sublists left out).
ItemRecord* pickRandomShownItem(const ItemListBox& listBox, const RandomSource& random);
