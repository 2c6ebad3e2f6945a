/*
 * Turns a dialog item record into a live child control and keeps the two tied together. The font
 * is settled first, because its character height decides whether an edit field is multi-line and
 * how tall a list becomes; text, class, styles and pictures follow, then the window is created and
 * bound to its variable, entries or list. The control's GWLP_USERDATA and the variable callbacks
 * both hold the item's address, so a record must stay in place while its control lives.
 * Renumbering, combo filling and picture release work on the same records later.
 */
#include "dialogs/ui/dialog_item_control.h"

#include "core/host.h"
#include "core/ui/program_context.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/edit_control_text.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/text_item_substitution.h"
#include "dialogs/ui/bound_dialog_items.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/dialog_list_box.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"
#include "sheet/combo_entries.h"

#include <string>

namespace {

// Longest text a formula or edit-variable control is created with.
constexpr std::size_t kMaxShownText = 127;

struct ControlStyle {
    const char* className = "static";
    DWORD style = 0;
    DWORD extendedStyle = 0;
};

// A transparent text loses its alignment style here, because the type bits of a static control
// hold a single value and SS_OWNERDRAW takes it. The alignment is applied again when the item is
// painted.
DWORD staticAlignment(const DialogItem& item) {
    if (item.hasFlag(kDlgItemTransparent))
        return SS_OWNERDRAW;
    if (item.alignment == kAlignRight)
        return SS_RIGHT;
    if (item.alignment == kAlignCenter)
        return SS_CENTER;
    return 0;
}

// Also writes the outcome back to the item: kDlgItemMultiLine is set or cleared to match the
// height and font of this creation, whatever it was before.
ControlStyle editStyle(DialogItem& item, int charHeight) {
    ControlStyle control{"edit", WS_TABSTOP, 0};
    if (!item.hasFlag(kDlgItemNoBorder)) {
        control.style |= WS_BORDER;
        control.extendedStyle = WS_EX_CLIENTEDGE;
    }
    if (editControlIsMultiLine(item.height, charHeight)) {
        control.style |= WS_VSCROLL | ES_WANTRETURN | ES_MULTILINE;
        item.itemFlags |= kDlgItemMultiLine;
    } else {
        // Without this style a single-line edit control accepts no more text than fits its width.
        control.style |= ES_AUTOHSCROLL;
        item.itemFlags &= ~kDlgItemMultiLine;
    }
    return control;
}

ControlStyle controlStyle(DialogItem& item, int charHeight) {
    switch (item.kind) {
    case kDlgItemList:
        return {"listbox",
                WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                    LBS_EXTENDEDSEL,
                WS_EX_CLIENTEDGE};
    case kDlgItemFormula:
    case kDlgItemText:
        return {"static", staticAlignment(item), 0};
    case kDlgItemCheckbox:
        return {"button", WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case kDlgItemEditText:
    case kDlgItemEditVar:
        return editStyle(item, charHeight);
    case kDlgItemGroupBox:
        return {"button", BS_GROUPBOX, 0};
    case kDlgItemComboBox:
        return {"combobox",
                WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST |
                    (item.hasFlag(kDlgItemSorted) ? static_cast<DWORD>(CBS_SORT) : 0u),
                0};
    case kDlgItemPicture:
        return {kPictureControlClass, WS_BORDER, 0};
    // Naming either picture file makes the button owner-drawn, even if no picture can be had
    // later; its face then shows the text label.
    case kDlgItemButton: {
        bool drawn = hasText(item.bitmapFile) || hasText(item.pressedBitmapFile);
        return {"button", WS_TABSTOP | (drawn ? static_cast<DWORD>(BS_OWNERDRAW) : 0u), 0};
    }
    default: // display bitmaps
        return {"static", SS_OWNERDRAW, 0};
    }
}

// Formulas and edit variables are cut, so a value of 200 characters shows its first 127. Picture
// controls get an empty title.
std::string controlText(CharacterSheet& sheet, DialogItem& item) {
    switch (item.kind) {
    case kDlgItemFormula:
    case kDlgItemEditVar:
        return getDlgItemDisplayText(sheet, item).substr(0, kMaxShownText);
    case kDlgItemPicture:
        return {};
    case kDlgItemText:
        return textItemShownText(sheet, textOrEmpty(item.text));
    default:
        return textOrEmpty(item.text);
    }
}

void acquireItemPictures(CharacterSheet& sheet, DialogItem& item) {
    if (item.kind == kDlgItemButton) {
        if (hasText(item.bitmapFile))
            item.bitmapPicture = acquireSkinPicture(sheet, *item.bitmapFile);
        if (hasText(item.pressedBitmapFile))
            item.pressedPicture = acquireSkinPicture(sheet, *item.pressedBitmapFile);
    } else if (item.kind == kDlgItemDispBm) {
        // Each name keeps its slot even when its picture is null, because painting picks from this
        // vector by an index computed from the variable's value.
        item.pictures.assign(item.pictureNames.size(), nullptr);
        for (std::size_t i = 0; i < item.pictureNames.size(); ++i)
            item.pictures[i] = acquireSkinPicture(sheet, item.pictureNames[i]);
    }
}

// Needs item.window to be set already, since fillComboBox reads the handle from there. Its result
// becomes the result of the whole creation, so a malformed combo definition reports failure
// although the control exists.
int bindControl(CharacterSheet& sheet, DialogItem& item, HWND control) {
    switch (item.kind) {
    case kDlgItemList:
        return attachDialogListBox(control, item);
    case kDlgItemFormula:
    case kDlgItemEditVar:
        // The callback carries the item's address, so it has to be cleared before the item goes;
        // releaseDlgItemControl does that for the same kinds.
        if (item.variable)
            setChangeCallback(item.variable, refreshBoundDlgItem, &item);
        return 1;
    case kDlgItemCheckbox:
        SendMessageA(control, BM_SETCHECK, item.checkState ? BST_CHECKED : BST_UNCHECKED, 0);
        return 1;
    case kDlgItemComboBox:
        return fillComboBox(item);
    case kDlgItemPicture:
        // Offset 0 is extra window storage that the picture class must reserve; it holds the
        // item's address in addition to GWLP_USERDATA.
        SetWindowLongPtrA(control, 0, reinterpret_cast<LONG_PTR>(&item));
        return 1;
    case kDlgItemDispBm:
        if (item.variable)
            setChangeCallback(item.variable, invalidateBoundDlgItem, &item);
        return 1;
    default:
        (void)sheet;
        return 1;
    }
}

} // namespace

int createDlgItemControl(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                         int dialogIndex, DialogItem& item, int itemIndex) {
    // Painting reaches the dialog record through item.dialog, so the back pointers are in place
    // before the control exists and can ask to be drawn.
    item.sheet = &sheet;
    item.dialog = &dialog;
    item.dialogIndex = static_cast<int16_t>(dialogIndex);
    HFONT font = getDlgItemFont(sheet, dialog, item);
    const int charHeight = getFontMetrics(font, window).cy;

    std::string text = controlText(sheet, item);
    ControlStyle control = controlStyle(item, charHeight);
    // The adjusted height is kept in the record, so a later move of the control starts from it
    // too.
    if (item.kind == kDlgItemList)
        item.height = static_cast<int16_t>(listControlHeight(item.height, charHeight));
    acquireItemPictures(sheet, item);
    HWND created = CreateWindowExA(
        control.extendedStyle, control.className, text.c_str(),
        WS_CHILD | WS_VISIBLE | control.style, item.x, item.y, item.width, item.height, window,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstDlgItemControlId + itemIndex)),
        programContext().instance, nullptr);
    // Pictures acquired above stay in the item on this path, until releaseDlgItemPictures gives
    // them back.
    if (!created) {
        showMessage("Error creating dialog control");
        return 0;
    }
    item.window = created;
    item.index = itemIndex;
    applyDlgItemFont(sheet, dialog, item);
    SetWindowLongPtrA(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&item));
    return bindControl(sheet, item, created);
}

// The first control goes to the top and each later one directly behind its predecessor, which
// makes the tab order follow the chain.
void renumberDlgItemControls(SheetDialogRecord& dialog) {
    HWND previous = HWND_TOP;
    int index = 0;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get(), ++index) {
        item->index = index;
        HWND control = static_cast<HWND>(item->window);
        // An item without a control still uses up its number: if the second of three has none, the
        // others get ids 10000 and 10002.
        if (!control)
            continue;
        SetWindowLongPtrA(control, GWLP_ID, kFirstDlgItemControlId + index);
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}

int fillComboBox(DialogItem& item) {
    HWND combo = static_cast<HWND>(item.window);
    std::optional<std::vector<ComboLine>> lines = comboBoxLines(textOrEmpty(item.comboEntries));
    if (!lines)
        return 0;
    for (const ComboLine& line : *lines) {
        LRESULT position =
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.label.c_str()));
        // A sorted box chooses the position itself, so the entry number is attached to the
        // position it returned. A negative answer means the line was not added.
        if (position >= 0)
            SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(position), line.entry);
    }
    // When the selected entry is not in the list the position is -1, which clears the selection.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(findComboPosition(item)), 0);
    return 1;
}

// Searches by entry number because sorting can separate it from the position: if entries 1, 2 and
// 3 are listed as 3, 1, 2, selected entry 2 is found at position 2.
int findComboPosition(DialogItem& item) {
    HWND combo = static_cast<HWND>(item.window);
    int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int position = 0; position < count; ++position)
        if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(position), 0) ==
            item.selectedEntry)
            return position;
    return -1;
}

// Pointers are cleared once released and the vector is emptied, so a repeated call does not give
// the same pictures back twice.
void releaseDlgItemPictures(DialogItem& item) {
    for (void** picture : {&item.bitmapPicture, &item.pressedPicture}) {
        releaseSkinPicture(static_cast<SkinPictureEntry*>(*picture));
        *picture = nullptr;
    }
    for (void* picture : item.pictures)
        releaseSkinPicture(static_cast<SkinPictureEntry*>(picture));
    item.pictures.clear();
    releaseNamedDispBmPicture(item);
}
