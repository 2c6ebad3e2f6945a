/*
 * Checks the choices made before a sheet is saved: the directory the dialog opens in, the file
 * name it proposes, and how its filters relate to sheet kinds and extensions. The functions are
 * called directly with literal input, with no dialog or file involved.
 */
#include "sheetwindows/sheet_save_names.h"

#include "sheet/character_sheet.h"

#include <gtest/gtest.h>

#include <tuple>

TEST(SheetSaveNamesTest, DialogDirectoryOfTheSheetPath) {
    for (const auto& [path, expected] : {
             // The root keeps its backslash, because C: alone means the current directory of that
             // drive. A bare name or an empty path gives the fallback directory.
             std::tuple{"C:\\games\\tamsin.chr", "C:\\games"},
             std::tuple{"C:\\tamsin.chr", "C:\\"},
             std::tuple{"\\tamsin.chr", "\\"},
             std::tuple{"D:/games/rex.cst", "D:/games"},
             std::tuple{"tamsin.chr", "E:\\current"},
             std::tuple{"", "E:\\current"},
         })
        EXPECT_EQ(saveDialogDirectory(path, "E:\\current"), expected) << path;
}

TEST(SheetSaveNamesTest, ProposedNameDropsWhatAFileNameCannotHold) {
    EXPECT_EQ(proposedSheetFileName("Rex/Ann:Lee", "chr"), "RexAnnLee.chr");
    EXPECT_EQ(proposedSheetFileName("A\\b*c?d<e>f|g\"h", "cst"), "Abcdefgh.cst");
    EXPECT_EQ(proposedSheetFileName("Tamsin Reedwater", "chr"), "Tamsin Reedwater.chr");
    // With no character left there is no name to propose, so the extension is not added either:
    // the result is empty, not .chr.
    EXPECT_EQ(proposedSheetFileName("?*:", "chr"), "");
    EXPECT_EQ(proposedSheetFileName("", "chr"), "");
}

TEST(SheetSaveNamesTest, FiltersAndKinds) {
    EXPECT_EQ(initialSaveFilter(kSheetCharacter), kSaveFilterCharacter);
    EXPECT_EQ(initialSaveFilter(kSheetTemplate), kSaveFilterTemplate);
    EXPECT_STREQ(defaultSaveExtension(kSheetCharacter), "chr");
    EXPECT_STREQ(defaultSaveExtension(kSheetTemplate), "cst");
    // A template saved through the first filter becomes a character sheet.
    EXPECT_EQ(sheetKindOfSaveFilter(kSaveFilterCharacter), kSheetCharacter);
    EXPECT_EQ(sheetKindOfSaveFilter(kSaveFilterTemplate), kSheetTemplate);
    // A text export has no sheet kind, hence 0; filter index 0 gives the same below.
    EXPECT_EQ(sheetKindOfSaveFilter(kSaveFilterText), 0);
    EXPECT_FALSE(isFilteredSaveFilter(kSaveFilterTemplate));
    EXPECT_TRUE(isFilteredSaveFilter(kSaveFilterText));
    EXPECT_TRUE(isFilteredSaveFilter(kSaveFilterRtf));
    EXPECT_FALSE(isFilteredSaveFilter(6));
    EXPECT_EQ(sheetKindOfSaveFilter(0), 0);
}
