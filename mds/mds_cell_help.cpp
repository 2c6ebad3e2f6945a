/*
 * Looks up the help text for a grid cell in the definition the call is bound to, and treats an
 * unset and an empty description alike as no help.
 */
#include "mds/mds_cell_help.h"

#include "macros/macro_processor.h"
#include "mds/mds_nodes.h"

std::optional<std::string> macroHelpText(const MacroDefinition* definition) {
    if (!definition || !definition->description || definition->description->empty())
        return std::nullopt;
    return definition->description;
}

std::optional<std::string> cellHelpText(const MdsNode& node, int cell) {
    if (node.kind != kMdsMacro)
        return std::nullopt;
    const MacroDefinition* definition = static_cast<const MdsMacroNode&>(node).definition;
    if (cell <= 0)
        return macroHelpText(definition);
    // Cell 1 is argument 0. Names and descriptions are separate lists, so the index must lie
    // within both.
    const auto argument = static_cast<std::size_t>(cell - 1);
    if (!definition || argument >= definition->argumentNames.size() ||
        argument >= definition->argumentDescriptions.size())
        return std::nullopt;
    const MacroValue& description = definition->argumentDescriptions[argument];
    if (!description || description->empty())
        return std::nullopt;
    return description;
}
