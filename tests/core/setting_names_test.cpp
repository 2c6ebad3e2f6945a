/*
 * Checks the rule for setting names in two ways: a plain yes-or-no test against a length limit,
 * and a check that also raises a message when it refuses. The recorder collects those messages, so
 * an accepted name can be shown to stay silent and a refused one to be quoted once.
 */
#include "core/setting_names.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingNamesTest, OnlyHarmlessCharactersPass) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {
        {"Fantasy Heroes 2.1", true},
        {"my_system-3", true},
        {"\xC9p\xE9\x65", true}, // accented letters of the code page
        {"", false},
        {"a\\b", false},
        {"a/b", false},
        {"[section]", false},
        {"key=value", false},
        {"line\r\nbreak", false},
        {"tab\there", false},
        {"semi;colon", false},
        {"times\xD7", false},
        {"0123456789012345678901234", false}, // 25 characters
        {"012345678901234567890123", true},   // 24 characters
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidSettingName(c.name, 24), c.valid) << c.name;
}

TEST(SettingNamesTest, ARefusedNameIsExplained) {
    MessageRecorder recorder;
    EXPECT_TRUE(checkSettingName("Good", 23));
    EXPECT_TRUE(recorder.messages().empty());
    EXPECT_FALSE(checkSettingName("Bad\\Name", 23));
    // Ends the test if no message came, so that index 0 below is known to exist.
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_NE(recorder.messages()[0].text.find("'Bad\\Name'"), std::string::npos);
}

} // namespace
