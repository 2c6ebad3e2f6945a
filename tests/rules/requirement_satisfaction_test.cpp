/*
 * Checks how the requirements of a sheet item are made to hold, from the level that one comparison
 * needs up to items being added to a list or raised there. The early tests call the single steps
 * directly: choosing a level, collecting the failing terms, walking a chain of terms, and spotting
 * circles. The later ones run the whole path on a SatisfySheet and compare the list's contents and
 * the recorded messages with what is expected. SatisfyingItem links, inner to outer, carry what is
 * already being satisfied, and requirements that lead back to themselves are recognised by them.
 */
#include "rules/requirement_satisfaction.h"

#include "sheet/item_find.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds a term without the parser, so fields not set here keep their defaults. valueText matters
// just where a message quotes the value.
RequirementTerm comparison(int32_t op, ExprValue value, const char* valueText = "") {
    RequirementTerm term;
    term.kind = kReqItemValue;
    term.op = op;
    term.value = std::move(value);
    term.valueText = valueText;
    return term;
}

// Levels are whole numbers, so strict operators step by one: "<12" gives 11 and ">12" gives 13.
// Equals cuts 7.9 to 7 and passes a string through unchanged.
TEST(SetLevel, LevelThatMakesTheComparisonHold) {
    const struct {
        int32_t op;
        ExprValue value;
        const char* level;
    } cases[] = {
        {kReqGreaterEqual, ExprValue(12), "12"}, {kReqLess, ExprValue(12), "11"},
        {kReqGreater, ExprValue(12), "13"},      {kReqLessEqual, ExprValue(-3), "-3"},
        {kReqEqual, ExprValue(7.9), "7"},        {kReqEqual, ExprValue("Gold"), "Gold"},
    };
    MessageRecorder recorder;
    for (const auto& c : cases)
        EXPECT_EQ(setLevel(comparison(c.op, c.value)), std::optional<std::string>(c.level));
    EXPECT_TRUE(recorder.messages().empty());
}

TEST(SetLevel, RefusedLevelsGiveNoneAfterAMessage) {
    MessageRecorder recorder;
    // A string has no next higher value, so no level can satisfy ">". The message quotes
    // valueText, quotation marks included, not the value itself.
    EXPECT_EQ(setLevel(comparison(kReqGreater, ExprValue("Gold"), "\"Gold\"")), std::nullopt);
    EXPECT_EQ(setLevel(comparison(kReqNoOperator, ExprValue(3))), std::nullopt);
    ASSERT_EQ(recorder.messages().size(), 2u);
    EXPECT_EQ(recorder.messages()[0].text,
              "Only equals allowed in requirements using string values: \"Gold\"");
    EXPECT_EQ(recorder.messages()[0].caption, "Incorrect Requirement");
    EXPECT_EQ(recorder.messages()[1].text, "error in setLevel");
}

TEST(CollectFailingTerms, OnlyFailingTermsInTextOrder) {
    RulesSheet sheet;
    sheet.addItem("Sword");
    ItemRecord& item = sheet.addItem("Knight");
    // Sword is on the sheet and $1 is true, so Axe, Bow and $0 are what remains of the five terms.
    item.requirement = "Sword;Axe|Bow~$1~$0";
    std::vector<RequirementTerm> chain;
    ASSERT_EQ(collectFailingTerms(&sheet.sheet, sheet.list, item, chain), 1);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].item, "Axe");
    // A kept term keeps the connector that followed it in the text. Bow still has its "~" although
    // the $1 after it was dropped.
    EXPECT_EQ(chain[0].connector, kReqOr);
    EXPECT_EQ(chain[1].item, "Bow");
    EXPECT_EQ(chain[1].connector, kReqThen);
    EXPECT_EQ(chain[2].item, "0");
    EXPECT_EQ(chain[2].connector, kReqEnd);

    MessageRecorder recorder;
    // "#x" is no count, so the parse fails and the result is 0. Axe, collected before the error,
    // stays in the chain, so a caller has to look at the result and not at the chain's size.
    item.requirement = "Axe;#x,Gear";
    chain.clear();
    EXPECT_EQ(collectFailingTerms(&sheet.sheet, sheet.list, item, chain), 0);
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST(SatisfyTerms, BlockByBlockSkippingRunsAfterOneHeld) {
    // "~" ends a block, and each block must hold. Inside one, "|" separates runs joined by ";",
    // and the first run that holds lets the rest be skipped. In "A;B|C" with B and C holdable, A
    // fails, B is still tried, and C saves the block. In "A~B" the failure of A does not keep B
    // from being tried.
    const struct {
        const char* text;
        std::vector<std::string> holdable; // terms the satisfier can make hold
        std::vector<std::string> tried;
        bool satisfied;
    } cases[] = {
        {"A~B", {"A", "B"}, {"A", "B"}, true}, {"A|B", {"A", "B"}, {"A"}, true},
        {"A|B", {"B"}, {"A", "B"}, true},      {"A;B|C", {"B", "C"}, {"A", "B", "C"}, true},
        {"A~B", {"B"}, {"A", "B"}, false},     {"A;B~C", {"A", "C"}, {"A", "B", "C"}, false},
    };
    for (const auto& c : cases) {
        std::vector<RequirementTerm> chain;
        // Each parse fills the term just appended and returns where the next one starts. The texts
        // must be well formed, since a null result would end in a bad read.
        for (const char* rest = c.text; *rest != '\0';) {
            chain.emplace_back();
            rest = parseRequirementTermNames(nullptr, rest, chain.back());
        }
        std::vector<std::string> tried;
        const bool satisfied = satisfyTerms(chain, [&](RequirementTerm& term) {
            // Recorded before the answer is known, so failed attempts count as tried too.
            tried.push_back(term.item);
            return std::find(c.holdable.begin(), c.holdable.end(), term.item) != c.holdable.end();
        });
        EXPECT_EQ(satisfied, c.satisfied) << c.text;
        EXPECT_EQ(tried, c.tried) << c.text;
    }
}

TEST(SatisfyTerms, SatisfiedTermsAreNotTriedAgain) {
    std::vector<RequirementTerm> chain(1);
    parseRequirementTermNames(nullptr, "A", chain[0]);
    chain[0].flags |= kReqSatisfied;
    // The satisfier both reports a failure and returns false, so a needless call would show in the
    // result as well.
    EXPECT_TRUE(satisfyTerms(chain, [](RequirementTerm& term) {
        ADD_FAILURE() << "tried " << term.item;
        return false;
    }));
}

TEST(IsBeingSatisfied, NamesAndListsWithoutCase) {
    // An empty list name on either side matches any list. Sword is held under Skills, so asking
    // for it in Gear fails, while Shield, held without a list, matches Gear.
    const SatisfyingItem outer{nullptr, "Sword", "Skills"};
    const SatisfyingItem inner{&outer, "Shield", ""};
    EXPECT_TRUE(isBeingSatisfied(&inner, "sword", "SKILLS"));
    EXPECT_TRUE(isBeingSatisfied(&inner, "Sword", ""));
    EXPECT_FALSE(isBeingSatisfied(&inner, "Sword", "Gear"));
    EXPECT_TRUE(isBeingSatisfied(&inner, "SHIELD", "Gear"));
    EXPECT_FALSE(isBeingSatisfied(&inner, "Bow", ""));
    EXPECT_FALSE(isBeingSatisfied(nullptr, "Sword", ""));
}

TEST(LeadsToRecursion, FollowsRequiredMasterItemsOnce) {
    RulesSheet sheet;
    // K and Present require each other among the masters, but an item already on the sheet needs
    // no adding, so its master's requirement is not followed.
    sheet.addItem("Present");
    // The master items: name and requirement.
    const std::pair<const char*, const char*> masters[] = {
        {"A", "B"},       {"B", "x@@Opt~A"}, {"C", "D"},         {"D", ""}, {"E", "Gear:Sword"},
        {"F", "G;H"},     {"G", "J"},        {"H", "J|Nothing"}, {"J", ""}, {"K", "Present"},
        {"Present", "K"}, {"L", "!M"},       {"M", "L"},
    };
    std::unique_ptr<ItemRecord> first;
    // slot points at the owning pointer to fill next, which appends in table order without a
    // special case for the first item.
    std::unique_ptr<ItemRecord>* slot = &first;
    for (const auto& [name, requirement] : masters) {
        *slot = std::make_unique<ItemRecord>();
        (*slot)->name = name;
        (*slot)->requirement = requirement;
        slot = &(*slot)->next;
    }
    // The list name is ignored because all masters share one chain. x and Nothing are not in it,
    // and the walk has to go on past them: B reaches A just after x.
    const MasterItemFinder findMaster = [&](const std::string& name, const std::string&) {
        return findItemByName(first.get(), name, false);
    };
    const SatisfyingItem chain{nullptr, "Sword", "Gear"};
    const struct {
        const char* candidate;
        bool recursive;
    } cases[] = {
        {"A", true},               // A and B require each other
        {"C", false}, {"E", true}, // Sword is being satisfied
        {"F", false},              // J is reached twice, but not in a circle
        {"K", false},              // Present holds already
        {"L", false},              // a negated term adds nothing
    };
    for (const auto& c : cases) {
        ItemRecord* candidate = findItemByName(first.get(), c.candidate, false);
        // The candidate is dereferenced below, so a missing one must end the test here.
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(leadsToRecursion(&sheet.sheet, *sheet.list, findMaster, *candidate, &chain),
                  c.recursive)
            << c.candidate;
    }
}

// A sheet whose list "Skills" draws on the master category "Skills", and a
// requiring item outside the list.
struct SatisfySheet {
    // The list finds its masters through its category name. The masters' level of 10 is what an
    // item added without a comparison shows.
    SatisfySheet() {
        sheet.list->name = "Skills";
        sheet.list->category = "Skills";
        for (const char* name : {"Sword", "Axe", "Bow"})
            sheet.addMaster("Skills", name).levelText = "10";
        requiring.name = "Knight";
    }

    // Satisfies the text as the requiring item's requirements.
    int satisfy(const char* requirement) {
        // The text is replaced on each call, so a test can satisfy several requirements in turn on
        // one sheet. The null chain means nothing is being satisfied yet.
        requiring.requirement = requirement;
        return satisfyItemRequirements(sheet.sheet, sheet.list, requiring, nullptr);
    }

    // The list's items as "name=value".
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const ItemRecord* item = sheet.list->firstItem.get(); item; item = item->next.get()) {
            // forceInteger changes its argument, so it gets a copy and the item keeps its own
            // value.
            ExprValue value = item->value;
            forceInteger(value);
            out.push_back(textOrEmpty(item->name) + "=" + std::to_string(value.integer()));
        }
        return out;
    }

    // Adds an item directly, without a requirement. addItemToList is handed the owning pointer, so
    // the record is looked up again by name. The add must succeed, as the result is dereferenced
    // unchecked.
    ItemRecord& present(const char* name, const char* level) {
        std::unique_ptr<ItemRecord> item = std::make_unique<ItemRecord>();
        item->name = name;
        item->levelText = level;
        addItemToList(sheet.sheet, sheet.list, nullptr, item, nullptr, nullptr);
        return *findItemByName(sheet.list->firstItem.get(), name, false);
    }

    RulesSheet sheet;
    ItemRecord requiring;
};

TEST(SatisfyItemRequirements, AddsOrRaisesTheRequiredItems) {
    // A comparison moves the level just far enough: "<12" turns 14 into 11, while 15 already meets
    // ">=12" and stays. A bare name asks for presence alone, so level 4 is kept. The last row adds
    // nothing and still returns 1 although $0 is false, so a result of 1 does not mean that the
    // requirements hold.
    const struct {
        const char* requirement;
        const char* presentLevel; // of Sword; null: absent
        std::vector<std::string> listed;
    } cases[] = {
        {"Sword", nullptr, {"Sword=10"}},
        {"Sword~Axe", nullptr, {"Sword=10", "Axe=10"}},
        {"Sword|Axe", nullptr, {"Sword=10"}},
        {"Sword;Skills:Bow", nullptr, {"Sword=10", "Bow=10"}},
        {"Sword>=12", nullptr, {"Sword=12"}},
        {"Sword>=12", "10", {"Sword=12"}},
        {"Sword<12", "14", {"Sword=11"}},
        {"Sword>12", "10", {"Sword=13"}},
        {"Sword>=12", "15", {"Sword=15"}},
        {"Sword", "4", {"Sword=4"}},
        {"!Bow;$0;#3,Skills;#2,1,Skills", "10", {"Sword=10"}},
    };
    for (const auto& c : cases) {
        SatisfySheet s;
        if (c.presentLevel)
            s.present("Sword", c.presentLevel);
        MessageRecorder recorder;
        EXPECT_EQ(s.satisfy(c.requirement), 1) << c.requirement;
        EXPECT_EQ(s.listed(), c.listed) << c.requirement;
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{}) << c.requirement;
    }
}

TEST(SatisfyTerm, TermsThatCannotBeMadeToHoldFailWithOneMessage) {
    // satisfyTerm is called directly because its result shows the failure, which
    // satisfyItemRequirements can hide behind a 1.
    const struct {
        const char* requirement;
        const char* message;
    } cases[] = {
        {"Axe>\"Gold\"", "Only equals allowed in requirements using string values: \"Gold\""},
        {"Spear", "Item 'Spear' not found in category 'Skills'."},
        {"Spells:Fireball", "List 'Spells' doesn't exist -- can't add item."},
        {"Sword@@Keen", "Cannot find option Keen in data sheet"},
    };
    for (const auto& c : cases) {
        SatisfySheet s;
        ItemRecord& sword = s.present("Sword", "10");
        // Created before the parse, so a message from parsing would also break the count of one.
        MessageRecorder recorder;
        RequirementTerm term;
        parseRequirementTerm(&s.sheet.sheet, &s.requiring, c.requirement, term);
        EXPECT_FALSE(satisfyTerm(s.sheet.sheet, s.sheet.list, s.requiring, term, nullptr))
            << c.requirement;
        EXPECT_EQ(recorder.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(s.listed(), std::vector<std::string>{"Sword=10"}) << c.requirement;
        EXPECT_EQ(textOrEmpty(sword.levelText), "10") << c.requirement;
    }
}

TEST(SatisfyItemRequirements, MissingCategoryAndFullListAddNothing) {
    SatisfySheet s;
    MessageRecorder recorder;
    s.sheet.list->category = "Spells";
    EXPECT_EQ(s.satisfy("Sword"), 1);
    s.sheet.list->category = "Skills";
    s.present("Axe", "1");
    // Set after Axe is in, which makes the list exactly full.
    s.sheet.list->maxItems = 1;
    EXPECT_EQ(s.satisfy("Sword"), 1);
    EXPECT_EQ(s.listed(), std::vector<std::string>{"Axe=1"});
    EXPECT_EQ(
        recorder.texts(),
        (std::vector<std::string>{"Category 'Spells' doesn't exist (specified for list 'Skills').",
                                  "List 'Skills' is full; cannot add 'Sword'"}));
}

TEST(SatisfyItemRequirements, AddedItemsHaveTheirOwnRequirementsSatisfiedFirst) {
    SatisfySheet s;
    s.sheet.addMaster("Skills", "Riding").requirement = "Bow>=12";
    MessageRecorder recorder;
    EXPECT_EQ(s.satisfy("Riding"), 1);
    // Bow comes first because Riding's requirement is satisfied before Riding is added. Riding's
    // master has no level, hence 0.
    EXPECT_EQ(s.listed(), (std::vector<std::string>{"Bow=12", "Riding=0"}));
    EXPECT_TRUE(recorder.texts().empty());
}

TEST(SatisfyItemRequirements, MutualRequirementsStopAtTheItemMetAgain) {
    SatisfySheet s;
    s.sheet.addMaster("Skills", "Fencing").requirement = "Parry";
    s.sheet.addMaster("Skills", "Parry").requirement = "Fencing";
    MessageRecorder recorder;
    EXPECT_EQ(s.satisfy("Fencing"), 1);
    // Fencing needs Parry, and Parry needs Fencing again, which gives the message and stops the
    // descent. Parry is then added, and Fencing after it, so the circle costs neither item its
    // place.
    EXPECT_EQ(s.listed(), (std::vector<std::string>{"Parry=0", "Fencing=0"}));
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Recursive item requirement for 'Fencing'"});

    s.requiring.name = "Fencing";
    recorder.clear();
    // Here the requiring item itself is in the chain, apart from case, so the call refuses at once
    // with 0. Its requirement text is still the one set by satisfy above.
    const SatisfyingItem chain{nullptr, "fencing", "SKILLS"};
    EXPECT_EQ(satisfyItemRequirements(s.sheet.sheet, s.sheet.list, s.requiring, &chain), 0);
    EXPECT_EQ(recorder.messages().at(0).caption, "Recursive Requirement");
}

TEST(SatisfyItemRequirements, ALongChainOfRequirementsIsCutOff) {
    SatisfySheet s;
    // No name repeats, so the check for circles cannot end this descent; a limit on depth has to.
    for (int i = 0; i < 200; ++i)
        s.sheet.addMaster("Skills", "S" + std::to_string(i)).requirement =
            "S" + std::to_string(i + 1);
    MessageRecorder recorder;
    EXPECT_EQ(s.satisfy("S0"), 1);
    EXPECT_EQ(recorder.texts().size(), 1u);
    // S200 has no master, so reaching the end could give a single message too. The short list is
    // what proves the early stop.
    EXPECT_LT(s.listed().size(), 100u);
}

TEST(SatisfyItemRequirements, OptionTermsGiveTheItemTheOption) {
    SatisfySheet s;
    // The option sits inside a folder, so the search for Keen must descend into the tree.
    auto tree = std::make_unique<OptionTreeNode>();
    tree->nodeFlags = OptionTreeNode::kFolder;
    tree->folderName = "Edges";
    tree->firstChild = std::make_unique<OptionTreeNode>();
    tree->firstChild->option.kind = kOptionText;
    tree->firstChild->option.name = "Keen";
    tree->firstChild->option.value = "yes";
    s.sheet.gameSystem.optionDefinitions = std::move(tree);
    ItemRecord& sword = s.present("Sword", "10");
    MessageRecorder recorder;
    // Sword is present, so it gains the option and the list stays as it was. Axe below is absent
    // and must be added first.
    EXPECT_EQ(s.satisfy("Sword@@*Keen"), 1);
    ASSERT_NE(sword.extras().options, nullptr);
    EXPECT_EQ(textOrEmpty(sword.extras().options->name), "Keen");
    EXPECT_EQ(s.listed(), std::vector<std::string>{"Sword=10"});

    EXPECT_EQ(s.satisfy("Axe@@Keen"), 1);
    const ItemRecord* axe = findItemByName(s.sheet.list->firstItem.get(), "Axe", false);
    ASSERT_NE(axe, nullptr);
    ASSERT_NE(axe->extras().options, nullptr);
    EXPECT_TRUE(recorder.texts().empty());
}

} // namespace
