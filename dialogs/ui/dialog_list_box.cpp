/*
 * Fills item list boxes and passes their messages through stages: the shared keys, then one filter
 * common to all these boxes, then the inherited handling. The first stage to consume a message
 * supplies its result. Attaching subclasses the box before filling it, because the lines object
 * used for filling lives in the subclass.
 */
#include "dialogs/ui/dialog_list_box.h"

#include "resources/resource.h"
#include "sheet/dialog_records.h"
#include "sheet/item_record.h"
#include "valuation/item_list_lines.h"

#include <string>

namespace {

ItemListBoxFilter sheetFilter = nullptr;

// GetKeyState sets the high bit for a key that is down, which makes its value negative.
bool isKeyDown(int key) {
    return GetKeyState(key) < 0;
}

// The selection stays put when there is no current line, the item has no parent, or the parent's
// line is negative.
void selectParentLine(HWND listBox) {
    ItemListBoxWindow lines(listBox);
    int line = lines.currentLine();
    ItemRecord* record = line >= 0 ? lines.itemData(line) : nullptr;
    if (record && record->parent && record->parent->line >= 0)
        lines.select(record->parent->line);
}

} // namespace

ItemListBoxSubclass* ItemListBoxSubclass::of(HWND listBox) {
    return dynamic_cast<ItemListBoxSubclass*>(SubclassedWindow::of(listBox));
}

LRESULT ItemListBoxSubclass::handleMessage(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    // The destruction messages pass even when the box takes no others, so the inherited handling
    // still sees the window go.
    if (!takesMessages(window) && message != WM_DESTROY && message != WM_NCDESTROY)
        return 0;
    LRESULT result = 0;
    if (preprocessListBoxMessage(window, message, wParam, lParam, result))
        return result;
    if (sheetFilter && sheetFilter(*this, window, message, wParam, lParam, result))
        return result;
    return SubclassedWindow::handleMessage(window, message, wParam, lParam);
}

int attachDialogListBox(HWND listBox, DialogItem& item) {
    if (!item.list)
        return 1;
    auto& subclass = subclassWindow<ItemListBoxSubclass>(listBox);
    return fillItemListBox(subclass.lines(), item.list->firstItem.get(), {}, {});
}

void detachDialogListBox(DialogItem& item) {
    if (item.list)
        forgetItemListBox(item.list->firstItem.get());
}

bool preprocessListBoxMessage(HWND listBox, UINT message, WPARAM wParam, LPARAM /*lParam*/,
                              LRESULT& result) {
    if (message == WM_KEYDOWN && wParam == VK_BACK) {
        selectParentLine(listBox);
        result = 0;
        return true;
    }
    // With Control or Shift held, Delete goes on to the later stages.
    if (message == WM_KEYDOWN && wParam == VK_DELETE && !isKeyDown(VK_CONTROL) &&
        !isKeyDown(VK_SHIFT)) {
        SendMessageA(GetParent(listBox), WM_COMMAND, IDM_CLEAR, 0);
        result = 0;
        return true;
    }
    return false;
}

void installItemListBoxFilter(ItemListBoxFilter filter) {
    sheetFilter = filter;
}
