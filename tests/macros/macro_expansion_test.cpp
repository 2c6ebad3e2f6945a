/*
 * Expands short macro sources and compares the resulting text, the messages raised on the way and,
 * in places, the definitions left in the processor. One table of inputs that expand without a
 * message drives two tests: the first checks the exact text, the second that reading in runs
 * agrees with reading character by character. A second table holds inputs that stop with a
 * message. The tests after them build inputs around the size limits or keep the processor to look
 * inside it; each creates its MessageRecorder before anything is read.
 */
#include "macros/macro_processor.h"
#include "tests/macros/macro_test_support.h"
#include "tests/support/message_recorder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

// Both are C strings, so a row ends at its first NUL; input with a NUL byte needs a std::string of
// given length.
struct ExpansionCase {
    const char* input;
    const char* expected;
};

class MacroExpansionTest : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(MacroExpansionTest, ExpandsToText) {
    MessageRecorder recorder;
    MacroRun run = expandMacroText(GetParam().input);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.text, GetParam().expected);
    // The streamed front() runs only when the check has failed, and then there is at least one
    // message to take.
    EXPECT_TRUE(recorder.texts().empty()) << recorder.texts().front();
}

// Both tests of this suite use each row, so a new one is also compared between the two ways of
// reading. Blanks count: in the row with $$elseif, the calls with 3, 2 and 0 give "big", "mid" and
// " small", the last with the space that follows $$else. In the row that cuts "abc" with x*, the
// pattern matches the empty string, so the pieces are empty, a, b, c and empty, and the four
// separators between them give "|a|b|c|".
const ExpansionCase kExpansionCases[] = {
    {"plain text\r\n", "plain text\r\n"},
    {"a $x $", "a $x $"},
    // Line breaks after {{ and after }} are not part of anything.
    {"$$macro m(a, b) {{\r\n[$(a)|$(b)]}}\r\nx $$m(1,2) y", "x [1|2] y"},
    {"$$macro m() {{<>}}\n$$m()$$m ()", "<><>"},
    {"$$macro m(a,) {{<$(a)>}}\n$$m(q)", "<q>"},
    {"$$macro m(a) {{a}b}}\n$$m(1)", "a}b"},
    // Values: an empty one in the middle stays, trailing empty ones go.
    {"$$macro m(a,b,c) {{$$ifnull(b)B$$endif$$ifnull(c)C$$endif}}\n$$m(a,,b)|$$m(a,,)", "B|BC"},
    {"$$macro m(a) {{[$(a)]}}\n$$m(\"x, y\")", "[\"x, y\"]"},
    {"$$macro m(a,b) {{[$(a)$(b)]}}\n$$m\tone\ttwo\r\nnext", "[onetwo]\nnext"},
    {"$$define who World  \r\nHello $(who)!", "Hello World  !"},
    {"$$define e\nA$(e)B", "AB"},
    {"$$define v one\\\r\ntwo\n$(v)", "onetwo"},
    {"$$define v a\\b\n$(v)", "a\\b"},
    {"$$define V 1\n$$define v 2\n$(V)", "2"},
    // Defines and arguments are resolved inside a define's value.
    {"$$define inner [$(a)]\n$$macro m(a) {{$(inner)}}\n$$m(7)", "[7]"},
    {"$$define d 5\n$$macro m(a) {{$(a)}}\n$$m($(d))", "5"},
    {"$$define q \"x\"\n$$macro m() {{$(q)\"$(q)\"}}\n$$m()", "\"x\"\"x\""},
    // Conditionals.
    {"$$macro m(a) {{$$ifdef(a)yes$$else no$$endif}}\n$$m(1)$$m()", "yes no"},
    {"$$macro m(a) {{$$if(a > 2)big$$elseif(a > 1)mid$$else small$$endif}}\n$$m(3)$$m(2)$$m(0)",
     "bigmid small"},
    {"$$macro m(a) {{$$ifnull ( a )empty$$endif}}\n$$m()", "empty"},
    // A condition's value is kept only for the same values of the same names,
    // and never for one that calls a built-in or reads a symbol.
    {"$$macro a(cost) {{$$if(cost > 5)big$$endif}}\n$$macro b(price) {{$$if(cost > 5)big$$else "
     "none$$endif}}\n$$a(9)$$b(9)$$a(9)$$a(1)",
     "big nonebig"},
    {"$$macro put(v) {{$$if(putmap('t', 'k', v))$$endif}}\n$$macro get() "
     "{{<$$exp(\"getmap('t', 'k')\")>}}\n$$put(1)$$get()$$put(2)$$get()",
     "<1><2>"},
    {"$$macro n(x) {{$$define z 1\n}}\n$$macro m(a) {{$$if(0)$$n(1)$$include nothing "
     "$$endif$(a)}}\n$$m(k)",
     "k"},
    {"$$macro m() {{$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)"
     "ten$$endif$$endif$$endif$$endif$$endif$$endif$$endif$$endif$$endif$$endif}}\n$$m()",
     "ten"},
    {"$$macro in(a) {{<$(a)>}}\n$$macro out(b) {{$$in($(b))$$in(2)}}\n$$out(1)", "<1><2>"},
    // $$repeat, $$scan, $$exp.
    {"$$macro m() {{$$repeat(\"a,b,c\", it, \",\", \"; \")<$(it)>$$endrepeat}}\n$$m()",
     "<a>; <b>; <c>"},
    {"$$repeat(\"x-y\", p, \"-\")[$(p)]$$endrepeat!", "[x][y]!"},
    {"$$macro m(a) {{$$repeat($(a), it, \",\")($(it))$$endrepeat}}\n$$m()", "()"},
    {"$$macro m(o) {{$$repeat(\"1,2\", i, \",\")$$repeat(\"a,b\", j, \",\")$(o)$(i)$(j) "
     "$$endrepeat$$endrepeat}}\n$$m(>)",
     ">1a >1b >2a >2b "},
    {"$$macro m() {{$$if(0)$$repeat(\"a\", i, \",\")$(i)$$endrepeat$$endif.}}\n$$m()", "."},
    {"$$repeat(\"abc\", c, \"x*\", \"|\")$(c)$$endrepeat", "|a|b|c|"},
    {"$$define v 12-34\n$$macro m() {{$$scan(v, \"([0-9]+)-([0-9]+)\", x, y)$(y)/$(x)}}\n$$m()",
     "34/12"},
    {"$$define v ab\n$$macro m() {{$$scan(v, \"([0-9]+)\", x, y)[$(x)$(y)]}}\n$$m()", "[]"},
    {"$$define v b\n$$macro m() {{$$scan(v, \"(a)|(b)\", x)$(x)}}\n$$m()", "b"},
    {"$$macro m() {{$$exp(\"1+2\")}}\n$$m()", "3"},
    {"$$macro m() {{$$if(0)$$error(never)$$endif ok}}\n$$m()", " ok"},
    // Directive and macro names in any case; a longer word is a macro's name.
    {"$$MACRO m(a) {{$$IfDef(a)yes$$ELSE no$$EndIf}}\n$$M(1)$$m()", "yes no"},
    {"$$macro ifdefs() {{x}}\n$$macro m() {{$$ifdefs()$$IFDEFS ()}}\n$$m()", "xx"},
    // The character after a word inside a body decides the call's form.
    {"$$macro n(a,b) {{[$(a)$(b)]}}\n$$macro m() {{$$n\tone\ttwo\r.}}\n$$m()", "[onetwo]."},
    // Quotes and backslashes in a body's text around references.
    {"$$define q \"x\"\n$$macro m() {{a\\\"$(q) b\"$(q)\"}}\n$$m()", "a\\\"\"x\" b\"x\""},
};

// Each character with the line after it, read one by one or, where the
// processor holds them ready, two at a time.
std::string characterLines(const std::string& input, bool inRuns) {
    MacroProcessor processor;
    // The one read position for both ways of reading: the callbacks below move it by whole runs,
    // and the character reader has to go on from the same place.
    std::size_t position = 0;
    setStringSource(processor, input, position);
    if (inRuns) {
        processor.peekInput = [&]() { return std::string_view(input).substr(position); };
        processor.takeInput = [&](std::size_t n) { position += n; };
    }
    std::string trace;
    for (;;) {
        // An empty view is not the end of the input: the loop then falls back to readMacroChar,
        // and only that call can report the end.
        const std::string_view ready = peekMacroRun(processor);
        std::size_t n = 0;
        // Takes at most two characters and stops before a dollar, NUL or newline, which go through
        // readMacroChar. With "abc$" ready it takes "ab", with "c$" it takes "c", and with "$" n
        // stays 0. The set is given its length of 3 because otherwise the view would end at the
        // NUL and hold the dollar alone.
        while (n < std::min<std::size_t>(ready.size(), 2) &&
               std::string_view("$\0\n", 3).find(ready[n]) == std::string_view::npos)
            ++n;
        std::string piece(ready.substr(0, n));
        if (n > 0) {
            takeMacroRun(processor, n);
        } else {
            const int c = readMacroChar(processor);
            if (c < 0)
                break;
            piece = std::string(1, static_cast<char>(c));
        }
        for (const char c : piece)
            trace += std::string(1, c) + "@" + std::to_string(processor.line) + " ";
    }
    freeMacroProcessor(processor);
    return trace;
}

// Compares whole traces, so a run that yields the right text with a wrong line number fails too.
// The expected text itself is left to ExpandsToText.
TEST_P(MacroExpansionTest, RunsGiveWhatCharactersGive) {
    MessageRecorder recorder;
    const std::string input = GetParam().input;
    EXPECT_EQ(characterLines(input, true), characterLines(input, false));
}

INSTANTIATE_TEST_SUITE_P(Table, MacroExpansionTest, ::testing::ValuesIn(kExpansionCases));

struct ErrorCase {
    const char* input;
    const char* before; // text read before the error
    const char* message;
};

class MacroErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MacroErrorTest, StopsWithMessage) {
    MessageRecorder recorder;
    MacroRun run = expandMacroText(GetParam().input);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.text, GetParam().before);
    ASSERT_FALSE(recorder.texts().empty());
    EXPECT_EQ(recorder.texts().back(), GetParam().message);
}

const ErrorCase kErrorCases[] = {
    {"ok\n$$nothing(1)", "ok\n", "Undefined macro: 'nothing' (line 2)"},
    {"$$macro m(a,b) {{\r\nx\r\ny}}\r\n$$m(1,\r\n2)\r\n$$bad()", "x\r\ny\r\n",
     "Undefined macro: 'bad' (line 6)"},
    {"$$macro m() {{a}}\n\n$$macro m() {{b}}", "", "Duplicate definition of macro 'm' (line 3)"},
    {"$$macro m {{a}}", "", "Macro syntax error in 'm' (line 1)"},
    {"$$macro m(a b) {{a}}", "", "Macro syntax error in 'm' (line 1)"},
    {"$$macro m() x", "", "Missing opening {{ for body of macro 'm' (line 1)"},
    {"$$macro m() {{\nabc\n", "", "Premature end in macro 'm' (line 3)"},
    {"a\r\nb\r\n$(none)", "a\r\nb\r\n", "Unknown macro argument in 'Main File': none (line 3)"},
    {"$$macro m(a) {{$$ifdef(b)x$$endif}}\n$$m(1)", "",
     "Unknown macro argument in 'm': b (line 2)"},
    {"$$macro m(a) {{x}}\n$$m(1,2)", "", "Incorrect number of arguments for macro 'm' (line 2)"},
    {"$$macro m(a) {{$$if (1)x$$endif}}\n$$m(1)", "",
     "Macro argument syntax error in 'm' (line 2)"},
    {"$$macro m() {{$$if(1)x}}\n$$m()", "", "$$Endif missing in macro 'm' (line 2)"},
    {"$$macro m() {{x$$endif}}\n$$m()", "",
     "$$Endif found without matching $if... in 'm' (line 2)"},
    {"$$macro m() {{$$else}}\n$$m()", "", "$$Else found without matching $$if... in 'm' (line 2)"},
    {"$$macro m() {{$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)$$if(1)"
     "$$if(1)}}\n$$m()",
     "", "Maximum $$if nesting level exceeded in 'm' (line 2)"},
    {"$$macro m(a) {{x}}\n$$m(1", "", "Premature end in macro 'm' (line 2)"},
    {"$$macro m(a) {{x}}\n\n$$m 1", "",
     "Macro invocation m must be followed by '(' or tab (line 3)\r\n\r\nAt line 3"},
    {"$$macro m() {{$$macro n}}\n$$m()", "",
     "macro may not be nested inside a macro\r\n\r\nAt line 2"},
    // A define that refers to itself stops instead of running away.
    {"$$define x <$(x)>\n$(x)", "",
     "Too many levels of macro nesting while expanding Main File (called from Main "
     "File)\r\n\r\nAt line 2"},
    {"$$define x $(x)\n$$macro m(a) {{}}\n$$m($(x))", "",
     "Too many levels of simple macro recursion: $(x)\r\n\r\nAt line 3"},
    {"$$macro m() {{$$m()}}\n$$m()", "",
     "Too many levels of macro nesting while expanding m (called from m)\r\n\r\nAt line 2"},
    {"$$macro m(a) {{x}}\n$$m($(u))", "",
     "Undeclared value in macro argument list: u\r\n\r\nAt line 2"},
    {"\n\n\n\n\n$$macro m() {{$$if(1)$$error(Bad level)$$endif}}\n$$m()", "\n\n\n\n\n",
     "Bad level (m, line 7)\r\n\r\nAt line 7"},
    {"$$macro m() {{$$exp(\"1+\")}}\n$$m()", "",
     "Error in expression in $$exp: 1+ (line 2, macro m)\r\n\r\nAt line 2"},
    {"$$macro m() {{$$repeat(\"a\", i, \",\")x}}\n$$m()", "",
     "Missing $$endrepeat after $$repeat\r\n\r\nAt line 2"},
    {"$$repeat(q)x$$endrepeat", "",
     "$$repeat requires a variable reference $(varname) or string as the first "
     "argument.\r\n\r\nAt line 1"},
    {"$$macro m(a) {{$$argdesc(a:nosuch, \"d\")}}", "",
     "Unknown argument type nosuch in macro m\r\n\r\nAt line 1"},
};

INSTANTIATE_TEST_SUITE_P(Table, MacroErrorTest, ::testing::ValuesIn(kErrorCases));

// The descriptors are taken out of the stored body together with the blanks around them, leaving
// "x". The $$argdesc for zz, which is no argument of m, is cut as well and does not keep m from
// being defined.
TEST(MacroDefinitionTest, DescriptorsAreRecordedAndCut) {
    MessageRecorder recorder;
    MacroProcessor processor;
    std::string input = "$$macro m(a, b) {{x$$argdesc(a:cat, \"The \\\"cat\\\"\")  "
                        "$$macrodesc(Makes x)$$hideMacro(yes)$$argdesc(zz, nothing) }}\n";
    std::size_t position = 0;
    setStringSource(processor, input, position);
    EXPECT_EQ(readAllMacroText(processor).text, "");
    const MacroDefinition* macro = findMacro(processor, "M");
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->body, "x");
    EXPECT_EQ(macro->argumentTypes[0], 4);
    EXPECT_EQ(macro->argumentDescriptions[0].value_or(""), "The \"cat\"");
    EXPECT_EQ(macro->description.value_or(""), "Makes x");
    EXPECT_TRUE(macro->hidden);
    EXPECT_EQ(findMacroArgument(*macro, "B"), 1);
    // Comes last, because macro points to a definition the processor owns.
    freeMacroProcessor(processor);
}

TEST(MacroDefinitionTest, ArgumentAndBodyLimits) {
    MessageRecorder recorder;
    // names30 becomes "a0,a1,...,a29" but names31 only ",a30": it is a tail to append, which makes
    // 31 names, and no list of its own.
    std::string names30, names31;
    for (int i = 0; i < 31; ++i)
        (i < 30 ? names30 : names31) += (i ? ",a" : "a") + std::to_string(i);
    EXPECT_EQ(expandMacroText("$$macro m(" + names30 + ") {{}}").text, "");
    EXPECT_TRUE(recorder.texts().empty());
    expandMacroText("$$macro m(" + names30 + names31 + ") {{}}");
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Incorrect number of arguments for macro 'm' (line 1)");
    recorder.clear();

    EXPECT_EQ(expandMacroText("$$macro m() {{" + std::string(31740, 'x') + "}}").text, "");
    EXPECT_TRUE(recorder.texts().empty());
    expandMacroText("$$macro m() {{" + std::string(31741, 'x') + "}}");
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Insufficient memory.");
}

// Names and condition texts read inside a body stop at their limits.
TEST(MacroDefinitionTest, NameAndConditionLimits) {
    MessageRecorder recorder;
    const std::string name(32, 'n');
    // The reference has 35 characters and the define 32. It is found because the name in $$ifdef
    // is cut to its first 32, which drops xyz.
    EXPECT_EQ(expandMacroText("$$define " + name + " 1\n$$macro m() {{$$ifdef(" + name +
                              "xyz)yes$$endif}}\n$$m()")
                  .text,
              "yes");
    // The digit 1 and 509 spaces: blanks bring the condition to 510 characters without changing
    // its value, so the refusal of 511 below can only come from the length.
    std::string fits(510, ' ');
    fits.front() = '1';
    EXPECT_EQ(expandMacroText("$$macro m() {{$$if(" + fits + ")yes$$endif}}\n$$m()").text, "yes");
    EXPECT_TRUE(recorder.texts().empty());
    expandMacroText("$$macro m() {{$$if(" + fits + " )yes$$endif}}\n$$m()");
    EXPECT_EQ(recorder.texts(),
              std::vector<std::string>{"Macro argument syntax error in 'm' (line 2)"});
}

TEST(MacroDefinitionTest, OutputLimitEndsReading) {
    MessageRecorder recorder;
    std::string text(1000, 'y');
    // 300 commas cut into 301 empty pieces, each putting out 1000 characters, so the call would
    // yield 301000. The body itself has only some 1300 characters, far below the 31740 that fit,
    // so it is the output that overruns. Nothing of the call arrives, just the "ok" before it.
    MacroRun run = expandMacroText("$$macro m() {{$$repeat(\"" + std::string(300, ',') +
                                   "\", i, \",\")" + text + "$$endrepeat}}\nok$$m()");
    EXPECT_EQ(run.text, "ok");
    ASSERT_EQ(recorder.texts().size(), 1u);
    EXPECT_EQ(recorder.texts()[0], "Insufficient memory.");
}

TEST(MacroReaderTest, ErrorsEndTheInputForGood) {
    MessageRecorder recorder;
    MacroProcessor processor;
    std::string input = "$$oops()more";
    std::size_t position = 0;
    setStringSource(processor, input, position);
    EXPECT_EQ(readMacroChar(processor), -1);
    // The second read gives -1 again without a second message, and "more" is never delivered.
    EXPECT_EQ(readMacroChar(processor), -1);
    EXPECT_EQ(recorder.texts().size(), 1u);
    freeMacroProcessor(processor);
}

TEST(MacroReaderTest, ErrorBoxHasItsOwnCaption) {
    MessageRecorder recorder;
    expandMacroText("$$macro m() {{$$error(x)}}\n$$m()");
    ASSERT_EQ(recorder.messages().size(), 1u);
    EXPECT_EQ(recorder.messages()[0].caption, "Macro Error");
    EXPECT_EQ(recorder.messages()[0].type, unsigned(kMessageOkCancel));
}

} // namespace
