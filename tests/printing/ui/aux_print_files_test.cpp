// Handing a print list's files to their programs, under Wine: what the user
// is told when there is no file or no program for it.

#include "printing/ui/aux_print_files.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string temporaryFolder() {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string path = folder;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

TEST(AuxPrintFiles, FilesWithoutAProgramOrThatAreMissingAreNotHandedOver) {
    std::string folder = temporaryFolder();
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
    for (const Case& c : cases) {
        MessageRecorder messages;
        int handed =
            c.print ? printAuxFile(nullptr, folder, c.name) : openAuxFile(nullptr, folder, c.name);
        EXPECT_EQ(0, handed) << c.name;
        ASSERT_EQ(1u, messages.messages().size()) << c.name;
        EXPECT_EQ(c.caption, messages.messages()[0].caption);
        EXPECT_EQ(c.text, messages.messages()[0].text);
    }
}

} // namespace
