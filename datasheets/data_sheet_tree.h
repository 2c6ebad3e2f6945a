#pragma once
// The item tree of a data sheet open for editing: one top-level sublist per
// category, items and sublists below, every chain sorted by name without
// case. Insertion keeps the order and merges a sublist into a sibling of the
// same name; both keep the lines of the list box that shows the tree.

#include <memory>
#include <optional>
#include <string>

class ItemListBox;
struct ItemRecord;

// Inserts the record under the parent (none: the top level, which takes only
// sublists) after every sibling whose name does not sort after it; a sublist
// meeting a sibling sublist of the same name gives it its children instead.
// With a list box and a shown parent the new line is inserted and selected.
// The record that now stands in the tree (the sibling merged into, for a
// merged sublist); null after "Can't insert item in root of datasheet", with
// the record released.
ItemRecord* insertDataSheetItem(std::unique_ptr<ItemRecord>& topLevel, ItemListBox* listBox,
                                ItemRecord* parent, std::unique_ptr<ItemRecord> item);

// Takes the record out of its chain (an open sublist is closed first) and
// out of the list box, selecting the line now at its place or the last one.
// The record with its children.
std::unique_ptr<ItemRecord> takeDataSheetItemOut(std::unique_ptr<ItemRecord>& topLevel,
                                                 ItemListBox* listBox, ItemRecord& item);

// Whether every chain of the tree is sorted by name without case.
bool isDataSheetTreeSorted(const ItemRecord* first);

// Gives every record below the sublist the depth under it and the sublist as
// the parent of its direct children.
void renumberSubtree(ItemRecord& sublist);

// The categories an item made inside the sublist starts with: the names of
// the sublists from the top-level one (its category) down to this one, as a
// "cat" list.
std::optional<std::string> categoriesOfNewItemIn(const ItemRecord& sublist);
