#include "shell/ui/utility_commands.h"

#include "resources/resource.h"
#include "shell/ui/die_roller.h"
#include "shell/ui/name_finder.h"
#include "shell/ui/tips_window.h"

bool commonUtilityCommand(HWND window, int commandId) {
    switch (commandId) {
    case IDM_NAME_FINDER:
        showNameFinder(window, 0);
        return true;
    case IDM_DIE_ROLLER:
        showDieRoller();
        return true;
    case IDM_SHOW_TIPS:
        openTipsWindow();
        return true;
    default:
        return false;
    }
}
