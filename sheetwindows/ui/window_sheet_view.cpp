/*
 * Finds the list box on screen that shows a given list, and redraws item lines and list footers
 * for code that knows only the records. A list is looked for among the sheet's own lists and then
 * among the list fields of its dialogs, and its window is opened first if the caller asks.
 * onSheetWindowCreate hangs one such view on each sheet.
 */
#include "sheetwindows/ui/window_sheet_view.h"

#include "dialogs/ui/dialog_list_box.h"
#include "dialogs/ui/sheet_window_state.h"
#include "items/ui/item_list_box_window.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheetwindows/ui/list_window.h"
#include "sheetwindows/ui/sheet_family.h"
#include "sheetwindows/ui/sheet_windows.h"
#include "valuation/item_list_lines.h"

namespace {

// Null for a null handle and for a list box without a subclass, so callers can pass on a lookup
// unchecked.
ItemListBox* linesOf(HWND listBox) {
    ItemListBoxSubclass* subclass = listBox ? ItemListBoxSubclass::of(listBox) : nullptr;
    return subclass ? &subclass->lines() : nullptr;
}

ItemListBox* sheetListBox(CharacterSheet& sheet, int index, bool open) {
    if (open && !openListWindow(sheet, index))
        return nullptr;
    HWND window = listWindowOf(sheet, index);
    return window ? linesOf(GetDlgItem(window, kListBoxId)) : nullptr;
}

// The list field's dialog window is opened (or brought up) first with open.
ItemListBox* dialogListBox(CharacterSheet& sheet, int dialogIndex, DialogItem& field, bool open) {
    if (open) {
        if (dialogIndex == 0)
            bringFamilyWindowUp(sheetWindowOf(sheet));
        else if (!openDialogWindow(sheet, dialogIndex))
            return nullptr;
    }
    // Read after the opening, so that a handle set by it is the one used.
    return linesOf(static_cast<HWND>(field.window));
}

class WindowSheetView final : public SheetWindowState {
  public:
    void redrawItemLine(ItemRecord& item) override {
        // While its box is refilled a record keeps a line the box no longer has.
        auto* lines = dynamic_cast<ItemListBoxWindow*>(shownListBox(item));
        if (!lines)
            return;
        RECT rect;
        // The box answers LB_ERR for a line it does not have, and then nothing is redrawn.
        if (SendMessageA(lines->window(), LB_GETITEMRECT, static_cast<WPARAM>(item.line),
                         reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
            InvalidateRect(lines->window(), &rect, TRUE);
    }

    void invalidateListFooter(SheetListRecord& list) override { invalidateListWindowFooter(list); }

    ItemListBox* listBoxOfList(SheetListRecord& list, bool open) override {
        CharacterSheet* sheet = list.sheet;
        if (!sheet)
            return nullptr;
        // Lists are matched by address, so a copy of a record finds nothing.
        for (int i = 0; i < sheet->listCount; ++i)
            if (&sheet->lists[static_cast<std::size_t>(i)] == &list)
                return sheetListBox(*sheet, i, open);
        for (int d = 0; d < sheet->dialogCount; ++d) {
            SheetDialogRecord& dialog = sheet->dialogs[static_cast<std::size_t>(d)];
            for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
                if (item->list.get() == &list)
                    return dialogListBox(*sheet, d, *item, open);
        }
        return nullptr;
    }
};

} // namespace

std::unique_ptr<SheetWindowState> makeWindowSheetView() {
    return std::make_unique<WindowSheetView>();
}
