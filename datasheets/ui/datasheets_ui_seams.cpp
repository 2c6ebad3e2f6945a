/*
 * Installs the data sheet loading window and the macro argument dialogs.
 */
#include "datasheets/ui/datasheets_ui_seams.h"

#include "datasheets/ui/data_sheet_loading_window.h"
#include "datasheets/ui/macro_arg_dialog.h"

void installDataSheetsUiSeams() {
    installDataSheetLoadingWindow();
    installMacroArgDialogs();
}
