/*
 * Runs a modal dialog in which a radio button decides the kind of a new option. onInit stores the
 * caller's OptionEditBuffer pointer in the dialog's user data, where bufferOf finds it for later
 * messages. A click on a kind goes through choose, which writes the kind to the buffer at once, so
 * Cancel does not restore it. The folder name is copied only on OK. The dialog ends with 1 for OK
 * and 2 for Cancel.
 */
#include "valuation/ui/new_option_dialog.h"

#include "core/ui/modal_dialog.h"
#include "resources/resource.h"
#include "sheet/option_record.h"
#include "valuation/option_edit_buffer.h"

#include <string>

namespace {

constexpr int kFolderButton = 108;
constexpr int kFolderName = 110;
constexpr int kHelpContext = 129;

struct KindButton {
    int button;
    int kind;
};

// The first entry must stay the one for button 100, because onInit checks that button and applies
// entry 0.
constexpr KindButton kKindButtons[] = {
    {100, kOptionExp},
    {101, kOptionAuxCost},
    {102, kOptionFrac},
    {103, kOptionMult},
    {104, kOptionAdd},
    {105, kOptionPercent},
    {106, kOptionAdj},
    {107, kOptionText},
    {111, kOptionAdjDistCost},
    {112, kOptionAdjDistLevel},
    {kFolderButton, kOptionKindFolder},
};

// Usable only after onInit has stored the pointer.
OptionEditBuffer& bufferOf(HWND dialog) {
    return *reinterpret_cast<OptionEditBuffer*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool folderNameTyped(HWND dialog) {
    return GetWindowTextLengthA(GetDlgItem(dialog, kFolderName)) > 0;
}

void choose(HWND dialog, const KindButton& choice) {
    bufferOf(dialog).kind = choice.kind;
    const bool folder = choice.kind == kOptionKindFolder;
    EnableWindow(GetDlgItem(dialog, kFolderName), folder);
    // A folder needs a name before OK is allowed; the other kinds do not.
    EnableWindow(GetDlgItem(dialog, IDOK), !folder || folderNameTyped(dialog));
}

INT_PTR onInit(HWND dialog, LPARAM parameter) {
    SetWindowLongPtrA(dialog, DWLP_USER, parameter);
    OptionEditBuffer& buffer = bufferOf(dialog);
    // Without a folder button in the template this setup is skipped.
    if (HWND folder = GetDlgItem(dialog, kFolderButton)) {
        // Reads the kind the caller passed in, so it has to come before choose overwrites it.
        EnableWindow(folder, buffer.kind != -kOptionKindFolder);
        // Leaves room for the terminating null in the buffer that IDOK reads into.
        SendDlgItemMessageA(dialog, kFolderName, EM_LIMITTEXT, kEditNameSize - 1, 0);
    }
    // Checking a button from code sends no BN_CLICKED, so choose is called by hand to match.
    CheckRadioButton(dialog, 100, 112, 100);
    choose(dialog, kKindButtons[0]);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int notification) {
    for (const KindButton& each : kKindButtons) {
        if (id == each.button && notification == BN_CLICKED) {
            choose(dialog, each);
            return TRUE;
        }
    }
    switch (id) {
    case kFolderName:
        // Typing affects OK only while the folder kind is chosen.
        if (notification == EN_CHANGE && bufferOf(dialog).kind == kOptionKindFolder)
            EnableWindow(GetDlgItem(dialog, IDOK), folderNameTyped(dialog));
        return TRUE;
    case IDOK: {
        OptionEditBuffer& buffer = bufferOf(dialog);
        if (buffer.kind == kOptionKindFolder) {
            // The call returns the length without the terminating null, and the resize cuts the
            // string to it.
            std::string name(kEditNameSize, '\0');
            name.resize(static_cast<std::size_t>(
                GetDlgItemTextA(dialog, kFolderName, name.data(), static_cast<int>(name.size()))));
            buffer.name = std::move(name);
        }
        EndDialog(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, 2);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK newOptionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return routedDlgProc<onInit, onCommand>(dialog, message, wParam, lParam);
}

INT_PTR runNewOptionDialog(HWND owner, OptionEditBuffer& buffer, bool withFolders) {
    return runModalDialog(owner, withFolders ? "newOption" : "EditOptionNew", newOptionDlgProc,
                          reinterpret_cast<LPARAM>(&buffer));
}
