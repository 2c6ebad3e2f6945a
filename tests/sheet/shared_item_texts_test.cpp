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
    // Texts alike but for their length or a byte past their first word.
    const ItemText padded = table->share(std::string("Skill\0", 6));
    const ItemText longer = table->share("Skills of the body");
    const ItemText longerOther = table->share("Skills of the bode");
    EXPECT_EQ(&*first, &*again);
    EXPECT_NE(&*first, &*other);
    EXPECT_NE(&*other, &*padded);
    EXPECT_NE(&*longer, &*longerOther);
    EXPECT_EQ(&*longerOther, &*table->share("Skills of the bode"));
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
