/*
 * Checks the regular expression engine. compileRegexp turns a pattern into a RegexpProgram, or
 * reports a message and returns null; executeRegexp searches a text with it, returns 1 or 0, and
 * leaves the positions of the match and its groups in the program itself. One table of cases is
 * compared with expected spans and, outside Windows, with the C library. Further tests pin the
 * compiled bytes and the search hints, prove on random patterns that the hints do not alter
 * results, and cover errors, long texts and the step budget.
 */
#include "core/regexp.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <regex.h>
#endif

namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    int start; // -1: no match
    // One past the last byte, so an empty match has start equal to end. Rows without a match hold
    // 0, which is not compared.
    int end;
    bool posix; // the C library's extended expressions agree
};

// Patterns, subjects and the whole match each gives.
const MatchCase kMatchCases[] = {
    {"ab*c", "ac", 0, 2, true},
    {"ab*c", "abbbc", 0, 5, true},
    {"ab+c", "ac", -1, 0, true},
    {"ab+c", "xabbc", 1, 5, true},
    {"colou?r", "color", 0, 5, true},
    {"colou?r", "my colour", 3, 9, true},
    {"x$", "ax", 1, 2, true},
    {"x$", "xa", -1, 0, true},
    {"^a", "ba", -1, 0, true},
    {"^a", "ab", 0, 1, true},
    {"a^b", "a^b", -1, 0, true},
    {"$a", "a", -1, 0, true},
    {"^$", "", 0, 0, true},
    {"^$", "a", -1, 0, true},
    {"[a-c]+", "cab", 0, 3, true},
    {"[^0-9]", "5", -1, 0, true},
    {"[^0-9]", "5x", 1, 2, true},
    {"[]x]", "]", 0, 1, true},
    {"[^]b]", "b]c", 2, 3, true},
    {"[a-]", "-", 0, 1, true},
    {"[-a]+", "x-a-", 1, 4, true},
    {"[a-a]", "ba", 1, 2, true},
    {"abc", "ABC", -1, 0, true},
    {"a.c", "xabc", 1, 4, true},
    {"a\\.c", "abc", -1, 0, true},
    {"a\\.c", "a.c", 0, 3, true},
    {"\\(x\\)", "(x)", 0, 3, true},
    {"abc*", "abcc", 0, 4, true},
    {"abc*", "ab", 0, 2, true},
    {"x*abc", "zzabc", 2, 5, true},
    {"a.*b", "axxbyyb", 0, 7, true},
    {"a*", "bbb", 0, 0, true},
    {"x*", "", 0, 0, true},
    {"b*$", "aab", 2, 3, true},
    {"(ab)+", "ababx", 0, 4, true},
    {"(a|b)*c", "xxabac", 2, 6, true},
    {"a$|b", "ab", 1, 2, true},
    {"(a|ab)(c|bcd)(d*)", "abcd", 0, 4, true},
    {"(a*)?b", "aab", 0, 3, true},
    {"[0-9]+\\.[0-9]*", "v 12.5x", 2, 6, true},
    // The first alternative that matches wins, where POSIX takes the longest.
    {"a|ab", "ab", 0, 1, false},
    {"(a|ab)c*", "abc", 0, 1, false},
    // Bytes compare unsigned, whatever the locale.
    {"[\xe0-\xff]", "a\xe9", 1, 2, false},
    {"", "abc", 0, 0, false},
    {"()", "x", 0, 0, false},
};

std::string describe(const MatchCase& c) {
    return std::string("'") + c.pattern + "' on '" + c.text + "'";
}

TEST(Regexp, MatchesTable) {
    for (const MatchCase& c : kMatchCases) {
        std::unique_ptr<RegexpProgram> program = compileRegexp(c.pattern);
        // Stops the whole test, since the program is used on the next line.
        ASSERT_TRUE(program) << describe(c);
        int found = executeRegexp(program.get(), c.text);
        EXPECT_EQ(found, c.start >= 0) << describe(c);
        // Positions are compared only when a match was both found and expected; a disagreement
        // about that has already been recorded above.
        if (found && c.start >= 0) {
            EXPECT_EQ(program->groupStarts[0], static_cast<std::size_t>(c.start)) << describe(c);
            EXPECT_EQ(program->groupEnds[0], static_cast<std::size_t>(c.end)) << describe(c);
        }
    }
}

#ifndef _WIN32
TEST(Regexp, AgreesWithPosixExtendedExpressions) {
    for (const MatchCase& c : kMatchCases) {
        if (!c.posix)
            continue;
        regex_t posix;
        ASSERT_EQ(regcomp(&posix, c.pattern, REG_EXTENDED), 0) << describe(c);
        // One slot is enough, as only the whole match is compared and not its groups.
        regmatch_t match[1];
        bool posixFound = regexec(&posix, c.text, 1, match, 0) == 0;
        // Released straight after the search, before a failing assertion can leave the function.
        // The match holds plain offsets and stays usable.
        regfree(&posix);

        std::unique_ptr<RegexpProgram> program = compileRegexp(c.pattern);
        ASSERT_TRUE(program) << describe(c);
        bool found = executeRegexp(program.get(), c.text) == 1;
        ASSERT_EQ(found, posixFound) << describe(c);
        if (found) {
            EXPECT_EQ(program->groupStarts[0], static_cast<std::size_t>(match[0].rm_so))
                << describe(c);
            EXPECT_EQ(program->groupEnds[0], static_cast<std::size_t>(match[0].rm_eo))
                << describe(c);
        }
    }
}
#endif

using Span = std::pair<std::size_t, std::size_t>;
// What a group holds when it took no part in the match. An empty match is different: it has a real
// position, such as {4, 4}.
const Span kNoGroup{kRegexpNoPosition, kRegexpNoPosition};

// Returns a copy, so the span outlives the next search, which overwrites the positions in the
// program.
Span groupOf(const RegexpProgram& program, int group) {
    return {program.groupStarts[group], program.groupEnds[group]};
}

TEST(Regexp, GroupsHoldTheirLastRepetition) {
    // In "xxabac" the match runs from 2 to 6 and the group repeats over a, b and a, so the last a
    // at {4, 5} remains. In "abcd" the first alternative a is enough, because bcd can follow it;
    // that puts group 2 at {1, 4} and leaves d* empty at {4, 4}. Asking for a group the pattern
    // does not have gives kNoGroup too.
    const struct {
        const char* pattern;
        const char* text;
        int group;
        Span span;
    } cases[] = {
        {"(a|b)*c", "xxabac", 1, {4, 5}},
        {"((a)|b)+", "ab", 1, {1, 2}},
        {"((a)|b)+", "ab", 2, {0, 1}}, // kept from the earlier repetition
        {"(x)?y", "y", 1, kNoGroup},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)", "-abcdefghi", 9, {9, 10}},
        {"(a*)b", "aab", 1, {0, 2}},
        {"(a|ab)(c|bcd)(d*)", "abcd", 2, {1, 4}},
        {"(a|ab)(c|bcd)(d*)", "abcd", 3, {4, 4}},
        {"a(b)", "ab", 2, kNoGroup},
    };
    for (const auto& c : cases) {
        std::unique_ptr<RegexpProgram> program = compileRegexp(c.pattern);
        ASSERT_TRUE(program) << c.pattern;
        ASSERT_EQ(executeRegexp(program.get(), c.text), 1) << c.pattern;
        EXPECT_EQ(groupOf(*program, c.group), c.span) << c.pattern << " group " << c.group;
    }
}

TEST(Regexp, SyntaxErrorsAreReported) {
    // An operand that can match nothing may not be repeated, as the loop would make no progress. A
    // "]" right after "[" is an ordinary member, so "[]" never closes. Nine groups are the limit,
    // and the tenth is refused. The pattern is a std::string for the sake of the generated last
    // row.
    const struct {
        std::string pattern;
        const char* error;
    } cases[] = {
        {"a**", "nested *?+"},
        {"a+?", "nested *?+"},
        {"(a*)*", "*+ operand could be empty"},
        {"(a*)*b", "*+ operand could be empty"},
        {"(a|)+", "*+ operand could be empty"},
        {"^*", "*+ operand could be empty"},
        {"*a", "?+* follows nothing"},
        {"a|+b", "?+* follows nothing"},
        {"(?a)", "?+* follows nothing"},
        {"[z-a]", "invalid [] range"},
        {"[abc", "unmatched []"},
        {"[]", "unmatched []"},
        {"(ab", "unmatched ()"},
        {"ab)", "unmatched ()"},
        {"ab\\", "trailing \\"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", "too many ()"},
        {std::string(40000, 'a'), "regexp too big"},
    };
    for (const auto& c : cases) {
        // A new recorder for each row, so that the count of one message belongs to this pattern
        // alone.
        MessageRecorder recorder;
        EXPECT_FALSE(compileRegexp(c.pattern.c_str())) << c.pattern;
        ASSERT_EQ(recorder.messages().size(), 1u) << c.pattern;
        const MessageRequest& message = recorder.messages()[0];
        EXPECT_EQ(message.text, std::string("Regular expression error: ") + c.error) << c.pattern;
        EXPECT_EQ(message.type, 0x30u);
        EXPECT_EQ(message.caption, "Warning");
    }

    MessageRecorder recorder;
    EXPECT_FALSE(compileRegexp(nullptr));
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Regular expression error: NULL argument"});
}

TEST(Regexp, CompilesToNodes) {
    std::unique_ptr<RegexpProgram> program = compileRegexp("ab*c");
    ASSERT_TRUE(program);
    // A node is an opcode, a two-byte offset with the high byte first, and then its operand;
    // literal text ends in a zero byte. The next node lies at the node's own position plus the
    // offset: the branch at 1 adds 21 and reaches the end at 22. An offset of 0 means that no node
    // follows. The star applies to b alone, so "ab" is split into two literals.
    const std::vector<unsigned char> expected = {
        kRegexpMagic,
        kRegexpBranch,
        0,
        21, // at 1, next: the end at 22
        kRegexpExactly,
        0,
        5,
        'a',
        0, // at 4
        kRegexpStar,
        0,
        8, // at 9, next: "c" at 17
        kRegexpExactly,
        0,
        0,
        'b',
        0, // the repeated node
        kRegexpExactly,
        0,
        5,
        'c',
        0, // at 17
        kRegexpEnd,
        0,
        0,
    };
    EXPECT_EQ(program->program, expected);

    // A loop over a group jumps back with a backward offset.
    program = compileRegexp("(x)+");
    ASSERT_TRUE(program);
    // The body runs once, then the branch at 18 chooses between going round again and the branch
    // at 24, which leads on to the end. The offset of the back node is subtracted: 21 - 17 = 4,
    // the opening of the group. Group numbers are added to the open and close opcodes.
    const std::vector<unsigned char> loop = {
        kRegexpMagic,
        kRegexpBranch,
        0,
        29, // at 1, next: the end at 30
        kRegexpOpen + 1,
        0,
        3, // at 4
        kRegexpBranch,
        0,
        8, // at 7: the group's one branch
        kRegexpExactly,
        0,
        5,
        'x',
        0, // at 10
        kRegexpClose + 1,
        0,
        3, // at 15
        kRegexpBranch,
        0,
        6, // at 18: repeat...
        kRegexpBack,
        0,
        17, // at 21: ...back to the group at 4
        kRegexpBranch,
        0,
        3, // at 24: ...or stop
        kRegexpNothing,
        0,
        3, // at 27
        kRegexpEnd,
        0,
        0, // at 30
    };
    EXPECT_EQ(program->program, loop);
}

TEST(Regexp, SetsHintsForSingleBranches) {
    // A pattern that starts with plain text gets its first character as the hint, one that starts
    // with "^" is marked as anchored. If it starts with a repetition, the longest literal outside
    // groups is required instead: "x?yy(zzz)w" gives "yy", although "zzz" is longer. With two
    // alternatives at the top level none of these is set.
    const struct {
        const char* pattern;
        char firstChar;
        bool anchored;
        const char* required;
    } cases[] = {
        {"abc", 'a', false, ""},        {"^ab", '\0', true, ""},
        {"a*bc*de", '\0', false, "de"}, {"x?yy(zzz)w", '\0', false, "yy"},
        {"a*bb|cc", '\0', false, ""},   {"a+bb", '\0', false, "bb"},
        {"x*ab.cd", '\0', false, "cd"}, // the last of equally long ones
    };
    for (const auto& c : cases) {
        std::unique_ptr<RegexpProgram> program = compileRegexp(c.pattern);
        ASSERT_TRUE(program) << c.pattern;
        EXPECT_EQ(program->firstChar, c.firstChar) << c.pattern;
        EXPECT_EQ(program->anchored, c.anchored) << c.pattern;
        EXPECT_EQ(program->requiredLiteral, c.required) << c.pattern;
    }
}

// The bytes a match can begin with, what a leading repetition lets the
// search skip, and how far before the required literal a match can begin.
TEST(Regexp, SetsHintsForStartsAndLiterals) {
    // The reach is the largest number of bytes that can come before the required literal: in
    // "(ab|cde)\\+x" that is three for cde and one for the plus, so 4. A repetition without a
    // limit makes it npos. Optional parts add to the first bytes, so "a?(b|)y" can begin with a, b
    // or y.
    const struct {
        const char* pattern;
        const char* firstBytes; // empty: every start is tried
        RegexpLead lead;
        std::size_t reach;
    } cases[] = {
        {"(ab|cd)x", "ac", RegexpLead::kNone, 2},
        {"(ab|cde)\\+x", "ac", RegexpLead::kNone, 4}, // the last of equally long literals
        {"a?(b|)y", "aby", RegexpLead::kNone, 2},
        {"[a-c]+ zz", "abc", RegexpLead::kCharRun, std::string_view::npos},
        {"b*c", "bc", RegexpLead::kCharRun, std::string_view::npos},
        {"x*", "", RegexpLead::kCharRun, std::string_view::npos}, // may be empty
        {".*xy", "", RegexpLead::kAnyRun, std::string_view::npos},
    };
    for (const auto& c : cases) {
        std::unique_ptr<RegexpProgram> program = compileRegexp(c.pattern);
        ASSERT_TRUE(program) << c.pattern;
        std::string firstBytes;
        // Bytes are gathered in rising order, so the expected strings have to be sorted. The
        // counter is an int because an unsigned char could never reach 256.
        for (int byte = 0; byte < 256; ++byte)
            if (program->hasFirstBytes && program->firstBytes[byte])
                firstBytes += static_cast<char>(byte);
        EXPECT_EQ(firstBytes, c.firstBytes) << c.pattern;
        EXPECT_EQ(program->lead, c.lead) << c.pattern;
        EXPECT_EQ(program->literalReach, c.reach) << c.pattern;
    }
}

// The same program bytes with none of the hints: every start is tried.
RegexpProgram withoutHints(const RegexpProgram& program) {
    // Only the node bytes are taken over. Copying the whole program would bring the hints along
    // and compare the search with itself.
    RegexpProgram plain;
    plain.program = program.program;
    return plain;
}

// Random small patterns on random texts, walked match by match from every
// position: the hints may only skip work, never change a match or a group.
TEST(Regexp, HintsNeverChangeAMatch) {
    const char* const atoms[] = {"a",     "b",      "ab",   "ba", ".", "[ab]", "[^a]",
                                 "(a|b)", "(ab|a)", "(b*)", "^",  "$", "x"};
    // The empty entry is there twice, so two atoms in five on average get no quantifier.
    const char* const quantifiers[] = {"", "", "*", "+", "?"};
    // The fixed seed makes a failure repeatable with the same standard library; another library
    // may draw different patterns, as the distribution is not specified exactly.
    std::mt19937 random(17);
    auto pick = [&random](std::size_t count) {
        // The upper bound is inclusive, hence count - 1; a count of 0 would wrap round.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    MessageRecorder recorder; // patterns that do not compile are skipped
    for (int round = 0; round < 3000; ++round) {
        std::string pattern;
        // One to four atoms. Some combinations, such as "^*" or "(b*)+", are refused by the
        // compiler.
        for (std::size_t atom = pick(4) + 1; atom > 0; --atom)
            pattern += std::string(atoms[pick(std::size(atoms))]) +
                       quantifiers[pick(std::size(quantifiers))];
        std::unique_ptr<RegexpProgram> program = compileRegexp(pattern.c_str());
        if (!program)
            continue;
        RegexpProgram plain = withoutHints(*program);
        std::string text;
        // Texts have 0 to 11 characters, so the empty text is covered as well.
        for (std::size_t length = pick(12); length > 0; --length)
            text += "abx-"[pick(4)];
        // The position just after the last byte is included, since an empty match can still be
        // found there.
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const int found = executeRegexp(program.get(), text, from);
            ASSERT_EQ(found, executeRegexp(&plain, text, from)) << pattern << " on " << text;
            // Compared after failed searches too, so both programs must leave the same positions
            // behind when nothing matches.
            EXPECT_EQ(program->groupStarts, plain.groupStarts) << pattern << " on " << text;
            EXPECT_EQ(program->groupEnds, plain.groupEnds) << pattern << " on " << text;
        }
    }
}

// What a split or replace over a whole text does: search again from the
// end of each match, one further after an empty one.
std::vector<Span> allMatches(const char* pattern, std::string_view text) {
    std::unique_ptr<RegexpProgram> program = compileRegexp(pattern);
    std::vector<Span> spans;
    std::size_t from = 0;
    while (executeRegexp(program.get(), text, from)) {
        Span span = groupOf(*program, 0);
        spans.push_back(span);
        // Without the extra step an empty match would be found at the same place for ever.
        from = span.second > span.first ? span.second : span.second + 1;
    }
    return spans;
}

TEST(Regexp, WalksATextFromAPosition) {
    // An empty match at 0 moves the search to 1, where {1, 3} is found. From 3 and from 4 the
    // matches are empty again, and from 5, past the end, the search gives 0 and the walk stops.
    EXPECT_EQ(allMatches("x*", "axxb"), (std::vector<Span>{{0, 0}, {1, 3}, {3, 3}, {4, 4}}));
    // "^" means the start of the text and not the position searched from, so the second and third
    // a do not match.
    EXPECT_EQ(allMatches("^a", "aaa"), (std::vector<Span>{{0, 1}}));
    EXPECT_EQ(allMatches("a$", "aaa"), (std::vector<Span>{{2, 3}}));
    EXPECT_EQ(allMatches(",", "a,b,,c"), (std::vector<Span>{{1, 2}, {3, 4}, {4, 5}}));
    EXPECT_EQ(allMatches("b+", "abbcb"), (std::vector<Span>{{1, 3}, {4, 5}}));

    std::unique_ptr<RegexpProgram> program = compileRegexp("x*");
    // Even a pattern that can match nothing fails past the end, which is what ends the loop in
    // allMatches.
    EXPECT_EQ(executeRegexp(program.get(), "ab", 3), 0);
}

TEST(Regexp, NulBytesInTheTextAreCharacters) {
    std::unique_ptr<RegexpProgram> program = compileRegexp("a.b[^x]c$");
    ASSERT_TRUE(program);
    // The explicit length of 5 keeps the zero bytes; built from the bare literal, the view would
    // end after the first a.
    EXPECT_EQ(executeRegexp(program.get(), std::string_view("a\0b\0c", 5)), 1);
}

TEST(Regexp, PathologicalPatternIsCutShort) {
    // A run of n letters can be divided among the nested repetitions in 2^(n-1) ways, so the forty
    // here could not all be tried in reasonable time.
    std::unique_ptr<RegexpProgram> program = compileRegexp("(a+)+b");
    ASSERT_TRUE(program);
    MessageRecorder recorder;
    auto start = std::chrono::steady_clock::now();
    // The "b" the match needs is there, so that the search cannot rule the
    // text out before trying.
    std::string text(41, 'a');
    text.front() = 'b';
    // A search that is given up returns 0 just like one without a match; only the message tells
    // them apart.
    EXPECT_EQ(executeRegexp(program.get(), text), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Regular expression error: match too complex"});
    // Giving up leaves no half-finished positions behind.
    EXPECT_EQ(groupOf(*program, 0), kNoGroup);

    // The same pattern still matches where it can.
    recorder.clear();
    EXPECT_EQ(executeRegexp(program.get(), "xaab"), 1);
    EXPECT_EQ(groupOf(*program, 1), (Span{1, 3}));
    EXPECT_TRUE(recorder.messages().empty());
}

TEST(Regexp, LongTextDoesNotExhaustTheStack) {
    // 200000 repetitions over 400000 bytes: a matcher that called itself once for each repetition
    // would run out of stack. The "$" forces the match through to the end of the text.
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "ab";
    std::unique_ptr<RegexpProgram> program = compileRegexp("(ab)*$");
    ASSERT_TRUE(program);
    ASSERT_EQ(executeRegexp(program.get(), text), 1);
    EXPECT_EQ(groupOf(*program, 0), (Span{0, text.size()}));
    EXPECT_EQ(groupOf(*program, 1), (Span{text.size() - 2, text.size()}));
}

TEST(Regexp, DamagedProgramsAreReported) {
    MessageRecorder recorder;
    EXPECT_EQ(executeRegexp(nullptr, "x"), 0);

    std::unique_ptr<RegexpProgram> program = compileRegexp("ab");
    ASSERT_TRUE(program);
    // The first byte marks valid programs and is checked before anything runs.
    program->program[0] = 0;
    EXPECT_EQ(executeRegexp(program.get(), "ab"), 0);

    program = compileRegexp("ab");
    // Byte 1 is the opcode of the first node. The mark is intact this time, so the unknown opcode
    // is noticed only while matching, with a different message.
    program->program[1] = 99;
    EXPECT_EQ(executeRegexp(program.get(), "ab"), 0);

    EXPECT_EQ(recorder.texts(), (std::vector<std::string>{
                                    "Regular expression error: NULL parameter",
                                    "Regular expression error: corrupted program",
                                    "Regular expression error: memory corruption",
                                }));
}

} // namespace

TEST(Regexp, StepBudgetDecidesWhenASearchIsTooComplex) {
    std::unique_ptr<RegexpProgram> program = compileRegexp("(a+)+b");
    ASSERT_TRUE(program);
    // A b and twelve letters a: 2^11 = 2048 ways to divide the full run, few enough to finish
    // within the default budget. The first search therefore fails without a message.
    std::string text(13, 'a');
    text.front() = 'b';
    MessageRecorder recorder;
    EXPECT_EQ(executeRegexp(program.get(), text), 0);
    EXPECT_TRUE(recorder.messages().empty());

    // The budget applies to the whole program, so it is put back right after the one search that
    // needs the low value. The first expectation also shows that no earlier test left it changed.
    const std::uint64_t previous = setRegexpStepBudget(1000);
    EXPECT_EQ(previous, kRegexpDefaultStepBudget);
    EXPECT_EQ(executeRegexp(program.get(), text), 0);
    setRegexpStepBudget(previous);
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Regular expression error: match too complex"});
}
