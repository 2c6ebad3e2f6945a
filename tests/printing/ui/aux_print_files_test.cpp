// Handing a print list's files to their programs, under Wine: what the user
// is told when there is no file or no program for it.

#include "printing/ui/aux_print_files.h"

#include "core/source_files.h"
#include "printing/ui/print_aux_files_dialog.h"
#include "resources/resource.h"
#include "tests/core/ui/dialog_probe.h"
#include "tests/core/ui/scoped_program_context.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fstream>

namespace {

std::string temporaryFolder() {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string path = folder;
    // GetTempPathA ends the path with a backslash, dropped here because callers add their own. The
    // empty test comes first, as back() on an empty string is undefined.
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

TEST(AuxPrintFiles, FilesWithoutAProgramOrThatAreMissingAreNotHandedOver) {
    std::string folder = temporaryFolder();
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the calls below look for it.
    std::ofstream(folder + "\\vell-aux.vellnone") << "content";
    struct Case {
        bool print;
        const char* name;
        const char* caption;
        std::string text;
    } cases[] = {
        {false, "vell-aux.vellnone", "File Cannot Be Opened",
         "The file " + folder +
             "\\vell-aux.vellnone cannot be opened because no application "
             "can be found to open it."},
        {true, "vell-aux.vellnone", "File Cannot Be Printed",
         "The file " + folder +
             "\\vell-aux.vellnone cannot be printed because no application "
             "can be found to print it."},
        {false, "vell-aux-missing.txt", "File Does Not Exist",
         "The file " + folder +
             "\\vell-aux-missing.txt cannot be opened because it does not "
             "exist."},
        {true, "", "File Does Not Exist",
         "The file " + folder + "\\ cannot be printed because it does not exist."},
    };
    // The row with an empty name yields the folder with a trailing backslash: a folder that exists
    // still counts as a missing file.
    for (const Case& c : cases) {
        MessageRecorder messages;
        int handed =
            c.print ? printAuxFile(nullptr, folder, c.name) : openAuxFile(nullptr, folder, c.name);
        EXPECT_EQ(0, handed) << c.name;
        // Stops the test unless there is exactly one message, since the next lines index it.
        ASSERT_EQ(1u, messages.messages().size()) << c.name;
        EXPECT_EQ(c.caption, messages.messages()[0].caption);
        EXPECT_EQ(c.text, messages.messages()[0].text);
    }
}

// A source folder of its own with two print lists.
class PrintFilesDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        folder = temporaryFolder() + "\\vell-print-files";
        CreateDirectoryA(folder.c_str(), nullptr);
        // Binary mode keeps each line end a single byte. The doubled backslash puts a backslash
        // and an n into the file, which the dialog must show as a line break. The two lists hold
        // their sections in opposite order, so neither order may matter.
        std::ofstream(folder + "\\a.plst", std::ios::binary)
            << "[Info]\nEdition: Second\\nrevised\n[Files]\nrules.pdf: Rules of Emberfall\n";
        std::ofstream(folder + "\\b.plst", std::ios::binary)
            << "[Files]\nmissing.txt: Map of the Vale\n[Info]\nMaps\n";
        // shellDirectories() hands out shared state, so the old folder is kept to be put back;
        // otherwise later tests would look in a folder that TearDown has removed.
        previousSource = shellDirectories().source;
        shellDirectories().source = folder;
    }
    void TearDown() override {
        shellDirectories().source = previousSource;
        for (const char* name : {"\\a.plst", "\\b.plst"})
            DeleteFileA((folder + name).c_str());
        // RemoveDirectoryA fails on a folder that still holds files, hence the deletions first.
        RemoveDirectoryA(folder.c_str());
    }

    // Declared first, so it is built before the other members and outlives both them and TearDown.
    ScopedProgramContext context;
    std::string folder;
    std::string previousSource;
};

TEST_F(PrintFilesDialogTest, ListsBothPrintListsAndKeepsOpenAfterPrint) {
    MessageRecorder messages;
    std::vector<std::string> lines;
    std::string info;
    int selected = -1;
    bool openAfterPrint = false;
    probeModalDialog([&] { return showPrintAuxFiles(nullptr, "MISSING.TXT"); },
                     [&](HWND dialog) {
                         lines = listBoxLines(dialog, IDC_AUX_FILES);
                         info = windowText(GetDlgItem(dialog, IDC_AUX_INFO));
                         selected = static_cast<int>(
                             SendDlgItemMessageA(dialog, IDC_AUX_FILES, LB_GETCURSEL, 0, 0));
                         // SendMessageA returns once the command has been handled, so the next
                         // line can see whether printing closed the dialog. The chosen file does
                         // not exist, so this ends in a message and starts no program.
                         SendMessageA(dialog, WM_COMMAND, IDOK, 0);
                         openAfterPrint = IsWindowVisible(dialog) != 0;
                         return IDCANCEL;
                     });
    EXPECT_THAT(lines, testing::UnorderedElementsAre("Rules of Emberfall", "Map of the Vale"));
    EXPECT_THAT(info, testing::HasSubstr("Edition: Second\r\nrevised\r\n"));
    EXPECT_THAT(info, testing::HasSubstr("Maps\r\n"));
    ASSERT_GE(selected, 0);
    // The order of the two lists is left open, so the choice is checked by its text, not its
    // index. The name was given in capitals and still finds missing.txt.
    EXPECT_EQ("Map of the Vale", lines[static_cast<std::size_t>(selected)]);
    EXPECT_TRUE(openAfterPrint);
    ASSERT_EQ(1u, messages.messages().size());
    EXPECT_EQ("File Does Not Exist", messages.messages()[0].caption);
}

TEST_F(PrintFilesDialogTest, AFileNoListNamesIsReportedAndTheFirstIsChosen) {
    MessageRecorder messages;
    // LB_GETCURSEL also gives -1 when nothing is chosen, so the 0 expected below proves a real
    // choice.
    int selected = -1;
    probeModalDialog([&] { return showPrintAuxFiles(nullptr, "atlas.pdf"); },
                     [&](HWND dialog) {
                         selected = static_cast<int>(
                             SendDlgItemMessageA(dialog, IDC_AUX_FILES, LB_GETCURSEL, 0, 0));
                         return IDCANCEL;
                     });
    EXPECT_EQ(0, selected);
    ASSERT_EQ(1u, messages.messages().size());
    EXPECT_EQ("The file \"atlas.pdf\" cannot be printed because it cannot be found.",
              messages.messages()[0].text);
}

} // namespace
