/*
 * Tracks the call stack of running scripts and decides before each statement whether to hold the
 * run and hand control to the view. enterSub and leaveSub keep current_, callStack_ and the
 * selected script in step, and beforeLine tests the run state, step depth and breakpoints against
 * them. The view's commands only change runState_ and stepDepth_, which take effect when its wait
 * returns or at a later statement.
 */
#include "scripts/script_debugger.h"

#include "core/host.h"
#include "core/settings_store.h"
#include "sheet/character_sheet.h"

#include <algorithm>

namespace {

constexpr const char* kDebuggerSection = "Debug";
constexpr std::size_t kNameSetRead = 2000;

} // namespace

ScriptDebugger::ScriptDebugger(ScriptDebuggerView& view) : view_(view) {
    setScriptDebugHooks(this);
}

ScriptDebugger::~ScriptDebugger() {
    // Hooks installed since by another object stay in place.
    if (scriptDebugHooks() == this)
        setScriptDebugHooks(nullptr);
}

void ScriptDebugger::addScriptName(std::string_view name) {
    if (std::find(scriptNames_.begin(), scriptNames_.end(), name) == scriptNames_.end())
        scriptNames_.emplace_back(name);
}

void ScriptDebugger::registerScript(std::string_view name, std::string_view text) {
    if (runState_ == DebugRunState::off)
        return;
    scripts_.registerScript(name, text);
    addScriptName(name);
}

bool ScriptDebugger::enterSub(const ScriptDebugFrame& frame) {
    // Returning false while off also means no leaveSub follows for this frame.
    if (runState_ == DebugRunState::off)
        return false;
    if (frame.label.empty() || frame.scriptName.empty() || frame.table == nullptr ||
        frame.source == nullptr || frame.destination == nullptr) {
        showMessage("Error setting script: NULL parameter.");
        return false;
    }
    // The outer frame is saved before current_ is overwritten, so the depth() stored in the new
    // frame already counts it.
    callStack_.push_back(std::move(current_));
    current_ = DebugFrame{std::string(frame.label),
                          std::string(frame.scriptName),
                          frame.table,
                          frame.locals,
                          frame.source,
                          frame.destination,
                          0,
                          depth()};
    addScriptName(frame.scriptName);
    scripts_.selectDebugScript(frame.scriptName);
    const DebugScript* script = scripts_.find(frame.scriptName);
    const int entered = frame.line - 1;
    const bool lineBreak =
        script != nullptr && entered >= 0 &&
        static_cast<std::size_t>(entered) < script->lines.size() &&
        (script->lines[static_cast<std::size_t>(entered)].flags & kDebugLineBreakpoint) != 0;
    // Nothing waits here; the stop state makes the next beforeLine hold the run.
    if (lineBreak || subBreakpoints_.contains(frame.label) ||
        scriptBreakpoints_.contains(frame.scriptName))
        runState_ = DebugRunState::stop;
    view_.framesChanged();
    return true;
}

// Does not test for off, so frames entered before close() still unwind.
void ScriptDebugger::leaveSub(SymbolTable* locals) {
    if (callStack_.empty()) {
        scripts_.clearCurrent();
    } else {
        current_ = std::move(callStack_.back());
        callStack_.pop_back();
        // The caller supplies the local table again, replacing the pointer saved at entry.
        current_.locals = locals;
        if (current_.scriptName.empty())
            scripts_.clearCurrent();
        else
            scripts_.selectDebugScript(current_.scriptName);
    }
    view_.framesChanged();
}

void ScriptDebugger::beforeLine(std::string_view scriptName, int line, const char* message) {
    if (runState_ == DebugRunState::off)
        return;
    current_.line = line - 1;
    bool lineBreak = false;
    if (const DebugScript* script = scripts_.current()) {
        const int index = line - 1;
        lineBreak =
            index >= 0 && static_cast<std::size_t>(index) < script->lines.size() &&
            (script->lines[static_cast<std::size_t>(index)].flags & kDebugLineBreakpoint) != 0;
    }
    // A negative stepDepth_ means no step over or out is pending. With 2, statements at depth 3
    // run on and the next at depth 2 or less stops, as does any script error.
    if ((stepDepth_ >= 0 && depth() <= stepDepth_) || lineBreak || message != nullptr)
        runState_ = DebugRunState::stop;
    if (runState_ != DebugRunState::go)
        stopAt(scriptName, line - 1, message);
}

void ScriptDebugger::stopAt(std::string_view scriptName, int line, const char* message) {
    stopped_ = true;
    // Must be cleared before the wait, since stepOver and stepOut set a new depth during it.
    stepDepth_ = -1;
    addScriptName(scriptName);
    scripts_.showLine(scriptName, line);
    view_.waitWhileStopped(message);
    // A single step becomes a stop, so the very next statement holds again, even inside a called
    // subroutine; go and off are left as they are.
    if (runState_ == DebugRunState::step)
        runState_ = DebugRunState::stop;
    stopped_ = false;
}

void ScriptDebugger::go() {
    if (runState_ != DebugRunState::off)
        runState_ = DebugRunState::go;
}

void ScriptDebugger::step() {
    if (runState_ != DebugRunState::off)
        runState_ = DebugRunState::step;
}

void ScriptDebugger::stepOver() {
    if (runState_ == DebugRunState::off)
        return;
    stepDepth_ = depth();
    runState_ = DebugRunState::go;
}

void ScriptDebugger::stepOut() {
    if (runState_ == DebugRunState::off)
        return;
    // From depth 3 this gives 2, so the run holds once back in the caller. The floor of 0 keeps
    // the target from turning negative, which would cancel the step.
    stepDepth_ = std::max(0, depth() - 1);
    runState_ = DebugRunState::go;
}

void ScriptDebugger::stopAtNextStatement() {
    if (runState_ == DebugRunState::go)
        runState_ = DebugRunState::stop;
}

void ScriptDebugger::close() {
    runState_ = DebugRunState::off;
}

void ScriptDebugger::removeAllBreakpoints() {
    subBreakpoints_.clear();
    scriptBreakpoints_.clear();
    scripts_.clearAllMarks();
}

// Index 0 is the oldest saved frame; a negative depth or one past the saved frames gives the
// current frame.
const DebugFrame& ScriptDebugger::frameAt(int depth) const {
    if (depth < 0 || static_cast<std::size_t>(depth) >= callStack_.size())
        return current_;
    return callStack_[static_cast<std::size_t>(depth)];
}

void ScriptDebugger::loadBreakpoints() {
    SettingsBatch settings;
    subBreakpoints_.load(
        readSetting(settings, kDebuggerSection, "SubBreakpoints", "", kNameSetRead));
    scriptBreakpoints_.load(
        readSetting(settings, kDebuggerSection, "ScriptBreakpoints", "", kNameSetRead));
}

void ScriptDebugger::saveBreakpoints() const {
    {
        SettingsBatch settings;
        writeSetting(settings, kDebuggerSection, "SubBreakpoints", subBreakpoints_.text().c_str());
        writeSetting(settings, kDebuggerSection, "ScriptBreakpoints",
                     scriptBreakpoints_.text().c_str());
    }
    scripts_.saveAllLineBreakpoints();
}

std::vector<DebugVariableTab> debugVariableTabs(const DebugFrame& frame) {
    std::vector<DebugVariableTab> tabs{{"Script", frame.table}, {"Local", frame.locals}};
    const auto sheetTable = [](CharacterSheet* sheet) {
        return sheet != nullptr ? sheet->symbols.get() : nullptr;
    };
    // One sheet in both roles gets a single tab instead of two showing the same table. A missing
    // sheet still gets its tab, with a null table.
    if (frame.source != frame.destination) {
        tabs.emplace_back("Src", sheetTable(frame.source));
        tabs.emplace_back("Dst", sheetTable(frame.destination));
    } else {
        tabs.emplace_back("Charsheet", sheetTable(frame.source));
    }
    return tabs;
}
