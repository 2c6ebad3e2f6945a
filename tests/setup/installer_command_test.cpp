/*
 * Checks how the command line for the extracted installer is put together: quoteArgument wraps
 * each path, and installerCommandLine adds the switches.
 */
#include "setup/installer_command.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallerCommand, PathsAreQuotedToSurviveArgumentParsing) {
    struct Case {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"C:\\Program Files\\Veltrane", "\"C:\\Program Files\\Veltrane\""},
        {"C:\\", "\"C:\\\\\""},
        {"D:\\Games\\\\", "\"D:\\Games\\\\\\\\\""},
        {"\\\\server\\share", "\"\\\\server\\share\""},
        {"odd\\\"name", "\"odd\\\\\\\"name\""},
        {"", "\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteArgument(c.path), c.quoted) << c.path;
}

TEST(InstallerCommand, UpdateNamesTheFoundDirectoryInstallDoesNot) {
    EXPECT_EQ(installerCommandLine("C:\\Temp\\update-1\\setup.exe", false, "C:\\"),
              "\"C:\\Temp\\update-1\\setup.exe\" -c -i \"C:\\\\\"");
    // With the flag set, the directory argument is dropped and no -i appears.
    EXPECT_EQ(installerCommandLine("C:\\Temp\\update-1\\setup.exe", true, "ignored"),
              "\"C:\\Temp\\update-1\\setup.exe\" -c");
}

} // namespace
