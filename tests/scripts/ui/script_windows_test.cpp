// A script in the real frame opens a list window, sends a menu command and
// rolls in the die roller; each shows in the program's windows.

#include "dialogs/ui/sheet_window_state.h"
#include "expr/symbol_table.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"
#include "sheetwindows/ui/sheet_family.h"
#include "shell/ui/die_roller.h"
#include "tests/sheetwindows/ui/sheet_frame_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/ui/window_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds a message recorder to the frame fixture, so a test can check what the program reported and
// answer it beforehand.
class ScriptWindowsTest : public SheetFrameTest {
  protected:
    // The roller goes before the base class takes the frame down. One left open would also break
    // the next run of the first test, which begins by asserting that no roller exists.
    void TearDown() override {
        closeDieRoller();
        SheetFrameTest::TearDown();
    }

    MessageRecorder messages;
};

TEST_F(ScriptWindowsTest, ScriptOpensAListWindowRunsAMenuCommandAndRolls) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr) << testing::PrintToString(messages.texts());
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    SheetListRecord& skills = sheet->lists[1];
    ASSERT_EQ(skills.name, "Skills");
    // Without this check, the non-null roller window asserted after the script would not prove
    // that the script opened it.
    ASSERT_EQ(dieRollerWindow(), nullptr);

    // All three statements run in one script, and a return of 1 means that it ran through. The
    // last one leaves its total in the variable rolled, read back below.
    EXPECT_EQ(execScript(*sheet, nullptr, "test",
                         "openwindow skills;\r\nmenucommand UtilitiesDieRoller;\r\n"
                         "dieroller 2d6, rolled;\r\n",
                         nullptr, nullptr),
              1)
        << testing::PrintToString(messages.texts());
    pumpMessages();

    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    ASSERT_NE(listWindowOf(skills), nullptr);
    EXPECT_TRUE(IsWindowVisible(listWindowOf(skills)));
    ASSERT_NE(dieRollerWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(dieRollerWindow()));
    ASSERT_NE(sheet->scriptSymbols, nullptr);
    ExprValue rolled;
    ASSERT_EQ(getVariableValue(findSymbol(*sheet->scriptSymbols, "rolled"), rolled), 0);
    ASSERT_TRUE(rolled.isInteger());
    // Two six-sided dice give 1+1 = 2 at least and 6+6 = 12 at most, so the range holds whatever
    // the dice show.
    EXPECT_GE(rolled.integer(), 2);
    EXPECT_LE(rolled.integer(), 12);
}

TEST_F(ScriptWindowsTest, UnknownMenuCommandIsAScriptError) {
    HWND window = open("tamsin.chr");
    ASSERT_NE(window, nullptr);
    CharacterSheet* sheet = getWindowSheet(window);
    ASSERT_NE(sheet, nullptr);
    // The answer is set before the script runs, because the error message comes up while
    // execScript is still working.
    messages.answer(kAnswerOk);
    EXPECT_EQ(execScript(*sheet, nullptr, "test", "menucommand NoSuchCommand;", nullptr, nullptr),
              0);
    ASSERT_EQ(messages.texts().size(), 1u);
    // With a start position of 0, rfind can match only at the beginning, so text may follow the
    // first sentence.
    EXPECT_EQ(messages.texts()[0].rfind("Unknown menu command: NoSuchCommand.", 0), 0u);
}

} // namespace
