// The feats sample read with the data-sheet reader, its requirements
// evaluated and satisfied on a small sheet.
#include "datasheets/data_sheet_reader.h"
#include "itemtree/item_copy.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_file_target.h"
#include "rules/category_satisfaction.h"
#include "rules/requirement_evaluation.h"
#include "rules/requirement_lines.h"
#include "sheet/item_find.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/sample_files.h"
#include "valuation/item_tree.h"
#include "valuation/sheet_release.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The gear and feats samples in a game system of their own, and a sheet
// with the lists Skills (Swordplay 2, Fishing 1), Feats and Gear on it.
class FeatsSample : public testing::Test {
  protected:
    void SetUp() override {
        // Gear is read before feats, both into the same list of game systems. A failed read ends
        // SetUp and the test body is then not run; the recorded messages show what went wrong.
        for (const char* name : {"emberfall_gear.cds", "emberfall_feats.cds"})
            ASSERT_TRUE(read(name)) << name << testing::PrintToString(messages.texts());
        // Two files but one system: the second must join the system made by the first, as the
        // sheet can point to just one of them.
        ASSERT_EQ(gameSystems.size(), 1u);
        sheet.sheet.gameSystem = gameSystems.front().get();
        skills = sheet.list;
        skills->name = "Skills";
        skills->category = "Skills";
        feats = &sheet.addList("Feats");
        feats->category = "Feats";
        gear = &sheet.addList("Gear");
        gear->category = "Gear";
        // Swordplay has to start below 3, since two tests below expect satisfying a feat to bring
        // it to exactly 3.
        add(*skills, "Swordplay", "Skills;Combat", "2");
        add(*skills, "Fishing", "Skills;Craft", "1");
    }

    void TearDown() override {
        for (auto& gameSystem : gameSystems)
            freeGameSystemContents(*gameSystem);
    }

    bool read(const char* name) {
        int32_t serial = 0;
        return readSampleDataSheet(readSampleFile(name), name, gameSystems, false, serial);
    }

    // The record is handed over through its unique_ptr, so it is looked up again by name for the
    // caller. The name must be new to the list, or the lookup could give an earlier record.
    ItemRecord& add(SheetListRecord& list, const char* name, const char* category,
                    const char* level) {
        auto item = std::make_unique<ItemRecord>();
        item->name = name;
        item->category = category;
        item->levelText = level;
        addItemToList(sheet.sheet, &list, nullptr, item, nullptr, nullptr);
        return *findItemByName(list.firstItem.get(), name, false);
    }

    ItemRecord& master(const char* name) {
        DataSheetCategory* category =
            findGameSystemCategory(*sheet.sheet.gameSystem, "Feats", true);
        ItemRecord* found = findItemByName(category->firstItem.get(), name, false);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // The feat copied into the Feats list.
    ItemRecord& takeFeat(const char* name) {
        // Works on a copy, so the sheet gets a record of its own and the master stays as it was.
        // The requirement text comes along: the category test reads it from the copy.
        const ItemRecord& feat = master(name);
        std::unique_ptr<ItemRecord> copy = copyItem(feat, feat.name, feat.levelText);
        addItemToList(sheet.sheet, feats, nullptr, copy, nullptr, nullptr);
        return *findItemByName(feats->firstItem.get(), name, false);
    }

    // A missing item gives the text absent, unlike a present item without a level, so one
    // comparison can test presence as well as level.
    std::string levelOf(SheetListRecord& list, const char* name) {
        ItemRecord* item = findItemByName(list.firstItem.get(), name, false);
        return item ? textOrEmpty(item->levelText) : "absent";
    }

    GameSystemList gameSystems;
    RulesSheet sheet;
    SheetListRecord* skills = nullptr;
    SheetListRecord* feats = nullptr;
    SheetListRecord* gear = nullptr;
    MessageRecorder messages;
};

TEST_F(FeatsSample, RequirementsUseEveryForm) {
    std::set<int32_t> kinds;
    std::set<int32_t> connectors;
    bool negated = false, message = false, firstInstance = false, comparison = false;
    DataSheetCategory* category = findGameSystemCategory(*sheet.sheet.gameSystem, "Feats", true);
    ASSERT_NE(category, nullptr);
    for (ItemRecord* feat = category->firstItem.get(); feat; feat = feat->next.get()) {
        ASSERT_TRUE(hasText(feat->requirement)) << textOrEmpty(feat->name);
        // The loop head has no step: the parser returns the place where the next term starts, and
        // the end of the text stops the loop. A null result means the term could not be read and
        // must be caught before the condition dereferences it.
        for (const char* rest = feat->requirement->c_str(); *rest != '\0';) {
            RequirementTerm term;
            rest = parseRequirementTermNames(nullptr, rest, term);
            ASSERT_NE(rest, nullptr) << *feat->requirement;
            kinds.insert(term.kind);
            connectors.insert(term.connector);
            negated = negated || term.isNegated();
            message = message || !term.message.empty();
            firstInstance = firstInstance || (term.flags & kReqFirstInstance);
            comparison = comparison || term.op != kReqNoOperator;
        }
    }
    // The sets are compared whole, so a form missing from the sample fails, and so does one that
    // is not listed here.
    EXPECT_EQ(kinds, (std::set<int32_t>{kReqExpression, kReqItem, kReqItemValue, kReqCount,
                                        kReqCategoryCount, kReqCategories, kReqItemOption}));
    EXPECT_EQ(connectors, (std::set<int32_t>{kReqAnd, kReqOr, kReqEnd, kReqThen}));
    EXPECT_TRUE(negated && message && firstInstance && comparison);
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(FeatsSample, RequirementsHoldOrFailOnTheSheet) {
    const struct {
        const char* feat;
        bool holds;
    } cases[] = {
        {"Riverborn", true}, {"Blade Dancer", false}, {"Many Talents", false},
        {"Polymath", true},  {"Veteran", false},      {"Keen Edge", false},
        {"Wanderer", false}, {"Loner", true},         {"Greenhorn", true},
    };
    // Masters are checked without being taken into the list, so no case changes the sheet for the
    // next one. The null text makes the check use the feat's own requirement.
    for (const auto& c : cases)
        EXPECT_EQ(itemRequirementsSatisfied(&sheet.sheet, feats, master(c.feat), false, false,
                                            nullptr) == 1,
                  c.holds)
            << c.feat;
    EXPECT_TRUE(messages.texts().empty());
}

TEST_F(FeatsSample, DisplayOnlyLinesOfExclusionAndChecksWhenAdding) {
    takeFeat("Loner");
    RequirementLines lines;
    ASSERT_EQ(fillRequirementLines(&sheet.sheet, feats, master("Oathkeeper"), true, nullptr, lines),
              1);
    ASSERT_FALSE(lines.lines.empty());
    EXPECT_EQ(lines.lines[0].text, "*\tFeats:Loner excludes this item.");
    // The same lines object is filled again. Its first entry must now be Greenhorn's note, so the
    // exclusion line of the earlier call has to be gone.
    ASSERT_EQ(fillRequirementLines(&sheet.sheet, feats, master("Greenhorn"), false, nullptr, lines),
              1);
    EXPECT_EQ(lines.lines[0].mark, kLineNote);
}

TEST_F(FeatsSample, SatisfyingAddsAndRaisesFromTheMasterItems) {
    add(*skills, "Archery", "Skills;Combat", "1"); // the first block of Wanderer holds
    satisfyItemRequirements(sheet.sheet, feats, takeFeat("Blade Dancer"), nullptr);
    satisfyItemRequirements(sheet.sheet, feats, takeFeat("Wanderer"), nullptr);
    satisfyItemRequirements(sheet.sheet, feats, takeFeat("Keen Edge"), nullptr);
    // Swordplay stood at 2, so here the level of an item already on the sheet is raised, while
    // Bedroll was missing and has to be added to Gear.
    EXPECT_EQ(levelOf(*skills, "Swordplay"), "3");
    EXPECT_NE(levelOf(*gear, "Bedroll"), "absent");
    ItemRecord* sword = findItemByName(gear->firstItem.get(), "Short Sword", false);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(sword->extras().options, nullptr);
    EXPECT_EQ(textOrEmpty(sword->extras().options->name), "Edge");
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// Picks every Combat feat offered, as a user adding them one by one.
bool addEveryCandidate(const CategoryChoice& choice) {
    // The candidates are found once, but presence is counted again before each addition, as adding
    // one feat can bring in others it requires. With a count of 3 and 1 present, at most two are
    // added and the rest are passed over.
    for (ItemRecord* candidate : findCategoryCandidates(choice))
        if (presentCount(choice) < choice.term.count && !addCategoryCandidate(choice, *candidate))
            return false;
    return presentCount(choice) >= choice.term.count;
}

TEST_F(FeatsSample, ACategoryCountTakesFeatsOfTheCategory) {
    ItemRecord& veteran = takeFeat("Veteran");
    RequirementTerm term;
    // One call parses one term, so the choice below is about the first term of the requirement.
    parseRequirementTerm(&sheet.sheet, &veteran, veteran.requirement->c_str(), term);
    const SatisfyingItem self{nullptr, "Veteran", "Feats"};
    CategoryChoice choice{
        sheet.sheet, *feats,
        feats,       *findGameSystemCategory(*sheet.sheet.gameSystem, "Feats", true),
        term,        veteran,
        &self,       {}};
    std::vector<std::string> offered;
    for (const ItemRecord* candidate : findCategoryCandidates(choice))
        offered.push_back(textOrEmpty(candidate->name));
    // Veteran in its own list is left out; the Veteran that Champion requires
    // is there already.
    EXPECT_EQ(offered,
              (std::vector<std::string>{"Blade Dancer", "Champion", "Keen Edge", "Steady Hand"}));

    {
        // The chooser is not passed to the call below; it can act just through what TestHost sets
        // up while the object lives. The inner block ends its life before the checks that follow.
        class AddingEveryCandidate : public TestHost {
          public:
            std::optional<bool> chooseCategoryItems(const CategoryChoice& choice) override {
                return addEveryCandidate(choice);
            }
        } chooser;
        EXPECT_EQ(satisfyItemRequirements(sheet.sheet, feats, veteran, nullptr), 1);
    }
    EXPECT_EQ(itemRequirementsSatisfied(&sheet.sheet, feats, veteran, false, false, nullptr), 1);
    // Blade Dancer came with the Swordplay it requires.
    EXPECT_EQ(levelOf(*feats, "Blade Dancer"), "1");
    EXPECT_EQ(levelOf(*skills, "Swordplay"), "3");
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

} // namespace
