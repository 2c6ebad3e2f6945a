/*
 * Runs small menu scripts with a recording set of debug hooks installed and compares the sequence
 * of hook calls with the expected log. The runs go through runMenu, which passes the same
 * subroutine list and variable table each time, so what one run defines the next can use. SetUp
 * installs the hooks and TearDown takes them out. Tests about plain runs take them out first,
 * because with hooks installed a script error goes to beforeLine and no message box is shown.
 */
#include "expr/expr_eval.h"
#include "expr/symbol_table.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/script_subroutines.h"
#include "sheet/character_sheet.h"
#include "tests/scripts/script_results.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Logs what the interpreter tells the debugger, one line per hook.
class RecordingHooks : public ScriptDebugHooks {
  public:
    void registerScript(std::string_view name, std::string_view) override {
        log.push_back("register " + std::string(name));
    }
    // The answer only decides whether the frame is tracked: after false the sub still runs, but no
    // leaveSub comes for it.
    bool enterSub(const ScriptDebugFrame& frame) override {
        log.push_back("enter " + std::string(frame.label) + " " + std::string(frame.scriptName) +
                      ":" + std::to_string(frame.line) + (frame.locals ? " locals" : ""));
        return acceptFrames;
    }
    void beforeLine(std::string_view, int line, const char* message) override {
        log.push_back("line " + std::to_string(line) + (message ? std::string(" ") + message : ""));
    }
    // The table is not that of the frame being left: f is entered with locals, yet its leave is
    // logged without them.
    void leaveSub(SymbolTable* locals) override {
        log.push_back(std::string("leave") + (locals ? " locals" : ""));
    }

    std::vector<std::string> log;
    bool acceptFrames = true;
};

class ScriptDebugHooksTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.gameSystemName = "Alpha";
        setScriptDebugHooks(&hooks);
    }
    // The hooks are a member of the fixture, so the global pointer to them must be cleared before
    // the fixture is destroyed.
    void TearDown() override { setScriptDebugHooks(nullptr); }

    // The line must be the number of the line that start falls on, since lines are counted on from
    // there.
    int runMenu(const std::string& text, std::size_t start = 0, int line = 1) {
        return runMenuScript(sheet, "menu.scr", text, start, line, subroutines, context);
    }

    std::string value(const char* name) { return scriptVariableText(context.get(), name); }

    MessageRecorder messages;
    CharacterSheet sheet;
    RecordingHooks hooks;
    // Both start out null; the first run creates them and later runs add to them.
    OwnedSubroutineList subroutines{nullptr, nullptr};
    std::unique_ptr<SymbolTable> context;
};

TEST_F(ScriptDebugHooksTest, MenuScriptsKeepTheCallersVariablesAndSubroutines) {
    setScriptDebugHooks(nullptr);
    const std::string text = "skipped = 1;\r\nsub twice(n) { return n * 2; }\r\ncount = 1;";
    ASSERT_EQ(runMenu(text, text.find("sub"), 2), 1);
    ASSERT_TRUE(context);
    ASSERT_TRUE(subroutines);
    EXPECT_EQ(context->owner, &sheet);
    EXPECT_EQ(value("skipped"), "<none>");
    ASSERT_EQ(runMenu("count = twice(count + 1);"), 1);
    EXPECT_EQ(value("count"), "4");
    // Not the sheet's own context: a sheet script does not see them.
    EXPECT_EQ(execScript(sheet, nullptr, "sheet", "x = twice(1);", nullptr, nullptr), 0);
    EXPECT_FALSE(isScriptRunning());
}

TEST_F(ScriptDebugHooksTest, MenuScriptErrorsGiveTheLineInTheFile) {
    setScriptDebugHooks(nullptr);
    const std::string text = "ignored;\r\n\r\nendlist";
    EXPECT_EQ(runMenu(text, text.find("\r\n\r\n"), 1), 0);
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0], "Unknown command: endlist\r\n\r\nFile: menu.scr, line: 3");
}

TEST_F(ScriptDebugHooksTest, RunsCallsAndIncludesEnterAndLeaveFrames) {
    ScriptDirectory directory;
    directory.write("part.inc", "y = 2;\r\n");
    ASSERT_EQ(runMenu("sub f(a) {\r\n  return a;\r\n}\r\nx = f(1);\r\ninclude part.inc;\r\n"), 1);
    EXPECT_EQ(hooks.log,
              (std::vector<std::string>{"register menu.scr", "enter <menu> menu.scr:1", "line 1",
                                        "line 4", "enter f menu.scr:1 locals", "line 2", "leave",
                                        "line 5", "register part.inc", "enter <include> part.inc:1",
                                        "line 1", "leave", "leave"}));
}

TEST_F(ScriptDebugHooksTest, LoopsComeBackToTheirLines) {
    ASSERT_EQ(runMenu("while (n < 2)\r\n  n = n + 1;\r\nendwhile"), 1);
    const std::vector<std::string> lines(hooks.log.begin() + 2, hooks.log.end() - 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"line 1", "line 2", "line 3", "line 1", "line 2",
                                               "line 3", "line 1"}));
}

TEST_F(ScriptDebugHooksTest, ErrorsGoToTheDebuggerInsteadOfAMessageBox) {
    EXPECT_EQ(runMenu("x = 1;\r\nendlist"), 0);
    EXPECT_TRUE(messages.messages().empty());
    // The error arrives as the message of a beforeLine call, and the frame is still left after it,
    // so enter and leave stay paired in a failed run.
    EXPECT_EQ(hooks.log[hooks.log.size() - 2],
              "line 2 Unknown command: endlist\r\n\r\nFile: menu.scr, line: 2");
    EXPECT_EQ(hooks.log.back(), "leave");
    // Set although no box appeared, as the debugger has taken the message.
    EXPECT_TRUE(scriptRunState().messageShown);
}

TEST_F(ScriptDebugHooksTest, AFrameTheDebuggerRefusedIsNotLeft) {
    hooks.acceptFrames = false;
    ASSERT_EQ(runMenu("sub f() { return 1; }\r\nx = f();"), 1);
    for (const std::string& entry : hooks.log)
        EXPECT_NE(entry.rfind("leave", 0), 0u) << entry;
}

} // namespace
