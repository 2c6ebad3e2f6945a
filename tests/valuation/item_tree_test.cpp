/*
 * Exercises the item tree of a character sheet: linking records into lists and sublists, mirroring
 * them on list box lines, deleting them, folding sublists and refilling a box. The fixture's add()
 * sends records through addItemToList, so most tests start from a tree built by the code under
 * test. Results are then compared in two views of the same records, the chain of next pointers and
 * the lines of an in-memory list box, where each record must also carry the matching index or
 * line. Reports to the user are captured by a MessageRecorder created ahead of the calls that
 * fail. The closing tests need no sheet and cover typed-letter search and the choice of edit
 * dialog.
 */
#include "expr/symbol_table.h"
#include "items/edit_dialog_choice.h"
#include "items/list_type_ahead.h"
#include "sheet/character_sheet.h"
#include "tests/support/list_box_lines.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_list_lines.h"
#include "valuation/item_tree.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Refuses a line past the end, and every line while told to refuse.
class FakeListBox : public ListBoxLines {
  public:
    int currentLine() const override { return current; }
    int insertLine(int line, ItemRecord& item) override {
        // Holds 0 or the error code to hand back. It is tested before anything is stored, so a
        // refused insert leaves the lines as they were.
        if (refusal != 0)
            return refusal;
        if (line > count())
            return kListBoxError;
        return ListBoxLines::insertLine(line, item);
    }
    void deleteLine(int line) override {
        ListBoxLines::deleteLine(line);
        if (current >= count())
            current = -1;
    }
    void select(int line) override { current = line; }
    int topLine() const override { return top; }
    void setTopLine(int line) override { top = line; }
    // Together with lineHeight() this fixes the visible part at 100 / 10 = 10 lines, on which the
    // top lines expected by the scrolling test depend.
    int clientHeight() const override { return 100; }
    int lineHeight() const override { return 10; }
    void setRedraw(bool) override {}

    int current = -1;
    int top = 0;
    int refusal = 0;
};

// Makes a loose record with no sheet, list or parent, since setting those links is the work of the
// code under test. The caller owns it until a list takes it over.
std::unique_ptr<ItemRecord> makeRecord(const char* name, int32_t kind = kItemKindItem) {
    auto record = std::make_unique<ItemRecord>();
    record->name = name;
    record->kind = kind;
    return record;
}

class ItemTreeTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        // Two entries of sheet.lists are in use; the members gear and skills refer to exactly
        // these.
        sheet.listCount = 2;
        for (int i = 0; i < 2; ++i) {
            sheet.lists[static_cast<std::size_t>(i)].sheet = &sheet;
            sheet.lists[static_cast<std::size_t>(i)].name = i == 0 ? "Gear" : "Skills";
        }
        sheet.dialogCount = 1;
        // This list hangs inside a dialog item and not in sheet.lists, so code that walks only the
        // sheet's own lists would miss its records. The test of automatic items relies on that.
        auto listItem = std::make_unique<DialogItem>();
        listItem->kind = kDlgItemList;
        listItem->list = std::make_unique<SheetListRecord>();
        listItem->list->sheet = &sheet;
        // Taken before the move below. Moving the unique_ptr hands over ownership but leaves the
        // record at its address, so the pointer stays good for as long as the sheet keeps the
        // dialog item.
        dialogList = listItem->list.get();
        sheet.dialogs[0].firstItem = std::move(listItem);
    }

    // Returns the record by reference, taken before the call because the unique_ptr is empty once
    // the list has accepted it. The reference is good only for an accepted record and only while
    // some owner keeps it.
    ItemRecord& add(SheetListRecord& list, const char* name, ItemListBox* listBox = nullptr,
                    ItemRecord* parent = nullptr, int32_t kind = kItemKindItem) {
        auto record = makeRecord(name, kind);
        ItemRecord& added = *record;
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_EQ(addItemToList(sheet, &list, listBox, record, parent, nullptr), 1) << name;
        EXPECT_FALSE(record) << "the list takes a linked record";
        return added;
    }

    // Names of the records on the lines, checking that each knows its line.
    static std::vector<std::string> lineNames(const FakeListBox& box) {
        std::vector<std::string> names;
        for (int line = 0; line < box.count(); ++line) {
            ItemRecord* record = box.itemData(line);
            // The null test comes first, so an empty line is reported as a failure instead of
            // being read. It still yields a "(none)" entry, which keeps one name per line.
            EXPECT_TRUE(record && record->line == line && record->listBox == &box) << line;
            names.push_back(record ? textOrEmpty(record->name) : "(none)");
        }
        return names;
    }

    // Follows next only, so children of a sublist are not listed; pass firstChild to see them. It
    // also checks that index runs 0, 1, 2 and so on without gaps, which an insert or delete in the
    // middle must restore.
    static std::vector<std::string> chainNames(const ItemRecord* first) {
        std::vector<std::string> names;
        int index = 0;
        for (const ItemRecord* record = first; record; record = record->next.get(), ++index) {
            EXPECT_EQ(record->index, index) << textOrEmpty(record->name);
            names.push_back(textOrEmpty(record->name));
        }
        return names;
    }

    CharacterSheet sheet;
    // References bound when the fixture is built. sheet is declared ahead of them because members
    // are initialised in the order of their declaration.
    SheetListRecord& gear = sheet.lists[0];
    SheetListRecord& skills = sheet.lists[1];
    SheetListRecord* dialogList = nullptr;
};

using Names = std::vector<std::string>;

} // namespace

// Without a list box there is no selected line to insert after, so a record goes to the end of the
// list, or of the sublist given as parent. Coin therefore sits under Bag at depth 1 and does not
// appear in the top-level chain.
TEST_F(ItemTreeTest, AddingWithoutListBoxAppendsToListOrSublist) {
    add(gear, "Axe");
    ItemRecord& bag = add(gear, "Bag", nullptr, nullptr, kItemKindSublist);
    ItemRecord& coin = add(gear, "Coin", nullptr, &bag);
    add(gear, "Rope");

    EXPECT_EQ(chainNames(gear.firstItem.get()), (Names{"Axe", "Bag", "Rope"}));
    EXPECT_EQ(coin.parent, &bag);
    EXPECT_EQ(coin.depth, 1);
    EXPECT_EQ(coin.list, nullptr);
    EXPECT_EQ(bag.list, &gear);
    // Coin has no list of its own, so both answers have to come by way of its parent Bag, which
    // does point to gear.
    EXPECT_EQ(firstItemOfItemList(coin), gear.firstItem.get());
    EXPECT_EQ(listOfItem(coin), &gear);
    EXPECT_EQ(listOfItem(bag), nullptr) << "the item itself does not count";
}

TEST_F(ItemTreeTest, AddingRefusals) {
    MessageRecorder recorder;
    auto orphan = makeRecord("Orphan");
    EXPECT_EQ(addItemToList(sheet, nullptr, nullptr, orphan, nullptr, nullptr), 0);
    EXPECT_TRUE(orphan) << "a refused record stays with the caller";

    // An item whose automatic items add an item of its name to its list.
    AddingChainEntry running{nullptr, "SWORD", &gear};
    auto sword = makeRecord("Sword");
    // The running entry says "SWORD" and the new record "Sword": the names count as equal although
    // their case differs, and the list is the same, so the add is refused.
    EXPECT_EQ(addItemToList(sheet, &gear, nullptr, sword, nullptr, &running), 0);
    auto other = makeRecord("Sword");
    // The entry is tied to gear, so the same name going into skills is not a recursion and is
    // accepted.
    EXPECT_EQ(addItemToList(sheet, &skills, nullptr, other, nullptr, &running), 1);

    FakeListBox empty;
    auto late = makeRecord("Late");
    EXPECT_EQ(addItemToList(sheet, &gear, &empty, late, nullptr, nullptr), 0);
    // One message per refusal, in the order of the calls. The accepted add to skills leaves none.
    EXPECT_EQ(recorder.texts(),
              (Names{"List inconsistency: list window null", "Item 'Sword' recursively added",
                     "List Inconsistency: Late"}));
}

TEST_F(ItemTreeTest, InsertingAfterOpenAndClosedSublists) {
    FakeListBox box;
    add(gear, "Axe", &box);
    ItemRecord& bag = add(gear, "Bag", &box, nullptr, kItemKindSublist);
    add(gear, "Rope", &box);
    ItemRecord& rope = *box.itemData(2);
    EXPECT_EQ(lineNames(box), (Names{"Axe", "Bag", "Rope"}));

    // Setting the flag directly is enough here: Bag has no children yet, so the lines shown are
    // already right for an open sublist.
    bag.flags |= kItemOpen;
    box.select(1);
    ItemRecord& coin = add(gear, "Coin", &box);
    EXPECT_EQ(coin.parent, &bag);
    EXPECT_EQ(coin.depth, 1);
    EXPECT_EQ(lineNames(box), (Names{"Axe", "Bag", "Coin", "Rope"}));
    EXPECT_EQ(rope.line, 3);
    EXPECT_EQ(box.current, 2) << "the new line is selected";

    toggleSublistOpen(box, 1, bag, ItemOfferTest(), {});
    EXPECT_EQ(lineNames(box), (Names{"Axe", "Bag", "Rope"}));
    EXPECT_EQ(coin.line, -1);
    box.select(1);
    // Bag is selected as before but is closed now, so the new record becomes its next sibling and
    // not its child. Chain and lines must both place Lamp between Bag and Rope.
    ItemRecord& lamp = add(gear, "Lamp", &box);
    EXPECT_EQ(lamp.parent, nullptr);
    EXPECT_EQ(lamp.list, &gear);
    EXPECT_EQ(chainNames(gear.firstItem.get()), (Names{"Axe", "Bag", "Lamp", "Rope"}));
    EXPECT_EQ(lineNames(box), (Names{"Axe", "Bag", "Lamp", "Rope"}));
}

TEST_F(ItemTreeTest, ListBoxErrorsAreReported) {
    MessageRecorder recorder;
    FakeListBox box;
    box.refusal = kListBoxError;
    auto axe = makeRecord("Axe");
    EXPECT_EQ(addItemToList(sheet, &gear, &box, axe, nullptr, nullptr), 0);
    box.refusal = kListBoxNoSpace;
    auto bow = makeRecord("Bow");
    EXPECT_EQ(addItemToList(sheet, &skills, &box, bow, nullptr, nullptr), 0);
    // Bow was linked into the chain before the box refused its line, and it stays there. A result
    // of 0 therefore does not prove that the list is unchanged.
    EXPECT_EQ(chainNames(skills.firstItem.get()), Names{"Bow"}) << "linked as far as it got";

    box.refusal = 0;
    box.lines.push_back(nullptr);
    box.select(0);
    auto club = makeRecord("Club");
    int line = -1;
    EXPECT_EQ(linkItemAtListBoxPosition(sheet, gear, box, line, club), 0);
    EXPECT_EQ(recorder.texts(), (Names{"Error adding item", "No space to add item",
                                       "Internal error in insert element: Club"}));
}

TEST_F(ItemTreeTest, DeletingLinesKeepsSelectionAndLines) {
    FakeListBox box;
    add(gear, "Axe", &box);
    ItemRecord& bag = add(gear, "Bag", &box, nullptr, kItemKindSublist);
    add(gear, "Rope", &box);
    bag.flags |= kItemOpen;
    box.select(1);
    add(gear, "Coin", &box);
    add(gear, "Gem", &box);
    EXPECT_EQ(lineNames(box), (Names{"Axe", "Bag", "Coin", "Gem", "Rope"}));

    EXPECT_EQ(deleteListItem(sheet, &gear, *box.itemData(4), nullptr, false, false), 1);
    EXPECT_EQ(box.current, 3) << "the new last line";

    std::unique_ptr<ItemRecord> held;
    // Passing a holder hands the record over instead of dropping it, so the reference bag stays
    // usable for the checks that follow.
    EXPECT_EQ(deleteListItem(sheet, &gear, bag, &held, false, false), 1);
    ASSERT_EQ(held.get(), &bag);
    EXPECT_EQ(chainNames(bag.firstChild.get()), (Names{"Coin", "Gem"}))
        << "children go with their sublist";
    EXPECT_FALSE(held->hasFlag(kItemOpen)) << "an open sublist is closed first";
    // Bag's own line and those of its two children go in one call, from four lines to one, and the
    // selection moves up to Axe.
    EXPECT_EQ(lineNames(box), Names{"Axe"});
    EXPECT_EQ(box.current, 0);

    EXPECT_EQ(deleteListItem(sheet, &gear, *box.itemData(0), nullptr, false, false), 1);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.current, -1) << "deleting the only line selects nothing";
    EXPECT_EQ(gear.firstItem, nullptr);
}

TEST_F(ItemTreeTest, DeleteAutoRemovesAutomaticItemsEverywhere) {
    FakeListBox box;
    ItemRecord& giver = add(gear, "Giver", &box);
    // Records are tied by number: one whose autoParent equals the autoId of another belongs to it.
    // Giver has id 1 and so owns Gift and Bundle; Bundle in turn has id 2 and owns Nested in the
    // dialog's list.
    giver.editExtras().autoId = 1;
    add(gear, "Gift", &box).editExtras().autoParent = 1;
    ItemRecord& bundle = add(skills, "Bundle", nullptr, nullptr, kItemKindSublist);
    bundle.editExtras().autoParent = 1;
    bundle.editExtras().autoId = 2;
    // Keep carries no number of its own. It goes because it lies inside Bundle, which is removed.
    add(skills, "Keep", nullptr, &bundle);
    // No record has the id 7, so this one must survive the whole deletion.
    add(skills, "Other").editExtras().autoParent = 7;
    add(*dialogList, "Nested").editExtras().autoParent = 2;
    add(*dialogList, "Stays");

    // Without "deleteauto" the automatic items stay.
    std::unique_ptr<ItemRecord> held;
    ASSERT_EQ(deleteListItem(sheet, &gear, giver, &held, true, true), 1);
    EXPECT_EQ(lineNames(box), Names{"Gift"});
    // The flag is set while the record is out of the list. The same record is then linked again,
    // so the second deletion differs from the first in this flag.
    held->flags2 |= kItem2DeleteAuto;
    int line = -1;
    box.select(-1);
    ASSERT_EQ(linkItemAtListBoxPosition(sheet, gear, box, line, held), 1);
    EXPECT_EQ(lineNames(box), (Names{"Giver", "Gift"}));

    // This one call now reaches three lists: Gift in gear, Bundle with its content in skills, and
    // Nested by way of Bundle's id.
    EXPECT_EQ(deleteListItem(sheet, &gear, giver, nullptr, true, true), 1);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(gear.firstItem, nullptr);
    EXPECT_EQ(chainNames(skills.firstItem.get()), Names{"Other"});
    EXPECT_EQ(chainNames(dialogList->firstItem.get()), Names{"Stays"});
}

TEST_F(ItemTreeTest, UnlinkingASublistTakesBackTheEffectsOfEverythingInside) {
    ExprSymbol* carried = defineVariable(*sheet.symbols, "carried", "0", nullptr, nullptr, nullptr);
    ASSERT_NE(carried, nullptr);
    ItemRecord& bag = add(gear, "Bag", nullptr, nullptr, kItemKindSublist);
    ItemRecord& pouch = add(gear, "Pouch", nullptr, &bag, kItemKindSublist);
    ItemRecord& coin = add(gear, "Coin", nullptr, &pouch);
    ItemRecord& gem = add(gear, "Gem", nullptr, &bag);
    // A weight of its own per record: what stays behind names those missed.
    const struct {
        ItemRecord* record;
        const char* adjustment;
    } carriers[] = {
        {&bag, "carried+1"}, {&pouch, "carried+2"}, {&coin, "carried+4"}, {&gem, "carried+8"}};
    for (const auto& c : carriers) {
        // The adjustments are set after the records were added, so adding them had no effect on
        // carried; each one is applied by hand here.
        c.record->editExtras().adjustments = c.adjustment;
        applyItemEffects(sheet, nullptr, *c.record, true, c.record->value, c.record->totalCost,
                         false);
    }
    // 1 + 2 + 4 + 8 = 15. Because the weights are powers of two, any remainder names its records:
    // 6 left over would mean Pouch and Coin.
    ASSERT_EQ(carried->bonus, 15.0);

    // Only Bag is passed. Coin lies two levels down, so taking back the direct children alone
    // would leave its 4 behind.
    EXPECT_EQ(unlinkItem(sheet, &gear, bag, false, false), 1);
    EXPECT_EQ(carried->bonus, 0.0);
    EXPECT_EQ(gear.firstItem, nullptr);
}

TEST_F(ItemTreeTest, OpeningAndClosingSublistLines) {
    ItemRecord& bag = add(gear, "Bag", nullptr, nullptr, kItemKindSublist);
    ItemRecord& pouch = add(gear, "Pouch", nullptr, &bag, kItemKindSublist);
    pouch.flags |= kItemOpen;
    add(gear, "Coin", nullptr, &pouch).category = "Money";
    add(gear, "Gem", nullptr, &bag).category = "Jewel";
    add(gear, "Rope");
    FakeListBox box;
    // Pouch is flagged open, but its parent Bag is closed, so neither Pouch nor Coin gets a line.
    ASSERT_EQ(fillItemListBox(box, gear.firstItem.get(), ItemOfferTest(), {}), 1);
    EXPECT_EQ(lineNames(box), (Names{"Bag", "Rope"}));
    EXPECT_EQ(box.current, 0);

    // Opening with a category filters the lines: Gem is a Jewel and stays out, while Pouch has no
    // category but is shown for the sake of Coin inside it. Pouch was already open, so Coin
    // follows at once.
    toggleSublistOpen(box, 0, bag, ItemOfferTest(), "Money");
    EXPECT_EQ(lineNames(box), (Names{"Bag", "Pouch", "Coin", "Rope"}));
    box.select(2);
    EXPECT_EQ(getCurrentSublist(box), &pouch);
    box.select(1);
    EXPECT_EQ(getCurrentSublist(box), &pouch);

    toggleSublistOpen(box, 0, bag, ItemOfferTest(), {});
    EXPECT_EQ(lineNames(box), (Names{"Bag", "Rope"}));
    // Closing reaches down the tree: the nested Pouch loses its open flag too, not only the
    // sublist that was toggled.
    EXPECT_FALSE(pouch.hasFlag(kItemOpen));
    EXPECT_FALSE(bag.hasFlag(kItemOpen));
}

// Records that join while a refill is open (pasted copies) may bring the
// line and list box of the record they were copied from.
TEST_F(ItemTreeTest, RefillGivesLinesToWhatIsShownAndTakesThemFromTheRest) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the list box refuses lines" : "lines go in");
        // Each round has a list of its own, so the records of the first do not show up in the
        // second.
        SheetListRecord& list = refused ? skills : gear;
        ItemRecord& bag = add(list, "Bag", nullptr, nullptr, kItemKindSublist);
        add(list, "Coin", nullptr, &bag);
        ItemRecord& pouch = add(list, "Pouch", nullptr, &bag, kItemKindSublist);
        ItemRecord& gem = add(list, "Gem", nullptr, &pouch);
        ItemRecord& rope = add(list, "Rope");
        // Bag is open and Pouch closed, so Gem is the one record without a line even when the box
        // accepts everything.
        bag.flags |= kItemOpen;
        FakeListBox box;
        ASSERT_EQ(fillItemListBox(box, list.firstItem.get(), ItemOfferTest(), {}), 1);
        box.top = 2;
        MessageRecorder recorder;
        {
            // Works by scope: the constructor empties the box and the destructor, at the closing
            // brace, puts the lines back. The stale links and the refusal set in between are what
            // the destructor has to cope with.
            ListBoxRefill refill(&box, list);
            EXPECT_EQ(box.count(), 0);
            EXPECT_EQ(shownListBox(rope), nullptr) << "its line is out of date";
            EXPECT_EQ(listBoxUnlessRefilling(&box), nullptr);
            // Declared after refill and therefore destroyed before it. When the lines are put
            // back, the two copied pointers lead to a box that is gone, so they may be overwritten
            // but not followed.
            FakeListBox elsewhere;
            for (ItemRecord* copied : {&gem, &rope}) {
                copied->line = 5;
                copied->listBox = &elsewhere;
            }
            box.refusal = refused ? kListBoxError : 0;
        }
        for (ItemRecord* record : {&bag, &pouch, &gem, &rope}) {
            // In the accepting round only Gem is checked here; lineNames() below checks line and
            // box of the records that are shown.
            if (refused || record == &gem) {
                EXPECT_EQ(record->line, -1) << textOrEmpty(record->name);
                EXPECT_EQ(record->listBox, nullptr) << textOrEmpty(record->name);
            }
        }
        if (refused) {
            EXPECT_EQ(box.count(), 0);
            EXPECT_EQ(recorder.texts(), Names{"Couldn't add item Bag"}) << "said once";
        } else {
            EXPECT_EQ(lineNames(box), (Names{"Bag", "Coin", "Pouch", "Rope"}));
            EXPECT_EQ(box.top, 2) << "scrolled as it was";
            EXPECT_TRUE(recorder.texts().empty());
        }
    }
}

TEST_F(ItemTreeTest, SelectableSublistsLookPastItemsOutsideTheCategory) {
    ItemRecord& bag = add(gear, "Bag", nullptr, nullptr, kItemKindSublist);
    // Rope stands first and is outside Money, so a search that stopped at the first child would
    // not get to Pouch and its Coin.
    add(gear, "Rope", nullptr, &bag).category = "Tools";
    ItemRecord& pouch = add(gear, "Pouch", nullptr, &bag, kItemKindSublist);
    add(gear, "Coin", nullptr, &pouch).category = "Money";
    ItemOfferTest all = [](const ItemRecord&, const ItemRecord*) { return true; };
    ItemOfferTest noCoins = [](const ItemRecord& record, const ItemRecord*) {
        return textOrEmpty(record.name) != "Coin";
    };
    EXPECT_TRUE(sublistHasSelectableItem(bag, all, "Money"));
    // Category and offer test must both agree on the same item. Coin is the only Money item and
    // the test turns it down, so nothing is left.
    EXPECT_FALSE(sublistHasSelectableItem(bag, noCoins, "Money"));
    EXPECT_FALSE(sublistHasSelectableItem(bag, all, "Weapons"));

    FakeListBox box;
    ASSERT_EQ(fillItemListBox(box, gear.firstItem.get(), noCoins, "Money"), 1);
    EXPECT_EQ(box.count(), 0) << "a sublist with nothing to offer is left out";
}

TEST_F(ItemTreeTest, FlatListKeepsOneOfEqualItems) {
    std::unique_ptr<ItemRecord> catalogue = makeRecord("Folder", kItemKindSublist);
    // slot points at the empty link that takes the next record: first firstChild, then the next of
    // the record just made.
    std::unique_ptr<ItemRecord>* slot = &catalogue->firstChild;
    for (const char* name : {"Sword", "axe", "Sword", "Sword", "sword", "Map"}) {
        *slot = makeRecord(name);
        slot = &(*slot)->next;
    }
    *slot = makeRecord("Index");
    (*slot)->flags2 |= kItem2See;
    FakeListBox box;
    // The folder's children come out sorted without regard to case, yet equality does regard it:
    // three "Sword" shrink to one while "sword" stays. Index, which has kItem2See set, gets no
    // line.
    ASSERT_EQ(fillFlatItemListBox(box, catalogue.get(), ItemOfferTest(), {}), 1);
    std::vector<std::string> names;
    for (ItemRecord* record : box.lines)
        names.push_back(textOrEmpty(record->name));
    EXPECT_EQ(names, (Names{"axe", "Map", "Sword", "sword"}));
}

TEST_F(ItemTreeTest, ScrollingBringsALineBelowTheClientAreaIntoView) {
    FakeListBox box; // ten lines visible
    scrollListBoxLineIntoView(box, 9);
    EXPECT_EQ(box.top, 0);
    scrollListBoxLineIntoView(box, 14);
    EXPECT_EQ(box.top, 5);
}

TEST(ListTypeAheadTest, TypedLettersFindTheNextNameThatStartsWithThem) {
    std::vector<std::unique_ptr<ItemRecord>> records;
    FakeListBox listBox;
    for (const char* name : {"Sword", "Spear", "Swim", "Axe", "SWAMP LORE"}) {
        records.push_back(makeRecord(name));
        // The lines hold plain pointers; the vector of records owns them and has to outlive the
        // search.
        listBox.lines.push_back(records.back().get());
    }
    listBox.current = 0;
    std::string search;
    listTypeAheadSearch(listBox, 's', search, 16);
    EXPECT_EQ(listBox.current, 1); // after the current line first
    listTypeAheadSearch(listBox, 'w', search, 16);
    EXPECT_EQ(listBox.current, 2);
    EXPECT_EQ(search, "sw");
    listTypeAheadSearch(listBox, 'a', search, 16);
    EXPECT_EQ(listBox.current, 4); // case aside
    // No name starts with "swax": the search starts over with "x" alone.
    listTypeAheadSearch(listBox, 'x', search, 16);
    EXPECT_EQ(search, "x");
    EXPECT_EQ(listBox.current, 4);
    listTypeAheadSearch(listBox, 'a', search, 2);
    EXPECT_EQ(search, "a"); // no room for a second character
    EXPECT_EQ(listBox.current, 3);
}

TEST(EditDialogChoiceTest, TemplateAndProcedureByKindAndMode) {
    struct Case {
        int32_t kind;
        int itemMode;
        int listMode;
        const char* templateName;
        EditDialogProcedure procedure;
    };
    // The item's own mode wins, and 0 leaves the choice to the list: item 0 with list 4 gives the
    // list's "itemEditCostOnly", while item 5 with list 1 ignores the list. Kind comes before
    // mode, as the sublist with mode 1 still gets "SublistDlg". Mode 6 means a script and has no
    // template name.
    const Case cases[] = {
        {kItemKindItem, 0, 0, "UnivarDlg", EditDialogProcedure::univar},
        {kItemKindItem, 1, 0, "editNameOnly", EditDialogProcedure::nameOnly},
        {kItemKindItem, 2, 0, "itemEditOptOnly", EditDialogProcedure::univar},
        {kItemKindItem, 3, 0, "itemEditLevOnly", EditDialogProcedure::univar},
        {kItemKindItem, 0, 4, "itemEditCostOnly", EditDialogProcedure::univar},
        {kItemKindItem, 5, 1, "itemEditNoCost", EditDialogProcedure::univar},
        {kItemKindItem, 0, 6, "", EditDialogProcedure::script},
        {kItemKindItem, 6, 0, "", EditDialogProcedure::script},
        {kItemKindSublist, 1, 0, "SublistDlg", EditDialogProcedure::sublist},
    };
    for (const Case& c : cases) {
        ItemRecord item;
        item.kind = c.kind;
        setItemEditDlg(item, c.itemMode);
        SheetListRecord list;
        list.setEditDlg(c.listMode);
        const EditDialogChoice choice = chooseEditDialog(item, &list);
        EXPECT_EQ(choice.templateName, c.templateName) << c.itemMode << " " << c.listMode;
        EXPECT_EQ(choice.procedure, c.procedure) << c.itemMode << " " << c.listMode;
    }
    ItemRecord typed;
    typed.kind = kItemKindSublist;
    typed.flags |= kItemSetListCost;
    // The flag alone switches a sublist to another template. A null list is accepted here.
    EXPECT_EQ(chooseEditDialog(typed, nullptr).templateName, "SublistCostDlg");
}

TEST(EditDialogChoiceTest, UnknownModesAndKindsAreReported) {
    MessageRecorder recorder;
    ItemRecord item;
    // The table of the previous test uses modes 0 to 6, so 7 is the first one outside it.
    setItemEditDlg(item, 7);
    EXPECT_EQ(chooseEditDialog(item, nullptr).procedure, EditDialogProcedure::none);
    // The mode is still 7, yet the second report speaks of the kind alone, so an unknown kind is
    // found before the mode is looked at.
    item.kind = 5;
    EXPECT_EQ(chooseEditDialog(item, nullptr).procedure, EditDialogProcedure::none);
    ASSERT_EQ(recorder.texts().size(), 2u);
    EXPECT_NE(recorder.texts()[0].find("Internal error: file Edit, line 1259."), std::string::npos);
    EXPECT_EQ(recorder.texts()[1], "Undefined item type: 5");
}
