/*
 * Merges a source item tree into a target tree and checks what a name clash does under the
 * different answers, then does the same for option trees. The question normally put to the user is
 * a callback, fed here from a prepared list of answers while the names asked about are recorded. A
 * MergeState goes through the calls: it tells whether the target changed, and it carries an answer
 * given for all clashes from the items on to the options.
 */
#include "datasheets/data_sheet_format.h"
#include "datasheets/data_sheet_merge.h"
#include "itemtree/item_copy.h"
#include "sheet/option_record.h"
#include "tests/datasheets/data_sheet_tree_fixture.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<ItemRecord> item(const std::string& name, double cost) {
    auto record = makeEntry(name);
    record->cost = cost;
    return record;
}

// Gear: Rope (cost 1), Lantern (3); the source: Rope (cost 2), Torch (1) and
// a sublist Weapons with Dagger.
struct MergeFixture {
    // The chains are linked by hand, so both trees are renumbered before they are used; the depth
    // checked after a merge depends on consistent numbering.
    MergeFixture() {
        auto gear = makeEntry("Gear", true);
        gear->firstChild = item("Lantern", 3);
        gear->firstChild->next = item("Rope", 1);
        renumberSubtree(*gear);
        target = std::move(gear);
        auto sourceGear = makeEntry("Gear", true);
        sourceGear->firstChild = item("Rope", 2);
        sourceGear->firstChild->next = item("Torch", 1);
        auto weapons = makeEntry("Weapons", true);
        weapons->firstChild = item("Dagger", 5);
        sourceGear->firstChild->next->next = std::move(weapons);
        renumberSubtree(*sourceGear);
        source = std::move(sourceGear);
    }
    // Shows the direct children of Gear in chain order with the cost cut to a whole number. A
    // sublist has no cost of its own here, so Weapons appears as "Weapons 0" and its contents do
    // not appear.
    std::vector<std::string> gearLines() const {
        std::vector<std::string> lines;
        for (ItemRecord* record = target->firstChild.get(); record; record = record->next.get())
            lines.push_back(textOrEmpty(record->name) + " " + std::to_string(int(record->cost)));
        return lines;
    }
    // Returns false when the merge was cancelled. The answers are used up from the front, so the
    // list must hold one for each question the merge will ask.
    bool merge(std::vector<int> answers) {
        MergeTarget into{target, nullptr};
        return mergeItemLists(into, nullptr, source.get(), state, [&](const std::string& name) {
            asked.push_back(name);
            int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    std::unique_ptr<ItemRecord> target;
    std::unique_ptr<ItemRecord> source;
    MergeState state;
    std::vector<std::string> asked;
};

std::unique_ptr<OptionTreeNode> option(const std::string& name, const std::string& value) {
    auto node = std::make_unique<OptionTreeNode>();
    node->option.kind = 29;
    node->option.name = name;
    node->option.value = value;
    return node;
}

} // namespace

TEST(DataSheetMerge, EachAnswerKeepsItsSide) {
    struct Case {
        int answer;
        std::vector<std::string> gear;
    } cases[] = {
        {kMergeKeepOriginal, {"Lantern 3", "Rope 1", "Torch 1", "Weapons 0"}},
        {kMergeKeepBoth, {"Lantern 3", "Rope 1", "Rope 2", "Torch 1", "Weapons 0"}},
        {kMergeOverwrite, {"Lantern 3", "Rope 2", "Torch 1", "Weapons 0"}},
    };
    for (const Case& c : cases) {
        MessageRecorder messages;
        MergeFixture fixture;
        EXPECT_TRUE(fixture.merge({c.answer}));
        // Rope is the one name on both sides; Torch and Weapons have no counterpart and go in
        // without a question.
        EXPECT_EQ(fixture.asked, std::vector<std::string>{"Rope"});
        EXPECT_EQ(fixture.gearLines(), c.gear) << c.answer;
        EXPECT_TRUE(fixture.state.modified);
        ItemRecord* weapons = findChild(fixture.target->firstChild.get(), "Weapons");
        ASSERT_NE(weapons, nullptr);
        EXPECT_EQ(chainNames(weapons->firstChild.get()), std::vector<std::string>{"Dagger"});
        // The sublist arrives with its contents and with depths that fit the target: Gear 0,
        // Weapons 1, Dagger 2.
        EXPECT_EQ(weapons->firstChild->depth, 2);
    }
}

TEST(DataSheetMerge, CancelStopsWhereItStandsAndAMergeOfItselfChangesNothing) {
    MessageRecorder messages;
    MergeFixture fixture;
    EXPECT_FALSE(fixture.merge({kMergeCancel}));
    // Rope comes first in the source, so cancelling there leaves Torch and Weapons out.
    EXPECT_EQ(fixture.gearLines(), (std::vector<std::string>{"Lantern 3", "Rope 1"}));

    MergeFixture self;
    // A copy with equal contents raises no question although the names coincide, which is why an
    // empty answer list is enough.
    self.source = copySublist(*self.target, true);
    EXPECT_TRUE(self.merge({}));
    EXPECT_TRUE(self.asked.empty());
    EXPECT_FALSE(self.state.modified);
}

TEST(DataSheetMerge, AnAnswerForAllAlsoSettlesTheOptions) {
    MessageRecorder messages;
    MergeFixture fixture;
    // The answer for all is remembered in fixture.state, and the same state is handed to the
    // option merge below.
    EXPECT_TRUE(fixture.merge({kMergeKeepAllOriginals}));

    std::unique_ptr<OptionTreeNode> target = option("Edge", "Keen");
    auto group = std::make_unique<OptionTreeNode>();
    group->nodeFlags = OptionTreeNode::kFolder;
    group->folderName = std::string("Quality");
    group->firstChild = option("Grade", "Fine");
    target->next = std::move(group);

    std::unique_ptr<OptionTreeNode> source = option("Edge", "Dull");
    auto sourceGroup = std::make_unique<OptionTreeNode>();
    sourceGroup->nodeFlags = OptionTreeNode::kFolder;
    // The folder name differs in case alone, so it must match Quality: Grade keeps its original
    // value, Heft is added beside it, and no second folder appears.
    sourceGroup->folderName = std::string("quality");
    sourceGroup->firstChild = option("Grade", "Poor");
    sourceGroup->firstChild->next = option("Heft", "Light");
    source->next = std::move(sourceGroup);

    mergeOptionLists(target, source.get(), fixture.state, [](const std::string&) -> int {
        ADD_FAILURE() << "asked again";
        return kMergeCancel;
    });
    EXPECT_EQ(textOrEmpty(target->option.value), "Keen");
    ASSERT_TRUE(target->next && target->next->isFolder());
    const OptionTreeNode* grade = target->next->firstChild.get();
    EXPECT_EQ(textOrEmpty(grade->option.value), "Fine");
    ASSERT_TRUE(grade->next);
    EXPECT_EQ(textOrEmpty(grade->next->option.name), "Heft");
    EXPECT_EQ(target->next->next, nullptr);
}
