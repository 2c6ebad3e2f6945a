#pragma once
// What the script debugger learns while scripts run. The debugger lives
// above this library and installs its hooks while it is open; with none
// installed every call below does nothing. Runs, includes and subroutine
// calls enter a frame (so the debugger can show a call stack and the
// variables of each table), every statement asks first whether to stop (so
// it can step and honour breakpoints), and script errors go to it instead
// of the message box.

#include <string_view>

struct CharacterSheet;
struct SymbolTable;

// One frame of the call stack as the interpreter enters it.
struct ScriptDebugFrame {
    // "<convert>", "<execute>", "<menu>", "<include>", or a subroutine's name.
    std::string_view label;
    std::string_view scriptName;
    int line = 0;                  // where the body begins
    SymbolTable* table = nullptr;  // the script's variables, not owned
    SymbolTable* locals = nullptr; // a call's parameters and locals; none at top level
    CharacterSheet* source = nullptr;
    CharacterSheet* destination = nullptr;
};

class ScriptDebugHooks {
  public:
    virtual ~ScriptDebugHooks() = default;
    // A script text the debugger may show: a loaded file, a run's text in
    // memory, an include file.
    virtual void registerScript(std::string_view name, std::string_view text) = 0;
    // True when a frame was entered; leaveSub must then follow exactly once.
    virtual bool enterSub(const ScriptDebugFrame& frame) = 0;
    // Before every statement and where loops and branches come back to a
    // line. message is a script error's full text, or none; the debugger
    // shows it in place of the interpreter's message box. May run a message
    // loop until the user continues.
    virtual void beforeLine(std::string_view scriptName, int line, const char* message) = 0;
    // Pops the frame; locals is the table of the frame that becomes current.
    virtual void leaveSub(SymbolTable* locals) = 0;
};

// Installed by the debugger when it opens and cleared (none) when it closes.
void setScriptDebugHooks(ScriptDebugHooks* hooks);
ScriptDebugHooks* scriptDebugHooks();

void debugRegisterScript(std::string_view name, std::string_view text);
// 1 when a frame was entered, else 0.
int debugEnterSub(const ScriptDebugFrame& frame);
void debugBeforeLine(std::string_view scriptName, int line, const char* message);
void debugLeaveSub(SymbolTable* locals);

// Enters a frame for as long as it lives and leaves it however the run,
// include or call ends.
class ScriptDebugScope {
  public:
    // restore is the local table that is current again when the frame ends.
    ScriptDebugScope(const ScriptDebugFrame& frame, SymbolTable* restore)
        : entered_(debugEnterSub(frame) != 0), restore_(restore) {}
    ~ScriptDebugScope() {
        if (entered_)
            debugLeaveSub(restore_);
    }
    ScriptDebugScope(const ScriptDebugScope&) = delete;
    ScriptDebugScope& operator=(const ScriptDebugScope&) = delete;

  private:
    bool entered_;
    SymbolTable* restore_;
};
