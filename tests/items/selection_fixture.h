/*
 * Replaces the list box with plain members that tests can set and read without a window, and
 * builds item trees with their parent, depth and index filled in. The builder owns the tree, so it
 * must outlive whatever points to its records.
 */
#pragma once
// Item trees and a list-box stand-in for the tests of item selection.

#include "sheet/item_record.h"
#include "tests/support/list_box_lines.h"

#include <memory>
#include <string>
#include <vector>

class FakeSelectionListBox : public ListBoxLines {
  public:
    int currentLine() const override { return current; }
    void select(int line) override { current = line; }
    int topLine() const override { return top; }
    void setTopLine(int line) override { top = line; }
    int clientHeight() const override { return 100; }
    int lineHeight() const override { return 10; }
    void setRedraw(bool on) override { redrawOn = on; }

    // A line without a record appears as "(none)", so tests can compare such lines by text too.
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const ItemRecord* record : lines)
            result.push_back(record ? textOrEmpty(record->name) : "(none)");
        return result;
    }

    int current = -1;
    int top = 0;
    bool redrawOn = true;
};

// Builds a chain: append(parent or none, name, kind) links at the end.
class TreeBuilder {
  public:
    // Walks to the empty link at the end of the parent's children, or of the top level, and counts
    // the records on the way as the new index. The returned reference stays valid when more are
    // added.
    ItemRecord& add(const char* name, ItemRecord* parent = nullptr, int32_t kind = kItemKindItem) {
        auto record = std::make_unique<ItemRecord>();
        record->name = name;
        record->kind = kind;
        record->parent = parent;
        record->depth = parent ? parent->depth + 1 : 0;
        ItemRecord& added = *record;
        std::unique_ptr<ItemRecord>* slot = parent ? &parent->firstChild : &first;
        int index = 0;
        while (*slot) {
            slot = &(*slot)->next;
            ++index;
        }
        record->index = index;
        *slot = std::move(record);
        return added;
    }
    ItemRecord& sublist(const char* name, ItemRecord* parent = nullptr) {
        return add(name, parent, kItemKindSublist);
    }

    std::unique_ptr<ItemRecord> first;
};
