/*
 * Checks how a level typed as text becomes a signed 16-bit number, and how edited info texts are
 * written back to a CharacterSheet either completely or not at all.
 */
#include "datasheets/data_sheet_info.h"

#include "sheet/character_sheet.h"

#include <gtest/gtest.h>

// Accepted numbers wrap into the signed range: 32768 becomes 32768 - 65536 = -32768 and 65535
// becomes -1. Surrounding blanks are tolerated; a sign, a letter, an empty text or seven digits
// are refused.
TEST(DataSheetInfo, LevelsAreSixteenBitNumbersBelow65536) {
    struct Case {
        const char* text;
        bool accepted;
        int32_t level;
    } cases[] = {
        {"0", true, 0},      {" 12 ", true, 12},    {"32767", true, 32767}, {"32768", true, -32768},
        {"65535", true, -1}, {"65536", false, 0},   {"", false, 0},         {"-1", false, 0},
        {"12a", false, 0},   {"0000012", false, 0},
    };
    for (const Case& c : cases) {
        int32_t level = 0;
        EXPECT_EQ(parseDataSheetLevel(c.text, level), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(level, c.level) << c.text;
        }
    }
}

TEST(DataSheetInfo, ApplyingTakesEverythingOverOrNothing) {
    CharacterSheet record;
    record.title = "Gear";
    record.copyright = "(c) Old";
    record.level = 3;
    DataSheetInfo info = dataSheetInfoOf(record);
    EXPECT_EQ(info.level, "3");
    info.title = "Camp Gear";
    info.copyright = "";
    info.level = "65536";
    std::string error;
    // The new title is acceptable by itself, yet the refused level must keep it out of the record
    // too.
    EXPECT_FALSE(applyDataSheetInfo(info, record, error));
    EXPECT_EQ(error, "Level must be less than 65536");
    EXPECT_EQ(record.title, "Gear");
    EXPECT_EQ(record.level, 3);

    info.level = "40000";
    // An overlong path does not fail the call; the record ends up with exactly kMaxInfoPathLength
    // characters.
    info.helpFile = std::string(300, 'h');
    EXPECT_TRUE(applyDataSheetInfo(info, record, error));
    EXPECT_EQ(record.title, "Camp Gear");
    EXPECT_FALSE(record.copyright.has_value());
    EXPECT_EQ(record.level, 40000 - 65536);
    EXPECT_EQ(record.helpFile.size(), kMaxInfoPathLength);
}
