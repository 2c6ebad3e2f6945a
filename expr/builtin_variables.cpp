/*
 * Keeps one process-wide lookup pointer, null until a caller installs one, and sends every query
 * for a variable through it.
 */
#include "expr/builtin_variables.h"

#include <utility>

namespace {

BuiltinVariableLookup installedLookup = nullptr;

} // namespace

// Handing back the previous lookup lets a caller put it back later.
BuiltinVariableLookup setBuiltinVariableLookup(BuiltinVariableLookup lookup) {
    return std::exchange(installedLookup, lookup);
}

int getBuiltinVariable(CharacterSheet* sheet, const std::string& name, ExprValue& value) {
    return installedLookup != nullptr ? installedLookup(sheet, name, value) : 0;
}
