#pragma once
// The order in which Search and Change visits the items of a list: every
// item of the tree, sublists entered where they stand but never visited
// themselves, wrapping from the end of the list to its first record. With
// "current list only" the walk keeps to one chain of siblings, wrapping at
// its end and entering no sublist.

struct ItemRecord;

// The item after from (a sublist from is entered); none when the walk
// comes back to start, or finds no item at all.
ItemRecord* nextSearchItem(ItemRecord* from, ItemRecord* listFirst, const ItemRecord* start,
                           bool currentListOnly);
