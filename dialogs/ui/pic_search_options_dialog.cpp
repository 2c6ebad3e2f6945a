/*
 * Runs the options dialog of the picture search: a switch for editing descriptions, a change of
 * library directory, and a scan that adds unlisted pictures to a description file. It works
 * directly on the search dialog's index and flags, so changes take effect at once and there is
 * nothing to confirm on closing. The "Add to:" list ties its lines to the index by storing the
 * address of each description file as item data. The list must therefore be filled again whenever
 * the set of files changes.
 */
#include "dialogs/ui/pic_search_options_dialog.h"

#include "core/file_paths.h"
#include "core/host.h"
#include "core/ui/file_name_question.h"
#include "core/ui/modal_dialog.h"
#include "dialogs/picture_keyword_index.h"
#include "dialogs/picture_library_files.h"
#include "dialogs/picture_library_settings.h"
#include "dialogs/ui/picture_library.h"
#include "dialogs/ui/picture_search_dialog.h"
#include "resources/picture_library_ids.h"
#include "resources/resource.h"

namespace {

constexpr int kHelpContext = 233;

// The description file a new one would be, in the "Add to:" list.
constexpr const char* kNewDescriptionFile = "(New Description File)";

// Asks for the description file new pictures go to; empty when cancelled.
std::string askDescriptionFileName(HWND owner) {
    // The copy keeps the buffer behind initialDirectory alive during the call.
    const std::string directory = pictureLibraryDirectory();
    const FileNameAnswer answer = askFileNameToSave(
        {.owner = owner,
         .filter = "Picture Descriptions\0*.pdsc\0",
         .caption = "Picture Description File Name",
         .defaultExtension = "pdsc",
         .initialDirectory = directory.c_str(),
         .flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER});
    if (answer.chosen)
        return answer.path;
    // An error of zero means that the user cancelled, which needs no message.
    if (answer.error != 0)
        showMessageCaption(owner, "Error", kMessageExclamation,
                           "Can't open picture description file (%d).",
                           static_cast<int>(answer.error));
    return {};
}

} // namespace

PicSearchOptionsDialog::PicSearchOptionsDialog(HWND parent, PictureSearchDialog& search)
    : DialogBase("PicSearchOptions", parent, kHelpContext), search_(search) {}

BOOL PicSearchOptionsDialog::onInitDialog() {
    // allowChanges gives access to the search dialog's own flag, which onCommand later writes
    // through the same call.
    setCheck(IDC_PICOPTIONS_ALLOW_CHANGES, search_.allowChanges() ? BST_CHECKED : BST_UNCHECKED);
    setItemText(IDC_PICOPTIONS_DIRECTORY, pictureLibraryDirectory());
    fillDescriptionFileList();
    centerDialog();
    return TRUE;
}

// Shows file names without their directory and marks files having unsaved changes with a star, as
// in "birds.pdsc*".
void PicSearchOptionsDialog::fillDescriptionFileList() {
    HWND list = getItem(IDC_PICOPTIONS_ADD_TO);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Taken by reference, because the address stored below must be that of the index's entry and
    // not of a temporary copy.
    for (PictureDescriptionFile& file : search_.index().descriptionFiles()) {
        const std::string text = std::string(fileNamePart(file.path)).substr(0, MAX_PATH - 1) +
                                 (file.changed ? "*" : "");
        const LRESULT at =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The position returned by LB_ADDSTRING is used because a sorting list may place the line
        // anywhere; a negative result means that it was not added.
        if (at >= 0)
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                         reinterpret_cast<LPARAM>(&file));
    }
    // Inserted last and at position 0, which bypasses any sorting and keeps this line on top. Its
    // item data of 0 tells searchForNewPictures to ask for a file.
    SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kNewDescriptionFile));
    SendMessageA(list, LB_SETITEMDATA, 0, 0);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void PicSearchOptionsDialog::changeDirectory() {
    // Comes before anything is changed, because reloadDescriptions would replace the descriptions
    // still unsaved; a refusal here keeps directory and index as they are.
    if (!search_.index().askSaveChanges())
        return;
    std::string directory = pictureLibraryDirectory();
    if (!chooseLibraryDirectory(window_, directory))
        return;
    search_.reloadDescriptions();
    // The directory is read again from the settings, not taken from the local string handed to the
    // chooser.
    setItemText(IDC_PICOPTIONS_DIRECTORY, pictureLibraryDirectory());
    // The reload may have left the old item data pointing at entries that are gone.
    fillDescriptionFileList();
}

// Finds the target file, scans the library directory, adds what is new, then rebuilds the list and
// selects the target again.
void PicSearchOptionsDialog::searchForNewPictures() {
    HWND list = getItem(IDC_PICOPTIONS_ADD_TO);
    const LRESULT selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // No selection, the top line and a failed read all end as a null target, so in each case a
    // description file is asked for.
    const LRESULT data = selected == LB_ERR
                             ? 0
                             : SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0);
    auto* target = data == LB_ERR ? nullptr : reinterpret_cast<PictureDescriptionFile*>(data);
    if (!target) {
        const std::string path = askDescriptionFileName(window_);
        if (path.empty())
            return;
        target = openNewDescriptionFile(search_.index(), path);
        if (!target)
            return;
    }
    showHourglass(true);
    std::vector<std::string> names;
    const std::string& directory = pictureLibraryDirectory();
    const bool scanned = scanPictureFiles(directory, directory, names) != 0;
    // When the scan fails, nothing is added and no count is reported; a scan that finds nothing
    // new still reports 0.
    const int added = scanned ? addNewPictures(search_.index(), names, *target) : 0;
    showHourglass(false);
    fillDescriptionFileList();
    // Built only after the pictures were added, since that may have set the changed mark. The text
    // has to match the refilled line, star included: "birds.pdsc" would not find "birds.pdsc*".
    const std::string shown =
        std::string(fileNamePart(target->path)) + (target->changed ? "*" : "");
    const LRESULT line = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(shown.c_str()));
    if (line != LB_ERR)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    if (scanned)
        reportNewPictures(added);
}

BOOL PicSearchOptionsDialog::onCommand(int id, WPARAM wParam, LPARAM lParam) {
    switch (id) {
    case IDC_PICOPTIONS_ALLOW_CHANGES:
        search_.allowChanges() = getCheck(id) == BST_CHECKED;
        // Lets the search dialog's controls follow the new setting while this dialog is still
        // open.
        search_.updateControls();
        return TRUE;
    case IDC_PICOPTIONS_BROWSE:
        changeDirectory();
        return TRUE;
    case IDC_PICOPTIONS_SEARCH:
        searchForNewPictures();
        return TRUE;
    case IDCANCEL:
        end(1);
        return TRUE;
    case IDC_HELP_BUTTON:
        showHelpContext(kHelpContext);
        return TRUE;
    default:
        return DialogBase::onCommand(id, wParam, lParam);
    }
}
