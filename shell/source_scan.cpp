/*
 * Runs the loaders for the source directory in a fixed order; a rescan first unloads the data
 * sheets, then the file type catalogue, and then runs the same loaders.
 */
#include "shell/source_scan.h"

#include "core/source_files.h"
#include "datasheets/data_sheet_loads.h"
#include "files/file_catalogue.h"
#include "rules/rule_file.h"
#include "scripts/external_converters.h"
#include "scripts/game_system_params.h"
#include "scripts/script_menus.h"

void scanSourceDirectory() {
    loadSelectionRuleFiles();
    loadScriptMenus(shellDirectories().source);
    loadGameSystemPreferences(shellDirectories().source);
    // Assigned as a whole, in place of the earlier entries.
    conversionEntries() = loadConversionDescriptions(shellDirectories().source);
    preloadDataSheets();
}

void unloadAllDataSheetsAndRescan() {
    unloadAllDataSheets();
    freeFileTypeCatalogue();
    scanSourceDirectory();
}
