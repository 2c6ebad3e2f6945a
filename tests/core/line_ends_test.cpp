/*
 * Checks that lone carriage returns, lone line feeds and pairs all become CR LF.
 */
#include "core/line_ends.h"

#include <gtest/gtest.h>

namespace {

TEST(LineEndsTest, EveryLineEndBecomesCarriageReturnLineFeed) {
    // A pair counts once only as CR then LF; "\n\r" is two line ends.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"no line end", "no line end"},
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"\n\r\r\n\n", "\r\n\r\n\r\n\r\n"},
        {"end\r", "end\r\n"},
        {"a\n\rb", "a\r\n\r\nb"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(withCrLfLineEnds(text), expected) << testing::PrintToString(std::string(text));
}

} // namespace
