#include "scripts/script_state.h"

#include "core/host.h"
#include "scripts/script_debug_hooks.h"
#include "scripts/script_windows.h"
#include "sheet/item_record.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Not a local static of scriptRunState: every token read asks for the state
// several times, and a local static is checked for its first use each time.
// Nothing asks for it before main.
ScriptRunState runState;

} // namespace

ScriptRunState& scriptRunState() {
    return runState;
}

namespace {

constexpr std::size_t kMaxErrorText = 512;
constexpr std::size_t kMaxLocationText = 255;

std::string formatLocation(const ScriptRunState& state) {
    char buffer[kMaxLocationText + 1];
    if (state.currentItem != nullptr)
        std::snprintf(buffer, sizeof buffer, "\r\n\r\nFile: %s, line: %d\r\nCurrent Item: %s",
                      state.scriptName.c_str(), state.line,
                      textOrEmpty(state.currentItem->name).c_str());
    else if (state.lastItemAdded != nullptr)
        std::snprintf(buffer, sizeof buffer, "\r\n\r\nFile: %s, line: %d\r\nLast Item Added: %s",
                      state.scriptName.c_str(), state.line,
                      textOrEmpty(state.lastItemAdded->name).c_str());
    else
        std::snprintf(buffer, sizeof buffer, "\r\n\r\nFile: %s, line: %d", state.scriptName.c_str(),
                      state.line);
    return buffer;
}

} // namespace

int scriptError(const char* format, ...) {
    ScriptRunState& state = scriptRunState();
    state.messageShown = true;
    char message[kMaxErrorText + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    const std::string text = message + formatLocation(state);
    if (scriptDebugHooks() != nullptr) {
        debugBeforeLine(state.scriptName, state.line, text.c_str());
        return 1;
    }
    return showMessageCaption(nullptr, "Script Error", kMessageOkCancel, "%s", text.c_str());
}

ScriptNesting::ScriptNesting() : ok_(++scriptRunState().nesting <= kMaxScriptNesting) {
    if (!ok_)
        scriptError("Statements, includes and subroutine calls nested too deeply (more than %d "
                    "levels)",
                    kMaxScriptNesting);
}

ScriptNesting::~ScriptNesting() {
    --scriptRunState().nesting;
}

ItemRecord* liveRecord(ItemRecord* record) {
    return scriptRunState().deletedRecords.count(record) ? nullptr : record;
}

namespace {

// Names what was stopped and where, so that the user can find a loop that
// never ends.
void reportCancel(const ScriptRunState& state) {
    if (state.runKind == ScriptRunKind::conversion) {
        showMessageCaption(nullptr, "Conversion Canceled", kMessageOk, "Conversion canceled.");
        return;
    }
    const char* what = state.runKind == ScriptRunKind::menuScript ? "menu script" : "script";
    showMessageCaption(nullptr, "Script Canceled", kMessageOk, "The %s %s was stopped at line %d.",
                       what, state.scriptName.c_str(), state.line);
}

} // namespace

int pollCancel() {
    ScriptRunState& state = scriptRunState();
    // The progress windows answer their buttons, the others stay drawn.
    const bool stopKey = scriptWindows() != nullptr && scriptWindows()->pumpWhileRunning();
    // With the progress window up, Esc is the script's to answer ("$+canceled").
    if (stopKey || cancelKeyPressed()) {
        if (state.progressShown)
            state.progressCancelled = true;
        else
            state.conversionCancelled = true;
    }
    if (!state.conversionCancelled)
        return 0;
    reportCancel(state);
    state.messageShown = true;
    return 1;
}
