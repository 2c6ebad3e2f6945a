#include "dialogs/ui/bound_dialog_items.h"

#include "core/host.h"
#include "dialogs/edit_control_text.h"
#include "dialogs/ui/dialog_fonts.h"
#include "sheet/character_sheet.h"

#include <windows.h>

namespace {

constexpr std::size_t kMaxShownText = 127;

// The item's control when its dialog is shown; null, after a message when the
// control has gone, otherwise.
HWND shownControl(ExprSymbol* variable, DialogItem& item) {
    if (!item.sheet) {
        showMessage("Got NULL file info pointer");
        return nullptr;
    }
    if (!item.dialog || !item.dialog->window)
        return nullptr;
    HWND control = static_cast<HWND>(item.window);
    if (!control || !IsWindow(control)) {
        showMessage("Dialog item window not valid for %s", variable->name.c_str());
        return nullptr;
    }
    return control;
}

// A transparent text shows the dialog's background through it: the parent
// must repaint what lies under the old text.
void invalidateUnderControl(HWND control) {
    HWND parent = GetParent(control);
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    InvalidateRect(parent, &rect, TRUE);
    InvalidateRect(control, nullptr, TRUE);
}

} // namespace

void refreshBoundDlgItem(ExprSymbol* variable, void* argument) {
    auto& item = *static_cast<DialogItem*>(argument);
    HWND control = shownControl(variable, item);
    if (!control)
        return;
    CharacterSheet& sheet = *item.sheet;
    if (hasText(item.fontExp))
        applyDlgItemFont(sheet, *item.dialog, item);
    if (item.kind == kDlgItemFormula && item.hasFlag(kDlgItemTransparent))
        invalidateUnderControl(control);
    std::string text = getDlgItemDisplayText(sheet, item).substr(0, kMaxShownText);
    SetWindowTextA(control, text.c_str());
    item.itemFlags &= ~kDlgItemEdited;
}

void invalidateBoundDlgItem(ExprSymbol* variable, void* argument) {
    auto& item = *static_cast<DialogItem*>(argument);
    if (HWND control = shownControl(variable, item))
        InvalidateRect(control, nullptr, TRUE);
}
