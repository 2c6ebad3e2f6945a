/*
 * Runs short script texts through execScript on a nearly empty sheet and compares the variables
 * and messages they leave. The main fixture gives the sheet one list, Skills, and keeps the
 * script's variables between runs, so a later run in the same test sees what an earlier one
 * defined. Messages pile up too, which is why tables of failing scripts clear them before each
 * row. The tests at the end use a second fixture, which exchanges the settings backend for one in
 * memory and checks how game system parameters are declared, stored and looked up.
 */
#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "expr/expr_eval.h"
#include "expr/propagation.h"
#include "expr/symbol_table.h"
#include "scripts/game_system_params.h"
#include "scripts/parent_list.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/script_statements.h"
#include "sheet/character_sheet.h"
#include "sheet/game_systems.h"
#include "sheet/item_record.h"
#include "tests/scripts/script_results.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A fresh sheet of game system Alpha for each test. The script's own symbol table is not set up
// here; it appears in sheet.scriptSymbols when a script runs.
class ScriptRunTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.gameSystemName = "Alpha";
        // The list is a record inside the sheet. It needs its link back to the sheet and has to be
        // counted in listCount to be part of it.
        list = &sheet.lists[0];
        list->sheet = &sheet;
        list->name = "Skills";
        sheet.listCount = 1;
    }

    // Appends to the end of the chain, so items are walked in the order they were added. Only a
    // top-level item gets the list pointer; a nested one has just its parent, and the list must be
    // found by climbing.
    ItemRecord& addItem(std::unique_ptr<ItemRecord>& chain, const char* name,
                        ItemRecord* parent = nullptr) {
        // Walking the owning pointers rather than the items lets an empty chain and the end of a
        // long one be handled alike.
        std::unique_ptr<ItemRecord>* slot = &chain;
        while (*slot)
            slot = &(*slot)->next;
        *slot = std::make_unique<ItemRecord>();
        ItemRecord& item = **slot;
        item.name = name;
        item.sheet = &sheet;
        item.parent = parent;
        item.list = parent == nullptr ? list : nullptr;
        return item;
    }

    // The item, if given, is the current item that $n, $l and the like refer to. The name "test"
    // is what error messages give as the file.
    int run(const std::string& text, ItemRecord* item = nullptr) {
        return execScript(sheet, item, "test", text, nullptr, nullptr);
    }

    // A variable of the sheet's script context (or of the sheet) as text.
    std::string value(const char* name, bool ofSheet = false) {
        return scriptVariableText(ofSheet ? sheet.symbols.get() : sheet.scriptSymbols.get(), name);
    }

    // The location lines are cut off here; tests that check file and line read messages.texts()
    // instead.
    std::vector<std::string> errors() { return scriptMessageTexts(messages); }

    MessageRecorder messages;
    CharacterSheet sheet;
    // Points into sheet.lists and owns nothing.
    SheetListRecord* list = nullptr;
};

TEST_F(ScriptRunTest, DefinesAndAssignsScriptVariables) {
    // The definition of d keeps its formula a + 1, so the later a = 5 makes it 6 and not 3. An
    // assignment such as e = twice(4) stores the result, 8. The array statement may follow a var
    // of the same name if that was already an array.
    ASSERT_EQ(run("var a, b, c;\r\n"
                  "a = 2; b = \"text\";\r\n"
                  "var d = a + 1;\r\n"
                  "a = 5;\r\n"
                  "func twice(x) = x * 2;\r\n"
                  "e = twice(4);\r\n"
                  "var t[3];\r\n"
                  "array t[3] = 1, 2, 3;\r\n"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("a"), "5");
    EXPECT_EQ(value("b"), "text");
    EXPECT_EQ(value("c"), "0");
    EXPECT_EQ(value("d"), "6"); // a definition's formula stays live
    EXPECT_EQ(value("e"), "8");
    ASSERT_NE(findSymbol(*sheet.scriptSymbols, "t"), nullptr);
    EXPECT_EQ(findSymbol(*sheet.scriptSymbols, "t")->kind, kSymbolArray);
    // Variables persist in the sheet's context; var gives them 0 again.
    ASSERT_EQ(run("var a;"), 1);
    EXPECT_EQ(value("a"), "0");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptRunTest, ReportsBadDefinitionsAndAssignments) {
    // Whole message lists are compared, so an extra message fails a row as well; redefining q
    // gives two. Skills is a list, so a wrong item is reported as missing from it, whereas Weapons
    // is no list and is taken for a dialog.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"var q; array q[2];", {"Redefined q as an array", "Error defining q[2]"}},
        {"local x;", {"Local definitions may not appear outside subroutines."}},
        {"x ;", {"Illegal command or '=' expected for assignment"}},
        {"x = ;", {"Expression missing for assignment"}},
        {"x = 1 +;", {"Error in assignment expression (may be missing semicolon): 1 +"}},
        {"$@1x = 2;", {"Bad command or illegal symbol for assignment"}},
        {"Skills.Nothing = 2;", {"Cannot find Nothing in list Skills"}},
        {"Weapons.Sword = 2;", {"Weapons.Sword is not a field in a dialog"}},
        {"context (other) endcontext", {"context() requires source or destination indicator"}},
        {"context (dest) x = 1;", {"Missing endcontext (context started on line 1)"}},
    };
    for (const auto& [text, expected] : cases) {
        messages.clear();
        EXPECT_EQ(run(text), 0) << text;
        EXPECT_EQ(errors(), expected) << text;
    }
}

TEST_F(ScriptRunTest, IfTakesTheFirstTrueBranch) {
    struct Case {
        const char* first;
        const char* second;
        const char* result;
    };
    // A real is truncated and a numeric string parsed; other strings are true.
    const Case cases[] = {{"1", "1", "1"},   {"0", "1", "2"},     {"0", "0", "3"},
                          {"0.5", "0", "3"}, {"\"0\"", "0", "3"}, {"\"abc\"", "0", "1"},
                          {"\"\"", "2", "2"}};
    for (const Case& c : cases) {
        // The first condition picks 1, the second 2 and the else branch 3. With "0.5" and "0", the
        // first is truncated to 0, the second is false too, and r becomes 3.
        const std::string script = std::string("if (") + c.first + ") r = 1;\r\nelseif (" +
                                   c.second + ") r = 2;\r\nelse r = 3;\r\nendif\r\n";
        ASSERT_EQ(run(script), 1) << script;
        EXPECT_EQ(value("r"), c.result) << script;
    }
    // Nested blocks in a branch not taken are passed over whole.
    ASSERT_EQ(run("if (0) if (1) r = 9; endif while (1) endwhile else r = 4; endif"), 1);
    // The inner if and its endif are skipped as a pair. Were nesting not counted, the inner endif
    // would close the outer if and the else would be misplaced.
    EXPECT_EQ(value("r"), "4");
    // A taken branch may run to the end of the script.
    ASSERT_EQ(run("if (1) r = 5;"), 1);
    EXPECT_EQ(value("r"), "5");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptRunTest, ReportsBrokenIfStatements) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\r\nif (0) r = 1;", "Missing endif on if starting at line 2"},
        {"if (1) r = 1; end", "Missing endif on if starting at line 1"},
        {"if (0) else r = 1;", "Missing endif on if starting at line 1"},
        {"if (nosuch(1)) endif", "Error in if expression: nosuch(1)"},
        {"endif", "Misplaced endif/else/elseif"},
    };
    for (const auto& [text, message] : cases) {
        messages.clear();
        EXPECT_EQ(run(text), 0) << text;
        EXPECT_EQ(errors(), std::vector<std::string>{message}) << text;
    }
}

TEST_F(ScriptRunTest, LoopsRunWhileTheirConditionHolds) {
    // The first loop adds 1 + 2 + 3 + 4 = 10 and stops when i has reached 5. In the while loop, n
    // is 0.5 on the first test and 0 on the second, so the body runs once; an if would have
    // truncated 0.5 to 0.
    ASSERT_EQ(run("sum = 0;\r\n"
                  "for (i = 1; i <= 4; i = i + 1)\r\n"
                  "  sum = sum + i;\r\n"
                  "endfor\r\n"
                  "for (k = 7; k < 0; k = k + 1) sum = 100; endfor\r\n"
                  "n = 0.5; w = 0;\r\n"
                  "while (n) n = 0; w = w + 1; endwhile\r\n"),
              1);
    EXPECT_EQ(value("sum"), "10");
    EXPECT_EQ(value("i"), "5");
    EXPECT_EQ(value("k"), "7"); // a false condition at once leaves the initial value
    EXPECT_EQ(value("w"), "1"); // 0.5 is true for loops
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptRunTest, ReportsBrokenLoops) {
    // The increment part must name the variable of the initialization. The last row shows that a
    // loop without its end word fails when the script runs out, even though its condition still
    // holds.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"for (i = 0; i < 2; j = i + 1) endfor",
         "The same variable name must be used in the initialization and increment parts of "
         "the for"},
        {"for (i = 0) endfor", "Expected semicolon for for"},
        {"for (; i < 2;) endfor", "Expected variable name in for assignment"},
        {"while (1 +) endwhile", "Unable to evaluate control expression: 1 +"},
        {"while (1) x = 1;", "Premature end of script"},
    };
    for (const auto& [text, message] : cases) {
        messages.clear();
        EXPECT_EQ(run(text), 0) << text;
        EXPECT_EQ(errors(), std::vector<std::string>{message}) << text;
    }
}

TEST_F(ScriptRunTest, LoopsStopWhenTheUserCancelsAndTheMessageSaysWhatStoppedWhere) {
    // The key press has to be waiting before the run starts: while (1) has no end of its own, so
    // nothing else would stop it.
    messages.pressCancelKey();
    // No formula in the loop: a formula's own poll would take the press.
    EXPECT_EQ(run("while (1)\r\nendwhile"), 0);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Script Canceled");
    // The line is the one being read at the time of the stop, here that of endwhile, not that of
    // the while.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"The script test was stopped at line 2."});
}

TEST_F(ScriptRunTest, SwitchRunsOnlyTheFirstMatchingMember) {
    // The value 2 is listed in both of the first two members and must run only the first, giving
    // "low". Labels may be expressions: max(3, 1) is what matches 3.
    const char* script = "switch ($$v)\r\n"
                         "  1, 2 ~ r = \"low\"; end\r\n"
                         "  2, max(3, 1) ~ r = \"mid\"; end\r\n"
                         "  default ~ r = \"other\"; end\r\n"
                         "endswitch\r\n";
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"2", "low"}, {"3", "mid"}, {"9", "other"}};
    for (const auto& [v, result] : cases) {
        ASSERT_EQ(run(std::string("v = ") + v + ";\r\n" + script), 1) << v;
        EXPECT_EQ(value("r"), result) << v;
    }
    // The default member has to come last, and it needs its ~ like the others. The messages of
    // both runs are collected and compared together below.
    EXPECT_EQ(run("switch (1) default ~ end 1 ~ end endswitch"), 0);
    EXPECT_EQ(run("switch (1) default x end endswitch"), 0);
    EXPECT_EQ(errors(), (std::vector<std::string>{"Found case after switch default",
                                                  "Missing ~ after switch default"}));
}

TEST_F(ScriptRunTest, ForeachVisitsItemsAndSublistsInOrder) {
    // Each item's level is its place in the walk.
    addItem(list->firstItem, "A").value = ExprValue(int32_t{1});
    // The reference stays valid while more items are added, because each item is a separate
    // allocation linked from the one before.
    ItemRecord& folder = addItem(list->firstItem, "Folder");
    folder.kind = kItemKindSublist;
    folder.value = ExprValue(int32_t{2});
    addItem(folder.firstChild, "B", &folder).value = ExprValue(int32_t{3});
    addItem(list->firstItem, "C").value = ExprValue(int32_t{4});
    // Each visit shifts the digits left and adds the level: 1, 12, 123, 1234. The folder is
    // therefore visited before its child B, and C after both.
    ASSERT_EQ(run("order = 0;\r\n"
                  "foreach (Skills)\r\n"
                  "  order = order * 10 + $l;\r\n"
                  "endforeach\r\n"
                  "count = $+listCount(Skills);\r\n"
                  "hasB = $+inlist(Skills, B);\r\n"
                  "hasZ = $+inlist(Skills, Z);\r\n"),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("order"), "1234");
    // A, B and C count; the folder itself does not, although foreach visits it.
    EXPECT_EQ(value("count"), "3");
    EXPECT_EQ(value("hasB"), "1");
    EXPECT_EQ(value("hasZ"), "0");
    EXPECT_EQ(run("foreach (Nothing) endforeach"), 0);
    EXPECT_EQ(errors(), std::vector<std::string>{"Can't find list window Nothing"});
}

TEST_F(ScriptRunTest, ExpandsDollarReferences) {
    // The sword belongs to no list; being passed as the current item is enough for $n, $o, $l and
    // $c, which read its name, source name, value and total cost.
    ItemRecord sword;
    // A name quoted inside a quoted text, and one too long to insert whole.
    sword.name = "Sword \"Bright\"";
    sword.editExtras().sourceName = "Blade";
    sword.value = ExprValue(int32_t{4});
    sword.totalCost = 2.5;
    defineVariable(*sheet.symbols, "Strength", "12", nullptr, nullptr, nullptr);
    ExprSymbol* dex = defineVariable(*sheet.symbols, "Dex", "0", nullptr, nullptr, nullptr);
    setSymbolBonus(*sheet.symbols, dex, 2.0);
    ExprSymbol* str = findSymbol(*sheet.symbols, "Strength");
    // With a bonus of 1, Strength still reads 12; $*~ gives the value without the bonus, 11, and
    // $@& the bonus alone, 1.
    setSymbolBonus(*sheet.symbols, str, 1.0);
    ExprSymbol* big = defineVariable(*sheet.symbols, "big", "0", nullptr, nullptr, nullptr);
    // 1200 characters are more than one reference inserts: strlen sees 999 of them further down.
    setVariableValue(*sheet.symbols, big, ExprValue(std::string(1200, 'x')));
    ASSERT_EQ(run("s = 'He said \"hi\"';\r\n"
                  "level = \"Level: $*Strength\";\r\n"
                  "dex = $@Dex;\r\n"
                  "base = $*~Strength;\r\n"
                  "bonus = $@&Strength;\r\n"
                  "quoted = \"[$$s]\";\r\n"
                  "props = \"$n $o $l $c\";\r\n"
                  "long = strlen(\"$*big\");\r\n"
                  "line = $#;\r\n"
                  "kept = \"$z\";\r\n"
                  "missing = $$nothing;\r\n",
                  &sword),
              1)
        << testing::PrintToString(errors());
    EXPECT_EQ(value("level"), "Level: 12");
    EXPECT_EQ(value("dex"), "2"); // a zero value gives its bonus
    EXPECT_EQ(value("base"), "11");
    EXPECT_EQ(value("bonus"), "1");
    // Double quotes within an inserted text become pairs of single quotes, as they would otherwise
    // end the string they are inserted into.
    EXPECT_EQ(value("quoted"), "[He said ''hi'']");
    EXPECT_EQ(value("props"), "Sword ''Bright'' Blade 4 2.5");
    EXPECT_EQ(value("long"), "999");
    EXPECT_EQ(value("line"), "9");
    // A dollar sign before a letter with no meaning stays in the text, while an unknown variable
    // after $$ reads as 0. Neither causes a message.
    EXPECT_EQ(value("kept"), "$z");
    EXPECT_EQ(value("missing"), "0");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptRunTest, ReportsBadDollarReferences) {
    // These runs have no current item, so $n cannot be resolved. The $+ functions need their
    // parenthesis, a known name and, for inlist, a second argument.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x = \"$n\";", "No current item, $l, $o, $n, $v or $c reference found"},
        {"x = 1$;", "Missing character after $ in expression"},
        {"x = $+nothing();", "Unknown function: $+nothing"},
        {"x = $+listCount;", "Missing '(' after $+listCount"},
        {"x = $+inlist(Skills);", "',' missing after list name in $+inlist"},
        {"x = $+listCount(Weapons);", "'Weapons' is not a list name."},
        {"x = $+randselect(Skills);", "Can't find data sheet list  for Skills."},
    };
    for (const auto& [text, message] : cases) {
        messages.clear();
        EXPECT_EQ(run(text), 0) << text;
        EXPECT_EQ(errors(), std::vector<std::string>{message}) << text;
    }
}

TEST_F(ScriptRunTest, SheetAssignmentsBecomeSheetDefinitions) {
    // Assigning with $@ does two things: it sets the sheet's variable and records a definition
    // marked as added by a script, which holds the value as text.
    ASSERT_EQ(run("$@Bonus = 3;"), 1);
    EXPECT_EQ(value("Bonus", true), "3");
    ASSERT_EQ(sheet.defines.size(), 1u);
    EXPECT_EQ(sheet.defines[0].name, "Bonus");
    EXPECT_EQ(sheet.defines[0].text, "3");
    EXPECT_TRUE(sheet.defines[0].scriptAdded);
    EXPECT_TRUE(sheet.flags & kSheetModified);

    // The flag is cleared by hand to see what the next runs do to it. Assigning the same 3 leaves
    // the sheet unmodified; 4 sets the flag and changes the existing definition instead of adding
    // a second one.
    sheet.flags = 0;
    ASSERT_EQ(run("$@Bonus = 3;"), 1);
    EXPECT_FALSE(sheet.flags & kSheetModified);
    ASSERT_EQ(run("$@Bonus = 4;"), 1);
    EXPECT_TRUE(sheet.flags & kSheetModified);
    EXPECT_EQ(sheet.defines[0].text, "4");
    EXPECT_EQ(sheet.defines.size(), 1u);

    // Inside context (dest) a plain name means a variable of the sheet, as if written with $@.
    ASSERT_EQ(run("context (dest) Strength = 14; endcontext"), 1);
    EXPECT_EQ(value("Strength", true), "14");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptRunTest, SheetVariablesOfDialogsAndListsAreNotAssigned) {
    // The checkbox is called Flag and the script assigns flag: the clash is found regardless of
    // case.
    SheetDialogRecord& dialog = sheet.dialogs[0];
    dialog.name = "Options";
    sheet.dialogCount = 1;
    dialog.firstItem = std::make_unique<DialogItem>();
    dialog.firstItem->kind = kDlgItemCheckbox;
    dialog.firstItem->name = "Flag";
    dialog.firstItem->dialog = &dialog;
    list->varName = "SkillTotal";
    EXPECT_EQ(run("$@flag = 1;"), 0);
    EXPECT_EQ(run("$@SkillTotal = 1;"), 0);
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "The variable 'flag' cannot be assigned because the dialog 'Options' "
                            "already defines a variable by that name",
                            "The variable 'SkillTotal' cannot be assigned because the list "
                            "'Skills' defines it."}));
    // A refused assignment leaves no definition behind.
    EXPECT_TRUE(sheet.defines.empty());
}

TEST_F(ScriptRunTest, FormulaTextsOfValuesGiveTheValuesBack) {
    // Strings are put in double quotes, or in single quotes if they contain double ones. With both
    // kinds inside, the inner double quotes turn into single ones, so It's "x" becomes "It's 'x'".
    EXPECT_EQ(valueToFormulaText(ExprValue(int32_t{3})), "3");
    EXPECT_EQ(valueToFormulaText(ExprValue(1.5)), "1.5");
    EXPECT_EQ(valueToFormulaText(ExprValue("plain")), "\"plain\"");
    EXPECT_EQ(valueToFormulaText(ExprValue("He said \"hi\"")), "'He said \"hi\"'");
    EXPECT_EQ(valueToFormulaText(ExprValue("It's \"x\"")), "\"It's 'x'\"");
}

TEST_F(ScriptRunTest, AssignsTheLevelOfAListItem) {
    ItemRecord& sword = addItem(list->firstItem, "Sword");
    // The expression is evaluated and its result, 3, goes into the item's own value; no script
    // variable is involved.
    ASSERT_EQ(run("Skills.Sword = 1 + 2;"), 1);
    std::string level;
    formatValueToString(sword.value, level);
    EXPECT_EQ(level, "3");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptRunTest, MisplacedStatementsFailTheRun) {
    // The word gamesystem belongs to the header of a file and is unknown among the statements. The
    // last row fails because of the surrounding if, not because of the command itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"add Sword;", "Period missing between list and item names"},
        {"mysub(2);", "Subroutine mysub undefined."},
        {"option x;", "No current item for option"},
        {"gamesystem a b;", "Unknown command: gamesystem"},
        {"if (1) scriptmode endif",
         "scriptmode command may appear only at outermost level of script."},
    };
    for (const auto& [text, message] : cases) {
        messages.clear();
        EXPECT_EQ(run(text), 0) << text;
        EXPECT_EQ(errors(), std::vector<std::string>{message}) << text;
    }
}

TEST_F(ScriptRunTest, ErrorsNameTheFileLineAndItem) {
    ItemRecord sword;
    sword.name = "Sword";
    // The counter is both input and output. It starts at 10, the script's line break moves it to
    // 11, and both the message and the variable then say 11, so a text embedded in a larger file
    // can report its place there.
    int line = 10;
    EXPECT_EQ(execScript(sheet, &sword, "item script", "\r\nendlist", &line, nullptr), 0);
    EXPECT_EQ(
        messages.texts(),
        std::vector<std::string>{
            "Unknown command: endlist\r\n\r\nFile: item script, line: 11\r\nCurrent Item: Sword"});
    EXPECT_EQ(line, 11);
    // A failed run must still release the running state, or the next script would be refused.
    EXPECT_FALSE(isScriptRunning());
}

TEST_F(ScriptRunTest, ExitAndReturnEndTheRunWithoutAMessage) {
    // Both ways out return 0, as a failure does, and set messageShown although nothing was shown.
    // A caller cannot tell them from an error by the result alone.
    for (const char* script : {"for (i = 0; i < 3; i = i + 1) exit endfor", "return 5;"}) {
        EXPECT_EQ(run(script), 0) << script;
        EXPECT_TRUE(scriptRunState().messageShown) << script;
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ScriptRunTest, CancelledComesFromTheScriptsCanceledVariable) {
    // The first run defines no canceled variable and gives false; the second sets it to 1 and
    // gives true.
    bool cancelled = false;
    ASSERT_EQ(execScript(sheet, nullptr, "test", "x = 1;", nullptr, &cancelled), 1);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(execScript(sheet, nullptr, "test", "canceled = 1;", nullptr, &cancelled), 1);
    EXPECT_TRUE(cancelled);
    // The flag is true after exit even though the script set canceled to 0. It was already true
    // from the run before, so this shows only that exit does not clear it.
    ASSERT_EQ(execScript(sheet, nullptr, "test", "canceled = 0; exit", nullptr, &cancelled), 0);
    EXPECT_TRUE(cancelled);
}

TEST_F(ScriptRunTest, OneScriptRunsAtATime) {
    // Raising the counter by hand stands in for a script that is still running. It has to be
    // lowered again, since the state lies outside the fixture and later tests would be refused
    // too.
    ++scriptRunState().inProgress;
    EXPECT_TRUE(isScriptRunning());
    EXPECT_EQ(run("x = 1;"), 0);
    --scriptRunState().inProgress;
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, "Script in Progress");
    EXPECT_EQ(messages.texts()[0], "A script is already in progress.");
    // The run was turned away before its first statement, so x was never defined.
    EXPECT_EQ(value("x"), "<none>");
}

TEST_F(ScriptRunTest, IncludesAndExecsFilesOfTheSourceDirectory) {
    ScriptDirectory directory;
    directory.write("part.inc", "included = 5;\r\n");
    // The header's system must match that of the sheet, Alpha; other.cnv names Beta and is refused
    // below.
    directory.write("next.cnv", "\"Conversion script v. 1\" gamesystem Alpha alpha\r\n"
                                "$@FromExec = 7;\r\n");
    directory.write("other.cnv", "\"Conversion script v. 1\" gamesystem Beta Beta\r\n");
    // An include runs in the script's own context and then returns, so included can be read
    // afterwards. An exec does not come back: the run succeeds, but the statement after it is not
    // executed.
    ASSERT_EQ(run("include part.inc;\r\nexec next.cnv;\r\nnever = 1;"), 1);
    EXPECT_EQ(value("included"), "5");
    EXPECT_EQ(value("FromExec", true), "7");
    EXPECT_EQ(value("never"), "<none>");

    // A name that leads out of the directory is refused even though a file called part.inc exists
    // inside it.
    EXPECT_EQ(run("include ../part.inc;"), 0);
    EXPECT_EQ(run("exec other.cnv;"), 0);
    EXPECT_EQ(errors(),
              (std::vector<std::string>{
                  "The file name ../part.inc is not allowed: a script may only name files in "
                  "the source directory.",
                  "You have attempted to exec a Beta script on a Alpha character sheet."}));
}

// Inside a file that include or exec reads, messages name that file's place;
// after it, the script's own place again.
TEST_F(ScriptRunTest, MessagesNameThePlaceOfTheFileBeingRead) {
    ScriptDirectory directory;
    directory.write("part.inc", "x = 1;\r\n");
    // The returned path is kept because messages about an included file name that full path.
    const std::string broken = directory.write("broken.inc", "x = 1;\r\nendlist\r\n");
    directory.write("other.cnv", "\"Conversion script v. 1\" gamesystem Beta Beta\r\n");
    const std::pair<const char*, std::string> cases[] = {
        {"include part.inc;\r\n\r\nendlist", "Unknown command: endlist\r\n\r\nFile: test, line: 3"},
        {"include broken.inc;", "Unknown command: endlist\r\n\r\nFile: " + broken + ", line: 2"},
        {"\r\nexec other.cnv;",
         "You have attempted to exec a Beta script on a Alpha character sheet.\r\n\r\nFile: "
         "test, line: 2"},
    };
    for (const auto& [script, message] : cases) {
        messages.clear();
        EXPECT_EQ(run(script), 0) << script;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{message}) << script;
    }
}

TEST_F(ScriptRunTest, FindsTheListHoldingASublist) {
    ItemRecord& folder = addItem(list->firstItem, "Folder");
    folder.kind = kItemKindSublist;
    // Inner carries no list pointer, only its parent Folder, so the list is reached through the
    // parent. The loose item further down has neither, which gives null and a message.
    ItemRecord& inner = addItem(folder.firstChild, "Inner", &folder);
    inner.kind = kItemKindSublist;
    EXPECT_EQ(findParentListWindow(inner), list);
    ItemRecord loose;
    loose.name = "Loose";
    EXPECT_EQ(findParentListWindow(loose), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{"Unable to find parent list window for Loose."});
}

// Parameters are kept in the settings, so a backend in memory takes the place of the current one
// for the length of each test.
class GameSystemParamTest : public testing::Test {
  protected:
    void SetUp() override {
        previous = &setSettingsBackend(backend);
        sheet.gameSystemName = "Alpha";
    }
    // The old backend has to be back before the fixture is destroyed, or the settings would go on
    // using a member that no longer exists.
    void TearDown() override { setSettingsBackend(*previous); }

    MemorySettingsBackend backend;
    SettingsBackend* previous = nullptr;
    CharacterSheet sheet;
    MessageRecorder messages;
};

TEST_F(GameSystemParamTest, ReadsParametersFromPrefText) {
    // Stored before the parameter is declared, so that reading the declarations has a value to
    // find.
    setGameSystemParam(sheet, "Style", "bold");
    // Only Style and Count become parameters: Odd has a type that is not known, NoPrompt lacks a
    // prompt, and Configuration describes the system itself. The listbox values are separated by
    // double semicolons.
    readGameSystemParams("Alpha", "[Configuration]\r\nGameSystem=Alpha\r\n"
                                  "[Style]\r\nType=listbox\r\nPrompt=Style\r\n"
                                  "DefaultValue=plain\r\nValues=plain;;bold\r\n"
                                  "[Count]\r\nType=Number\r\nPrompt=How many\r\n"
                                  "DefaultValue=3\r\n"
                                  "[Odd]\r\nType=slider\r\nPrompt=Ignored\r\n"
                                  "[NoPrompt]\r\nType=checkbox\r\n");
    const std::vector<GameSystemParam>& params = gameSystemParams("alpha");
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].name, "Style");
    EXPECT_EQ(params[0].type, kScriptListbox);
    EXPECT_EQ(params[0].values, (std::vector<std::string>{"plain", "bold"}));
    EXPECT_EQ(params[0].currentValue, "bold"); // the stored value wins over the default
    EXPECT_EQ(params[1].type, kScriptNumber);
    // Nothing was stored for Count, so its default of 3 is the answer; the name is found
    // regardless of case.
    EXPECT_EQ(getGameSystemParam(sheet, "count"), "3");
    EXPECT_EQ(setGameSystemParam(sheet, "Count", "5"), 1);
    EXPECT_EQ(getGameSystemParam(sheet, "Count"), "5");
}

TEST_F(GameSystemParamTest, AnswersUndeclaredNamesFromTheSettings) {
    // An undeclared name has no answer until something is stored for it; after that it behaves
    // like a declared one.
    EXPECT_EQ(getGameSystemParam(sheet, "Loose"), std::nullopt);
    EXPECT_EQ(setGameSystemParam(sheet, "Loose", "x"), 1);
    EXPECT_EQ(getGameSystemParam(sheet, "Loose"), "x");
    // Certain names are kept out of this lookup: UseAliases still has no answer after being set.
    setGameSystemParam(sheet, "UseAliases", "1");
    EXPECT_EQ(getGameSystemParam(sheet, "UseAliases"), std::nullopt);
    EXPECT_EQ(getGameSystemParam(sheet, "PrintInheritedOptions"), std::nullopt);

    EXPECT_EQ(setGameSystemParam(sheet, "UseMetric", "1"), 1);
    EXPECT_EQ(getGameSystemParam(sheet, "UseMetric"), "1");
    EXPECT_EQ(setGameSystemParam(sheet, "UseMetric", "0"), 1);
    // A stored "0" is an answer and must not be confused with having none.
    EXPECT_EQ(getGameSystemParam(sheet, "usemetric"), "0");

    // Without a game system name there is nothing to file a parameter under: reading finds nothing
    // and setting reports 0.
    CharacterSheet none;
    EXPECT_EQ(getGameSystemParam(none, "Loose"), std::nullopt);
    EXPECT_EQ(setGameSystemParam(none, "Loose", "y"), 0);
}

} // namespace
