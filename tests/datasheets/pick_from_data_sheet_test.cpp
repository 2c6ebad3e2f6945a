// A character picks items from the sample data sheets and puts them back:
// every value, bonus and total must come back exactly as it was.

#include "datasheets/data_sheet_reader.h"
#include "expr/symbol_table.h"
#include "itemtree/item_copy.h"
#include "keywords/keyword_file_target.h"
#include "sheet/game_systems.h"
#include "sheet/item_find.h"
#include "sheetfile/sheet_reader.h"
#include "sheetformat/sheet_format.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/item_tree.h"
#include "valuation/sheet_release.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>

namespace {

// The value and bonus of one variable. They are compared exactly, without a tolerance, so a bonus
// added and taken off again must leave no rounding behind.
struct SymbolState {
    ExprValue value;
    double bonus = 0.0;
    bool operator==(const SymbolState&) const = default;
};

// Copies the state instead of pointing into the sheet, so it can be compared after the sheet has
// changed. Since the map is keyed by name, a variable left over or lost makes two states differ as
// well.
std::map<std::string, SymbolState> variablesOf(const CharacterSheet& sheet) {
    std::map<std::string, SymbolState> state;
    for (const auto& symbol : sheet.symbols->symbols)
        if (symbol->kind == kSymbolVariable)
            state[std::string(symbol->name)] = {symbol->value, symbol->bonus};
    return state;
}

double bonusOf(CharacterSheet& sheet, const char* name) {
    // Starts at a value no test expects, so a lookup that stores nothing cannot pass for a bonus
    // of 0.
    double bonus = -999.0;
    getSymbolBonus(findSymbol(*sheet.symbols, name), bonus);
    return bonus;
}

SheetListRecord& listNamed(CharacterSheet& sheet, const char* name) {
    for (int i = 0; i < sheet.listCount; ++i)
        if (sheet.lists[i].name == name)
            return sheet.lists[i];
    // Records the failure without stopping; the first list is returned because the function has to
    // give back a reference.
    ADD_FAILURE() << name;
    return sheet.lists[0];
}

class PickFromDataSheetTest : public testing::Test {
  protected:
    void SetUp() override {
        // The data sheet is read before the character, whose reading is told not to load any
        // itself and so depends on what is already in this list.
        gameSystemList.clear();
        int32_t serial = 0;
        ASSERT_TRUE(readSampleDataSheet(readSampleFile("emberfall_skills.cds"),
                                        "emberfall_skills.cds", gameSystemList, true, serial));

        sheetFile = std::make_unique<MemoryFileTarget>(readSampleFile("tamsin.chr"));
        sheet.title = sheet.path = "tamsin.chr";
        KeywordFileContext sheetContext;
        sheetContext.file = sheetFile.get();
        // Its data sheets are the one read above, outside the registry.
        ASSERT_TRUE(readCharacterSheet(sheet, sheetContext, 0, false));
    }
    void TearDown() override { gameSystemList.clear(); }

    // Searches the Skills category of the data sheet, not the character's own lists, which hold
    // separate records.
    ItemRecord& catalogueItem(const char* name) {
        GameSystemRecord* gameSystem = sheet.gameSystem;
        DataSheetCategory* skills = findGameSystemCategory(*gameSystem, "Skills", true);
        ItemRecord* item = skills ? findItemByName(skills->firstItem.get(), name, true) : nullptr;
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }

    std::unique_ptr<MemoryFileTarget> sheetFile;
    CharacterSheet sheet;
};

TEST_F(PickFromDataSheetTest, PickedItemAdjustsTheSheetAndRemovingItRestoresEverything) {
    SheetListRecord& skills = listNamed(sheet, "Skills");
    ItemRecord* agility =
        findItemByName(listNamed(sheet, "Attributes").firstItem.get(), "Agility", true);
    ASSERT_NE(agility, nullptr);
    // All variables are captured, not just agility, so a side effect on any other one is caught at
    // the end.
    const auto before = variablesOf(sheet);
    const ExprValue agilityBefore = agility->value;
    const double skillTotal = skills.total;

    // Juggling raises agility by one while Tamsin has it; she has a juggling
    // variable already, so the picked copy's value lives in one of its own.
    std::unique_ptr<ItemRecord> pick = copyItem(catalogueItem("Juggling"), {}, {});
    // Taken now because adding hands the record over to the list, and the test still needs it to
    // check the copy and to delete it.
    ItemRecord* picked = pick.get();
    ASSERT_EQ(addItemToList(sheet, &skills, nullptr, pick, nullptr, nullptr), 1);
    // The bonus on the variable and the value of the Agility item are checked separately: the
    // first is the adjustment, the second shows that dependent items were recalculated.
    EXPECT_EQ(bonusOf(sheet, "agility"), 1.0);
    EXPECT_EQ(agility->value, ExprValue(agilityBefore.integer() + 1));
    ASSERT_NE(picked->valueVariable, nullptr);
    // Sharing the existing variable would let the copy overwrite a value the character already
    // had, and deleting it would then take that variable away.
    EXPECT_NE(picked->valueVariable->name, "juggling");
    EXPECT_EQ(skills.total, skillTotal + 5); // x*5 at level 1

    ASSERT_EQ(deleteListItem(sheet, &skills, *picked, nullptr, true, true), 1);
    // The copy's own variable must be gone too, since the earlier state does not contain it.
    EXPECT_EQ(variablesOf(sheet), before);
    EXPECT_EQ(agility->value, agilityBefore);
    EXPECT_EQ(skills.total, skillTotal);
}

} // namespace
