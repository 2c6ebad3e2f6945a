/*
 * Holds the file dialogs for pictures: reading one into a dialog item, choosing one from the
 * picture library, saving an item's picture and choosing a skin file. Each function fills a
 * request, runs the common dialog and goes on only if a file was chosen. Both ways of reading end
 * in loadFileIntoItem, which alone replaces the item's picture, repaints its window and marks the
 * sheet modified. Dialog failures all go through reportDialogError.
 */
#include "dialogs/ui/picture_file_dialogs.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/resource_strings.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/dialog_controls.h"
#include "core/ui/file_dialogs.h"
#include "dialogs/dialog_picture_file.h"
#include "dialogs/picture_imaging.h"
#include "dialogs/picture_library_settings.h"
#include "dialogs/picture_save_choice.h"
#include "dialogs/skin_pictures.h"
#include "dialogs/ui/picture_library_browser.h"
#include "sheet/character_sheet.h"
#include "sheet/dialog_records.h"
#include "sheet/sheet_modified.h"

#include <algorithm>
#include <string>

namespace {

// Zero means that the user cancelled, so callers can pass on the code after every unsuccessful
// dialog without checking it.
void reportDialogError(DWORD error) {
    if (error != 0)
        showMessage("Can't open picture file (%d).", static_cast<int>(error));
}

// Loads the file into the item; the item's picture stays as it was when the
// file is no picture.
void loadFileIntoItem(CharacterSheet* sheet, DialogItem& item, const std::string& path) {
    // Loaded into a separate record first, so that a failed read cannot leave the item half
    // changed.
    PictureRecord loaded;
    if (!loadPictureFile(path, loaded)) {
        showMessage("Cannot read image file '%s'", path.c_str());
        return;
    }
    item.picture = std::move(loaded);
    // An item need not have a window; its picture is replaced and the sheet marked all the same.
    if (item.window)
        InvalidateRect(static_cast<HWND>(item.window), nullptr, TRUE);
    markSheetModified(sheet, 1);
}

} // namespace

bool askPictureFileToRead(HWND owner, std::string& path) {
    std::string filters;
    loadSeparatedStrings(IDS_PICTURE_FILE_FILTERS, filters);
    std::string title;
    loadStringToString(IDS_READ_PICTURE_TITLE, title);
    // Has to start empty, because the dialog takes the buffer's contents as the proposed file
    // name.
    char file[MAX_PATH] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    DWORD error = 0;
    if (!askOpenFileName(dialog, error)) {
        reportDialogError(error);
        return false;
    }
    // The caller's path is written only on success and keeps its value after a cancel or an error.
    path = file;
    return true;
}

void readPictureFileIntoItem(CharacterSheet* sheet, HWND window, DialogItem& item) {
    std::string path;
    if (askPictureFileToRead(window, path))
        loadFileIntoItem(sheet, item, path);
}

void browsePictureLibrary(CharacterSheet* sheet, HWND window, DialogItem* item) {
    // Refreshes the directory setting before it is used as the library's location below.
    readPictureLibraryDirectory();
    std::string path;
    DWORD error = 0;
    if (!askLibraryPictureFile(window, pictureLibraryDirectory(), path, error)) {
        reportDialogError(error);
        return;
    }
    // Without an item the library can still be browsed, but the chosen file is then not used.
    if (item)
        loadFileIntoItem(sheet, *item, path);
}

void savePictureAs(CharacterSheet* sheet, HWND window, DialogItem& item) {
    if (!item.picture.hasPicture())
        return;
    // The proposal is made from the sheet's path and the picture's type; without a sheet the path
    // is empty.
    const PictureSaveProposal proposal =
        proposePictureFileName(sheet ? sheet->path : std::string(), item.picture.type);
    std::string filters;
    loadSeparatedStrings(IDS_SAVE_PICTURE_FILTERS, filters);
    char file[256] = "";
    // copy writes no terminating null. At most 255 characters go into the zeroed buffer of 256, so
    // the last byte remains as terminator.
    proposal.fileName.copy(file, sizeof file - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    // The dialog belongs to the top-level window, not to the control inside it that was passed in.
    dialog.hwndOwner = GetAncestor(window, GA_ROOT);
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(proposal.filterIndex);
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrTitle = "Save Picture As";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    DWORD error = 0;
    if (!askSaveFileName(dialog, error)) {
        reportDialogError(error);
        return;
    }
    // On return nFilterIndex holds the filter the user left selected, so the format follows from
    // the final name together with that filter and not from the proposal.
    const int format = pictureFormatForSaveName(file, static_cast<int>(dialog.nFilterIndex));
    std::string message;
    if (!savePictureFile(file, item.picture, format, message))
        showMessageCaption(nullptr, "Error", kMessageExclamation,
                           "Unable to save picture to '%s'.\r\n\r\n%s", file, message.c_str());
}

// Lets the user pick a file for the text field and stores it relative to the source directory. The
// field changes only if the file is accepted.
void browseSkinFile(HWND dialog, int controlId) {
    std::string name = dialogItemText(dialog, controlId).substr(0, MAX_PATH - 1);
    // The field may hold forward slashes, while the path for the dialog is built with backslashes:
    // "art/frame.png" becomes "art\frame.png".
    std::replace(name.begin(), name.end(), '/', '\\');
    const std::string& source = shellDirectories().source;
    char file[MAX_PATH] = "";
    // An empty name or one that starts with "$" is not proposed as a file; the dialog then opens
    // in the source directory with no name filled in.
    if (!name.empty() && name[0] != '$')
        joinPath(source, name).copy(file, sizeof file - 1);
    char title[MAX_PATH] = "";
    std::string filters;
    loadSeparatedStrings(IDS_PICTURE_FILE_FILTERS, filters);
    OPENFILENAMEA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = dialog;
    request.lpstrFilter = filters.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrInitialDir = source.c_str();
    request.lpstrTitle = "Select Skin File";
    request.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    DWORD error = 0;
    if (!askOpenFileName(request, error)) {
        reportDialogError(error);
        return;
    }
    // An empty result means that the file lies outside the source directory; the field then keeps
    // its text and the user is told why.
    if (const std::optional<std::string> kept = sourceRelativeFileName(file, source)) {
        SetDlgItemTextA(dialog, controlId, kept->c_str());
        return;
    }
    showMessageCaption(dialog, "File Not Allowed", kMessageInformation,
                       "You must specify a file that is in the %s directory, or one of its "
                       "subdirectories.",
                       source.c_str());
}
