/*
 * Edits a list's alternate formats and keeps the combo box and the menus in step with the array.
 * Adding, editing and deleting start from the combo box's selection and use its index directly as
 * an index into the array, so a change must be made in both at the same position. The dialog
 * writes to its record only once the input has passed the check. Both menu functions take their
 * entries from listFormatMenu and count command ids up from IDM_FIRST_LIST_FORMAT, where number 0
 * is the default.
 */
#include "items/ui/alt_format_dialog.h"

#include "core/host.h"
#include "core/ui/unique_handle.h"
#include "items/alt_format_edit.h"
#include "resources/resource.h"
#include "sheet/sheet_list_record.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kAltFormatHelpContext = 220;

// Without a selection this is CB_ERR, which is -1: addAltFormat turns it into position 0, and
// validIndex rejects it for the other two.
int selectedEntry(HWND combo) {
    return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
}

// CB_INSERTSTRING does not sort, even in a combo box with the sort style, which keeps the entries
// in array order; position -1 appends.
void insertComboEntry(HWND combo, int position, const AltFormatEntry& entry) {
    std::string text = altFormatComboText(entry);
    SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(position),
                 reinterpret_cast<LPARAM>(text.c_str()));
}

void selectEntry(HWND combo, int position) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

bool validIndex(const AltFormatList& formats, int index) {
    return index >= 0 && index < static_cast<int>(formats.size());
}

void appendCommand(HMENU menu, UINT flags, int number, const std::string& text) {
    AppendMenuA(menu, MF_STRING | flags, static_cast<UINT_PTR>(IDM_FIRST_LIST_FORMAT + number),
                text.c_str());
}

UINT checkFlag(bool checked) {
    return checked ? MF_CHECKED : MF_UNCHECKED;
}

} // namespace

AltFormatDialog::AltFormatDialog(HWND parent, AltFormatEntry& entry, const AltFormatList& formats,
                                 int index)
    : DialogBase("EditAltFormat", parent, kAltFormatHelpContext), entry_(entry), formats_(formats),
      index_(index) {}

BOOL AltFormatDialog::onInitDialog() {
    setItemText(IDC_ALTFORMAT_NAME, textOrEmpty(entry_.name));
    setItemText(IDC_ALTFORMAT_HEADER, textOrEmpty(entry_.third));
    setItemText(IDC_ALTFORMAT_FORMAT, textOrEmpty(entry_.format));
    centerDialog();
    return TRUE;
}

BOOL AltFormatDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    // A refused OK also counts as handled, so it never reaches the base class and the dialog stays
    // open with the user's input.
    if (id == IDOK) {
        if (accept())
            end(IDOK);
        return TRUE;
    }
    return DialogBase::onCommand(id, wParam, lParam);
}

bool AltFormatDialog::accept() {
    std::string name;
    std::string header;
    std::string format;
    getItemText(IDC_ALTFORMAT_NAME, name);
    getItemText(IDC_ALTFORMAT_HEADER, header);
    getItemText(IDC_ALTFORMAT_FORMAT, format);
    // The check runs on local copies, so a refusal leaves the record untouched.
    if (auto problem = checkAltFormat(formats_, index_, name, format)) {
        showMessageCaption(window_, problem->caption.c_str(), kMessageInformation, "%s",
                           problem->text.c_str());
        return false;
    }
    changed_ = updateAltFormat(entry_, name, header, format);
    return true;
}

void fillAltFormatCombo(HWND combo, const AltFormatList& formats, int number) {
    for (std::size_t i = 0; i < formats.size(); ++i)
        insertComboEntry(combo, -1, formats[i]);
    selectEntry(combo, number > 0 ? number - 1 : 0);
}

void addAltFormat(AltFormatList& formats, HWND owner, HWND combo, bool& changed) {
    // The new format lives here until OK; cancelling leaves nothing to undo in the array.
    AltFormatEntry entry{std::string(), std::string(), std::string()};
    AltFormatDialog dialog(owner, entry, formats, -1);
    if (dialog.doModal() != IDOK)
        return;
    // Selection 0 gives position 1 and no selection gives 0. The clamp below keeps the insertion
    // inside the array should the combo box hold more entries than it.
    int position = std::max(selectedEntry(combo), -1) + 1;
    if (position > static_cast<int>(formats.size()))
        position = static_cast<int>(formats.size());
    formats.insert(formats.begin() + position, std::move(entry));
    insertComboEntry(combo, position, formats[position]);
    selectEntry(combo, position);
    changed = true;
}

void editAltFormat(AltFormatList& formats, HWND owner, HWND combo, bool& changed) {
    int position = selectedEntry(combo);
    if (!validIndex(formats, position))
        return;
    // The dialog edits the array element in place through a reference, so the array must not grow
    // or shrink while it runs.
    AltFormatDialog dialog(owner, formats[position], formats, position);
    if (dialog.doModal() != IDOK || !dialog.changed())
        return;
    // A combo box has no message to change an entry's text, so the entry is deleted and inserted
    // anew; that loses the selection, which is set again.
    SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(position), 0);
    insertComboEntry(combo, position, formats[position]);
    selectEntry(combo, position);
    changed = true;
}

void deleteAltFormat(AltFormatList& formats, HWND combo, bool& changed) {
    int position = selectedEntry(combo);
    if (!validIndex(formats, position))
        return;
    formats.erase(formats.begin() + position);
    SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(position), 0);
    int count = static_cast<int>(formats.size());
    // Deleting index 2 of three formats leaves two and selects index 1; deleting the only one
    // gives -1, which clears the selection.
    selectEntry(combo, position < count ? position : count - 1);
    changed = true;
}

HMENU findSubmenuById(HMENU menu, UINT id) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU submenu = GetSubMenu(menu, i);
        if (submenu && GetMenuItemID(submenu, 0) == id)
            return submenu;
    }
    return nullptr;
}

void fillListFormatMenu(HMENU submenu, int chosen, const AltFormatList& formats) {
    // Entries after the deleted one move up, so position 1 is deleted again and again until the
    // first entry stands alone.
    while (GetMenuItemCount(submenu) > 1)
        DeleteMenu(submenu, 1, MF_BYPOSITION);
    ListFormatMenu model = listFormatMenu(formats, chosen);
    EnableMenuItem(submenu, IDM_FIRST_LIST_FORMAT,
                   MF_BYCOMMAND | (model.defaultEnabled ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(submenu, IDM_FIRST_LIST_FORMAT, MF_BYCOMMAND | checkFlag(model.defaultChecked));
    for (const ListFormatMenuEntry& entry : model.formats)
        appendCommand(submenu, checkFlag(entry.checked), entry.number, entry.text);
}

void showAltFormatPopup(HWND listWindow, SheetListRecord& list) {
    if (list.altFormats.empty())
        return;
    // The handle destroys the menu when the function returns, which is late enough because
    // TrackPopupMenu comes back only after the menu has closed.
    UniqueHandle<HMENU, DestroyMenu> popup(CreatePopupMenu());
    if (!popup) {
        showMessage("Couldn't create menu.");
        return;
    }
    ListFormatMenu model = listFormatMenu(list.altFormats, list.altFormat);
    appendCommand(popup.get(), checkFlag(model.defaultChecked), 0, "Default Format");
    for (const ListFormatMenuEntry& entry : model.formats)
        appendCommand(popup.get(), checkFlag(entry.checked), entry.number, entry.text);
    // The position packs two signed screen coordinates; the GET_X_LPARAM and GET_Y_LPARAM macros
    // keep the sign, which matters on a monitor left of or above the primary one.
    DWORD position = GetMessagePos();
    TrackPopupMenu(popup.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, GET_X_LPARAM(position),
                   GET_Y_LPARAM(position), 0, listWindow, nullptr);
}
