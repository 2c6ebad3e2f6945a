// A run reads each statement of a loop or a subroutine once and keeps what
// names found while no symbol comes or goes: every later pass must still do
// what reading the text and looking the names up anew would do.

#include "core/expr/expr_eval.h"
#include "core/expr/symbol_table.h"
#include "scripts/script_expressions.h"
#include "scripts/script_run.h"
#include "sheet/character_sheet.h"
#include "tests/scripts/script_results.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class ScriptRereadTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.gameSystemName = "Alpha";
    }

    int run(const std::string& text) {
        sheet.subroutines.reset();
        sheet.scriptSymbols.reset();
        return execScript(sheet, nullptr, "test", text, nullptr, nullptr);
    }

    std::string value(const char* name, bool ofSheet = false) {
        return scriptVariableText(ofSheet ? sheet.symbols.get() : sheet.scriptSymbols.get(), name);
    }

    MessageRecorder messages;
    CharacterSheet sheet;
};

TEST_F(ScriptRereadTest, LaterPassesDoWhatTheTextSaysNow) {
    struct Case {
        const char* script;
        std::vector<std::pair<const char*, const char*>> variables;
    };
    const Case cases[] = {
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
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.script), 1) << c.script << testing::PrintToString(messages.texts());
        for (const auto& [name, expected] : c.variables)
            EXPECT_EQ(value(name), expected) << c.script << " -> " << name;
    }
}

// Each include is read anew into a new text, often where the last one was:
// its statements are not the last one's.
TEST_F(ScriptRereadTest, IncludesReadAgainAreTheirOwnText) {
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
TEST_F(ScriptRereadTest, AnExecdScriptsSubroutineIsItsOwn) {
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

TEST_F(ScriptRereadTest, AnErrorOnALaterPassNamesTheStatementsLine) {
    const std::string script = "t = 1;\r\n"
                               "for (i = 0; i < 3; i = i + 1)\r\n"
                               "  x =\r\n"
                               "    $$t;\r\n"
                               "  t = \")\";\r\n"
                               "endfor\r\n";
    EXPECT_EQ(run(script), 0);
    EXPECT_EQ(value("x"), "1");
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{
                  "Error in assignment expression (may be missing semicolon): )\r\n\r\nFile: "
                  "test, line: 4"});
}

// A removed symbol's storage serves the next symbol added: kept code must
// not take the newcomer for the name it found.
TEST(ScriptExpressionsNames, ASymbolThatWentIsLookedUpAgain) {
    SymbolTable table;
    ScriptExpressions expressions;
    std::uint64_t compilations = 0;
    ExprSymbol* a = defineVariable(table, "a", "5", nullptr, nullptr, nullptr);
    ASSERT_NE(a, nullptr);
    ExprValue value;
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(expressions.evaluate(table, {}, nullptr, "a + 1", value, compilations), 0);
        EXPECT_EQ(value.integer(), 6);
    }
    removeSymbol(table, a);
    ASSERT_NE(defineVariable(table, "b", "7", nullptr, nullptr, nullptr), nullptr);
    ASSERT_EQ(expressions.evaluate(table, {}, nullptr, "a + 1", value, compilations), 0);
    ExprValue anew;
    ASSERT_EQ(parseExp(&table, "a + 1", anew), 0);
    EXPECT_EQ(compareValues(value, anew), 0);
    EXPECT_EQ(compilations, 2u);
}

} // namespace
