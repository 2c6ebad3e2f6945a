// Hostile sizes: lists far longer and sublists far deeper than any sheet a
// person makes must read in about linear time and free without exhausting
// the stack.

#include "expr/symbol_table.h"
#include "sheet/game_systems.h"
#include "sheetfile/sheet_reader.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kRecords = 200000;
constexpr const char* kHeader = "\"Character Sheet file v. 1\"\ngamesystem Long sheettype "
                                "Character help long.hlp version 253 level 1\n";

// Adds two closing ends, one for the list and one for the file, so records must close the sublists
// they open themselves.
std::string sheetWithList(const std::string& records) {
    return std::string(kHeader) + "list Long var longTotal 0\n" + records + "end\nend\n";
}

// One list of items costing 1 each, every tenth left out of the total.
std::string longListSheet() {
    std::string records;
    for (int i = 0; i < kRecords; ++i)
        records += "item I" + std::to_string(i) + (i % 10 == 0 ? " intotal 0" : "") + " cost 1\n";
    return sheetWithList(records);
}

// Sublists nested as deep as the format allows, again and again, each
// innermost one holding an item costing 1.
constexpr int kNestedDepth = 63;
// Rounds up, so that at least kRecords sublists are made: (200000 + 62) / 63 gives 3175 groups,
// which is 200,025 sublists.
constexpr int kNestedGroups = (kRecords + kNestedDepth - 1) / kNestedDepth;

std::string nestedSublistsSheet() {
    std::string records;
    for (int group = 0; group < kNestedGroups; ++group) {
        for (int level = 0; level < kNestedDepth; ++level)
            records += "sublist S" + std::to_string(level) + " memlist\n";
        records += "item Leaf cost 1\n";
        for (int level = 0; level < kNestedDepth; ++level)
            records += "end\n";
    }
    return sheetWithList(records);
}

class LongListTest : public testing::Test {
  protected:
    void SetUp() override { gameSystemList.clear(); }
    void TearDown() override { gameSystemList.clear(); }

    bool read(std::string text) {
        MemoryFileTarget target(std::move(text));
        KeywordFileContext context;
        context.file = &target;
        sheet.title = "long.chr";
        return readCharacterSheetFile(sheet, context);
    }

    // A missing symbol fails the expectation at the && before getVariableValue is reached. A value
    // that is still not real after forceDouble comes back as -1.0, which no expected total equals.
    double totalVariable() {
        ExprSymbol* symbol = findSymbol(*sheet.symbols, "longTotal");
        ExprValue value;
        EXPECT_TRUE(symbol && getVariableValue(symbol, value) == 0);
        forceDouble(value);
        return value.isReal() ? value.real() : -1.0;
    }

    MessageRecorder messages;
    CharacterSheet sheet;
};

} // namespace

TEST_F(LongListTest, OneListOfManyItemsReadsWithItsTotal) {
    ASSERT_TRUE(read(longListSheet()));
    EXPECT_TRUE(messages.texts().empty());
    const SheetListRecord& list = sheet.lists[0];
    // Every tenth of the 200,000 items is left out, so 200,000 - 20,000 = 180,000 remain.
    EXPECT_EQ(list.total, kRecords - kRecords / 10);
    EXPECT_EQ(totalVariable(), kRecords - kRecords / 10);
    const ItemRecord* last = list.firstItem.get();
    while (last->next)
        last = last->next.get();
    // Indexes count from 0 and include the items left out of the total, so the last one is
    // 199,999.
    EXPECT_EQ(last->index, kRecords - 1);
    EXPECT_EQ(*last->name, "I" + std::to_string(kRecords - 1));
}

TEST_F(LongListTest, DeeplyNestedSublistsReadWithTheirTotals) {
    ASSERT_TRUE(read(nestedSublistsSheet()));
    EXPECT_TRUE(messages.texts().empty());
    const ItemRecord* group = sheet.lists[0].firstItem.get();
    for (int level = 0; level < kNestedDepth; ++level) {
        // ASSERT leaves the test here, before the firstChild of an item that is no sublist would
        // be followed.
        ASSERT_TRUE(group->isSublist());
        EXPECT_EQ(group->extras().childrenTotal, 1.0);
        EXPECT_EQ(group->totalCost, 1.0);
        group = group->firstChild.get();
    }
    EXPECT_EQ(*group->name, "Leaf");
    // Each of the 3175 groups passes its leaf's cost of 1 up through 63 levels, so the list total
    // equals the number of groups.
    EXPECT_EQ(sheet.lists[0].total, kNestedGroups);
    EXPECT_EQ(totalVariable(), kNestedGroups);
}

TEST_F(LongListTest, SublistsNestedPastTheLimitAreRefused) {
    std::string records;
    // 200,000 sublists are opened and none is closed, far past the 63 levels used above. The test
    // asks for a refusal with some message and leaves open how many.
    for (int level = 0; level < kRecords; ++level)
        records += "sublist S memlist\n";
    EXPECT_FALSE(read(sheetWithList(records)));
    EXPECT_FALSE(messages.texts().empty());
}
