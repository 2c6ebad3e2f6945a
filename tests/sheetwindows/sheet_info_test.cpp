/*
 * Checks the copy of a sheet's general information that the pages edit: sheetInfoOf takes it from
 * the sheet, the store functions check page fields and write them into it, and copySheetInfo puts
 * it back and tells whether anything differed. The sheet stays untouched until that last step, so
 * a refused page costs nothing. Refusals reach the user as messages, which the recorder collects
 * for comparison.
 */
#include "sheetwindows/sheet_info.h"

#include "sheet/character_sheet.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

class SheetInfoTest : public testing::Test {
  protected:
    SheetInfoTest() {
        sheet.gameSystemName = "Emberfall";
        sheet.level = 2;
        sheet.templateFile = "emberfall.cst";
        sheet.rounding = 1;
        sheet.description = "A hero";
    }

    // Matches what the constructor put in the sheet, so a test alters just the fields it is about.
    BasicPageFields basicFields() const {
        return {"Emberfall", "Character", "2", "emberfall.cst", "A hero", ""};
    }

    CharacterSheet sheet;
    MessageRecorder messages;
};

TEST_F(SheetInfoTest, OnlyARealChangeMarksTheSheetAndEmptyTextsAreRemoved) {
    SheetInfo info = sheetInfoOf(sheet);
    EXPECT_FALSE(copySheetInfo(sheet, info));

    info.rounding = 3;
    EXPECT_TRUE(copySheetInfo(sheet, info));
    EXPECT_EQ(sheet.rounding, 3);

    // The Calculations page stores the 200 it shows for a sheet without a
    // limit, which is a change.
    EXPECT_EQ(shownMaxAttempts(info), 200);
    ASSERT_TRUE(storeCalculationsPage(info, {3, "", true, "200"}));
    EXPECT_TRUE(copySheetInfo(sheet, info));
    EXPECT_EQ(sheet.maxAttempts, 200);
    EXPECT_TRUE(sheet.loadFlags & kSheetConstCost);
    EXPECT_FALSE(sheet.totalCostFormula);

    AuxiliaryPageFields files{"emberfall.hlp", "start.script", "", "", "", true};
    storeAuxiliaryPage(info, files);
    BasicPageFields basic = basicFields();
    // The description goes from a text to empty, which must leave the sheet without one rather
    // than with an empty string.
    basic.description.clear();
    ASSERT_TRUE(storeBasicPage(info, basic));
    EXPECT_TRUE(copySheetInfo(sheet, info));
    EXPECT_FALSE(sheet.description);
    EXPECT_EQ(sheet.sheetType, "Character");
    EXPECT_EQ(sheet.scriptFile, "start.script");
    EXPECT_FALSE(sheet.shortcuts);
    EXPECT_TRUE(sheet.flags & kSheetRunChargen);
    // A second copy finds no difference, so an empty text in the information has to count as equal
    // to a missing one in the sheet.
    EXPECT_FALSE(copySheetInfo(sheet, info));
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(SheetInfoTest, RefusedFieldsKeepTheInformationAsItWas) {
    // The fourth case has the highest level allowed, 65535, and so gets as far as the template
    // check.
    struct Case {
        std::string level;
        std::string templateFile;
        std::string gameSystem;
        std::string message;
    } cases[] = {
        {"65536", "emberfall.cst", "Emberfall", "Level must be less than 65536."},
        {"-1", "emberfall.cst", "Emberfall", "Level must be less than 65536."},
        {"two", "emberfall.cst", "Emberfall", "Level must be less than 65536."},
        {"65535", "", "Emberfall", "Empty template file not allowed."},
        {"1", "emberfall.cst", "", "Empty game system not allowed."},
    };
    const SheetInfo before = sheetInfoOf(sheet);
    for (const Case& c : cases) {
        SheetInfo info = before;
        BasicPageFields fields = basicFields();
        fields.level = c.level;
        fields.templateFile = c.templateFile;
        fields.gameSystem = c.gameSystem;
        messages.clear();
        EXPECT_FALSE(storeBasicPage(info, fields)) << c.message;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
        // Had the refused page stored even one changed field, the copy would find a difference and
        // return true.
        EXPECT_FALSE(copySheetInfo(sheet, info)) << c.message;
    }
    for (const char* attempts : {"", "-3", "1e3"}) {
        SheetInfo info = before;
        messages.clear();
        EXPECT_FALSE(storeCalculationsPage(info, {0, "", false, attempts}));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Bad value for Max. Attempts"});
    }
}

} // namespace
