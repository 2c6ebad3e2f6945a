// The picture library's file browser under Wine: the open dialog starts in
// the library directory with the preview beside it, a selected picture is
// previewed, a file that is no picture says so, and the chosen file becomes
// the item's picture.
#include "dialogs/ui/picture_library_browser.h"

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "dialogs/picture_library_settings.h"
#include "dialogs/ui/picture_file_dialogs.h"
#include "dialogs/ui/picture_preview.h"
#include "resources/picture_library_ids.h"
#include "sheet/dialog_records.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// The first descendant of the window of the class.
HWND findDescendant(HWND parent, const char* className) {
    // Stays null when no descendant has the class, which is what the callers test for.
    HWND found = nullptr;
    struct Search {
        const char* className;
        HWND* found;
    } search{className, &found};
    // EnumChildWindows also walks nested children, so the control is found even where the dialog
    // keeps it inside another window. The callback captures nothing, because it must convert to a
    // plain function pointer; the search therefore travels through the LPARAM, and `search` has to
    // live until the call returns.
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            char name[64] = "";
            GetClassNameA(child, name, sizeof name);
            // Window class names ignore case, so the comparison does too.
            if (lstrcmpiA(name, s.className) != 0)
                return TRUE;
            *s.found = child;
            // Returning FALSE ends the enumeration, so a later match cannot replace the first one.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return found;
}

// Selects the file in the dialog's file list, as a click would.
bool selectFile(HWND dialog, const char* stem) {
    // Looked up afresh for each call, so no handle is kept from one selection to the next.
    HWND list = findDescendant(dialog, "SysListView32");
    if (!list)
        return false;
    const LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[MAX_PATH] = "";
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
        // The stem must match at position 0. Leaving out the extension lets "notes" match whether
        // the list shows "notes" or "notes.png".
        if (std::string(text).rfind(stem, 0) != 0)
            continue;
        LVITEMA state{};
        // The mask names the bits that may change; without it the list view would ignore the
        // values in `state`.
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&state));
        // Lets work posted by the selection run before the caller looks at the preview.
        pumpMessages();
        return true;
    }
    // Reached when the list holds no such item. The caller then leaves its result variable unset,
    // and the expectation after the dialog fails.
    return false;
}

// Gives each test a temporary library directory with one real picture and one text file named as a
// picture, and settings held in memory.
class PictureLibraryBrowserTest : public testing::Test {
  protected:
    void SetUp() override {
        // The backend in use is kept so that TearDown can put it back; `settings` dies with the
        // fixture and must not stay installed.
        previous = &setSettingsBackend(settings);
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        // GetTempPathA ends its result with a backslash, so no separator is added here.
        library = std::string(temp) + "vell-library-browser";
        CreateDirectoryA(library.c_str(), nullptr);
        // FALSE allows overwriting, so a copy left by an interrupted run does not stop the test.
        CopyFileA((std::string(VELL_SAMPLES_DIR) + "/Pictures/river.png").c_str(),
                  (library + "\\river.png").c_str(), FALSE);
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before any dialog reads it.
        std::ofstream(library + "\\notes.png") << "not a picture at all";
        writePictureLibraryDirectory(library);
    }
    void TearDown() override {
        // The files go first, because RemoveDirectoryA fails on a directory that is not empty.
        for (const char* name : {"\\river.png", "\\notes.png"})
            DeleteFileA((library + name).c_str());
        RemoveDirectoryA(library.c_str());
        // This directory is held outside the fixture, so it is emptied to keep the next test from
        // starting with it.
        pictureLibraryDirectory().clear();
        setSettingsBackend(*previous);
    }

    ScopedProgramContext context;
    MessageRecorder messages;
    MemorySettingsBackend settings;
    SettingsBackend* previous = nullptr;
    std::string library;
};

TEST_F(PictureLibraryBrowserTest, SelectedFilesArePreviewedAndTheChoiceIsRead) {
    DialogItem item;
    std::string title, folder, button, refused;
    bool previewShown = false, pictureShown = false;
    // The first callable opens the modal dialog and the second examines it while it is open.
    // Results are copied into locals because the windows no longer exist when the expectations
    // run.
    probeModalDialog(
        [&] {
            browsePictureLibrary(nullptr, nullptr, &item);
            return INT_PTR{0};
        },
        [&](HWND dialog) {
            title = windowText(dialog);
            // The preview and its button sit in a child window of the dialog, not in the dialog
            // itself. The loop walks the direct children until one owns the preview control.
            HWND added = FindWindowExA(dialog, nullptr, nullptr, nullptr);
            while (added && !GetDlgItem(added, IDC_PICLIB_PREVIEW))
                added = FindWindowExA(dialog, added, nullptr, nullptr);
            // Cancelling ends the modal loop, so a missing window shows up as failed expectations
            // and not as a test that hangs.
            if (!added)
                return IDCANCEL;
            previewShown = IsWindowVisible(GetDlgItem(added, IDC_PICLIB_PREVIEW)) != FALSE;
            button = windowText(GetDlgItem(added, IDC_PICLIB_SET_DIRECTORY));
            char path[MAX_PATH] = "";
            SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
            folder = path;
            PicturePreview* preview = libraryBrowsePreview();
            if (!preview)
                return IDCANCEL;
            // The unreadable file comes first, so the river selection also shows that a picture
            // can follow a refusal.
            if (selectFile(dialog, "notes"))
                refused = preview->message();
            if (selectFile(dialog, "river"))
                pictureShown = preview->picture().hasPicture();
            // The file name field is a combo box (cmb13) in some forms of the dialog and a plain
            // edit (edt1) in others. The bare name is resolved against the folder being shown.
            SetWindowTextA(GetDlgItem(dialog, cmb13) ? GetDlgItem(dialog, cmb13)
                                                     : GetDlgItem(dialog, edt1),
                           "river.png");
            return IDOK;
        });
    EXPECT_EQ("Browse Picture Library", title);
    // Compared without case, since the dialog may return the path in a different case.
    EXPECT_EQ(0, lstrcmpiA(library.c_str(), folder.c_str())) << folder;
    EXPECT_TRUE(previewShown);
    EXPECT_EQ("Set Library Directory...", button);
    EXPECT_EQ("Cannot read picture file: notes.png", refused);
    EXPECT_TRUE(pictureShown);
    EXPECT_TRUE(item.picture.hasPicture()) << "the chosen file is the item's picture";
    EXPECT_EQ(nullptr, libraryBrowsePreview()) << "the preview is gone with its dialog";
    // The refusal of notes.png appears in the preview only and raises no message of its own.
    EXPECT_TRUE(messages.texts().empty());
}

} // namespace
