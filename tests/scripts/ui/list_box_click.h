#pragma once
// Clicks on the rows of a list box, as the user makes them.

#include <windows.h>

// A click on a row of a list box, in its left or right half.
inline void clickListBoxRow(HWND list, int row, bool right = false) {
    RECT rect{};
    SendMessageA(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    const LPARAM point =
        MAKELPARAM(right ? rect.right - 4 : rect.left + 4, (rect.top + rect.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageA(list, WM_LBUTTONUP, 0, point);
}
