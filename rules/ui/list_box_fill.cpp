/*
 * Empties a list box and adds the given strings one by one while its drawing is off, then repaints
 * it once.
 */
#include "rules/ui/list_box_fill.h"

void fillListBox(HWND box, const std::vector<std::string>& lines) {
    SendMessageA(box, WM_SETREDRAW, FALSE, 0);
    SendMessageA(box, LB_RESETCONTENT, 0, 0);
    SendMessageA(box, LB_INITSTORAGE, lines.size(), 0);
    for (const std::string& line : lines)
        SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
}
