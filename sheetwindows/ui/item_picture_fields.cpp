/*
 * Moves picture file names between a dialog item and the controls of its property dialog. Showing
 * fills the controls, the command handler changes only the controls, and taking copies them back
 * into the item and reports whether anything differed, so the item keeps its old names until then.
 * A button has two plain name fields; a display bitmap has a list box, with the File name field as
 * the place where a line is typed or shown. Adding, changing and moving a line go through
 * insertLine, which also selects it.
 */
#include "sheetwindows/ui/item_picture_fields.h"

#include "core/host.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/list_box.h"
#include "dialogs/ui/picture_file_dialogs.h"
#include "resources/item_dialog_ids.h"
#include "sheet/dialog_records.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The longest file name a line of the list holds.
constexpr std::size_t kMaxFileLine = 511;

HWND filesList(HWND dialog) {
    return GetDlgItem(dialog, IDC_ITEMDLG_BITMAP_FILES);
}

int selectedLine(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

int lineCount(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

// The index may run from 0 up to the line count, which appends. LB_SETCURSEL sends no
// LBN_SELCHANGE, so the File name field keeps its text when a line is selected this way.
void insertLine(HWND list, int at, const std::string& text) {
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(at),
                 reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

std::vector<std::string> listLines(HWND list) {
    std::vector<std::string> lines;
    const int count = lineCount(list);
    for (int i = 0; i < count; ++i)
        lines.push_back(listBoxLineText(list, i));
    return lines;
}

std::string typedFileName(HWND dialog) {
    // EM_LIMITTEXT holds back only what the user types, not text set by a program, so the length
    // is cut here too.
    return dialogItemText(dialog, IDC_ITEMDLG_BITMAP).substr(0, kMaxFileLine);
}

void addLine(HWND dialog) {
    HWND list = filesList(dialog);
    const std::string name = typedFileName(dialog);
    if (name.empty()) {
        showMessageCaption(dialog, "Bitmap Name Empty", kMessageExclamation,
                           "The File name field is empty. There must be something in it to Add.");
        return;
    }
    // A full list ignores Add without a message.
    if (lineCount(list) >= kMaxDispBmPictures)
        return;
    insertLine(list, selectedLine(list) + 1, name);
    HWND field = GetDlgItem(dialog, IDC_ITEMDLG_BITMAP);
    // The field gets the focus with its text selected, so the next name typed replaces this one.
    SetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

void deleteLine(HWND list) {
    const int at = selectedLine(list);
    if (at < 0)
        return;
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    const int count = lineCount(list);
    if (count > 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(std::min(at, count - 1)), 0);
}

void changeLine(HWND dialog) {
    HWND list = filesList(dialog);
    const int at = selectedLine(list);
    const std::string name = typedFileName(dialog);
    if (at < 0 || name.empty())
        return;
    // A list box has no message that changes a line's text, so the line is deleted and inserted
    // again at its index.
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    insertLine(list, at, name);
}

void moveLine(HWND list, int step) {
    const int at = selectedLine(list);
    const int to = at + step;
    if (at < 0 || to < 0 || to >= lineCount(list))
        return;
    const std::string line = listBoxLineText(list, at);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    insertLine(list, to, line);
}

// The field's text taken into the name (an empty one as none); true when
// that changed it.
bool takeName(HWND dialog, int id, ItemText& name) {
    const std::string typed = dialogItemText(dialog, id);
    // A missing name compares equal to an empty field, so leaving the field empty is no change.
    if (typed == textOrEmpty(name))
        return false;
    if (typed.empty())
        name.reset();
    else
        name = typed;
    return true;
}

} // namespace

void showItemPictureFields(HWND dialog, const DialogItem& item) {
    if (item.kind == kDlgItemButton) {
        SetDlgItemTextA(dialog, IDC_ITEMDLG_BITMAP, textOrEmpty(item.bitmapFile).c_str());
        SetDlgItemTextA(dialog, IDC_ITEMDLG_PRESSED_BITMAP,
                        textOrEmpty(item.pressedBitmapFile).c_str());
        return;
    }
    HWND list = filesList(dialog);
    if (!list)
        return;
    SendDlgItemMessageA(dialog, IDC_ITEMDLG_BITMAP, EM_LIMITTEXT, kMaxFileLine, 0);
    for (const std::string& name : item.pictureNames)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // On an empty list this fails and leaves nothing selected.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
}

bool takeItemPictureFields(HWND dialog, DialogItem& item) {
    // The single | makes both calls run; || would skip the pressed picture's name whenever the
    // first one had changed.
    if (item.kind == kDlgItemButton)
        return takeName(dialog, IDC_ITEMDLG_BITMAP, item.bitmapFile) |
               takeName(dialog, IDC_ITEMDLG_PRESSED_BITMAP, item.pressedBitmapFile);
    if (item.kind != kDlgItemDispBm || !filesList(dialog))
        return false;
    std::vector<std::string> names = listLines(filesList(dialog));
    // Order counts in this comparison, so moving a line up or down is a change too.
    if (names == item.pictureNames)
        return false;
    item.pictureNames = std::move(names);
    return true;
}

bool itemPictureCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDC_ITEMDLG_BROWSE_BITMAP:
        browseSkinFile(dialog, IDC_ITEMDLG_BITMAP);
        return true;
    case IDC_ITEMDLG_BROWSE_PRESSED:
        browseSkinFile(dialog, IDC_ITEMDLG_PRESSED_BITMAP);
        return true;
    case IDC_ITEMDLG_BITMAP_FILES:
        if (notification == LBN_SELCHANGE) {
            HWND list = filesList(dialog);
            const int at = selectedLine(list);
            // The selected file name is copied into the field, where it can be edited and put back
            // with Change.
            if (at >= 0) {
                SetDlgItemTextA(dialog, IDC_ITEMDLG_BITMAP, listBoxLineText(list, at).c_str());
                SendDlgItemMessageA(dialog, IDC_ITEMDLG_BITMAP, EM_SETSEL, 0, -1);
            }
        }
        return true;
    case IDC_ITEMDLG_BITMAP_ADD:
        addLine(dialog);
        return true;
    case IDC_ITEMDLG_BITMAP_DELETE:
        deleteLine(filesList(dialog));
        return true;
    case IDC_ITEMDLG_BITMAP_CHANGE:
        changeLine(dialog);
        return true;
    case IDC_ITEMDLG_BITMAP_UP:
        moveLine(filesList(dialog), -1);
        return true;
    case IDC_ITEMDLG_BITMAP_DOWN:
        moveLine(filesList(dialog), +1);
        return true;
    default:
        return false;
    }
}
