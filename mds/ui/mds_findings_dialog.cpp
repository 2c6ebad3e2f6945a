// The findings of the checks before a macro data sheet is saved, listed in
// a dialog from which the user goes to each finding's node, or saves anyway.

#include "core/ui/modal_dialog.h"
#include "mds/mds_document.h"
#include "mds/ui/mds_editor.h"
#include "resources/resource.h"

namespace {

constexpr int kFindingsList = 101;
constexpr int kSaveAnyway = 103;
constexpr DWORD kFindingsHelpContext = 218;

struct FindingsReview {
    MdsEditor& editor;
    const std::vector<MdsError>& findings;
};

FindingsReview& reviewOf(HWND dialog) {
    return *reinterpret_cast<FindingsReview*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The node is shown behind the dialog, which keeps the keyboard; the editor
// takes it up there when the dialog is gone.
void showFinding(HWND dialog, int entry) {
    HWND list = GetDlgItem(dialog, kFindingsList);
    const LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(entry), 0);
    if (entry < 0 || data == LB_ERR)
        return;
    showNode(reviewOf(dialog).editor, *reinterpret_cast<MdsNode*>(data), false);
}

INT_PTR onInit(HWND dialog, LPARAM lParam) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    const FindingsReview& review = reviewOf(dialog);
    HWND list = GetDlgItem(dialog, kFindingsList);
    SendMessageA(list, LB_INITSTORAGE, review.findings.size(), 0);
    for (const MdsError& finding : review.findings) {
        const LRESULT entry =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(finding.message.c_str()));
        if (entry >= 0)
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(entry),
                         reinterpret_cast<LPARAM>(finding.node));
    }
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    showFinding(dialog, 0);
    return TRUE;
}

INT_PTR onCommand(HWND dialog, int id, int code) {
    switch (id) {
    case kFindingsList:
        if (code == LBN_SELCHANGE)
            showFinding(dialog, static_cast<int>(SendDlgItemMessageA(dialog, kFindingsList,
                                                                     LB_GETCURSEL, 0, 0)));
        return TRUE;
    case kSaveAnyway:
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDOK: // Goto Error: the editor stays at the node shown
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kFindingsHelpContext);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

bool reviewFindings(MdsEditor& editor, const std::vector<MdsError>& findings) {
    FindingsReview review{editor, findings};
    return runModalDialog(editor.window, "DispMDSErrors", routedDlgProc<onInit, onCommand>,
                          reinterpret_cast<LPARAM>(&review)) != IDOK;
}
