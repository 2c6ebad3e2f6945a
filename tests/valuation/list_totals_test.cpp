#include "core/expr/expr_eval.h"
#include "core/expr/symbol_table.h"
#include "itemtree/item_list_box.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_tree.h"
#include "valuation/list_totals.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class RecordingView : public SheetView {
  public:
    void redrawItemLine(ItemRecord& item) override { lines.push_back(&item); }
    void invalidateListFooter(SheetListRecord& list) override { footers.push_back(&list); }

    std::vector<ItemRecord*> lines;
    std::vector<SheetListRecord*> footers;
};

// Only whether a record is shown matters here.
class ShownListBox : public ItemListBox {
  public:
    int count() const override { return 0; }
    int currentLine() const override { return -1; }
    int insertLine(int, ItemRecord&) override { return kListBoxError; }
    void deleteLine(int) override {}
    ItemRecord* itemData(int) const override { return nullptr; }
    void setItemData(int, ItemRecord*) override {}
    void select(int) override {}
    int topLine() const override { return 0; }
    void setTopLine(int) override {}
    int clientHeight() const override { return 0; }
    int lineHeight() const override { return 0; }
    void setRedraw(bool) override {}
};

class ListTotalsTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.view = &view;
        list = &sheet.lists[0];
        list->sheet = &sheet;
        list->name = "Gear";
        sheet.listCount = 1;
    }

    // Appends a record to the chain; parent null for a top-level record.
    ItemRecord& add(std::unique_ptr<ItemRecord>& chain, ItemRecord* parent, const char* name,
                    double totalCost, bool sublist = false) {
        std::unique_ptr<ItemRecord>* slot = &chain;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        ItemRecord& record = **slot;
        record.name = name;
        record.kind = sublist ? kItemKindSublist : kItemKindItem;
        record.sheet = &sheet;
        record.parent = parent;
        record.list = parent ? nullptr : list;
        record.cost = totalCost;
        record.totalCost = totalCost;
        return record;
    }

    double variable(const char* name) {
        ExprValue value;
        EXPECT_EQ(parseExp(sheet.symbols.get(), name, value), 0);
        forceDouble(value);
        return value.real();
    }

    CharacterSheet sheet;
    RecordingView view;
    SheetListRecord* list = nullptr;
};

TEST_F(ListTotalsTest, SeparateChildCostsCountTwiceAndExcludedRecordsNotAtAll) {
    add(list->firstItem, nullptr, "Rope", 5);
    add(list->firstItem, nullptr, "Cart", 100).flags |= kItemExcluded;
    ItemRecord& pack = add(list->firstItem, nullptr, "Pack", 0, true);
    ItemRecord& kit = add(pack.firstChild, &pack, "Kit", 0, true);
    kit.flags |= kItemChildCostsSeparate;
    add(kit.firstChild, &kit, "Needle", 2);
    add(kit.firstChild, &kit, "Anvil", 50).flags |= kItemExcluded;
    ItemRecord& torch = add(pack.firstChild, &pack, "Torch", 3);
    list->variable = defineVariable(*sheet.symbols, "GearTotal", "0", nullptr, nullptr, nullptr);
    ASSERT_NE(defineVariable(*sheet.symbols, "Twice", "GearTotal*2", nullptr, nullptr, nullptr),
              nullptr);

    // A change deep inside climbs through every sublist to the list.
    computeSublistTotal(kit);
    EXPECT_EQ(kit.extras().childrenTotal, 2.0);
    EXPECT_EQ(kit.cost, 2.0);
    EXPECT_EQ(pack.extras().childrenTotal, 2.0 + 2.0 + 3.0);
    EXPECT_EQ(pack.totalCost, 7.0);
    EXPECT_EQ(list->total, 5.0 + 7.0);
    EXPECT_EQ(variable("Twice"), 24.0);

    torch.flags |= kItemExcluded;
    updateListTotals(torch);
    EXPECT_EQ(pack.extras().childrenTotal, 4.0);
    EXPECT_EQ(list->total, 9.0);
    EXPECT_EQ(variable("GearTotal"), 9.0);
}

TEST_F(ListTotalsTest, TypedSublistCostStaysWhileChildrenChange) {
    ItemRecord& pack = add(list->firstItem, nullptr, "Pack", 50, true);
    pack.flags |= kItemSetListCost;
    ItemRecord& rope = add(pack.firstChild, &pack, "Rope", 4);
    computeSublistTotal(pack);
    rope.totalCost = 9;
    updateListTotals(rope);
    EXPECT_EQ(pack.extras().childrenTotal, 9.0);
    EXPECT_EQ(pack.cost, 50.0);
    EXPECT_EQ(list->total, 50.0);
}

TEST_F(ListTotalsTest, SublistCostFormula) {
    ItemRecord& pack = add(list->firstItem, nullptr, "Pack", 0, true);
    add(pack.firstChild, &pack, "Rope", 4);
    pack.costFormula = "6*2";
    computeSublistTotal(pack);
    EXPECT_EQ(pack.extras().childrenTotal, 4.0);
    EXPECT_EQ(pack.cost, 12.0);

    // A formula that does not evaluate leaves the cost.
    pack.costFormula = "6*";
    MessageRecorder recorder;
    computeSublistTotal(pack);
    EXPECT_EQ(pack.cost, 12.0);
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.texts()[0].find("6*"), std::string::npos);
}

TEST_F(ListTotalsTest, RedrawsGoThroughTheViewWhenThereIsOne) {
    ItemRecord& pack = add(list->firstItem, nullptr, "Pack", 0, true);
    ItemRecord& rope = add(pack.firstChild, &pack, "Rope", 4);
    updateListTotals(rope);
    EXPECT_EQ(view.lines, std::vector<ItemRecord*>{&pack});
    EXPECT_TRUE(view.footers.empty()); // the list is not shown in a list box

    ShownListBox listBox;
    pack.listBox = &listBox;
    updateListTotals(pack);
    EXPECT_EQ(view.footers, std::vector<SheetListRecord*>{list});

    sheet.view = nullptr;
    updateListTotals(rope);
    redrawItemLine(rope);
    invalidateListFooter(*list);
    EXPECT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.footers.size(), 1u);
    EXPECT_EQ(list->total, 4.0);
}

// A batch that sums its lists as their records change must end with the
// very sum of a list summed at once: costs whose rounding depends on the
// order of the additions show a record summed out of place, twice, or not
// at all.
class SummedAsChangedTest : public ListTotalsTest {
  protected:
    void SetUp() override {
        ListTotalsTest::SetUp();
        for (double cost : kCosts)
            records.push_back(&add(list->firstItem, nullptr, "Item", cost));
        records[1]->flags |= kItemExcluded;
        ItemRecord& kit = add(list->firstItem, nullptr, "Kit", 0.4, true);
        kit.flags |= kItemChildCostsSeparate;
        add(kit.firstChild, &kit, "Needle", 0.6);
        computeSublistTotal(kit);
        records.push_back(&kit);
    }

    void restoreCosts() {
        for (std::size_t at = 0; at < kCosts.size(); ++at)
            records[at]->totalCost = kCosts[at];
        records.back()->totalCost = 0.4;
        computeListTotal(sheet, *list);
    }

    void change(int record, double totalCost) {
        records[static_cast<std::size_t>(record)]->totalCost = totalCost;
        updateListTotals(*records[static_cast<std::size_t>(record)]);
    }

    // The total the batch left, checked against the list summed at once.
    void expectTotalOfWholeList() {
        const double batched = list->total;
        computeListTotal(sheet, *list);
        EXPECT_EQ(batched, list->total);
    }

    static constexpr std::array<double, 6> kCosts{0.1, 0.2, 0.3, 0.6, 1.1, 0.7};
    std::vector<ItemRecord*> records;
};

TEST_F(SummedAsChangedTest, EndsWithTheSumOfTheWholeList) {
    struct Change {
        int record;
        double totalCost;
    };
    const struct {
        const char* what;
        std::vector<Change> changes;
    } cases[] = {
        {"every record in order",
         {{0, 0.3}, {1, 5}, {2, 0.1}, {3, 0.2}, {4, 0.7}, {5, 0.9}, {6, 1.1}}},
        {"records passed over and an unchanged tail", {{2, 0.7}, {4, 0.2}}},
        {"a record changed again at once", {{0, 0.7}, {0, 0.9}, {3, 0.2}, {3, 0.4}}},
        {"a record summed already changes again", {{0, 0.3}, {3, 0.1}, {0, 0.6}}},
        {"the records in reverse order", {{6, 1.5}, {5, 0.1}, {3, 0.5}, {0, 0.9}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        restoreCosts();
        {
            BatchedListTotals batch(BatchSumming::asRecordsChange);
            for (const Change& change : each.changes)
                this->change(change.record, change.totalCost);
        }
        expectTotalOfWholeList();
    }
}

TEST_F(SummedAsChangedTest, ChainChangesLeaveTheListToBeSummedAtTheEnd) {
    {
        BatchedListTotals batch(BatchSumming::asRecordsChange);
        change(0, 0.9);
        change(3, 0.2);
        // Joins among the records summed already.
        auto joining = std::make_unique<ItemRecord>();
        joining->list = list;
        joining->totalCost = 3;
        insertItemAtPosition(list->firstItem, 1, std::move(joining));
        change(5, 0.8);
    }
    expectTotalOfWholeList();

    std::unique_ptr<ItemRecord> taken;
    {
        BatchedListTotals batch(BatchSumming::asRecordsChange);
        change(0, 5);
        {
            // A command that sums at the end may relink records as it likes.
            BatchedListTotals inner;
            taken = std::move(list->firstItem);
            list->firstItem = std::move(taken->next);
            change(3, 0.7);
        }
    }
    expectTotalOfWholeList();
}

} // namespace
