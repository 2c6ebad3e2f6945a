#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

TEST(ResourceStrings, LoadsEntriesAndReportsMissingOnes) {
    EXPECT_EQ(loadStringCopy(IDS_MAIN_SECTION), "zentor");

    MessageRecorder recorder;
    EXPECT_FALSE(loadStringCopy(9999));
    std::string text = "kept";
    EXPECT_FALSE(loadStringToString(9998, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{"Cannot load string 9999", "Cannot load string 9998"}));
}

TEST(ResourceStrings, SeparatedStringsSplitAtTheLastCharacter) {
    std::string text;
    ASSERT_TRUE(loadSeparatedStrings(IDS_DEFAULT_STATUS, text));
    // "Press F1 for help." ends in "." which therefore separates.
    EXPECT_EQ(text, std::string("Press F1 for help\0", 18));
}
