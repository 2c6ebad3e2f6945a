/*
 * Checks the walk over a sheet's items and the recalculation of their costs and list totals. The
 * fixture links records by hand into two sheet lists and one list held by a dialog item, with
 * costs not yet computed. Recalculation then has to bind the records, evaluate their cost
 * formulas, add sublists up from their children and have each footer redrawn. A logging view
 * stores the footer calls in order, and a collecting visitor does the same for the records
 * visited.
 */
#include "expr/symbol_table.h"
#include "itemtree/item_visitor.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "valuation/recalculation.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Stands in for the window and notes which list footers were invalidated, in order. Redrawn item
// lines are ignored.
class FooterLog : public SheetView {
  public:
    void redrawItemLine(ItemRecord&) override {}
    void invalidateListFooter(SheetListRecord& list) override { footers.push_back(list.name); }
    Names footers;
};

// Gear: Axe, Bag (sublist: Coin), Rope; Skills: Climb; dialog list Spells:
// Light. Records as a reader leaves them: linked, nothing bound.
class RecalculationTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        // The table needs its owner before a recalculation can look anything up through the sheet.
        sheet.symbols->owner = &sheet;
        sheet.view = &view;
        sheet.listCount = 2;
        gear.name = "Gear";
        skills.name = "Skills";
        sheet.dialogCount = 1;
        auto listItem = std::make_unique<DialogItem>();
        listItem->kind = kDlgItemList;
        listItem->list = std::make_unique<SheetListRecord>();
        spells = listItem->list.get();
        spells->name = "Spells";
        // The dialog item moves into the sheet, but the list object stays at its address, so the
        // spells pointer remains valid.
        sheet.dialogs[0].firstItem = std::move(listItem);
        for (SheetListRecord* list : {&gear, &skills, spells})
            list->sheet = &sheet;

        ItemRecord& axe = append(gear.firstItem, "Axe", "3", &gear, nullptr);
        ItemRecord& bag = append(axe.next, "Bag", nullptr, &gear, nullptr);
        bag.kind = kItemKindSublist;
        bag.costFormula.reset(); // its cost is its children's
        append(bag.firstChild, "Coin", "1", nullptr, &bag);
        append(bag.next, "Rope", "2", &gear, nullptr);
        append(skills.firstItem, "Climb", "4", &skills, nullptr);
        append(spells->firstItem, "Light", "5", spells, nullptr);
    }

    // Creates the record in the given slot, which owns it, and returns a reference whose next or
    // firstChild can be the slot of the following call. Cost starts out as twice the level.
    ItemRecord& append(std::unique_ptr<ItemRecord>& slot, const char* name, const char* level,
                       SheetListRecord* list, ItemRecord* parent) {
        slot = std::make_unique<ItemRecord>();
        ItemRecord& record = *slot;
        record.name = name;
        if (level)
            record.levelText = level;
        record.costFormula = "x*2";
        record.sheet = &sheet;
        record.list = list;
        record.parent = parent;
        record.depth = parent ? parent->depth + 1 : 0;
        records.push_back(&record);
        return record;
    }

    // Throws for an unknown name, so a misspelt one fails the test instead of handing back a null.
    ItemRecord& record(const std::string& name) {
        for (ItemRecord* candidate : records) {
            if (textOrEmpty(candidate->name) == name)
                return *candidate;
        }
        throw std::runtime_error(name);
    }

    // Declared before gear and skills, which are references into its lists.
    CharacterSheet sheet;
    FooterLog view;
    SheetListRecord& gear = sheet.lists[0];
    SheetListRecord& skills = sheet.lists[1];
    SheetListRecord* spells = nullptr;
    // Does not own the records; the pointers last because each record is allocated on its own and
    // stays linked in the sheet.
    std::vector<ItemRecord*> records;
};

class NameCollector : public ItemVisitor {
  public:
    NameCollector(CharacterSheet& sheet, std::string stopAt)
        : ItemVisitor(sheet), stopAt(std::move(stopAt)) {}
    bool visit(ItemRecord& record) override {
        names.push_back(textOrEmpty(record.name));
        // The name is stored before the comparison, so the record that stops the walk is in the
        // list too.
        return names.back() != stopAt;
    }
    std::string stopAt;
    Names names;
};

} // namespace

TEST_F(RecalculationTest, VisitsDialogListsLastAndStopsAtTheFirstRefusal) {
    // No record has an empty name, so this visitor refuses none.
    NameCollector all(sheet, "");
    EXPECT_TRUE(visitAllSheetItems(all));
    EXPECT_EQ(all.names, (Names{"Axe", "Bag", "Coin", "Rope", "Climb", "Light"}));

    NameCollector stopped(sheet, "Bag");
    EXPECT_FALSE(visitAllSheetItems(stopped));
    EXPECT_EQ(stopped.names, (Names{"Axe", "Bag"})) << "neither the children nor later records";
}

TEST_F(RecalculationTest, NewCostFormulasGiveNewCostsAndTotals) {
    recalculateSheet(sheet);
    EXPECT_EQ(record("Axe").cost, 6.0);
    // Axe 3 * 2, then Coin 1 * 2 counted through Bag, then Rope 2 * 2.
    EXPECT_EQ(gear.total, 6.0 + 2.0 + 4.0);
    EXPECT_EQ(view.footers, (Names{"Gear", "Skills", "Spells"}))
        << "dialog lists after the sheet's lists";

    for (ItemRecord* changed : records) {
        // Bag has no formula of its own; giving it one would hide whether its cost follows from
        // Coin.
        if (!changed->isSublist())
            changed->costFormula = "x*10";
    }
    // Drops the footers of the first run, so the check below sees those of the second alone.
    view.footers.clear();
    recalculateSheet(sheet);
    EXPECT_EQ(record("Axe").totalCost, 30.0);
    EXPECT_EQ(record("Bag").totalCost, 10.0);
    EXPECT_EQ(gear.total, 30.0 + 10.0 + 20.0);
    EXPECT_EQ(skills.total, 40.0);
    EXPECT_EQ(spells->total, 50.0);
    EXPECT_EQ(view.footers, (Names{"Gear", "Skills", "Spells"}));
    // The quiet flag must not be left set once the run is over.
    for (ItemRecord* done : records)
        EXPECT_FALSE(done->hasFlag(kItemQuiet)) << textOrEmpty(done->name);
}

TEST_F(RecalculationTest, BoundItemsFollowTheirCostVariables) {
    ItemRecord& axe = record("Axe");
    // The name is set before the first run, which is what binds the axe to a cost variable.
    axe.varName = "Str";
    recalculateSheet(sheet);
    ASSERT_NE(axe.costVariable, nullptr);
    EXPECT_EQ(axe.cost, 6.0);
    recalculateSheet(sheet);
    EXPECT_EQ(axe.cost, 6.0) << "a second run changes nothing";
    EXPECT_EQ(gear.total, 12.0);
}
