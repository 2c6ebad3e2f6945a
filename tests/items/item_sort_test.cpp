/*
 * Checks the two sorts of item chains: the one for a character's list, which also rebuilds the
 * list box showing it, and the one for catalogue folders, which can drop duplicates of lower
 * priority. Chains are built from short Shape descriptions, sorted, and compared as a line of
 * names or as a sequence of costs or pointers. Long generated chains are held against a plain
 * comparison sort of the same records, ties included. Both sorts relink the records where they
 * are, so pointers taken before a sort can be used after it, except to records dropped as
 * duplicates.
 */
#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "core/shell_sort.h"
#include "items/item_sort.h"
#include "sheet/category_index.h"
#include "sheet/character_sheet.h"
#include "tests/items/selection_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using FakeListBox = FakeSelectionListBox;

// A record description: "name", "name/class", ...; see makeChain.
struct Shape {
    // The texts are borrowed pointers and must live until makeRecord() has run. A null leaves the
    // record's field unset, which is not the same as an empty text.
    const char* name;
    const char* className = nullptr;
    double cost = 0;
    int level = 0;
    const char* category = nullptr;
    bool sublist = false;
};

// Sets the own cost and the total cost alike, so a case gets the same order whichever of the two a
// sort reads.
std::unique_ptr<ItemRecord> makeRecord(const Shape& shape) {
    auto record = std::make_unique<ItemRecord>();
    if (shape.name)
        record->name = shape.name;
    if (shape.className)
        record->editExtras().className = shape.className;
    if (shape.category)
        record->category = shape.category;
    record->totalCost = shape.cost;
    record->cost = shape.cost;
    record->value = ExprValue(static_cast<int32_t>(shape.level));
    record->kind = shape.sublist ? kItemKindSublist : kItemKindItem;
    return record;
}

// Builds the chain front to back. link always points at the empty pointer the next record goes
// into, first the head and then the last record's next, so nothing has to search for the end. The
// index is not set here; giving it its values is left to the sort under test.
std::unique_ptr<ItemRecord> makeChain(const std::vector<Shape>& shapes,
                                      ItemRecord* parent = nullptr) {
    std::unique_ptr<ItemRecord> chain;
    std::unique_ptr<ItemRecord>* link = &chain;
    for (const Shape& shape : shapes) {
        *link = makeRecord(shape);
        (*link)->parent = parent;
        (*link)->depth = parent ? parent->depth + 1 : 0;
        link = &(*link)->next;
    }
    return chain;
}

// Replaces the sublist's children. They keep a pointer to the sublist, and their depth comes from
// it, so nested sublists have to be filled from the outside in.
void addChildren(ItemRecord& sublist, const std::vector<Shape>& shapes) {
    sublist.firstChild = makeChain(shapes, &sublist);
}

// Searches one level only and compares case and all. Records inside a sublist are found by
// starting from its firstChild.
ItemRecord* findRecord(ItemRecord* first, std::string_view name) {
    for (ItemRecord* record = first; record; record = record->next.get()) {
        if (record->name && *record->name == name)
            return record;
    }
    return nullptr;
}

// Joins one level into a text such as "a Bag c", which compares order and completeness at once. A
// record without a name shows as "-".
std::string names(const ItemRecord* first) {
    std::string text;
    for (const ItemRecord* record = first; record; record = record->next.get()) {
        if (!text.empty())
            text += ' ';
        text += record->name ? *record->name : "-";
    }
    return text;
}

// True when the records count 0, 1, 2 and so on along next, and also for an empty chain.
bool indexesFollowChain(const ItemRecord* first) {
    int32_t position = 0;
    for (const ItemRecord* record = first; record; record = record->next.get()) {
        if (record->index != position++)
            return false;
    }
    return true;
}

struct ListSortCase {
    const char* what;
    int type;
    bool reverse;
    // 0 mixes the sublists with the items, 1 puts them before the items and 2 after them.
    // Reversing turns this round as well: with 1 they end up last.
    int position;
    std::vector<Shape> records;
    const char* expected;
};

class ListSortTest : public testing::TestWithParam<ListSortCase> {};

TEST_P(ListSortTest, OrdersTheChain) {
    const ListSortCase& c = GetParam();
    CharacterSheet sheet;
    std::unique_ptr<ItemRecord> chain = makeChain(c.records);
    // The chain is passed as its owning pointer, because the sort may put another record at the
    // head.
    sortItemList(sheet, nullptr, chain, c.type, c.reverse, c.position, false);
    EXPECT_EQ(names(chain.get()), c.expected) << c.what;
    // Names in the right order are not enough: each index must be rewritten to the new place too.
    EXPECT_TRUE(indexesFollowChain(chain.get()));
    EXPECT_TRUE(sheet.flags & kSheetModified);
}

// Names in Windows-1252: "\xC9pee" is "Épee"; Windows sorts it with "epee",
// not after "z" as a byte comparison would.
INSTANTIATE_TEST_SUITE_P(
    Keys, ListSortTest,
    testing::Values(
        ListSortCase{"names without case, accents after base letters",
                     kSortByName,
                     false,
                     0,
                     {{"zed"}, {"\xC9pee"}, {"Axe"}, {"epeF"}, {"bow"}},
                     "Axe bow \xC9pee epeF zed"},
        ListSortCase{"class: missing first, then without case, ties by name",
                     kSortByClass,
                     false,
                     0,
                     {{"d", "beta"}, {"c", "Alpha"}, {"b"}, {"a", "alpha"}, {"e", ""}},
                     "b e a c d"},
        ListSortCase{"category likewise",
                     kSortByCategory,
                     false,
                     0,
                     {{"x", nullptr, 0, 0, "Melee"}, {"y"}, {"w", nullptr, 0, 0, "armour"}},
                     "y w x"},
        ListSortCase{
            "cost, equal costs by name",
            kSortByCost,
            false,
            0,
            {{"b", nullptr, 5}, {"c", nullptr, -2}, {"a", nullptr, 5}, {"d", nullptr, 1.5}},
            "c d a b"},
        ListSortCase{
            "cost reversed: most expensive first",
            kSortByCost,
            true,
            0,
            {{"b", nullptr, 5}, {"c", nullptr, -2}, {"a", nullptr, 5}, {"d", nullptr, 1.5}},
            "b a d c"},
        ListSortCase{"level",
                     kSortByLevel,
                     false,
                     0,
                     {{"a", nullptr, 0, 12}, {"b", nullptr, 0, -1}, {"c", nullptr, 0, 3}},
                     "b c a"},
        ListSortCase{"sublists interspersed",
                     kSortByName,
                     false,
                     0,
                     {{"c"}, {"b", nullptr, 0, 0, nullptr, true}, {"a"}},
                     "a b c"},
        ListSortCase{"sublists at the beginning",
                     kSortByName,
                     false,
                     1,
                     {{"c"},
                      {"b", nullptr, 0, 0, nullptr, true},
                      {"a"},
                      {"z", nullptr, 0, 0, nullptr, true}},
                     "b z a c"},
        ListSortCase{"beginning reversed puts sublists last",
                     kSortByName,
                     true,
                     1,
                     {{"c"},
                      {"b", nullptr, 0, 0, nullptr, true},
                      {"a"},
                      {"z", nullptr, 0, 0, nullptr, true}},
                     "c a z b"},
        ListSortCase{"sublists at the end",
                     kSortByCost,
                     false,
                     2,
                     {{"s", nullptr, 0, 0, nullptr, true}, {"i", nullptr, 9}, {"j", nullptr, 1}},
                     "j i s"}));

// Texts from a few letters in both cases, accented letters of Windows-1252,
// spaces and hyphens, many of them equal and many sharing more than the
// dozen leading weights a sort keys on; a few records are sublists. Each
// record's cost is its place in the chain as made. With distinct names no
// two records compare equal, which takes the sort another way than ties do.
std::unique_ptr<ItemRecord> generatedChain(std::size_t count, bool distinctNames) {
    // The last piece alone is longer than a dozen characters, so names that begin with it differ
    // only beyond the leading weights and need a full comparison.
    static const char* const pieces[] = {
        "a", "A", "b", "e",    "E",  "\xC9", "\xE9",
        "z", " ", "-", "\xFF", "ss", "\xDF", "long shared prefix "};
    // The fixed seed gives the same chain on every run and for every key and direction, so a
    // failure can be repeated.
    std::mt19937 random(11);
    // Up to five pieces; one text in six or so is empty.
    const auto text = [&] {
        std::string built;
        for (std::size_t length = random() % 6; length > 0; --length)
            built += pieces[random() % std::size(pieces)];
        return built;
    };
    std::vector<Shape> shapes(count);
    // Three texts a record: name, class and category. The vector gets its full size before
    // pointers into its strings are taken, since growing it later could leave the pointers in
    // shapes dangling.
    std::vector<std::string> texts(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // No piece contains a digit, so the number at the end is enough to tell all names apart.
        texts[3 * i] = text() + (distinctNames ? " " + std::to_string(i) : std::string());
        texts[3 * i + 1] = text();
        texts[3 * i + 2] = text();
        shapes[i].name = texts[3 * i].c_str();
        // About a quarter of the records have no class, and as many no category, so missing texts
        // meet empty ones in the comparison.
        shapes[i].className = random() % 4 ? texts[3 * i + 1].c_str() : nullptr;
        shapes[i].category = random() % 4 ? texts[3 * i + 2].c_str() : nullptr;
        // Marks the record: with many equal names, only this shows which of them ended up where.
        shapes[i].cost = static_cast<double>(i);
        shapes[i].sublist = random() % 8 == 0;
    }
    return makeChain(shapes);
}

// Gives every record of the list's chain a line of the box, as a shown list has.
void showChainInBox(SheetListRecord& list, FakeListBox& box) {
    for (ItemRecord* record = list.firstItem.get(); record; record = record->next.get()) {
        record->list = &list;
        // Read before the record is added, so the count is the very line the record is about to
        // get.
        record->line = box.count();
        record->listBox = &box;
        box.lines.push_back(record);
    }
}

// With the costs given by generatedChain() this lists the original places in the new order, so two
// equal names that changed places show up as a difference.
std::vector<double> costsInChainOrder(const ItemRecord* first) {
    std::vector<double> costs;
    for (const ItemRecord* record = first; record; record = record->next.get())
        costs.push_back(record->cost);
    return costs;
}

// The sort orders a long list exactly as the plain comparison sort does,
// equal records included, whatever the key, direction and sublist place.
TEST(ItemSortTest, LongListGetsTheOrderOfTheComparisonSort) {
    CharacterSheet sheet;
    for (const bool distinctNames : {false, true}) {
        for (const int type : {kSortByName, kSortByClass, kSortByCategory}) {
            for (const bool reverse : {false, true}) {
                for (const int position : {kSublistsIntersperse, kSublistsFirst, kSublistsLast}) {
                    SortSettings settings;
                    settings.type = type;
                    settings.reverse = reverse;
                    settings.sublistPosition = position;
                    std::unique_ptr<ItemRecord> chain = generatedChain(3000, distinctNames);
                    // Holds pointers, so sorting it leaves the chain as it is for the sort under
                    // test.
                    std::vector<ItemRecord*> expected;
                    for (ItemRecord* record = chain.get(); record; record = record->next.get())
                        expected.push_back(record);
                    // Equal records end up where shellSort() leaves them, which need not be their
                    // old order. The expected order is therefore taken from running it and could
                    // not come from a stable sort.
                    shellSort(expected, [&settings](const ItemRecord* a, const ItemRecord* b) {
                        return compareItemsForSort(*a, *b, settings);
                    });
                    // Read out before sortItemList() relinks the chain, so that the expectation is
                    // complete by then.
                    std::vector<double> expectedCosts;
                    for (const ItemRecord* record : expected)
                        expectedCosts.push_back(record->cost);

                    sortItemList(sheet, nullptr, chain, type, reverse, position, false);
                    EXPECT_EQ(costsInChainOrder(chain.get()), expectedCosts)
                        << "type " << type << ", reverse " << reverse << ", sublists " << position
                        << (distinctNames ? ", distinct names" : "");
                }
            }
        }
    }
}

TEST(ItemSortTest, RecursiveSortReachesEveryDepthAndPlainSortDoesNot) {
    CharacterSheet sheet;
    for (bool recursive : {false, true}) {
        std::unique_ptr<ItemRecord> chain =
            makeChain({{"top"}, {"Folder", nullptr, 0, 0, nullptr, true}, {"alpha"}});
        // The pointers to Folder and Inner are taken before the sort and used after it, which
        // works because the records are relinked and not copied.
        ItemRecord* folder = findRecord(chain.get(), "Folder");
        addChildren(*folder, {{"y"}, {"Inner", nullptr, 0, 0, nullptr, true}, {"b"}});
        ItemRecord* inner = findRecord(folder->firstChild.get(), "Inner");
        addChildren(*inner, {{"q"}, {"p"}});

        sortItemList(sheet, nullptr, chain, kSortByName, false, 0, recursive);

        EXPECT_EQ(names(chain.get()), "alpha Folder top");
        // Without recursion the inner chains must keep the order they were made in, even though
        // the chain above them is sorted.
        EXPECT_EQ(names(folder->firstChild.get()), recursive ? "b Inner y" : "y Inner b");
        EXPECT_EQ(names(inner->firstChild.get()), recursive ? "p q" : "q p");
        // The indexes inside the folder count only after a recursive sort, since a plain one does
        // not touch that chain.
        EXPECT_TRUE(indexesFollowChain(folder->firstChild.get()) || !recursive);
    }
}

TEST(ItemSortTest, ShownListIsRebuiltWithSublistsClosed) {
    CharacterSheet sheet;
    SheetListRecord list;
    list.firstItem = makeChain({{"c"}, {"Bag", nullptr, 0, 0, nullptr, true}, {"a"}});
    for (ItemRecord* record = list.firstItem.get(); record; record = record->next.get())
        record->list = &list;
    ItemRecord* bag = findRecord(list.firstItem.get(), "Bag");
    addChildren(*bag, {{"rope"}, {"lamp"}});
    bag->flags |= kItemOpen;

    // A header line above the list's records stays where it is.
    ItemRecord header;
    FakeListBox box;
    // The box as shown with the bag open: header, c, Bag, rope, lamp, a. The first two lines under
    // Bag are its children, not records of the top chain.
    box.lines = {&header,
                 list.firstItem.get(),
                 bag,
                 bag->firstChild.get(),
                 bag->firstChild->next.get(),
                 findRecord(list.firstItem.get(), "a")};
    // Starts at 1, past the header, which belongs to no chain.
    for (int line = 1; line < box.count(); ++line) {
        box.lines[static_cast<std::size_t>(line)]->line = line;
        box.lines[static_cast<std::size_t>(line)]->listBox = &box;
    }
    box.current = 3; // "rope", inside the open sublist: its chain is the bag's

    ASSERT_EQ(sortListAtCurrentLine(sheet, box, SortSettings{}), 1);
    // Only the chain the current line belongs to is sorted: rope and lamp change places, while the
    // top chain still reads "c Bag a".
    EXPECT_EQ(names(bag->firstChild.get()), "lamp rope");
    EXPECT_EQ(names(list.firstItem.get()), "c Bag a");

    box.current = 1;
    SortSettings byName;
    ASSERT_EQ(sortListAtCurrentLine(sheet, box, byName), 1);
    EXPECT_EQ(names(list.firstItem.get()), "a Bag c");
    EXPECT_FALSE(bag->hasFlag(kItemOpen));
    // The header and three records. The bag's two children have lost their lines because it was
    // closed.
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.lines[0], &header);
    for (int line = 1; line < box.count(); ++line) {
        ItemRecord* record = box.itemData(line);
        EXPECT_EQ(record->line, line);
        EXPECT_EQ(record->index, line - 1);
    }
    // -1 stands for a record that is not shown, as the children of the closed bag now are.
    EXPECT_EQ(bag->firstChild->line, -1);
    EXPECT_EQ(box.current, 1);
    EXPECT_TRUE(box.redrawOn);
    EXPECT_TRUE(sheet.flags & kSheetModified);

    // Without a current line there is no chain to choose, and the call returns 0.
    box.current = -1;
    EXPECT_EQ(sortListAtCurrentLine(sheet, box, byName), 0);
}

// A line the list box refuses is reported by the item's name once the chain
// is whole again, and the lines after it close up.
TEST(ItemSortTest, RefusedLineIsReportedWithTheChainWhole) {
    // Turns away just the record named "b", which comes second after sorting, so that one line
    // before it and one after it are accepted.
    class RefusingListBox : public FakeListBox {
      public:
        int insertLine(int line, ItemRecord& item) override {
            return textOrEmpty(item.name) == "b" ? kListBoxNoSpace
                                                 : FakeListBox::insertLine(line, item);
        }
    };
    // Notes the chain's order at the moment a message comes up. A check after the sort could not
    // tell whether the chain was still in pieces while the message was shown.
    class ChainWatcher : public MessageRecorder {
      public:
        int present(const MessageRequest& request) override {
            chainSeen.push_back(names(chain->get()));
            return MessageRecorder::present(request);
        }
        // Points at the list's owning pointer and not at a record, because the sort changes which
        // record is the head.
        const std::unique_ptr<ItemRecord>* chain = nullptr;
        std::vector<std::string> chainSeen;
    };
    CharacterSheet sheet;
    SheetListRecord list;
    list.firstItem = makeChain({{"c"}, {"b"}, {"a"}});
    RefusingListBox box;
    showChainInBox(list, box);
    box.current = 0;
    ChainWatcher messages;
    messages.chain = &list.firstItem;

    ASSERT_EQ(sortListAtCurrentLine(sheet, box, SortSettings{}), 1);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Couldn't add item b"});
    // All three records are there and in order when the message appears, the refused one included.
    EXPECT_EQ(messages.chainSeen, std::vector<std::string>{"a b c"});
    EXPECT_TRUE(indexesFollowChain(list.firstItem.get()));
    EXPECT_EQ(box.names(), (std::vector<std::string>{"a", "c"}));
    const ItemRecord* refused = findRecord(list.firstItem.get(), "b");
    // The refused record stays in the chain but must not claim a line or a box, as it is not
    // shown.
    EXPECT_EQ(refused->line, -1);
    EXPECT_EQ(refused->listBox, nullptr);
    EXPECT_EQ(findRecord(list.firstItem.get(), "c")->line, 1);
}

// Every record shown ends up naming the list box, also one that named none
// before the sort or another one.
TEST(ItemSortTest, ShownRecordsNameTheListBoxTheyAreShownIn) {
    CharacterSheet sheet;
    SheetListRecord list;
    list.firstItem = makeChain({{"c"}, {"b"}, {"a"}});
    FakeListBox box;
    FakeListBox otherBox;
    showChainInBox(list, box);
    // One record names no box and one names a different box, so the sort can't pass by leaving the
    // field alone or by mending only the empty ones.
    findRecord(list.firstItem.get(), "b")->listBox = nullptr;
    findRecord(list.firstItem.get(), "a")->listBox = &otherBox;
    box.current = 0;

    ASSERT_EQ(sortListAtCurrentLine(sheet, box, SortSettings{}), 1);
    EXPECT_EQ(names(list.firstItem.get()), "a b c");
    for (const ItemRecord* record = list.firstItem.get(); record; record = record->next.get())
        EXPECT_EQ(record->listBox, &box) << textOrEmpty(record->name);
}

// Sorted, the records of a long list lie in another order in memory than in
// the list; each still gets the line, index and link of its place.
TEST(ItemSortTest, LongShownListHasEveryRecordAtItsPlace) {
    CharacterSheet sheet;
    SheetListRecord list;
    // Distinct names leave no ties, so exactly one order is right. Some of the records are
    // sublists, but none has children, so the box gets one line a record.
    list.firstItem = generatedChain(3000, true);
    FakeListBox box;
    showChainInBox(list, box);
    box.current = 0;
    SortSettings settings;
    settings.reverse = true;

    ASSERT_EQ(sortListAtCurrentLine(sheet, box, settings), 1);
    ASSERT_EQ(box.count(), 3000);
    const ItemRecord* record = list.firstItem.get();
    // Follows the chain along with the box lines. The comparison with the line is an ASSERT
    // because the record is used right after it.
    for (int line = 0; line < box.count(); ++line, record = record->next.get()) {
        ASSERT_EQ(box.itemData(line), record) << line;
        EXPECT_EQ(record->line, line);
        EXPECT_EQ(record->index, line);
        EXPECT_EQ(record->listBox, &box);
        if (line > 0) {
            // Neighbours are compared with the same settings, so the reversed direction is already
            // in the result and the sign is read as for an ascending sort.
            EXPECT_LE(compareItemsForSort(*box.itemData(line - 1), *record, settings), 0);
        }
    }
    // The chain ends exactly with the box: a longer one would leave a record over here.
    EXPECT_EQ(record, nullptr);
}

TEST(ItemSortTest, SettingsDefaultAndRoundTrip) {
    MemorySettingsBackend backend;
    // The backend is a global. The one before is kept and put back at the end, so that later tests
    // do not read this test's store.
    SettingsBackend& previous = setSettingsBackend(backend);

    SortSettings defaults = readSortSettings();
    EXPECT_EQ(defaults.type, kSortByName);
    EXPECT_FALSE(defaults.reverse);
    EXPECT_FALSE(defaults.recursive);
    EXPECT_EQ(defaults.sublistPosition, kSublistsIntersperse);

    // The values are in the order type, reverse, recursive, sublist position, and each differs
    // from its default, so a setting that was not stored would show.
    writeSortSettings({kSortByLevel, true, true, kSublistsLast});
    {
        SettingsBatch batch;
        // Reads the bare numbers under their keys, which existing settings depend on. The fallback
        // 0 differs from all four expected values, so a missing key fails too.
        EXPECT_EQ(readSettingInt(batch, "Sort", "Type", 0), 104);
        EXPECT_EQ(readSettingInt(batch, "Sort", "ReverseOrder", 0), 1);
        EXPECT_EQ(readSettingInt(batch, "Sort", "Recursive", 0), 1);
        EXPECT_EQ(readSettingInt(batch, "Sort", "SublistPosition", 0), 2);
    }
    SortSettings read = readSortSettings();
    EXPECT_EQ(read.type, kSortByLevel);
    EXPECT_TRUE(read.reverse);
    EXPECT_TRUE(read.recursive);
    EXPECT_EQ(read.sublistPosition, kSublistsLast);

    {
        // Neither number is a known choice, so reading falls back to name order and mixed
        // sublists. The batch ends with its block, before the settings are read again.
        SettingsBatch batch;
        writeSettingInt(batch, "Sort", "Type", 7);
        writeSettingInt(batch, "Sort", "SublistPosition", 5);
    }
    read = readSortSettings();
    EXPECT_EQ(read.type, kSortByName);
    EXPECT_EQ(read.sublistPosition, kSublistsIntersperse);

    setSettingsBackend(previous);
}

struct CatalogueCase {
    const char* what;
    // The cases give the numbers: 0 is by name, 1 by cost, 2 by class, 3 by category and 4 puts
    // constant costs before formulas. An unknown number such as 9 has to be harmless.
    int mode;
    std::vector<Shape> records;
    std::vector<const char*> formulas; // cost formula per record, null: none
    const char* expected;
};

class CatalogueSortTest : public testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueSortTest, OrdersTheFolder) {
    const CatalogueCase& c = GetParam();
    std::unique_ptr<ItemRecord> chain = makeChain(c.records);
    std::size_t i = 0;
    for (ItemRecord* record = chain.get(); record; record = record->next.get(), ++i) {
        // A case may list fewer formulas than records, or none; the records beyond the list keep
        // no cost formula.
        if (i < c.formulas.size() && c.formulas[i])
            record->costFormula = c.formulas[i];
    }
    sortSublistRemovingDuplicates(chain, c.mode, false, nullptr);
    EXPECT_EQ(names(chain.get()), c.expected) << c.what;
    EXPECT_TRUE(indexesFollowChain(chain.get()));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CatalogueSortTest,
    testing::Values(
        CatalogueCase{"name", 0, {{"b"}, {"A"}, {"c"}}, {}, "A b c"},
        CatalogueCase{"cost; two negatives by magnitude; ties by name",
                      1,
                      {{"p", nullptr, 3},
                       {"n5", nullptr, -5},
                       {"n1", nullptr, -1},
                       {"a", nullptr, 3},
                       {"z", nullptr, 0}},
                      {},
                      "n1 n5 z a p"},
        CatalogueCase{"class, missing as empty",
                      2,
                      {{"b", "Gun"}, {"c", ""}, {"a"}, {"d", "axe"}},
                      {},
                      "a c d b"},
        CatalogueCase{"category",
                      3,
                      {{"b", nullptr, 0, 0, "Z"}, {"a", nullptr, 0, 0, "z"}, {"c"}},
                      {},
                      "c a b"},
        CatalogueCase{
            "constant costs first by cost, then formulas by name",
            4,
            {{"f2", nullptr, 1}, {"k9", nullptr, 9}, {"f1", nullptr, 50}, {"k1", nullptr, 1}},
            {"x*2", nullptr, "x", nullptr},
            "k1 k9 f1 f2"},
        CatalogueCase{"unknown mode keeps everything equal", 9, {{"one"}}, {}, "one"}));

// By name and by cost, a long folder gets the order of the plain comparison
// sort (of the records after those already in order, merged with them),
// equal names and costs, negative costs, signed zeros and a cost that is not
// a number included.
TEST(CatalogueSortTest, LongFolderGetsTheOrderOfTheComparisonSort) {
    // Seven costs given out in turn make some 430 records equal on each, so the order of ties
    // decides most places. The two zeros differ in sign only.
    static const double kCosts[] = {-2.0, -0.5, -0.0, 0.0, 1.5, 7.0, -7.0};
    for (const bool distinctNames : {false, true}) {
        for (const int mode : {kCatalogueByName, kCatalogueByCost}) {
            for (const bool withNaN : {false, true}) {
                std::unique_ptr<ItemRecord> chain = generatedChain(3000, distinctNames);
                std::vector<ItemRecord*> records;
                for (ItemRecord* record = chain.get(); record; record = record->next.get()) {
                    // Replaces the costs that marked the places, so the records are told apart by
                    // their pointers in this test.
                    record->cost = kCosts[records.size() % std::size(kCosts)];
                    records.push_back(record);
                }
                if (withNaN)
                    records[1500]->cost = std::nan("");
                const auto compare = [mode](const ItemRecord* a, const ItemRecord* b) {
                    return compareCatalogueItems(*a, *b, mode);
                };
                const auto before = [&compare](const ItemRecord* a, const ItemRecord* b) {
                    return compare(a, b) < 0;
                };
                // Finds the end of the run at the front that is already in order: the first record
                // that belongs before its neighbour. Equal neighbours do not end the run. For
                // names b, c, c, a it stops at a.
                auto ordered = records.begin() + 1;
                while (ordered != records.end() && !before(*ordered, ordered[-1]))
                    ++ordered;
                std::vector<ItemRecord*> rest(ordered, records.end());
                shellSort(rest, compare);
                std::vector<ItemRecord*> expected;
                // On a tie std::merge takes from the first range, so records of the leading run
                // come before equal ones from the sorted rest.
                std::merge(records.begin(), ordered, rest.begin(), rest.end(),
                           std::back_inserter(expected), before);

                sortSublistRemovingDuplicates(chain, mode, false, nullptr);
                std::vector<ItemRecord*> sorted;
                for (ItemRecord* record = chain.get(); record; record = record->next.get())
                    sorted.push_back(record);
                // Compares pointers, so equal names and costs in exchanged places count as a
                // difference. EXPECT_TRUE keeps a failure from printing thousands of addresses.
                EXPECT_TRUE(sorted == expected)
                    << "mode " << mode << (distinctNames ? ", distinct names" : "")
                    << (withNaN ? ", a cost not a number" : "");
            }
        }
    }
}

TEST(CatalogueSortTest, DuplicatesKeepOnlyTheHighestPriority) {
    struct Case {
        std::vector<int> priorities;
        std::vector<int> kept;
    };
    // Left are the priorities in chain order, right those that survive. The highest one wins
    // wherever it stands, and all records that share it stay: 3, 1, 3 leaves both threes.
    const Case cases[] = {{{1, 3}, {3}},       {{3, 1}, {3}},    {{2, 2}, {2, 2}},
                          {{1, 2, 1, 3}, {3}}, {{2, 2, 3}, {3}}, {{3, 1, 3}, {3, 3}}};
    for (const Case& c : cases) {
        std::vector<Shape> shapes;
        // The case alternates, so the duplicates are only found if names are compared without it.
        for (std::size_t i = 0; i < c.priorities.size(); ++i)
            shapes.push_back({i % 2 ? "SWORD" : "sword"});
        // Sorts before every sword, so the swords are exactly the records after the head. It also
        // shows that a record with a name of its own is not dropped.
        shapes.push_back({"axe"});
        std::unique_ptr<ItemRecord> chain = makeChain(shapes);
        std::size_t i = 0;
        // Stops before the axe, whose priority is left as it was made.
        for (ItemRecord* record = chain.get(); record && i < c.priorities.size();
             record = record->next.get(), ++i)
            setItemPriority(*record, c.priorities[i]);

        sortSublistRemovingDuplicates(chain, kCatalogueByName, true, nullptr);

        std::vector<int> kept;
        for (ItemRecord* record = chain->next.get(); record; record = record->next.get())
            kept.push_back(itemPriority(*record));
        EXPECT_EQ(names(chain.get()).substr(0, 3), "axe");
        EXPECT_EQ(kept, c.kept);
        EXPECT_TRUE(indexesFollowChain(chain.get()));
    }
}

// A file of one name over and over, its priorities mixed, is weeded in one
// pass: dropping neighbour by neighbour and starting the run again took
// square time.
TEST(CatalogueSortTest, ManyDuplicatesOfMixedPriorityAreWeededInOnePass) {
    constexpr int kCount = 60000;
    std::vector<Shape> shapes(kCount, Shape{"sword"});
    std::unique_ptr<ItemRecord> chain = makeChain(shapes);
    int i = 0;
    // The priorities run 0, 1, 2, 0 and so on, so a higher one keeps turning up after lower ones.
    // Only the 20000 records with priority 2 may stay.
    for (ItemRecord* record = chain.get(); record; record = record->next.get())
        setItemPriority(*record, i++ % 3);

    sortSublistRemovingDuplicates(chain, kCatalogueByName, true, nullptr);

    int kept = 0;
    for (const ItemRecord* record = chain.get(); record; record = record->next.get(), ++kept)
        EXPECT_EQ(itemPriority(*record), 2);
    EXPECT_EQ(kept, kCount / 3);
    EXPECT_TRUE(indexesFollowChain(chain.get()));
}

TEST(CatalogueSortTest, DroppedRecordsLeaveTheIndexWithTheirContents) {
    std::unique_ptr<ItemRecord> chain = makeChain({{"Swords", nullptr, 0, 0, nullptr, true},
                                                   {"swords", nullptr, 0, 0, nullptr, true},
                                                   {"club", nullptr, 0, 0, "Melee"}});
    // This record is dropped and freed by the sort, so the pointer must not be used after it.
    ItemRecord* low = chain.get();
    ItemRecord* high = chain->next.get();
    setItemPriority(*low, 1);
    setItemPriority(*high, 2);
    addChildren(*low, {{"old sabre", nullptr, 0, 0, "Melee"}});
    addChildren(*high, {{"sabre", nullptr, 0, 0, "Melee"}});
    CategoryIndex index;
    // Adding a sublist also enters what is inside it: "sabre" is later found in the index though
    // only its sublist was added.
    categoryIndexAdd(index, *chain);
    categoryIndexAdd(index, *high);
    categoryIndexAdd(index, *high->next);

    // The index gets a pointer to the records, so those of a dropped sublist have to leave it
    // before they are freed, "old sabre" included.
    sortSublistRemovingDuplicates(chain, kCatalogueByName, true, &index);

    EXPECT_EQ(names(chain.get()), "club swords");
    CategoryIterator iterator;
    // The category is looked up without regard to case: the records say "Melee".
    ASSERT_EQ(categoryIndexFirst(index, "melee", iterator), 1);
    std::vector<std::string> melee;
    ItemRecord* item = nullptr;
    while (categoryIndexNext(index, iterator, item))
        melee.push_back(textOrEmpty(item->name)); // freed records would fail here under ASan
    EXPECT_EQ(melee, (std::vector<std::string>{"club", "sabre"}));
}

TEST(CatalogueSortTest, FoldersSortByTheirOwnModeExceptWholeLists) {
    std::unique_ptr<ItemRecord> chain = makeChain({{"Whole", nullptr, 0, 0, nullptr, true},
                                                   {"Folder", nullptr, 0, 0, nullptr, true},
                                                   {"Empty", nullptr, 0, 0, nullptr, true}});
    ItemRecord* whole = chain.get();
    ItemRecord* folder = chain->next.get();
    // With this flag the children keep the order they were made in, here b before a.
    whole->flags2 |= kItem2AddWholeList;
    addChildren(*whole, {{"b"}, {"a"}});
    // The folder's own mode goes before the one passed in: its children are sorted by class, while
    // the chain holding the folder is sorted by name.
    setItemSortMode(*folder, kCatalogueByClass);
    addChildren(*folder, {{"a", "Z"}, {"b", "Y"}, {"b", "Y"}});
    // In name order the first "b" would go, since the second has the higher priority. By class
    // both must stay.
    setItemPriority(*folder->firstChild->next, 1);
    setItemPriority(*folder->firstChild->next->next, 3);

    sortSublistRemovingDuplicates(chain, kCatalogueByName, true, nullptr);

    EXPECT_EQ(names(chain.get()), "Empty Folder Whole");
    EXPECT_EQ(names(whole->firstChild.get()), "b a");
    // Duplicates are dropped only in name order.
    EXPECT_EQ(names(folder->firstChild.get()), "b b a");

    // An empty chain is left empty; there is no head to look at.
    std::unique_ptr<ItemRecord> empty;
    sortSublistRemovingDuplicates(empty, kCatalogueByCategory, true, nullptr);
    EXPECT_EQ(empty, nullptr);
}

} // namespace
