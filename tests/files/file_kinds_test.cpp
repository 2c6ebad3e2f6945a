/*
 * Checks the questions that can be answered from a file name alone: its kind, whether it is
 * program text, whether it can be run, and whether it names a group file. No file is opened.
 */
#include "files/file_kinds.h"

#include <gtest/gtest.h>

namespace {

TEST(FileKindsTest, KindsFollowTheExtension) {
    const std::pair<const char*, int> cases[] = {
        {"C:\\games\\tamsin.chr", kFileCharacterSheet},
        {"emberfall.CST", kFileTemplate},
        {"sheet.prt", kFilePrintTemplate},
        {"gear.cds", kFileDataSheet},
        {"macros.mds", kFileMacroDataSheet},
        {"plain.flt", kFileFilter},
        {"party.group", kFileGroup},
        {"notes.txt", kFileText},
        {"dir.chr\\readme", kFileUnknown},
        {"rules.pref", kFileUnknown},
        {"noextension", kFileUnknown},
    };
    // Only a dot in the last path part counts, so "dir.chr\\readme" has no extension.
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(fileKindByExtension(name), kind) << name;
    EXPECT_TRUE(isProgramTextExtension("PREF"));
    EXPECT_TRUE(isProgramTextExtension("rules"));
    EXPECT_FALSE(isProgramTextExtension("txt"));
}

TEST(FileKindsTest, ProgramsAndScriptsAreKnownWhateverTheirCaseOrTrailingDots) {
    // Windows drops trailing dots and blanks from a file name, so "h.exe." would still start
    // h.exe.
    for (const char* name : {"setup.exe", "RUN.BAT", "x.cmd", "a.js", "b.vbs", "c.lnk", "d.msi",
                             "e.ps1", "f.hta", "g.scr", "h.exe.", "i.com  "})
        EXPECT_TRUE(isExecutableFileType(name)) << name;
    // A bare "exe" has no extension, and in "my.exe.txt" only the last one counts.
    for (const char* name : {"tamsin.chr", "portrait.bmp", "notes.txt", "exe", "my.exe.txt"})
        EXPECT_FALSE(isExecutableFileType(name)) << name;
}

TEST(FileKindsTest, GroupFileNamesEndInClistOrGroupWhateverTheirCase) {
    for (const char* name : {"party.group", "PARTY.GROUP", "C:\\x\\all.Clist"})
        EXPECT_TRUE(isGroupFileName(name)) << name;
    for (const char* name : {"group", "party.groups", "party.chr", ""})
        EXPECT_FALSE(isGroupFileName(name)) << name;
}

} // namespace
