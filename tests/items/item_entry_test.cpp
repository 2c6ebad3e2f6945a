// What an entry dialog does to the sample character without its window: the
// typed level or cost taken or refused, and Cancel putting everything back.
#include "core/preferences.h"
#include "expr/symbol_table.h"
#include "items/item_entry_apply.h"
#include "items/item_entry_backup.h"
#include "keywords/keyword_file_target.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/item_checks.h"
#include "valuation/item_values.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The sample character, with Wits priced at 3 points a level so that every
// cost that is a multiple of 3 has its level.
class ItemEntryTest : public testing::Test {
  protected:
    // The formula is replaced in the bytes before they are read, so the sheet is valued with "3*x"
    // from the start: Wits at level 10 costs 30. The first assertion stops the test if the sample
    // no longer holds the text to replace. Both globals are cleared first, since an earlier test
    // in the same process may have filled them.
    void SetUp() override {
        gameSystemList.clear();
        forgetLastAskedItem();
        std::string bytes = readSampleFile("tamsin.chr");
        const std::string wits = "class Mind formula \"(x-10)*10\"";
        const std::size_t at = bytes.find(wits);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, wits.size(), "class Mind formula \"3*x\"");
        input = MemoryFileTarget(bytes);
        sheet.title = sheet.path = "tamsin.chr";
        KeywordFileContext context;
        context.file = &input;
        // The items alone: the data sheets the sample names stay unloaded.
        ASSERT_TRUE(readCharacterSheet(sheet, context, 0, false));
        // A message during loading would otherwise stand in front of those the tests compare as
        // whole lists.
        ASSERT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
        // These point into sheet.lists, so they hold only as long as that container keeps its
        // elements in place.
        attributes = &sheet.lists[0];
        skills = &sheet.lists[1];
    }

    void TearDown() override {
        forgetLastAskedItem();
        gameSystemList.clear();
    }

    // Writes the whole sheet to memory. Comparing two such texts covers all that the writer puts
    // out, so a test need not name each field that Cancel has to restore.
    std::string written() {
        MemoryFileTarget target;
        KeywordFileContext context;
        context.file = &target;
        EXPECT_TRUE(writeCharacterSheet(sheet, context));
        return target.takeBytes();
    }

    // Looks for an item of that name first and for a sublist second, so that one helper serves
    // both "Might" and "Lore".
    ItemRecord& item(SheetListRecord& list, const char* name) {
        ItemRecord* found = findItemByName(list.firstItem.get(), name, true);
        if (!found)
            found = findSublistByName(list.firstItem.get(), name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // Reads the value formulas see under this name, not the record's own field, so it also shows
    // whether the symbols were brought up to date. A value that can't be made real gives -999,
    // which no test expects.
    double number(const char* name) {
        ExprValue value;
        EXPECT_EQ(getVariableValue(findSymbol(*sheet.symbols, name), value), 0) << name;
        forceDouble(value);
        return value.isReal() ? value.real() : -999.0;
    }

    // What the dialog does for OK or Try It with the focus on the field.
    int enter(SheetListRecord& list, ItemRecord& record, EntryField focus, const char* text) {
        // Only the field with the focus gets the typed text. With the focus on the cost, levelText
        // still holds the record's level, as it would in a dialog where only the cost was edited.
        ItemEntryInput input;
        input.focus = focus;
        input.levelText = textOrEmpty(record.levelText);
        (focus == EntryField::cost ? input.costText : input.levelText) = text;
        input.previousLevelText = textOrEmpty(record.levelText);
        const int taken = applyItemEntry(sheet, &list, record, input, result);
        // The accepted text becomes the record's, so that the next call starts from it. After a
        // refusal the record keeps its text, and the caller finds the old level in
        // result.levelText.
        if (taken)
            record.levelText = result.levelText;
        return taken;
    }

    MessageRecorder messages;
    MemoryFileTarget input{std::string()};
    CharacterSheet sheet;
    SheetListRecord* attributes = nullptr;
    SheetListRecord* skills = nullptr;
    ItemEntryResult result;
};

TEST_F(ItemEntryTest, TypedLevelIsTakenOrRefusedByTheItemsCheck) {
    // Might rises from level 12 to 13 and its cost from 20 to 30, so attrPoints goes from 60 to
    // 70.
    ItemRecord& might = item(*attributes, "Might");
    ASSERT_EQ(enter(*attributes, might, EntryField::level, "13"), 1);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(might.value.integer(), 13);
    EXPECT_EQ(might.cost, 30.0);
    EXPECT_EQ(number("attrPoints"), 70.0);

    // The answer is set before the entry that raises the message. Cancel refuses the level, while
    // OK would keep it, as the test of the list's check shows.
    messages.answer(kAnswerCancel);
    EXPECT_EQ(enter(*attributes, might, EntryField::level, "25"), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Might lies between 3 and 20."});
    EXPECT_EQ(result.levelText, "13");
    EXPECT_EQ(might.value.integer(), 13);
    EXPECT_EQ(number("attrPoints"), 70.0);
}

TEST_F(ItemEntryTest, TypedCostSetsTheLevelTheCostFormulaGivesOrKeepsTheOldCost) {
    ItemRecord& wits = item(*attributes, "Wits");
    ASSERT_EQ(wits.cost, 30.0);
    // At 3 points a level, 21 gives level 7. The total falls by the 9 points saved on the old cost
    // of 30: 60 - 30 + 21 = 51.
    ASSERT_EQ(enter(*attributes, wits, EntryField::cost, "21"), 1);
    EXPECT_EQ(result.levelText, "7");
    EXPECT_EQ(wits.value.integer(), 7);
    EXPECT_EQ(wits.cost, 21.0);
    EXPECT_EQ(number("attrPoints"), 51.0);

    // 20 has no whole level: 18 is level 6 and 21 is level 7, and the message offers both
    // neighbours.
    EXPECT_EQ(enter(*attributes, wits, EntryField::cost, "20"), 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("Try 21 or 18."), std::string::npos) << messages.texts()[0];
    EXPECT_EQ(wits.cost, 21.0);
    EXPECT_EQ(wits.value.integer(), 7);
    EXPECT_EQ(number("attrPoints"), 51.0);

    messages.clear();
    // The quotes belong to the typed text and make it a string expression, which has no value as a
    // cost. The message repeats it with its quotes.
    EXPECT_EQ(enter(*attributes, wits, EntryField::cost, "\"many\""), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Illegal cost value: '\"many\"'"});
    EXPECT_EQ(wits.cost, 21.0);
}

// Refusing the list's check after a typed cost puts the level back with the
// cost: the level found for the refused cost must not stay.
TEST_F(ItemEntryTest, CostRefusedByTheListsCheckRestoresCostAndLevel) {
    preferences().checkReq = true;
    // The untouched sheet stands exactly at this limit with 60 points, so it passes, and the first
    // dearer attribute breaks it.
    attributes->checkExp = "attrPoints<=60";
    ItemRecord& might = item(*attributes, "Might");
    // Taken after the check is set, so that the check itself can't show up as a difference.
    const std::string before = written();
    messages.answer(kAnswerCancel);
    // A cost of 60 is level 16 for Might and would bring the total to 60 - 20 + 60 = 100. Level,
    // cost, both symbols and the written text must all return.
    EXPECT_EQ(enter(*attributes, might, EntryField::cost, "60"), 0);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"No more than 60 points for attributes."});
    EXPECT_EQ(result.levelText, "12");
    EXPECT_EQ(might.value.integer(), 12);
    EXPECT_EQ(might.cost, 20.0);
    EXPECT_EQ(number("might"), 12.0);
    EXPECT_EQ(number("attrPoints"), 60.0);
    EXPECT_EQ(written(), before);

    messages.answer(kAnswerOk);
    EXPECT_EQ(enter(*attributes, might, EntryField::cost, "60"), 1) << "kept by the user";
    EXPECT_EQ(might.value.integer(), 16);
    EXPECT_EQ(number("attrPoints"), 100.0);
}

TEST_F(ItemEntryTest, CancelAfterSeveralStepsLeavesTheWrittenSheetIdentical) {
    const std::string before = written();
    const double agility = number("agility");
    ItemRecord& juggling = item(*skills, "Juggling");
    // One backup covers all the steps that follow, so Cancel has to go back past both entries and
    // not just undo the last one.
    auto backup = backUpEntryRecord(juggling);
    ASSERT_NE(backup, nullptr);
    juggling.name = "Knife Juggling";
    juggling.flags |= kItemQuiet;
    ASSERT_EQ(enter(*skills, juggling, EntryField::level, "3"), 1);
    ASSERT_EQ(enter(*skills, juggling, EntryField::cost, "20"), 1);
    EXPECT_EQ(juggling.value.integer(), 4);
    // Makes sure the steps did change the written sheet; without this the comparison after Cancel
    // could hold for nothing.
    EXPECT_NE(written(), before);

    cancelItemEntry(sheet, skills, juggling, *backup, true);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(number("agility"), agility) << "the adjustment counted once";
    EXPECT_EQ(number("juggling"), 1.0);
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(ItemEntryTest, CancelOfASublistKeepsItsChildrenAndPutsBackItsTexts) {
    const std::string before = written();
    ItemRecord& lore = item(*skills, "Lore");
    auto backup = backUpEntryRecord(lore);
    ASSERT_NE(backup, nullptr);
    // The backup carries no children. They stay with the live record, and Cancel must not replace
    // them with the backup's empty chain.
    EXPECT_EQ(backup->firstChild, nullptr);
    lore.name = "Old Lore";
    lore.flags |= kItemExcluded;
    lore.flags2 |= kItem2NoAdj;

    cancelItemEntry(sheet, skills, lore, *backup, true);
    EXPECT_EQ(written(), before);
    ASSERT_NE(lore.firstChild, nullptr);
    EXPECT_EQ(textOrEmpty(lore.firstChild->name), "Herbcraft");
    EXPECT_EQ(skills->total, 22.0);
}

} // namespace
