/*
 * Runs the whole-word search and replacement over tables of short expressions. Search cases give
 * the expected offset, or -1 for no match; replacement cases give both the resulting text and the
 * count returned. The form that works in a fixed buffer is also taken to its size limit, where it
 * has to return -1, leave the text as it was and report one message to the recorder. The
 * std::string form is tried with a replacement far longer than the text it goes into.
 */
#include "core/whole_word.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cstring>

// A match needs a non-word character or the edge of the text on both sides: "2x" and "a@x" hold no
// whole x, while "2*x" gives 2. ASCII case is ignored, but byte 0xE9 neither extends a word nor
// matches 0xC9.
TEST(WholeWord, FindWholeWord) {
    const struct {
        const char* text;
        const char* word;
        int offset; // -1: not found
    } cases[] = {
        {"max", "x", -1},  {"x_1", "x", -1},     {"_x", "x", -1},       {"a@x", "x", -1},
        {"2x", "x", -1},   {"2*x", "x", 2},      {"(x)", "x", 1},       {"x", "x", 0},
        {"X+1", "x", 0},   {"maxX x", "x", 5},   {"Cost+c", "COST", 0}, {"@lvl+1", "@LVL", 0},
        {"\xE9x", "x", 1}, {"\xC9", "\xE9", -1}, {"", "x", -1},         {"abc", "", -1},
        {"x", "xy", -1},
    };
    for (const auto& c : cases) {
        const char* found = findWholeWord(c.text, c.word);
        int offset = found ? static_cast<int>(found - c.text) : -1;
        EXPECT_EQ(offset, c.offset) << c.text << " / " << c.word;
    }
}

TEST(WholeWord, FindWholeWordInStringIgnoresCharacterBeforeStart) {
    const struct {
        const char* text;
        // The index counts from the beginning of text, so "ax+x" searched from 2 gives 3. A start
        // past the end is allowed and finds nothing.
        std::size_t start;
        const char* word;
        long index;
    } cases[] = {
        {"ax+x", 1, "x", 1}, {"ax+x", 2, "x", 3}, {"ax+x", 4, "x", -1},
        {"x", 5, "x", -1},   {"abc", 0, "", -1},  {"a+b", 0, "B", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(findWholeWordInString(c.text, c.start, c.word), c.index)
            << c.text << " from " << c.start;
}

// Inserted text is not searched again: x replaced by "x+x" counts 1 and stops there.
TEST(WholeWord, ReplaceToken) {
    const struct {
        const char* text;
        const char* token;
        const char* replacement;
        const char* result;
        int count;
    } cases[] = {
        {"x+max(x,2)", "x", "10", "10+max(10,2)", 2},
        {"X*x", "x", "(a)", "(a)*(a)", 2},
        {"x", "x", "x+x", "x+x", 1},
        {"xx+x_1", "x", "1", "xx+x_1", 0},
        {"x+x", "", "1", "x+x", 0},
        {"", "x", "1", "", 0},
        {"c*2", "c", "", "*2", 1},
    };
    for (const auto& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(replaceToken(buffer, sizeof buffer, c.token, c.replacement), c.count) << c.text;
        EXPECT_STREQ(buffer, c.result) << c.text;
    }
}

TEST(WholeWord, ReplaceTokenUsesTheWholeBufferButNoMore) {
    // Five characters of "10+10" and the terminator fill all 6 bytes.
    char buffer[6] = "x+x";
    EXPECT_EQ(replaceToken(buffer, sizeof buffer, "x", "10"), 2);
    EXPECT_STREQ(buffer, "10+10");

    MessageRecorder recorder;
    // One byte less than the result needs, so the call fails as a whole and not even the first x
    // is replaced.
    char small[5] = "x+x";
    EXPECT_EQ(replaceToken(small, sizeof small, "x", "10"), -1);
    EXPECT_STREQ(small, "x+x");
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Error in replaceToken -- temporary string too small"});
}

TEST(WholeWord, ReplaceTokenReadsNoFurtherThanTheSize) {
    MessageRecorder recorder;
    // Token and replacement are equally long, so the failure comes from the missing terminator and
    // not from growth.
    char unterminated[4] = {'a', '+', 'b', 'c'};
    EXPECT_EQ(replaceToken(unterminated, sizeof unterminated, "a", "1"), -1);
    // The length is given because the array has no terminator to stop at.
    EXPECT_EQ(std::string(unterminated, 4), "a+bc");
    EXPECT_EQ(recorder.messages().size(), 1u);
}

TEST(WholeWord, ReplaceWholeWord) {
    const struct {
        const char* text;
        const char* token;
        const char* replacement;
        const char* result;
        int count;
    } cases[] = {
        {"c*c", "c", "c+1", "c+1*c+1", 2},
        {"abc c", "C", "5", "abc 5", 1},
        {"x+x", "x", "", "+", 2},
        {"x", "x", "a_much_longer_replacement_text_than_before",
         "a_much_longer_replacement_text_than_before", 1},
        {"xy", "x", "1", "xy", 0},
        {"x", "", "1", "x", 0},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(replaceWholeWord(text, c.token, c.replacement), c.count) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}
