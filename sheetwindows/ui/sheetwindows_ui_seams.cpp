#include "sheetwindows/ui/sheetwindows_ui_seams.h"

#include "sheetwindows/ui/dialog_item_scripts.h"
#include "sheetwindows/ui/list_context_menu.h"
#include "sheetwindows/ui/script_windows_host.h"

void installSheetWindowsUiSeams() {
    installDialogScriptPosting();
    installSheetListBoxFilter();
    installScriptWindowsHost();
}
