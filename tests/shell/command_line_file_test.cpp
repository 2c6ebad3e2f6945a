/*
 * Runs a table of command lines through readCommandLineFile with a fixed start folder and compares
 * the path and the print flag that come back.
 */
#include "shell/command_line_file.h"

#include "core/file_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A name typed where the program was started is found there, whatever the
// current folder became at start-up.
TEST(CommandLineFileTest, RelativeNamesAreTakenFromTheStartFolder) {
    const std::string start = "C:\\play";
    const std::string inStart = joinFilePath(start, "tamsin.chr");
    struct Case {
        const char* line;
        std::string path;
        bool print;
    };
    // Quotes and outer spaces are dropped, and /p sets print with or without a space after it. A
    // drive or a leading backslash keeps the path from being joined to the folder, an unknown
    // switch stays part of the text, and an empty line gives an empty path.
    const Case cases[] = {
        {"tamsin.chr", inStart, false},
        {"  \"tamsin.chr\"  ", inStart, false},
        {"/p tamsin.chr", inStart, true},
        {"/p\"tamsin.chr\"", inStart, true},
        {"\"party files\\tamsin.chr\"", joinFilePath(start, "party files\\tamsin.chr"), false},
        {"C:\\party\\tamsin.chr", "C:\\party\\tamsin.chr", false},
        {"\\party\\tamsin.chr", "\\party\\tamsin.chr", false},
        {"d:tamsin.chr", "d:tamsin.chr", false},
        {"/x tamsin.chr", "/x tamsin.chr", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const CommandLineFile file = readCommandLineFile(c.line, start);
        EXPECT_EQ(file.path, c.path) << c.line;
        EXPECT_EQ(file.print, c.print) << c.line;
    }
    EXPECT_EQ(readCommandLineFile("tamsin.chr", "").path, "tamsin.chr");
}

} // namespace
