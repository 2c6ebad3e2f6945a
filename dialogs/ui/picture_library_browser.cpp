/*
 * Shows the Explorer-style open dialog with a custom template and a hook that adds a picture
 * preview and a button for the library directory. Selection changes reach the hook as
 * notifications; it asks the dialog for the selected path and loads that into the preview. The
 * preview is shared through one static slot, which is filled when the dialog is ready and emptied
 * when a file is accepted, when the hook window is destroyed and again after the call returns.
 */
#include "dialogs/ui/picture_library_browser.h"

#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "core/ui/modal_dialog.h"
#include "core/ui/program_context.h"
#include "core/ui/window_ops.h"
#include "dialogs/ui/picture_library.h"
#include "dialogs/ui/picture_preview.h"
#include "resources/picture_library_ids.h"

#include <commdlg.h>

namespace {

constexpr DWORD kBrowseHelpContext = 230;

// The dialog is modal, so one slot serves every browser.
PicturePreview*& previewSlot() {
    static PicturePreview* preview = nullptr;
    return preview;
}

// A path the open dialog gives for the request; empty when it has none.
std::string dialogPath(HWND fileDialog, UINT request) {
    char path[MAX_PATH] = "";
    const LRESULT length =
        SendMessageA(fileDialog, request, sizeof path, reinterpret_cast<LPARAM>(path));
    return length > 0 ? std::string(path) : std::string();
}

void onNotify(HWND hookDialog, const OFNOTIFYA& notification) {
    // The hook gets the template's child window, so the file dialog that is centered and asked for
    // paths is its parent, while the preview control belongs to the child itself.
    HWND fileDialog = GetParent(hookDialog);
    switch (notification.hdr.code) {
    case CDN_INITDONE:
        centerWindow(fileDialog);
        if (HWND control = GetDlgItem(hookDialog, IDC_PICLIB_PREVIEW))
            previewSlot() = &subclassWindow<PicturePreview>(control);
        break;
    case CDN_SELCHANGE:
        if (previewSlot()) {
            const std::string path = dialogPath(fileDialog, CDM_GETFILEPATH);
            if (!path.empty())
                previewSlot()->load(path.c_str());
        }
        break;
    case CDN_FILEOK:
        // The preview goes with its window; the slot must not outlive it.
        previewSlot() = nullptr;
        break;
    case CDN_HELP:
        showHelpContext(kBrowseHelpContext);
        break;
    default:
        break;
    }
}

UINT_PTR CALLBACK libraryBrowseHook(HWND hookDialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NOTIFY:
        onNotify(hookDialog, *reinterpret_cast<const OFNOTIFYA*>(lParam));
        // No DWLP_MSGRESULT is set, so this nonzero return does not stop the dialog from closing
        // on CDN_FILEOK.
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_PICLIB_SET_DIRECTORY) {
            // The folder the user is looking at becomes the starting point of the choice.
            std::string folder = dialogPath(GetParent(hookDialog), CDM_GETFOLDERPATH);
            chooseLibraryDirectory(hookDialog, folder);
        }
        return 1;
    case WM_DESTROY:
        previewSlot() = nullptr;
        return 0;
    default:
        return 0;
    }
}

} // namespace

int askLibraryPictureFile(HWND owner, const std::string& directory, std::string& path,
                          DWORD& error) {
    // The dialog structure only points at this text, so it must live until GetOpenFileNameA
    // returns.
    std::string filters;
    loadSeparatedStrings(IDS_PICTURE_FILE_FILTERS, filters);
    char file[MAX_PATH] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = programContext().instance;
    dialog.lpTemplateName = "PictureLibrary";
    dialog.lpfnHook = libraryBrowseHook;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    // A path that does not fit makes the call fail, and the code comes out through error like
    // other dialog failures.
    dialog.nMaxFile = sizeof file;
    dialog.lpstrTitle = "Browse Picture Library";
    dialog.lpstrInitialDir = directory.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_PATHMUSTEXIST |
                   OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP;
    const BOOL chosen = GetOpenFileNameA(&dialog);
    previewSlot() = nullptr;
    if (!chosen) {
        // CommDlgExtendedError gives 0 after a plain cancel, which is how callers tell it from a
        // failure.
        error = CommDlgExtendedError();
        return 0;
    }
    error = 0;
    path = file;
    return 1;
}

PicturePreview* libraryBrowsePreview() {
    return previewSlot();
}
