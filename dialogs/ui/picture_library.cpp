/*
 * Runs the picture search as a modal dialog and uses its result to choose the next step: the
 * Browse button's id opens the file browser once the search has closed, and a newly chosen library
 * directory is stored and read back.
 */
#include "dialogs/ui/picture_library.h"

#include "core/ui/folder_browser.h"
#include "dialogs/picture_library_settings.h"
#include "dialogs/ui/picture_file_dialogs.h"
#include "dialogs/ui/picture_search_dialog.h"
#include "resources/picture_library_ids.h"

void runPictureLibrary(CharacterSheet* sheet, HWND window, DialogItem* item) {
    PictureSearchDialog search(sheet, window, item);
    if (search.doModal() == IDC_PICSEARCH_BROWSE)
        browsePictureLibrary(sheet, window, item);
}

void showPictureLibrary(HWND window) {
    runPictureLibrary(nullptr, window, nullptr);
}

int chooseLibraryDirectory(HWND window, std::string& path) {
    if (!chooseFolder(window, "Select the Picture Library Directory.", path))
        return 0;
    writePictureLibraryDirectory(path);
    path = pictureLibraryDirectory();
    return 1;
}
