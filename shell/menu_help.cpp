#include "shell/menu_help.h"

int statusTextIdForMenuItem(int commandId) {
    if (commandId >= 5000)
        return 5000;
    if (commandId >= 2000)
        return 2000;
    if (commandId >= 1900)
        return 1900;
    if (commandId >= 1800 && commandId <= 1811)
        return 1800;
    if (commandId >= 1700 && commandId <= 1711)
        return 1700;
    return commandId;
}
