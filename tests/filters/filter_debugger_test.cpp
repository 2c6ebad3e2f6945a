// What a filter run tells the script debugger: its text, its frame and those
// of its subroutine calls, and each line before it runs; and a run stopped,
// stepped and watched in the debugger itself.
#include "core/memory_settings_backend.h"
#include "core/settings_store.h"
#include "expr/symbol_table.h"
#include "filters/filter_run.h"
#include "scripts/debug_values.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_debugger.h"
#include "sheet/character_sheet.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Line numbers are those of the lines below.
const char* const kFilter = "@var total = 2\r\n" // 1
                            "@sub twice(n)\r\n"  // 2
                            "%n * 2%\r\n"        // 3
                            "@endsub\r\n"        // 4
                            "@if 0\r\n"          // 5
                            "hidden\r\n"         // 6
                            "@else\r\n"          // 7
                            "@twice(total)\r\n"  // 8
                            "@endif\r\n"         // 9
                            "after %total%\r\n"; // 10

// Writes the calls of a run into one list, so that the order between frames and lines can be
// compared as well as the calls themselves. The text of a line is not kept, only its number.
class RecordingHooks : public ScriptDebugHooks {
  public:
    void registerScript(std::string_view name, std::string_view) override {
        log.push_back("register " + std::string(name));
    }
    // A call logs as "enter twice <string>:2 locals", where 2 is the line of the @sub, not of the
    // caller. The filter's own frame has no locals and logs without that word.
    bool enterSub(const ScriptDebugFrame& frame) override {
        log.push_back("enter " + std::string(frame.label) + " " + std::string(frame.scriptName) +
                      ":" + std::to_string(frame.line) + (frame.locals ? " locals" : ""));
        return true;
    }
    void beforeLine(std::string_view, int line, const char*) override {
        log.push_back("line " + std::to_string(line));
    }
    // Tells whether a table of locals came with the call. In the tests below a subroutine that
    // reaches its @endsub is left without one, and the innermost call of a run cut short is left
    // with one.
    void leaveSub(SymbolTable* locals) override {
        log.push_back(std::string("leave") + (locals ? " locals" : ""));
    }

    Texts log;
};

class FilterDebuggerTest : public testing::Test {
  protected:
    void SetUp() override {
        sheet.symbols = createSymbolTable();
        sheet.symbols->owner = &sheet;
        sheet.gameSystemName = "Emberfall";
    }
    // The hooks are set globally and point at an object local to the test, which is gone by now;
    // left in place, the next run would call through a dead pointer.
    void TearDown() override { setScriptDebugHooks(nullptr); }

    std::optional<std::string> run(const std::string& text) {
        return runFilterOnString(&sheet, text, true, 1);
    }

    CharacterSheet sheet;
    MessageRecorder messages;
};

TEST_F(FilterDebuggerTest, ARunReportsItsFramesAndTheLinesItProcesses) {
    RecordingHooks hooks;
    setScriptDebugHooks(&hooks);
    ASSERT_EQ(run(kFilter), std::optional<std::string>("4\r\nafter 2\r\n"));
    // The sub's body is read past at its definition, and the text of the
    // branch not taken is passed over unseen.
    EXPECT_EQ(hooks.log,
              (Texts{"register <string>", "enter <filter> <string>:1", "line 1", "line 2", "line 5",
                     "line 7", "line 8", "enter twice <string>:2 locals", "line 3", "line 4",
                     "leave", "line 9", "line 10", "leave"}));
}

// @exit runs two calls deep, so three frames are open: inner, outer and the filter itself. Each
// must get its leave although neither @endsub is reached, or a debugger would be left with frames
// of a finished run.
TEST_F(FilterDebuggerTest, CallsStillOpenWhenARunEndsAreLeftInnermostFirst) {
    RecordingHooks hooks;
    setScriptDebugHooks(&hooks);
    const std::string text = "@sub inner\r\n" // 1
                             "@exit\r\n"      // 2
                             "@endsub\r\n"    // 3
                             "@sub outer\r\n" // 4
                             "@inner()\r\n"   // 5
                             "@endsub\r\n"    // 6
                             "@outer()\r\n";  // 7
    EXPECT_EQ(run(text), std::nullopt);
    EXPECT_EQ(hooks.log,
              (Texts{"register <string>", "enter <filter> <string>:1", "line 1", "line 4", "line 7",
                     "enter outer <string>:4 locals", "line 5", "enter inner <string>:1 locals",
                     "line 2", "leave locals", "leave", "leave"}));

    // Without a debugger the same run goes as before.
    setScriptDebugHooks(nullptr);
    hooks.log.clear();
    EXPECT_EQ(run(kFilter), std::optional<std::string>("4\r\nafter 2\r\n"));
    EXPECT_TRUE(hooks.log.empty());
}

using Command = std::function<void(ScriptDebugger&)>;

// Stands in for the debugger's window: logs each stop as "script:line" with
// what the watched words show, then gives the next command.
class ScriptedView : public ScriptDebuggerView {
  public:
    void framesChanged() override {}
    // Called at each stop; the run goes on when it returns, so a command must have been given or
    // the debugger closed by then.
    void waitWhileStopped(const char*) override {
        ScriptDebugger& debugger = *owner;
        const DebugScript* script = debugger.scripts().current();
        // The debugger counts lines from 0 and the log from 1, to match the numbers beside the
        // filter text.
        std::string entry = (script ? script->name : std::string("?")) + ":" +
                            std::to_string(debugger.scripts().executionLine() + 1);
        for (const std::string& word : watched) {
            const std::string tip = debugValueTip(debugger.currentFrame(), word);
            if (!tip.empty())
                entry += " [" + tip + "]";
        }
        stops.push_back(entry);
        // With no command left, or after more than 20 stops, the debugger is closed so that a
        // wrong step makes the test fail instead of going on without end.
        if (commands.empty() || stops.size() > 20) {
            debugger.close();
            return;
        }
        // Copied before the erase, which destroys the element in the list.
        Command next = commands.front();
        commands.erase(commands.begin());
        next(debugger);
    }

    // Set after construction, since the debugger itself needs the view first. It is used unchecked
    // at a stop, so it must be set before the run.
    ScriptDebugger* owner = nullptr;
    Texts watched;
    std::vector<Command> commands;
    Texts stops;
};

TEST_F(FilterDebuggerTest, AFilterStopsStepsIntoASubAndShowsItsVariables) {
    MemorySettingsBackend backend;
    // Settings go to memory for this test, so the breakpoint does not reach the user's own. The
    // batch ends with the block below, before the debugger is made.
    SettingsBackend& previous = setSettingsBackend(backend);
    {
        SettingsBatch settings;
        writeSetting(settings, "Debug\\Breakpoints", "<string>", "8");
    }
    ScriptedView view;
    ScriptDebugger debugger{view};
    view.owner = &debugger;
    view.watched = {"total", "n"};
    view.commands = {
        [](ScriptDebugger& d) { d.go(); },      // from the first line to the breakpoint
        [](ScriptDebugger& d) { d.step(); },    // into the call
        [](ScriptDebugger& d) { d.stepOut(); }, // back to the caller's next line
        [](ScriptDebugger& d) { d.go(); },
    };
    const std::optional<std::string> output = run(kFilter);
    // Put back before the local backend goes out of scope.
    setSettingsBackend(previous);
    EXPECT_EQ(output, std::optional<std::string>("4\r\nafter 2\r\n"));
    EXPECT_EQ(view.stops, (Texts{"<string>:1", "<string>:8 [total: 2]",
                                 "<string>:3 [total: 2] [n: 2]", "<string>:9 [total: 2]"}));
    EXPECT_EQ(debugger.depth(), 0);
}

} // namespace
