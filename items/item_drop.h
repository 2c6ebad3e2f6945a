#pragma once
// The drop of items dragged from a list box: they move, or with copy are
// copied, after the line they were dropped on, in the same list, another
// list or another open sheet, with the items they added to other lists when
// the user wants them along.

#include "items/item_transfer_set.h"

class ItemListBox;
struct CharacterSheet;
struct SheetListRecord;

// One side of a drop: a list and the list box that shows it.
struct DropSide {
    CharacterSheet& sheet;
    SheetListRecord& list;
    ItemListBox* listBox; // not owned; none when no window shows the list
};

// Transfers the set's items (collected from the source list box) after the
// destination's drop line (-1: at the top). Asks about another game system
// or level and about associated items, and refuses what would overflow a
// list or drop a sublist into itself. 1 when anything was transferred.
int dropItemsOnSheet(bool copy, const DropSide& source, const DropSide& destination, int dropLine,
                     ItemTransferSet& set, const void* owner);

// The line a drop at y (client coordinates of the list box) lands on: -1
// above the first line, the line under the point, or the last line below
// them (-1 in an empty list box).
int dropLineAt(int y, int topLine, int lineHeight, int count);
