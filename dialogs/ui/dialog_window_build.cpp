/*
 * Builds, changes and releases what a dialog's window holds, with the handles kept in the dialog
 * record. Building makes the dialog font first, because its character cell is recorded and serves
 * as the base for later rescaling, then sizes the window, makes the listed fonts that items may
 * choose, creates the controls and finally takes skin and brush. A build that stops at a failed
 * control leaves the finished parts in the record, where releaseDialogWindowResources can free
 * them.
 */
#include "dialogs/ui/dialog_window_build.h"

#include "core/host.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/dialog_item_control.h"
#include "dialogs/ui/dialog_list_box.h"
#include "expr/symbol_table.h"
#include "sheet/character_sheet.h"

namespace {

void createFontListFonts(HWND window, SheetDialogRecord& dialog) {
    for (DialogFontEntry& entry : dialog.fontList)
        entry.normalFont = createFontFromSpec(window, entry.spec);
}

int createControls(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog, int dialogIndex) {
    dialog.focusControl = nullptr;
    int index = 0;
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get(), ++index) {
        if (!createDlgItemControl(window, sheet, dialog, dialogIndex, *item, index))
            return 0;
        // The first input item in chain order becomes the focus control; later ones do not replace
        // it.
        if (!dialog.focusControl && isInputDlgItemKind(item->kind))
            dialog.focusControl = item->window;
        // Filling a new control is not an edit by the user, so a flag raised during creation is
        // dropped.
        item->itemFlags &= ~kDlgItemEdited;
    }
    return 1;
}

// The skin picture and the background brush of the dialog's own colour.
void takeDialogLook(CharacterSheet& sheet, SheetDialogRecord& dialog) {
    if (hasText(dialog.skinFile)) {
        dialog.skinPicture = acquireSkinPicture(sheet, *dialog.skinFile);
        // A missing skin is reported but does not fail the build; the dialog appears without it.
        if (!dialog.skinPicture)
            showMessageCaption(nullptr, "Skin File Not Found", kMessageExclamation,
                               "Unable to load skin file: %s", dialog.skinFile->c_str());
    }
    if (dialog.flags & kDialogBackColor)
        dialog.backBrush = CreateSolidBrush(dialog.backColor);
}

void releaseDialogLook(SheetDialogRecord& dialog) {
    if (dialog.skinPicture) {
        releaseSkinPicture(static_cast<SkinPictureEntry*>(dialog.skinPicture));
        dialog.skinPicture = nullptr;
    }
    if (dialog.backBrush) {
        DeleteObject(static_cast<HBRUSH>(dialog.backBrush));
        dialog.backBrush = nullptr;
    }
}

} // namespace

namespace {

// The outer size whose client area is the dialog's client size.
SIZE outerSizeFor(HWND window, const SheetDialogRecord& dialog) {
    // The frame is measured on the live window and added to the wanted client size. A window of
    // 316 by 239 with a client area of 300 by 200 has 16 by 39 of frame, so a 400 by 250 client
    // needs 416 by 289.
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return {dialog.clientWidth + (outer.right - outer.left) - client.right,
            dialog.clientHeight + (outer.bottom - outer.top) - client.bottom};
}

} // namespace

void sizeDialogWindow(HWND window, const SheetDialogRecord& dialog, SIZE& outerSize, bool repaint) {
    outerSize = outerSizeFor(window, dialog);
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    SetWindowPos(window, nullptr, 0, 0, outerSize.cx, outerSize.cy, flags);
}

int buildDialogWindow(HWND window, CharacterSheet& sheet, int dialogIndex, SIZE& outerSize) {
    SheetDialogRecord& dialog = sheet.dialogs[dialogIndex];
    dialog.window = window;
    // Only this bit is remembered and put back at the end, so a sheet that was already modified
    // stays so and other flags changed during the build survive.
    const uint32_t modified = sheet.flags & kSheetModified;

    dialog.font.normalFont = createFontFromSpec(window, dialog.font.spec);
    // If the description made no font, the handle is null and the metrics come from the window's
    // current font.
    SIZE metrics = getFontMetrics(static_cast<HFONT>(dialog.font.normalFont), window);
    dialog.charWidth = static_cast<uint16_t>(metrics.cx);
    dialog.charHeight = static_cast<uint16_t>(metrics.cy);
    sizeDialogWindow(window, dialog, outerSize, false);
    createFontListFonts(window, dialog);
    int built = createControls(window, sheet, dialog, dialogIndex);
    if (built)
        takeDialogLook(sheet, dialog);
    sheet.flags = (sheet.flags & ~kSheetModified) | modified;
    return built;
}

int applyDialogFont(CharacterSheet& sheet, HWND window, SheetDialogRecord& dialog) {
    HFONT font = createFontFromSpec(window, dialog.font.spec);
    if (!font) {
        showMessage("Can't create font for dialog.");
        return 0;
    }
    const SIZE metrics = getFontMetrics(font, window);
    // Rescaling needs the old character cell, so the record takes the new one only afterwards.
    // Going from 8 by 16 to 10 by 20 enlarges the layout by a quarter.
    rescaleDialogLayout(dialog, dialog.charWidth, dialog.charHeight, metrics.cx, metrics.cy);
    dialog.charWidth = static_cast<uint16_t>(metrics.cx);
    dialog.charHeight = static_cast<uint16_t>(metrics.cy);
    // The old font is taken out of the entry so that deleteFontEntryFonts leaves it alone.
    // Controls may still be using it, and it is deleted only after the loop below has given them
    // their fonts again.
    HFONT old = static_cast<HFONT>(dialog.font.normalFont);
    dialog.font.normalFont = nullptr;
    deleteFontEntryFonts(dialog.font);
    dialog.font.normalFont = font;
    // The window keeps to the record's outer size: the record takes the new one first.
    const SIZE outerSize = outerSizeFor(window, dialog);
    dialog.outerWidth = outerSize.cx;
    dialog.outerHeight = outerSize.cy;
    SetWindowPos(window, nullptr, 0, 0, outerSize.cx, outerSize.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get()) {
        if (HWND control = static_cast<HWND>(item->window))
            MoveWindow(control, item->x, item->y, item->width, item->height, TRUE);
        applyDlgItemFont(sheet, dialog, *item);
    }
    InvalidateRect(window, nullptr, TRUE);
    if (old)
        DeleteObject(old);
    return 1;
}

void releaseDlgItemControl(DialogItem& item) {
    // These are the kinds for which bindControl sets a callback, and the two lists must agree: a
    // kind missing here would leave its variable holding the address of an item that may be gone.
    if (item.variable && (item.kind == kDlgItemFormula || item.kind == kDlgItemEditVar ||
                          item.kind == kDlgItemDispBm))
        setChangeCallback(item.variable, nullptr, nullptr);
    if (item.kind == kDlgItemList)
        detachDialogListBox(item);
    item.window = nullptr;
    releaseDlgItemPictures(item);
    if (item.backBrush) {
        DeleteObject(static_cast<HBRUSH>(item.backBrush));
        item.backBrush = nullptr;
    }
}

void releaseDialogWindowResources(SheetDialogRecord& dialog) {
    dialog.focusControl = nullptr;
    // Items are unbound before the fonts and the look are freed, so no variable callback reaches
    // an item during the rest of the teardown.
    for (DialogItem* item = dialog.firstItem.get(); item; item = item->next.get())
        releaseDlgItemControl(*item);
    deleteFontEntryFonts(dialog.font);
    for (DialogFontEntry& entry : dialog.fontList)
        deleteFontEntryFonts(entry);
    releaseDialogLook(dialog);
    dialog.window = nullptr;
}

void applyDialogLook(CharacterSheet& sheet, HWND window, SheetDialogRecord& dialog) {
    // Releasing first does more than avoid losing the old handles: taking the look sets a skin
    // only when one is named and a brush only with kDialogBackColor, so this step is what removes
    // a look that was switched off.
    releaseDialogLook(dialog);
    takeDialogLook(sheet, dialog);
    InvalidateRect(window, nullptr, TRUE);
}
