/*
 * Pins down how text is cut into tokens: by the stateful Tokenizer, by the copyToken functions
 * that fill a caller's buffer or string, and by readQuotedText. The tokens helper drains a
 * Tokenizer into a vector, so whole splits can be compared at once. The copying functions are
 * judged by two things, the text they deliver and the source position they return.
 */
#include "core/tokenizer.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> tokens(const char* text, const char* separators, char escape) {
    Tokenizer tokenizer(text, separators, escape);
    std::vector<std::string> result;
    // If next appended to the string instead of replacing it, the first result would begin with
    // this text.
    std::string token = "stale";
    while (tokenizer.next(token))
        result.push_back(token);
    return result;
}

using Tokens = std::vector<std::string>;

} // namespace

TEST(Tokenizer, SplitsAtSeparators) {
    EXPECT_EQ(tokens("a, b,,c", " ,", '\0'), (Tokens{"a", "b", "c"}));
    // A leading separator gives one empty token, while runs between tokens and a separator at the
    // end give none.
    EXPECT_EQ(tokens(" a", " ,", '\0'), (Tokens{"", "a"}));
    EXPECT_EQ(tokens("a,", ",", '\0'), (Tokens{"a"}));
    EXPECT_EQ(tokens("", ",", '\0'), Tokens{});
    EXPECT_EQ(tokens("a\\,b", ",", '\0'), (Tokens{"a\\", "b"}));
}

TEST(Tokenizer, EscapeTakesTheNextCharacterLiterally) {
    EXPECT_EQ(tokens("a\\,b,c", ",", '\\'), (Tokens{"a,b", "c"}));
    EXPECT_EQ(tokens("a\\nb", ",", '\\'), (Tokens{"a\nb"}));
    EXPECT_EQ(tokens("x\\ry\\\\,,z", ",", '\\'), (Tokens{"x\ry\\", "z"}));
    // An escape with nothing after it is dropped here, while copyEscapedToken below keeps it.
    EXPECT_EQ(tokens("ab\\", ",", '\\'), (Tokens{"ab"}));
    EXPECT_EQ(tokens(",a", ",", '\\'), (Tokens{"", "a"}));
}

TEST(Tokenizer, KeepsItsOwnCopy) {
    std::string text = "a;b";
    Tokenizer tokenizer(text, ";");
    // Overwrites the source before the first read, so a tokenizer that had only kept a pointer
    // would return the wrong tokens.
    text = "zzzzzzzz";
    std::string token;
    ASSERT_EQ(tokenizer.next(token), 1);
    EXPECT_EQ(token, "a");
    ASSERT_EQ(tokenizer.next(token), 1);
    EXPECT_EQ(token, "b");
    EXPECT_EQ(tokenizer.next(token), 0);
}

TEST(CopyToken, CopiesUpToTheDelimiterWithinTheBuffer) {
    char buffer[4];
    // The result is the delimiter's position in the source, 6, even though only three characters
    // and the terminator fit.
    EXPECT_EQ(copyToken(buffer, sizeof buffer, "abcdef;x", ";"), 6u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(copyToken(buffer, sizeof buffer, "a,b", ";,"), 1u);
    EXPECT_STREQ(buffer, "a");
    EXPECT_EQ(copyToken(buffer, sizeof buffer, "xy", ";"), 2u);
    EXPECT_STREQ(buffer, "xy");
}

TEST(CopyToken, EscapedDelimitersBelongToTheToken) {
    const struct {
        const char* source;
        const char* token;
        // Counts source characters, backslashes included: a\;b;c stops at 4 although its token has
        // three characters.
        std::size_t position;
    } cases[] = {
        {"a\\;b;c", "a;b", 4},
        {"a\\qb;c", "a\\qb", 4},
        {"ab\\", "ab\\", 3},
        {";x", "", 0},
    };
    for (const auto& c : cases) {
        char buffer[16];
        EXPECT_EQ(copyEscapedToken(buffer, sizeof buffer, c.source, ";"), c.position) << c.source;
        EXPECT_STREQ(buffer, c.token) << c.source;
        std::string text = "old";
        EXPECT_EQ(copyEscapedTokenToString(text, c.source, ";"), c.position) << c.source;
        EXPECT_EQ(text, c.token) << c.source;
    }
}

TEST(CopyToken, EscapedTokenTooLongIsReported) {
    MessageRecorder recorder;
    char buffer[4];
    EXPECT_EQ(copyEscapedToken(buffer, sizeof buffer, "abc;d", ";"), 3u); // fits exactly
    EXPECT_TRUE(recorder.messages().empty());

    // Copying stops at source index 4, the c that no longer fits, and not at the delimiter.
    EXPECT_EQ(copyEscapedToken(buffer, sizeof buffer, "ab\\;cd;e", ";"), 4u);
    EXPECT_STREQ(buffer, "ab;");
    ASSERT_EQ(recorder.messages().size(), 1u);
    const MessageRequest& message = recorder.messages()[0];
    EXPECT_EQ(message.text, "The buffer receiving the text is too small (4, copying ab\\;cd;e).");
    EXPECT_EQ(message.caption, "Error");
    EXPECT_EQ(message.type, 0x30u);
    EXPECT_EQ(message.owner, nullptr);
}

TEST(ReadQuotedText, TakesTheTextUpToTheSameQuote) {
    std::string text;
    // The position returned lies just past the closing quote: it stands at index 5, so 6. Without
    // a closing quote it is the end of the text.
    EXPECT_EQ(readQuotedText(text, "x'a\"b'y", 1), 6u);
    EXPECT_EQ(text, "a\"b");
    EXPECT_EQ(readQuotedText(text, "\"open", 0), 5u);
    EXPECT_EQ(text, "open");
    EXPECT_EQ(readQuotedText(text, "''", 0), 2u);
    EXPECT_EQ(text, "");
}
