/*
 * Wraps common calls on dialog controls; the text readers all go through getWindowTextString,
 * which sizes the string to the control's text instead of cutting it at a fixed length.
 */
#include "core/ui/dialog_controls.h"

void setDefaultButton(HWND dialog, int& currentId, int newId) {
    if (newId == currentId)
        return;
    if (currentId != kNoDefaultButton)
        SendDlgItemMessageA(dialog, currentId, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // DM_SETDEFID decides which button Enter presses, while BM_SETSTYLE changes only how the
    // buttons look, so both are needed.
    SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(newId), 0);
    SendDlgItemMessageA(dialog, newId, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    currentId = newId;
}

void getWindowTextString(HWND window, std::string& text) {
    int length = GetWindowTextLengthA(window);
    text.assign(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        // The size passed counts the terminating zero. GetWindowTextLengthA may report more than
        // is copied, so the string is trimmed to the real count.
        int copied = GetWindowTextA(window, text.data(), length + 1);
        text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    }
}

int getDlgItemCString(HWND dialog, int id, std::string& text) {
    getWindowTextString(GetDlgItem(dialog, id), text);
    return static_cast<int>(text.size());
}

std::string dialogItemText(HWND dialog, int id) {
    std::string text;
    getDlgItemCString(dialog, id, text);
    return text;
}

void showDlgItem(HWND dialog, int id, bool on) {
    HWND control = GetDlgItem(dialog, id);
    EnableWindow(control, on);
    ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}
