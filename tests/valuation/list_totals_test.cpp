#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "itemtree/item_list_box.h"
#include "itemtree/item_tree_walk.h"
#include "itemtree/sheet_view.h"
#include "sheet/character_sheet.h"
#include "sheet/item_record.h"
#include "sheet/sheet_list_record.h"
#include "tests/support/growth.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_tree.h"
#include "valuation/list_totals.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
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

// While a loop keeps totals running, each change moves its sublists' and
// list's totals by the difference it makes: after every change they must be
// what summing every chain in full gives. The tree: Rope and Pack at the top,
// Pack holding Torch, Kit (its children costed apart) and Flask, Kit holding
// Needle and Thread, and Bag, an empty sublist, last.
class RunningTotalsTest : public ListTotalsTest {
  protected:
    struct Change {
        const char* record;
        double totalCost; // and cost
        // Or: the record moves to the end of this sublist's children.
        const char* moveTo = nullptr;
        uint32_t flag = 0; // set along with the cost
    };
    using Totals = std::vector<double>;

    void SetUp() override {
        ListTotalsTest::SetUp();
        list->variable =
            defineVariable(*sheet.symbols, "GearTotal", "0", nullptr, nullptr, nullptr);
        build();
    }

    void build() {
        list->firstItem.reset();
        named.clear();
        add(list->firstItem, nullptr, "Rope", 5);
        ItemRecord& pack = add(list->firstItem, nullptr, "Pack", 0, true);
        add(pack.firstChild, &pack, "Torch", 3);
        ItemRecord& kit = add(pack.firstChild, &pack, "Kit", 0, true);
        kit.flags |= kItemChildCostsSeparate;
        add(kit.firstChild, &kit, "Needle", 2);
        add(kit.firstChild, &kit, "Thread", -1);
        add(pack.firstChild, &pack, "Flask", 4);
        add(list->firstItem, nullptr, "Bag", 7, true);
        walkItemTree(list->firstItem.get(), [&](ItemRecord& record) {
            named[*record.name] = &record;
            return WalkStep::kOn;
        });
        computeWholeListTotal(sheet, *list);
    }

    void apply(const Change& change) {
        ItemRecord& record = *named.at(change.record);
        if (change.moveTo != nullptr) {
            ItemRecord& to = *named.at(change.moveTo);
            std::unique_ptr<ItemRecord> taken;
            ASSERT_EQ(deleteListItem(sheet, list, record, &taken, false, false), 1);
            taken->parent = &to;
            taken->depth = to.depth + 1;
            insertItemAtPosition(to.firstChild, 1000, std::move(taken));
        } else {
            record.flags |= change.flag;
            record.cost = change.totalCost;
            record.totalCost = change.totalCost;
        }
        updateListTotals(record);
    }

    // Every total and cost the change may move, in tree order.
    Totals totals() {
        Totals all{list->total, variable("GearTotal")};
        std::vector<const ItemRecord*> pending{list->firstItem.get()};
        while (!pending.empty()) {
            const ItemRecord* record = pending.back();
            pending.pop_back();
            for (; record; record = record->next.get()) {
                all.insert(all.end(),
                           {record->extras().childrenTotal, record->cost, record->totalCost});
                pending.push_back(record->firstChild.get());
            }
        }
        return all;
    }

    // The totals after each change, with running totals or without.
    std::vector<Totals> totalsAfterEach(const std::vector<Change>& changes, bool running) {
        std::vector<Totals> after;
        std::unique_ptr<RunningListTotals> scope;
        if (running)
            scope = std::make_unique<RunningListTotals>();
        for (const Change& change : changes) {
            apply(change);
            after.push_back(totals());
        }
        scope.reset();
        after.push_back(totals());
        return after;
    }

    std::map<std::string, ItemRecord*> named;
};

TEST_F(RunningTotalsTest, EveryChangeLeavesTheTotalsOfAFullSum) {
    const struct {
        const char* what;
        std::vector<Change> changes;
    } cases[] = {
        {"whole numbers, deep and shallow",
         {{"Needle", 6}, {"Torch", 10}, {"Rope", 1}, {"Thread", 3}, {"Flask", 0}}},
        {"negative numbers", {{"Torch", -8}, {"Needle", -3}, {"Torch", 2}, {"Thread", -20}}},
        {"fractions and back to whole numbers",
         {{"Torch", 0.1}, {"Flask", 0.2}, {"Needle", 0.7}, {"Torch", 3}, {"Flask", 1}}},
        {"a sum beyond a double's exact whole numbers",
         {{"Torch", 9007199254740992.0}, {"Flask", 1}, {"Torch", 3}, {"Flask", 5}}},
        {"a record excluded", {{"Torch", 6}, {"Needle", 2, nullptr, kItemExcluded}, {"Thread", 9}}},
        // Kit's own cost and its children's, each too large to add exactly,
        // cancel out: summed part by part, the small costs added before them
        // are lost.
        {"a sublist's parts cancelling beyond exact whole numbers",
         {{"Kit", -1152921504606846976.0, nullptr, kItemSetListCost},
          {"Needle", 1152921504606846976.0},
          {"Torch", 5},
          {"Flask", 6}}},
        {"a record moved to another sublist and changed there",
         {{"Needle", 4}, {"Torch", 1, "Kit"}, {"Torch", 12}, {"Thread", 2}, {"Flask", 3}}},
        {"a record moved into the empty sublist",
         {{"Flask", 2}, {"Flask", 2, "Bag"}, {"Flask", 9}, {"Torch", 5}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        const std::vector<Totals> full = totalsAfterEach(each.changes, false);
        build();
        EXPECT_EQ(totalsAfterEach(each.changes, true), full);
        build();
    }
}

// A record changed without a total update, which a sibling's update summing
// the sublist in full takes in: its sublist and list take it in when the
// running totals end at the latest.
TEST_F(RunningTotalsTest, ARecordChangedWithoutAnUpdateCountsWhenTheLoopEnds) {
    {
        RunningListTotals scope;
        apply({"Needle", 6});
        named.at("Thread")->totalCost = 11;
        apply({"Needle", 7});
    }
    const Totals running = totals();
    computeWholeListTotal(sheet, *list);
    EXPECT_EQ(running, totals());
    EXPECT_EQ(list->total, 5 + (3 + (7 + 11) * 2 + 4) + 7);
}

// Each of a long sublist's records changed once costs the same however long
// the sublist is. The sizes are large enough that the time of one pass
// dwarfs a moment's stall on a loaded machine.
TEST(RunningTotalsGrowthTest, ASublistOfManyRecordsIsTotalledInLinearTime) {
    struct Sheet {
        CharacterSheet sheet;
        std::vector<ItemRecord*> children;
    };
    std::unique_ptr<Sheet> open;
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<Sheet>();
            SheetListRecord& list = open->sheet.lists[0];
            list.sheet = &open->sheet;
            open->sheet.listCount = 1;
            list.firstItem = std::make_unique<ItemRecord>();
            ItemRecord& sublist = *list.firstItem;
            sublist.kind = kItemKindSublist;
            sublist.list = &list;
            std::unique_ptr<ItemRecord>* slot = &sublist.firstChild;
            for (int i = 0; i < size; ++i) {
                *slot = std::make_unique<ItemRecord>();
                (*slot)->parent = &sublist;
                (*slot)->totalCost = 1;
                open->children.push_back(slot->get());
                slot = &(*slot)->next;
            }
            return [&] {
                RunningListTotals scope;
                int cost = 0;
                for (ItemRecord* child : open->children) {
                    child->totalCost = ++cost;
                    updateListTotals(*child);
                }
            };
        },
        16000);
    EXPECT_LE(growth, kLinearGrowthLimit);
    const double n = static_cast<double>(open->children.size());
    EXPECT_EQ(open->sheet.lists[0].total, n * (n + 1) / 2);
}

} // namespace
