/*
 * Drives a ScriptDebugger from a scripted view and checks where scripts stop, which values show
 * there and which breakpoints are kept. At a stop the debugger calls waitWhileStopped, which logs
 * the place and gives the next queued command; that command decides where the run stops next. A
 * test therefore queues its commands, runs a script to its end and compares the list of stops.
 * Settings go to a memory backend that is swapped in for the test and put back afterwards. The
 * tests of names, script texts and word lookup use those parts directly, without running a script.
 */
#include "scripts/script_debugger.h"

#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "expr/symbol_table.h"
#include "scripts/debug_values.h"
#include "scripts/script_run.h"
#include "scripts/script_state.h"
#include "scripts/script_subroutines.h"
#include "sheet/character_sheet.h"
#include "tests/scripts/script_test_support.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;
using Command = std::function<void(ScriptDebugger&)>;

// Stands in for the window: logs each stop as "script:line" (1-based) with
// what the given words show, then gives the next command.
class ScriptedView : public ScriptDebuggerView {
  public:
    void framesChanged() override { ++frameChanges; }
    void waitWhileStopped(const char* message) override {
        ScriptDebugger& debugger = *owner;
        const DebugScript* script = debugger.scripts().current();
        // The registry counts lines from 0, while the log and the settings count from 1.
        std::string entry = (script ? script->name : std::string("?")) + ":" +
                            std::to_string(debugger.scripts().executionLine() + 1);
        // A word with no value at this stop adds nothing, so n shows up only inside dice.
        for (const std::string& word : watched) {
            const std::string tip = debugValueTip(debugger.currentFrame(), word);
            if (!tip.empty())
                entry += " [" + tip + "]";
        }
        if (message != nullptr)
            entry += std::string(" ! ") + message;
        stops.push_back(entry);
        // Without a command left the debugger is closed, which lets the script run on to its end.
        // The limit of 50 stops ends a run that would otherwise keep stopping, in a loop for
        // example.
        if (commands.empty() || stops.size() > 50)
            debugger.close();
        else {
            // Copied out and removed before the call, so the command does not live in the list
            // while it runs and the next stop finds the following one in front.
            Command next = commands.front();
            commands.erase(commands.begin());
            next(debugger);
        }
    }

    // Must be set before a script can stop, since waitWhileStopped uses it unchecked.
    ScriptDebugger* owner = nullptr;
    Texts watched;
    std::vector<Command> commands;
    Texts stops;
    int frameChanges = 0;
};

const Command kGo = [](ScriptDebugger& d) { d.go(); };
const Command kStep = [](ScriptDebugger& d) { d.step(); };
const Command kStepOver = [](ScriptDebugger& d) { d.stepOver(); };
const Command kStepOut = [](ScriptDebugger& d) { d.stepOut(); };

// Line numbers are those of the lines below.
const char* const kDiceScript = "sub dice(n) {\r\n"        // 1
                                "  total = n * 2;\r\n"     // 2
                                "  return total;\r\n"      // 3
                                "}\r\n"                    // 4
                                "count = 1;\r\n"           // 5
                                "count = dice(count);\r\n" // 6
                                "count = count + 1;\r\n"   // 7
                                "done = 1;\r\n";           // 8

class ScriptDebuggerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Keeps the backend that was in place. The debugger member already exists here, so a
        // setting written by a test reaches it only through what it reads later.
        previousBackend = &setSettingsBackend(backend);
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.gameSystemName = "Alpha";
        view.owner = &debugger;
    }
    // The memory backend dies with the fixture and must not stay installed.
    void TearDown() override { setSettingsBackend(*previousBackend); }

    int run(const std::string& text, const char* name = "menu.scr") {
        return runMenuScript(sheet, name, text, 0, 1, subroutines, context);
    }

    std::string value(const char* name) {
        const ExprSymbol* symbol = context ? findSymbol(*context, name) : nullptr;
        return symbol ? formatDebugSymbol(*symbol) : "<none>";
    }

    // This member hides the free function of the same name, hence the :: in the call.
    static void writeSetting(const char* section, const char* key, const char* text) {
        SettingsBatch settings;
        ::writeSetting(settings, section, key, text);
    }

    MemorySettingsBackend backend;
    SettingsBackend* previousBackend = nullptr;
    MessageRecorder messages;
    CharacterSheet sheet;
    ScriptedView view;
    // Declared after the view it refers to, so that the view is built first and destroyed last.
    ScriptDebugger debugger{view};
    OwnedSubroutineList subroutines{nullptr, nullptr};
    std::unique_ptr<SymbolTable> context;
};

TEST_F(ScriptDebuggerTest, StopsFirstThenAtABreakpointStepsIntoAndOutOfASub) {
    writeSetting("Debug\\Breakpoints", "menu.scr", "6");
    view.watched = {"count", "n"};
    view.commands = {kGo, kStep, kStep, kStepOut, kStepOver, kGo};
    ASSERT_EQ(run(kDiceScript), 1);
    EXPECT_EQ(view.stops, (Texts{"menu.scr:1", "menu.scr:6 [count: 1]",
                                 "menu.scr:2 [count: 1] [n: 1]", "menu.scr:3 [count: 1] [n: 1]",
                                 "menu.scr:7 [count: 2]", "menu.scr:8 [count: 3]"}));
    EXPECT_EQ(value("done"), "done: 1");
    EXPECT_EQ(debugger.depth(), 0);
    // Once the outermost frame is left no script is current.
    EXPECT_EQ(debugger.scripts().current(), nullptr);
}

TEST_F(ScriptDebuggerTest, StepOverRunsACalledSubWithoutStoppingInIt) {
    writeSetting("Debug\\Breakpoints", "menu.scr", "6");
    view.commands = {kGo, kStepOver, kGo};
    ASSERT_EQ(run(kDiceScript), 1);
    EXPECT_EQ(view.stops, (Texts{"menu.scr:1", "menu.scr:6", "menu.scr:7"}));

    // A breakpoint inside the sub still holds.
    DebugScriptRegistry& scripts = debugger.scripts();
    scripts.selectDebugScript("menu.scr");
    scripts.setCaretLine(1);
    scripts.toggleBreakpoint();
    view.stops.clear();
    view.commands = {kStepOver, kGo};
    // Drops the subs and variables of the first run so that the second starts afresh.
    subroutines.reset();
    context.reset();
    ASSERT_EQ(run(kDiceScript), 1);
    EXPECT_EQ(view.stops, (Texts{"menu.scr:6", "menu.scr:2"}));
}

TEST_F(ScriptDebuggerTest, SubAndScriptBreakpointsStopAtTheFirstLineOfTheirBody) {
    // Go before the run takes away the stop at the first line, leaving only the breakpoints to
    // stop it.
    debugger.go();
    debugger.subBreakpoints().add("DICE");
    view.watched = {"n"};
    view.commands = {kGo};
    ASSERT_EQ(run(kDiceScript), 1);
    EXPECT_EQ(view.stops, Texts{"menu.scr:2 [n: 1]"});

    debugger.subBreakpoints().clear();
    debugger.scriptBreakpoints().add("Other.scr");
    view.stops.clear();
    view.commands = {kGo};
    ASSERT_EQ(run("x = 1;\r\ny = 2;", "other.scr"), 1);
    EXPECT_EQ(view.stops, Texts{"other.scr:1"});
}

// After the close at the second stop the script still runs through: count goes from 1 to dice(1) =
// 2 and then to 3.
TEST_F(ScriptDebuggerTest, ClosingWhileStoppedLetsTheScriptFinish) {
    view.commands = {kStep, [](ScriptDebugger& d) { d.close(); }};
    ASSERT_EQ(run(kDiceScript), 1);
    EXPECT_EQ(view.stops.size(), 2u);
    EXPECT_EQ(value("count"), "count: 3");
    EXPECT_EQ(debugger.runState(), DebugRunState::off);
}

// Going on after an error does not resume the script: the run returns 0, and both frames are left,
// so the depth is 0 again.
TEST_F(ScriptDebuggerTest, AScriptErrorStopsInTheDebuggerAndTheRunFails) {
    debugger.go();
    view.commands = {kGo};
    EXPECT_EQ(run("sub bad() {\r\n  endlist\r\n}\r\nx = bad();"), 0);
    EXPECT_EQ(view.stops, Texts{"menu.scr:2 ! Unknown command: endlist\r\n\r\nFile: menu.scr, "
                                "line: 2"});
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(debugger.depth(), 0);
}

// The run starts at "y =" with line number 3, but the whole text is registered. Index 2 is
// therefore "y = 1;"; had only the tail been registered, that line would have index 0.
TEST_F(ScriptDebuggerTest, AMenuRunFromInsideItsFileShowsTheWholeFile) {
    const std::string text = "menu header;\r\nx = 0;\r\ny = 1;\r\nz = 2;";
    view.commands = {kGo};
    ASSERT_EQ(runMenuScript(sheet, "menu.scp", text, text.find("y ="), 3, subroutines, context), 1);
    EXPECT_EQ(view.stops, Texts{"menu.scp:3"});
    const DebugScript* script = debugger.scripts().find("menu.scp");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->lineText(2), "y = 1;");
}

TEST_F(ScriptDebuggerTest, BreakpointsAreKeptInTheSettings) {
    debugger.subBreakpoints().add("Dice");
    debugger.scriptBreakpoints().add("menu.scr");
    DebugScriptRegistry& scripts = debugger.scripts();
    scripts.registerScript("menu.scr", kDiceScript);
    scripts.setCaretLine(6);
    scripts.toggleBreakpoint();
    debugger.saveBreakpoints();

    // This view has no owner, so no script may stop in the second debugger.
    ScriptedView otherView;
    ScriptDebugger reopened{otherView};
    reopened.loadBreakpoints();
    EXPECT_TRUE(reopened.subBreakpoints().contains("dice"));
    EXPECT_EQ(reopened.scriptBreakpoints().text(), "menu.scr;");
    reopened.scripts().registerScript("menu.scr", kDiceScript);
    EXPECT_EQ(reopened.scripts().lineBreakpointEntries(), Texts{"menu.scr: 7"});
    EXPECT_EQ(reopened.scripts().current()->lines[0].flags, unsigned{kDebugSubBreakpoint});
}

// The first spelling added is kept and later ones that differ only in case are ignored. The stored
// form ends each name with ";", but load also takes a last name without it and skips empty ones.
TEST(BreakpointNameSetTest, KeepsNamesWithoutCaseInTheirStoredForm) {
    BreakpointNameSet set;
    set.add("Main");
    set.add("Dice");
    set.add("MAIN");
    EXPECT_EQ(set.text(), "Main;Dice;");
    set.remove("main");
    EXPECT_EQ(set.text(), "Dice;");
    EXPECT_FALSE(set.contains("Main"));
    set.load("a;b;;c");
    EXPECT_EQ(set.names(), (Texts{"a", "b", "c"}));
}

TEST(DebugScriptTest, FindsSubDefinitionsAndKeepsMarksWhenTheTextChanges) {
    MemorySettingsBackend backend;
    SettingsBackend& previous = setSettingsBackend(backend);
    BreakpointNameSet subs;
    DebugScriptRegistry registry(subs);
    DebugScript& script = registry.registerScript(
        "a.scr", "  sub Dice(x) {\r\nsubtotal = 3;\r\n# sub Dice\r\nx = 1; # sub Hidden\r\n"
                 "\tSUB\tRoll()\n\r\n");
    // Keys are in upper case and lines count from 0. "subtotal" is no definition because no blank
    // follows "sub", and what comes after # is ignored; tabs and capitals make no difference.
    EXPECT_EQ(script.subs, (std::map<std::string, int>{{"DICE", 0}, {"ROLL", 4}}));
    // A lone \n ends a line just as \r\n does, and nothing is counted after the last break: the
    // sixth line is the blank one.
    EXPECT_EQ(script.lines.size(), 6u);
    EXPECT_EQ(script.lineText(1), "subtotal = 3;");

    // Comment and blank lines take no breakpoint.
    for (int line : {2, 5}) {
        registry.setCaretLine(line);
        registry.toggleBreakpoint();
    }
    registry.setCaretLine(1);
    registry.toggleBreakpoint();
    EXPECT_EQ(registry.lineBreakpointEntries(), Texts{"a.scr: 2"});

    // A sub's definition line sets its sub breakpoint in every script.
    DebugScript& other = registry.registerScript("b.scr", "x = 2;\r\nsub dice(y) {\r\n}");
    // Registering b.scr made it the current script, so a.scr has to be chosen again; the name is
    // found without regard to case.
    registry.selectDebugScript("A.SCR");
    registry.setCaretLine(0);
    registry.toggleBreakpoint();
    EXPECT_EQ(subs.text(), "DICE;");
    EXPECT_EQ(other.lines[1].flags, unsigned{kDebugSubBreakpoint});
    // A second toggle takes the name out of the shared set, which clears the mark in b.scr too.
    registry.toggleBreakpoint();
    EXPECT_EQ(subs.text(), "");
    EXPECT_EQ(other.lines[1].flags, 0u);

    registry.registerScript("a.scr", "y = 0;\r\nz = 1;");
    EXPECT_EQ(registry.lineBreakpointEntries(), Texts{"a.scr: 2"});
    setSettingsBackend(previous);
}

TEST(DebugScriptTest, FindWrapsAndGivesUpAfterOnePass) {
    BreakpointNameSet subs;
    DebugScriptRegistry registry(subs);
    registry.registerScript("f.scr", "Alpha\r\nbeta\r\ngamma alpha\r\n");
    registry.setCaretLine(2);
    EXPECT_EQ(registry.findTextInScript("f.scr", "ALPHA"), 0);
    EXPECT_EQ(registry.findTextInScript("f.scr", "alpha"), 2);
    EXPECT_EQ(registry.findTextInScript("f.scr", "delta"), -1);
    EXPECT_EQ(registry.caretLine(), 2);
}

TEST(DebugScriptTest, ClicksAfterTabsFindTheirWord) {
    const std::string_view line = "\tx = $*total + @`Hit Points` + *$$count;";
    // Tabs stop at every fourth column: x lands on column 4, and the tab after it fills columns 5
    // to 7.
    EXPECT_EQ(expandDebugTabs("\tx\ty"), "    x   y");
    const std::string expanded = expandDebugTabs(line);
    // Looks for the word in the expanded line, as a click would hit it, and turns that column back
    // into an index of the raw line. For "x =" column 4 becomes index 1.
    const auto wordAtColumn = [&](std::string_view word) {
        return debugWordAt(line, debugCharacterAtColumn(line, expanded.find(word)));
    };
    EXPECT_EQ(wordAtColumn("x ="), "x");
    EXPECT_EQ(wordAtColumn("total"), "$*total");
    // Inside the backquotes a click gives just the word under it; the whole quoted name comes only
    // from its "@`" start.
    EXPECT_EQ(wordAtColumn("Points"), "Points");
    EXPECT_EQ(debugWordAt(line, line.find("@`")), "@`Hit Points`");
    // The "*" in front is the multiplication and is left out, while in "$*total" it belongs to the
    // prefix.
    EXPECT_EQ(wordAtColumn("count"), "$$count");
    EXPECT_EQ(debugWordAt("a = 12;", 4), "");
}

// The same name has a different value in each of four tables, so the tip tells which one was read.
// A plain name takes the local before the script's, and list, which is not among the locals, is
// found in the script's table. The prefix $* reads the source sheet and $@ the destination.
TEST_F(ScriptDebuggerTest, ValuesComeFromTheChosenOrNearestTable) {
    auto script = createSymbolTable();
    auto locals = createSymbolTable();
    CharacterSheet destination;
    destination.symbols = createSymbolTable();
    defineVariable(*sheet.symbols, "total", "7", nullptr, nullptr, nullptr);
    defineVariable(*script, "total", "1", nullptr, nullptr, nullptr);
    defineVariable(*locals, "total", "\"local\"", nullptr, nullptr, nullptr);
    defineVariable(*destination.symbols, "total", "9", nullptr, nullptr, nullptr);
    ExprSymbol* list = addSymbol(*script, "list");
    list->kind = kSymbolArray;
    list->elements = {ExprValue("a"), ExprValue("b"), ExprValue("c")};

    DebugFrame frame{"dice", "a.scr", script.get(), locals.get(), &sheet, &destination, 0, 1};
    EXPECT_EQ(debugValueTip(frame, "total"), "total: \"local\"");
    EXPECT_EQ(debugValueTip(frame, "$$total"), "total: \"local\"");
    EXPECT_EQ(debugValueTip(frame, "$*total"), "total: 7");
    EXPECT_EQ(debugValueTip(frame, "$@total"), "total: 9");
    EXPECT_EQ(debugValueTip(frame, "list"), "list[3]: \"a\", \"b\", \"c\"");
    EXPECT_EQ(debugValueTip(frame, "missing"), "");

    const auto captions = [](const DebugFrame& f) {
        Texts texts;
        for (const DebugVariableTab& tab : debugVariableTabs(f))
            texts.push_back(tab.first);
        return texts;
    };
    EXPECT_EQ(captions(frame), (Texts{"Script", "Local", "Src", "Dst"}));
    // With one sheet as both source and destination, the two tabs become a single one.
    frame.destination = &sheet;
    EXPECT_EQ(captions(frame), (Texts{"Script", "Local", "Charsheet"}));
}

} // namespace
