/*
 * Maps a command id to the tool or help call that carries it out, and keeps no state of its own.
 * The window is handed on to the calls that take one; the die roller and the tips window do
 * without.
 */
#include "shell/ui/utility_commands.h"

#include "core/ui/help.h"
#include "dialogs/ui/picture_library.h"
#include "resources/resource.h"
#include "shell/ui/die_roller.h"
#include "shell/ui/game_system_help.h"
#include "shell/ui/name_finder.h"
#include "shell/ui/shell_state.h"
#include "shell/ui/tips_window.h"

bool commonUtilityCommand(HWND window, int commandId) {
    switch (commandId) {
    case IDM_HELP:
    case IDM_GAME_SYSTEM_INFO:
        openProgramHelp(window, HELP_CONTENTS, 0);
        return true;
    case IDM_NAME_FINDER:
        showNameFinder(window, 0);
        return true;
    case IDM_DIE_ROLLER:
        showDieRoller();
        return true;
    case IDM_SHOW_TIPS:
        openTipsWindow();
        return true;
    case IDM_PICTURE_LIBRARY:
        showPictureLibrary(window);
        return true;
    // The contents button of the tips window sends this id to the active document window.
    case IDM_GAME_SYSTEM_CONTENTS:
        showGameSystemContents(window);
        return true;
    case IDM_GAME_SYSTEM_TUTORIAL:
        showGameSystemTutorial(window);
        return true;
    case IDM_SELECTION_RULES:
        editGameSystemSelectionRules(window);
        return true;
    case IDM_GAME_SYSTEM_PREFERENCES:
        editChosenGameSystemPreferences(window);
        return true;
    // False leaves the id to the caller; true says only that it was recognised, as no result of
    // the calls is checked.
    default:
        return false;
    }
}
