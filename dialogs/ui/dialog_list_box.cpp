#include "dialogs/ui/dialog_list_box.h"

#include "core/ui/subclassed_window.h"
#include "items/item_list_lines.h"
#include "items/ui/item_list_box_window.h"
#include "sheet/dialog_records.h"
#include "sheet/item_record.h"

#include <string>

namespace {

constexpr int kIndentPerDepth = 12;
constexpr int kTextMargin = 2;

// The records of a tree forget the list box that showed them.
void forgetListBox(ItemRecord* first) {
    std::vector<ItemRecord*> pending;
    if (first)
        pending.push_back(first);
    while (!pending.empty()) {
        ItemRecord* record = pending.back();
        pending.pop_back();
        record->listBox = nullptr;
        record->line = -1;
        if (record->next)
            pending.push_back(record->next.get());
        if (record->firstChild)
            pending.push_back(record->firstChild.get());
    }
}

class DialogListBox : public SubclassedWindow {
  public:
    explicit DialogListBox(HWND listBox) : SubclassedWindow(listBox), lines_(listBox) {}

    ItemListBoxWindow& lines() { return lines_; }

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        if (preprocessListBoxMessage(window, message, wParam, lParam, result))
            return result;
        return SubclassedWindow::handleMessage(window, message, wParam, lParam);
    }

  private:
    ItemListBoxWindow lines_;
};

void selectParentLine(HWND listBox) {
    ItemListBoxWindow lines(listBox);
    int line = lines.currentLine();
    ItemRecord* record = line >= 0 ? lines.itemData(line) : nullptr;
    if (record && record->parent && record->parent->line >= 0)
        lines.select(record->parent->line);
}

} // namespace

int attachDialogListBox(HWND listBox, DialogItem& item) {
    if (!item.list)
        return 1;
    auto& subclass = subclassWindow<DialogListBox>(listBox);
    return fillItemListBox(subclass.lines(), item.list->firstItem.get(), {}, {});
}

void detachDialogListBox(DialogItem& item) {
    if (item.list)
        forgetListBox(item.list->firstItem.get());
}

bool preprocessListBoxMessage(HWND listBox, UINT message, WPARAM wParam, LPARAM /*lParam*/,
                              LRESULT& result) {
    if (message == WM_KEYDOWN && wParam == VK_BACK) {
        selectParentLine(listBox);
        result = 0;
        return true;
    }
    return false;
}

void drawItemListLine(const DRAWITEMSTRUCT& draw, const ItemRecord& item) {
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    HDC dc = draw.hDC;
    FillRect(dc, &draw.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = draw.rcItem;
    text.left += kTextMargin + item.depth * kIndentPerDepth;
    const std::string& name = textOrEmpty(item.name);
    DrawTextA(dc, name.c_str(), static_cast<int>(name.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (draw.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &draw.rcItem);
}
