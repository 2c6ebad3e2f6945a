/*
 * Checks that the case functions change single-byte text in place, accented letters of the code
 * page included.
 */
#include "core/text_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextCase, ChangesTheLettersOfTheCodePage) {
    std::string text = "Abc \xc0\xe9\xd7\xf7\x8a\x9f\xdf\xb5 1-2";
    std::string lower = text, upper = text;
    lowerLocaleText(lower);
    upperLocaleText(upper);
    // Multiplication and division signs, sharp s and micro have no partner.
    EXPECT_EQ(lower, "abc \xe0\xe9\xd7\xf7\x9a\xff\xdf\xb5 1-2");
    EXPECT_EQ(upper, "ABC \xc0\xc9\xd7\xf7\x8a\x9f\xdf\xb5 1-2");
}

// Only first letters change, so wORLD keeps its capitals. A digit does not count as the start of a
// word, which turns 2nd into 2Nd.
TEST(TextCase, CapitalisesTheFirstLetterOfEachWord) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"hello wORLD", "Hello WORLD"},
        {"  2nd place", "  2Nd Place"},
        {"(x) \xe9t\xe9", "(X) \xc9t\xe9"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        capitaliseWords(text);
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace
