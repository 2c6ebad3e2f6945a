#include "rules/requirement_satisfaction.h"

#include "sheet/item_find.h"
#include "tests/rules/rules_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

RequirementTerm comparison(int32_t op, ExprValue value, const char* valueText = "") {
    RequirementTerm term;
    term.kind = kReqItemValue;
    term.op = op;
    term.value = std::move(value);
    term.valueText = valueText;
    return term;
}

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
    item.requirement = "Sword;Axe|Bow~$1~$0";
    std::vector<RequirementTerm> chain;
    ASSERT_EQ(collectFailingTerms(&sheet.sheet, sheet.list, item, chain), 1);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].item, "Axe");
    EXPECT_EQ(chain[0].connector, kReqOr);
    EXPECT_EQ(chain[1].item, "Bow");
    EXPECT_EQ(chain[1].connector, kReqThen);
    EXPECT_EQ(chain[2].item, "0");
    EXPECT_EQ(chain[2].connector, kReqEnd);

    MessageRecorder recorder;
    item.requirement = "Axe;#x,Gear";
    chain.clear();
    EXPECT_EQ(collectFailingTerms(&sheet.sheet, sheet.list, item, chain), 0);
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST(SatisfyTerms, BlockByBlockSkippingRunsAfterOneHeld) {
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
        for (const char* rest = c.text; *rest != '\0';) {
            chain.emplace_back();
            rest = parseRequirementTermNames(nullptr, rest, chain.back());
        }
        std::vector<std::string> tried;
        const bool satisfied = satisfyTerms(chain, [&](RequirementTerm& term) {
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
    EXPECT_TRUE(satisfyTerms(chain, [](RequirementTerm& term) {
        ADD_FAILURE() << "tried " << term.item;
        return false;
    }));
}

TEST(IsBeingSatisfied, NamesAndListsWithoutCase) {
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
    sheet.addItem("Present");
    // The master items: name and requirement.
    const std::pair<const char*, const char*> masters[] = {
        {"A", "B"},       {"B", "x@@Opt~A"}, {"C", "D"},         {"D", ""}, {"E", "Gear:Sword"},
        {"F", "G;H"},     {"G", "J"},        {"H", "J|Nothing"}, {"J", ""}, {"K", "Present"},
        {"Present", "K"}, {"L", "!M"},       {"M", "L"},
    };
    std::unique_ptr<ItemRecord> first;
    std::unique_ptr<ItemRecord>* slot = &first;
    for (const auto& [name, requirement] : masters) {
        *slot = std::make_unique<ItemRecord>();
        (*slot)->name = name;
        (*slot)->requirement = requirement;
        slot = &(*slot)->next;
    }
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
        ASSERT_NE(candidate, nullptr);
        EXPECT_EQ(leadsToRecursion(&sheet.sheet, *sheet.list, first.get(), *candidate, &chain),
                  c.recursive)
            << c.candidate;
    }
}

} // namespace
