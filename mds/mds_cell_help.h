#pragma once
// What the status bar says about a cell of the macro data sheet grid: the
// called macro's description over its name, an argument's description over
// the argument.

#include <optional>
#include <string>

struct MacroDefinition;
class MdsNode;

// Cell 0 (or below) is the name column, cell n the call's argument n.
// Nothing when the node is no macro call or its definition describes
// nothing there.
std::optional<std::string> cellHelpText(const MdsNode& node, int cell);
// The macro's description, when it has one.
std::optional<std::string> macroHelpText(const MacroDefinition* definition);
