/*
 * Opens the context menu over a rich edit control. Installing it subclasses the control; a
 * right-button release then focuses the control, settles the caret, builds the menu and tracks it,
 * and the chosen command goes to the control's parent as WM_COMMAND.
 */
#include "sheetwindows/ui/details_popup.h"

#include "core/ui/program_context.h"
#include "filters/ui/text_editor_base.h"
#include "resources/resource.h"

#include <commctrl.h>
#include <richedit.h>

namespace {

void enable(HMENU menu, int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// A click outside the selection moves the caret there, so that the menu
// works on what was clicked; inside, the selection stays for Cut and Copy.
void moveCaretUnlessSelected(HWND control, POINT client) {
    // A rich edit control takes a pointer to the point here, unlike a plain edit.
    POINTL at{client.x, client.y};
    const LRESULT position =
        SendMessageA(control, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at));
    CHARRANGE selection{};
    SendMessageA(control, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&selection));
    // cpMax lies past the last selected character: with 5 to 9 selected, a click at 9 moves the
    // caret.
    if (position < selection.cpMin || position >= selection.cpMax)
        SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(position), position);
}

void showDetailsPopup(HWND control, POINT client) {
    SetFocus(control);
    moveCaretUnlessSelected(control, client);
    HMENU menu = makeDetailsPopup(control);
    if (!menu)
        return;
    POINT screen = client;
    ClientToScreen(control, &screen);
    TrackPopupMenu(GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                   GetParent(control), nullptr);
    // The command is posted with its id alone, so the menu can go at once.
    DestroyMenu(menu);
}

LRESULT CALLBACK popupControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR, DWORD_PTR) {
    if (message == WM_RBUTTONUP) {
        showDetailsPopup(control,
                         {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(control, popupControlProc, 0);
    return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

HMENU makeDetailsPopup(HWND control) {
    HMENU menu = LoadMenuA(programContext().instance, "RichedTools");
    if (!menu)
        return nullptr;
    HMENU popup = GetSubMenu(menu, 0);
    enable(popup, IDM_CUT, true);
    enable(popup, IDM_COPY, true);
    enable(popup, IDM_PASTE, IsClipboardFormatAvailable(CF_TEXT) != FALSE);
    enable(popup, IDM_PARAGRAPH, hasParagraphFormats(control));
    // The loaded menu is returned, not the popup inside it, so that destroying it frees both.
    return menu;
}

void installDetailsPopup(HWND control) {
    SetWindowSubclass(control, popupControlProc, 0, 0);
}
