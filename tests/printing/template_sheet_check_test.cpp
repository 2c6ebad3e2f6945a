/*
 * Runs checkTemplateForSheet over a table of character sheets against one fixed print template and
 * compares both the returned value and the messages shown. Each row gets its own MessageRecorder,
 * which is given the user's answer before the check and read after it, so no row sees another's
 * messages. A sheet that differs in system or type is refused with a message, while one that
 * differs in level is left to the user's answer.
 */
#include "printing/template_sheet_check.h"
#include "tests/support/message_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

TEST(CheckTemplateForSheet, GameSystemTypeAndLevelMustAgreeOrTheUserSaysGoOn) {
    PrintTemplate printTemplate;
    printTemplate.gameSystem = "Emberfall";
    printTemplate.sheetType = "Hero";
    printTemplate.level = 3;
    struct Case {
        const char* system;
        const char* type;
        int level;
        // Counts in the two level rows, where the check asks a question; the other rows leave it
        // 0.
        int answer;
        int result;
        const char* message; // none: no message
    } cases[] = {
        {"EMBERFALL", "hero", 3, 0, 1, nullptr},
        {"Ashlands", "Hero", 3, 0, 0,
         "The game system for the character sheet (Ashlands) is different from the game system "
         "for the selected print template (Emberfall)"},
        {"Emberfall", "", 3, 0, 0,
         "The type of the character sheet must be 'Hero' to be used with this print template."},
        {"Emberfall", "Villain", 3, 0, 0,
         "The type of the character sheet (Villain) is different from the type of the print "
         "template (Hero). To print you must select a compatible print template."},
        {"Emberfall", "Hero", 2, kAnswerYes, 1,
         "The level of the character sheet (2) is different from that of the print template (3). "
         "Errors may occur during printing or viewing. Do you wish to continue?"},
        {"Emberfall", "Hero", 4, kAnswerNo, 0,
         "The level of the character sheet (4) is different from that of the print template (3). "
         "Errors may occur during printing or viewing. Do you wish to continue?"},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        messages.answer(c.answer);
        CharacterSheet sheet;
        sheet.gameSystemName = c.system;
        sheet.sheetType = c.type;
        sheet.level = c.level;
        EXPECT_EQ(c.result, checkTemplateForSheet(sheet, printTemplate)) << c.system << c.type;
        // ElementsAre wants this one message and no more, so a sheet with an empty type must not
        // draw the text about different types as well.
        if (c.message)
            EXPECT_THAT(messages.texts(), ElementsAre(c.message));
        else
            EXPECT_TRUE(messages.texts().empty());
    }
}

} // namespace
