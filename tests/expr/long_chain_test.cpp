// Definitions chained link by link, as long as a hostile file may make them:
// defining, recomputing and refusing a cycle must neither exhaust the stack
// nor take quadratic time.

#include "expr/expr_errors.h"
#include "expr/propagation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kLinks = 100000;

// Names that sort in the order they are defined.
std::string link(const char* prefix, int number) {
    std::string digits = std::to_string(number);
    return prefix + std::string(6 - digits.size(), '0') + digits;
}

class LongChainTest : public testing::Test {
  protected:
    ExprSymbol* define(const std::string& name, const std::string& formula) {
        return defineVariable(*table_, name, formula, nullptr, nullptr, nullptr);
    }
    // prefix2 = prefix1 + 1, ... up to the given last link; true when every
    // link was defined.
    bool defineChainFrom(const char* prefix, int first, int last) {
        for (int number = first; number <= last; ++number) {
            std::string formula = link(prefix, number - 1) + " + 1";
            if (define(link(prefix, number), formula) == nullptr) {
                ADD_FAILURE() << link(prefix, number) << ": " << exprErrorText();
                return false;
            }
        }
        return true;
    }
    const ExprValue& value(const std::string& name) { return findSymbol(*table_, name)->value; }

    std::unique_ptr<SymbolTable> table_ = createSymbolTable();
};

} // namespace

TEST_F(LongChainTest, DefinesEvaluatesAndPropagatesToTheLastLink) {
    ASSERT_NE(define(link("v", 1), "1"), nullptr);
    ASSERT_TRUE(defineChainFrom("v", 2, kLinks));
    EXPECT_EQ(value(link("v", kLinks)), ExprValue(kLinks));

    ASSERT_EQ(setVariableValue(*table_, findSymbol(*table_, link("v", 1)), ExprValue(5)), 0);
    EXPECT_EQ(value(link("v", kLinks)), ExprValue(kLinks + 4));
}

TEST_F(LongChainTest, CycleThroughALongChainIsRecursion) {
    // The first link reads the last, so defining the last closes the loop...
    ASSERT_NE(define(link("v", 1), link("v", kLinks) + " + 1"), nullptr);
    ASSERT_TRUE(defineChainFrom("v", 2, kLinks - 1));
    EXPECT_EQ(define(link("v", kLinks), link("v", kLinks - 1) + " + 1"), nullptr);
    EXPECT_EQ(lastExprError(), kErrRecursive);

    // ...and so does an early link reading a late one.
    EXPECT_EQ(setVariableFormula(*table_, findSymbol(*table_, link("v", 2)), link("v", kLinks - 1)),
              -1);
    EXPECT_EQ(lastExprError(), kErrRecursive);
    EXPECT_EQ(value(link("v", 2)), ExprValue(2.0));
}

TEST_F(LongChainTest, ReaderOfTheLastLinkRecomputedFirstWaitsForTheWholeChain) {
    // "sum" is listed before the chain among the root's dependants, so its
    // input, the last link, is brought up to date link by link first.
    ASSERT_NE(define("root", "1"), nullptr);
    ASSERT_NE(define("sum", link("v", kLinks) + " + root"), nullptr);
    ASSERT_NE(define(link("v", 1), "root"), nullptr);
    ASSERT_TRUE(defineChainFrom("v", 2, kLinks));

    ASSERT_EQ(setVariableValue(*table_, findSymbol(*table_, "root"), ExprValue(3)), 0);
    EXPECT_EQ(value(link("v", kLinks)), ExprValue(kLinks + 2));
    EXPECT_EQ(value("sum"), ExprValue(kLinks + 5));
}

TEST_F(LongChainTest, NamesArrivingInReverseOrderDefineAsQuickly) {
    // Each new link sorts before every link defined so far.
    auto reversed = [](int number) { return link("r", kLinks + 1 - number); };
    ASSERT_NE(define(reversed(1), "1"), nullptr);
    for (int number = 2; number <= kLinks; ++number)
        ASSERT_NE(define(reversed(number), reversed(number - 1) + " + 1"), nullptr) << number;
    EXPECT_EQ(value(reversed(kLinks)), ExprValue(kLinks));
}
