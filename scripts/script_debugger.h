#pragma once
// The script debugger's run: the call stack of frames the interpreter enters,
// the run state that decides where a script stops, the breakpoint sets and
// the commands that let a stopped script go on. The window above this
// library shows it and runs the stop loop; with no debugger open the
// interpreter's hooks cost one test of a pointer per statement.

#include "scripts/debug_script.h"
#include "scripts/script_debug_hooks.h"

#include <string>
#include <utility>
#include <vector>

struct CharacterSheet;
struct SymbolTable;

struct DebugFrame {
    std::string label;
    std::string scriptName;
    SymbolTable* table = nullptr;  // not owned
    SymbolTable* locals = nullptr; // not owned; none at top level
    CharacterSheet* source = nullptr;
    CharacterSheet* destination = nullptr;
    int line = 0;  // 0-based
    int depth = 0; // the call-stack depth when the frame was entered
};

enum class DebugRunState { off = 0, go = 1, stop = 2, step = 4 };

// What the window does for the debugger.
class ScriptDebuggerView {
  public:
    virtual ~ScriptDebuggerView() = default;
    // A frame was entered or left: the call stack, the scripts and the
    // variable tabs change.
    virtual void framesChanged() = 0;
    // The script is stopped at the registry's execution line: show it (and
    // the error message, if any), then run until the run state is no longer
    // stop.
    virtual void waitWhileStopped(const char* message) = 0;
};

// A variable tab: its caption and the table it shows.
using DebugVariableTab = std::pair<std::string, SymbolTable*>;

class ScriptDebugger : public ScriptDebugHooks {
  public:
    // Installs itself as the interpreter's hooks while it lives.
    explicit ScriptDebugger(ScriptDebuggerView& view);
    ~ScriptDebugger() override;
    ScriptDebugger(const ScriptDebugger&) = delete;
    ScriptDebugger& operator=(const ScriptDebugger&) = delete;

    // The hooks.
    void registerScript(std::string_view name, std::string_view text) override;
    bool enterSub(const ScriptDebugFrame& frame) override;
    void beforeLine(std::string_view scriptName, int line, const char* message) override;
    void leaveSub(SymbolTable* locals) override;

    // The run commands.
    void go();
    void step();
    void stepOver();
    void stepOut();
    // The Stepping box: a running script stops at its next statement.
    void stopAtNextStatement();
    // Close: a waiting stop loop ends and the script finishes without the
    // debugger.
    void close();
    void removeAllBreakpoints();

    DebugRunState runState() const { return runState_; }
    bool stopped() const { return stopped_; }
    int depth() const { return static_cast<int>(callStack_.size()); }
    const DebugFrame& currentFrame() const { return current_; }
    // The callers of the current frame, outermost first.
    const std::vector<DebugFrame>& callStack() const { return callStack_; }
    // The frame at a call-stack depth: a caller, or the current frame.
    const DebugFrame& frameAt(int depth) const;
    // The scripts the debugger has seen, for the script box.
    const std::vector<std::string>& scriptNames() const { return scriptNames_; }

    DebugScriptRegistry& scripts() { return scripts_; }
    BreakpointNameSet& subBreakpoints() { return subBreakpoints_; }
    BreakpointNameSet& scriptBreakpoints() { return scriptBreakpoints_; }

    // Reads and writes the breakpoint sets and every script's line
    // breakpoints.
    void loadBreakpoints();
    void saveBreakpoints() const;

  private:
    void addScriptName(std::string_view name);
    void stopAt(std::string_view scriptName, int line, const char* message);

    ScriptDebuggerView& view_;
    DebugRunState runState_ = DebugRunState::stop;
    bool stopped_ = false;
    DebugFrame current_;
    std::vector<DebugFrame> callStack_;
    BreakpointNameSet subBreakpoints_;
    BreakpointNameSet scriptBreakpoints_;
    DebugScriptRegistry scripts_{subBreakpoints_};
    std::vector<std::string> scriptNames_;
    int stepDepth_ = -1;
};

// The tabs a frame's variables show in: Script, Local, then Src and Dst when
// the frame has two sheets, else Charsheet.
std::vector<DebugVariableTab> debugVariableTabs(const DebugFrame& frame);
