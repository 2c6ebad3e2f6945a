/*
 * Checks which file extensions a filter may name for its output: a short list of document kinds
 * passes, and programs, scripts, paths, device names and near misses are refused.
 */
#include "filters/filter_extension.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Neither letter case nor one leading dot changes the answer.
TEST(FilterExtensionTest, DocumentKindsAreAcceptedInAnyCaseWithOrWithoutTheDot) {
    for (std::string_view extension : {"txt", "TXT", ".rtf", "htm", "Html", "csv", "pdf"})
        EXPECT_TRUE(isDocumentExtension(extension)) << extension;
}

// The whole string must match, so a good kind joined to a dot, a space, a stream name or a second
// extension is refused.
TEST(FilterExtensionTest, KindsTheShellRunsPathsAndDevicesAreRefused) {
    for (std::string_view extension : {
             "",           ".",   "bat",     "BAT",         ".cmd",   "com",       "exe",
             "pif",        "scr", "vbs",     "vbe",         "js",     "jse",       "wsf",
             "wsh",        "hta", "msi",     "lnk",         "url",    "ps1",       "reg",
             "cpl",        "jar", "txt.bat", "bat.txt",     "txt.",   "txt ",      " txt",
             "txt:stream", "..",  "../txt",  "\\..\\x.bat", "/x.txt", "c:\\x.txt", "\\\\srv\\x",
             "con",        "nul", "aux",     "com1",        "lpt1",
         })
        EXPECT_FALSE(isDocumentExtension(extension)) << extension;
    // The length of 7 is given because a plain literal would end at the zero byte and read as
    // "txt".
    EXPECT_FALSE(isDocumentExtension(std::string_view("txt\0bat", 7)));
}

} // namespace
