#include "sheetwindows/ui/sheetwindows_ui_seams.h"

#include "sheetwindows/ui/dialog_item_scripts.h"
#include "sheetwindows/ui/list_context_menu.h"

void installSheetWindowsUiSeams() {
    installDialogScriptPosting();
    installSheetListBoxFilter();
}
