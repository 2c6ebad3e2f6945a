#pragma once
// Equal texts read from one file share one block: sheets and data sheets
// repeat their categories, formulas, levels and notes item after item, and
// one item's requirement often names another item.

#include "sheet/item_text.h"

#include <cstddef>
#include <string>
#include <vector>

// Lives for one read and holds every text it handed out until then, so its
// size follows what was read. Texts are found by a hash of their content.
class SharedItemTexts {
  public:
    // The text, sharing the block of an equal text handed out before.
    ItemText share(std::string&& text);

  private:
    struct Slot {
        ItemText text; // missing: the slot is free
        std::size_t hash = 0;
    };

    // The slot of an equal text, or else the first free one; null when a
    // file crowded both out of reach.
    Slot* find(std::size_t hash, const std::string& text);
    void grow();

    std::vector<Slot> slots_; // a power of two, at most half of them used
    std::size_t used_ = 0;
};
