/*
 * Checks how a help keyword is chosen for an item: list and name together first, then the name
 * alone, and the user is asked when the index has neither.
 */
#include "items/item_help_keyword.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <set>

TEST(ItemHelpKeywordTest, KeywordComesFromTheIndexOrTheUsersAnswer) {
    const std::set<std::string> listed{"Skills: Climbing", "Swimming"};
    const HelpKeywordLookup index = [&](const std::string& keyword) {
        return listed.count(keyword) > 0;
    };
    MessageRecorder messages;
    std::string keyword;

    // Without a help file there is nothing to show, and no message comes up either.
    EXPECT_FALSE(showItemInfo(nullptr, "", "Skills", "Climbing", index, keyword));
    EXPECT_TRUE(showItemInfo(nullptr, "game.hlp", "Skills", "Climbing", index, keyword));
    EXPECT_EQ(keyword, "Skills: Climbing");
    EXPECT_TRUE(showItemInfo(nullptr, "game.hlp", "Skills", "Swimming", index, keyword));
    EXPECT_EQ(keyword, "Swimming");
    EXPECT_TRUE(showItemInfo(nullptr, "game.hlp", "Skills", "Riding", nullptr, keyword))
        << "without an index Windows Help searches";
    EXPECT_EQ(keyword, "Skills: Riding");
    EXPECT_TRUE(messages.messages().empty());

    // Riding is not in the index, so both calls ask. Cancel gives up, while OK goes on to the help
    // file all the same.
    messages.answer(kAnswerCancel);
    EXPECT_FALSE(showItemInfo(nullptr, "game.hlp", "Skills", "Riding", index, keyword));
    messages.answer(kAnswerOk);
    EXPECT_TRUE(showItemInfo(nullptr, "game.hlp", "Skills", "Riding", index, keyword));
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[0].caption, "No Information Available");
    EXPECT_NE(messages.texts()[0].find("for \"Riding.\""), std::string::npos);
}
