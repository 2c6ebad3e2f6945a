// Automatic items that a data sheet makes add each other, directly, through
// a chain, ever deeper or ever wider, or through very long texts: every run
// ends, with a message saying why it stopped.

#include "tests/items/auto_item_sheet.h"

namespace {

class AutoItemLimitsTest : public AutoItemSheetTest {
  protected:
    // Counts each sublist itself and everything inside it, at any depth, so items added within
    // sublists aren't missed. An empty list gives 0.
    static int count(const ItemRecord* first) {
        int records = 0;
        for (const ItemRecord* item = first; item; item = item->next.get())
            records += 1 + (item->isSublist() ? count(item->firstChild.get()) : 0);
        return records;
    }
};

TEST_F(AutoItemLimitsTest, ItemsThatAddThemselvesStopWithAMessage) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> items;
        const char* added;
        const char* message;
    };
    // The cases are an item adding itself, two items adding each other, an item added under
    // another name in brackets, which the message then uses, and an item that first switches to
    // the Gear list. Changing the list or the shown name must not hide the loop.
    const Case cases[] = {
        {{{"Echo", "Loops:Echo"}}, "Echo", "Item 'Echo' recursively added"},
        {{{"Tick", "Loops:Tock"}, {"Tock", "Loops:Tick"}}, "Tick", "Item 'Tick' recursively added"},
        {{{"Mask", "Loops:Mask [Mirror]"}}, "Mask", "Item 'Mirror' recursively added"},
        {{{"Sender", "?list:Gear;Loops:Sender"}}, "Sender", "Item 'Sender' recursively added"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, text] : c.items)
            define(name, text);
        // Taken before the add, so that the comparison after the deletion shows whether lists,
        // totals and variables are all back as they were.
        const SheetState before = state();
        ItemRecord* added = nullptr;
        // The 0 reports that the automatic items were stopped, but the item itself is in the list
        // by then and has to be deleted below.
        EXPECT_EQ(addDefined(c.added, added), 0) << c.added;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message}) << c.added;
        messages.clear();
        // define() marks its items to delete their automatic items with them, so this one call
        // must also remove whatever was added before the loop was noticed.
        ASSERT_EQ(deleteListItem(sheet, &list("Skills"), *added, nullptr, true, true), 1);
        EXPECT_EQ(state(), before) << c.added;
        // Starts the next case without the definitions of this one.
        forgetDefined();
    }
}

TEST_F(AutoItemLimitsTest, AChainOfDistinctItemsStopsAtTheDepthBound) {
    // Makes 48 links, three times the bound, so the chain can't end for lack of items.
    for (int i = 0; i < 3 * kMaxAutoItemDepth; ++i)
        define("Link" + std::to_string(i), "Loops:Link" + std::to_string(i + 1));
    const int before = count(list("Skills").firstItem.get());
    ItemRecord* added = nullptr;
    EXPECT_EQ(addDefined("Link0", added), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"The automatic items of 'Link0' stop at 'Link16': they "
                                       "nest more than 16 deep."});
    // Link0 and the sixteen links below it stay in the list, 17 records. Link16 is still added,
    // but what it would add is not.
    EXPECT_EQ(count(list("Skills").firstItem.get()), before + kMaxAutoItemDepth + 1);
}

TEST_F(AutoItemLimitsTest, ItemsThatMultiplyStopAtTheItemBound) {
    // Each item adds ten of the next level, so the fifth level below the first would bring 100000
    // items. That is only a few levels deep, far from the depth bound, so the bound on the number
    // of items has to stop it.
    for (int level = 0; level < 6; ++level) {
        std::string text;
        for (int i = 0; i < 10; ++i)
            text += "Loops:Level" + std::to_string(level + 1) + ";";
        define("Level" + std::to_string(level), text);
    }
    const int before = count(list("Skills").firstItem.get());
    ItemRecord* added = nullptr;
    EXPECT_EQ(addDefined("Level0", added), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"The automatic items of 'Level0' stop at 'Level5': they add "
                                       "more than 20000 items."});
    // The added item itself is not counted against the bound, hence the extra 1.
    EXPECT_EQ(count(list("Skills").firstItem.get()), before + 1 + kMaxAutoItemsPerAdd);
}

// A kit of a large game system: forty packs of a hundred items each, one
// level below the kit, all brought in without a word.
TEST_F(AutoItemLimitsTest, ALargeKitIsAddedWhole) {
    std::string packs;
    for (int pack = 0; pack < 40; ++pack) {
        std::string items;
        for (int i = 0; i < 100; ++i)
            items += "Loops:Piece" + std::to_string(pack) + "_" + std::to_string(i) + ";";
        for (int i = 0; i < 100; ++i)
            define("Piece" + std::to_string(pack) + "_" + std::to_string(i), "");
        define("Pack" + std::to_string(pack), items);
        packs += "Loops:Pack" + std::to_string(pack) + ";";
    }
    define("Expedition", packs);
    const int before = count(list("Skills").firstItem.get());
    ItemRecord* added = nullptr;
    EXPECT_EQ(addDefined("Expedition", added), 1);
    // The message after << is evaluated only when the expectation fails, so front() isn't called
    // on an empty list.
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
    // The kit, its 40 packs and their 4000 pieces: 4041 records, well below the 20000 allowed.
    EXPECT_EQ(count(list("Skills").firstItem.get()), before + 1 + 40 + 40 * 100);
}

TEST_F(AutoItemLimitsTest, LongTextsAndHugeRepeatCountsStayBounded) {
    // Directives that add nothing, repeated to about 1.5 million characters, so that reading the
    // text itself has to cope with its length.
    std::string text;
    for (int i = 0; i < 50000; ++i)
        text += "?nocharge;?charge;?if:1;?endif;";
    // Asks for two billion different random weapons when there are only three. The run must end
    // once these are drawn and not count through the rest.
    text += "Gear:Rope;?nrand:2000000000;Gear:Weapons";
    define("Heap", text);
    ItemRecord* added = nullptr;
    EXPECT_EQ(addDefined("Heap", added), 1);
    // Rope and the three weapons, then nothing unique is left to draw.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"There are no more unique items available to be selected at "
                                       "random."});
    int autoItems = 0;
    // An automatic item carries the id of the item that added it, which separates the new items
    // from those Skills already had.
    for (ItemRecord* item = list("Skills").firstItem.get(); item; item = item->next.get())
        autoItems += item->extras().autoParent == added->extras().autoId;
    EXPECT_EQ(autoItems, 4);
}

TEST_F(AutoItemLimitsTest, DataSheetsAreNamedByPlainFileNamesOnly) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"emberfall_gear.cds", true},
        {"other.cds", true},
        {"../emberfall_gear.cds", false},
        {"sub/x.cds", false},
        {"sub\\x.cds", false},
        {"C:x.cds", false},
        {"\\\\server\\share\\x.cds", false},
        {"NUL", false},
        {"..", false},
        {"", false},
    };
    // Paths, drive prefixes, server shares, device names, the parent folder and the empty name are
    // all refused. Each refusal must give exactly one message, and an accepted name none.
    for (const auto& c : cases) {
        EXPECT_EQ(acceptAutoItemDataSheetName(sheet, c.name, "Kit"), c.accepted) << c.name;
        EXPECT_EQ(messages.texts().size(), c.accepted ? 0u : 1u) << c.name;
        messages.clear();
    }
}

} // namespace
