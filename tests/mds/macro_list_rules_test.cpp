/*
 * Checks the rules behind a list argument's values, apart from any window: splitting and joining
 * at a terminator, accepting a new value, keeping the offered values in order, and completing
 * typed text. The tests call the rule functions directly with small lists, and a MessageRecorder
 * catches the message shown for a refused value.
 */
#include "macros/macro_arg_types.h"
#include "mds/macro_list_rules.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

TEST(MacroListRulesTest, SplitsAtTheTerminatorWithoutSpacesAndJoinsWithIt) {
    struct Case {
        const char* value;
        const char* terminator;
        Values values;
        const char* joined;
    };
    // Splitting ignores the terminator's spaces, while joining writes them: "a;b ;  c" is cut at
    // the bare semicolon and comes back as "a ; b ; c". Pieces that are blank are dropped. A
    // terminator of spaces alone leaves nothing to cut at, so the text stays one value.
    const Case cases[] = {
        {"a, b, c", ", ", {"a", "b", "c"}, "a, b, c"},
        {"a;b ;  c", " ; ", {"a", "b", "c"}, "a ; b ; c"},
        {" one two ", " ", {"one two"}, "one two"},
        {"a,, ,b", ",", {"a", "b"}, "a,b"},
        {"", ", ", {}, ""},
    };
    for (const Case& c : cases) {
        Values values = splitListValue(c.value, c.terminator);
        EXPECT_EQ(values, c.values) << c.value;
        EXPECT_EQ(joinListValues(values, c.terminator), c.joined) << c.value;
    }
}

TEST(MacroListRulesTest, AddRefusesInOrderTerminatorCheckExpressionThenDuplicate) {
    struct Case {
        const char* text;
        const char* checkExpression;
        const char* checkMessage;
        bool duplicates;
        const char* caption; // null: accepted
        unsigned type;
        const char* message;
    };
    // Each text is tried against a list holding "x" and "12". "1, 2" would fail the expression
    // too, but the terminator is checked first. "12a" and "a12" both contain digits and are still
    // refused, so the expression must match the whole text. An empty checkMessage gives the
    // general wording.
    const Case cases[] = {
        {"12", "[0-9]+", "Digits only", false, "Already Present", kMessageInformation,
         "The item 12 is already present in the list."},
        {"12", "[0-9]+", "Digits only", true, nullptr, 0, nullptr},
        {"7", "[0-9]+", "Digits only", false, nullptr, 0, nullptr},
        {"1, 2", "[0-9]+", "Digits only", false, "Value Not Allowed", kMessageExclamation,
         "\", \" may not appear in the value because it is used as a delimiter."},
        {"12a", "[0-9]+", "Digits only", false, "Error", kMessageOk, "Digits only"},
        {"a12", "[0-9]+", "", false, "Error", kMessageOk,
         "The value you entered is not formatted properly."},
        {"7", "[0-9", "", false, "Check Expression Error", kMessageExclamation,
         "The check expression, \"[0-9\", did not compile."},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        ListArgType type("t", "T", "P", c.duplicates);
        type.terminator = ", ";
        type.checkExpression = c.checkExpression;
        type.checkMessage = c.checkMessage;
        EXPECT_EQ(acceptListValue(type, c.text, {"x", "12"}, nullptr), c.caption == nullptr)
            << c.text;
        if (!c.caption) {
            EXPECT_TRUE(recorder.messages().empty()) << c.text;
            continue;
        }
        ASSERT_FALSE(recorder.messages().empty()) << c.text;
        const MessageRequest& shown = recorder.messages().back();
        EXPECT_EQ(shown.caption, c.caption) << c.text;
        EXPECT_EQ(shown.type, c.type) << c.text;
        EXPECT_EQ(shown.text, c.message) << c.text;
    }
}

TEST(MacroListRulesTest, TakenValuesLeaveTheOfferAndComeBackInTheirPlace) {
    const Values order{"a", "b", "c", "d"};
    // "B" takes out "b" despite the letter case, and "typed" has no place in the order, so it
    // removes nothing. With true, duplicates are allowed and the offer stays whole.
    EXPECT_EQ(valuesStillOffered(order, {"B", "typed"}, false), (Values{"a", "c", "d"}));
    EXPECT_EQ(valuesStillOffered(order, {"b"}, true), order);
    // The position counts the offered values that come before the returned one in the full order:
    // only "a" precedes "c", hence 1. A value outside the order goes to the end, as "typed" does
    // at 2.
    EXPECT_EQ(returnedValuePosition(order, {"a", "d"}, "c"), 1u);
    EXPECT_EQ(returnedValuePosition(order, {"b", "d"}, "A"), 0u);
    EXPECT_EQ(returnedValuePosition(order, {"a", "d", "typed"}, "d"), 1u);
    EXPECT_EQ(returnedValuePosition(order, {"a", "d"}, "typed"), 2u);
}

TEST(MacroListRulesTest, CompletionFindsTheFirstEntryBeginningWithTheText) {
    const Values entries{"Sword", "swordfish", "Shield"};
    EXPECT_EQ(findCompletion(entries, "sw"), 0);
    // "Sword" is shorter than the text, so it is passed over for "swordfish".
    EXPECT_EQ(findCompletion(entries, "SWORDF"), 1);
    EXPECT_EQ(findCompletion(entries, "shield"), 2);
    EXPECT_EQ(findCompletion(entries, "x"), -1);
    // Every entry begins with the empty text, yet it must complete to none of them.
    EXPECT_EQ(findCompletion(entries, ""), -1);
}

} // namespace
