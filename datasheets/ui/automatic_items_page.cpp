/*
 * Lets the user add and change an item's automatic items by passing each row's text through the
 * directive editor. The rows belong to the list page base, which also gets the commands not
 * handled here.
 */
#include "datasheets/ui/automatic_items_page.h"

#include "datasheets/ui/auto_item_editor.h"

#include <string>

namespace {

enum AutomaticItemsControl : int {
    kList = 101,
    kAdd = 102,
    kChange = 105,
};

} // namespace

AutomaticItemsPage::AutomaticItemsPage(ItemRecord& item, GameSystemRecord* gameSystem)
    : ListPage("Automatic Items", "EditAutoItemsDlg", 236, item, item.editExtras().autoItems),
      gameSystem_(gameSystem) {}

void AutomaticItemsPage::updateButtons() {
    // The base runs first, so the states set below are the ones that last.
    ListPage::updateButtons();
    EnableWindow(GetDlgItem(page_, kAdd), TRUE);
    EnableWindow(GetDlgItem(page_, kChange), count() > 0);
}

void AutomaticItemsPage::addEntry() {
    std::string text;
    if (runAutoItemEditor(page_, gameSystem_, text) != 1)
        return;
    // The new row goes after the selected one, with 0 as its item data.
    insertEntry(selection() + 1, text, 0);
    updateButtons();
}

void AutomaticItemsPage::changeEntry() {
    const int selected = selection();
    if (selected < 0)
        return;
    // The editor works on a copy, so a cancelled edit leaves the row untouched.
    std::string text = entryText(selected);
    if (runAutoItemEditor(page_, gameSystem_, text) != 1)
        return;
    // Read before the deletion, which discards the row's data; the replacement row gets it back.
    const LPARAM data = SendMessageA(list_, LB_GETITEMDATA, selected, 0);
    SendMessageA(list_, LB_DELETESTRING, selected, 0);
    insertEntry(selected, text, data);
    updateButtons();
}

INT_PTR AutomaticItemsPage::onCommand(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kAdd:
        addEntry();
        return TRUE;
    case kChange:
        changeEntry();
        return TRUE;
    case kList:
        if (HIWORD(wParam) == LBN_DBLCLK) {
            changeEntry();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return ListPage::onCommand(page, message, wParam, lParam);
}
