#pragma once
// A data-sheet tree built from a compact description, with a fake list box
// that shows it, for the tree and merge tests.

#include "datasheets/data_sheet_tree.h"
#include "sheet/item_record.h"
#include "tests/support/list_box_lines.h"
#include "valuation/item_list_lines.h"

#include <memory>
#include <string>
#include <vector>

class LineListBox : public ListBoxLines {
  public:
    int currentLine() const override { return selected; }
    void select(int line) override { selected = line; }
    int topLine() const override { return 0; }
    void setTopLine(int) override {}
    int clientHeight() const override { return 100; }
    int lineHeight() const override { return 10; }
    void setRedraw(bool) override {}

    // Each line as its name indented by depth; "+" marks a sublist.
    std::vector<std::string> shown() const {
        std::vector<std::string> texts;
        for (const ItemRecord* record : lines)
            texts.push_back(std::string(record->depth * 2, ' ') + (record->isSublist() ? "+" : "") +
                            textOrEmpty(record->name));
        return texts;
    }
    // Every shown record knows its line.
    bool consistent() const {
        for (int line = 0; line < count(); ++line)
            if (lines[line]->line != line || lines[line]->listBox != this)
                return false;
        return true;
    }

    int selected = -1;
};

inline std::unique_ptr<ItemRecord> makeEntry(const std::string& name, bool sublist = false) {
    auto record = std::make_unique<ItemRecord>();
    record->name = name;
    record->kind = sublist ? kItemKindSublist : kItemKindItem;
    return record;
}

// Names of a chain in order.
inline std::vector<std::string> chainNames(const ItemRecord* first) {
    std::vector<std::string> names;
    for (; first; first = first->next.get())
        names.push_back(textOrEmpty(first->name));
    return names;
}

inline ItemRecord* findChild(ItemRecord* chain, const std::string& name) {
    for (; chain; chain = chain->next.get())
        if (textOrEmpty(chain->name) == name)
            return chain;
    return nullptr;
}
