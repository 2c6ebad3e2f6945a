// The open and save dialogs with the program's hook, driven by messages as a
// user would: the filters shown, the placement over the frame, a type change
// in the save dialog and the current directory after a choice.
#include "core/ui/file_dialogs.h"

#include "core/file_filters.h"
#include "core/string_ids.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/ui/window_test.h"

#include <dlgs.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Depending on the dialog's flags and style the name is typed into a combo box (cmb13) or a plain
// edit control (edt1), so the combo box is tried first. Setting or reading the window text works
// on either.
HWND fileNameField(HWND dialog) {
    HWND field = GetDlgItem(dialog, cmb13);
    return field ? field : GetDlgItem(dialog, edt1);
}

// Reads the display names from the type combo box cmb1 in their shown order; a missing box counts
// as empty. CB_GETLBTEXT takes no buffer size, so a name longer than 255 characters would overrun
// the buffer.
std::vector<std::string> fileTypes(HWND dialog) {
    std::vector<std::string> types;
    const LRESULT count = SendDlgItemMessageA(dialog, cmb1, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        SendDlgItemMessageA(dialog, cmb1, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        types.push_back(text);
    }
    return types;
}

// The midpoint in screen coordinates, rounded to whole pixels. A frame placed at 40,30 with size
// 900 by 700 has its centre at 490,380.
POINT centreOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

std::string currentDirectory() {
    char directory[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof directory, directory);
    return directory;
}

// Gives a test a visible frame, a folder holding two files and a request already tied to the name
// buffer. The test adds the filter, flags and initial directory before it calls ask().
class FileDialogsTest : public testing::Test {
  protected:
    void SetUp() override {
        program.frameWindow =
            CreateWindowExA(0, "Static", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 900,
                            700, nullptr, nullptr, nullptr, nullptr);
        char temp[MAX_PATH] = "";
        GetTempPathA(sizeof temp, temp);
        startDirectory = temp;
        // The names appended below bring their own leading backslash.
        startDirectory.pop_back(); // the trailing backslash
        folder = startDirectory + "\\vell-file-dialogs";
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* name : {"\\pick.chr", "\\other.chr"})
            std::ofstream(folder + name) << "x";
        // Starting outside the folder lets a test tell that the dialog's choice moved the process
        // there.
        SetCurrentDirectoryA(startDirectory.c_str());
        // The common dialogs reject a request whose size field is wrong. The request also keeps a
        // bare pointer to the name buffer, which is why both are members of the fixture.
        request.lStructSize = sizeof request;
        request.hwndOwner = program.frameWindow;
        request.lpstrFile = file;
        request.nMaxFile = sizeof file;
    }
    void TearDown() override {
        // A directory that is still current cannot be removed, and a choice may have made the
        // folder current. The files go next, because RemoveDirectoryA takes only an empty
        // directory.
        SetCurrentDirectoryA(startDirectory.c_str());
        for (const char* name : {"\\pick.chr", "\\other.chr"})
            DeleteFileA((folder + name).c_str());
        RemoveDirectoryA(folder.c_str());
        DestroyWindow(program.frameWindow);
    }

    // Runs the dialog; the probe sees it and names the command that ends it.
    int ask(int (*dialog)(OPENFILENAMEA&, DWORD&), const std::function<int(HWND)>& probe) {
        return static_cast<int>(probeModalDialog([&] { return dialog(request, error); }, probe));
    }

    ScopedProgramContext program;
    OPENFILENAMEA request{};
    char file[2048] = "";
    // Starts nonzero, so a later check for 0 proves that the call stored a result.
    DWORD error = 1;
    std::string startDirectory;
    std::string folder;
};

TEST_F(FileDialogsTest, OpenDialogShowsTheOpenFiltersCentredOverTheFrame) {
    std::string filter;
    loadFilterList(filter, {IDS_OPEN_FILTER_FIRST, IDS_OPEN_FILTER_SECOND});
    // The request holds a pointer into this string, so the string must stay unchanged until the
    // dialog has closed.
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = 1;
    std::vector<std::string> types;
    POINT dialogCentre{};
    EXPECT_EQ(ask(askOpenFileName,
                  [&](HWND dialog) {
                      // The list and the position are read inside the probe, because the dialog's
                      // windows no longer exist once ask() returns.
                      types = fileTypes(dialog);
                      dialogCentre = centreOf(dialog);
                      return IDCANCEL;
                  }),
              0);
    EXPECT_EQ(error, 0u) << "a cancel is no error";
    EXPECT_EQ(types, (std::vector<std::string>{"Character Sheet", "Character Template",
                                               "Print Template", "Group File", "Data Sheet",
                                               "Data Sheet Template", "Filter", "Conversion Script",
                                               "Include File", "Text File", "All Files"}));
    const POINT frameCentre = centreOf(program.frameWindow);
    // Halving odd sizes can shift either centre by a pixel, hence the tolerance of 1.
    EXPECT_NEAR(dialogCentre.x, frameCentre.x, 1);
    EXPECT_NEAR(dialogCentre.y, frameCentre.y, 1);
}

TEST_F(FileDialogsTest, AChoiceMakesItsDirectoryCurrent) {
    // One plain name and one quoted pair, since a multiple selection comes back as a directory
    // followed by names and not as a single full path.
    const struct {
        const char* typed;
        DWORD flags;
    } cases[] = {
        {"pick.chr", 0},
        {"\"pick.chr\" \"other.chr\"", OFN_ALLOWMULTISELECT},
    };
    for (const auto& c : cases) {
        // Both resets matter to the second round: without them it would begin in the folder the
        // first round chose and with that round's file name filled in.
        SetCurrentDirectoryA(startDirectory.c_str());
        file[0] = '\0';
        // The list of filters must end in two null characters; the literal's own terminator
        // supplies the second.
        request.lpstrFilter = "Character Sheet\0*.chr\0";
        request.lpstrInitialDir = folder.c_str();
        // The typed names carry no directory, so they have to be found in the initial directory
        // for the dialog to accept them.
        request.Flags = OFN_FILEMUSTEXIST | c.flags;
        EXPECT_EQ(ask(askOpenFileName,
                      [&](HWND dialog) {
                          SetWindowTextA(fileNameField(dialog), c.typed);
                          return IDOK;
                      }),
                  1)
            << c.typed;
        EXPECT_EQ(error, 0u);
        // Windows paths ignore case, and the dialog may spell the folder differently from the
        // test.
        EXPECT_EQ(lstrcmpiA(currentDirectory().c_str(), folder.c_str()), 0)
            << c.typed << ": " << currentDirectory();
    }
}

TEST_F(FileDialogsTest, SaveDialogGivesTheTypedNameTheChosenTypesExtension) {
    // The first type has several patterns, of which the first gives the extension; the last has no
    // extension to give.
    request.lpstrFilter =
        "Character Sheet\0*.chr;*.group;*.clist\0Character Template\0*.cst\0No Dot\0*\0";
    request.nFilterIndex = 1;
    std::vector<std::string> names;
    EXPECT_EQ(ask(askSaveFileName,
                  [&](HWND dialog) {
                      HWND types = GetDlgItem(dialog, cmb1);
                      SetWindowTextA(fileNameField(dialog), "sheet");
                      // These are zero-based combo box positions, while nFilterIndex counts from
                      // one. Position 1 turns "sheet" into "sheet.cst", position 0 replaces that
                      // with "sheet.chr", and position 2 leaves the name as it was.
                      for (int type : {1, 0, 2}) {
                          // What the combo box tells its dialog when a user picks a type.
                          SendMessageA(types, CB_SETCURSEL, type, 0);
                          // CB_SETCURSEL changes the selection without notifying the parent, so
                          // the notifications are sent by hand.
                          for (int notification : {CBN_SELCHANGE, CBN_SELENDOK})
                              SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, notification),
                                           reinterpret_cast<LPARAM>(types));
                          names.push_back(windowText(fileNameField(dialog)));
                      }
                      return IDCANCEL;
                  }),
              0);
    EXPECT_EQ(names, (std::vector<std::string>{"sheet.cst", "sheet.chr", "sheet.chr"}));
}

} // namespace
