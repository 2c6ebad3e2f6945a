/*
 * Turns redraw requests made through the SheetView interface into invalidated window areas, which
 * Windows repaints later. The single shared view keeps no state of its own.
 */
#include "sheet/ui/window_sheet_view.h"

#include "items/sheet_view.h"
#include "items/ui/item_list_box_window.h"
#include "sheet/item_record.h"
#include "sheet/ui/list_window.h"

namespace {

class WindowSheetView final : public SheetView {
  public:
    void redrawItemLine(ItemRecord& item) override {
        // The cast gives null for a null pointer as well as for another type, so an item without a
        // list window is skipped.
        auto* lines = dynamic_cast<ItemListBoxWindow*>(item.listBox);
        if (!lines || item.line < 0)
            return;
        RECT rect;
        // The rectangle is filled only on success, so it must not be used after LB_ERR.
        if (SendMessageA(lines->window(), LB_GETITEMRECT, static_cast<WPARAM>(item.line),
                         reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
            InvalidateRect(lines->window(), &rect, TRUE);
    }

    void invalidateListFooter(SheetListRecord& list) override { invalidateListWindowFooter(list); }
};

} // namespace

SheetView& windowSheetView() {
    static WindowSheetView view;
    return view;
}
