#include "core/resource_strings.h"
#include "core/string_ids.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <type_traits>

// Strings are loaded by name: a bare number does not compile as the id.
static_assert(!std::is_invocable_v<decltype(&findResourceString), int>);
static_assert(!std::is_invocable_v<decltype(&loadStringCopy), int>);
static_assert(!std::is_invocable_v<decltype(&loadStringToString), int, std::string&>);
static_assert(!std::is_invocable_v<decltype(&loadSeparatedStrings), int, std::string&>);

TEST(ResourceStrings, LoadsEntriesAndReportsMissingOnes) {
    EXPECT_EQ(loadStringCopy(IDS_MAIN_SECTION), "zentor");

    MessageRecorder recorder;
    EXPECT_FALSE(loadStringCopy(static_cast<StringId>(9999)));
    std::string text = "kept";
    EXPECT_FALSE(loadStringToString(static_cast<StringId>(9998), text));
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
