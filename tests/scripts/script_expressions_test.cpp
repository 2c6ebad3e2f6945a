// A script run reads each statement once, compiles each expression text once
// and runs its code again, and keeps what names found while no symbol comes
// or goes: the results and messages must be those of reading and compiling
// the text anew each time, whatever its names have come to mean since.

#include "core/dice.h"
#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "scripts/script_expressions.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/script_tokens.h"
#include "sheet/character_sheet.h"
#include "tests/scripts/script_results.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace {

class ScriptExpressionsTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.gameSystemName = "Alpha";
    }

    int run(const std::string& text) {
        sheet.subroutines.reset();
        return execScript(sheet, nullptr, "test", text, nullptr, nullptr);
    }

    std::string value(const char* name, bool ofSheet = false) {
        return scriptVariableText(ofSheet ? sheet.symbols.get() : sheet.scriptSymbols.get(), name);
    }

    // A script, and the values its variables have after a run that succeeds.
    struct VariableCase {
        const char* script;
        std::vector<std::pair<const char*, const char*>> variables;
    };

    // Runs each script with none of the script's variables left before it.
    template <std::size_t size>
    void expectVariables(const VariableCase (&cases)[size]) {
        for (const VariableCase& c : cases) {
            sheet.scriptSymbols.reset();
            messages.clear();
            EXPECT_EQ(run(c.script), 1) << c.script << testing::PrintToString(messages.texts());
            for (const auto& [name, expected] : c.variables)
                EXPECT_EQ(value(name), expected) << c.script << " -> " << name;
        }
    }

    MessageRecorder messages;
    CharacterSheet sheet;
};

TEST_F(ScriptExpressionsTest, TextsMeanWhatTheirNamesMeanNow) {
    const VariableCase cases[] = {
        // A parameter stands for the name inside the call only, and each
        // call has its own value.
        {"x = 10; sub k(x) { return x + 1; } a = k(3); b = x + 1; c = k(5); d = x + 1;",
         {{"a", "4"}, {"b", "11"}, {"c", "6"}, {"d", "11"}}},
        {"sub k(p) { local v = p * 2; return v + p; } a = k(1); v = 100; b = k(2); c = v + p;",
         {{"a", "3"}, {"b", "6"}, {"c", "100"}}},
        // Each call starts with its own arguments and no locals, whatever
        // the call before it left.
        {"sub k(p) { local v = p * 3; return v; } a = k(1); b = k(2);", {{"a", "3"}, {"b", "6"}}},
        {"sub k(p, q) { p = p * 2; return p + q; } a = k(1, 2); b = k(3, 4);",
         {{"a", "4"}, {"b", "10"}}},
        {"sub k(p) { if (p > 1) local w = 5; endif return p; } a = k(2); b = k(1); c = k(3);",
         {{"a", "2"}, {"b", "1"}, {"c", "3"}}},
        // A parameter holds a string in one call and a number in the next.
        {"sub k(p) { return strlen(p); } a = k(\"abc\"); b = k(123456);", {{"a", "3"}, {"b", "6"}}},
        // A name first read as a variable and then defined as an array.
        {"r1 = q; array q[2] = 7, 8; r2 = q;", {{"r1", "0"}, {"r2", ""}}},
        // The sheet's table in a context block, the script's outside it.
        {"x = 5; a = x + 1; context(destination) b = x + 1; endcontext c = x + 1;",
         {{"a", "6"}, {"c", "6"}}},
        // A loop's texts take each pass's values.
        {"s = 0; for (i = 0; i < 5; i = i + 1) s = s + i * i; endfor", {{"s", "30"}, {"i", "5"}}},
    };
    expectVariables(cases);
    EXPECT_EQ(value("b", true), "1"); // x is no variable of the sheet
}

TEST_F(ScriptExpressionsTest, AStringConstantIsWhatCompilingItGives) {
    const char* const texts[] = {
        "\"seen Skill 1\"", "''",      "'a \"b\" c'",  "\"tab\there\"", "\"a\\nb\"",
        "\"it''s\"",        "\"1e3\"", "\" padded \"", "\"x\" + \"y\"", "\"a\\\\b\"",
    };
    for (const char* text : texts) {
        sheet.scriptSymbols.reset();
        ASSERT_EQ(run(std::string("x = ") + text + ";"), 1) << text;
        ExprValue compiled;
        ASSERT_EQ(parseExp(sheet.scriptSymbols.get(), text, compiled), 0) << text;
        std::string expected;
        formatValueToString(compiled, expected);
        if (compiled.isString())
            expected = "\"" + expected + "\"";
        EXPECT_EQ(scriptVariableText(sheet.scriptSymbols.get(), "x", ScriptStringStyle::quoted),
                  expected)
            << text;
    }
}

TEST_F(ScriptExpressionsTest, AnExecdScriptCompilesInItsOwnTable) {
    ScriptDirectory directory;
    directory.write("next.cnv", "\"Conversion script v. 1\" gamesystem Alpha alpha\r\n"
                                "$@after = x + 1;\r\n");
    ASSERT_EQ(run("x = 5; $@before = x + 1; exec next.cnv;"), 1)
        << testing::PrintToString(messages.texts());
    EXPECT_EQ(value("before", true), "6");
    EXPECT_EQ(value("after", true), "1");
}

TEST_F(ScriptExpressionsTest, ErrorsOfALaterPassNameItsLine) {
    // The statement on one line, and over two: its line is where it ends.
    const std::pair<const char*, const char*> statements[] = {
        {"  x = $$t;\r\n", "3"},
        {"  x =\r\n    $$t;\r\n", "4"},
    };
    for (const auto& [statement, line] : statements) {
        sheet.scriptSymbols.reset();
        messages.clear();
        const std::string script = std::string("t = 1;\r\n"
                                               "for (i = 0; i < 3; i = i + 1)\r\n") +
                                   statement + "  t = \")\";\r\nendfor\r\n";
        EXPECT_EQ(run(script), 0) << statement;
        EXPECT_EQ(value("x"), "1") << statement;
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{
                      "Error in assignment expression (may be missing semicolon): )\r\n\r\nFile: "
                      "test, line: " +
                      std::string(line)})
            << statement;
    }
}

TEST_F(ScriptExpressionsTest, LoopsCompileTheirTextsOncePerRun) {
    auto compilationsFor = [&](int passes) {
        const std::string script = "sub add3(a, b) { return a + b + 3; }\r\n"
                                   "s = 0;\r\n"
                                   "for (i = 0; i < " +
                                   std::to_string(passes) +
                                   "; i = i + 1)\r\n"
                                   "  s = s + strlen(concat(\"x\", i mod 7));\r\n"
                                   "  t = add3(i, 1);\r\n"
                                   "endfor\r\n";
        EXPECT_EQ(run(script), 1) << testing::PrintToString(messages.texts());
        return scriptRunState().expressionCompilations;
    };
    const auto few = compilationsFor(3);
    EXPECT_GT(few, 0u);
    EXPECT_EQ(compilationsFor(300), few);
    EXPECT_EQ(value("t"), "303");
}

TEST_F(ScriptExpressionsTest, LaterPassesDoWhatTheTextSaysNow) {
    const VariableCase cases[] = {
        // The target is expanded again on every pass.
        {"for (i = 0; i < 3; i = i + 1)\r\n"
         "  n = concat(\"v\", i);\r\n"
         "  $$n = i * 10;\r\n"
         "endfor\r\n",
         {{"v0", "0"}, {"v1", "10"}, {"v2", "20"}}},
        // A local comes in one call and not in the next: the name reads the
        // script's variable again.
        {"v = 100;\r\n"
         "sub k(p) { if (p > 1) local v = 5; endif return v + p; }\r\n"
         "a = k(2); b = k(1); c = k(3); d = k(1);\r\n",
         {{"a", "7"}, {"b", "101"}, {"c", "8"}, {"d", "101"}}},
        // An assignment's target is the call's local in one call and the
        // script's variable in the next.
        {"v = 100;\r\n"
         "sub k(p) { if (p > 1) local v = 0; endif v = p * 2; return v; }\r\n"
         "a = k(2); b = k(1); c = k(3);\r\n",
         {{"a", "4"}, {"b", "2"}, {"c", "6"}, {"v", "2"}}},
        // A variable the loop defines on its second pass.
        {"for (i = 0; i < 3; i = i + 1)\r\n"
         "  s = w + i;\r\n"
         "  if (i = 1) w = 50; endif\r\n"
         "endfor\r\n",
         {{"s", "52"}}},
        // A statement over several lines keeps its lines and its parts.
        {"s = 0;\r\n"
         "for (i = 0; i < 4; i = i + 1)\r\n"
         "  s = s +\r\n"
         "    i;\r\n"
         "endfor\r\n"
         "line = $#;\r\n",
         {{"s", "6"}, {"line", "6"}}},
    };
    expectVariables(cases);
}

// Each include is read anew into a new text, often where the last one was:
// its statements are not the last one's.
TEST_F(ScriptExpressionsTest, IncludesReadAgainAreTheirOwnText) {
    ScriptDirectory directory;
    directory.write("a.inc", "x = x + 1;\r\n");
    directory.write("b.inc", "y = y + 7;\r\n");
    ASSERT_EQ(run("x = 0; y = 0;\r\n"
                  "for (i = 0; i < 3; i = i + 1)\r\n"
                  "  include a.inc;\r\n"
                  "  include b.inc;\r\n"
                  "endfor\r\n"),
              1)
        << testing::PrintToString(messages.texts());
    EXPECT_EQ(value("x"), "3");
    EXPECT_EQ(value("y"), "21");
}

// exec frees the subroutines and the text: the exec'd script's subroutine
// of the same name and length is another.
TEST_F(ScriptExpressionsTest, AnExecdScriptsSubroutineIsItsOwn) {
    ScriptDirectory directory;
    directory.write("next.cnv", "\"Conversion script v. 1\" gamesystem Alpha alpha\r\n"
                                "sub k() { return 2; }\r\n"
                                "$@after = k();\r\n");
    ASSERT_EQ(run("sub k() { return 1; }\r\n"
                  "$@before = k();\r\n"
                  "exec next.cnv;\r\n"),
              1)
        << testing::PrintToString(messages.texts());
    EXPECT_EQ(value("before", true), "1");
    EXPECT_EQ(value("after", true), "2");
}

// A subroutine's statements run in the table of the context that calls it:
// what its target found in one table is nothing in another, whatever the
// two tables' generations.
TEST_F(ScriptExpressionsTest, ASubroutineCalledInAContextBlockAssignsInItsTable) {
    for (int padding = 0; padding < 40; ++padding) {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        for (int i = 0; i < padding; ++i)
            defineVariable(*sheet.symbols, "pad" + std::to_string(i), "0", nullptr, nullptr,
                           nullptr);
        sheet.scriptSymbols.reset();
        ASSERT_EQ(
            run("sub k(p) { v = p; return 0; }\r\n"
                "a = k(1); a = k(4); context(destination) b = k(2); endcontext c = k(3);\r\n"),
            1)
            << testing::PrintToString(messages.texts());
        EXPECT_EQ(value("v"), "3") << padding;
        EXPECT_EQ(value("v", true), "2") << padding;
    }
}

// Loop and subroutine bodies run as compiled code from their second pass:
// what they give must be what reading the text gives, whatever changed
// between passes.
TEST_F(ScriptExpressionsTest, CompiledBodiesDoWhatTheTextSays) {
    const VariableCase cases[] = {
        // A subroutine defined between passes: the same text now calls it
        // instead of the formula function of that name.
        {"func k(p) = p * 100;\r\n"
         "s = 0;\r\n"
         "for (i = 0; i < 3; i = i + 1)\r\n"
         "  if (i = 1) include k.inc; endif\r\n"
         "  for (j = 1; j < 4; j = j + 1)\r\n"
         "    x = k(j);\r\n"
         "    s = s + x;\r\n"
         "  endfor\r\n"
         "endfor\r\n",
         {{"s", "618"}, {"x", "4"}, {"j", "4"}}},
        // A name the inner loop reads is defined by the outer one.
        {"for (i = 0; i < 3; i = i + 1)\r\n"
         "  if (i = 1) w = 50; endif\r\n"
         "  for (j = 0; j < 3; j = j + 1)\r\n"
         "    r = w + j;\r\n"
         "    t = j + i;\r\n"
         "  endfor\r\n"
         "  if (i = 0) seen = r; endif\r\n"
         "endfor\r\n",
         {{"seen", "2"}, {"r", "52"}, {"t", "4"}}},
        // A body calls a subroutine that calls another; values keep their
        // kinds. A call that starts an expression gives the expression's
        // value.
        {"sub inner(p) { return p / 2; }\r\n"
         "sub outer(p) { v = inner(p); return concat(\"n\", v); }\r\n"
         "for (i = 0; i < 4; i = i + 1)\r\n"
         "  x = outer(i);\r\n"
         "  y = inner(i) + 1;\r\n"
         "endfor\r\n",
         {{"x", "n1.5"}, {"y", "1.5"}, {"i", "4"}}},
        // A callee whose body is not compiled gives what it always gave.
        {"sub k(p) { if (p > 1) return p * 10; endif return p; }\r\n"
         "s = 0;\r\n"
         "for (i = 0; i < 4; i = i + 1)\r\n"
         "  n = k(i);\r\n"
         "  s = s + n;\r\n"
         "endfor\r\n",
         {{"s", "51"}, {"n", "30"}}},
        // return without a value, and a while loop.
        {"sub k(p) { q = p; return; }\r\n"
         "i = 0;\r\n"
         "while (i < 3)\r\n"
         "  x = k(i);\r\n"
         "  i = i + 1;\r\n"
         "endwhile\r\n",
         {{"x", "0"}, {"q", "2"}, {"i", "3"}}},
        // Parameters are read where they live: of another kind from call to
        // call, and in a new table after a body made a local, which drops
        // the call's table.
        {"sub k(p, q) { if (p > 1) local v = 1; endif return p + q; }\r\n"
         "sub m(p) { return p; }\r\n"
         "s = 0;\r\n"
         "for (i = 0; i < 4; i = i + 1)\r\n"
         "  n = k(i, i * 10);\r\n"
         "  s = s + n;\r\n"
         "  t = m(concat(\"x\", i));\r\n"
         "  u = m(i / 2);\r\n"
         "endfor\r\n",
         {{"s", "66"}, {"n", "33"}, {"t", "x3"}, {"u", "1.5"}}},
        // A text that names nothing keeps its value from pass to pass; one
        // that calls a built-in does not.
        {"d = 0;\r\n"
         "last = 0;\r\n"
         "for (i = 0; i < 20; i = i + 1)\r\n"
         "  r = rand(1000000);\r\n"
         "  d = d + (r <> last);\r\n"
         "  last = r;\r\n"
         "  c = (2 + 3) * 0.5;\r\n"
         "endfor\r\n",
         {{"d", "20"}, {"c", "2.5"}}},
        // Compiled bodies that set their parameters: to a text, and to a
        // number another name then reads.
        {"sub k(p) { p = concat(\"t\", p); return p; }\r\n"
         "sub n(p) { p = p * 2; q = p + 1; return q; }\r\n"
         "for (i = 0; i < 3; i = i + 1)\r\n"
         "  x = k(i);\r\n"
         "  y = n(i);\r\n"
         "  z = k(y);\r\n"
         "endfor\r\n",
         {{"x", "t2"}, {"y", "5"}, {"z", "t5"}}},
        // A callee that only returns code on numbers, called from a body
        // compiled already: once a name it reads holds a text, the call
        // gives what the text gives.
        {"sub twice(p) { return p * w; }\r\n"
         "w = 2;\r\n"
         "for (j = 0; j < 2; j = j + 1)\r\n"
         "  for (i = 0; i < 3; i = i + 1)\r\n"
         "    x = twice(i);\r\n"
         "  endfor\r\n"
         "  w = \"5\";\r\n"
         "endfor\r\n",
         {{"x", "10"}}},
    };
    seedRandomNumbers(1);
    ScriptDirectory directory;
    directory.write("k.inc", "sub k(p) { return p + 1; }\r\n");
    expectVariables(cases);
}

// An error in a compiled body, in a call's argument or in a callee's body,
// names the line the text names; a call of a subroutine already running is
// refused as the text refuses it.
TEST_F(ScriptExpressionsTest, ErrorsInCompiledBodiesNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"t = \"a\";\r\n"
         "for (i = 0; i < 3; i = i + 1)\r\n"
         "  x = format(t);\r\n"
         "  t = 5;\r\n"
         "endfor\r\n",
         "Error in assignment expression (may be missing semicolon): format(t)\r\n\r\n"
         "File: test, line: 3"},
        {"sub k(p, r) { return p; }\r\n"
         "t = \"a\";\r\n"
         "for (i = 0; i < 3; i = i + 1)\r\n"
         "  x = k(1,\r\n"
         "        format(t));\r\n"
         "  t = 5;\r\n"
         "endfor\r\n",
         "Error in argument expression: format(t)\r\n\r\nFile: test, line: 5"},
        {"sub k(p) {\r\n"
         "  x = p;\r\n"
         "  return format(p); }\r\n"
         "t = \"a\";\r\n"
         "for (i = 0; i < 3; i = i + 1)\r\n"
         "  x = k(t);\r\n"
         "  t = 5;\r\n"
         "endfor\r\n",
         "Error in return expression: format(p)\r\n\r\nFile: test, line: 3"},
        {"sub a(p) { if (p = 1) y = b(2); endif return 0; }\r\n"
         "sub b(p) { while (p = 2)\r\n"
         "  z = a(0);\r\n"
         "  p = 0;\r\n"
         "endwhile return p; }\r\n"
         "n = b(2);\r\n"
         "m = a(1);\r\n",
         "Recursive subroutine call: a.\r\n\r\nFile: test, line: 3"},
        // A callee from another script file names its own file.
        {"include e.inc;\r\n"
         "t = \"a\";\r\n"
         "for (i = 0; i < 3; i = i + 1)\r\n"
         "  x = e(t);\r\n"
         "  t = 5;\r\n"
         "endfor\r\n",
         "Error in return expression: format(p)\r\n\r\nFile: <e.inc>, line: 2"},
        // A callee from the same file, failing after its call: the caller's
        // name stays.
        {"sub k(p) { return p; }\r\n"
         "t = \"a\";\r\n"
         "for (i = 0; i < 3; i = i + 1)\r\n"
         "  x = k(t);\r\n"
         "  y = format(x);\r\n"
         "  t = 5;\r\n"
         "endfor\r\n",
         "Error in assignment expression (may be missing semicolon): format(x)\r\n\r\n"
         "File: test, line: 5"},
    };
    ScriptDirectory directory;
    const std::string include = directory.write("e.inc", "sub e(p) {\r\n  return format(p); }\r\n");
    for (const auto& [script, message] : cases) {
        sheet.scriptSymbols.reset();
        messages.clear();
        EXPECT_EQ(run(script), 0) << script;
        std::string expected = message;
        if (const std::size_t at = expected.find("<e.inc>"); at != std::string::npos)
            expected.replace(at, 7, include);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{expected}) << script;
    }
}

// A removed symbol's storage serves the next symbol added: kept code must
// not take the newcomer for the name it found, whether kept for its text or
// by a compiled statement (whose code on numbers runs without the item made
// current, but never before its names are known to find what they found).
TEST(ScriptExpressionsNames, ASymbolThatWentIsLookedUpAgain) {
    for (const bool byStatement : {false, true}) {
        SymbolTable table;
        ScriptExpressions expressions;
        ScriptKeptExpression kept("a + 1");
        std::uint64_t compilations = 0;
        auto evaluate = [&](ExprValue& value) {
            return byStatement
                       ? expressions.evaluateKept(table, {}, nullptr, kept, value, compilations)
                       : expressions.evaluate(table, {}, nullptr, kept.text(), value, compilations);
        };
        ExprSymbol* a = defineVariable(table, "a", "5", nullptr, nullptr, nullptr);
        ASSERT_NE(a, nullptr);
        ExprValue value;
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_EQ(evaluate(value), 0) << byStatement;
            EXPECT_EQ(value.integer(), 6) << byStatement;
        }
        removeSymbol(table, a);
        ASSERT_NE(defineVariable(table, "b", "7", nullptr, nullptr, nullptr), nullptr);
        ASSERT_EQ(evaluate(value), 0) << byStatement;
        ExprValue anew;
        ASSERT_EQ(parseExp(&table, "a + 1", anew), 0);
        EXPECT_EQ(compareValues(value, anew), 0) << byStatement;
        EXPECT_EQ(compilations, 2u) << byStatement;
    }
}

TEST(ScriptKeywordsTest, EveryKeywordIsFoundWhateverItsCase) {
    const std::vector<std::pair<const char*, int>> keywords = {
#define SCRIPT_KEYWORD(code, constant, text) {text, code},
#define SCRIPT_KEYWORD_ALIAS(code, text) {text, code},
#include "scripts/script_keywords.def"
#undef SCRIPT_KEYWORD
#undef SCRIPT_KEYWORD_ALIAS
    };
    for (const auto& [text, code] : keywords) {
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(findScriptKeyword(text), code) << text;
        EXPECT_EQ(findScriptKeyword(upper), code) << upper;
        EXPECT_EQ(findScriptKeyword(std::string(text) + "x"), -6) << text;
    }
    for (const char* word : {"", "x", "total", "endfor_", "addautoitemsaddautoitems"})
        EXPECT_EQ(findScriptKeyword(word), -6) << word;
}

} // namespace
