#include "shell/source_scan.h"

#include "datasheets/data_sheet_loads.h"
#include "files/file_catalogue.h"
#include "rules/rule_file.h"

void scanSourceDirectory() {
    loadSelectionRuleFiles();
    preloadDataSheets();
}

void unloadAllDataSheetsAndRescan() {
    unloadAllDataSheets();
    freeFileTypeCatalogue();
    scanSourceDirectory();
}
