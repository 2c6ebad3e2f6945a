/*
 * Checks how a requirement for a number of items from a category, such as "#2,Skills:Combat", is
 * met from the master category. CategorySheet builds a small sheet and parses terms against it.
 * The first tests call the steps directly: find the candidates, add one or raise its level, drop
 * those that are settled, and count what is present. The later ones enter through
 * satisfyItemRequirements or satisfyTerm, which reach those steps through PickingHost in place of
 * a user. That host works from the globals picks and chooserRuns, so picks has to be set before a
 * call that gets as far as the chooser.
 */
#include "rules/category_satisfaction.h"

#include "sheet/item_find.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"
#include "valuation/item_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A list "Skills" drawing on the master category "Skills": Combat skills
// Sword, Axe and Bow, Fishing of Craft, Brawl in the sublist Unarmed, Riposte
// and Parry that require each other, Feint that leads to the requiring
// Knight, Knight itself; Sword present at level 10.
struct CategorySheet {
    CategorySheet() {
        sheet.list->name = "Skills";
        sheet.list->category = "Skills";
        const std::pair<const char*, const char*> masters[] = {
            {"Sword", ""},        {"Axe", ""},        {"Bow", ""},         {"Riposte", "Parry"},
            {"Parry", "Riposte"}, {"Feint", "Guard"}, {"Guard", "Knight"}, {"Knight", ""},
        };
        for (const auto& [name, requirement] : masters) {
            ItemRecord& master = sheet.addMaster("Skills", name);
            master.category = "Skills;Combat";
            // An item added for a term without a level keeps this one: Bow is listed as "Bow=10"
            // for "#2,Skills:Combat", but as "Bow=12" for ">=12".
            master.levelText = "10";
            master.requirement = requirement;
        }
        ItemRecord& fishing = sheet.addMaster("Skills", "Fishing");
        fishing.category = "Skills;Craft";
        ItemRecord& unarmed = sheet.addMaster("Skills", "Unarmed");
        unarmed.kind = kItemKindSublist;
        // Brawl hangs below the sublist and not beside the other masters, so it is offered only if
        // the search goes down into children.
        unarmed.firstChild = std::make_unique<ItemRecord>();
        unarmed.firstChild->name = "Brawl";
        unarmed.firstChild->category = "Combat";
        unarmed.firstChild->levelText = "10";
        present("Sword", "10");
        // Knight as the requiring item is a record of its own, apart from the master Knight and
        // never put in the list, so listed() does not show it.
        requiring.name = "Knight";
    }

    ItemRecord& present(const char* name, const char* level) {
        std::unique_ptr<ItemRecord> item = std::make_unique<ItemRecord>();
        item->name = name;
        item->category = "Skills;Combat";
        item->levelText = level;
        // The list may take the record over from this pointer, so the item is looked up again by
        // name for the return value.
        addItemToList(sheet.sheet, sheet.list, nullptr, item, nullptr, nullptr);
        return *findItemByName(sheet.list->firstItem.get(), name, false);
    }

    DataSheetCategory& master() { return sheet.gameSystem.categories.front(); }

    RequirementTerm term(const char* text) {
        RequirementTerm parsed;
        parseRequirementTerm(&sheet.sheet, &requiring, text, parsed);
        return parsed;
    }

    // The list's items as "name=level".
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        // Follows only the next links, so children of a listed item would not appear.
        for (const ItemRecord* item = sheet.list->firstItem.get(); item; item = item->next.get())
            out.push_back(textOrEmpty(item->name) + "=" + textOrEmpty(item->levelText));
        return out;
    }

    RulesSheet sheet;
    ItemRecord requiring;
};

// Keeps the order of the items, so comparisons against it also check the order of the candidates.
std::vector<std::string> namesOf(const std::vector<ItemRecord*>& items) {
    std::vector<std::string> names;
    for (const ItemRecord* item : items)
        names.push_back(textOrEmpty(item->name));
    return names;
}

TEST(FindCategoryCandidates, OffersTheMasterItemsTheTermCanUse) {
    // A chain names the items now being satisfied, each linked to the one before it. Candidates
    // that are on it, or whose requirements lead back to it, are not offered: with Knight there,
    // Guard and Feint drop out too. The lower-case "axe" still rules out Axe, so names match
    // without regard to case.
    const SatisfyingItem knight{nullptr, "Knight", "Skills"};
    const SatisfyingItem axeToo{&knight, "axe", ""};
    const struct {
        const char* term;
        bool inOwnList; // the requiring item is in the term's list
        const SatisfyingItem* chain;
        bool refuseBow;
        std::vector<std::string> offered;
    } cases[] = {
        // Riposte and Parry require each other; Feint leads to Knight.
        {"#2,Skills:Combat", false, &knight, false, {"Axe", "Bow", "Brawl"}},
        {"#2,Skills:Combat",
         false,
         nullptr,
         false,
         {"Axe", "Bow", "Feint", "Guard", "Knight", "Brawl"}},
        {"#2,Skills:Combat", true, nullptr, false, {"Axe", "Bow", "Feint", "Guard", "Brawl"}},
        {"#2,Skills:Combat", false, &axeToo, true, {"Brawl"}},
        // The present Sword at 10 fails the comparison.
        {"#2,Skills:Combat>=12", false, &knight, false, {"Sword", "Axe", "Bow", "Brawl"}},
        {"#2,Skills:Combat<12", false, &knight, false, {"Axe", "Bow", "Brawl"}},
        {"#1,Skills:*Craft", false, &knight, false, {"Fishing"}},
    };
    // Sword at level 10 already meets a term without a level, and "<12" as well, so it is offered
    // only for ">=12", where it still has to be raised. Riposte and Parry appear in no row because
    // each needs the other. With the requiring item in its own list and no chain, only Knight
    // itself is left out.
    for (const auto& c : cases) {
        CategorySheet s;
        RequirementTerm term = s.term(c.term);
        CategoryChoice choice{s.sheet.sheet,
                              *s.sheet.list,
                              c.inOwnList ? s.sheet.list : nullptr,
                              s.master(),
                              term,
                              s.requiring,
                              c.chain,
                              {}};
        // In its row the chain removes Axe, Feint, Guard and Knight, and this filter removes Bow,
        // which leaves only Brawl.
        if (c.refuseBow)
            choice.candidateFilter = [](ItemRecord& item, const ItemRecord*) {
                return textOrEmpty(item.name) != "Bow";
            };
        EXPECT_EQ(namesOf(findCategoryCandidates(choice)), c.offered) << c.term;
    }
}

TEST(FindCategoryCandidates, AddedCandidatesAreDroppedAndCounted) {
    CategorySheet s;
    RequirementTerm term = s.term("#3,Skills:Combat>=12");
    const SatisfyingItem knight{nullptr, "Knight", "Skills"};
    CategoryChoice choice{s.sheet.sheet, *s.sheet.list, nullptr, s.master(),
                          term,          s.requiring,   &knight, {}};
    // The candidates are Sword, Axe, Bow and Brawl, in master order; the indexes below rely on
    // that.
    std::vector<ItemRecord*> candidates = findCategoryCandidates(choice);
    // Sword is in the list but at 10, below 12, so it does not count yet.
    EXPECT_EQ(presentCount(choice), 0);
    MessageRecorder recorder;
    ASSERT_TRUE(addCategoryCandidate(choice, *candidates[0])); // raises Sword
    ASSERT_TRUE(addCategoryCandidate(choice, *candidates[2])); // adds Bow
    // Dropping waits until both are added because it shifts the entries: after Sword alone had
    // gone, index 2 would be Brawl instead of Bow.
    dropSettledCandidates(choice, candidates);
    EXPECT_EQ(namesOf(candidates), (std::vector<std::string>{"Axe", "Brawl"}));
    EXPECT_EQ(presentCount(choice), 2);
    // Sword is raised in place, not listed a second time.
    EXPECT_EQ(s.listed(), (std::vector<std::string>{"Sword=12", "Bow=12"}));
    EXPECT_TRUE(recorder.texts().empty());
    EXPECT_TRUE(s.sheet.sheet.flags & kSheetModified);
}

TEST(AddCategoryCandidate, ARefusedLevelLeavesThePresentItemAlone) {
    CategorySheet s;
    // A quoted value can only be tested for equality, so ">" leaves no level that could be given
    // to an item.
    RequirementTerm term = s.term("#2,Skills:Combat>\"Gold\"");
    CategoryChoice choice{s.sheet.sheet, *s.sheet.list, nullptr, s.master(),
                          term,          s.requiring,   nullptr, {}};
    MessageRecorder recorder;
    // Candidates are master items, so both are looked up there. Sword has a counterpart in the
    // list that could be raised, while Axe would have to be added; neither may change the list,
    // and each refusal gives one message.
    ItemRecord* sword = findItemByName(s.master().firstItem.get(), "Sword", false);
    ItemRecord* axe = findItemByName(s.master().firstItem.get(), "Axe", false);
    EXPECT_FALSE(addCategoryCandidate(choice, *sword));
    EXPECT_FALSE(addCategoryCandidate(choice, *axe));
    EXPECT_EQ(s.listed(), std::vector<std::string>{"Sword=10"});
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>(
                  2, "Only equals allowed in requirements using string values: \"Gold\""));
}

TEST(CategoryChoiceTexts, CaptionAndCounts) {
    CategorySheet s;
    const std::pair<const char*, const char*> cases[] = {
        {"#2,Skills:Combat", "Items in Combat for Knight"},
        {"#2,Skills:Combat>=12", "Items in Combat >= 12 for Knight"},
    };
    for (const auto& [text, caption] : cases) {
        RequirementTerm term = s.term(text);
        const CategoryChoice choice{s.sheet.sheet, *s.sheet.list, nullptr, s.master(),
                                    term,          s.requiring,   nullptr, {}};
        EXPECT_EQ(categoryChoiceCaption(choice), caption);
    }
    EXPECT_EQ(categoryCountText("&Required: %d; Present: %d", 2, 1), "&Required: 2; Present: 1");
    // Only the first two %d are filled in. A third one and the "%%" stay as they are, unlike in
    // printf.
    EXPECT_EQ(categoryCountText("%d of %d, %d%%", 3, 4), "3 of 4, %d%%");
}

// A chooser that adds the named candidates in turn, as the user would.
std::vector<std::string> picks;
int chooserRuns = 0;

// Works through the picks in order and gives up at the first refused addition. A pick that is not
// among the candidates is passed over without an error, as Guard is while Knight is being
// satisfied. The result depends on the count reached, not on whether anything was added.
bool addPicks(const CategoryChoice& choice) {
    ++chooserRuns;
    std::vector<ItemRecord*> candidates = findCategoryCandidates(choice);
    for (const std::string& pick : picks) {
        for (ItemRecord* candidate : candidates)
            if (textOrEmpty(candidate->name) == pick && !addCategoryCandidate(choice, *candidate))
                return false;
        // Runs after the loop over the candidates, since it changes the vector being walked there.
        dropSettledCandidates(choice, candidates);
    }
    return presentCount(choice) >= choice.term.count;
}

class PickingHost : public TestHost {
  public:
    // The answer always holds a value here: true when the count is reached, otherwise false.
    std::optional<bool> chooseCategoryItems(const CategoryChoice& choice) override {
        return addPicks(choice);
    }
};

class SatisfyCategoryTerm : public testing::Test {
  protected:
    // The counter is global and would carry over from the test before. The picks are not reset, so
    // a test that expects the chooser to run sets them itself.
    void SetUp() override { chooserRuns = 0; }
    // No test passes this host on; it exists for as long as the test runs.
    PickingHost chooser;
};

TEST_F(SatisfyCategoryTerm, TheChooserAddsUntilTheCountHolds) {
    const struct {
        const char* requirement;
        std::vector<std::string> picked;
        int runs;
        std::vector<std::string> listed;
        std::vector<std::string> messages;
    } cases[] = {
        {"#2,Skills:Combat", {"Bow"}, 1, {"Sword=10", "Bow=10"}, {}},
        {"#1,Skills:Combat", {"Bow"}, 0, {"Sword=10"}, {}},
        {"#2,Skills:Combat>=12", {"Sword", "Axe"}, 1, {"Sword=12", "Axe=12"}, {}},
        {"#2,Skills:Combat", {}, 1, {"Sword=10"}, {}},
        {"!#1,Skills:Craft~#2,Spells:Combat",
         {"Bow"},
         0,
         {"Sword=10"},
         {"List 'Spells' doesn't exist -- can't add item."}},
        {"#2,Skills:Combat>\"Gold\"",
         {"Axe"},
         1,
         {"Sword=10"},
         {"Only equals allowed in requirements using string values: \"Gold\""}},
        // Guard requires Knight, who is being satisfied: not offered, nothing added.
        {"#2,Skills:Combat", {"Guard"}, 1, {"Sword=10"}, {}},
    };
    // In the second row Sword alone meets the count of 1, so the chooser stays shut although Bow
    // is picked. In the third, Sword is raised from 10 to 12 and Axe comes in at 12, which makes
    // two.
    for (const auto& c : cases) {
        CategorySheet s;
        picks = c.picked;
        // SetUp runs once for the whole test, so each row has to clear the counter again.
        chooserRuns = 0;
        MessageRecorder recorder;
        s.requiring.requirement = c.requirement;
        // The result is 1 in every row, even where nothing could be added; the list and the
        // messages show what really happened.
        EXPECT_EQ(satisfyItemRequirements(s.sheet.sheet, nullptr, s.requiring, nullptr), 1);
        EXPECT_EQ(chooserRuns, c.runs) << c.requirement;
        EXPECT_EQ(s.listed(), c.listed) << c.requirement;
        EXPECT_EQ(recorder.texts(), c.messages) << c.requirement;
    }
}

TEST_F(SatisfyCategoryTerm, AFullListOrAMissingCategoryStopsBeforeTheChooser) {
    CategorySheet s;
    MessageRecorder recorder;
    RequirementTerm term = s.term("#2,Skills:Combat");
    // Sword already fills a list limited to one item. The two obstacles are set up one after the
    // other, so each call has its own message.
    s.sheet.list->maxItems = 1;
    EXPECT_FALSE(satisfyTerm(s.sheet.sheet, nullptr, s.requiring, term, nullptr));
    s.sheet.list->maxItems = 0;
    s.sheet.list->category = "Spells";
    EXPECT_FALSE(satisfyTerm(s.sheet.sheet, nullptr, s.requiring, term, nullptr));
    EXPECT_EQ(chooserRuns, 0);
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{
                  "List 'Skills' is full; cannot add any more",
                  "Category 'Spells' doesn't exist (specified for list 'Skills')."}));
}

TEST_F(SatisfyCategoryTerm, ReachedCountMarksTheTermSatisfied) {
    CategorySheet s;
    picks = {"Axe"};
    // Sword is present and Axe is picked, which makes the two that are required.
    RequirementTerm term = s.term("#2,Skills:Combat");
    EXPECT_TRUE(satisfyTerm(s.sheet.sheet, nullptr, s.requiring, term, nullptr));
    EXPECT_TRUE(term.flags & kReqSatisfied);
    picks = {};
    // With no picks the count stays at 2 of 4, so the term fails, but the Axe added for the
    // earlier term remains in the list.
    RequirementTerm more = s.term("#4,Skills:Combat");
    EXPECT_FALSE(satisfyTerm(s.sheet.sheet, nullptr, s.requiring, more, nullptr));
    EXPECT_EQ(s.listed(), (std::vector<std::string>{"Sword=10", "Axe=10"}));
}

} // namespace
