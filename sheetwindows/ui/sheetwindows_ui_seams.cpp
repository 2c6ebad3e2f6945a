#include "sheetwindows/ui/sheetwindows_ui_seams.h"

#include "sheetwindows/ui/dialog_item_scripts.h"

void installSheetWindowsUiSeams() {
    installDialogScriptPosting();
}
