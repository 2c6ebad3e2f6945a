/*
 * Pins down how the growing text buffers size their storage and what text they hold afterwards.
 * The text buffer adds the need and fixed steps and refuses to pass a limit, the global text grows
 * in steps of 256, and the builder and appender are judged by their text alone. Exact capacities
 * are expected, so a changed step or formula fails here even where the text comes out right.
 */
#include "core/global_text.h"
#include "core/string_builder.h"
#include "core/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextBuffer, GrowsByTheStepPlusTheNeed) {
    std::unique_ptr<TextBuffer> buffer = createTextBuffer("0123456789");
    ASSERT_TRUE(buffer);
    // Twice the 10 characters plus 64. An empty text gives 64 by the same sum, while a buffer
    // created without any text starts at 128.
    EXPECT_EQ(buffer->capacity, 84u);
    EXPECT_EQ(textBufferText(*buffer), "0123456789");

    std::string more(75, 'x');
    EXPECT_EQ(appendToTextBuffer(*buffer, more), 1);
    // The 75 characters do not fit behind the first 10, so the capacity grows by the need, 75 +
    // 64, and the step: 84 + 139 + 128 = 351.
    EXPECT_EQ(buffer->capacity, 351u);
    EXPECT_EQ(textBufferText(*buffer), "0123456789" + more);
    EXPECT_EQ(buffer->block.size(), buffer->capacity);
    EXPECT_EQ(buffer->block[buffer->length], '\0');

    EXPECT_EQ(createTextBuffer()->capacity, 128u);
    EXPECT_EQ(createTextBuffer("")->capacity, 64u);
}

TEST(TextBuffer, CharactersGrowByTheStepAlone) {
    std::unique_ptr<TextBuffer> buffer = createTextBuffer();
    for (int i = 0; i < 127; ++i)
        ASSERT_EQ(appendCharToTextBuffer(*buffer, 'a'), 1);
    // The 127 characters and their terminating null fill the 128 bytes exactly, so the next
    // character is the first to force growth.
    EXPECT_EQ(buffer->capacity, 128u);
    ASSERT_EQ(appendCharToTextBuffer(*buffer, 'b'), 1);
    EXPECT_EQ(buffer->capacity, 128u + 64 + 128);
    EXPECT_EQ(textBufferText(*buffer), std::string(127, 'a') + "b");
}

TEST(TextBuffer, RefusesToPassTheLimitAndKeepsItsText) {
    std::unique_ptr<TextBuffer> buffer = createTextBuffer();
    std::string chunk(1000, 'q');
    std::size_t appended = 0;
    while (appendToTextBuffer(*buffer, chunk))
        appended += chunk.size();
    // The next growth (capacity + 1064 + 128) would pass 65000 bytes.
    EXPECT_GT(buffer->capacity + 1000 + 64 + 128, kTextBufferLimit);
    EXPECT_LE(buffer->capacity, kTextBufferLimit);
    // Only successful appends were counted, so equal lengths show that the refused chunk left no
    // part of itself behind.
    EXPECT_EQ(buffer->length, appended);
    EXPECT_EQ(textBufferText(*buffer), std::string(appended, 'q'));

    // Single characters grow by the step alone and go on a little further.
    std::size_t length = buffer->length;
    // A character asks for 64 + 128 more bytes where a chunk asked for 1064 + 128, so growth
    // refused to the chunk may still be granted here.
    while (appendCharToTextBuffer(*buffer, 'r'))
        ++length;
    EXPECT_GT(length, appended);
    EXPECT_EQ(buffer->length, length);
    EXPECT_GT(buffer->capacity + 64 + 128, kTextBufferLimit);
    EXPECT_LE(buffer->capacity, kTextBufferLimit);
    EXPECT_EQ(textBufferText(*buffer),
              std::string(appended, 'q') + std::string(length - appended, 'r'));
}

TEST(TextBuffer, GrowBufferRule) {
    std::string block;
    std::size_t capacity = 10;
    ASSERT_TRUE(growBuffer(block, capacity, 0, 20)); // first use: capacity + need
    EXPECT_EQ(capacity, 30u);
    EXPECT_EQ(block, std::string(30, '\0'));
    ASSERT_TRUE(growBuffer(block, capacity, 5, 25)); // fits: unchanged
    EXPECT_EQ(capacity, 30u);
    // 5 + 26 is 31, one more than the capacity, so both the need and the step of 128 are added.
    ASSERT_TRUE(growBuffer(block, capacity, 5, 26));
    EXPECT_EQ(capacity, 30u + 26 + 128);
    // A refusal must leave the capacity and the block as they were, so that the caller's text
    // stays usable.
    EXPECT_FALSE(growBuffer(block, capacity, 100, kTextBufferLimit));
    EXPECT_EQ(capacity, 184u);
    EXPECT_EQ(block.size(), 184u);
}

TEST(GlobalText, GrowsBy256UntilTheTextFits) {
    std::unique_ptr<GlobalTextBuffer> buffer = createGlobalText();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->block.size(), 512u);
    std::string first(400, 'a');
    std::string second(300, 'b');
    ASSERT_EQ(printfToGlobalText(*buffer, "%s", first.c_str()), 1);
    EXPECT_EQ(buffer->block.size(), 512u);
    ASSERT_EQ(printfToGlobalText(*buffer, "%s", second.c_str()), 1);
    // 700 characters exceed 512, and one step of 256 is enough.
    EXPECT_EQ(buffer->block.size(), 768u);
    EXPECT_EQ(buffer->length, 700u);
    EXPECT_EQ(globalTextView(*buffer), first + second);
    EXPECT_EQ(buffer->block.find_first_not_of('\0', 700), std::string::npos);

    ASSERT_EQ(printfToGlobalText(*buffer, "%d-%s", 42, std::string(600, 'c').c_str()), 1);
    // "42-" and 600 letters bring the text to 1303 characters. That takes three steps in one call:
    // 1024, 1280, 1536.
    EXPECT_EQ(buffer->block.size(), 1536u);
    EXPECT_EQ(globalTextView(*buffer).substr(700, 4), "42-c");

    resetGlobalText(*buffer);
    EXPECT_EQ(buffer->length, 0u);
    // Resetting zeroes the storage but keeps its grown size; it does not go back to 512.
    EXPECT_EQ(buffer->block, std::string(1536, '\0'));
}

TEST(StringBuilder, AppendsTextsCharactersAndBuilders) {
    StringBuilder other;
    other.append("cd").appendChar('e');
    StringBuilder builder;
    builder.append("ab").appendBuilder(other).appendChar('!');
    EXPECT_EQ(builder.text(), "abcde!");
    // The builder is its own source here, so the text must be taken as it stood before the call
    // and doubled just once.
    builder.appendBuilder(builder);
    EXPECT_EQ(builder.text(), "abcde!abcde!");
    EXPECT_EQ(builder.clear().text(), "");
}

TEST(StringAppender, AppendsToItsStartingText) {
    StringAppender appender("abc");
    for (char c : std::string("def"))
        appender.appendChar(c);
    EXPECT_EQ(appender.finish(), "abcdef");
    // Clearing also drops the starting text, and the appender can be used again after finish.
    appender.clear();
    appender.appendChar('x');
    EXPECT_EQ(appender.finish(), "x");
    EXPECT_EQ(StringAppender().finish(), "");
}

TEST(StringBuilder, StripTokenPasteMarks) {
    // Marks go only in pairs: three leave one, four leave none, and single ones stay where they
    // are.
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"st##_bonus", "st_bonus"}, {"a###b", "a#b"}, {"####", ""}, {"#a#", "#a#"}, {"", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        stripTokenPasteMarks(text);
        EXPECT_EQ(text, c.result) << c.text;
    }
}
