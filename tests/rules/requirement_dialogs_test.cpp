/*
 * Checks the texts and decisions behind the requirement dialogs: which items of a sheet fail, how
 * one item's requirement is laid out line by line, which line can or should be satisfied next, and
 * how a list is summed up by category. A fixture builds a small sheet with known values; the tests
 * add items with requirement texts and compare the results exactly. Filled lines point to parsed
 * terms in a chain, and some tests change the sheet or the flags of those terms and then ask
 * again. A recorder catches messages, so a check that should run quietly can prove it.
 */
#include "core/preferences.h"
#include "items/item_builtins.h"
#include "rules/list_summary.h"
#include "rules/requirement_lines.h"
#include "rules/unsatisfied_requirements.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Skills: Sword (Combat, 12, cost 10), Bow (Combat, 8, cost 5), Cooking
// (Craft, 5, cost 2), Rock (no category). Gear: Rope with option Quality 3.
class RequirementDialogsTest : public ::testing::Test {
  protected:
    RequirementDialogsTest() {
        skills = sheet.list;
        skills->name = "Skills";
        addSkill("Sword", "Combat", 12, 10);
        addSkill("Bow", "Combat", 8, 5);
        addSkill("Cooking", "Craft", 5, 2);
        RulesSheet::addItemTo(*skills, "Rock");
        gear = &sheet.addList("Gear");
        ItemRecord& rope = RulesSheet::addItemTo(*gear, "Rope");
        addOption(rope, kOptionText, "3", nullptr, "Quality");
    }
    // The preference is global and one test switches it off. Restoring it here also covers a test
    // that an assertion ended early.
    ~RequirementDialogsTest() override { preferences().checkReq = true; }

    ItemRecord& addSkill(const std::string& name, const std::string& category, int32_t value,
                         double cost = 0) {
        ItemRecord& item = RulesSheet::addItemTo(*skills, name);
        item.category = category;
        item.value = ExprValue(value);
        item.totalCost = cost;
        return item;
    }

    ItemRecord& addWithRequirement(SheetListRecord& list, const std::string& name,
                                   const std::string& requirement) {
        ItemRecord& item = RulesSheet::addItemTo(list, name);
        item.requirement = requirement;
        return item;
    }

    std::vector<std::string> collectedTexts() {
        std::vector<UnsatisfiedEntry> entries;
        EXPECT_EQ(collectUnsatisfiedRequirements(sheet.sheet, entries), 1);
        std::vector<std::string> texts;
        for (const UnsatisfiedEntry& entry : entries)
            texts.push_back(unsatisfiedEntryText(entry));
        return texts;
    }

    std::vector<std::string> lineTexts(const RequirementLines& lines) {
        std::vector<std::string> texts;
        for (const RequirementLine& line : lines.lines)
            texts.push_back(line.text);
        return texts;
    }

    RulesSheet sheet;
    SheetListRecord* skills;
    SheetListRecord* gear;
    MessageRecorder recorder;
};

// Archery fails because Bow is 8, and Lantern because Gear has no Oil. Knife also lacks its Axe
// but lies in the unchecked Pack, so it is not reported. The expected order is the walk backwards:
// the check of the Gear list comes before Gear's items in the walk, so its message stands after
// Lantern.
TEST_F(RequirementDialogsTest, CollectsFailuresNewestFirstAndSkipsUncheckedItems) {
    EXPECT_EQ(sheetRequirementsSatisfied(sheet.sheet), 1);
    addWithRequirement(*skills, "Archery", "Bow>10");
    addWithRequirement(*skills, "Either", "Axe|Sword"); // one run holds
    addWithRequirement(*skills, "Unchecked", "Axe").flags2 |= kItem2NoPrereq;
    ItemRecord& pack = addWithRequirement(*gear, "Pack", "Axe");
    pack.kind = kItemKindSublist;
    pack.flags2 |= kItem2NoPrereq;
    pack.firstChild = std::make_unique<ItemRecord>();
    pack.firstChild->name = "Knife";
    pack.firstChild->requirement = "Axe";
    pack.firstChild->parent = &pack;
    addWithRequirement(*gear, "Lantern", "Gear:Oil");
    gear->checkExp = "0";
    gear->checkMsg = "Too heavy";

    EXPECT_EQ(collectedTexts(),
              (std::vector<std::string>{"Gear: Lantern", "Gear: Too heavy", "Skills: Archery"}));
    EXPECT_EQ(sheetRequirementsSatisfied(sheet.sheet), 0);

    // Switching the preference off drops the message of the list's own check; failing items are
    // still collected.
    preferences().checkReq = false;
    EXPECT_EQ(collectedTexts(), (std::vector<std::string>{"Gear: Lantern", "Skills: Archery"}));
    EXPECT_TRUE(recorder.messages().empty());
}

// An unchecked sublist is passed with all inside it, however deep and wherever
// it stands; the items after it and those beside it in a checked sublist are
// checked.
TEST_F(RequirementDialogsTest, UncheckedSublistsArePassedWithEverythingInside) {
    const auto sublist = [](ItemRecord& record, bool checked) -> ItemRecord& {
        record.kind = kItemKindSublist;
        if (!checked)
            record.flags2 |= kItem2NoPrereq;
        return record;
    };
    // Appends behind the last child by moving along the owning pointers, so an empty sublist needs
    // no case of its own. Children made here require the missing Axe, so one that is checked by
    // mistake shows up in the result.
    const auto child = [](ItemRecord& parent, const std::string& name) -> ItemRecord& {
        std::unique_ptr<ItemRecord>* slot = &parent.firstChild;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        (*slot)->name = name;
        (*slot)->requirement = "Axe";
        (*slot)->parent = &parent;
        return **slot;
    };
    ItemRecord& kit = sublist(addWithRequirement(*skills, "Kit", "Axe"), false);
    // Inner is itself checked, yet Deep must not be reported, because Kit around them is
    // unchecked.
    ItemRecord& inner = sublist(child(kit, "Inner"), true);
    child(inner, "Deep");
    child(kit, "Last");
    // An unchecked sublist with no children: the walk has to go on from it to After.
    sublist(addWithRequirement(*skills, "Bare", "Axe"), false);
    addWithRequirement(*skills, "After", "Axe");
    ItemRecord& pack = sublist(addWithRequirement(*skills, "Pack", ""), true);
    child(pack, "First");
    sublist(child(pack, "Pouch"), false);
    // The child after First is Pouch, so this order of calls matters. Flint goes unreported, while
    // Tail, beside Pouch in the checked Pack, is reported.
    child(*pack.firstChild->next, "Flint");
    child(pack, "Tail");

    EXPECT_EQ(collectedTexts(),
              (std::vector<std::string>{"Skills: Tail", "Skills: First", "Skills: After"}));
}

// A level fails when the item's check expression refuses it, with or without
// a requirement text; an item without one passes whatever its level, and
// loses the failure an earlier check marked.
TEST_F(RequirementDialogsTest, LevelsFailOnlyAgainstACheckExpression) {
    // In the check expression x is the item's level: 7<=5 refuses Anvil, while Hammer passes with
    // 3 and finds the Rope it requires in Gear.
    ItemRecord& anvil = addWithRequirement(*gear, "Anvil", "");
    anvil.editExtras().checkExp = "x<=5";
    anvil.levelText = "7";
    ItemRecord& hammer = addWithRequirement(*gear, "Hammer", "Rope");
    hammer.editExtras().checkExp = "x<=5";
    hammer.levelText = "3";
    ItemRecord& nails = addWithRequirement(*gear, "Nails", "");
    nails.levelText = "not a number";
    // A mark left from before: collecting has to clear it, so the flags are tested after
    // collectedTexts has run.
    nails.flags2 |= kItem2CheckFailed;

    EXPECT_EQ(collectedTexts(), (std::vector<std::string>{"Gear: Anvil"}));
    EXPECT_TRUE(anvil.hasFlag2(kItem2CheckFailed));
    EXPECT_FALSE(hammer.hasFlag2(kItem2CheckFailed));
    EXPECT_FALSE(nails.hasFlag2(kItem2CheckFailed));
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RequirementDialogsTest, ListCheckMessages) {
    std::optional<std::string> message;
    // The result 1 says that the check could be run, not that it holds. Failure is told by the
    // message, which stays empty when the list has no check expression.
    EXPECT_EQ(checkListExpression(sheet.sheet, *gear, message), 1);
    EXPECT_FALSE(message);
    // A result of 0.5 fails a list check. A failing check without a message of its own gets the
    // general text, and a message starting with $ is evaluated as an expression.
    const struct {
        const char* expression;
        const char* checkMessage; // null: none
        const char* expected;     // null: the check holds
    } cases[] = {
        {"1", "Too heavy", nullptr},
        {"0.5", nullptr, "Value not allowed."},
        {"\"\"", "Too heavy", "Too heavy"},
        {"0", "$\"Over limit\"", "Over limit"},
    };
    for (const auto& c : cases) {
        gear->checkExp = c.expression;
        gear->checkMsg = c.checkMessage ? ItemText(c.checkMessage) : std::nullopt;
        EXPECT_EQ(checkListExpression(sheet.sheet, *gear, message), 1);
        EXPECT_EQ(message.value_or("(holds)"), c.expected ? c.expected : "(holds)") << c.expression;
    }
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RequirementDialogsTest, CountTexts) {
    EXPECT_EQ(unsatisfiedCountText(0), "No unsatisfied requirements");
    EXPECT_EQ(unsatisfiedCountText(1), "1 item with unsatisfied requirements");
    EXPECT_EQ(unsatisfiedCountText(12), "12 items with unsatisfied requirements");
}

TEST_F(RequirementDialogsTest, DescribesEachKindOfTerm) {
    // A negated count is turned round when it has a category and no comparison: !#3 becomes no
    // more than 2, and !#1 becomes No. With a comparison and no category, NOT stays in front. A
    // text after :: replaces the whole description, the negation included.
    const struct {
        const char* text;
        const char* description;
    } cases[] = {
        {"$1+1", "1+1"},
        {"!Axe", "NOT Axe"},
        {"Skills:Sword", "Skills: Sword"},
        {"Skills:Sword>=12", "Skills: Sword >= 12"},
        {"#3,Skills", "3 Skills"},
        {"!#3,Skills>2", "NOT 3 Skills > 2"},
        {"!#1,Skills:Combat", "No Combat Skills"},
        {"!#3,Skills:Combat", "No more than 2 Combat Skills"},
        {"#2,Skills:Combat<10", "2 Combat Skills < 10"},
        {"#1,2,Skills", "1 item(s) in 2 categories in Skills"},
        {"Gear:Rope@@*Quality>=3", "Gear: *Rope (Option: Quality >= 3)"},
        {"Rope@@Quality", "Rope (Option: Quality)"},
        {"!Axe::You may not carry an axe", "You may not carry an axe"},
        {"Axe::$\"Need an axe\"", "Need an axe"},
    };
    for (const auto& c : cases) {
        RequirementTerm term;
        ASSERT_NE(parseRequirementTerm(&sheet.sheet, nullptr, c.text, term), nullptr) << c.text;
        EXPECT_EQ(describeRequirementTerm(term, &sheet.sheet), c.description) << c.text;
    }
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(RequirementDialogsTest, LinesMarkFailingTermsAndSeparators) {
    ItemRecord& item = addWithRequirement(*skills, "Archery", "Axe|Sword~Bow>10");
    RequirementLines lines;
    ASSERT_EQ(fillRequirementLines(&sheet.sheet, skills, item, false, nullptr, lines), 1);
    EXPECT_EQ(lineTexts(lines), (std::vector<std::string>{"*\tAxe", "\t--- OR ---", "\tSword",
                                                          "\t--- THEN ---", "*\tBow > 10"}));
    // Three terms but two in the chain: Sword holds, and a term that holds is not kept there.
    ASSERT_EQ(lines.chain.size(), 2u);
    EXPECT_EQ(lines.lines[0].term, lines.chain[0].get());
    EXPECT_EQ(lines.chain[1]->line, 4);
    EXPECT_EQ(lines.lines[1].mark, kLineOr);
    EXPECT_EQ(lines.lines[3].mark, kLineThen);
    EXPECT_EQ(requirementLineBody(lines.lines[4].text), "Bow > 10");

    // The text given replaces the item's own requirement; its count cannot be read, so filling
    // fails.
    EXPECT_EQ(fillRequirementLines(&sheet.sheet, skills, item, false, "#x,Skills", lines), 0);
}

TEST_F(RequirementDialogsTest, ExclusionAndLevelNotesFailFirst) {
    addWithRequirement(*skills, "Pacifist", "!Archery");
    ItemRecord& item = addWithRequirement(*skills, "Archery", "Bow");
    item.editExtras().checkExp = "x<=5";
    item.editExtras().checkMsg = "At most 5";
    item.levelText = "7";
    RequirementLines lines;
    // Notes come before the item's own terms: first the exclusion by Pacifist, then the level,
    // where 7 breaks x<=5 and the check message is shown. Bow holds, so it has no star and the
    // chain has two entries for three lines.
    ASSERT_EQ(fillRequirementLines(&sheet.sheet, skills, item, true, nullptr, lines), 1);
    EXPECT_EQ(lineTexts(lines), (std::vector<std::string>{"*\tSkills:Pacifist excludes this item.",
                                                          "*\tAt most 5", "\tBow"}));
    EXPECT_EQ(lines.chain.size(), 2u);
    EXPECT_EQ(lines.lines[0].mark, kLineExcludedBy);
}

// Each term checks the item's requirements again, without end: in filling
// and in testing again, the first term given up fails the rest with it, in
// one message.
TEST_F(RequirementDialogsTest, LinesOfARequirementGivenUpAreReportedOnce) {
    installItemBuiltins();
    const std::string term = "$checkrequirements('Skills',0,0)";
    ItemRecord& item = addWithRequirement(*skills, "Loop", term + ";" + term);
    RequirementLines lines;
    ASSERT_EQ(fillRequirementLines(&sheet.sheet, skills, item, false, nullptr, lines), 1);
    EXPECT_EQ(lines.chain.size(), 2u);
    EXPECT_EQ(retestRequirementLines(&sheet.sheet, skills, item, lines), 2);
    // One message comes from filling and one from testing again; reporting both terms each time
    // would give four. The message quotes the expression without its leading $.
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>(2, "Expression error: Expression too complicated (" +
                                               term.substr(1) + ")")));
}

// Testing the chain again keeps the notes as they were found: the holding
// note stays satisfied and the exclusion stays failing.
TEST_F(RequirementDialogsTest, RetestKeepsDisplayOnlyLines) {
    addWithRequirement(*skills, "Pacifist", "!Archery");
    ItemRecord& item = addWithRequirement(*skills, "Archery", "Axe");
    item.flags2 |= kItem2CheckOnInsert;
    RequirementLines lines;
    ASSERT_EQ(fillRequirementLines(&sheet.sheet, skills, item, true, nullptr, lines), 1);
    const std::vector<std::string> found = {"*\tSkills:Pacifist excludes this item.",
                                            "\tRequirements checked only when item first added.",
                                            "*\tAxe"};
    ASSERT_EQ(lineTexts(lines), found);
    EXPECT_EQ(retestRequirementLines(&sheet.sheet, skills, item, lines), 2);

    addSkill("Axe", "Combat", 1);
    // The result goes from 2 to 1 once Axe is there, although the exclusion note still fails:
    // notes do not count in the retest. The line text is rewritten in place, without its star.
    EXPECT_EQ(retestRequirementLines(&sheet.sheet, skills, item, lines), 1);
    EXPECT_EQ(lines.lines[2].text, "\tAxe");
    EXPECT_EQ(lines.lines[1].text, found[1]);
    EXPECT_NE(lines.chain[1]->flags & kReqSatisfied, 0u);
    EXPECT_EQ(lines.chain[0]->flags & kReqSatisfied, 0u);
}

// After each Satisfy the dialog moves on to the first failing term of the
// first block that does not hold yet.
TEST_F(RequirementDialogsTest, NextLineToSatisfyFollowsTheBlocks) {
    // next has one entry more than satisfiedInTurn, for the state before the first step. In
    // Axe|Bow>10, marking Bow is enough, so nothing is left to do although Axe still fails. In
    // Axe~Bow>10, marking the second block first leaves Axe as the next line.
    const struct {
        const char* requirement;
        std::vector<std::size_t> satisfiedInTurn;     // chain indexes marked satisfied
        std::vector<std::optional<std::size_t>> next; // before and after each
    } cases[] = {
        {"Axe;Bow>10", {0, 1}, {0, 1, std::nullopt}},
        {"Axe|Bow>10", {1}, {0, std::nullopt}},
        {"Axe~Bow>10", {1, 0}, {0, 0, std::nullopt}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.requirement);
        ItemRecord& item = addWithRequirement(*skills, "Archery", test.requirement);
        RequirementLines lines;
        ASSERT_EQ(fillRequirementLines(&sheet.sheet, skills, item, false, nullptr, lines), 1);
        EXPECT_EQ(nextLineToSatisfy(lines), test.next[0]);
        for (std::size_t step = 0; step < test.satisfiedInTurn.size(); ++step) {
            // The flag is set by hand and the sheet stays unchanged, so the answer has to come
            // from the chain.
            lines.chain[test.satisfiedInTurn[step]]->flags |= kReqSatisfied;
            EXPECT_EQ(nextLineToSatisfy(lines), test.next[step + 1]) << step;
        }
    }
}

TEST_F(RequirementDialogsTest, OnlyFailingItemValueCategoryAndOptionTermsCanBeSatisfiedAlone) {
    addWithRequirement(*skills, "Pacifist", "!Archery");
    ItemRecord& item = addWithRequirement(*skills, "Archery",
                                          "Axe;Bow>10;Gear:Rope@@Finish;#2,Skills:Magic;#3,Gear");
    RequirementLines lines;
    ASSERT_EQ(fillRequirementLines(&sheet.sheet, skills, item, true, nullptr, lines), 1);
    ASSERT_EQ(lines.lines.size(), 6u);
    EXPECT_EQ(lines.lines[0].mark, kLineExcludedBy);
    // In order: the exclusion note, a missing item, a value too low, a missing option, a count
    // within a category, and a count over a whole list. The note and the plain list count cannot
    // be satisfied alone.
    const bool expected[] = {false, true, true, true, true, false};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(canSatisfyLine(lines, i), expected[i]) << lines.lines[i].text;
    lines.lines[1].term->flags |= kReqSatisfied;
    EXPECT_FALSE(canSatisfyLine(lines, 1));
    // Index 6 is one past the last line and has to give false.
    EXPECT_FALSE(canSatisfyLine(lines, 6));
}

TEST_F(RequirementDialogsTest, ListSummarySortsCategoriesAndCountsTheRest) {
    // Combat costs 10 + 5 = 15. Rock has no category, so it goes on the last line but still counts
    // among the 4 items.
    ListSummary summary = summarizeList(*skills);
    EXPECT_EQ(summary.lines,
              (std::vector<std::string>{"2\tCombat (15)", "1\tCraft (2)", "1\t(In no category)"}));
    EXPECT_EQ(summary.countText, "4 items in 2 categories");

    summary = summarizeList(*gear);
    EXPECT_EQ(summary.lines, (std::vector<std::string>{"1\t(In no category)"}));
    EXPECT_EQ(summary.countText, "1 items in 0 categories");
}

} // namespace
