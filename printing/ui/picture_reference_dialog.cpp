/*
 * Lets the user edit one picture reference of a print template in a modal dialog. The object's
 * address travels as the dialog's init parameter and is kept in the window's user slot; onInit
 * fills the controls from it and onCommand writes them back on OK, so Cancel changes nothing.
 */
#include "printing/ui/picture_reference_dialog.h"

#include "core/ui/dialog_controls.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/window_ops.h"
#include "printing/picture_reference.h"
#include "resources/resource.h"

#include <optional>
#include <string>

namespace {

constexpr DWORD kPictureReferenceHelpContext = 161;

enum PictureReferenceControl {
    kReferenceField = 100,
    kFirstKindButton = 101, // one radio button per kind, in kind order
    kLastKindButton = 104,
    kDefaultFileField = 105,
};

// Usable only once onInit has stored the address; before that the slot is zero.
PrintTemplateObject& referenceOf(HWND dialog) {
    return *reinterpret_cast<PrintTemplateObject*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// An empty field means no value, the reverse of value_or("") in onInit.
std::optional<std::string> textOrNone(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    // Stored first, because referenceOf on the next line reads it.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const PrintObjectExtras& reference = referenceOf(dialog).extras();
    SetDlgItemTextA(dialog, kReferenceField, reference.text.value_or("").c_str());
    SetDlgItemTextA(dialog, kDefaultFileField, reference.defaultFileName.value_or("").c_str());
    // A kind this program does not know checks none: OK then keeps it.
    if (reference.referenceKind >= kReferenceSheetPicture &&
        reference.referenceKind <= kReferenceFieldName)
        CheckRadioButton(dialog, kFirstKindButton, kLastKindButton,
                         kFirstKindButton + reference.referenceKind);
    centerWindow(dialog);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int) {
    switch (id) {
    case IDOK: {
        PrintObjectExtras& reference = referenceOf(dialog).editExtras();
        reference.text = textOrNone(dialogItemText(dialog, kReferenceField));
        reference.defaultFileName = textOrNone(dialogItemText(dialog, kDefaultFileField));
        // A button's distance from the first is its kind: button 103 gives 103 - 101 = 2. With
        // none checked the loop assigns nothing and the old kind stays.
        for (int button = kFirstKindButton; button <= kLastKindButton; ++button)
            if (IsDlgButtonChecked(dialog, button) == BST_CHECKED)
                reference.referenceKind = button - kFirstKindButton;
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kPictureReferenceHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// The dialog works on the caller's object directly, so nothing has to be copied back here.
int editPictureRefDlg(HWND owner, PrintTemplateObject& reference) {
    return runModalDialog(owner, "editPictureRef", routedDlgProc<onInit, onCommand>,
                          reinterpret_cast<LPARAM>(&reference)) == IDOK
               ? 1
               : 0;
}
