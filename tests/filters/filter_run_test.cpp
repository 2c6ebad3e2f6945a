// Filter texts run on a small sheet: the line syntax, the body commands,
// subroutines and their failures.
#include "dialogs/text_item_substitution.h"
#include "expr/symbol_table.h"
#include "filters/filter_loader.h"
#include "filters/filter_run.h"
#include "filters/filters_seams.h"
#include "sheet/character_sheet.h"
#include "tests/support/message_recorder.h"
#include "textformat/formatting_commands.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test a sheet that has little more than a symbol table, a title and a game system,
// which is enough for a filter to run. The recorder collects the messages that a run would show.
class FilterRunTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        // The table points back at its sheet, which the fixture keeps alive for the whole test.
        sheet.symbols->owner = &sheet;
        sheet.gameSystemName = "Emberfall";
        sheet.title = "rex.chr";
    }

    // Drops the formatting lines unless told otherwise. An empty result means that the run failed,
    // was cancelled or met @exit; a run that wrote nothing would give an empty string instead.
    std::optional<std::string> run(const std::string& text, bool drop = true) {
        return runFilterOnString(&sheet, text, drop, 1);
    }

    CharacterSheet sheet;
    MessageRecorder messages;
};

// Translations touch the values put in by %, not the literal text: with ~ turned into y, the line
// ~%"~"% gives "~y". Text given to @output is written even while output is off. Header, body and
// footer come out in that order, wherever they stand in the filter. An @if may stay open to the
// end of the text, unlike @while.
TEST_F(FilterRunTest, LinesWriteTheirTextWithEscapesSubstitutionsAndConditionals) {
    // A condition counts as a whole number, so 0.9 is false; of strings, the empty one is false.
    // Commas and brackets inside quotes do not divide arguments: pair("(,", (1 + 2) * 2) receives
    // "(," and 6. Array indexes start at 1, so list[1] + list[3] is 1 + 3, and a @var without a
    // value reads as 0.
    const struct {
        // The subtraction used as a condition in one loop gives -1, 0 and 1 for i from 0 to 2, so
        // just the middle turn is skipped and "02!" comes out. In the last loop @var sets n back
        // to 5 each time, which gives 5, 6 and 7 rather than a growing sum.
        const char* text;
        const char* output;
    } cases[] = {
        {"plain\r\n", "plain\r\n"},
        {"\\n\r\n", "\r\n\r\n"},
        {"joined \\\r\nline\r\n", "joined line\r\n"},
        {"12 # a remark\r\n", "12 \r\n"},
        {"# a comment line\r\nkept\r\n", "kept\r\n"},
        {"\\#1 \\% \\? \\\\\r\n", "#1 % ? \\\r\n"},
        {"%1+2% %\"ab\"% %7/2%\r\n", "3 ab 3.5\r\n"},
        {"%\"50\\%\"%\r\n", "50%\r\n"},
        {"@assign x = 2\r\n?x > 1?big?small?\r\n", "big\r\n"},
        {"?0.9?yes?no?\r\n", "no\r\n"},
        {"?\"\"?yes?no?|?\"t\"?yes?no?\r\n", "no|yes\r\n"},
        {"%@filename% %@gamesystem% %@nosuch%.\r\n", "rex.chr Emberfall .\r\n"},
        {"@bold\r\ntext\r\n", "text\r\n"},
        {"@trans ~ y\r\n~%\"~\"%\r\n", "~y\r\n"},
        {"@trans ~ y\r\n@translate false\r\n%\"~\"%\r\n", "~\r\n"},
        {"@output off\r\nhidden\r\n@output on\r\nshown\r\n", "shown\r\n"},
        {"@output off\r\n@output %1+1%\r\nhidden\r\n@output on\r\n", "2\r\n"},
        {"@footer\r\nfoot\r\n@header\r\nhead\r\n@dest\r\nbody\r\n@dest extra\r\nmore\r\n",
         "head\r\nbody\r\nmore\r\nfoot\r\n"},
        {"@if 0\r\na\r\n@elseif \"x\"\r\nb\r\n@else\r\nc\r\n@end\r\n", "b\r\n"},
        {"@if 0\r\na\r\n@elseif \"\"\r\nb\r\n@else\r\nc\r\n@endif\r\n", "c\r\n"},
        {"@if 0\r\n@while 1\r\n@endwhile\r\n@endif\r\nafter\r\n", "after\r\n"},
        {"@if 1\r\nopen to the end\r\n", "open to the end\r\n"},
        {"@for (i = 0; i < 3; i = i + 1)\r\n%i%\\\r\n@endfor\r\n!\r\n", "012!\r\n"},
        {"@for (i = 5; i < 3; i = i + 1)\r\nnever\r\n@endfor\r\ndone\r\n", "done\r\n"},
        {"@assign n = 2\r\n@while n > 0\r\n%n%\\\r\n@assign n = n - 1\r\n@endwhile\r\n\r\n",
         "21\r\n"},
        {"@sub twice(a, b)\r\n%a%%b%%a%\\\r\n@endsub\r\n@call twice(1, \"x,y\")\r\n"
         "@twice(\"-\", 2)\r\n\r\n",
         "1x,y1-2-\r\n"},
        {"@sub pair(a, b)\r\n%a%|%b%\r\n@endsub\r\n@pair(\"(,\", (1 + 2) * 2)\r\n", "(,|6\r\n"},
        {"@sub inner()\r\n@var inside = 7\r\n%inside%\\\r\n@endsub\r\n@inner()\r\n"
         "?inside?still?gone?\r\n",
         "7gone\r\n"},
        {"@var kept = 3\r\n@sub show\r\n%kept%\r\n@endsub\r\n@call show\r\n", "3\r\n"},
        {"@sub setit\r\n@assign shared = 5\r\n@endsub\r\n@call setit\r\n%shared%\r\n", "5\r\n"},
        {"@var a, b\r\n@var c = a + 4\r\n%c%\r\n", "4\r\n"},
        {"@array list[3] = 1,2,3\r\n%list[1] + list[3]%\r\n", "4\r\n"},
        {"@var pair[2] = 8,9\r\n%pair[2]%\r\n", "9\r\n"},
        // A block is skipped from the same line again, once run and once not.
        {"@for (i = 0; i < 3; i = i + 1)\r\n@if i - 1\r\n@while 0\r\n@endwhile\r\n%i%\\\r\n"
         "@endif\r\n@endfor\r\n!\r\n",
         "02!\r\n"},
        // A line written again takes the other branch; an untaken branch may be bad.
        {"@for (i = 0; i < 3; i = i + 1)\r\n<?i = 1?one\\n?%i%?>?0?%1+%?ok?\\\r\n@endfor\r\n!\r\n",
         "<0>ok<one\r\n>ok<2>ok!\r\n"},
        // A local defined again gets its formula's value again each time.
        {"@for (i = 0; i < 3; i = i + 1)\r\n@var n = 5\r\n@assign n = n + i\r\n%n%\\\r\n"
         "@endfor\r\n!\r\n",
         "567!\r\n"},
    };
    for (const auto& c : cases) {
        // Names the filter text when a check fails. The cases share one sheet, so a new case
        // should use variable names of its own.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run(c.text), std::optional<std::string>(c.output));
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

// A formatting line is passed through when it is not dropped. Of two translations for the same
// letter the first one wins, so "a" becomes 1, and the game system is matched without regard to
// case.
TEST_F(FilterRunTest, FormattingLinesPassWhenKeptAndTranslationsOfTheFilterApply) {
    EXPECT_EQ(run("@bold\r\nx\r\n", false), std::optional<std::string>("@bold\r\nx\r\n"));
    FilterFile filter;
    ASSERT_EQ(loadFilterText(&sheet, "t.flt",
                             "@gamesystem emberfall\r\n@trans a 1\r\n@trans a 2\r\n%\"a\"%\r\n",
                             filter),
              1);
    EXPECT_EQ(runLoadedFilter(&sheet, filter, true), std::optional<std::string>("1\r\n"));
    // The @gamesystem line and both @trans lines belong to the header; the body starts on the
    // fourth line.
    EXPECT_EQ(filter.headerLines, 3);
}

// Most of these texts break one rule each, and a run must stop at the first failure with a single
// message. A subroutine exists once the run has passed its @sub, so a call placed above the
// definition fails like a call to an unknown name. A skipped loop without an end is an error too,
// since the run can't find where to go on.
TEST_F(FilterRunTest, FailuresReportOneMessageWithTheLineAndGiveNoOutput) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"a\r\n%1+%\r\n", "Bad expression or missing %"},
        {"%%\r\n", "Bad expression or missing %"},
        {"%1+1\r\n", "Missing % in filter"},
        {"?1?a?b\r\n", "Missing ? in filter conditional.\r\n\r\nLine: 1"},
        {"@bogus\r\n", "Bad filter command: bogus"},
        {"@endwhile\r\n", "Bad filter command: endwhile"},
        {"@while 1\r\n", "Missing endwhile"},
        {"@while 0\r\n", "Could not find closing command for @while, starting around line 1."},
        {"@call nothere\r\n", "Filter subroutine nothere is not defined."},
        {"@call later\r\n@sub later\r\n@endsub\r\n", "Filter subroutine later is not defined."},
        {"@sub a\r\n@a()\r\n@endsub\r\n@call a\r\n", "Subroutine a called recursively."},
        {"@sub a\r\n@endsub\r\n@sub a\r\n@endsub\r\n", "Filter Subroutine a is already defined."},
        {"@sub if\r\n@endsub\r\n", "The name if cannot be used for a subroutine."},
        {"@sub a(x, x)\r\n@endsub\r\n", "Duplicate argument name x on subroutine a"},
        {"@sub a\r\n", "Missing endsub for a"},
        {"@sub a\r\n@sub b\r\n", "@sub found before @endsub in a. Probably missing @endsub for a."},
        {"@sub a(x)\r\n@endsub\r\n@a(1, 2)\r\n", "Too many parameters found for a."},
        {"@sub a(x, y)\r\n@endsub\r\n@a(1)\r\n", "Incorrect number of parameters in call to a."},
        {"@sub a\r\n@endsub b\r\n@call a\r\n", "The name on @endsub (b) does not match"},
        {"@sub a(x)\r\n@endsub\r\n@a(1\r\n", "Missing ) in subroutine call.\r\n\r\nLine: 3"},
        {"@sub a(x)\r\n@endsub\r\n@a(\"open)\r\n", "Missing ) in subroutine call."},
        {"@endsub\r\n", "@endsub encountered outside subroutine definition."},
        {"@for\r\n", "Empty @for"},
        {"@for (i=0; i<1)\r\n", "Missing semicolon in for"},
        {"@foreach(NoList)\r\n", "Can't find list window NoList"},
        {"@options\r\n", "Cannot use @options outside @foreach"},
        {"@output @bold\r\n", "@output may not contain a command."},
        {"@assign x\r\n", "Missing '=' or variable in filter assignment"},
        {"@if 1+\r\n", "Bad if conditional in filter"},
        {"%@Nope.field%\r\n", "Can't find dialog field field in Nope"},
        {"@fail Stop here.\r\n", "Stop here."},
        {"@writepicture Portrait\r\n", "Error in writepicture command."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so the count below is for this text alone.
        messages.clear();
        EXPECT_EQ(run(c.text), std::nullopt);
        ASSERT_EQ(messages.texts().size(), 1u) << testing::PrintToString(messages.texts());
        // Looks for part of the message, since the line number or other words may follow.
        EXPECT_NE(messages.texts()[0].find(c.message), std::string::npos) << messages.texts()[0];
    }
}

// Text written before @exit is given up with the run: the "a" does not come back. A question left
// unanswered ends the run in the same quiet way.
TEST_F(FilterRunTest, ExitAndACancelledQuestionEndTheRunWithoutAMessage) {
    EXPECT_EQ(run("a\r\n@exit\r\nb\r\n"), std::nullopt);
    EXPECT_EQ(run("@gettext name, Your name\r\n%name%\r\n"), std::nullopt);
    {
        // While this object lives, its answer takes the place of the refusal. The echoed prompt
        // shows that @gettext splits at the comma and drops the space after it.
        class Exclaiming : public TestHost {
          public:
            bool askText(const std::string& prompt, std::string& text) override {
                text = prompt + "!";
                return true;
            }
        } exclaiming;
        EXPECT_EQ(run("@gettext name, Your name\r\n%name%\r\n"),
                  std::optional<std::string>("Your name!\r\n"));
    }
    EXPECT_TRUE(messages.texts().empty()) << testing::PrintToString(messages.texts());
}

TEST_F(FilterRunTest, OutputLeftOffIsNotedOnceAndTheRunStillGivesItsText) {
    EXPECT_EQ(run("a\r\n@output off\r\nb\r\n"), std::optional<std::string>("a\r\n"));
    EXPECT_EQ(run("a\r\n@output off\r\n"), std::optional<std::string>("a\r\n"));
    // Counts the messages of both runs together; the check allows one at most and also passes with
    // none.
    ASSERT_LE(messages.messages().size(), 1u);
}

// Each loop here has a condition that stays true, so it ends only through the cancel key or a
// bound.
TEST_F(FilterRunTest, RunawayLoopsAreStoppedByTheCancelKeyAndByTheBounds) {
    messages.pressCancelKey();
    EXPECT_EQ(run("@while 1\r\n@endwhile\r\n"), std::nullopt);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "Filter canceled by user.");

    messages.clear();
    FilterRunSettings settings;
    // The loop writes a line on each turn, so its output soon grows past 1000 bytes.
    settings.limits.maxOutputBytes = 1000;
    EXPECT_EQ(runFilterOnString(&sheet, "@while 1\r\nxxxxxxxxxxxxxxxxxxxx\r\n@endwhile\r\n", true,
                                1, settings),
              std::nullopt);
    // Goes back to the default limits, so that the small output bound does not carry over. The
    // next loop writes nothing and is ended by its count of lines.
    settings.limits = {};
    settings.limits.maxLines = 5000;
    EXPECT_EQ(runFilterOnString(&sheet, "@while 1\r\n@endwhile\r\n", true, 1, settings),
              std::nullopt);
    // One message for each of the two bounds; the one for the cancel key was cleared above.
    ASSERT_EQ(messages.texts().size(), 2u);
}

// A question answered by running another filter on the same sheet: each run
// keeps its own variables, subroutines, loops, output and line count, and the
// sheet gets back its own table when both have ended.
TEST_F(FilterRunTest, ARunInsideAnotherGivesWhatEachGivesApart) {
    // Both filters use the same names, i, n and show, on purpose: a value that leaked from one run
    // to the other would change the output. If the inner loop left its i at 2, for example, the
    // outer loop would end after one turn.
    const std::string inner = "@var i\r\n@var n = 10\r\n@sub show\r\n<%n%>\\\r\n@endsub\r\n"
                              "@for (i = 0; i < 2; i = i + 1)\r\n@call show\r\n"
                              "@assign n = n + 1\r\n@endfor\r\n@output off\r\n@output on\r\n";
    const std::string outer = "@var i\r\n@var n = 1\r\n@sub show\r\n[%n%]\\\r\n@endsub\r\n"
                              "@for (i = 0; i < 2; i = i + 1)\r\n@call show\r\n"
                              "@gettext got, Inner\r\n%got%\\\r\n@assign n = n + 1\r\n@endfor\r\n"
                              "!\r\n";
    const std::optional<std::string> innerApart = run(inner);
    ASSERT_EQ(innerApart, std::optional<std::string>("<10><11>"));
    class Answering : public TestHost {
      public:
        bool askText(const std::string&, std::string& text) override {
            text = answer();
            return true;
        }
        // Must be set before a question is asked, as calling an empty std::function throws.
        std::function<std::string()> answer;
    } answering;
    // First the outer filter gets the inner one's finished text as its answer, then the inner
    // filter really runs during the question. Both ways must give the same output.
    answering.answer = [&] { return innerApart.value_or(""); };
    const std::optional<std::string> outerApart = run(outer);
    answering.answer = [&] { return run(inner).value_or("failed"); };
    EXPECT_EQ(run(outer), outerApart);
    EXPECT_EQ(outerApart, std::optional<std::string>("[1]<10><11>[2]<10><11>!\r\n"));

    // A failure inside reports the inner line, a later one the outer line.
    answering.answer = [&] { return run("a\r\n%1+%\r\n").value_or(""); };
    EXPECT_EQ(run("x\r\n\r\n@gettext got, Inner\r\n\r\n@bogus\r\n"), std::nullopt);
    ASSERT_EQ(messages.texts().size(), 2u) << testing::PrintToString(messages.texts());
    EXPECT_NE(messages.texts()[0].find("Line: 2"), std::string::npos) << messages.texts()[0];
    EXPECT_NE(messages.texts()[1].find("Bad filter command: bogus\r\n\r\nLine: 5"),
              std::string::npos)
        << messages.texts()[1];
    // After nested runs that failed as well as ones that ended well, the sheet must have no
    // overlay, no name resolver and no filter marked as running.
    EXPECT_EQ(sheet.symbols->overlay, nullptr);
    EXPECT_FALSE(sheet.symbols->nameResolver);
    EXPECT_FALSE(filterRunningOn(sheet));
}

// A reader that called itself for each block would need 100000 stack frames here and could
// overflow the stack, so the nesting has to be kept in data.
TEST_F(FilterRunTest, DeeplyNestedBlocksRunWithoutRecursion) {
    std::string text;
    constexpr int kDepth = 100000;
    for (int i = 0; i < kDepth; ++i)
        text += "@if 1\r\n";
    text += "deep\r\n";
    for (int i = 0; i < kDepth; ++i)
        text += "@endif\r\n";
    // The second half tests skipping: the closing @endif must be found past 100000 nested loops.
    // They would never end if they ran, so reaching "out" shows that they did not.
    text += "@if 0\r\n";
    for (int i = 0; i < kDepth; ++i)
        text += "@while 1\r\n";
    for (int i = 0; i < kDepth; ++i)
        text += "@endwhile\r\n";
    text += "@endif\r\nout\r\n";
    EXPECT_EQ(run(text), std::optional<std::string>("deep\r\nout\r\n"));
}

// A filter must not begin with a blank line or plain text, and its game system must be that of the
// sheet. Those three loads give 0 and a message each.
TEST_F(FilterRunTest, LoadingRefusesFilesThatAreNoFiltersAndOtherGameSystems) {
    FilterFile filter;
    EXPECT_EQ(loadFilterText(&sheet, "x.flt", "\r\n@gamesystem Emberfall\r\n", filter), 0);
    EXPECT_EQ(loadFilterText(&sheet, "x.flt", "plain\r\n", filter), 0);
    EXPECT_EQ(loadFilterText(&sheet, "x.flt", "@gamesystem Other\r\nbody\r\n", filter), 0);
    ASSERT_EQ(messages.texts().size(), 3u);
    EXPECT_EQ(messages.texts()[0], "x.flt is not a print/copy filter file.");
    EXPECT_NE(messages.texts()[2].find("This filter uses the Other game system"),
              std::string::npos);
    // Without a sheet there is no game system to compare, so the same text loads.
    EXPECT_EQ(loadFilterText(nullptr, "x.flt", "@gamesystem Other\r\nbody\r\n", filter), 1);
    ASSERT_EQ(loadFilterText(&sheet, "x.flt",
                             "# note\r\n@margins 1in 2cm\r\n# kept\r\n@if 1\r\n@gamesystem x\r\n",
                             filter),
              1);
    // The margins line is taken out although a remark stands before it, and the remarks stay in
    // the body. The header ends at the first body command, so the @gamesystem after @if is kept as
    // body text and not checked.
    EXPECT_EQ(filter.body, "# note\r\n# kept\r\n@if 1\r\n@gamesystem x\r\n");
    EXPECT_EQ(filter.margins[kMarginLeft], 1440);
    // One inch is 1440 units, so 2 cm is 2 / 2.54 * 1440, about 1133.9, rounded to 1134.
    EXPECT_EQ(filter.margins[kMarginRight], 1134);
}

} // namespace

namespace {

// Text items take their substitutions from filters once the seam is installed. When the run fails,
// as with the lone %, the item shows its text unchanged and one message is given.
TEST_F(FilterRunTest, TextItemsWithPercentSignsShowTheirSubstitutions) {
    installFiltersSeams();
    EXPECT_EQ(textItemShownText(sheet, "Sheet %@filename%"), "Sheet rex.chr");
    EXPECT_EQ(textItemShownText(sheet, "100\\%"), "100%");
    EXPECT_EQ(textItemShownText(sheet, "no sign"), "no sign");
    EXPECT_EQ(textItemShownText(sheet, "%"), "%");
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_NE(messages.texts()[0].find("Missing % in filter"), std::string::npos);
    // The runner is set globally, so it is taken out again for the tests that follow.
    setTextItemFilterRunner(nullptr);
}

} // namespace
