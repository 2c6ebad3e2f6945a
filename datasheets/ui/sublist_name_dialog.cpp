/*
 * Lets the user edit a sublist name, greying OK while the box is empty; the caller's string is
 * written only on OK.
 */
#include "datasheets/ui/sublist_name_dialog.h"

namespace {

constexpr int kName = 101;
constexpr int kMaxSublistName = 32;

} // namespace

SublistNameDialog::SublistNameDialog(HWND parent, std::string& name)
    : DialogBase("datasheetSublist", parent, 126), name_(name) {}

BOOL SublistNameDialog::onInitDialog() {
    SendMessageA(getItem(kName), EM_LIMITTEXT, kMaxSublistName, 0);
    setItemText(kName, name_);
    EnableWindow(getItem(IDOK), !name_.empty());
    return TRUE;
}

BOOL SublistNameDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    if (id == kName && HIWORD(wParam) == EN_CHANGE) {
        EnableWindow(getItem(IDOK), GetWindowTextLengthA(getItem(kName)) > 0);
        return TRUE;
    }
    // Read before the base class handles IDOK, so the name is already stored when it acts.
    if (id == IDOK)
        getItemText(kName, name_);
    return DialogBase::onCommand(id, wParam, lParam);
}
