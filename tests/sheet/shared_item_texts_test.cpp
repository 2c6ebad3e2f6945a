#include "sheet/shared_item_texts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SharedItemTextsTest, EqualTextsShareOneBlockAndOutliveTheTable) {
    auto table = std::make_unique<SharedItemTexts>();
    const ItemText first = table->share("Skills");
    const ItemText again = table->share("Skills");
    const ItemText other = table->share("Skill");
    const ItemText empty = table->share("");
    EXPECT_EQ(&*first, &*again);
    EXPECT_NE(&*first, &*other);
    EXPECT_EQ(&*empty, &*table->share(""));
    table.reset();
    EXPECT_EQ(first, "Skills");
    EXPECT_EQ(other, "Skill");
    EXPECT_EQ(empty, "");
}

// Many distinct texts make the table grow several times: every text handed
// out before a growth is still found after it.
TEST(SharedItemTextsTest, TextsAreFoundAcrossGrowth) {
    SharedItemTexts table;
    constexpr int kTexts = 100000;
    std::vector<ItemText> handedOut;
    handedOut.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i)
        handedOut.push_back(table.share("Skill" + std::to_string(i)));
    int shared = 0;
    for (int i = 0; i < kTexts; ++i)
        shared += &*table.share("Skill" + std::to_string(i)) == &*handedOut[i];
    EXPECT_EQ(shared, kTexts);
}

} // namespace
