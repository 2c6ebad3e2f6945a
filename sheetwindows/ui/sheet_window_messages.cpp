/*
 * Handles the messages of a sheet's dialog windows, which are MDI children that also behave like
 * dialogs. handleSheetWindowMessage finds the sheet and dialog behind the window, offers the
 * message to design mode and then to item dragging, and only then dispatches it to the handlers
 * for colours, drawing, focus, activation and closing. What is left over goes to
 * defaultSheetWindowProc, which picks the dialog or the MDI default procedure by message. The
 * handlers keep their state in the dialog record, so it has to stay attached to the window until
 * onDestroy detaches it.
 */
#include "sheetwindows/ui/sheet_window_messages.h"

#include "core/string_ids.h"
#include "core/ui/dialog_background.h"
#include "core/ui/document_messages.h"
#include "core/ui/frame_services.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_ops.h"
#include "dialogs/dialog_layout.h"
#include "dialogs/script_post_queue.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/dialog_item_control.h"
#include "dialogs/ui/dialog_item_drawing.h"
#include "dialogs/ui/dialog_list_box.h"
#include "dialogs/ui/dialog_window_build.h"
#include "dialogs/ui/picture_drawing.h"
#include "items/ui/list_line_drawing.h"
#include "items/ui/selection_window.h"
#include "resources/resource.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheetwindows/ui/dialog_design_mode.h"
#include "sheetwindows/ui/dialog_item_scripts.h"
#include "sheetwindows/ui/field_menu.h"
#include "sheetwindows/ui/field_notifications.h"
#include "sheetwindows/ui/focus_items.h"
#include "sheetwindows/ui/item_drag.h"
#include "sheetwindows/ui/sheet_commands.h"
#include "sheetwindows/ui/sheet_family.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxCaptionTitle = 127;

// Control ids are given out in item order, so the id is a position in the linked list:
// kFirstDlgItemControlId + 2 takes two steps and gives the third item. An id below the first or
// past the end gives null.
DialogItem* itemOfControlId(SheetDialogRecord& dialog, UINT id) {
    int position = static_cast<int>(id) - kFirstDlgItemControlId;
    if (position < 0)
        return nullptr;
    DialogItem* item = dialog.firstItem.get();
    for (; item && position > 0; --position)
        item = item->next.get();
    return item;
}

DialogItem* itemOfControl(SheetDialogRecord& dialog, HWND control) {
    return findDlgItemByWindow(dialog, control);
}

// The colour a control's text is drawn in.
void setControlTextColour(HDC dc, SheetDialogRecord& dialog, DialogItem* item) {
    // effectiveFont counts from 1, so 1 means fontList[0], and 0 or a number past the list falls
    // through to the dialog's font. There a colour of 0 counts as not set, and an item without any
    // colour leaves the device context as it came.
    if (item && item->effectiveFont >= 1 && item->effectiveFont <= dialog.fontCount()) {
        const auto& entry = dialog.fontList[static_cast<std::size_t>(item->effectiveFont - 1)];
        SetTextColor(dc, entry.spec.color);
    } else if (dialog.font.spec.color != 0) {
        SetTextColor(dc, dialog.font.spec.color);
    } else if (!item) {
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
}

// Both are required: the flag alone, without a brush, would leave the colour handlers nothing to
// return.
bool hasOwnBackground(const SheetDialogRecord& dialog) {
    return (dialog.flags & kDialogBackColor) && dialog.backBrush;
}

// Windows paints the control's background with the returned brush, while SetBkColor covers the
// area behind the letters; the two have to match or the text stands in a differently coloured box.
LRESULT onStaticColour(HWND control, HDC dc, SheetDialogRecord& dialog) {
    setControlTextColour(dc, dialog, itemOfControl(dialog, control));
    if (hasOwnBackground(dialog)) {
        SetBkColor(dc, dialog.backColor);
        return reinterpret_cast<LRESULT>(dialog.backBrush);
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT onFieldColour(HWND control, HDC dc, SheetDialogRecord& dialog) {
    DialogItem* item = itemOfControl(dialog, control);
    setControlTextColour(dc, dialog, item);
    // The order sets the precedence. A transparent field takes the dialog's background, but only
    // if the dialog has one; otherwise the field's own colour is tried, and the window colour
    // comes last.
    if (item && item->hasFlag(kDlgItemTransparent) && hasOwnBackground(dialog)) {
        SetBkColor(dc, dialog.backColor);
        return reinterpret_cast<LRESULT>(dialog.backBrush);
    }
    if (item && item->hasFlag(kDlgItemBackColor)) {
        // Created on first use and kept with the item, since this message arrives at each repaint
        // and a new brush every time would use up GDI objects.
        if (!item->backBrush)
            item->backBrush = CreateSolidBrush(item->backColor);
        SetBkColor(dc, item->backColor);
        return reinterpret_cast<LRESULT>(item->backBrush);
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

void drawSkin(HDC dc, const PictureRecord& skin, const RECT& client) {
    const long width = skin.width;
    const long height = skin.height;
    // Besides having nothing to draw, a zero width or height would keep the tiling loops below
    // from ever advancing.
    if (width <= 0 || height <= 0)
        return;
    // A skin that covers at least three quarters of the window both ways is drawn once, at its own
    // size. In a 400 by 300 window, 300 by 225 just qualifies (1200 >= 1200 and 900 >= 900), while
    // 299 by 225 is tiled in two columns and two rows.
    if (width * 4 >= client.right * 3 && height * 4 >= client.bottom * 3) {
        RECT once{0, 0, width, height};
        drawPictureStretched(dc, skin, once);
        return;
    }
    for (long y = 0; y < client.bottom; y += height)
        for (long x = 0; x < client.right; x += width) {
            RECT tile{x, y, x + width, y + height};
            drawPictureStretched(dc, skin, tile);
        }
}

LRESULT onEraseBackground(HWND window, HDC dc, SheetDialogRecord& dialog) {
    RECT client;
    GetClientRect(window, &client);
    // The dialog's own brush wins over the program-wide one, and the button face colour is the
    // fallback. The fill comes before the skin, so it shows wherever the skin does not reach.
    HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
    if (hasOwnBackground(dialog))
        brush = static_cast<HBRUSH>(dialog.backBrush);
    else if (HBRUSH chosen = dialogBackgroundBrush())
        brush = chosen;
    FillRect(dc, &client, brush);
    if (dialog.skinPicture)
        drawSkin(dc, static_cast<SkinPictureEntry*>(dialog.skinPicture)->picture, client);
    // Nonzero tells Windows that the background is done.
    return 1;
}

LRESULT onDrawItem(CharacterSheet& sheet, SheetDialogRecord& dialog, const DRAWITEMSTRUCT& draw) {
    DialogItem* item = itemOfControlId(dialog, draw.CtlID);
    if (!item)
        return 0;
    if (drawDlgItem(sheet, *item, draw))
        return 1;
    // Lists that drawDlgItem does not handle itself have their lines drawn here; a list item
    // without a list behind it passes 0 as its maximum.
    if (item->kind == kDlgItemList)
        drawListLine(draw, sheet.gameSystem, false, true, item->list ? item->list->maxItems : 0);
    return 0;
}

LRESULT onMeasureItem(CharacterSheet& sheet, SheetDialogRecord& dialog, MEASUREITEMSTRUCT& measure,
                      HWND window) {
    DialogItem* item = itemOfControlId(dialog, measure.CtlID);
    if (!item || item->kind != kDlgItemList)
        return 0;
    int fontHeight = getFontMetrics(getDlgItemFont(sheet, dialog, *item), window).cy;
    // The line must hold both the text and the bitmap with two spare pixels: a font height of 13
    // and a bitmap height of 16 give 18.
    measure.itemHeight = static_cast<UINT>(std::max(fontHeight, listLineBitmapHeight() + 2));
    return 1;
}

LRESULT onSetFocus(HWND window, SheetDialogRecord& dialog, WPARAM wParam, LPARAM lParam) {
    placeSelectionWindowBeside(window);
    // The stored handle may outlive its control, hence the IsWindow check. With no usable control,
    // the focus is left to the default handling.
    if (HWND focus = static_cast<HWND>(dialog.focusControl); focus && IsWindow(focus)) {
        setActiveModelessDialog(window);
        SetFocus(focus);
        DialogItem* item = itemOfControl(dialog, focus);
        if (item && (item->kind == kDlgItemEditText || item->kind == kDlgItemEditVar)) {
            selectEditText(*item);
            useAccelerators(AcceleratorKind::edit);
        }
    }
    return DefMDIChildProcA(window, WM_SETFOCUS, wParam, lParam);
}

LRESULT onSetCursor(HWND window, WPARAM wParam, LPARAM lParam) {
    // The wait cursor comes first so that moving over a control or border cannot replace it while
    // the program is busy.
    if (waitCursorShown()) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return 1;
    }
    // The low word is the hit-test code. Anything outside the client area gets the plain arrow, so
    // the borders show no sizing cursors.
    if (LOWORD(lParam) != HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        return 1;
    }
    return defaultSheetWindowProc(window, WM_SETCURSOR, wParam, lParam);
}

// Outside design mode a dialog's window keeps the size of the dialog.
LRESULT onMinMaxInfo(HWND window, const SheetDialogRecord& dialog, LPARAM lParam) {
    auto& info = *reinterpret_cast<MINMAXINFO*>(lParam);
    POINT size{dialog.outerWidth, dialog.outerHeight};
    // Equal minimum and maximum track sizes leave the border no room to be dragged. While either
    // dimension is still zero, the system's limits stay.
    if (size.x > 0 && size.y > 0) {
        info.ptMaxSize = size;
        info.ptMinTrackSize = size;
        info.ptMaxTrackSize = size;
    }
    return DefMDIChildProcA(window, WM_GETMINMAXINFO, 0, lParam);
}

// Entering a window makes it the one whose controls Tab moves between, when
// it has any to move between.
LRESULT onMdiActivate(HWND window, CharacterSheet& sheet, SheetDialogRecord& dialog,
                      LPARAM lParam) {
    if (IsZoomed(window))
        ShowWindow(window, SW_RESTORE);
    // Both the window losing activation and the one gaining it receive this message; lParam names
    // the one gaining it.
    const bool activated = reinterpret_cast<HWND>(lParam) == window;
    if (!activated) {
        setActiveModelessDialog(nullptr);
        showSheetMenu(sheet, false);
        showStatusText(IDS_DEFAULT_STATUS);
        // A null lParam means that no other child window is taking over, so the main shortcuts
        // return. Otherwise the context is left for the next window to set.
        if (!lParam)
            setMainShortcutContext();
        return 0;
    }
    placeSelectionWindowBeside(window);
    setDialogShortcutContext(sheet, dialog);
    bool hasInputs = false;
    // Stops at the first input item. Buttons do not count, so a dialog with nothing but buttons
    // clears the active modeless dialog.
    for (DialogItem* item = dialog.firstItem.get(); item && !hasInputs; item = item->next.get())
        hasInputs = isInputDlgItemKind(item->kind) && item->kind != kDlgItemButton;
    setActiveModelessDialog(hasInputs ? window : nullptr);
    useAccelerators(AcceleratorKind::frame);
    showSheetMenu(sheet, true);
    std::vector<std::string> listNames;
    for (int i = 0; i < sheet.listCount; ++i)
        listNames.push_back(sheet.lists[static_cast<std::size_t>(i)].name);
    selectSheetTip(listNames);
    return 0;
}

// Also called with a null dialog for a window that has no sheet: queued scripts and the selection
// window are still dealt with, but there is no record to release.
LRESULT onDestroy(HWND window, SheetDialogRecord* dialog) {
    scriptPostQueue().windowDestroyed(window);
    closeSelectionWindowOf(window);
    if (dialog) {
        releaseDialogWindowResources(*dialog);
        dialog->flags &= ~kDialogWindowOpen;
    }
    setWindowSheet(window, nullptr);
    return 0;
}

LRESULT onClose(HWND window) {
    if (scriptPostQueue().isProgramBusy())
        return 0;
    // An MDI child is destroyed through its client window, which keeps track of the children;
    // WM_DESTROY then arrives and onDestroy does the cleanup.
    SendMessageA(programContext().mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
    return 0;
}

// False for the messages DefMDIChildProcA needs to see for activation, sizing, menus and the
// title; sent to the dialog procedure instead, they would leave the MDI frame out of step.
bool isDialogManaged(UINT message) {
    switch (message) {
    case WM_CHILDACTIVATE:
    case WM_GETMINMAXINFO:
    case WM_MENUCHAR:
    case WM_MOVE:
    case WM_NEXTMENU:
    case WM_SETFOCUS:
    case WM_SIZE:
    case WM_SYSCOMMAND:
    case WM_SETTEXT:
        return false;
    default:
        return true;
    }
}

} // namespace

LRESULT defaultSheetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (isDialogManaged(message))
        return DefDlgProcA(window, message, wParam, lParam);
    return DefMDIChildProcA(window, message, wParam, lParam);
}

void setDialogWindowCaption(HWND window, const CharacterSheet& sheet,
                            const SheetDialogRecord& dialog) {
    // Only the sheet title is cut: one of 200 characters contributes its first 127, and the dialog
    // name follows in full.
    std::string caption = sheet.title.substr(0, kMaxCaptionTitle) + ": " + dialog.name;
    SetWindowTextA(window, caption.c_str());
}

LRESULT handleSheetWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    SheetDialogRecord* dialog = nullptr;
    CharacterSheet* sheet = getWindowDialog(window, dialog);
    // A window without a sheet and dialog gets plain MDI handling; the code below relies on both
    // pointers being set.
    if (!sheet || !dialog)
        return message == WM_DESTROY ? onDestroy(window, nullptr)
                                     : DefMDIChildProcA(window, message, wParam, lParam);
    if (dialog->designMode) {
        LRESULT result = 0;
        // Design mode has the first say; a false result lets the message go on to the normal
        // handling.
        if (dlgDesignProc(*sheet, *dialog, window, message, wParam, lParam, result))
            return result;
    }
    if (dragMouseMessage(window, message, wParam, lParam))
        return 0;
    // Decoded once for the colour and erase cases; for other messages these values are not handles
    // and must not be used.
    HDC dc = reinterpret_cast<HDC>(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    switch (message) {
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return onStaticColour(control, dc, *dialog);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return onFieldColour(control, dc, *dialog);
    case WM_MENUSELECT:
        showStatusText(IDS_GAME_SYSTEM_HELP_STATUS);
        return defaultSheetWindowProc(window, message, wParam, lParam);
    case kMsgRefreshTitle:
        setDialogWindowCaption(window, *sheet, *dialog);
        return 0;
    case kMsgDialogBackgroundChanged:
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF032,
        // from a double-click on the title bar, becomes 0xF030, SC_MAXIMIZE. Swallowing it keeps
        // the window from being maximized.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE)
            return 0;
        return DefMDIChildProcA(window, message, wParam, lParam);
    case WM_DESTROY:
        return onDestroy(window, dialog);
    case WM_MOVE:
        return moveFamilyWindow(window, dialog->x, dialog->y, wParam, lParam);
    case WM_CLOSE:
        return onClose(window);
    case WM_QUERYENDSESSION:
        // The close check in sheet_save.cpp sends this message as well, and takes a 0 as a dialog
        // window refusing to close.
        return scriptPostQueue().isProgramBusy() ? 0 : 1;
    case WM_ERASEBKGND:
        return onEraseBackground(window, dc, *dialog);
    case WM_DRAWITEM:
        return onDrawItem(*sheet, *dialog, *reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        return onMeasureItem(*sheet, *dialog, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam),
                             window);
    case WM_COMMAND:
        // lParam is null for a menu or accelerator command, so a control that happens to have the
        // same id is not mistaken for it.
        if (LOWORD(wParam) == IDM_DIALOG_ITEM_PROPERTIES && !lParam) {
            setDialogDesignMode(window, *sheet, *dialog, true, true, false);
            return 0;
        }
        return handleFieldCommand(window, *sheet, *dialog, wParam, lParam);
    case WM_INITMENU:
        initSheetMenu(reinterpret_cast<HMENU>(wParam), *sheet, *dialog);
        return 0;
    case WM_MDIACTIVATE:
        return onMdiActivate(window, *sheet, *dialog, lParam);
    case kMsgRunDlgItemScript:
        // The next queued script is posted only after this one has returned, so queued scripts run
        // in turn. lParam must point to an item that still exists.
        runDlgItemScript(*sheet, *reinterpret_cast<DialogItem*>(lParam));
        scriptPostQueue().postNextQueued();
        return 0;
    case WM_SETFOCUS:
        return onSetFocus(window, *dialog, wParam, lParam);
    case WM_SETCURSOR:
        return onSetCursor(window, wParam, lParam);
    case WM_GETMINMAXINFO:
        return onMinMaxInfo(window, *dialog, lParam);
    default:
        // The message number comes from a function call, so it cannot be a case label. The topic
        // shown is the one set before the common dialog opened, as runSaveDialog does.
        if (message == commonDialogHelpMessage()) {
            showHelpContext(commonDialogHelpContext());
            return 0;
        }
        return defaultSheetWindowProc(window, message, wParam, lParam);
    }
}
