/*
 * Checks how "?list" entries among a macro argument's choices turn into item names from a game
 * system's category. GearContext supplies a small system held in memory; one test fills a list
 * straight from an entry, the other goes through the offered values of a choice type and looks at
 * the message for an entry that fails.
 */
#include "macros/macro_arg_types.h"
#include "mds/macro_arg_choices.h"
#include "sheet/game_systems.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

std::unique_ptr<ItemRecord> makeItem(const char* name, const char* categories, int kind = 0) {
    auto item = std::make_unique<ItemRecord>();
    item->name = name;
    item->category = categories;
    item->kind = kind;
    return item;
}

// Gear: Sword, a sublist Packs (Rope, Lantern, a "see" entry) and Shield, Axe.
class GearContext : public MacroArgContext {
  public:
    GearContext() {
        DataSheetCategory& gear = system_.categories.emplace_back();
        gear.name = "Gear";
        std::unique_ptr<ItemRecord> packs = makeItem("Packs", "Tools", kItemKindSublist);
        packs->firstChild = makeItem("Rope", "Tools");
        packs->firstChild->next = makeItem("Lantern", "Tools;Light");
        packs->firstChild->next->next = makeItem("See Rope", "Tools");
        // Its category, Tools, would pass the empty filter; the flag is what keeps this entry out
        // of the five names expected for "?list:Gear:".
        packs->firstChild->next->next->flags2 |= kItem2See;
        gear.firstItem = makeItem("Sword", "Weapons");
        // Packs is moved in with its children already attached, and Shield then follows it as a
        // sibling, not as a child.
        gear.firstItem->next = std::move(packs);
        gear.firstItem->next->next = makeItem("Shield", "Armor");
        gear.firstItem->next->next->next = makeItem("Axe", "Weapons;Tools");
    }
    GameSystemRecord* gameSystem() override { return &system_; }
    std::string gameSystemName() override { return "Emberfall"; }

  private:
    GameSystemRecord system_;
};

TEST(MacroArgChoicesTest, ListEntriesOfferTheCategorysItemsThatPassTheFilter) {
    // count is the value returned, with -1 for an entry that cannot be filled. "Gea" fails because
    // a category is not matched by the start of its name.
    struct Case {
        const char* entry;
        int count;
        Names names;
    };
    // In this order: a ';' filter follows another one.
    const Case cases[] = {
        {"?list:Gear:", 5, {"Axe", "Lantern", "Rope", "Shield", "Sword"}},
        {"?list: gear : Weapons", 2, {"Axe", "Sword"}},
        {"?list:Gear:Armor;Light", 2, {"Lantern", "Shield"}},
        {"?list:Gear:Weapons;Light", 3, {"Axe", "Lantern", "Sword"}},
        {"?list:Gear:!Tools", 2, {"Shield", "Sword"}},
        {"?list:Gea:", -1, {"old"}},
        {"?list", -1, {"old"}},
    };
    GearContext context;
    for (const Case& c : cases) {
        // The old content shows both outcomes: a filled list replaces it, a failed one leaves it
        // alone.
        Names names{"old"};
        EXPECT_EQ(fillListFromCategory(names, &context, c.entry), c.count) << c.entry;
        EXPECT_EQ(names, c.names) << c.entry;
    }
}

TEST(MacroArgChoicesTest, OfferedValuesReportAListEntryThatCannotBeFilled) {
    MessageRecorder recorder;
    GearContext context;
    ChooseArgType type("t", "T", "P");
    // The keyword is recognized in capitals too, so the third entry is reported and dropped, while
    // "?other" is no list entry and stays as it is.
    type.values = {"First", "?list:Gear:Weapons", "?LIST:Nosuch:x", "?other"};
    EXPECT_EQ(offeredArgValues(type, &context, nullptr),
              (Names{"First", "Axe", "Sword", "?other"}));
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Incorrect Choice Directive");
    EXPECT_EQ(recorder.messages()[0].type, unsigned{kMessageExclamation});
    EXPECT_EQ(recorder.texts()[0],
              "The '?LIST:Nosuch:x' directive is incorrectly formatted, or the list does not "
              "exist, or no data sheets have been loaded for Emberfall.");
}

} // namespace
