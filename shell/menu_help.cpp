/*
 * Finds a command's status text id, falling back on its own id.
 */
#include "shell/menu_help.h"

#include "shell/command_table.h"

int statusTextIdForMenuItem(int commandId) {
    const Command* command = findCommand(commandId);
    return command ? command->id : commandId;
}
