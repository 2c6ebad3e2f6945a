// Add 1 and Subtract 1 on the lines of the sample character: the level is
// kept, written and read back, and each step is undone on its own.
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "items/line_step.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheet/undo_history.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Positions in `sheet.lists`, so these tests depend on the order of the lists in the sample.
constexpr int kAttributes = 0;
constexpr int kSkills = 1;

// Each test starts from a freshly read tamsin.chr and drives `stepListLine` through `step()`. The
// checks compare what the writer produces before and after, so a value that a step or an undo
// leaves different in the saved text is noticed even where no field is checked by name.
class LineStepTest : public testing::Test {
  protected:
    // The game system list is shared by the whole program, so it is emptied before reading as well
    // as after the test. The baseline is the sheet as written back, not the bytes of the file, so
    // later comparisons set writer output against writer output.
    void SetUp() override {
        gameSystemList.clear();
        original = readSampleFile("tamsin.chr");
        read(sheet, original);
        originalWritten = written(sheet);
    }

    void TearDown() override { gameSystemList.clear(); }

    // Fills a sheet handed in instead of returning one because `ASSERT_EQ` needs a function that
    // returns void. A failed assertion leaves only this function, not the calling test.
    static void read(CharacterSheet& into, const std::string& bytes) {
        MemoryFileTarget input(bytes);
        into.title = into.path = "tamsin.chr";
        KeywordFileContext context;
        context.file = &input;
        // The items alone: the data sheets the sample names stay unloaded.
        ASSERT_EQ(readCharacterSheet(into, context, 0, false), 1);
        // Cleared after reading, so that the flag found later comes from the steps alone.
        into.flags &= ~kSheetModified;
    }

    static std::string written(CharacterSheet& from) {
        MemoryFileTarget target;
        KeywordFileContext context;
        context.file = &target;
        EXPECT_TRUE(writeCharacterSheet(from, context));
        return target.takeBytes();
    }

    ItemRecord& item(int list, const char* name) {
        ItemRecord* found = findItemByName(sheet.lists[list].firstItem.get(), name, true);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    int step(int list, const char* name, int by) {
        return stepListLine(sheet, sheet.lists[list], item(list, name), by);
    }

    // A variable that cannot be evaluated gives an empty string, which then fails the caller's
    // comparison with a number.
    static std::string variable(CharacterSheet& of, const char* name) {
        ExprValue value;
        std::string text;
        if (getVariableValue(findSymbol(*of.symbols, name), value) == 0)
            formatValueToString(value, text);
        return text;
    }

    int undo() { return performUndo(*sheet.undoStack, sheet); }

    MessageRecorder messages;
    CharacterSheet sheet;
    std::string original;
    std::string originalWritten;
};

// Might goes 12, 13, 14 and Agility 11, 10, 9, in alternating steps. That makes four undo entries
// with an Agility step on top, so the first undo must bring Agility back to 10 and leave Might
// alone.
TEST_F(LineStepTest, StepsKeepTheLevelForTheFileAndAreUndoneOneByOne) {
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(step(kAttributes, "Might", 1), 1);
        EXPECT_EQ(step(kAttributes, "Agility", -1), 1);
    }
    EXPECT_EQ(textOrEmpty(item(kAttributes, "Might").levelText), "14");
    EXPECT_EQ(variable(sheet, "attrPoints"), "30");
    EXPECT_TRUE(sheet.flags & kSheetModified);
    ASSERT_NE(sheet.undoStack, nullptr);
    EXPECT_EQ(topUndoEntry(*sheet.undoStack)->changeKind, 5);

    const std::string saved = written(sheet);
    std::string words = saved; // the writer breaks lines anywhere
    // Turns "level 14\r\ncost 40" into "level 14 cost 40", so a phrase is found even when the
    // writer broke it between two words.
    std::erase(words, '\r');
    std::replace(words.begin(), words.end(), '\n', ' ');
    EXPECT_NE(words.find("level 14 cost 40"), std::string::npos);
    EXPECT_NE(words.find("level 9 cost -10"), std::string::npos);
    CharacterSheet reopened;
    read(reopened, saved);
    EXPECT_EQ(variable(reopened, "might"), "14");
    EXPECT_EQ(variable(reopened, "agility"), "9");

    EXPECT_EQ(undo(), 1);
    EXPECT_EQ(textOrEmpty(item(kAttributes, "Agility").levelText), "10");
    EXPECT_EQ(variable(sheet, "agility"), "10");
    // The remaining three of the four steps. With the last one undone, the text, the modified flag
    // and the empty stack must all be as they were before the first step.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(undo(), 1);
    EXPECT_EQ(written(sheet), originalWritten);
    EXPECT_FALSE(sheet.flags & kSheetModified);
    EXPECT_TRUE(isUndoStackEmpty(sheet.undoStack.get()));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

TEST_F(LineStepTest, AStepCountsFromTheLevelNotFromTheBonusOnIt) {
    ItemRecord& might = item(kAttributes, "Might");
    // The bonus lifts the value from 12 to 14 while the level text stays 12. A step of 1 must give
    // 13; counting from the value would give 15.
    ASSERT_EQ(setSymbolBonus(*sheet.symbols, might.valueVariable, 2.0), 0);
    ASSERT_EQ(might.value, ExprValue(14));
    EXPECT_EQ(step(kAttributes, "Might", 1), 1);
    EXPECT_EQ(textOrEmpty(might.levelText), "13");
}

TEST_F(LineStepTest, ATypedSublistCostStepsAndIsUndone) {
    ItemRecord& lore = *sheet.lists[kSkills].firstItem->next;
    ASSERT_TRUE(lore.isSublist());
    // Set before the baseline is written, so that the comparison after the undo covers only the
    // cost step.
    lore.flags |= kItemSetListCost;
    const std::string before = written(sheet);
    const double cost = lore.cost;
    EXPECT_EQ(stepListLine(sheet, sheet.lists[kSkills], lore, 5), 1);
    EXPECT_EQ(lore.cost, cost + 5);
    EXPECT_EQ(undo(), 1);
    EXPECT_EQ(written(sheet), before);
}

TEST_F(LineStepTest, ARefusedStepIsNeitherRecordedNorAChange) {
    // Might stands at 12, so a step to 13 breaks this condition. The answer to the message has to
    // be queued before the step that raises it.
    item(kAttributes, "Might").editExtras().checkExp = "x<=12";
    const std::string before = written(sheet);
    messages.answer(kAnswerCancel);
    EXPECT_EQ(step(kAttributes, "Might", 1), 0);
    EXPECT_EQ(written(sheet), before);
    EXPECT_TRUE(isUndoStackEmpty(sheet.undoStack.get()));
    EXPECT_FALSE(sheet.flags & kSheetModified);
}

} // namespace
