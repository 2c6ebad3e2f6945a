/*
 * Checks how typed property values are read: random pips as a bounded whole number, and a cost as
 * a formula or quoted text.
 */
#include "datasheets/item_property_values.h"
#include "items/cost_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(RandomPipsTest, TakesWholeNumbersFromMinusOneTo255) {
    // Both limits are tried with their neighbours outside. Empty text, trailing letters and
    // decimals are refused rather than read in part.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"-1", -1},           {"0", 0},           {"255", 255},         {"256", std::nullopt},
        {"-2", std::nullopt}, {"", std::nullopt}, {"3x", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseRandomPips(text), expected) << text;
}

TEST(CostTextTest, EvaluatesTheFormulaWithoutVariables) {
    // A quoted text costs the number it starts with, so "7 gold" gives 7 and "none" gives 0.
    const std::pair<const char*, double> cases[] = {
        {"12", 12},
        {"2.5*2", 5},
        {"\"7 gold\"", 7},
        {"\"none\"", 0},
    };
    for (const auto& [text, expected] : cases) {
        // Starts at a value no case expects, so a success that stores nothing is noticed.
        double cost = -1;
        EXPECT_TRUE(evaluateCostText(text, cost)) << text;
        EXPECT_EQ(cost, expected) << text;
    }
    double cost = 3;
    EXPECT_FALSE(evaluateCostText("2 +", cost));
    EXPECT_FALSE(evaluateCostText("someVariable", cost));
    // An unfinished formula and an unknown variable both fail and leave the caller's cost
    // unchanged.
    EXPECT_EQ(cost, 3);
}
