/*
 * Checks how requirement texts are evaluated against a sheet: single terms, their connectors,
 * errors, the flags for adding, exclusion by other items, and category counts. The check helper
 * evaluates a text alone and then through a new RequirementSession, and expects the same result
 * from both. The session tests link records into a list by hand and have to report them with
 * recordLinkedAfter, so that lookups asked earlier do not hide the new records. Their expected
 * results come from walking the list itself.
 */
#include "rules/requirement_evaluation.h"

#include "rules/category_tally.h"
#include "rules/requirement_session.h"
#include "sheet/item_find.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Skills: Sword (Combat, 12), Bow (Combat, 8), Cooking (Craft, 5) and the
// item under test, Tester (Combat, 10). Gear: Rope with the option Quality 3.
class RequirementEvaluationTest : public ::testing::Test {
  protected:
    RequirementEvaluationTest() {
        skills = sheet.list;
        skills->name = "Skills";
        addSkill("Sword", "Combat", 12);
        addSkill("Bow", "Combat", 8);
        addSkill("Cooking", "Craft", 5);
        tester = &addSkill("Tester", "Combat", 10);
        gear = &sheet.addList("Gear");
        ItemRecord& rope = RulesSheet::addItemTo(*gear, "Rope");
        addOption(rope, kOptionText, "3", nullptr, "Quality");
        sheet.addList("Empty");
    }

    ItemRecord& addSkill(const std::string& name, const std::string& category, int32_t value) {
        ItemRecord& item = RulesSheet::addItemTo(*skills, name);
        item.category = category;
        item.value = ExprValue(value);
        return item;
    }

    // Checked through a session and without one: both must agree.
    int check(const char* text, bool exclusion = false, bool adding = false,
              ItemRecord* item = nullptr) {
        // Without an item, Tester is checked; with a null text, the item's own requirement is
        // used. The session is made anew in each call, so tests may change the sheet between two
        // checks.
        ItemRecord& checked = item ? *item : *tester;
        const int alone =
            itemRequirementsSatisfied(&sheet.sheet, skills, checked, exclusion, adding, text);
        RequirementSession session(sheet.sheet);
        const int shared = itemRequirementsSatisfied(&sheet.sheet, skills, checked, exclusion,
                                                     adding, text, &session);
        EXPECT_EQ(alone, shared) << (text ? text : "own text");
        return alone;
    }

    RulesSheet sheet;
    SheetListRecord* skills;
    SheetListRecord* gear;
    ItemRecord* tester;
    MessageRecorder recorder;
};

TEST_F(RequirementEvaluationTest, TermsAgainstTheSampleSheet) {
    // Tester is left out of counts, so Skills has three items and Combat has two, Sword and Bow.
    // With >=10 just Sword at 12 counts. A second number asks for categories: #1,2 holds as Combat
    // and Craft have an item each, but #2,2 fails because Craft has just Cooking. A count in an
    // unknown list fails, while a plain item term falls back on the item's list.
    const struct {
        const char* text;
        int satisfied;
    } cases[] = {
        {"Sword", 1},
        {"Axe", 0},
        {"!Axe", 1},
        {"skills:sword>=12", 1},
        {"Sword>12", 0},
        {"Nowhere:Sword", 1}, // an unknown list falls back on the item's
        {"Gear:Sword", 0},
        {"#3,Skills", 1}, // the item under test is not counted
        {"#4,Skills", 0},
        {"#2,Skills:Combat", 1},
        {"#2,Skills:*Combat", 1},
        {"#2,Skills:Combat>=10", 0},
        {"#1,Skills:Combat>=10", 1},
        {"#1,2,Skills", 1},
        {"#2,2,Skills", 0},
        {"#2,1,Skills", 1},
        {"#1,Nowhere", 0},
        {"!#1,Nowhere", 1},
        {"#1,1,Empty", 0},
        {"!#1,1,Empty", 1},
        {"Gear:Rope@@Quality", 1},
        {"Gear:Rope@@quality>=3", 1},
        {"Gear:Rope@@Quality>3", 0},
        {"Gear:Rope@@Weight", 0},
        {"$1+1", 1},
        {"$0", 0},
        {"$0.5", 1},
        {"", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.text), c.satisfied) << c.text;
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RequirementEvaluationTest, RunsBlocksAndThen) {
    // A semicolon binds tighter than a bar: Axe;Sword|Bow reads as Axe and Sword, or else Bow, and
    // so holds, while Sword;Axe|Spear has no run that holds. A tilde ends a block, and the blocks
    // must hold one after the other. A connector at the end of the text adds nothing.
    const struct {
        const char* text;
        int satisfied;
    } cases[] = {
        {"Axe|Sword~Bow", 1},
        {"Axe|Spear~Sword", 0},
        {"Sword~Axe", 0},
        {"Axe;Sword|Bow", 1},
        {"Sword;Axe|Spear", 0},
        {"Sword;Bow", 1},
        {"Sword|Axe~Bow|Axe", 1},
        {"Axe;", 0},
        {"Sword~", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(c.text), c.satisfied) << c.text;

    // A failed block ends the check: the later expression is never run.
    EXPECT_EQ(check("Axe|Spear~$nosuchvariable"), 0);
    // Had the expression been evaluated, its unknown variable would have left a message here.
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RequirementEvaluationTest, ErrorsFailTheCheckWithOneMessage) {
    // A term that holds does not hide an error: Sword is on the sheet in the first and last texts,
    // yet the whole check fails.
    const char* texts[] = {"Sword;#x,Skills", "$(1+", "Sword|!"};
    for (const char* text : texts) {
        recorder.clear();
        // Called directly because check evaluates twice and would record two messages.
        EXPECT_EQ(itemRequirementsSatisfied(&sheet.sheet, skills, *tester, false, false, text), 0)
            << text;
        EXPECT_EQ(recorder.messages().size(), 1u) << text;
    }
}

TEST_F(RequirementEvaluationTest, FlagsForAddingAndLaterChecks) {
    tester->requirement = "Axe";
    EXPECT_EQ(check(nullptr, false, true), 0);
    // Assigned rather than added, so one flag at a time is set. This one lets the item pass while
    // it is added and fail later; the other does the reverse.
    tester->flags2 = kItem2NoCheckOnInsert;
    EXPECT_EQ(check(nullptr, false, true), 1);
    EXPECT_EQ(check(nullptr, false, false), 0);
    tester->flags2 = kItem2CheckOnInsert;
    EXPECT_EQ(check(nullptr, false, true), 0);
    EXPECT_EQ(check(nullptr, false, false), 1);
}

TEST_F(RequirementEvaluationTest, OtherItemsExclude) {
    ItemRecord& axe = addSkill("Axe", "Combat", 4);
    ItemRecord& guard = RulesSheet::addItemTo(*gear, "Guard");
    // Guard excludes Axe just when Axe itself breaks a negated term. !Bow fails for Guard too, but
    // not because of Axe; Gear:Axe names another list; and Axe at 4 is not below 4, so it does not
    // count towards Combat<4.
    const struct {
        const char* guardText;
        const char* ownText;
        bool excluded;
    } cases[] = {
        {"!#3,Skills:Combat", "", true}, // Sword, Bow and Tester are Combat already
        {"!Axe", "", true},
        {"!Skills:Axe", "", true},
        {"!Gear:Axe", "", false},
        {"!Axe|Sword", "", false}, // another run of the block holds
        {"!Axe|Spear", "", true},
        {"Sword~!Axe", "", true},
        {"!Bow", "", false},
        {"!#9,Skills:Combat", "", false},
        {"!#1,Skills:Combat", "", true},
        {"!#1,Skills:Combat<4", "", false},
        {"!#1,Skills:Craft", "", false},
        {"", "!Axe", false}, // only other items exclude
    };
    for (const auto& c : cases) {
        guard.requirement = c.guardText;
        axe.requirement = c.ownText;
        EXPECT_EQ(findExcludingItem(sheet.sheet, skills, axe) != nullptr, c.excluded)
            << c.guardText;
        // Made after both texts are set, so it cannot have seen those of the previous case.
        RequirementSession session(sheet.sheet);
        EXPECT_EQ(findExcludingItem(sheet.sheet, skills, axe, &session) != nullptr, c.excluded)
            << c.guardText;
        EXPECT_EQ(check("", true, false, &axe), c.excluded ? 0 : 1) << c.guardText;
    }
    EXPECT_TRUE(recorder.messages().empty());
}

// Records that join the list while a session lasts are found by name in
// walk order, whatever the session was asked before they joined.
TEST_F(RequirementEvaluationTest, SessionFindsJoiningRecordsByNameInWalkOrder) {
    const auto walkedBows = [&] {
        std::vector<ItemRecord*> bows;
        for (ItemRecord* record = skills->firstItem.get(); record; record = record->next.get())
            if (equalTextNoCase(textOrEmpty(record->name), "Bow"))
                bows.push_back(record);
        return bows;
    };
    enum class Asked { nothing, byNameOrSource, byName };
    // A lookup asked before the records join may already have been stored, so each way of asking
    // gets a round of its own. Every round leaves two more Bows in the list, which is why the
    // expected records are walked afresh.
    for (const Asked asked : {Asked::nothing, Asked::byNameOrSource, Asked::byName}) {
        RequirementSession session(sheet.sheet);
        if (asked == Asked::byNameOrSource) {
            EXPECT_NE(session.itemByNameOrSource(*skills, "bow"), nullptr);
        }
        if (asked == Asked::byName) {
            EXPECT_EQ(session.recordsNamed(*skills, "bow"), walkedBows());
        }
        // A Bow linked after Sword, in front of the others, and one after Tester.
        ItemRecord& sword = *skills->firstItem;
        auto front = std::make_unique<ItemRecord>();
        front->name = "Bow";
        front->list = skills;
        // The new record must take over the rest of the list before Sword's link is replaced, or
        // the rest would be lost.
        front->next = std::move(sword.next);
        sword.next = std::move(front);
        session.recordLinkedAfter(*skills, *sword.next, &sword);
        ItemRecord& last = addSkill("BOW", "Combat", 1);
        session.recordLinkedAfter(*skills, last, tester);
        // The next round appends behind this record, so tester has to be the last one again to be
        // given as its predecessor.
        tester = &last;

        EXPECT_EQ(session.recordsNamed(*skills, "Bow"), walkedBows()) << static_cast<int>(asked);
        EXPECT_EQ(session.itemByNameOrSource(*skills, "bow"), walkedBows().front())
            << static_cast<int>(asked);
    }
}

// The session finds by name or source what the walk of the list finds: the
// first record in walk order, looking inside plain sublists but not inside
// those added as a whole, also after records joined in front, into an open
// sublist and behind one joined earlier.
TEST_F(RequirementEvaluationTest, SessionFindsByNameOrSourceAsTheWalkDoes) {
    const auto sublist = [](ItemRecord& record, bool whole) {
        record.kind = kItemKindSublist;
        record.flags |= kItemOpen;
        if (whole)
            record.flags2 |= kItem2AddWholeList;
    };
    const auto child = [](ItemRecord& parent, const std::string& name) -> ItemRecord& {
        std::unique_ptr<ItemRecord>* slot = &parent.firstChild;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        (*slot)->name = name;
        (*slot)->parent = &parent;
        (*slot)->depth = parent.depth + 1;
        return **slot;
    };
    // Quiver (whole): Arrow, Pouch: Flint. Kit (plain): Pouch (whole): Arrow;
    // Flint. Then Arrow, and Longbow known as Bow by its source.
    ItemRecord& quiver = addSkill("Quiver", "Gear", 1);
    sublist(quiver, true);
    child(quiver, "Arrow");
    sublist(child(quiver, "Pouch"), false);
    child(*quiver.firstChild->next, "Flint");
    ItemRecord& kit = addSkill("Kit", "Gear", 1);
    sublist(kit, false);
    ItemRecord& pouch = child(kit, "Pouch");
    sublist(pouch, true);
    child(pouch, "Arrow");
    child(kit, "Flint");
    addSkill("Arrow", "Gear", 1);
    addSkill("Longbow", "Combat", 3).editExtras().sourceName = "Bow";

    RequirementSession session(sheet.sheet);
    // The first call asks the session for these names before anything joins, so the later calls
    // show that its earlier answers were brought up to date. Nothing is in no list, and both ways
    // must agree on that as well.
    const auto agree = [&](const char* when) {
        for (const char* name :
             {"Arrow", "Flint", "Pouch", "Quiver", "Kit", "Bow", "Longbow", "Sword", "Nothing"})
            EXPECT_EQ(session.itemByNameOrSource(*skills, name),
                      findItemByNameOrSource(skills->firstItem.get(), name))
                << name << " " << when;
    };
    agree("at first");

    ItemRecord& sword = *skills->firstItem;
    auto flint = std::make_unique<ItemRecord>();
    flint->name = "Flint";
    flint->list = skills;
    flint->next = std::move(sword.next);
    sword.next = std::move(flint);
    session.recordLinkedAfter(*skills, *sword.next, &sword);
    agree("after a Flint in front");

    auto arrow = std::make_unique<ItemRecord>();
    arrow->name = "Arrow";
    arrow->parent = &kit;
    arrow->depth = 1;
    arrow->next = std::move(kit.firstChild);
    kit.firstChild = std::move(arrow);
    // The parent is given as predecessor, as a first child follows its parent in the walk. Until
    // now the Arrow found was the one at the end of the list, since the others lie in whole
    // sublists; the one in the plain Kit now comes first.
    session.recordLinkedAfter(*skills, *kit.firstChild, &kit);
    agree("after an Arrow into Kit");

    ItemRecord& frontFlint = *sword.next;
    auto second = std::make_unique<ItemRecord>();
    second->name = "Sword";
    second->list = skills;
    second->next = std::move(frontFlint.next);
    frontFlint.next = std::move(second);
    // The predecessor itself joined during the session. The first Sword still stands in front, so
    // it must remain the one found.
    session.recordLinkedAfter(*skills, *frontFlint.next, &frontFlint);
    agree("after a second Sword behind the first Flint");
}

TEST_F(RequirementEvaluationTest, CountingExclusionNeedsTheOthers) {
    ItemRecord& guard = RulesSheet::addItemTo(*gear, "Guard");
    // With Axe there are four Combat items, then three, then two as Tester and Sword become Craft.
    // Excluding Axe takes three, Axe included.
    guard.requirement = "!#3,Skills:Combat";
    ItemRecord& axe = addSkill("Axe", "Combat", 4);
    EXPECT_NE(findExcludingItem(sheet.sheet, skills, axe), nullptr);
    tester->category = "Craft"; // now only Sword and Bow are Combat besides the axe
    EXPECT_NE(findExcludingItem(sheet.sheet, skills, axe), nullptr);
    skills->firstItem->category = "Craft"; // one left: Bow
    EXPECT_EQ(findExcludingItem(sheet.sheet, skills, axe), nullptr);
}

TEST_F(RequirementEvaluationTest, CategoryTalliesNewestFirst) {
    RulesSheet other;
    other.list->name = "Arms";
    ItemRecord& mace = other.addItem("Mace");
    mace.category = "Melee;*";
    mace.totalCost = 3;
    other.addItem("Sling").category = "Ranged;melee";
    std::vector<CategoryTally> tallies;
    // The list is found by the lower-case start of its name. Melee and melee share one tally under
    // the first spelling, and the * gets none, which leaves two. Sling adds to the count but has
    // no cost, so the cost stays 3.
    ASSERT_EQ(getListCategoryTallies(other.sheet, "ar", tallies), 2);
    EXPECT_EQ(tallies[0].name, "Ranged");
    EXPECT_EQ(tallies[1].name, "Melee");
    EXPECT_EQ(tallies[1].count, 2);
    EXPECT_EQ(tallies[1].cost, 3);
    EXPECT_EQ(getListCategoryTallies(other.sheet, "Nowhere", tallies), 0);
}

TEST_F(RequirementEvaluationTest, SublistsAreSearchedAndTheirChildrenCounted) {
    ItemRecord& folder = RulesSheet::addItemTo(*skills, "Folder");
    folder.kind = kItemKindSublist;
    folder.category = "Combat";
    folder.firstChild = std::make_unique<ItemRecord>();
    ItemRecord& dagger = *folder.firstChild;
    dagger.name = "Dagger";
    dagger.category = "Combat";
    dagger.parent = &folder;
    dagger.sheet = &sheet.sheet;
    EXPECT_EQ(getItemList(dagger), skills);
    EXPECT_EQ(check("Dagger"), 1);
    EXPECT_EQ(check("Folder"), 0);
    EXPECT_EQ(check("#4,Skills:Combat"), 0); // the folder itself is no item
    // The three are Sword, Bow and Dagger, as Tester is the item under test.
    EXPECT_EQ(check("#3,Skills:Combat"), 1);
    EXPECT_EQ(check("#2,Skills:Combat", false, false, &dagger), 1);
    EXPECT_EQ(check("#2,Skills:Combat", false, false, &folder), 1);
    EXPECT_EQ(check("#3,Skills:Combat", false, false, &folder), 1);
    // With Folder under test, Dagger inside it is left out too. Sword, Bow and Tester remain, so
    // three hold and four do not.
    EXPECT_EQ(check("#4,Skills:Combat", false, false, &folder), 0);
}

} // namespace
