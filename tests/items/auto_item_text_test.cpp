// Taking automatic-items texts apart: directives, item entries, pending
// options and the arguments that directives split themselves.

#include "items/auto_item_text.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

namespace {

// Feeds literal texts to the parsers for automatic items and compares what comes back with
// structures written out by hand. parseAutoItemText makes the first cut, into directive and entry
// steps; the other parsers take apart what such a step carries: an item entry, a pending option,
// or the argument of ?choose or ?setval. Commas therefore stay untouched in the first cut and
// count only in the second. Refused texts are checked by return value 0 and by the recorded
// messages.
AutoItemStep directive(AutoDirective code, std::string argument = {}) {
    return {true, code, std::move(argument)};
}
// The false first field marks an item entry. The code field still needs a value, and kAutoRand
// merely fills it here; it does not mean a ?rand directive.
AutoItemStep entry(std::string text) {
    return {false, kAutoRand, std::move(text)};
}

TEST(AutoItemTextTest, SplitsEntriesAndDirectives) {
    struct Case {
        const char* text;
        std::vector<AutoItemStep> steps;
    };
    // Doubled backslashes are C++ escapes, so the parser sees Salt\; Pepper;Oil and cuts only at
    // the second semicolon. An escaped semicolon loses its backslash, but \, in the ?choose row
    // keeps it, because parseChooseArgument still has to tell that comma from a separator.
    // Keywords match in any case, empty entries vanish, and ?open drops its argument.
    const Case cases[] = {
        {"", {}},
        {"  Rope ;; Lantern", {entry("Rope"), entry("Lantern")}},
        {"Gear:Rope=2 [Long Rope];", {entry("Gear:Rope=2 [Long Rope]")}},
        {"Salt\\; Pepper;Oil", {entry("Salt; Pepper"), entry("Oil")}},
        {"?ELSE;?zopt;?ClearOpt",
         {directive(kAutoElse), directive(kAutoClearOpt), directive(kAutoClearOpt)}},
        {"?if: a > 1 ;Rope;?endif",
         {directive(kAutoIf, "a > 1"), entry("Rope"), directive(kAutoEndif)}},
        {"?adj:might+1\\;wits+1;", {directive(kAutoAdj, "might+1;wits+1")}},
        {"?choose:Pick,1-2,A\\,B,C;", {directive(kAutoChoose, "Pick,1-2,A\\,B,C")}},
        {"?if;", {directive(kAutoIf)}},
        {"?open:ignored;?close", {directive(kAutoOpen), directive(kAutoClose)}},
    };
    for (const Case& c : cases) {
        std::vector<AutoItemStep> steps;
        EXPECT_EQ(parseAutoItemText(c.text, steps), 1) << c.text;
        EXPECT_EQ(steps, c.steps) << c.text;
    }
}

// A directive without a colon may end the text, as ?close does in the test above. Once a colon has
// opened an argument, a semicolon must end it, even at the end of the text.
TEST(AutoItemTextTest, RefusesUnknownKeywordsAndUnendedArguments) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The unknown-keyword message quotes the keyword and then the whole text. For ?:x; the keyword
    // is empty, which leaves two spaces before the parenthesis.
    const Case cases[] = {
        {"Rope;?fly;Lantern", "Bad autoitem modifier: fly (Rope;?fly;Lantern)"},
        {"?:x;", "Bad autoitem modifier:  (?:x;)"},
        {"Rope;?cat:Gear", "Missing ; in autoitem modifier: Rope;?cat:Gear"},
        {"?setval:a,b,c", "Missing ; in autoitem modifier: ?setval:a,b,c"},
    };
    for (const Case& c : cases) {
        // A new recorder for each text makes the comparison below demand exactly one message per
        // refusal.
        MessageRecorder messages;
        std::vector<AutoItemStep> steps;
        EXPECT_EQ(parseAutoItemText(c.text, steps), 0) << c.text;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{c.message});
    }
}

TEST(AutoItemTextTest, EveryKeywordHasItsCode) {
    // Two spellings, clearopt and zopt, share one code. Each keyword is tried with the argument x,
    // even those that ignore it, so only the code is compared and not the whole step.
    const std::pair<const char*, AutoDirective> keywords[] = {
        {"addcat", kAutoAddCat},
        {"adj", kAutoAdj},
        {"allowdup", kAutoAllowDup},
        {"cat", kAutoCat},
        {"cchoose", kAutoCChoose},
        {"charge", kAutoCharge},
        {"checkreq", kAutoCheckReq},
        {"choose", kAutoChoose},
        {"clear", kAutoClear},
        {"clearopt", kAutoClearOpt},
        {"close", kAutoClose},
        {"datasheet", kAutoDataSheet},
        {"default", kAutoDefault},
        {"defitem", kAutoDefItem},
        {"dupopt", kAutoDupOpt},
        {"else", kAutoElse},
        {"elseif", kAutoElseIf},
        {"endif", kAutoEndif},
        {"if", kAutoIf},
        {"itemref", kAutoItemRef},
        {"list", kAutoList},
        {"ncopt", kAutoNcOpt},
        {"nocharge", kAutoNoCharge},
        {"noreq", kAutoNoReq},
        {"nrand", kAutoNRand},
        {"open", kAutoOpen},
        {"opt", kAutoOpt},
        {"qualifier", kAutoQualifier},
        {"rand", kAutoRand},
        {"rmopt", kAutoRmOpt},
        {"selexp", kAutoSelExp},
        {"seloptval", kAutoSelOptVal},
        {"setval", kAutoSetVal},
        {"uchoose", kAutoUChoose},
        {"zopt", kAutoClearOpt},
        {"zref", kAutoZRef},
    };
    for (const auto& [keyword, code] : keywords) {
        std::vector<AutoItemStep> steps;
        ASSERT_EQ(parseAutoItemText(std::string("?") + keyword + ":x;", steps), 1) << keyword;
        // This has to stop the test on failure, since the next line reads steps[0].
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].directive, code) << keyword;
    }
}

TEST(AutoItemTextTest, ItemEntriesGiveCategoryNameLevelAndDisplayName) {
    struct Case {
        const char* text;
        AutoItemName name;
    };
    // The level may stand before or after the bracketed display name. A colon inside the brackets
    // does not split off a category, and a missing closing bracket is tolerated. An absent
    // category or level is nullopt, while an absent display name is an empty string.
    const Case cases[] = {
        {"Rope", {std::nullopt, "Rope", std::nullopt, ""}},
        {" Gear : Rope = 2 ", {"Gear", "Rope", "2", ""}},
        {"Rope [Long Rope]=x+1", {std::nullopt, "Rope", "x+1", "Long Rope"}},
        {"Rope=3 [Long]", {std::nullopt, "Rope", "3", "Long"}},
        {"Rope [Rope: Hemp]", {std::nullopt, "Rope", std::nullopt, "Rope: Hemp"}},
        {"Gear:Rope [Spare", {"Gear", "Rope", std::nullopt, "Spare"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseAutoItemName(c.text), c.name) << c.text;
}

TEST(AutoItemTextTest, PendingOptionsTakeTheirLabelFromBrackets) {
    struct Case {
        const char* text;
        PendingOptionText option;
    };
    // The fields are name, label and value. Without brackets the label repeats the name, and
    // brackets at the very start belong to the name. The first equals sign splits, so Grade=a=b
    // gives the value a=b.
    const Case cases[] = {
        {"Grade=3", {"Grade", "Grade", "3"}},
        {" Grade [Finish] = x*2 ", {"Grade", "Finish", "x*2"}},
        {"[Odd]=1", {"[Odd]", "[Odd]", "1"}},
        {"Grade", {"Grade", "Grade", ""}},
        {"Grade=a=b", {"Grade", "Grade", "a=b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsePendingOptionText(c.text), c.option) << c.text;
}

TEST(AutoItemTextTest, ChooseArgumentsGiveTitleCountsAndEntries) {
    ChooseArgument parsed;
    // After the title and the range 1-3, the entries are Rope=2, which splits into name and level,
    // then Salt\, coarse, which stays one entry and loses its backslash, then an empty one that is
    // dropped, and *Weapons, whose star is kept.
    ASSERT_EQ(parseChooseArgument("Pick one,1-3,Rope=2, Salt\\, coarse ,,*Weapons", parsed), 1);
    EXPECT_EQ(parsed.title, "Pick one");
    EXPECT_EQ(parsed.minimum, 1);
    EXPECT_EQ(parsed.maximum, 3);
    EXPECT_EQ(parsed.entries,
              (std::vector<ChooseEntry>{
                  {"Rope", "2"}, {"Salt, coarse", std::nullopt}, {"*Weapons", std::nullopt}}));

    // The second field is no number here, so both counts stay 0.
    ChooseArgument uncounted;
    ASSERT_EQ(parseChooseArgument("Any,Rope", uncounted), 1);
    EXPECT_EQ(uncounted.minimum, 0);
    EXPECT_EQ(uncounted.maximum, 0);

    // A single number sets both bounds: 2 means exactly two.
    ChooseArgument exact;
    ASSERT_EQ(parseChooseArgument("Two,2,A,B", exact), 1);
    EXPECT_EQ(exact.minimum, 2);
    EXPECT_EQ(exact.maximum, 2);

    // A count must be followed by a comma, so Title,2 fails even though its title and count are
    // readable.
    MessageRecorder messages;
    ChooseArgument broken;
    EXPECT_EQ(parseChooseArgument("No title", broken), 0);
    EXPECT_EQ(parseChooseArgument("Title,2", broken), 0);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Title missing after ?choose.",
                                        "Missing comma after item count in ?choose."}));
}

TEST(AutoItemTextTest, SetValArgumentsNeedVariableAndValues) {
    SetValArgument parsed;
    // Prompt, variable and values are trimmed, the empty value between the two commas is skipped,
    // and Iron\,old remains one value with a plain comma.
    ASSERT_EQ(parseSetValArgument(" Which oath? ,oathName, Silver,,Iron\\,old", parsed), 1);
    EXPECT_EQ(parsed.prompt, "Which oath?");
    EXPECT_EQ(parsed.variable, "oathName");
    EXPECT_EQ(parsed.values, (std::vector<std::string>{"Silver", "Iron,old"}));

    MessageRecorder messages;
    SetValArgument broken;
    EXPECT_EQ(parseSetValArgument("Prompt only", broken), 0);
    EXPECT_EQ(parseSetValArgument("Prompt,variable", broken), 0);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Missing variable in setval.",
                                                          "Missing value list in setval."}));
}

} // namespace
