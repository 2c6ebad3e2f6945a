// The commands that run over a whole list take time in step with its length:
// Check Requirements with terms that name items, Search and Change all,
// deleting half the list and undoing that, pasting half the list again,
// pasting the whole list after its last line, a new formula for the
// variable every item's cost reads, and sorting with the list window open.
// Each runs on 5,000 and on 20,000 items; at the larger size each also must
// leave the sheet as it should.
#include "core/preferences.h"
#include "expr/propagation.h"
#include "expr/value_numbers.h"
#include "items/item_clipboard.h"
#include "items/item_sort.h"
#include "items/item_transfer_set.h"
#include "items/list_item_commands.h"
#include "items/search_and_change.h"
#include "keywords/keyword_file_target.h"
#include "rules/unsatisfied_requirements.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/undo_history.h"
#include "sheetfile/sheet_reader.h"
#include "sheetfile/sheet_writer.h"
#include "tests/support/growth.h"
#include "tests/support/list_window_stand_ins.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_list_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The smaller of the two sizes. The checks after a measurement count with 4 * kItems = 20,000, so
// they rely on the larger sheet being the one left in `open`.
constexpr int kItems = 5000;

// Every item's cost reads "base" and each requires an item before it (or,
// every thousandth, one that is missing); every fiftieth record is a closed
// sublist of three.
std::string generatedSheet(int items, bool withMissing = false) {
    std::string text = "\"Character Sheet file v. 1\"\ngamesystem Growth sheettype Character "
                       "help growth.hlp version 253 level 1\n"
                       "define\nvar base \"3\"\nend\nlist Skills var total 0\n";
    for (int i = 0; i < items; ++i) {
        const std::string n = std::to_string(i);
        // Records 25, 75, 125 and so on are the sublists, all at odd positions. The three parts
        // inside have a fixed cost, no formula and no notes.
        if (i % 50 == 25) {
            text += "sublist Group" + n + " memlist\n";
            for (int child = 0; child < 3; ++child)
                text += " item Part" + n + "_" + std::to_string(child) + " cost 1\n";
            text += "end\n";
            continue;
        }
        // Rounds half the position down to a multiple of 50: record 1234 gives 617, then Skill600.
        // A multiple of 50 is not a sublist position, so the named item exists. Positions 7, 1007,
        // 2007 are not sublist positions either, so each of them does yield a missing requirement.
        const std::string required =
            withMissing && i % 1000 == 7 ? "Missing" : "Skill" + std::to_string(i / 2 / 50 * 50);
        // Levels run from 1 to 9 in turn. Record 4 has level 5 and so costs 5 * 2 + 3 = 13 while
        // `base` is 3.
        text += "item Skill" + n + " varname v" + n + " cat Skills formula \"x*2+base\" level \"" +
                std::to_string(i % 9 + 1) + "\" prereq \"" + required + "\" notes \"plain\"\n";
    }
    return text + "end\nend\n";
}

struct OpenSheet {
    explicit OpenSheet(int items, bool withMissing = false)
        : input(generatedSheet(items, withMissing)) {
        sheet.title = "growth.chr";
        KeywordFileContext context;
        context.file = &input;
        EXPECT_TRUE(readCharacterSheetFile(sheet, context));
        sheet.view = &view;
        // One line for each top-level record, since the sublists are closed: 20,000 records give
        // 20,000 lines.
        fillItemListBox(view.box, list().firstItem.get(), {}, {});
    }
    // `view` is declared after `sheet` and so destroyed before it; the sheet must not keep the
    // pointer.
    ~OpenSheet() { sheet.view = nullptr; }

    SheetListRecord& list() { return sheet.lists[0]; }
    ListCommandTarget target() { return {sheet, list(), &view.box, nullptr}; }
    // Takes the even lines of an unchanged sheet, which are all skills because the sublists stand
    // on odd ones.
    std::vector<int> everyOtherLine() const {
        std::vector<int> lines;
        for (int line = 0; line < view.box.count(); line += 2)
            lines.push_back(line);
        return lines;
    }
    std::string written() {
        MemoryFileTarget out;
        KeywordFileContext writing;
        writing.file = &out;
        EXPECT_TRUE(writeCharacterSheet(sheet, writing));
        return out.takeBytes();
    }
    // Whether every chain of the list is numbered 0, 1, 2 ...
    bool numbered() const {
        // Chains still to be checked. The one at the back is being walked, and child chains found
        // on the way go in at the front, so that the `pop_back` after the walk removes the
        // finished chain and not one still unchecked. Growing the vector does not disturb the
        // walk, which holds its own `record` pointer.
        std::vector<const ItemRecord*> chains{list().firstItem.get()};
        while (!chains.empty()) {
            int index = 0;
            for (const ItemRecord* record = chains.back(); record; record = record->next.get()) {
                if (record->index != index++)
                    return false;
                if (record->firstChild)
                    chains.insert(chains.begin(), record->firstChild.get());
            }
            chains.pop_back();
        }
        return true;
    }
    const SheetListRecord& list() const { return sheet.lists[0]; }

    MemoryFileTarget input;
    CharacterSheet sheet;
    OneListView view;
};

// Sets up the state that the commands share across the program: the game systems, the clipboard
// access and the undo limit. A test hands `growthFactor` a function that prepares a sheet of a
// given size and returns the work to run on it, then checks the result on the sheet left in
// `open`.
class ListCommandGrowthTest : public testing::Test {
  protected:
    ListCommandGrowthTest() {
        gameSystemList.clear();
        setClipboardAccess(&clipboard);
        preferences().maxUndo = 50;
    }
    ~ListCommandGrowthTest() override {
        freeClipboardData();
        setClipboardAccess(nullptr);
        gameSystemList.clear();
    }

    MessageRecorder messages;
    MemoryClipboard clipboard;
    // Held by the fixture because both the returned work and the checks after the measurement use
    // it, long after the preparing function has ended.
    std::unique_ptr<OpenSheet> open;
};

TEST_F(ListCommandGrowthTest, CheckRequirementsFindsNamedItemsWithoutAWalkEach) {
    std::size_t failures = 0;
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size, true);
            // The returned function captures by reference, so it may use the fixture and the
            // test's locals but not `size`, which is gone once the preparing function returns.
            return [&] {
                std::vector<UnsatisfiedEntry> entries;
                collectUnsatisfiedRequirements(open->sheet, entries);
                // Assigned, not added up, so repeated runs do not inflate the count and the last
                // sheet decides it.
                failures = entries.size();
            };
        },
        kItems);
    EXPECT_LE(growth, kLinearGrowthLimit);
    // One missing name in each thousand records: 20 in 20,000.
    EXPECT_EQ(failures, 4u * kItems / 1000);
}

TEST_F(ListCommandGrowthTest, SearchAndChangeAllTotalsTheListOnce) {
    int changes = 0;
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            return [&] {
                SearchSettings settings;
                settings.searchRow = kFieldNotes;
                settings.searchText = "plain";
                settings.newValue = "fancy";
                // The calls keep this order: the run is started, the pattern prepared and a first
                // match found before `changeAll` is asked to replace.
                SearchRun run(open->sheet, open->list(), settings);
                run.start(nullptr, false);
                run.preparePattern();
                run.findNext();
                changes = run.changeAll();
            };
        },
        kItems);
    EXPECT_LE(growth, kLinearGrowthLimit);
    // Of every 50 records, 49 are skills with the note "plain" and one is a sublist without notes,
    // so 20,000 / 50 * 49 = 19,600 changes.
    EXPECT_EQ(changes, 4 * kItems / 50 * 49);
    // Adds up the top-level records only; a sublist enters with its own `totalCost`, and its parts
    // are not added a second time.
    EXPECT_EQ(open->list().total, [&] {
        double total = 0;
        for (const ItemRecord* item = open->list().firstItem.get(); item; item = item->next.get())
            total += item->totalCost;
        return total;
    }());
}

TEST_F(ListCommandGrowthTest, DeletingHalfTheListAndUndoingItRenumbersOnce) {
    std::string before;
    std::vector<std::string> shownBefore;
    // Shared by both measurements below: timed in the first, and part of the preparation in the
    // second. The assertion can stand in a lambda because it returns nothing.
    const auto deleteHalf = [&] {
        ASSERT_EQ(deleteListItemsWithAssociated(open->target(), open->everyOtherLine()), 1);
    };
    const double deleting = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            return deleteHalf;
        },
        kItems);
    // Only asks for a usable measurement. The limit on the growth of deleting is held by
    // `DeletingHalfTheListGrowsLinearly`, while this run supplies the sheet for the two checks
    // that follow.
    EXPECT_GT(deleting, 0.0);
    EXPECT_EQ(open->view.box.count(), 4 * kItems / 2);
    EXPECT_TRUE(open->numbered());

    const double undoing = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            // Text and names are taken before the deletion, so they describe the state that the
            // undo has to restore.
            before = open->written();
            shownBefore = open->view.box.names();
            deleteHalf();
            // The whole deletion is a single undo entry: one call must bring back all 10,000
            // records of the larger sheet, in their places and with their numbers.
            return [&] { EXPECT_EQ(performUndo(*open->sheet.undoStack, open->sheet), 1); };
        },
        kItems);
    EXPECT_LE(undoing, kLinearGrowthLimit);
    EXPECT_TRUE(open->numbered());
    EXPECT_EQ(open->view.box.names(), shownBefore);
    EXPECT_EQ(open->written(), before);
}

// Each deleted item leaves the dependants list of the variable every item
// reads; that list must not move its tail for each.
TEST_F(ListCommandGrowthTest, DeletingHalfTheListGrowsLinearly) {
    const double deleting = growthFactor(
        [&](int size) {
            // The even lines hold skills only, so each deleted record has a cost that reads
            // `base`.
            open = std::make_unique<OpenSheet>(size);
            return [&] {
                ASSERT_EQ(deleteListItemsWithAssociated(open->target(), open->everyOtherLine()), 1);
            };
        },
        kItems);
    EXPECT_LE(deleting, kLinearGrowthLimit);
}

TEST_F(ListCommandGrowthTest, PastingHalfTheListLinksEachCopyWithoutAWalk) {
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            auto set = std::make_unique<ItemTransferSet>(itemTransferSetInit(open->sheet));
            EXPECT_TRUE(
                collectSelectedItems(*set, open->sheet, open->view.box, open->everyOtherLine()));
            // Copying takes over the set, so the preparing function keeps nothing that the paste
            // would need later.
            EXPECT_EQ(copyListItems(open->target(), std::move(set), false), 1);
            open->view.box.select(1);
            // "One or more of the pasted items is already listed"
            messages.answer(kAnswerYes);
            return [&] { EXPECT_GE(pasteListItems(open->target(), nullptr), 0); };
        },
        kItems);
    EXPECT_LE(growth, kLinearGrowthLimit);
    const std::vector<std::string> shown = open->view.box.names();
    // 20,000 lines plus 10,000 copies make 30,000.
    ASSERT_EQ(shown.size(), 3u * 4 * kItems / 2);
    // The copies follow the second line, in their order.
    EXPECT_EQ(shown[0], "Skill0");
    EXPECT_EQ(shown[1], "Skill1");
    EXPECT_EQ(shown[2], "Skill0");
    EXPECT_EQ(shown[3], "Skill2");
    EXPECT_EQ(shown[2 + 4 * kItems / 2], "Skill2");
    EXPECT_TRUE(open->numbered());
}

// A new formula given to the variable that every item's cost reads, as an
// edit field gives it: every cost changes, and the list is totalled once,
// not once for each.
TEST_F(ListCommandGrowthTest, ANewFormulaForTheSharedVariableTotalsTheListOnce) {
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            return [&] {
                SymbolTable& table = *open->sheet.symbols;
                ASSERT_EQ(setVariableFormula(table, findSymbol(table, "base"), "4"), 0);
            };
        },
        kItems);
    EXPECT_LE(growth, kLinearGrowthLimit);
    double sum = 0;
    for (const ItemRecord* item = open->list().firstItem.get(); item; item = item->next.get()) {
        // Sublists have no formula of their own and are passed over here, but they still count in
        // `sum`. For a skill of level 5 the new cost is 5 * 2 + 4 = 14.
        if (item->name && item->name->starts_with("Skill")) {
            EXPECT_EQ(item->totalCost, item->value.integer() * 2 + 4) << *item->name;
        }
        sum += item->totalCost;
    }
    EXPECT_EQ(open->list().total, sum);
    // The list total is also published as the variable `total`, which must have followed the
    // change along with the record's own field.
    ExprValue total;
    ASSERT_EQ(getVariableValue(findSymbol(*open->sheet.symbols, "total"), total), 0);
    EXPECT_EQ(valueAsDouble(total), sum);
}

TEST_F(ListCommandGrowthTest, PastingTheWholeListAfterItsLastLineGrowsLinearly) {
    std::vector<std::string> shownBefore;
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            shownBefore = open->view.box.names();
            std::vector<int> lines(shownBefore.size());
            for (std::size_t line = 0; line < lines.size(); ++line)
                lines[line] = static_cast<int>(line);
            auto set = std::make_unique<ItemTransferSet>(itemTransferSetInit(open->sheet));
            EXPECT_TRUE(collectSelectedItems(*set, open->sheet, open->view.box, lines));
            EXPECT_EQ(copyListItems(open->target(), std::move(set), false), 1);
            // With the caret on the last line the copies go to the very end, the place that costs
            // most to reach if the chain is walked from its head for each copy.
            open->view.box.select(open->view.box.count() - 1);
            messages.answer(kAnswerYes);
            return [&] { EXPECT_GE(pasteListItems(open->target(), nullptr), 0); };
        },
        kItems);
    EXPECT_LE(growth, kLinearGrowthLimit);
    // The earlier names twice over: the old lines untouched, then the copies in the same order.
    std::vector<std::string> expected = shownBefore;
    expected.insert(expected.end(), shownBefore.begin(), shownBefore.end());
    EXPECT_EQ(open->view.box.names(), expected);
    EXPECT_TRUE(open->numbered());
}

TEST_F(ListCommandGrowthTest, SortingWithTheListShownRefillsItsBoxAtOnce) {
    const double growth = growthFactor(
        [&](int size) {
            open = std::make_unique<OpenSheet>(size);
            return [&] {
                sortItemList(open->sheet, &open->view.box, open->list().firstItem, kSortByName,
                             true, kSublistsIntersperse, false);
            };
        },
        kItems);
    EXPECT_LE(growth, kLinearGrowthLimit);
    // The expected names are read from the sorted chain itself. This proves that the box agrees
    // with the records, not that the order is alphabetical.
    EXPECT_EQ(open->view.box.names(), [&] {
        std::vector<std::string> names;
        for (const ItemRecord* item = open->list().firstItem.get(); item; item = item->next.get())
            names.push_back(textOrEmpty(item->name));
        return names;
    }());
    EXPECT_TRUE(open->numbered());
}

} // namespace
