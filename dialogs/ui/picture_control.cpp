/*
 * Implements the window class of the control that shows a dialog item's picture and lets the user
 * change it from a popup menu. Each window keeps a pointer to its DialogItem in its extra window
 * bytes, and painting, menu and commands all start from it. A mouse click opens the menu, whose
 * choice comes back to the same window as WM_COMMAND and is carried out by runPictureCommand.
 * Pasting and deleting here end in pictureChanged, which repaints and marks the sheet modified.
 */
#include "dialogs/ui/picture_control.h"

#include "core/host.h"
#include "core/ui/program_context.h"
#include "dialogs/ui/dialog_fonts.h"
#include "dialogs/ui/dialog_item_control.h"
#include "dialogs/ui/picture_clipboard.h"
#include "dialogs/ui/picture_drawing.h"
#include "dialogs/ui/picture_file_dialogs.h"
#include "dialogs/ui/picture_library.h"
#include "resources/resource.h"
#include "sheet/dialog_records.h"
#include "sheet/sheet_modified.h"

#include <windowsx.h>

namespace {

// Window bytes: the dialog item the control shows.
constexpr int kPictureItemSlot = 0;

// Null as long as no item has been stored in the window, so callers must check it.
DialogItem* pictureItem(HWND window) {
    return reinterpret_cast<DialogItem*>(GetWindowLongPtrA(window, kPictureItemSlot));
}

// Shown in place of a picture when the item has none. If the window reports no font, the one of
// the item's dialog is used; failing that, the device context keeps its own.
void paintHint(HWND window, HDC dc, DialogItem& item, RECT& client) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (!font && item.dialog && item.dialog->window)
        font = reinterpret_cast<HFONT>(
            SendMessageA(static_cast<HWND>(item.dialog->window), WM_GETFONT, 0, 0));
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, "Click here for picture options.", -1, &client, DT_CENTER | DT_WORDBREAK);
    // The font belongs to a window, so it is only taken out of the device context and not deleted.
    if (previous)
        SelectObject(dc, previous);
}

void paintPicture(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The whole client area is filled here because WM_ERASEBKGND is answered without erasing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (DialogItem* item = pictureItem(window)) {
        if (item->picture.hasPicture())
            drawPicture(dc, item->picture, 0, 0, client.right, client.bottom, false, true);
        else
            paintHint(window, dc, *item, client);
    }
    EndPaint(window, &paint);
}

void enableEntry(HMENU menu, UINT id, bool enabled) {
    EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Paste depends on the clipboard alone, the other three entries set here on the item having a
// picture. A null item therefore leaves these three grey.
void showPicturePopup(HWND window, int x, int y, const char* menuName, DialogItem* item) {
    HMENU menu = LoadMenuA(programContext().instance, menuName);
    if (!menu)
        return;
    // TrackPopupMenu needs a popup, while the loaded resource is a menu bar, so its first submenu
    // is used.
    HMENU popup = GetSubMenu(menu, 0);
    const bool hasPicture = item && item->picture.hasPicture();
    enableEntry(popup, IDC_PICTURE_PASTE, clipboardHasPicture());
    enableEntry(popup, IDC_PICTURE_COPY, hasPicture);
    enableEntry(popup, IDC_PICTURE_DELETE, hasPicture);
    enableEntry(popup, IDC_PICTURE_SAVE_AS, hasPicture);
    POINT point{x, y};
    // Mouse messages give client coordinates, but TrackPopupMenu expects screen coordinates.
    ClientToScreen(window, &point);
    // Without TPM_RETURNCMD the choice is not returned here but sent to the window as WM_COMMAND.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr);
    // Destroying the loaded menu also destroys its submenu, so the popup needs no call of its own.
    DestroyMenu(menu);
}

// To be called after the item's picture was replaced or removed, so that screen and sheet state
// both follow.
void pictureChanged(HWND window, DialogItem& item) {
    InvalidateRect(window, nullptr, TRUE);
    markSheetModified(item.sheet, 1);
}

void pastePicture(HWND window, DialogItem& item) {
    // Pasting goes into a separate record, so the item keeps its picture when the clipboard yields
    // none.
    PictureRecord pasted;
    if (!pastePictureFromClipboard(window, pasted)) {
        showMessage("Unable to get image from clipboard");
        return;
    }
    item.picture = std::move(pasted);
    pictureChanged(window, item);
}

void deletePicture(HWND window, DialogItem& item) {
    // Without a picture the sheet must not be marked modified for a deletion that changes nothing.
    if (!item.picture.hasPicture())
        return;
    freePicture(item.picture);
    pictureChanged(window, item);
}

// Returns false for ids it does not know and for a window without an item; the window procedure
// then passes the message on.
bool runPictureCommand(HWND window, int id) {
    DialogItem* item = pictureItem(window);
    if (!item)
        return false;
    switch (id) {
    case IDC_PICTURE_PASTE:
        pastePicture(window, *item);
        return true;
    case IDC_PICTURE_READ_FILE:
        // No pictureChanged follows here, since a successful read already repaints the item's
        // window and marks the sheet.
        readPictureFileIntoItem(item->sheet, window, *item);
        return true;
    case IDC_PICTURE_COPY:
        // Checked again although the menu greys the entry, because WM_COMMAND can also arrive
        // without the menu.
        if (item->picture.hasPicture())
            copyPictureToClipboard(window, item->picture);
        return true;
    case IDC_PICTURE_DELETE:
        deletePicture(window, *item);
        return true;
    case IDC_PICTURE_SAVE_AS:
        savePictureAs(item->sheet, window, *item);
        return true;
    case IDC_PICTURE_LIBRARY:
        runPictureLibrary(item->sheet, window, item);
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK pictureWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paintPicture(window);
        return 0;
    // Claims the erasing as done; paintPicture fills the background itself, and erasing twice
    // would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        showPicturePopup(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), "PicturePopup",
                         pictureItem(window));
        return 0;
    case WM_COMMAND:
        if (runPictureCommand(window, LOWORD(wParam)))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

bool registerPictureControlClass(HINSTANCE instance) {
    // Runs on every call, even when the class already exists, which does no harm since registering
    // a format again returns the same id.
    initPictureSupport();
    WNDCLASSA windowClass{};
    // A class that is already registered counts as success, because RegisterClassA would fail for
    // it.
    if (GetClassInfoA(instance, kPictureControlClass, &windowClass))
        return true;
    // The redraw styles repaint the whole control on a change of size, which a centred or scaled
    // picture needs.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = pictureWndProc;
    // Reserves room for exactly one pointer, the DialogItem at offset 0; a further slot would need
    // more bytes here.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kPictureControlClass;
    return RegisterClassA(&windowClass) != 0;
}
