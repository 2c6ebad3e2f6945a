/*
 * Shows the about box as a modal dialog whose procedure puts the version into the text when the
 * dialog is set up, and closes it on OK or Cancel. The control's own text serves as the pattern.
 */
#include "shell/ui/about_box.h"

#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "resources/resource.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::size_t kMaxAboutText = 512;
constexpr std::size_t kMaxVersion = 128;

} // namespace

void formatAboutText(HWND dialog, int controlId) {
    std::string text;
    getDlgItemCString(dialog, controlId, text);
    text.resize(std::min(text.size(), kMaxAboutText));
    std::string version;
    loadStringToString(IDS_VERSION, version);
    version.resize(std::min(version.size(), kMaxVersion));
    // The text is a format of one "%s"; it is never handed to printf.
    std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, version);
    // Cut again because the version can lengthen the text: 512 characters less the "%s" plus a
    // version of 128 would make 638.
    text.resize(std::min(text.size(), kMaxAboutText));
    SetDlgItemTextA(dialog, controlId, text.c_str());
}

INT_PTR CALLBACK aboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        formatAboutText(dialog, IDC_ABOUT_TEXT);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    default:
        break;
    }
    // Also takes the WM_COMMAND messages of other controls, which leave the switch by the break.
    return commonDlgProc(dialog, message, wParam, lParam);
}

void showAboutBox(HWND owner) {
    runModalDialog(owner, "AboutBox", aboutDlgProc, 0);
}
