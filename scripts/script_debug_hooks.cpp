/*
 * Forwards script events through one file-wide hooks pointer, which it never deletes; installing
 * another replaces the first.
 */
#include "scripts/script_debug_hooks.h"

namespace {

ScriptDebugHooks* installedHooks = nullptr;

} // namespace

void setScriptDebugHooks(ScriptDebugHooks* hooks) {
    installedHooks = hooks;
}

ScriptDebugHooks* scriptDebugHooks() {
    return installedHooks;
}

void debugRegisterScript(std::string_view name, std::string_view text) {
    if (installedHooks != nullptr)
        installedHooks->registerScript(name, text);
}

int debugEnterSub(const ScriptDebugFrame& frame) {
    // Gives 0 both without hooks and when they refuse the frame, and ScriptDebugScope then skips
    // the matching leave.
    return installedHooks != nullptr && installedHooks->enterSub(frame) ? 1 : 0;
}

void debugBeforeLine(std::string_view scriptName, int line, const char* message) {
    if (installedHooks != nullptr)
        installedHooks->beforeLine(scriptName, line, message);
}

void debugLeaveSub(SymbolTable* locals) {
    if (installedHooks != nullptr)
        installedHooks->leaveSub(locals);
}
