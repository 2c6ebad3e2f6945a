#pragma once
// The lines of item list boxes: keeping records and lines in step, opening
// and closing sublists, and filling the selection lists of data-sheet trees.

#include <functional>
#include <string_view>

class ItemListBox;
struct ItemRecord;
struct SheetListRecord;

// Whether a selection rule set offers the record (previous: the record
// before it in its chain). An empty function means no rule set.
using ItemOfferTest = std::function<bool(const ItemRecord& record, const ItemRecord* previous)>;

// The record on the current line when it is an open sublist, else its
// parent; none without a current line or record.
ItemRecord* getCurrentSublist(const ItemListBox& listBox);

// Adds delta to the line of every record shown from that line to the end.
void shiftListBoxPositions(ItemListBox& listBox, int firstLine, int delta);

// Every record of the tree forgets the list box that showed it, before the
// list box goes.
void forgetItemListBox(ItemRecord* first);

// While one of these is open the list box is empty, so that records leaving
// or joining the list one by one take no line work each (which moves every
// line after them); it is filled again from the list once, when the
// outermost refill of the box closes, scrolled as it was. Meanwhile the
// records keep the lines they had, out of date: opening the refill walks no
// record, and what asks for a record's list box asks shownListBox or
// listBoxUnlessRefilling, which answer none. Without a list box it does
// nothing.
class ListBoxRefill {
  public:
    ListBoxRefill(ItemListBox* listBox, SheetListRecord& list);
    ~ListBoxRefill();
    ListBoxRefill(const ListBoxRefill&) = delete;
    ListBoxRefill& operator=(const ListBoxRefill&) = delete;

  private:
    ItemListBox* listBox_; // not owned; null when another refill of the box is open
    SheetListRecord& list_;
    int topLine_ = 0;
};
// The list box, or none while a refill of it is open.
ItemListBox* listBoxUnlessRefilling(ItemListBox* listBox);
// The list box that shows the record on a line; none when it has no line or
// while a refill of the box is open.
ItemListBox* shownListBox(const ItemRecord& record);
// Closes an open sublist that its list box would show but for a refill of
// the box: its open flag goes, with those of the open sublists inside it,
// and the records inside forget their lines, as when its lines go. False
// when no refill hides the sublist.
bool closeSublistHiddenByRefill(ItemRecord& sublist);

// Scrolls so that a line below the visible lines becomes the last visible.
void scrollListBoxLineIntoView(ItemListBox& listBox, int line);

// Opens a closed sublist shown on the line (its children's lines follow it,
// filtered by the rules and the category) or closes an open one (the lines of
// everything inside go, with their list boxes and open flags), then flips its
// open flag. An empty category means none.
void toggleSublistOpen(ItemListBox& listBox, int line, ItemRecord& sublist,
                       const ItemOfferTest& rules, std::string_view category);

// Fills the list box with the chain, record by record, with redrawing off.
// 1, or 0 after a list-box error.
int fillItemListBox(ItemListBox& listBox, ItemRecord* first, const ItemOfferTest& rules,
                    std::string_view category);
// Appends the record's line (and those inside it when it is an open sublist)
// unless the rules or the category leave it out. 1, or 0 after a message.
int addSelectionLine(ItemListBox& listBox, ItemRecord& record, const ItemRecord* previous,
                     const ItemOfferTest& rules, std::string_view category);
// Whether an item inside the sublist, at any depth, passes the rules and
// lies in the category.
bool sublistHasSelectableItem(const ItemRecord& sublist, const ItemOfferTest& rules,
                              std::string_view category);

// Fills the list box with every item of the tree ("see" items left out) that
// the rules and the category allow, sorted by name, field-by-field duplicates
// of the same name dropped. 1, or 0 after a list-box error.
int fillFlatItemListBox(ItemListBox& listBox, ItemRecord* first, const ItemOfferTest& rules,
                        std::string_view category);
