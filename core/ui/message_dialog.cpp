/*
 * Shows a message request as a modal dialog made from a template. present passes the address of
 * the request to messageDlgProc, which fits the text on WM_INITDIALOG, sets icon and buttons, then
 * enlarges and centres the window. The growth measured for the text drives the later steps: it
 * moves the buttons down and makes the dialog taller. The id of the pressed button comes back
 * through EndDialog as the answer, and messages not handled here go on to commonDlgProc.
 */
#include "core/ui/message_dialog.h"

#include "core/message_layout.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/unique_handle.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_ops.h"
#include "resources/resource.h"

#include <vector>

namespace {

// The IDI_ values are resource numbers cast to string pointers, so the result is fit for LoadIconA
// but must not be read as text.
const char* systemIconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Stop:
        return IDI_HAND;
    case MessageIcon::Question:
        return IDI_QUESTION;
    case MessageIcon::Exclamation:
        return IDI_EXCLAMATION;
    default:
        return IDI_ASTERISK;
    }
}

// Sizes the text control to the text; returns how far it grew.
int fitText(HWND dialog, const std::string& text) {
    HWND control = GetDlgItem(dialog, IDC_MESSAGE_TEXT);
    SetWindowTextA(control, text.c_str());
    RECT bounds;
    GetClientRect(control, &bounds);
    int controlHeight = bounds.bottom;
    {
        WindowDc dc(control);
        // A null answer means that the control uses the system font. Measuring in another font
        // would give a wrong height.
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
        SelectedObject selected(dc.get(),
                                font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        // DT_CALCRECT draws nothing: it wraps the text at the width in bounds and sets
        // bounds.bottom to the height needed. DT_NOPREFIX counts an ampersand as an ordinary
        // character.
        DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &bounds,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    int growth = messageTextGrowth(bounds.bottom, controlHeight);
    if (growth > 0) {
        RECT rect = getWindowRectInParent(control);
        SetWindowPos(control, nullptr, 0, 0, rect.right - rect.left, bounds.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return growth;
}

// Puts the buttons in one row, at the lefts worked out from their widths and the dialog's client
// width. The ids must not be empty, since the first button's top sets the row: at top 80 with a
// growth of 26, the whole row goes to 106.
void layOutButtons(HWND dialog, const std::vector<int>& ids, int growth) {
    std::vector<int> widths;
    std::vector<RECT> rects;
    for (int id : ids) {
        rects.push_back(getWindowRectInParent(GetDlgItem(dialog, id)));
        widths.push_back(rects.back().right - rects.back().left);
    }
    RECT client;
    GetClientRect(dialog, &client);
    std::vector<int> lefts = buttonRowLefts(widths, client.right);
    int top = rects.front().top + growth;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SetWindowPos(GetDlgItem(dialog, ids[i]), nullptr, lefts[i], top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL initMessageDialog(HWND dialog, const MessageRequest& request) {
    int growth = fitText(dialog, request.text);
    SetWindowTextA(dialog, request.caption.c_str());
    HICON icon = LoadIconA(nullptr, systemIconName(messageIconForType(request.type)));
    SendDlgItemMessageA(dialog, IDC_MESSAGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);

    MessageButtons buttons = messageButtonsForType(request.type, request.helpContext != 0);
    // Hiding all five first makes the result independent of which buttons the template shows.
    for (int id : {IDYES, IDNO, IDOK, IDCANCEL, kHelpButtonId})
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    for (int id : buttons.ids)
        ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
    SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(buttons.defaultId), 0);
    layOutButtons(dialog, buttons.ids, growth);

    if (growth > 0) {
        // The growth was measured in client pixels, but adding it to the window height is right
        // because the frame keeps its size.
        RECT rect;
        GetWindowRect(dialog, &rect);
        SetWindowPos(dialog, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top + growth,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Centring depends on the window size, so it comes after the resize.
    centerWindow(dialog);
    // The focus goes to the default button, so that Enter answers with it.
    SendMessageA(dialog, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(dialog, buttons.defaultId)), TRUE);
    // FALSE tells the system that the focus is already set; TRUE would let it choose the control
    // itself.
    return FALSE;
}

INT_PTR CALLBACK messageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // The request stays on the caller's stack while the dialog runs.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        return initMessageDialog(dialog, *reinterpret_cast<const MessageRequest*>(lParam));
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL || id == IDYES || id == IDNO) {
            EndDialog(dialog, id);
        } else if (id == kHelpButtonId) {
            // Help leaves the dialog open, so the request is fetched again from DWLP_USER, where
            // WM_INITDIALOG stored it.
            auto* request =
                reinterpret_cast<const MessageRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
            if (request && request->helpContext)
                showHelpContext(request->helpContext);
        }
        return TRUE;
    }
    default:
        return commonDlgProc(dialog, message, wParam, lParam);
    }
}

} // namespace

int MessageDialogHost::present(const MessageRequest& request) {
    HWND owner =
        request.owner ? static_cast<HWND>(const_cast<void*>(request.owner)) : GetActiveWindow();
    INT_PTR answer =
        runModalDialog(owner, "ShowMessageDlg", messageDlgProc, reinterpret_cast<LPARAM>(&request));
    // Button ids are positive; 0 and -1 are the system's failure results, and both become
    // kAnswerNone.
    return answer > 0 ? static_cast<int>(answer) : kAnswerNone;
}

bool MessageDialogHost::takeCancelKey() {
    // The high bit says that the key is down at this moment; the low bit is ignored.
    if (!(GetAsyncKeyState(VK_CANCEL) & 0x8000))
        return false;
    MSG message;
    // With WM_KEYDOWN as both ends of the filter, other messages stay queued. The presses removed
    // here can't reach a window afterwards.
    while (PeekMessageA(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    return true;
}

void MessageDialogHost::setWaitCursor(bool on) {
    ::setWaitCursor(on);
}

void MessageDialogHost::beep() {
    MessageBeep(MB_ICONEXCLAMATION);
}
