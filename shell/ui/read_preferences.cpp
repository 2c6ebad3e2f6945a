/*
 * Prepares the settings at start-up and gives the frame its first position. The order matters: the
 * file system and the settings backend go in first, then the settings location is chosen, and only
 * then are the preferences read, on which the later steps draw.
 */
#include "shell/ui/read_preferences.h"

#include "core/deferred_deletion.h"
#include "core/file_system.h"
#include "core/preferences.h"
#include "core/resource_strings.h"
#include "core/settings_store.h"
#include "core/source_files.h"
#include "core/string_ids.h"
#include "core/ui/number_separators.h"
#include "core/ui/settings_backends.h"
#include "core/ui/windows_file_system.h"
#include "printing/designer_switches.h"
#include "printing/ui/designer_state.h"
#include "shell/ui/shell_state.h"

#include <windows.h>

namespace {

void findHelpFile() {
    std::string helpFileName;
    // Without the resource string the help path stays as it is.
    if (loadStringToString(IDS_HELP_FILE, helpFileName))
        shell.helpFilePath = joinPath(shellDirectories().source, helpFileName);
}

} // namespace

void readPreferences(int& x, int& y, int& width, int& height) {
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    readNumberSeparators();

    ShellDirectories& directories = shellDirectories();
    setFileSystem(windowsFileSystem());
    setSettingsBackend(windowsSettingsBackend());
    chooseSettingsLocation(directories.program);

    Preferences& prefs = preferences();
    {
        SettingsBatch settings;
        readStartupPreferences(settings, shell.mainSectionName, screenWidth, screenHeight,
                               directories.program, directories.source, prefs);
        const DesignerSwitches switches = readDesignerSwitches(settings, shell.mainSectionName);
        designerSettings().snapToGrid = switches.snapToGrid;
        designerSettings().showRuler = switches.showRuler;
    }
    // This and the deferred deletion use the source directory, so they wait until
    // readStartupPreferences has been given it.
    findHelpFile();
    initDeferredDeletion(directories.source);
    // An empty folder means none is set, and the current directory stays.
    if (!prefs.curDir.empty())
        SetCurrentDirectoryA(prefs.curDir.c_str());
    applyCorePreferences(prefs);

    // The defaults hold unless a position was saved; then all four values are replaced together.
    x = y = width = height = CW_USEDEFAULT;
    if (prefs.screenPos) {
        x = prefs.screenPos->left;
        y = prefs.screenPos->top;
        width = prefs.screenPos->width;
        height = prefs.screenPos->height;
    }
}
