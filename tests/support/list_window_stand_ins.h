#pragma once
// A list window without the window, for running the list commands on long
// lists in tests and benchmarks: the list box as a vector of lines, a sheet
// view that shows its one list in it, and a clipboard held in memory.

#include "items/item_clipboard.h"
#include "itemtree/sheet_view.h"
#include "sheet/item_record.h"
#include "tests/support/list_box_lines.h"

#include <string>
#include <vector>

// A single-selection list box.
class VectorListBox : public ListBoxLines {
  public:
    int currentLine() const override { return caret < count() ? caret : -1; }
    void select(int line) override { caret = line; }
    int topLine() const override { return 0; }
    void setTopLine(int) override {}
    int clientHeight() const override { return 1000; }
    int lineHeight() const override { return 10; }
    void setRedraw(bool) override {}

    // The names of the lines; "?" for a line whose record does not know it.
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (int line = 0; line < count(); ++line) {
            const ItemRecord* item = itemData(line);
            shown.push_back(item && item->line == line && item->listBox == this
                                ? textOrEmpty(item->name)
                                : "?");
        }
        return shown;
    }

    int caret = -1;
};

class OneListView : public SheetView {
  public:
    void redrawItemLine(ItemRecord&) override {}
    void invalidateListFooter(SheetListRecord&) override {}
    ItemListBox* listBoxOfList(SheetListRecord&, bool) override { return &box; }
    VectorListBox box;
};

class MemoryClipboard : public ClipboardAccess {
  public:
    bool open() override { return true; }
    void announce(ClipboardFormat format) override {
        freeClipboardData();
        announced = format;
    }
    void close() override {}
    bool holdsOwnFormat(ClipboardFormat format) const override { return announced == format; }
    ClipboardFormat announced = ClipboardFormat::none;
};
