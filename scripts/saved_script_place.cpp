/*
 * Copies the script name and line when built and writes both back when restore is called;
 * destruction alone restores nothing.
 */
#include "scripts/saved_script_place.h"

#include "scripts/script_state.h"

SavedScriptPlace::SavedScriptPlace(ScriptRunState& state)
    : state_(state), scriptName_(state.scriptName), line_(state.line) {}

void SavedScriptPlace::restore() const {
    state_.scriptName = scriptName_;
    state_.line = line_;
}
