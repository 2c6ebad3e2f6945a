// Adding the sample kits: each brings exactly the items, options and values
// its automatic items name, and removing the kit takes them away again.

#include "tests/items/auto_item_sheet.h"

#include "core/dice.h"
#include "items/auto_items.h"
#include "items/edit_dialog_choice.h"

namespace {

using Names = std::vector<std::string>;

// Adds kits to a sample sheet and checks what their automatic items leave behind: names and order,
// fields of single records, questions asked and messages raised. Most tests take a snapshot with
// state(), add a kit, inspect the lists, delete the kit and expect the snapshot back, so an item,
// option or adjusted value left over shows up as a difference. Answers, random seeds and callbacks
// must be in place before the kit is added, because its directives run during that call. Short
// made-up kits go through define and addDefined, and forgetDefined clears them between rounds.
class AutoItemsTest : public AutoItemSheetTest {
  protected:
    // The names the list gained after the kit, in order.
    Names addedAfter(SheetListRecord& in, const ItemRecord& kit) {
        Names names = namesOf(in.firstItem.get());
        // The search stops at the first record with the kit's name, so an earlier kit of the same
        // name would widen the result. A kit that is not found gives an empty list, just like a
        // kit that added nothing.
        auto at = std::find(names.begin(), names.end(), textOrEmpty(kit.name));
        return at == names.end() ? Names{} : Names(at + 1, names.end());
    }
};

TEST_F(AutoItemsTest, CampKitChargesAsToldAndKeepsAFixedCost) {
    SheetListRecord& skills = list("Skills");
    const SheetState before = state();
    ItemRecord* kit = addKit("Camp Kit", skills);
    EXPECT_NE(kit->extras().autoId, 0);
    EXPECT_EQ(addedAfter(skills, *kit), (Names{"Bedroll", "Rope", "Lantern", "Fishing Kit"}));
    // Each added record points back to the kit through autoParent, which holds the kit's autoId;
    // that is why the id must not be 0. Lantern is the one item expected to carry kItemExcluded.
    for (const char* name : {"Bedroll", "Rope", "Lantern", "Fishing Kit"}) {
        ItemRecord* added = item(skills, name);
        EXPECT_EQ(added->extras().autoParent, kit->extras().autoId) << name;
        EXPECT_TRUE(added->hasFlag(kItemAutoAdded)) << name;
        EXPECT_EQ(added->hasFlag(kItemExcluded), std::string(name) == "Lantern") << name;
        EXPECT_EQ(textOrEmpty(added->extras().sourceCategory), "Gear") << name;
    }
    ItemRecord* fishing = item(skills, "Fishing Kit");
    EXPECT_EQ(fishing->cost, 2.0);
    EXPECT_TRUE(fishing->hasFlag(kItemKeepCost));
    // The streamed front() is evaluated only when the check fails, and then the list has at least
    // one message.
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();

    ASSERT_EQ(deleteListItem(sheet, &skills, *kit, nullptr, true, true), 1);
    EXPECT_EQ(state(), before);
}

// Lives outside the test because the script runner is a lambda without captures and can reach only
// objects of static storage.
std::vector<std::string> scriptedItems;

TEST_F(AutoItemsTest, AnAddedItemWithAScriptRunsItOnceUnlessItsEntryIsTheScript) {
    ItemRecord* rope = findItemByName(category("Gear").firstItem.get(), "Rope", false);
    ItemRecord* lantern = findItemByName(category("Gear").firstItem.get(), "Lantern", false);
    ASSERT_TRUE(rope && lantern);
    // The scripts are put on the category's own records, the source the kit copies from, so they
    // must be in place before addKit and are taken off again afterwards.
    rope->editExtras().script = std::string("x=1");
    lantern->editExtras().script = std::string("x=2");
    // Both items now have a script, but Lantern's edit mode says that its entry is the script.
    // That is the case in which the runner must not be called.
    setItemEditDlg(*lantern, kEditModeScript);
    scriptedItems.clear();
    setAutoItemScriptRunner(
        [](CharacterSheet&, ItemRecord& item) { scriptedItems.push_back(textOrEmpty(item.name)); });
    addKit("Camp Kit", list("Skills"));
    setAutoItemScriptRunner(nullptr);
    rope->editExtras().script.reset();
    lantern->editExtras().script.reset();
    setItemEditDlg(*lantern, 0);
    // One name proves both halves: Rope ran once and not twice, and Lantern did not run.
    EXPECT_EQ(scriptedItems, Names{"Rope"});
}

TEST_F(AutoItemsTest, ScoutKitTakesOneBranchAndMarksWhatFollows) {
    SheetListRecord& skills = list("Skills");
    const SheetState before = state();
    ItemRecord* wits = item(list("Attributes"), "Wits");
    // A copy, because the kit's wits+1 adjustment changes the attribute while it is on the sheet.
    const ExprValue witsBefore = wits->value;
    ItemRecord* kit = addKit("Scout Kit", skills);
    EXPECT_EQ(addedAfter(skills, *kit), (Names{"Dagger", "Climbing Rope", "Juggling"}));

    ItemRecord* rope = item(skills, "Climbing Rope");
    // The display name replaces the item's name, and sourceName keeps the name it has in its
    // category.
    EXPECT_EQ(textOrEmpty(rope->extras().sourceName), "Rope");
    EXPECT_EQ(textOrEmpty(rope->extras().adjustments), "wits+1");
    EXPECT_EQ(textOrEmpty(rope->category), "Gear;Scouting");
    EXPECT_TRUE(rope->hasFlag2(kItem2NoPrereq));
    EXPECT_EQ(wits->value, ExprValue(witsBefore.integer() + 1));

    // ?clear dropped the adjustment and the flags; Tamsin's own Juggling
    // comes first, the kit's is the last record.
    ItemRecord* last = skills.firstItem.get();
    // Walks the top-level records to the end, since a search by name could return the other
    // Juggling. The list holds at least the kit, so the first pointer is not null.
    while (last->next)
        last = last->next.get();
    EXPECT_EQ(textOrEmpty(last->name), "Juggling");
    EXPECT_EQ(textOrEmpty(last->levelText), "2");
    EXPECT_EQ(last->cost, 10.0);
    EXPECT_FALSE(last->hasFlag2(kItem2NoPrereq));
    EXPECT_EQ(textOrEmpty(last->extras().adjustments).find("wits"), std::string::npos);

    ASSERT_EQ(deleteListItem(sheet, &skills, *kit, nullptr, true, true), 1);
    EXPECT_EQ(state(), before);
}

TEST_F(AutoItemsTest, QuartermastersChestFillsTheGearListWithOptions) {
    SheetListRecord& skills = list("Skills");
    SheetListRecord& gear = list("Gear");
    const SheetState before = state();
    const Names gearBefore = namesOf(gear.firstItem.get());
    ItemRecord* kit = addKit("Quartermaster's Chest", skills);
    // The kit itself sits in Skills, but its items go to Gear, so nothing may follow it here.
    EXPECT_EQ(addedAfter(skills, *kit), Names{});
    Names expected = gearBefore;
    for (const char* name : {"Rope", "Lantern", "Bedroll", "Sling"})
        expected.push_back(name);
    EXPECT_EQ(namesOf(gear.firstItem.get()), expected);

    // Counts back from the end of the gear list: 0 is Sling and 3 is Rope. With two items there
    // before, expected has six names, and added(3) takes 6 - 1 - 3 = 2 steps to reach index 2, the
    // first new record.
    auto added = [&](int fromEnd) {
        ItemRecord* record = gear.firstItem.get();
        for (int i = 0; i < static_cast<int>(expected.size()) - 1 - fromEnd; ++i)
            record = record->next.get();
        return record;
    };
    // Grade=3 applies to Rope alone, while Stamp=2 stays in force for the three items after it.
    // Bedroll shows that a lasting option and a further one can meet on the same item.
    EXPECT_EQ(optionsOf(*added(3)), Names{"Grade=3 q:sealed"});
    EXPECT_EQ(optionsOf(*added(2)), Names{"Stamp=2"});
    EXPECT_EQ(optionsOf(*added(1)), (Names{"Stamp=2", "Grade=Fine ref:juggling"}));
    EXPECT_EQ(optionsOf(*added(0)), Names{"Stamp=2"});
    // The link to the kit must hold across lists, as deleting the kit from Skills has to clear
    // Gear as well.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(added(i)->extras().autoParent, kit->extras().autoId);

    ASSERT_EQ(deleteListItem(sheet, &skills, *kit, nullptr, true, true), 1);
    EXPECT_EQ(state(), before);
}

TEST_F(AutoItemsTest, WeaponRackReusesWhatItHasAndFillsAPack) {
    SheetListRecord& skills = list("Skills");
    const SheetState before = state();
    ItemRecord* kit = addKit("Weapon Rack", skills);
    // The brackets enclose what lies inside the Pack, so Tinderbox and Rope are its children and
    // not neighbours.
    EXPECT_EQ(addedAfter(skills, *kit),
              (Names{"Dagger", "Dagger", "Hunting Knife", "Pack", "[", "Tinderbox", "Rope", "]"}));
    ItemRecord* knife = item(skills, "Hunting Knife");
    EXPECT_EQ(textOrEmpty(knife->extras().sourceName), "Dagger");
    ItemRecord* rope = item(skills, "Rope");
    // The parent is read on the next line, so a Rope at top level has to end the test here.
    ASSERT_NE(rope->parent, nullptr);
    EXPECT_EQ(textOrEmpty(rope->parent->name), "Pack");
    // Even inside the Pack, an item names the kit as its automatic parent, not the sublist that
    // holds it.
    EXPECT_EQ(rope->extras().autoParent, kit->extras().autoId);

    ASSERT_EQ(deleteListItem(sheet, &skills, *kit, nullptr, true, true), 1);
    EXPECT_EQ(state(), before);
}

TEST_F(AutoItemsTest, GamblersPurseDrawsEachWeaponOnce) {
    seedRandomNumbers(7);
    SheetListRecord& skills = list("Skills");
    const SheetState before = state();
    ItemRecord* kit = addKit("Gambler's Purse", skills);
    Names drawn = addedAfter(skills, *kit);
    // The order of the draws depends on the random numbers, so the names are sorted first. Three
    // different names then show that no weapon came up twice.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (Names{"Dagger", "Short Sword", "Sling"}));

    ASSERT_EQ(deleteListItem(sheet, &skills, *kit, nullptr, true, true), 1);
    EXPECT_EQ(state(), before);
}

TEST_F(AutoItemsTest, RandomPicksFollowWeightsAndEnterPickedSublists) {
    DataSheetCategory& draws = sheet.gameSystem->categories.emplace_back();
    draws.name = "Draws";
    auto record = [](const char* name, int kind, int weight) {
        auto item = std::make_unique<ItemRecord>();
        item->name = name;
        item->kind = kind;
        item->category = "Draws";
        setItemRand(*item, weight);
        return item;
    };
    // Builds Never (-1), Inner (3) and Heavy (5) side by side, with Deep (0) inside Inner. The
    // next and firstChild links own their records, while parent is a plain pointer back that has
    // to be set by hand.
    draws.firstItem = record("Never", kItemKindItem, -1);
    draws.firstItem->next = record("Inner", kItemKindSublist, 3);
    draws.firstItem->next->firstChild = record("Deep", kItemKindItem, 0);
    draws.firstItem->next->firstChild->parent = draws.firstItem->next.get();
    draws.firstItem->next->next = record("Heavy", kItemKindItem, 5);
    SheetListRecord& skills = list("Skills");
    // Several seeds are tried because the outcome must not depend on the order in which Inner and
    // Heavy come up.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        seedRandomNumbers(seed);
        // Three picks are asked for, but only Inner and Heavy can be drawn. The third pick finds
        // nothing and raises the message checked below, yet the run still counts as successful.
        // Deep arrives in place of Inner, and its weight of 0 does not bar it.
        define("Drawer", "?nrand:3;Draws:");
        ItemRecord* drawer = nullptr;
        EXPECT_EQ(addDefined("Drawer", drawer), 1);
        Names drawn = addedAfter(skills, *drawer);
        std::sort(drawn.begin(), drawn.end());
        // A negative weight is never drawn; a drawn sublist gives one of its items.
        EXPECT_EQ(drawn, (Names{"Deep", "Heavy"})) << seed;
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{
                      "There are no more unique items available to be selected at random."});
        // The recorder outlives each round, so old messages would spoil the next comparison.
        messages.clear();
        ASSERT_EQ(deleteListItem(sheet, &skills, *drawer, nullptr, true, true), 1);
        forgetDefined();
    }
}

TEST_F(AutoItemsTest, AdventurersChoiceAsksAndAddsWhatWasChosen) {
    ScriptedQuestions questions;
    // Answers are used in the order given, and the numbers are positions in the names offered. The
    // first picks 0 and 2 of Rope, Lantern and Short Sword, the second the Bedroll, and the third
    // position 1 of Dagger and Sling.
    questions.answer({kQuestionOk, {0, 2}, {}});
    questions.answer({kQuestionOk, {0}, {}});
    questions.answer({kQuestionOk, {1}, {}});
    SheetListRecord& skills = list("Skills");
    const SheetState before = state();
    ItemRecord* kit = addKit("Adventurer's Choice", skills);
    EXPECT_EQ(questions.asked,
              (Names{"choose Pick your gear", "choose Something more", "choose A weapon"}));
    const ChooseItemsRequest& first = questions.chooseRequests[0];
    EXPECT_EQ(first.names, (Names{"Rope", "Lantern", "Short Sword"}));
    EXPECT_EQ(first.minimum, 1);
    EXPECT_EQ(first.maximum, 2);
    // Rope is taken already: only the bedroll is left to offer.
    EXPECT_EQ(questions.chooseRequests[1].names, Names{"Bedroll"});
    const ChooseItemsRequest& weapons = questions.chooseRequests[2];
    EXPECT_EQ(weapons.names, (Names{"Dagger", "Sling"}));
    EXPECT_TRUE(weapons.showCost);
    // Costs run parallel to the names: Dagger 5, Sling 2.
    EXPECT_EQ(weapons.costs, (std::vector<double>{5.0, 2.0}));
    // Two of two candidates are taken without asking.
    EXPECT_EQ(addedAfter(skills, *kit),
              (Names{"Rope", "Short Sword", "Bedroll", "Sling", "Spare Rope", "Bedroll"}));
    EXPECT_EQ(textOrEmpty(item(skills, "Spare Rope")->levelText), "1");

    ASSERT_EQ(deleteListItem(sheet, &skills, *kit, nullptr, true, true), 1);
    EXPECT_EQ(state(), before);
}

TEST_F(AutoItemsTest, OathkeepersPledgeAsksForValuesAndAReference) {
    std::vector<std::string> loaded;
    // A lambda without captures can use a static local but not the vector itself. The pointer is
    // set anew on each run, as the vector lives only as long as the test.
    static std::vector<std::string>* loads = nullptr;
    loads = &loaded;
    setAutoItemDataSheetLoader([](CharacterSheet&, const std::string& name) {
        loads->push_back(name);
        return true;
    });
    ScriptedQuestions questions;
    // The option question is answered with text, the reference and value questions with a
    // position: candidate 0, and then position 1 of Silver and Iron, which is Iron.
    questions.answer({kQuestionOk, {}, "Rough"});
    questions.answer({kQuestionOk, {0}, {}});
    questions.answer({kQuestionOk, {1}, {}});
    SheetListRecord& skills = list("Skills");
    ItemRecord* kit = addKit("Oathkeeper's Pledge", skills);
    setAutoItemDataSheetLoader(nullptr);

    EXPECT_EQ(loaded, Names{"emberfall_gear.cds"});
    EXPECT_EQ(questions.asked, (Names{"option Grade of the pledge",
                                      "reference Sworn by which skill?", "value Which oath?"}));
    EXPECT_EQ(questions.optionRequests[0].entries, (Names{"Fine", "Rough"}));
    // Stops the test before candidate 0 is read from an empty list.
    ASSERT_FALSE(questions.referenceRequests[0].candidates.empty());
    ItemRecord* sworn = questions.referenceRequests[0].candidates[0];
    EXPECT_EQ(questions.valueChoices[0], (Names{"Silver", "Iron"}));
    EXPECT_EQ(addedAfter(skills, *kit), (Names{"Rope", "Lantern"}));
    EXPECT_EQ(optionsOf(*item(skills, "Rope")), Names{"Grade=Rough"});
    // The chosen reference is written into the option by the variable name of the skill, not by
    // its display name.
    EXPECT_EQ(optionsOf(*item(skills, "Lantern")),
              Names{"Grade=Rough ref:" + textOrEmpty(sworn->varName)});
    EXPECT_EQ(findSymbol(*sheet.symbols, "oathName")->value, ExprValue("Iron"));
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

TEST_F(AutoItemsTest, CancellingAValueStopsTheRunButCancellingAnOptionValueFailsIt) {
    SheetListRecord& skills = list("Skills");
    {
        ScriptedQuestions questions;
        questions.answer({kQuestionOk, {}, "Fine"});
        questions.answer({kQuestionOk, {0}, {}});
        // The value question comes last, so Rope and Lantern are already on the sheet when it is
        // cancelled and they stay there. Only the variable is never created.
        questions.answer({kQuestionCancel, {}, {}});
        ItemRecord* kit = addKit("Oathkeeper's Pledge", skills, 0);
        EXPECT_EQ(addedAfter(skills, *kit), (Names{"Rope", "Lantern"}));
        EXPECT_EQ(findSymbol(*sheet.symbols, "oathName"), nullptr);
        kit->flags2 |= kItem2DeleteAuto;
        // The first kit has to go before the second is added, because addedAfter starts from the
        // first record of that name.
        ASSERT_EQ(deleteListItem(sheet, &skills, *kit, nullptr, true, true), 1);
    }
    {
        ScriptedQuestions questions;
        // The option value is the first question, so cancelling it leaves nothing added, and the
        // reference and value questions are never reached.
        questions.answer({kQuestionCancel, {}, {}});
        ItemRecord* kit = addKit("Oathkeeper's Pledge", skills, 0);
        EXPECT_EQ(addedAfter(skills, *kit), Names{});
        EXPECT_EQ(questions.asked, Names{"option Grade of the pledge"});
    }
    EXPECT_TRUE(messages.texts().empty()) << messages.texts().front();
}

TEST_F(AutoItemsTest, DirectivesDecideWhatIsAddedOrStopTheRun) {
    // Every round adds a Pack and opens it, so each Pack lands inside the one before. Eleven
    // levels are more than ?open accepts.
    std::string elevenPacks;
    for (int i = 0; i < 11; ++i)
        elevenPacks += "Kits:Pack;?open;";
    struct Case {
        std::string text;
        int result;
        Names added;
        Names messages;
    };
    // When several conditions are true, only the first branch counts. An ?if without ?endif is
    // accepted at the end of the text. A result of 0 does not undo earlier work: in
    // Gear:Rope;?endif the Rope stays. An entry not found in its category is still added, under
    // its text without the category, as in Thing=3, and counts as success.
    const Case cases[] = {
        {"?if:0;Gear:Rope;?elseif:1;Gear:Lantern;?else;Gear:Sling;?endif", 1, {"Lantern"}, {}},
        {"?if:0;Gear:Rope;?elseif:0;Gear:Lantern;?else;Gear:Sling;?endif", 1, {"Sling"}, {}},
        {"?if:1;Gear:Rope;?elseif:1;Gear:Lantern;?else;Gear:Sling;?endif", 1, {"Rope"}, {}},
        {"?if:1;Gear:Rope;?if:0;Gear:Lantern;?endif;Gear:Sling", 1, {"Rope", "Sling"}, {}},
        {"?else;Gear:Rope", 0, {}, {"?else found without ?if in automatic item: Probe"}},
        {"Gear:Rope;?endif", 0, {"Rope"}, {"?endif found without ?if in automatic item: Probe"}},
        {"?cat:Nowhere;Rope", 0, {}, {"Source category 'Nowhere' does not exist (Probe)"}},
        {"?list:Nowhere;Gear:Rope",
         0,
         {},
         {"Target list 'Nowhere' referenced in autoitems list not found"}},
        {"?open;", 0, {}, {"?open error: No item added.", "Error with ?open/close in autoitems"}},
        {"Gear:Rope;?open;",
         0,
         {"Rope"},
         {"?open error: Last item added was not sublist: Rope.",
          "Error with ?open/close in autoitems"}},
        {elevenPacks,
         0,
         {"Pack", "[", "Tinderbox", "Pack", "["},
         {"?open overflow on Pack.", "Error with ?open/close in autoitems"}},
        {"Nowhere:Thing=3;Gear:Unknown Thing", 1, {"Thing=3", "Unknown Thing"}, {}},
        {"?opt:Nosuch=1;Gear:Rope", 0, {}, {"Cannot find option Nosuch for automatic item Rope."}},
        {"?itemref:Grade;", 0, {}, {"Item reference missing from ?itemref (Grade)"}},
        {"?nocharge;?rand;Gear:Nosuch",
         0,
         {},
         {"Unable to find sublist 'Nosuch' for automatic items"}},
    };
    SheetListRecord& skills = list("Skills");
    for (const Case& c : cases) {
        define("Probe", c.text);
        // Taken after define, so whatever the definition itself changes is on both sides of the
        // later comparison.
        const SheetState before = state();
        ItemRecord* probe = nullptr;
        EXPECT_EQ(addDefined("Probe", probe), c.result) << c.text;
        Names added = addedAfter(skills, *probe);
        // Only the leading names are compared, which lets the nested packs be described by their
        // first five. A list shorter than expected still fails.
        if (added.size() > c.added.size())
            added.resize(c.added.size());
        EXPECT_EQ(added, c.added) << c.text;
        EXPECT_EQ(messages.texts(), c.messages) << c.text;
        messages.clear();
        // Failed runs are cleaned up in the same way: deleting the probe must also remove what was
        // added before the stop.
        ASSERT_EQ(deleteListItem(sheet, &skills, *probe, nullptr, true, true), 1);
        EXPECT_EQ(state(), before) << c.text;
        forgetDefined();
    }
}

TEST_F(AutoItemsTest, AnAwaitedChosenItemIsNotAddedButGetsTheParentsId) {
    SheetListRecord& skills = list("Skills");
    define("Mentor", "Gear:Rope;Gear:Lantern").flags2 |= kItem2NoAutoDup;
    // Must exist before the kit is added, as the wait is served during that call. The capitals
    // show that the name is matched without regard to case.
    AwaitedChosenItem awaited("ROPE");
    ItemRecord* mentor = nullptr;
    ASSERT_EQ(addDefined("Mentor", mentor), 1);
    EXPECT_EQ(addedAfter(skills, *mentor), Names{"Lantern"}) << "the user's own Rope is awaited";
    EXPECT_EQ(awaited.handedOverId(), mentor->extras().autoId);
    // Without this check, two ids left at 0 would also pass the comparison above.
    EXPECT_NE(mentor->extras().autoId, 0);
    EXPECT_FALSE(AwaitedChosenItem::serve("Rope", "", 99)) << "one entry serves the wait";
}

} // namespace
