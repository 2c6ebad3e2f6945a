#pragma once
// The "$+" functions of script expressions: facts about lists, the cancel
// state and time, put into the text in place of the call.

#include "scripts/script_state.h"

#include <cstddef>
#include <string>

// Copies in to out (at most size - 1 characters) with every "$+" call
// replaced by its result. 1, or 0 after a script error.
int expandScriptFunctions(ScriptContext& context, const std::string& in, std::string& out,
                          std::size_t size);
