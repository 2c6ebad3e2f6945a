/*
 * Checks the random choice of an item, both from a tree of records and from the lines a list box
 * shows. The random numbers come from a function passed in, so seeded engines make each run
 * repeatable, and thousands of draws are tallied by name to compare the shares with the weights.
 */
#include "items/random_pick.h"
#include "tests/items/selection_fixture.h"
#include "valuation/item_list_lines.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// With 4000 draws the standard deviation of a share is at most about 0.008, so the tolerance of
// 0.03 used below leaves nearly four of them.
constexpr int kDraws = 4000;

// The engine is held by a shared pointer, so copies of the returned function continue one sequence
// and do not each start again from the seed.
RandomSource seeded(uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine] { return static_cast<uint32_t>((*engine)()); };
}

// How often each name is picked in kDraws picks.
template <typename Pick>
std::map<std::string, int> tally(Pick pick) {
    std::map<std::string, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        const ItemRecord* picked = pick();
        ++counts[picked ? textOrEmpty(picked->name) : "(none)"];
    }
    return counts;
}

} // namespace

TEST(RandomPickTest, WeightsDecideTheShareOfEachCandidate) {
    TreeBuilder tree;
    // Heavy should get 3 / (3 + 1) = 0.75 of the draws; a negative weight takes Never out
    // altogether.
    setItemRand(tree.add("Heavy"), 3);
    setItemRand(tree.add("Light"), 1);
    setItemRand(tree.add("Never"), -1);
    const RandomSource random = seeded(7);

    const auto counts = tally(
        [&] { return selectRandomItem(tree.first.get(), nullptr, {}, false, nullptr, random); });

    EXPECT_EQ(counts.count("Never"), 0u);
    EXPECT_NEAR(counts.at("Heavy") / double(kDraws), 0.75, 0.03);
    EXPECT_NEAR(counts.at("Light") / double(kDraws), 0.25, 0.03);
}

TEST(RandomPickTest, WeightZeroCountsAsOne) {
    TreeBuilder tree;
    tree.add("Zero");
    setItemRand(tree.add("One"), 1);
    const RandomSource random = seeded(11);

    const auto counts = tally(
        [&] { return selectRandomItem(tree.first.get(), nullptr, {}, false, nullptr, random); });

    EXPECT_NEAR(counts.at("Zero") / double(kDraws), 0.5, 0.03);
}

TEST(RandomPickTest, SkipsListedSeeRefusedAndEmptyRecordsAndWalksIntoSublists) {
    TreeBuilder tree;
    tree.add("Listed");
    tree.add("Reference").flags2 |= kItem2See;
    ItemRecord& empty = tree.sublist("Empty");
    // Empty contains nothing but another empty sublist, so it must count as empty too, or a pick
    // could end in it without an item.
    tree.sublist("Emptier", &empty);
    tree.add("Refused");
    ItemRecord& pack = tree.sublist("Pack");
    tree.add("Rope", &pack);
    TreeBuilder target;
    target.add("Listed");
    const ItemOfferTest rules = [](const ItemRecord& record, const ItemRecord*) {
        return textOrEmpty(record.name) != "Refused";
    };
    const RandomSource random = seeded(3);

    const auto counts = tally([&] {
        return selectRandomItem(tree.first.get(), nullptr, rules, true, target.first.get(), random);
    });

    // Rope is the only candidate left, so every draw must give it, with no "(none)" among them.
    EXPECT_EQ(counts, (std::map<std::string, int>{{"Rope", kDraws}}));
    // Without unique an item already listed is offered again.
    EXPECT_EQ(textOrEmpty(selectRandomItem(tree.first.get(), nullptr, rules, false,
                                           target.first.get(), [] { return 0u; })
                              ->name),
              "Listed");
}

TEST(RandomPickTest, StartChainAndEmptyChains) {
    TreeBuilder tree;
    tree.add("Outside");
    ItemRecord& pack = tree.sublist("Pack");
    tree.add("Inside", &pack);
    const RandomSource random = seeded(5);

    // A start chain limits the pick to that chain, so Outside is not a candidate.
    EXPECT_EQ(textOrEmpty(selectRandomItem(tree.first.get(), pack.firstChild.get(), {}, false,
                                           nullptr, random)
                              ->name),
              "Inside");
    EXPECT_EQ(selectRandomItem(nullptr, nullptr, {}, false, nullptr, random), nullptr);
    // A null record counts as empty, while a plain item does not, although it has no children.
    EXPECT_TRUE(isEmptySublist(nullptr));
    EXPECT_FALSE(isEmptySublist(&pack));
    EXPECT_FALSE(isEmptySublist(tree.first.get()));
}

TEST(RandomPickTest, ShownLinePickLeavesOutSublistsAndNegativeWeights) {
    TreeBuilder tree;
    ItemRecord& pack = tree.sublist("Pack");
    setItemRand(tree.add("Rope", &pack), 2);
    setItemRand(tree.add("Torch"), -1);
    tree.add("Lamp");
    FakeSelectionListBox box;
    // The lines are Pack, Rope, Torch and Lamp. Pack and Torch drop out, and Lamp has no weight
    // set and counts as 1, so Rope gets 2 / (2 + 1).
    box.lines = {&pack, pack.firstChild.get(), pack.next.get(), pack.next->next.get()};
    const RandomSource random = seeded(9);

    const auto counts = tally([&] { return pickRandomShownItem(box, random); });

    EXPECT_EQ(counts.count("Pack") + counts.count("Torch"), 0u);
    EXPECT_NEAR(counts.at("Rope") / double(kDraws), 2.0 / 3.0, 0.03);
}
