/*
 * Checks the quoting of a single command line argument.
 */
#include "shell/open_by_type.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenByTypeTest, CommandArgumentsAreQuotedSoThatTheyStayOneArgument) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\My Files\\a.txt", "\"C:\\My Files\\a.txt\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "\"C:\\dir\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"", "\"\""},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(quotedCommandArgument(text), quoted) << text;
}

} // namespace
