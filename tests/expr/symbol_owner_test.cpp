#include "expr/symbol_owner.h"

#include "expr/propagation.h"
#include "expr/symbol_definition.h"
#include "expr/symbol_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Stand-ins for records the expression library only points at.
alignas(8) unsigned char records[3][16];
ItemRecord* const kItemA = reinterpret_cast<ItemRecord*>(records[0]);
ItemRecord* const kItemB = reinterpret_cast<ItemRecord*>(records[1]);
void* const kList = records[2];
void* const kOddByte = records[2] + 1;

struct Both {
    ItemRecord* item;
    void* argument;
};

// Every way the two may relate: the same, one of them, two records, and an
// argument whose low bits are taken.
const Both kCases[] = {
    {nullptr, nullptr}, {kItemA, kItemA}, {kItemA, nullptr},   {nullptr, kList},
    {kItemA, kList},    {kItemA, kItemB}, {nullptr, kOddByte}, {kItemB, kOddByte},
};

void expectHolds(const SymbolOwner& owner, Both both) {
    EXPECT_EQ(owner.item(), both.item);
    EXPECT_EQ(owner.argument(), both.argument);
}

std::vector<void*> calledWith;
void recordArgument(ExprSymbol*, void* argument) {
    calledWith.push_back(argument);
}

} // namespace

TEST(SymbolOwner, KeepsBothThroughEveryChange) {
    for (std::size_t from = 0; from < std::size(kCases); ++from) {
        for (std::size_t to = 0; to < std::size(kCases); ++to) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            SymbolOwner owner;
            owner.set(kCases[from].item, kCases[from].argument);
            expectHolds(owner, kCases[from]);

            owner.setItem(kCases[to].item);
            expectHolds(owner, {kCases[to].item, kCases[from].argument});
            owner.setArgument(kCases[to].argument);
            expectHolds(owner, kCases[to]);
        }
    }
}

// A dialog item that shows an item's variable becomes the callback's
// argument; the item still owns the variable and runs its formula.
TEST(SymbolOwner, AnItemsVariableWatchedByAnotherCallsBackWithTheOther) {
    SymbolTable table;
    ExprSymbol* variable = defineVariable(table, "v", "1", recordArgument, kItemA, kItemA);
    ASSERT_NE(variable, nullptr);
    ASSERT_EQ(setChangeCallback(variable, recordArgument, kList), 0);
    EXPECT_EQ(variable->owningItem(), kItemA);

    calledWith.clear();
    ASSERT_EQ(setVariableValue(table, variable, ExprValue(2)), 0);
    EXPECT_EQ(calledWith, std::vector<void*>{kList});

    ASSERT_EQ(setChangeCallback(variable, nullptr, nullptr), 0);
    EXPECT_EQ(variable->owningItem(), kItemA);
    EXPECT_EQ(variable->callbackArgument(), nullptr);
}
