#pragma once
// An item list box over a real list-box control. An owner-drawn control
// without strings keeps only the records; any other gets the record's name
// as the line's text.

#include "itemtree/item_list_box.h"

#include <windows.h>

class ItemListBoxWindow : public ItemListBox {
  public:
    explicit ItemListBoxWindow(HWND listBox);

    HWND window() const { return listBox_; }

    int count() const override;
    int currentLine() const override;
    int insertLine(int line, ItemRecord& item) override;
    void deleteLine(int line) override;
    void deleteLines(int first, int count) override;
    ItemRecord* itemData(int line) const override;
    void setItemData(int line, ItemRecord* item) override;
    void select(int line) override;
    void addToSelection(int line) override;
    int topLine() const override;
    void setTopLine(int line) override;
    int clientHeight() const override;
    int lineHeight() const override;
    void setRedraw(bool on) override;

  private:
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessageA(listBox_, message, wParam, lParam);
    }
    bool hasStyle(LONG_PTR style) const;

    HWND listBox_; // not owned
};
