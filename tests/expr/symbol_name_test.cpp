/*
 * Checks that a SymbolName gives back exactly the text put into it, whatever its length and
 * however it got there: by construction, copy, move or assignment. A shared helper compares the
 * view, size, emptiness and terminator after each step.
 */
#include "expr/symbol_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Lengths on both sides of what a name holds in place, and one with a zero
// byte inside, which only the stored length can tell from the end.
const std::string kTexts[] = {
    "",
    "v",
    std::string(14, 'a'),
    std::string(15, 'b'),
    std::string(16, 'c'),
    std::string(64, 'd'),
    std::string("a\0b", 3),
};

void expectHolds(const SymbolName& name, const std::string& text) {
    EXPECT_EQ(name.view(), text);
    EXPECT_EQ(name.size(), text.size());
    EXPECT_EQ(name.empty(), text.empty());
    // A terminator must follow the stored length, even when the text has a zero byte inside.
    EXPECT_EQ(name.c_str()[text.size()], '\0');
}

} // namespace

TEST(SymbolName, KeepsEveryLengthThroughCopiesAndMoves) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text.size());
        SymbolName name(text);
        expectHolds(name, text);

        SymbolName copy(name);
        expectHolds(copy, text);
        expectHolds(name, text);

        SymbolName moved(std::move(copy));
        expectHolds(moved, text);
        // A name that was moved from must be empty, and the next step assigns to it again.
        expectHolds(copy, "");

        copy = moved;
        const SymbolName& same = copy;
        // This is a self-assignment, which must not lose the text.
        copy = same;
        expectHolds(copy, text);
    }
}

TEST(SymbolName, TakesEachTextOverEachOther) {
    for (const std::string& before : kTexts) {
        // The pairs include each text over itself and both directions between short and long.
        for (const std::string& after : kTexts) {
            SymbolName assigned(before);
            assigned = after;
            expectHolds(assigned, after);

            SymbolName target(before);
            SymbolName source(after);
            target = std::move(source);
            expectHolds(target, after);
            expectHolds(source, "");
        }
    }
}

TEST(SymbolName, ComparesAsItsText) {
    const SymbolName name("Strength");
    EXPECT_TRUE(name == "Strength");
    EXPECT_FALSE(name == "strength");
    EXPECT_FALSE(name == "Strengt");
    EXPECT_EQ(std::strcmp(name.c_str(), "Strength"), 0);
}
