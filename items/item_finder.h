#pragma once
// Find and Next of the item selection dialogs: an item whose name contains a
// text, searched in the whole category tree (closed sublists too) or among
// the lines shown.

#include "valuation/item_list_lines.h"

#include <string>

class ItemListBox;
struct ItemRecord;

// The item after the record in tree order: a sublist is entered (the start
// too, when it is one), the walk climbs out after a chain's last record and
// wraps from the end of the category to its first record. None on coming
// back to start, or for an empty tree.
ItemRecord* nextInTree(ItemRecord* from, ItemRecord* categoryFirst, const ItemRecord* start);

// The text searched last, kept for Next while the program runs.
std::string& lastItemSearchText();

class ItemFinder {
  public:
    // rules: only while the selection rules apply (empty otherwise).
    ItemFinder(const void* owner, ItemListBox& listBox, ItemRecord* categoryFirst,
               ItemOfferTest rules, std::string displayCategory, bool alphabetical)
        : owner_(owner), listBox_(listBox), categoryFirst_(categoryFirst), rules_(std::move(rules)),
          displayCategory_(std::move(displayCategory)), alphabetical_(alphabetical) {}

    // Searches after the current line, wrapping round to it, and shows the
    // item found (opening its sublists in tree form). 1 when found; 0 after
    // the not-found message.
    int findItem(const std::string& text);
    int itemsTested() const { return tested_; }

  private:
    bool treeForm() const { return !alphabetical_ && displayCategory_.empty(); }
    ItemRecord* findInTree(ItemRecord* start, const std::string& text);
    ItemRecord* findInLines(int current, const std::string& text);
    void reportNotFound(const std::string& text) const;

    const void* owner_; // the window of the selection dialog; not owned
    ItemListBox& listBox_;
    ItemRecord* categoryFirst_; // not owned
    ItemOfferTest rules_;
    std::string displayCategory_;
    bool alphabetical_;
    int tested_ = 0;
};
