#pragma once
// The lines of a list box held in a vector, as the control keeps them: the
// part every list-box stand-in of the tests and benchmarks shares. A new line
// holds no record until it is told one, as the control's item data. Each
// stand-in adds the caret, selection and view that its tests need.

#include "itemtree/item_list_box.h"

#include <cstddef>
#include <vector>

class ListBoxLines : public ItemListBox {
  public:
    int count() const override { return static_cast<int>(lines.size()); }
    // A line out of range goes at the end.
    int insertLine(int line, ItemRecord&) override {
        if (line < 0 || line > count())
            line = count();
        lines.insert(lines.begin() + line, nullptr);
        return line;
    }
    void deleteLine(int line) override { lines.erase(lines.begin() + line); }
    ItemRecord* itemData(int line) const override {
        return line >= 0 && line < count() ? lines[static_cast<std::size_t>(line)] : nullptr;
    }
    void setItemData(int line, ItemRecord* item) override {
        lines[static_cast<std::size_t>(line)] = item;
    }

    std::vector<ItemRecord*> lines;
};
